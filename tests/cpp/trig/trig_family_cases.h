// The hard-case arguments of the sine, cosine and tangent together: every
// function of the family is checked on all of them, in all four directions
// and with both signs (HardCasesBothSigns, AccuratePathHardCases,
// LastStepHardCases of each description).
//
//   - arguments whose sine, cosine or tangent lies extremely close to a
//     rounding boundary (those that the accurate paths once settled by table
//     rows, and the small arguments of tools/trig/tan_near_boundary_args.h);
//   - the doubles closest to a multiple of pi/2 in every binade (from the
//     continued fraction of 2^(E-52) 2/pi, tan_points.h): the worst cases of
//     the reductions, up to the top of the range.
#ifndef VL_TEST_TRIG_FAMILY_CASES_H
#define VL_TEST_TRIG_FAMILY_CASES_H

#include <algorithm>
#include <iterator>
#include <vector>

#include "tools/trig/tan_near_boundary_args.h"
#include "trig/tan_points.h"

namespace vlt {

inline std::vector<double> trig_family_hard_cases() {
  std::vector<double> v = {
      // sine within 2^-70 ulp of a rounding boundary
      0x1.e0000000001c2p-20, 0x1.6ac5b262ca1ffp+849,
      // cosine: just below 1, extremely close to a double
      0x1.8000000000009p-23, 0x1.8000000000024p-22, 0x1.8000000000090p-21, 0x1.20000000000f3p-20,
      0x1.8000000000240p-20,
      // tangent
      0x1.dffffffffff1fp-22, 0x1.dfffffffffc7cp-21,
  };
  v.insert(v.end(), std::begin(kTanNearBoundaryArgs), std::end(kTanNearBoundaryArgs));
  // Every fourth binade of the doubles nearest to multiples of pi/2 (the
  // whole list is among the tangent's points), which covers every window of
  // the reductions, small and huge.
  std::vector<double> q = vlt_tan::doubles_near_quarter_turns();
  for (size_t i = 0; i < q.size(); i += 4) v.push_back(q[i]);
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

}  // namespace vlt

#endif  // VL_TEST_TRIG_FAMILY_CASES_H
