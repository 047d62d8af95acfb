// e^x, correctly rounded in the current rounding direction.
//
// x = k ln2/4096 + z with k = round(x 2^12/ln2), so e^x = 2^e 2^(k mod 4096)/4096 e^z,
// the power of two from two 64-row tables 2^(i1/64) and 2^(i0/4096), and
// |z| <= ln2/8192 (plus the rounding of t).  A short polynomial with an
// absolute error bound on th + p settles almost every input; the rest goes
// to a double-double accurate path, and the 51 arguments whose value lies too
// close to a rounding boundary even for it are settled by a table.
#include <velloran.h>

#include <cstdint>

#include "../kit/vl_kit.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fma_soft;
using vl::from_bits;

#include "exp_tables.inc"
#include "exp_reduce.h"

constexpr double kFastC3 = 0x1.55555557e54ffp-3;
constexpr double kFastC4 = 0x1.55555553a12f4p-5;
constexpr double kFastBound = 0x1.833beace2b6fep-63;  // absolute, on th + p in [0.9999, 2)

constexpr uint64_t kFrac = 0x000fffffffffffffULL;
// Arguments below -0x1.6232bdd7abcd2p+9 have subnormal results.
constexpr uint64_t kNormalLimit = 0xc086232bdd7abcd2ULL;

// e^z - 1 ~ z (c1 + c2 z + ... + c7 z^6), double-double coefficients.
constexpr dd kAccPoly[7] = {
    {0x1p+0, 0},
    {0x1p-1, 0x1.712f72ecec2cfp-99},
    {0x1.5555555555555p-3, 0x1.5555555554d07p-57},
    {0x1.5555555555555p-5, 0x1.55194d28275dap-59},
    {0x1.1111111111111p-7, 0x1.12faa0e1c0f7bp-63},
    {0x1.6c16c16da6973p-10, -0x1.4ba45ab25d2a3p-64},
    {0x1.a01a019eb7f31p-13, -0x1.9091d845ecd36p-67},
};

#include "exp_hard_cases.inc"
#include "packed_hard_cases.h"

// v * 2^e for v in [1, 2) and a normal result: exact, on the exponent field.
inline double scale(double v, int64_t e) { return from_bits(bits(v) + (static_cast<uint64_t>(e) << 52)); }

// Settles the arguments of exp_hard_cases: v is the scaled candidate in
// [1, 2); the result is the double of the stored parity code nearest to v,
// moved a quarter unit towards the exact value, so that the final rounding is
// correct in every direction.
double exp_hard_case_fix(double x, double v) {
  PackedHardCase h;
  uint64_t w;
  if (!packed_hard_case_find(exp_hard_cases, kExpHardCount, exp_hard_codes, exp_hard_sides, bits(x), &h) ||
      !packed_hard_case_neighbour(bits(v), h.code, &w))
    return v;
  return h.minus ? from_bits(w) - 0x1p-54 : from_bits(w) + 0x1p-54;
}

[[gnu::noinline]] double exp_accurate(double x) {
  Reduced r = exp_reduce(x);
  double th = r.t.hi, tl = r.t.lo;
  double kd = static_cast<double>(r.k);

  // z = x - k ln2/4096 as a double-double.
  dd z = exp_reduced_arg(x, kd);
  double zh = z.hi, zl = z.lo;

  // Horner scheme in double-double for e^z - 1.
  double m = kAccPoly[6].hi, l = kAccPoly[6].lo;
  for (int j = 5; j >= 0; j--) {
    double ch = kAccPoly[j].hi, cl = kAccPoly[j].lo;
    double u = fma_soft(zh, m, ch);
    double v = fma_soft(zh, m, ch - u);
    l = ((cl + v) + l * zh) + m * zl;
    m = u;
  }
  dd q = vl::dd_mul(dd{zh, zl}, dd{m, l});

  if (bits(x) <= kNormalLimit) {
    double s, u;
    if (th == 1.0) {
      dd sh = vl::fast_two_sum(1.0, q.hi);
      s = sh.hi;
      double h = sh.lo;
      u = h + q.lo;
      uint64_t ub = bits(u);
      if ((ub & kFrac) == 0 && u != 0.0) {
        // u is a power of two: s + u could land on a false tie, so u moves one
        // step in the direction of its own rounding error.
        double err = q.lo - (u - h);
        bool same = (err > 0.0 && u > 0.0) || (err < 0.0 && u < 0.0);
        u = from_bits(same ? ub + 1 : ub - 1);
      }
    } else {
      dd pp = vl::dd_mul(q, r.t);
      dd su = vl::dd_add(r.t, pp);
      s = su.hi;
      u = su.lo;
    }
    double v = s + u;
    double rr = u - (v - s);
    if (((bits(rr) + 2) & kFrac) <= 2) v = exp_hard_case_fix(x, v);
    return scale(v, r.e);
  }

  // Subnormal results: adding R = 2^-1022 on the scale of th places the one
  // rounding on the 2^-1074 grid; masking the exponent removes R again.
  dd pp = vl::dd_mul(q, r.t);
  double s = th + pp.hi;
  double R = from_bits(static_cast<uint64_t>(1 - r.e) << 52);
  double w = R + s;
  double u = (pp.hi - (s - th)) + (tl + pp.lo);
  double y = (u + (s - (w - R))) + w;
  vl::raise_underflow();
  return from_bits(bits(y) & kFrac);
}

}  // namespace

extern "C" double vl_cr_exp(double x) {
  uint64_t ux = bits(x);
  uint64_t ax = ux & 0x7fffffffffffffffULL;
  if (ax <= 0x3c90000000000000ULL) return 1.0 + x;  // |x| <= 2^-54
  if (ax > 0x40862e42fefa39efULL) {                 // |x| > 0x1.62e42fefa39efp+9
    if (ax > 0x7ff0000000000000ULL) return x + x;   // NaN
    if (ax == 0x7ff0000000000000ULL) return (ux >> 63) ? 0.0 : x;
    if (!(ux >> 63)) return vl::overflow_value(false);
    if (ax > 0x40874910d52d3051ULL) return vl::underflow_value(false);  // e^x < 2^-1075
  }

  Reduced r = exp_reduce(x);
  double th = r.t.hi, tl = r.t.lo;
  double kd = static_cast<double>(r.k);
  double z = (x - kd * kC1) + kd * kC2;
  double p = (((kFastC4 * z + kFastC3) * (z * z) + (0.5 * z + 1.0)) * (z * th)) + tl;

  if (ux <= kNormalLimit) {
    double left = (p - kFastBound) + th;
    double right = (p + kFastBound) + th;
    if (left == right) return scale(left, r.e);
    return exp_accurate(x);
  }

  double R = from_bits(static_cast<uint64_t>(1 - r.e) << 52);
  double w = R + th;
  double u = (th - (w - R)) + p;
  double left = (u - kFastBound) + w;
  double right = (u + kFastBound) + w;
  if (left == right) {
    vl::raise_underflow();
    return from_bits(bits(left) & kFrac);
  }
  return exp_accurate(x);
}

VL_TEST_HOOK(exp_accurate, exp_accurate)
