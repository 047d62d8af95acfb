// Oracle harness shared by every function of the library.
//
// A function is described once, in tests/cpp/functions/<name>.cpp, by a
// FunctionDesc: the routine, its accurate path (a test hook), the MPFR
// counterpart, the platform libm counterpart, samplers over its domain, the
// points worth checking (edge cases, thresholds, branch borders), its hard
// cases and its symmetry.  The test driver then checks it in all four
// rounding directions against MPFR (53 bits, binary64 exponent range with
// subnormals), comparing result bits (sign of zero included; a NaN result
// must be a quiet NaN, of any sign and payload) and the five IEEE flags:
// invalid, divide-by-zero, overflow, underflow and inexact.  The benchmark
// program reuses the same descriptions.
#ifndef VL_TEST_HARNESS_H
#define VL_TEST_HARNESS_H

#include <mpfr.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace vlt {

using Fn = double (*)(double);
using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Rng = std::mt19937_64;

struct Sampler {
  std::string name;
  std::function<double(Rng&)> draw;
  double weight = 1.0;  // share of the random budget, relative to the others
};

enum class Symmetry { none, odd, even };

struct FunctionDesc {
  std::string name;  // the R name: "exp", "log1p", ...
  Fn fn = nullptr;   // the exported routine
  Fn accurate = nullptr;  // the accurate path alone (vl_test_<name>_accurate), or null
  // Inputs the accurate path is meant for (null: every finite input); inputs
  // outside it are not given to `accurate` alone.
  std::function<bool(double)> accurate_domain;
  // The last step alone (vl_test_<name>_last): the wide evaluation with its
  // rigorous rounding, for the inputs of last_domain (null: every finite input
  // of accurate_domain).
  Fn last = nullptr;
  std::function<bool(double)> last_domain;
  // The accurate path with its last step disabled (vl_test_<name>_nolast):
  // the accurate result rounded as if the accurate bound always decided.  The
  // arguments of `beyond_accurate` must make it fail in some direction, while
  // the routine itself is right on them: proof that the last step is what
  // settles them.
  Fn accurate_nolast = nullptr;
  std::vector<double> beyond_accurate;
  MpfrFn oracle = nullptr;
  Fn libm = nullptr;
  // The benchmark's reference when another routine than `libm` is meant (R's
  // own sinpi, ...): run by the benchmark only (it may load a library), it
  // returns that routine, or null to keep `libm`, and names the reference
  // used in `label`.
  Fn (*libm_lookup)(std::string& label) = nullptr;
  std::vector<Sampler> samplers;  // random inputs over the whole domain
  // Edge cases, thresholds and branch borders.  Each point is checked as given,
  // with its two neighbouring doubles, and all three negated as well.
  std::vector<double> points;
  // Hard cases (values closest to a rounding boundary): checked with both signs.
  std::vector<double> hard_cases;
  Symmetry symmetry = Symmetry::none;
  // Benchmark inputs: the usual domain, and inputs that take the accurate path
  // (when not given, the benchmark times the hard cases, which always do).
  Sampler bench_typical;
  Sampler bench_accurate;
  // Further domains of the speed table (vl_bench --table): those where a
  // design is most likely to be slow (small arguments, near 1, huge, ...).
  std::vector<Sampler> bench_domains;
};

// Registration from a description file:
//   static vlt::FunctionDesc make() { ... }
//   VL_REGISTER_FUNCTION(make);
int register_function(FunctionDesc (*make)());
const std::vector<FunctionDesc>& registry();
const FunctionDesc* find_function(const std::string& name);

#define VL_REGISTER_FUNCTION_CAT2(a, b) a##b
#define VL_REGISTER_FUNCTION_CAT(a, b) VL_REGISTER_FUNCTION_CAT2(a, b)
#define VL_REGISTER_FUNCTION(maker) \
  static const int VL_REGISTER_FUNCTION_CAT(vl_registered_, __LINE__) = ::vlt::register_function(maker)

