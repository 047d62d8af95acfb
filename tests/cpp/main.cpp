// Test driver: registers, for every described function, the oracle checks of
// the harness as GoogleTest cases named <function>.<check>, then runs them
// together with the plain TESTs of the other files (kit, tables, ...).
//
//   vl_tests --shipped=PATH [gtest flags]
// also loads the shared library at PATH (the library as installed, with its
// variant selection) and registers the oracle checks of its vl_cr_<f>
// routines as Shipped.<function>_<check>.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <mpfr.h>
#include <velloran.h>

#include "harness.h"

namespace {

using namespace vlt;

constexpr int kMaxReports = 12;

struct Failures {
  long count = 0;
  std::string text;
  void add(const std::string& msg) {
    if (msg.empty()) return;
    if (count < kMaxReports) text += "  " + msg + "\n";
    count++;
  }
};

uint64_t bits_of(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}

void report(const Failures& f, long checked) {
  EXPECT_EQ(f.count, 0) << f.count << " of " << checked << " checks disagree with MPFR; first ones:\n" << f.text;
}

// Each point, its two neighbours, and all three negated, in all directions.
void check_points(const FunctionDesc& s, const std::vector<double>& pts, bool neighbours) {
  Failures f;
  long n = 0;
  for (double p : pts) {
    std::vector<double> xs{p, -p};
    if (neighbours && std::isfinite(p)) {
      double up = std::nextafter(p, INFINITY), dn = std::nextafter(p, -INFINITY);
      xs.insert(xs.end(), {up, dn, -up, -dn});
    }
    for (double x : xs)
      for (int m : kModes) {
        f.add(check_one(s.fn, s.oracle, x, m));
        n++;
      }
  }
  report(f, n);
}

// Every sampler gets its share of `total` inputs, each checked in all four
// directions.
void check_random(const FunctionDesc& s, Fn fn, long total, const std::string& tag,
                  const std::function<bool(double)>& domain, bool check_flags) {
  std::vector<Sampler> samplers = s.samplers;
  samplers.push_back(make_sampler("any bit pattern", any_double, 0.5));
  double wsum = 0;
  for (const auto& sm : samplers) wsum += sm.weight;
  Failures f;
  long n = 0;
  for (const auto& sm : samplers) {
    Rng rng(seed_for(s.name + "/" + tag + "/" + sm.name));
    long want = static_cast<long>(static_cast<double>(total) * sm.weight / wsum) + 1;
    long got = 0;
    for (long tries = 0; got < want && tries < 20 * want; tries++) {
      double x = sm.draw(rng);
      if (domain && !domain(x)) continue;
      got++;
      for (int m : kModes) {
        std::string msg = check_one(fn, s.oracle, x, m, check_flags);
        if (!msg.empty()) msg = "[" + sm.name + "] " + msg;
        f.add(msg);
        n++;
      }
    }
  }
  report(f, n);
}

void check_symmetry(const FunctionDesc& s, long total) {
  Failures f;
  long n = 0;
  std::vector<Sampler> samplers = s.samplers;
  samplers.push_back(make_sampler("any bit pattern", any_double, 1.0));
  for (const auto& sm : samplers) {
    Rng rng(seed_for(s.name + "/symmetry/" + sm.name));
    long want = total / static_cast<long>(samplers.size()) + 1;
    for (long i = 0; i < want; i++) {
      double x = sm.draw(rng);
      if (std::isnan(x)) continue;
      for (int mi = 0; mi < 4; mi++) {
        int m = kModes[mi];
        double a = run_in_mode(s.fn, -x, m, nullptr);
        double b = run_in_mode(s.fn, x, s.symmetry == Symmetry::odd ? mirror_mode(m) : m, nullptr);
        if (s.symmetry == Symmetry::odd) b = -b;
        bool ok = std::isnan(a) ? std::isnan(b) : bits_of(a) == bits_of(b);
        if (!ok) {
          char buf[200];
          std::snprintf(buf, sizeof buf, "x=%a mode %s: f(-x)=%a but %s f(x)=%a", x, kModeNames[mi], a,
                        s.symmetry == Symmetry::odd ? "-" : "", b);
          f.add(buf);
        }
        n++;
      }
    }
  }
  report(f, n);
}

class Check : public ::testing::Test {
 public:
  explicit Check(std::function<void()> body) : body_(std::move(body)) {}
  void TestBody() override { body_(); }

 private:
  std::function<void()> body_;
};

void add_test(const std::string& suite, const std::string& name, std::function<void()> body) {
  ::testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [body]() -> ::testing::Test* { return new Check(body); });
}

