// The asin accurate path's error bound (the budget in src/invtrig/asin.cpp)
// against MPFR; see invtrig_bound.h.
#include "invtrig_bound.h"

extern "C" void vl_test_asin_accurate_parts(double x, double* parts);

TEST(asin_accurate, ErrorBelowItsBudgetInEveryDirection) {
  vlt_invtrig::check_accurate_bound("asin", vl_test_asin_accurate_parts, 0x1p-94, vlt::scaled(3000));
}
