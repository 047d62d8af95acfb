// The error bounds of the accurate path and of the last step of tanh against
// MPFR (see hyp_bounds.h).
#include "exp/hyp_bounds.h"

extern "C" void vl_test_tanh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale);
extern "C" void vl_test_tanh_last_value(double x, vl::wide* v);

namespace {

// The arguments that reach the accurate path's evaluation and the last step.
bool served(double x) { return std::fabs(x) > 0x1.d12ed0af1a27fp-27 && std::fabs(x) <= 0x1.30fc1931f09c9p+4; }

TEST(TanhBounds, AccurateValueWithinItsBound) {
  vlt_hyp::check_accurate_value("tanh", vl_test_tanh_accurate_value, mpfr_tanh, served, vlt::scaled(6000));
}

TEST(TanhBounds, LastStepValueWithinItsBound) {
  vlt_hyp::check_last_value("tanh", vl_test_tanh_last_value, mpfr_tanh, 0x1p-177, served, vlt::scaled(1500));
}

}  // namespace
