// The atan accurate path's error bound (the budget in src/invtrig/atan.cpp)
// against MPFR; see invtrig_bound.h.
#include "invtrig_bound.h"

extern "C" void vl_test_atan_accurate_parts(double x, double* parts);

TEST(AtanBounds, AccurateErrorBelowItsBudgetInEveryDirection) {
  vlt_invtrig::check_accurate_bound("atan", vl_test_atan_accurate_parts, 0x1p-100, vlt::scaled(3000));
}
