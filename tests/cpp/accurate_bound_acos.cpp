// The acos accurate path's error bound (the budget in src/invtrig/acos.cpp)
// against MPFR; see invtrig_bound.h.
#include "invtrig_bound.h"

extern "C" void vl_test_acos_accurate_parts(double x, double* parts);

TEST(acos_accurate, ErrorBelowItsBudgetInEveryDirection) {
  vlt_invtrig::check_accurate_bound("acos", vl_test_acos_accurate_parts, 0x1p-94, vlt::scaled(3000));
}