void register_function_tests() {
  for (const FunctionDesc& s : registry()) {
    const FunctionDesc* sp = &s;
    add_test(s.name, "EdgePointsAndBorders", [sp] { check_points(*sp, sp->points, true); });
    if (!s.hard_cases.empty())
      add_test(s.name, "HardCasesBothSigns", [sp] { check_points(*sp, sp->hard_cases, false); });
    add_test(s.name, "RandomAllDirections",
             [sp] { check_random(*sp, sp->fn, scaled(20000), "random", nullptr, true); });
    if (s.accurate) {
      auto domain = [sp](double x) {
        if (!std::isfinite(x)) return false;
        return !sp->accurate_domain || sp->accurate_domain(x);
      };
      // The accurate path alone must be correctly rounded; flags are the
      // business of the whole routine, which filters special inputs first.
      add_test(s.name, "AccuratePathAlone",
               [sp, domain] { check_random(*sp, sp->accurate, scaled(4000), "accurate", domain, false); });
      add_test(s.name, "AccuratePathHardCases", [sp, domain] {
        Failures f;
        long n = 0;
        for (double h : sp->hard_cases)
          for (double x : {h, -h}) {
            if (!domain(x)) continue;
            for (int m : kModes) {
              f.add(check_one(sp->accurate, sp->oracle, x, m, false));
              n++;
            }
          }
        report(f, n);
      });
    }
    if (s.last) {
      auto domain = [sp](double x) {
        if (!std::isfinite(x)) return false;
        if (sp->last_domain) return sp->last_domain(x);
        return !sp->accurate_domain || sp->accurate_domain(x);
      };
      // The last step alone, on random inputs and on every hard case: it must
      // be correctly rounded by itself, whatever the paths before it decide.
      add_test(s.name, "LastStepAlone",
               [sp, domain] { check_random(*sp, sp->last, scaled(1500), "last", domain, false); });
      add_test(s.name, "LastStepHardCases", [sp, domain] {
        Failures f;
        long n = 0;
        for (const auto* list : {&sp->hard_cases, &sp->beyond_accurate})
          for (double h : *list)
            for (double x : {h, -h}) {
              if (!domain(x)) continue;
              for (int m : kModes) {
                f.add(check_one(sp->last, sp->oracle, x, m, false));
                n++;
              }
            }
        report(f, n);
      });
    }
    if (s.accurate_nolast && !s.beyond_accurate.empty()) {
      // Mutation check: without its last step the accurate path gets each of
      // these arguments wrong in some direction; the routine gets them right.
      add_test(s.name, "LastStepIsWhatSettlesHardArguments", [sp] {
        Failures f;
        long n = 0;
        for (double x : sp->beyond_accurate) {
          bool some_wrong = false;
          for (int m : kModes) {
            if (!check_one(sp->accurate_nolast, sp->oracle, x, m, false).empty()) some_wrong = true;
            f.add(check_one(sp->fn, sp->oracle, x, m));
            n++;
          }
          if (!some_wrong) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "x=%a: the accurate path without its last step is right in every direction",
                          x);
            f.add(buf);
          }
        }
        report(f, n);
      });
    }
    if (s.symmetry != Symmetry::none) add_test(s.name, "Symmetry", [sp] { check_symmetry(*sp, scaled(4000)); });
  }
}

// The oracle checks of the whole routines, with each routine taken from the
// shared library at `path` instead of the test build.
bool register_shipped_tests(const std::string& path) {
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  static std::vector<FunctionDesc> shipped;
  shipped.reserve(registry().size());
  for (const FunctionDesc& s : registry()) {
    void* sym = dlsym(lib, ("vl_cr_" + s.name).c_str());
    if (sym == nullptr) {
      std::fprintf(stderr, "%s has no vl_cr_%s\n", path.c_str(), s.name.c_str());
      return false;
    }
    FunctionDesc d = s;
    d.fn = reinterpret_cast<Fn>(sym);
    shipped.push_back(d);
  }
  for (const FunctionDesc& s : shipped) {
    const FunctionDesc* sp = &s;
    add_test("Shipped", s.name + "_EdgePointsAndBorders", [sp] { check_points(*sp, sp->points, true); });
    add_test("Shipped", s.name + "_HardCasesBothSigns", [sp] {
      std::vector<double> all = sp->hard_cases;
      all.insert(all.end(), sp->beyond_accurate.begin(), sp->beyond_accurate.end());
      check_points(*sp, all, false);
    });
    add_test("Shipped", s.name + "_RandomAllDirections",
             [sp] { check_random(*sp, sp->fn, scaled(20000), "random", nullptr, true); });
  }
  return true;
}

}  // namespace

// Every row of the library's function list has its test description (in a
// build of all units).
#ifdef VELLORAN_ALL_UNITS
TEST(FunctionList, EveryFunctionHasItsDescription) {
#define VL_EXPECT_DESCRIBED_(name, family, what) \
  EXPECT_NE(vlt::find_function(#name), nullptr) << "no tests/cpp/functions/" #name ".cpp";
  VL_FUNCTIONS(VL_EXPECT_DESCRIBED_)
#undef VL_EXPECT_DESCRIBED_
  int rows = 0;
#define VL_COUNT_ROW_(name, family, what) rows++;
  VL_FUNCTIONS(VL_COUNT_ROW_)
#undef VL_COUNT_ROW_
  EXPECT_EQ(static_cast<int>(vlt::registry().size()), rows) << "a description without a row in the list";
}
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string shipped;
  for (int i = 1; i < argc; i++)
    if (std::strncmp(argv[i], "--shipped=", 10) == 0) shipped = argv[i] + 10;
  register_function_tests();
  if (!shipped.empty() && !register_shipped_tests(shipped)) return 2;
  int status = RUN_ALL_TESTS();
  // MPFR's caches (constants) and pool of integers released, so that a leak
  // check at exit (LeakSanitizer) finds no MPFR memory still held.
  mpfr_mp_memory_cleanup();
  return status;
}
