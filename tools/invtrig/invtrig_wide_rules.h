// How the constants of the invtrig last steps (src/invtrig/
// invtrig_wide_consts.inc) are defined, in one place for their generator
// (tools/invtrig/gen_invtrig_wide.cpp) and their test
// (tests/cpp/invtrig/invtrig_last.cpp): pi/2 and the series coefficients
// 1/(2k + 1), k = 0..kTerms - 1, each rounded to nearest on 192 bits.
#ifndef VL_TOOLS_INVTRIG_WIDE_RULES_H
#define VL_TOOLS_INVTRIG_WIDE_RULES_H

#include <mpfr.h>

#include "tools/common/wide_const.h"

namespace invtrig_wide_rules {

constexpr int kTerms = 31;

inline WideConst pio2() {
  mpfr_t v;
  mpfr_init2(v, 400);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  WideConst w = wide_const_of(v);
  mpfr_clear(v);
  return w;
}

inline WideConst series_coefficient(int k) {
  mpfr_t v;
  mpfr_init2(v, 400);
  mpfr_set_ui(v, 1, MPFR_RNDN);
  mpfr_div_ui(v, v, 2 * k + 1, MPFR_RNDN);
  WideConst w = wide_const_of(v);
  mpfr_clear(v);
  return w;
}

}  // namespace invtrig_wide_rules

#endif  // VL_TOOLS_INVTRIG_WIDE_RULES_H
