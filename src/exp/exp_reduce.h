// The reduction of the exponential and of exp(x) - 1: x = k ln2/4096 + z
// with k = round(x 2^12/ln 2) (ties to even, whatever the rounding
// direction), 2^((k mod 4096)/4096) from the two 64-row tables, and z as a
// double-double for the accurate paths.  Included inside a unit's anonymous
// namespace after exp_tables.inc, so each unit holds its own private copy.
#ifndef VL_EXP_REDUCE_H
#define VL_EXP_REDUCE_H

#include <cstdint>

constexpr double kInvStep = 0x1.71547652b82fep+12;  // 2^12/ln 2
constexpr double kC1 = 0x1.62e42ffp-13;             // ln2/2^12 ~ C1 - C2 - C3, k*C1 exact
constexpr double kC2 = 0x1.718432a1b0e26p-47;
constexpr double kC3 = 0x1.9ff0342542fc3p-102;

struct Reduced {
  int64_t k, e;
  vl::dd t;  // 2^((k - 4096 e)/4096), 1 <= t.hi < 2
};

inline Reduced exp_reduce(double x) {
  double t = x * kInvStep;
  int64_t k = static_cast<int64_t>(vl::roundeven_exact(t));
  int64_t i0 = k & 63, i1 = (k >> 6) & 63;
  Reduced r;
  r.k = k;
  r.e = k >> 12;
  r.t = vl::dd_mul(exp_coarse_table[i1], exp_fine_table[i0]);
  return r;
}

// z = x - k ln2/4096 as a double-double (kd = k as a double); x - k C1 is
// exact.
inline vl::dd exp_reduced_arg(double x, double kd) {
  double a = x - kd * kC1;
  double p = kd * kC2;
  double zh = a + p;
  double d = vl::fmadd(kC2, kd, -p);
  double zl = ((kC3 * kd) + d) + ((a - zh) + p);
  return vl::dd{zh, zl};
}

#endif  // VL_EXP_REDUCE_H