// ---- rounding directions and flags -------------------------------------------
extern const int kModes[4];           // FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO
extern const char* const kModeNames[4];
int mirror_mode(int mode);            // the direction that negation maps `mode` to
enum Flag : int { F_INVALID = 1, F_DIVBYZERO = 2, F_OVERFLOW = 4, F_UNDERFLOW = 8, F_INEXACT = 16 };
std::string flags_to_string(int flags);

// ---- oracle ------------------------------------------------------------------
struct Expected {
  double y;        // correctly rounded result
  int must_flags;  // flags that must be raised
  int may_flags;   // flags that may be raised (a superset of must_flags)
};
// f(x) rounded in `mode` (an FE_* constant) by MPFR, with the flags IEEE 754
// prescribes.  Inexact is required exactly when the rounded result differs
// from the exact value (MPFR's ternary value after the range check and
// subnormalization is not zero: every overflow, every inexact underflow, every
// other rounding) and forbidden otherwise (exp(0), log(1), sin(0), an
// infinite or NaN result from an exact operation).  Underflow is required for
// an inexact result below 2^-1022 in magnitude and allowed for an inexact
// result of exactly +-2^-1022 (tininess may be detected before or after
// rounding).  A signaling NaN argument must raise invalid; a quiet one
// nothing.
Expected oracle_eval(MpfrFn f, double x, int mode);

// Runs fn(x) in `mode` with cleared flags; returns the result and the raised
// flags (as Flag bits).
double run_in_mode(Fn fn, double x, int mode, int* flags);

// Checks one input; returns an empty string when fn agrees with the oracle in
// bits (any quiet NaN where the result is NaN) and flags, else a description
// of the disagreement.
std::string check_one(Fn fn, MpfrFn oracle, double x, int mode, bool check_flags = true);

// Whether x is a quiet NaN (a NaN with the leading bit of its significand set).
bool is_quiet_nan(double x);

// ---- path counters -----------------------------------------------------------
// The test build's math code reports each entry into an accurate path (1) and
// into a last step (2) through vl_test_count_path; these read and reset the
// counts of the calling thread.
struct PathCounts {
  long accurate = 0;
  long last = 0;
};
PathCounts take_path_counts();

// ---- sample sizes ------------------------------------------------------------
// The CI size is multiplied by 50*k when VELLORAN_SOAK=k (k >= 1).
long scaled(long ci_count);
uint64_t seed_for(const std::string& what);

// ---- samplers ----------------------------------------------------------------
double uniform(Rng& r, double a, double b);           // uniform on [a, b]
double log_uniform(Rng& r, double lo, double hi);     // |x| log-uniform on [lo, hi], 0 < lo < hi
double signed_log_uniform(Rng& r, double lo, double hi);  // as above with a random sign
double any_double(Rng& r);                            // uniform random 64-bit pattern
double near(Rng& r, double c, int ulps);              // c moved by up to +-ulps units in the last place
// The points b (1 + k 2^-52), |k| <= ulps, of each border b that lie in
// [lo, hi), positive and negated: the two sides of a path's borders.
std::vector<double> border_neighbours(std::initializer_list<double> borders, int ulps, double lo, double hi);

// The largest error of a path's unrounded value hi + lo (parts(x, p): p[0],
// p[1], computed in each of the four rounding directions) against f(x) on
// 250 bits, absolute or relative to f(x), over xs; *where receives its
// argument.
double worst_parts_error(void (*parts)(double, double*), MpfrFn f, const std::vector<double>& xs, bool relative,
                         double* where);
Sampler make_sampler(std::string name, std::function<double(Rng&)> draw, double weight = 1.0);
// Domains of the speed table that several functions share.
Sampler small_domain();     // |x| log-uniform in [2^-30, 2^-5], both signs
Sampler near_one_domain();  // 1 + d and 1 - d, d log-uniform in [2^-30, 2^-5]
Sampler uniform_domain(const char* name, double a, double b, bool both_signs = false);
Sampler log_domain(const char* name, double lo, double hi, bool both_signs = true);

}  // namespace vlt

#endif  // VL_TEST_HARNESS_H
