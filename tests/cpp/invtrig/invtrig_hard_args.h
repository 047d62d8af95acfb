// The hard-case arguments of the arctangent, arcsine and arccosine, in one
// list that every function of the family runs through (with both signs, in
// all four directions, where in its domain: the harness filters).  Each group
// says where it comes from; the values they used to carry in the units'
// tables are now computed by the last steps, so only the arguments remain.
#ifndef VL_TEST_INVTRIG_HARD_ARGS_H
#define VL_TEST_INVTRIG_HARD_ARGS_H

#include <vector>

#include "asin_points.h"

namespace vlt_invtrig {

// Arctangent: arguments whose value lies within 1e-15 ulp of a double, the
// first two next to a midpoint (formerly the rows of atan_hard_cases).
inline const std::vector<double>& atan_table_args() {
  static const std::vector<double> v = {
      0x1.0dc89a3b5501p-7,  0x1.e3fb41d2d226p-8,  0x1.7ba49f739829fp-1, 0x1.a933fe176b375p-3, 0x1.bb04a79820063p-8,
      0x1.cd30a9499618bp-8, 0x1.f44aa37b8e66bp-7, 0x1.fd2ac95e57ef9p-8, 0x1.6419079bbf601p-6, 0x1.d768804487b07p-3,
  };
  return v;
}

// Arctangent, small branch: arguments whose arctangent lies within 3e-6 ulp
// of a rounding boundary (found by scanning runs of consecutive doubles,
// along which atan(x)/ulp moves by nearly constant steps); the fast rounding
// test must send each of them on.
inline const std::vector<double>& atan_small_branch_args() {
  static const std::vector<double> v = {
      0x1.7c7474d744a8ap-8, 0x1.7d4f4f4b67e87p-8, 0x1.774e27a447ap-8,  0x1.780f433a4e40fp-8, 0x1.7aef739ae7897p-8,
      0x1.7d373cd39a022p-8, 0x1.7be09064c8c99p-8, 0x1.7cad3d3f2be63p-8, 0x1.2cdb262474164p-8, 0x1.7a07ea7c4319ep-8,
      0x1.7c1ae25d70ae1p-8, 0x1.7df4c22fa6818p-8, 0x1.7ad65bd32d567p-8, 0x1.7b580878a97dep-8, 0x1.74dd84bbe4476p-8,
      0x1.7d1b6ae270d7dp-8, 0x1.744a800be9922p-8, 0x1.7557a473bbe9ep-8, 0x1.791eca7720682p-8, 0x1.79753487f595bp-8,
      0x1.79266b97bdacdp-8,
  };
  return v;
}

// Arcsine: arguments whose value lies next to a double or a midpoint
// (formerly the rows of asin_hard_cases).
inline const std::vector<double>& asin_table_args() {
  static const std::vector<double> v = {
      0x1.7137449123ef6p-26, 0x1.d12ed0af1a27ep-26, 0x1.51c4b960778f5p-23, 0x1.3cfc2a006a414p-22,
      0x1.cbaa95dadb559p-22, 0x1.acd69f89ad8f1p-20, 0x1.2bffffffc233bp-16, 0x1.ff0f3022b2e9dp-16,
      0x1.3217783d70d1dp-14, 0x1.c373ff4aad79bp-14, 0x1.b3f28593cad2fp-9,  0x1.e17b3f6bb5e6ep-7,
      0x1.41d60a76a82edp-6,  0x1.921c0a0486537p-6,  0x1.9c360a8dd681ap-6,  0x1.d6315f7ee7e01p-6,
      0x1.ea6fdc56fc61ap-6,  0x1.2749dc4d19c6dp-5,  0x1.69768dc89bbp-5,   0x1.a4816b2066707p-5,
      0x1.d77b117f230d6p-5,  0x1.fc7a07b2549aap-5,  0x1.2df0542154f1bp-4,  0x1.51cf5db1b1956p-4,
      0x1.d0ef799001ba9p-3,  0x1.4a8e1a96e38e3p-2,  0x1.ceee68154d1c9p-2,  0x1.da4e0e6c717a5p-2,
      0x1.e9950730c4696p-2,
  };
  return v;
}

// Arccosine: arguments whose value lies next to a double or a midpoint
// (formerly the rows of acos_special_args).
inline const std::vector<double>& acos_table_args() {
  static const std::vector<double> v = {
      0x1.ffffffffffdcp-1, 0x1.53ea6c7255e88p-4, 0x1.fd737be914578p-11, 0x1.fffffffffff7p-1, 0x1.390e6939cd1a6p-5,
  };
  return v;
}

// The union, with the arcsine/arccosine points whose values are short
// binary numbers plus a tiny correction (1 - j^2 2^-53, 3 m 2^e) and the
// borders of their indices.
inline std::vector<double> family_hard_args() {
  std::vector<double> all;
  for (const auto* list : {&atan_table_args(), &atan_small_branch_args(), &asin_table_args(), &acos_table_args()})
    all.insert(all.end(), list->begin(), list->end());
  for (double x : vlt_asin::near_one_squares(1024)) all.push_back(x);
  for (double x : vlt_asin::small_multiples_of_three()) all.push_back(x);
  for (double x : vlt_asin::shared_points())
    if (x > 0 && x < 1) all.push_back(x);
  return all;
}

}  // namespace vlt_invtrig

#endif  // VL_TEST_INVTRIG_HARD_ARGS_H
