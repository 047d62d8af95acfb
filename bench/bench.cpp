// Benchmark: for every described function, ns/call of the correctly rounded
// routine and of the platform libm on the same inputs in the same run, and
// their ratio; then the cost of inputs that take the accurate path (the
// function's accurate-path inputs, or its hard cases) and of the accurate path
// alone, against libm on those inputs; MPFR at 53 bits as a further baseline.
//
// Then the last step alone (the wide evaluation that settles what the
// accurate path's rounding test declines), against libm on the same inputs.
//
//   ./build/vl_bench [name ...]      (default: every function)
//   ./build/vl_bench --paths [N] [name ...]
//       the share of arguments entering the accurate path and the last step,
//       on N arguments (default 10^7) of every benchmark domain and sampler
//   ./build/vl_bench --table [name ...]
//       the speed table: for every function and every domain of its
//       description (bench_typical and bench_domains), throughput and latency
//       of each variant as a ratio to the platform libm on the same
//       arguments in the same run, and the share of arguments that took the
//       accurate path; geometric means over the functions at the end.  In
//       the dispatching x86-64 build both variants are linked in (the
//       integer fused multiply-add, "soft", and the FMA instructions, "fma",
//       timed where the processor has them); elsewhere the build's own.
#include <mpfr.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/vl_bits.h"

#ifdef VL_BENCH_VARIANTS
#include <velloran_functions.h>
#define VL_BENCH_DECLARE_(name, family, what) \
  extern "C" double vl_soft_##name(double);    \
  extern "C" double vl_fma_##name(double);
VL_FUNCTIONS(VL_BENCH_DECLARE_)
#undef VL_BENCH_DECLARE_
#endif

namespace {

using namespace vlt;
using Clock = std::chrono::steady_clock;

volatile double g_sink;

// Best of several passes over the inputs, in ns per call.
double time_fn(Fn fn, const std::vector<double>& xs, int passes = 7) {
  volatile Fn f = fn;
  double best = 1e30;
  for (int p = 0; p < passes; p++) {
    double acc = 0;
    auto t0 = Clock::now();
    for (double x : xs) acc += f(x);
    auto t1 = Clock::now();
    g_sink = acc;
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / xs.size());
  }
  return best;
}

volatile uint64_t g_zero = 0;

// Latency: each argument depends on the previous result (through an
// and-mask that is zero at run time), so calls cannot overlap; best of
// several passes, in ns per call.
double time_latency(Fn fn, const std::vector<double>& xs, int passes = 7) {
  volatile Fn f = fn;
  const uint64_t zero = g_zero;
  double best = 1e30;
  for (int p = 0; p < passes; p++) {
    double y = 0;
    auto t0 = Clock::now();
    for (double x : xs) y = f(vl::from_bits(vl::bits(x) ^ (vl::bits(y) & zero)));
    auto t1 = Clock::now();
    g_sink = y;
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / xs.size());
  }
  return best;
}

