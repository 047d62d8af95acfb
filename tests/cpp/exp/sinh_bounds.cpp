// The error bounds of the accurate path and of the last step of sinh against
// MPFR (see hyp_bounds.h).
#include "exp/hyp_bounds.h"

extern "C" void vl_test_sinh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale);
extern "C" void vl_test_sinh_last_value(double x, vl::wide* v);

namespace {

// The arguments that reach the accurate path's evaluation and the last step.
bool served(double x) { return std::fabs(x) > 0x1.7137449123ef6p-26 && std::fabs(x) <= 0x1.633ce8fb9f87dp+9; }

TEST(SinhBounds, AccurateValueWithinItsBound) {
  vlt_hyp::check_accurate_value("sinh", vl_test_sinh_accurate_value, mpfr_sinh, served, vlt::scaled(6000));
}

TEST(SinhBounds, LastStepValueWithinItsBound) {
  vlt_hyp::check_last_value("sinh", vl_test_sinh_last_value, mpfr_sinh, 0x1p-177, served, vlt::scaled(1500));
}

}  // namespace
