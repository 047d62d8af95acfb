// What the fingerprint's sample of a function is drawn from, taken from its
// test description (tests/cpp/functions/<f>.cpp): shared by
// gen_sample_points.cpp, which writes it into src/fingerprint/sample_points.h,
// and gen_fingerprint.cpp, which computes the expected lines of that sample
// from MPFR (from the descriptions themselves, so that both files come out of
// one regeneration consistent with each other).
//   - the points (edge cases, thresholds, branch borders), as magnitudes: the
//     sample takes each with its two neighbours and all of them negated;
//   - the hard cases, as magnitudes: the sample takes both signs;
//   - the spread of the description's samplers: each sampler draws its share
//     of kDraws arguments (by its weight, as the oracle tests share their
//     random budget) and the (sign, exponent field) cell of every draw is
//     counted; the sample draws a share of its arguments cell by cell in these
//     proportions;
//   - the function's range: the longest run of consecutive exponent fields
//     that the samplers reach (the run holding the most draws: a few draws
//     far off it, such as the subnormals next to zero that exp's samplers
//     reach, do not stretch it), and the share of negative draws; the sample
//     draws another share of its arguments with an exponent uniform over the
//     run, negative in that proportion.
// (The samplers draw with std::uniform_real_distribution, whose output the C++
// standard library decides: the cell counts are those of the library the
// generators are built with, libstdc++ on the project's machines.  The
// written header is the same on every platform.)
#ifndef VL_TOOLS_FINGERPRINT_SAMPLE_SOURCE_H
#define VL_TOOLS_FINGERPRINT_SAMPLE_SOURCE_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <velloran_functions.h>

#include "fingerprint/sample.h"
#include "harness.h"

namespace vlfp_source {

// The library's functions, in the order of its list.
#define VL_SOURCE_NAME_(name, family, what) #name,
inline const char* const kNames[] = {VL_FUNCTIONS(VL_SOURCE_NAME_)};
#undef VL_SOURCE_NAME_

constexpr long kDraws = 1L << 18;  // sampler draws per function for the cells

struct Source {
  std::vector<double> points;  // magnitudes, without repeats, in their first order
  std::vector<double> hard;    // magnitudes, likewise
  std::vector<vlfp::Cell> cells;
  vlfp::Range range;
  uint32_t range_draws = 0;  // draws in the run of the range
  size_t samplers = 0;
};

inline uint64_t bits_of(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

// The magnitudes of xs without repeats, in their first order; every NaN as one.
inline std::vector<double> magnitudes(const std::vector<double>& xs) {
  std::vector<double> out;
  std::set<uint64_t> seen;
  for (double x : xs) {
    double m = std::isnan(x) ? NAN : std::fabs(x);
    uint64_t b = bits_of(m);
    if (std::isnan(m)) b = 0x7ff8000000000000ULL;
    if (seen.insert(b).second) out.push_back(m);
  }
  return out;
}

inline uint64_t fnv(const std::string& s) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// The source of the sample of the function `d` describes; false (with a
// message on stderr) if it has no samplers.
inline bool extract(const vlt::FunctionDesc& d, Source* out) {
  Source s;
  s.points = magnitudes(d.points);
  s.hard = magnitudes(d.hard_cases);
  s.samplers = d.samplers.size();
  if (d.samplers.empty()) {
    std::fprintf(stderr, "%s: the test description has no samplers\n", d.name.c_str());
    return false;
  }
  double wsum = 0;
  for (const auto& sm : d.samplers) wsum += sm.weight;
  std::map<uint32_t, uint32_t> cells;  // sign << 11 | field -> draws
  long drawn = 0;
  for (size_t k = 0; k < d.samplers.size(); k++) {
    const auto& sm = d.samplers[k];
    vlt::Rng rng(fnv(d.name + "/fingerprint/" + sm.name));
    long want = k + 1 == d.samplers.size() ? kDraws - drawn
                                           : static_cast<long>(static_cast<double>(kDraws) * sm.weight / wsum);
    for (long i = 0; i < want; i++) cells[static_cast<uint32_t>(bits_of(sm.draw(rng)) >> 52)]++;
    drawn += want;
  }
  uint32_t cum = 0;
  for (auto [sf, n] : cells) {
    cum += n;
    s.cells.push_back({sf, cum});
  }
  // The run of consecutive fields (either sign) holding the most draws.
  std::map<uint32_t, uint32_t> by_field;
  uint32_t negative = 0;
  for (auto [sf, n] : cells) {
    by_field[sf & 0x7ff] += n;
    if (sf >> 11) negative += n;
  }
  uint32_t best_lo = 0, best_hi = 0, best_n = 0, run_lo = 0, run_n = 0, last = 0;
  bool first = true;
  for (auto [field, n] : by_field) {
    if (first || field != last + 1) {
      run_lo = field;
      run_n = 0;
    }
    run_n += n;
    if (run_n > best_n) {
      best_lo = run_lo;
      best_hi = field;
      best_n = run_n;
    }
    last = field;
    first = false;
  }
  s.range = {best_lo, best_hi, negative, static_cast<uint32_t>(kDraws)};
  s.range_draws = best_n;
  *out = std::move(s);
  return true;
}

// The sample's row for `name` over the vectors of s (which must outlive it).
inline vlfp::FunctionSample row(const char* name, const Source& s) {
  return {name,
          s.points.data(),
          static_cast<long>(s.points.size()),
          s.hard.data(),
          static_cast<long>(s.hard.size()),
          s.cells.data(),
          static_cast<long>(s.cells.size()),
          s.range};
}

}  // namespace vlfp_source

#endif
