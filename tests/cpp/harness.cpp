// Oracle, registry, sample sizes and samplers of the test harness.
#include "harness.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vlt {

namespace {
// The vector is built on first call, so descriptions registered by static initializers in other
// source files find it ready whatever order those files are initialized in.
std::vector<FunctionDesc>& mutable_registry() {
  static std::vector<FunctionDesc> r;
  return r;
}

uint64_t dbits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}
}  // namespace

// Runs during static initialization through VL_REGISTER_FUNCTION; the returned count mainly gives
// that macro's constant an initializer. Growing the vector may move its elements, so pointers from
// find_function must not be kept across a registration.
int register_function(FunctionDesc (*make)()) {
  mutable_registry().push_back(make());
  return static_cast<int>(mutable_registry().size());
}

const std::vector<FunctionDesc>& registry() { return mutable_registry(); }

// Linear search; with duplicate names the first one registered wins.
const FunctionDesc* find_function(const std::string& name) {
  for (const auto& s : registry())
    if (s.name == name) return &s;
  return nullptr;
}

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char* const kModeNames[4] = {"nearest", "upward", "downward", "toward zero"};

// Nearest and toward zero treat both signs alike, so they map to themselves.
int mirror_mode(int mode) {
  if (mode == FE_UPWARD) return FE_DOWNWARD;
  if (mode == FE_DOWNWARD) return FE_UPWARD;
  return mode;
}

static const char* mode_name(int mode) {
  for (int i = 0; i < 4; i++)
    if (kModes[i] == mode) return kModeNames[i];
  return "?";
}

std::string flags_to_string(int f) {
  std::string s;
  if (f & F_INVALID) s += " invalid";
  if (f & F_DIVBYZERO) s += " divbyzero";
  if (f & F_OVERFLOW) s += " overflow";
  if (f & F_UNDERFLOW) s += " underflow";
  if (f & F_INEXACT) s += " inexact";
  return s.empty() ? " none" : s;
}

static mpfr_rnd_t to_mpfr(int mode) {
  switch (mode) {
    case FE_UPWARD: return MPFR_RNDU;
    case FE_DOWNWARD: return MPFR_RNDD;
    case FE_TOWARDZERO: return MPFR_RNDZ;
    default: return MPFR_RNDN;
  }
}

namespace {
// MPFR numbers of 53 bits in the binary64 exponent range (with subnormals
// through mpfr_subnormalize), kept per thread.
struct MpfrState {
  // x holds the argument and y the result; at 53 bits every finite double converts to x without
  // rounding.
  mpfr_t x, y;
  MpfrState() {
    mpfr_init2(x, 53);
    mpfr_init2(y, 53);
  }
  ~MpfrState() {
    mpfr_clear(x);
    mpfr_clear(y);
  }
};
}  // namespace

Expected oracle_eval(MpfrFn f, double x, int mode) {
  thread_local MpfrState st;
  // The binary64 exponent range for this evaluation only: other tests use
  // MPFR with its default range.
  struct RangeGuard {
    // These initializers read the caller's range before the two setters below change it, and the
    // destructor restores it on return.
    mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    ~RangeGuard() {
      mpfr_set_emin(emin);
      mpfr_set_emax(emax);
    }
  } guard;
  // MPFR significands lie in [1/2, 1), so exponents are one higher than in IEEE notation: the
  // least subnormal 2^-1074 is 1/2 * 2^-1073, and finite doubles stay below 2^1024.
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_rnd_t rnd = to_mpfr(mode);
  mpfr_set_d(st.x, x, MPFR_RNDN);
  // Cleared after the argument is converted, so the flags read below come only from the evaluation
  // and its range adjustments.
  mpfr_clear_flags();
  // The ternary value t (sign of rounded minus exact) is handed through all three calls in this
  // order. mpfr_subnormalize needs it to reduce the precision without a double rounding error, and
  // expects a value already in range.
  int t = f(st.y, st.x, rnd);
  t = mpfr_check_range(st.y, t, rnd);
  t = mpfr_subnormalize(st.y, t, rnd);
  Expected e;
  // y already fits a double here, subnormals included, so this conversion is exact.
  e.y = mpfr_get_d(st.y, rnd);
  int must = 0;
  if (mpfr_nanflag_p() && !std::isnan(x)) must |= F_INVALID;
  // A signaling NaN argument signals invalid (the result is a quiet NaN).
  if (std::isnan(x) && !((dbits(x) >> 51) & 1)) must |= F_INVALID;
  if (mpfr_divby0_p()) must |= F_DIVBYZERO;
  if (mpfr_overflow_p()) must |= F_OVERFLOW;
  // Inexact exactly when the rounded result is not the exact value, overflow
  // and underflow included (the ternary value is then nonzero too).
  if (t != 0) must |= F_INEXACT;
  int may = must;
  if (t != 0 && std::isfinite(e.y)) {
    double a = std::fabs(e.y);
    // This includes a nonzero exact value rounded to 0. A result of exactly 2^-1022 fails this
    // test but passes the next, so there underflow is allowed but not required.
    if (a < 0x1p-1022) must |= F_UNDERFLOW;
    if (a <= 0x1p-1022) may |= F_UNDERFLOW | must;
  }
  e.must_flags = must;
  e.may_flags = may | must;
  return e;
}

