// Lookup in the hard-case tables of the exponential and of exp(x) - 1: the
// arguments are kept as sorted bit patterns, each with a 2-bit parity code
// (the two low bits of the pattern of the double w nearest to the value on
// the accurate path's scale), packed 32 to a word, and a side mask (bit i set:
// the exact value lies below w).  Included inside a unit's anonymous
// namespace, so each unit holds its own private copy.
#ifndef VL_PACKED_HARD_CASES_H
#define VL_PACKED_HARD_CASES_H

#include <cstdint>

struct PackedHardCase {
  uint64_t code;  // two low bits of the pattern of w
  bool minus;     // the exact value lies below w
};

// True, with the code and side of ux, when the pattern ux is one of the n
// sorted patterns of args.
inline bool packed_hard_case_find(const uint64_t* args, int n, const uint64_t* codes, uint64_t sides, uint64_t ux,
                                  PackedHardCase* found) {
  int lo = 0, hi = n - 1;
  while (lo <= hi) {
    int mid = (lo + hi) >> 1;
    if (args[mid] < ux) {
      lo = mid + 1;
    } else if (args[mid] > ux) {
      hi = mid - 1;
    } else {
      found->code = (codes[mid >> 5] >> (2 * (mid & 31))) & 3;
      found->minus = (sides >> mid) & 1;
      return true;
    }
  }
  return false;
}

// True, with the pattern in *w, when one of the patterns bv - 1, bv, bv + 1
// (tried in that order) ends in `code`: the double w next to the candidate.
inline bool packed_hard_case_neighbour(uint64_t bv, uint64_t code, uint64_t* w) {
  for (int64_t delta = -1; delta <= 1; delta++) {
    uint64_t b = bv + static_cast<uint64_t>(delta);
    if ((b & 3) == code) {
      *w = b;
      return true;
    }
  }
  return false;
}

#endif  // VL_PACKED_HARD_CASES_H
