// The rule of the rows of kExpm1SmallTable (src/exp/expm1_tables.inc), shared
// by its generator (tools/exp/gen_expm1_tables.cpp) and its test
// (tests/cpp/exp/expm1_tables.cpp): row j + 32, j = -32..32, approximates
// e^(j/128) - 1 as hi + lo, hi the multiple of 2^-53 nearest to it (an exact
// double: |hi| < 1/2), lo the double nearest to the remainder.
#ifndef VL_TOOLS_EXPM1_TABLE_RULE_H
#define VL_TOOLS_EXPM1_TABLE_RULE_H

#include <mpfr.h>

struct expm1_row {
  double hi, lo;
  bool hi_exact;  // the multiple of 2^-53 is a double (always, for |j| <= 32)
};

inline expm1_row expm1_small_row(int j) {
  mpfr_t v, h, r;
  mpfr_inits2(400, v, h, r, (mpfr_ptr)0);
  mpfr_set_si(v, j, MPFR_RNDN);
  mpfr_div_2ui(v, v, 7, MPFR_RNDN);
  mpfr_expm1(v, v, MPFR_RNDN);
  mpfr_mul_2ui(h, v, 53, MPFR_RNDN);
  mpfr_rint(h, h, MPFR_RNDN);
  mpfr_div_2ui(h, h, 53, MPFR_RNDN);
  expm1_row row;
  row.hi = mpfr_get_d(h, MPFR_RNDN);
  row.hi_exact = mpfr_cmp_d(h, row.hi) == 0;
  mpfr_sub_d(r, v, row.hi, MPFR_RNDN);
  row.lo = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(v, h, r, (mpfr_ptr)0);
  return row;
}

#endif  // VL_TOOLS_EXPM1_TABLE_RULE_H