double run_in_mode(Fn fn, double x, int mode, int* flags) {
  // Reading the pointer through a volatile keeps the compiler from knowing the callee, so it
  // cannot inline or precompute the call under the default rounding direction.
  volatile Fn f = fn;
  std::fesetround(mode);
  std::feclearexcept(FE_ALL_EXCEPT);
  double y = f(x);
  // The flags must be read before any other floating-point work can add to them.
  int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT);
  // Leaves the thread in round-to-nearest, not in the mode the caller had.
  std::fesetround(FE_TONEAREST);
  int fl = 0;
  if (raised & FE_INVALID) fl |= F_INVALID;
  if (raised & FE_DIVBYZERO) fl |= F_DIVBYZERO;
  if (raised & FE_OVERFLOW) fl |= F_OVERFLOW;
  if (raised & FE_UNDERFLOW) fl |= F_UNDERFLOW;
  if (raised & FE_INEXACT) fl |= F_INEXACT;
  if (flags) *flags = fl;
  return y;
}

std::string check_one(Fn fn, MpfrFn oracle, double x, int mode, bool check_flags) {
  Expected e = oracle_eval(oracle, x, mode);
  int fl = 0;
  double y = run_in_mode(fn, x, mode, &fl);
  // A NaN result may have any sign and payload, but must be quiet.
  bool same = std::isnan(e.y) ? is_quiet_nan(y) : (dbits(y) == dbits(e.y));
  // Every required flag is present and none lies outside the allowed set. With must = 16 and may =
  // 24, raised 16 or 24 passes, 8 lacks a required bit, and 17 has the extra bit 1.
  bool flags_ok = !check_flags || (((fl & e.must_flags) == e.must_flags) && ((fl & ~e.may_flags) == 0));
  if (same && flags_ok) return {};
  char buf[320];
  const char* signaling = std::isnan(y) && !is_quiet_nan(y) ? " (a signaling NaN)" : "";
  std::snprintf(buf, sizeof buf, "x=%a (%s): got %a%s, want %a; flags got%s, must%s, may%s", x, mode_name(mode), y,
                signaling, e.y, flags_to_string(fl).c_str(), flags_to_string(e.must_flags).c_str(),
                flags_to_string(e.may_flags).c_str());
  return buf;
}

bool is_quiet_nan(double x) { return std::isnan(x) && ((dbits(x) >> 51) & 1); }

// An unset, empty, non-numeric or below-1 VELLORAN_SOAK keeps the CI size. With VELLORAN_SOAK=2, a
// count of 1000 becomes 1000 * 50 * 2 = 100000.
long scaled(long ci_count) {
  const char* s = std::getenv("VELLORAN_SOAK");
  if (!s || !*s) return ci_count;
  long k = std::atol(s);
  if (k < 1) return ci_count;
  return ci_count * 50 * k;
}

uint64_t seed_for(const std::string& what) {
  // FNV-1a of the name, so each function and test draws its own stream; a
  // different seed can be forced with VELLORAN_SEED.
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : what) h = (h ^ c) * 1099511628211ULL;
  // The seed is XORed into the name's hash, so different names still get different streams under
  // one seed. Base 0 accepts decimal, 0x hex and octal; a seed of 0 leaves the hash unchanged.
  if (const char* s = std::getenv("VELLORAN_SEED")) h ^= std::strtoull(s, nullptr, 0) * 0x9e3779b97f4a7c15ULL;
  return h;
}

double uniform(Rng& r, double a, double b) {
  std::uniform_real_distribution<double> d(a, b);
  return d(r);
}

double log_uniform(Rng& r, double lo, double hi) {
  double l = std::log2(lo), h = std::log2(hi);
  double e = uniform(r, l, h);
  double x = std::exp2(e);
  // Rounding in log2 and exp2 can put x slightly outside the interval, hence the clamps.
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  // Randomise the low bits, which exp2 leaves structured.
  uint64_t b = dbits(x) ^ (r() & 0x3ff);
  double y;
  std::memcpy(&y, &b, 8);
  // Flipping the low ten bits may cross an end of the interval (or reach 0 from the least
  // subnormal); the clamped x is used then.
  return (y >= lo && y <= hi) ? y : x;
}