double time_mpfr(MpfrFn fn, const std::vector<double>& xs) {
  mpfr_t x, y;
  mpfr_init2(x, 53);
  mpfr_init2(y, 53);
  size_t n = std::min<size_t>(xs.size(), 2000);
  double acc = 0;
  auto t0 = Clock::now();
  for (size_t i = 0; i < n; i++) {
    mpfr_set_d(x, xs[i], MPFR_RNDN);
    fn(y, x, MPFR_RNDN);
    acc += mpfr_get_d(y, MPFR_RNDN);
  }
  auto t1 = Clock::now();
  g_sink = acc;
  mpfr_clear(x);
  mpfr_clear(y);
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

std::vector<double> draw(const Sampler& s, size_t n, const std::string& tag) {
  Rng rng(seed_for("bench/" + tag));
  std::vector<double> xs(n);
  for (auto& x : xs) x = s.draw(rng);
  return xs;
}

void row(const char* fn, const char* what, double ours, double libm, double mp) {
  std::printf("%-6s %-34s %9.1f %9.1f %7.2f %9.0f\n", fn, what, ours, libm, ours / libm, mp);
}

// Shares of the accurate path and the last step on n arguments of each domain.
void path_shares(const FunctionDesc& s, long n) {
  std::vector<Sampler> domains;
  if (s.bench_typical.draw) domains.push_back(s.bench_typical);
  if (s.bench_accurate.draw) domains.push_back(s.bench_accurate);
  for (const Sampler& sm : s.samplers) domains.push_back(sm);
  for (const Sampler& d : domains) {
    Rng rng(seed_for("paths/" + s.name + "/" + d.name));
    take_path_counts();
    double acc = 0;
    for (long i = 0; i < n; i++) acc += s.fn(d.draw(rng));
    g_sink = acc;
    PathCounts c = take_path_counts();
    std::printf("%-6s %-44s %12ld %12ld %12.3g %12ld %12.3g\n", s.name.c_str(), d.name.c_str(), n, c.accurate,
                static_cast<double>(c.accurate) / n, c.last, static_cast<double>(c.last) / n);
    std::fflush(stdout);
  }
}

// The description with the benchmark's reference in `libm` (R's own sinpi,
// ..., where the description looks one up), and that reference's name in
// `label` (empty when the description has no lookup).
FunctionDesc with_reference(const FunctionDesc& desc, std::string& label) {
  FunctionDesc s = desc;
  label.clear();
  if (s.libm_lookup)
    if (Fn f = s.libm_lookup(label)) s.libm = f;
  return s;
}

// The speed table (--table).
struct Variant {
  const char* label;
  Fn (*find)(const std::string& name);  // null where the build lacks the function
};

#ifdef VL_BENCH_VARIANTS
#define VL_BENCH_ROW_(name, family, what) {#name, vl_soft_##name, vl_fma_##name},
struct VariantRow {
  const char* name;
  Fn soft, fma;
};
const VariantRow kVariantRows[] = {VL_FUNCTIONS(VL_BENCH_ROW_)};
#undef VL_BENCH_ROW_
Fn find_variant(const std::string& name, bool fma) {
  for (const VariantRow& r : kVariantRows)
    if (name == r.name) return fma ? r.fma : r.soft;
  return nullptr;
}
std::vector<Variant> table_variants() {
  std::vector<Variant> v = {{"soft", [](const std::string& n) { return find_variant(n, false); }}};
  __builtin_cpu_init();
  if (__builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2"))
    v.push_back({"fma", [](const std::string& n) { return find_variant(n, true); }});
  return v;
}
#else
std::vector<Variant> table_variants() {
  return {{"this build", [](const std::string& n) {
             const FunctionDesc* d = find_function(n);
             return d ? d->fn : static_cast<Fn>(nullptr);
           }}};
}
#endif

void speed_table(const std::vector<std::string>& only) {
  const std::vector<Variant> variants = table_variants();
  const size_t nv = variants.size();
  std::printf("Ratios to the platform libm (or the reference named at the end) on the same arguments (below 1:\n"
              "faster); libm in ns per call.\n");
  std::printf("%-6s %-40s %8s", "fn", "domain", "libm thr");
  for (const Variant& v : variants) std::printf(" %9.9s", (std::string(v.label) + " thr").c_str());
  std::printf(" %8s", "libm lat");
  for (const Variant& v : variants) std::printf(" %9.9s", (std::string(v.label) + " lat").c_str());
  std::printf(" %9s\n", "accurate");
  // Sums of logarithms for the geometric means: [variant][0 throughput, 1 latency],
  // over the first domain of each function and over all domains.
  std::vector<double> lfirst(2 * nv, 0.0), lall(2 * nv, 0.0);
  int nfirst = 0, nall = 0;
  std::vector<std::string> references;
  for (const FunctionDesc& desc : registry()) {
    if (!only.empty() && std::find(only.begin(), only.end(), desc.name) == only.end()) continue;
    std::string label;
    FunctionDesc s = with_reference(desc, label);
    if (!label.empty()) references.push_back(s.name + ": " + label);
    std::vector<Sampler> domains;
    if (s.bench_typical.draw) domains.push_back(s.bench_typical);
    for (const Sampler& d : s.bench_domains) domains.push_back(d);
    bool first = true;
    for (const Sampler& d : domains) {
      auto xs = draw(d, 1 << 14, s.name + "/table/" + d.name);
      // libm and the variants are timed in alternation, one pass each per
      // round, and each keeps its best pass: a slow spell of this shared
      // machine then slows every routine of a round alike instead of skewing
      // one ratio.
      std::vector<Fn> fns = {s.libm};
      for (size_t v = 0; v < nv; v++) fns.push_back(variants[v].find(s.name));
      std::vector<double> bt(fns.size(), 1e30), bl(fns.size(), 1e30);
      for (int round = 0; round < 9; round++)
        for (size_t i = 0; i < fns.size(); i++) {
          if (!fns[i]) continue;
          bt[i] = std::min(bt[i], time_fn(fns[i], xs, 1));
          bl[i] = std::min(bl[i], time_latency(fns[i], xs, 1));
        }
      double lt = bt[0], ll = bl[0];
      std::vector<double> thr(nv), lat(nv);
      for (size_t v = 0; v < nv; v++) {
        thr[v] = fns[v + 1] ? bt[v + 1] / lt : NAN;
        lat[v] = fns[v + 1] ? bl[v + 1] / ll : NAN;
      }
      // The share of the accurate path, on more arguments.
      Rng rng(seed_for("table-paths/" + s.name + "/" + d.name));
      const long n = 1 << 20;
      take_path_counts();
      double acc = 0;
      for (long i = 0; i < n; i++) acc += s.fn(d.draw(rng));
      g_sink = acc;
      PathCounts c = take_path_counts();
      std::printf("%-6s %-40.40s %8.2f", s.name.c_str(), d.name.c_str(), lt);
      for (size_t v = 0; v < nv; v++) std::printf(" %8.2fx", thr[v]);
      std::printf(" %8.2f", ll);
      for (size_t v = 0; v < nv; v++) std::printf(" %8.2fx", lat[v]);
      std::printf(" %8.3f%%\n", 100.0 * static_cast<double>(c.accurate) / n);
      std::fflush(stdout);
      for (size_t v = 0; v < nv; v++) {
        lall[2 * v] += std::log(thr[v]);
        lall[2 * v + 1] += std::log(lat[v]);
        if (first) {
          lfirst[2 * v] += std::log(thr[v]);
          lfirst[2 * v + 1] += std::log(lat[v]);
        }
      }
      nall++;
      if (first) nfirst++;
      first = false;
    }
  }
  for (const std::string& r : references) std::printf("reference for %s\n", r.c_str());
  if (nall == 0) return;
  for (int which = 0; which < 2; which++) {
    const std::vector<double>& l = which ? lall : lfirst;
    int n = which ? nall : nfirst;
    std::printf("%-47s %8s", which ? "geometric mean, every domain" : "geometric mean, first domain of each", "");
    for (size_t v = 0; v < nv; v++) std::printf(" %8.2fx", std::exp(l[2 * v] / n));
    std::printf(" %8s", "");
    for (size_t v = 0; v < nv; v++) std::printf(" %8.2fx", std::exp(l[2 * v + 1] / n));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> only(argv + 1, argv + argc);
  if (!only.empty() && only[0] == "--paths") {
    long n = 10000000;
    only.erase(only.begin());
    if (!only.empty() && std::isdigit(static_cast<unsigned char>(only[0][0]))) {
      n = std::stol(only[0]);
      only.erase(only.begin());
    }
    std::printf("%-6s %-44s %12s %12s %12s %12s %12s\n", "fn", "domain", "arguments", "accurate", "share", "last step",
                "share");
    for (const FunctionDesc& s : registry())
      if (only.empty() || std::find(only.begin(), only.end(), s.name) != only.end()) path_shares(s, n);
    return 0;
  }
  if (!only.empty() && only[0] == "--table") {
    only.erase(only.begin());
    speed_table(only);
    return 0;
  }
  std::printf("%-6s %-34s %9s %9s %7s %9s\n", "fn", "inputs", "ns/call", "libm ns", "ratio", "mpfr ns");
  for (const FunctionDesc& desc : registry()) {
    if (!only.empty() && std::find(only.begin(), only.end(), desc.name) == only.end()) continue;
    std::string label;
    FunctionDesc s = with_reference(desc, label);
    if (!label.empty()) std::printf("%-6s reference (\"libm ns\"): %s\n", s.name.c_str(), label.c_str());
    if (s.bench_typical.draw) {
      auto xs = draw(s.bench_typical, 1 << 14, s.name + "/typical");
      row(s.name.c_str(), s.bench_typical.name.c_str(), time_fn(s.fn, xs), time_fn(s.libm, xs),
          time_mpfr(s.oracle, xs));
      if (s.accurate) {
        std::vector<double> in;
        for (double x : xs)
          if (!s.accurate_domain || s.accurate_domain(x)) in.push_back(x);
        if (!in.empty())
          row(s.name.c_str(), "accurate path alone, same inputs", time_fn(s.accurate, in), time_fn(s.libm, in),
              time_mpfr(s.oracle, in));
      }
    }
    std::vector<double> hard;
    std::string what;
    if (s.bench_accurate.draw) {
      hard = draw(s.bench_accurate, 1 << 12, s.name + "/accurate");
      what = s.bench_accurate.name;
    } else if (!s.hard_cases.empty()) {
      for (int rep = 0; rep < 16; rep++)
        for (double h : s.hard_cases) {
          hard.push_back(h);
          if (s.symmetry != Symmetry::none) hard.push_back(-h);
        }
      what = "hard cases (accurate path)";
    }
    if (!hard.empty())
      row(s.name.c_str(), what.c_str(), time_fn(s.fn, hard), time_fn(s.libm, hard), time_mpfr(s.oracle, hard));
    if (s.last && s.bench_typical.draw) {
      auto xs = draw(s.bench_typical, 1 << 11, s.name + "/last");
      std::vector<double> in;
      for (double x : xs)
        if (std::isfinite(x) && (s.last_domain ? s.last_domain(x) : (!s.accurate_domain || s.accurate_domain(x))))
          in.push_back(x);
      if (!in.empty())
        row(s.name.c_str(), "last step alone, typical inputs", time_fn(s.last, in, 3), time_fn(s.libm, in),
            time_mpfr(s.oracle, in));
    }
  }
  mpfr_mp_memory_cleanup();  // MPFR's caches and pool, for LeakSanitizer
  return 0;
}