double signed_log_uniform(Rng& r, double lo, double hi) {
  double x = log_uniform(r, lo, hi);
  return (r() & 1) ? -x : x;
}

// Can return infinities, NaNs of both kinds and subnormals.
double any_double(Rng& r) {
  uint64_t b = r();
  double y;
  std::memcpy(&y, &b, 8);
  return y;
}

double near(Rng& r, double c, int ulps) {
  // Draws k evenly from -ulps to ulps: for ulps = 4, r() % 9 gives 0..8, shifted to -4..4. ulps
  // must not be negative.
  long k = static_cast<long>(r() % (2 * static_cast<uint64_t>(ulps) + 1)) - ulps;
  double x = c;
  double dir = k < 0 ? -INFINITY : INFINITY;
  // Single nextafter steps stay true to the spacing when crossing a power of two or zero; the cost
  // grows with ulps.
  for (long i = 0; i < std::labs(k); i++) x = std::nextafter(x, dir);
  return x;
}

std::vector<double> border_neighbours(std::initializer_list<double> borders, int ulps, double lo, double hi) {
  std::vector<double> v;
  for (double b : borders)
    for (int k = -ulps; k <= ulps; k++) {
      // The step is relative to b, so it is not always one ulp: at b = 1.5 it is 1.5 ulps before
      // the product is rounded.
      double a = b * (1.0 + k * 0x1p-52);
      if (a >= lo && a < hi) {
        v.push_back(a);
        v.push_back(-a);
      }
    }
  return v;
}

double worst_parts_error(void (*parts)(double, double*), MpfrFn f, const std::vector<double>& xs, bool relative,
                         double* where) {
  mpfr_t X, V, W;
  mpfr_init2(X, 53);
  mpfr_inits2(250, V, W, (mpfr_ptr)0);
  double worst = 0;
  *where = 0;
  for (double x : xs)
    for (int m : kModes) {
      double t[2];
      // parts runs in direction m, and the caller's direction is restored before the error is
      // measured.
      int old = std::fegetround();
      std::fesetround(m);
      parts(x, t);
      std::fesetround(old);
      mpfr_set_d(X, x, MPFR_RNDN);
      f(V, X, MPFR_RNDN);
      // hi and lo are subtracted separately at 250 bits; adding them as doubles first would round
      // away the low part being measured.
      mpfr_sub_d(W, V, t[0], MPFR_RNDN);
      mpfr_sub_d(W, W, t[1], MPFR_RNDN);
      if (relative) mpfr_div(W, W, V, MPFR_RNDN);
      double e = std::fabs(mpfr_get_d(W, MPFR_RNDU));
      if (e > worst) {
        worst = e;
        *where = x;
      }
    }
  mpfr_clears(X, V, W, (mpfr_ptr)0);
  return worst;
}

Sampler make_sampler(std::string name, std::function<double(Rng&)> draw, double weight) {
  return Sampler{std::move(name), std::move(draw), weight};
}

Sampler small_domain() {
  return make_sampler("small: |x| in [2^-30, 2^-5]", [](Rng& r) { return signed_log_uniform(r, 0x1p-30, 0x1p-5); });
}

Sampler near_one_domain() {
  return make_sampler("near 1: 1 +- [2^-30, 2^-5]", [](Rng& r) {
    double d = log_uniform(r, 0x1p-30, 0x1p-5);
    return (r() & 1) ? 1.0 + d : 1.0 - d;
  });
}

Sampler uniform_domain(const char* name, double a, double b, bool both_signs) {
  // The bounds are captured by value because the sampler outlives this call.
  return make_sampler(name, [a, b, both_signs](Rng& r) {
    double x = uniform(r, a, b);
    return (both_signs && (r() & 1)) ? -x : x;
  });
}

Sampler log_domain(const char* name, double lo, double hi, bool both_signs) {
  return make_sampler(name, [lo, hi, both_signs](Rng& r) {
    return both_signs ? signed_log_uniform(r, lo, hi) : log_uniform(r, lo, hi);
  });
}

namespace {
// Per thread, so concurrent checks do not mix their counts.
thread_local PathCounts g_path_counts;
}

// Call once before the work of interest to discard earlier counts, then again after it to read its
// own.
PathCounts take_path_counts() {
  PathCounts c = g_path_counts;
  g_path_counts = PathCounts{};
  return c;
}

}  // namespace vlt

// Called by the test build of the math code (VL_COUNT_PATH).
extern "C" void vl_test_count_path(int which) {
  // Other values of which are ignored.
  if (which == 1) vlt::g_path_counts.accurate++;
  if (which == 2) vlt::g_path_counts.last++;
}
