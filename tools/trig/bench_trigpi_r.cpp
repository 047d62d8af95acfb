// Throughput and latency of sinpi, cospi and tanpi of a built libvelloran.so
// against R's own sinpi, cospi and tanpi (exported by libR.so: fmod(x, 2)
// then sin(pi x) etc.), on the usual domains and on huge arguments.
//   throughput: independent calls over an array (best of several passes);
//   latency:    each argument depends on the previous result (x_i plus
//               fmin(|y|, 0), which is 0 for every y, NaN and infinities
//               included), so the calls run one after the other.
//
//   g++ -std=c++20 -O2 tools/trig/bench_trigpi_r.cpp -ldl -o bench_trigpi_r
//   ./bench_trigpi_r build/libvelloran.so [/usr/lib/R/lib/libR.so]
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Fn = double (*)(double);
using Clock = std::chrono::steady_clock;
volatile double g_sink;

double throughput(Fn f, const std::vector<double>& xs) {
  double best = 1e30;
  for (int p = 0; p < 9; p++) {
    double acc = 0;
    auto t0 = Clock::now();
    for (double x : xs) acc += f(x);
    auto t1 = Clock::now();
    g_sink = acc;
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / xs.size());
  }
  return best;
}

double latency(Fn f, const std::vector<double>& xs) {
  double best = 1e30;
  for (int p = 0; p < 9; p++) {
    double y = 0;
    auto t0 = Clock::now();
    for (double x : xs) y = f(x + std::fmin(std::fabs(y), 0.0));
    auto t1 = Clock::now();
    g_sink = y;
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / xs.size());
  }
  return best;
}

Fn sym(void* h, const char* name) {
  Fn f = reinterpret_cast<Fn>(dlsym(h, name));
  if (!f) {
    std::fprintf(stderr, "no symbol %s\n", name);
    std::exit(1);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LIBVELLORAN.so [LIBR.so]\n", argv[0]);
    return 2;
  }
  const char* rpath = argc > 2 ? argv[2] : "/usr/lib/R/lib/libR.so";
  void* hv = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  void* hr = dlopen(rpath, RTLD_NOW | RTLD_LOCAL);
  if (!hv || !hr) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  struct Domain {
    const char* name;
    double lo, hi;
    bool log;
  };
  const Domain domains[] = {{"[-1, 1]", -1.0, 1.0, false},
                            {"[1, 100]", 1.0, 100.0, false},
                            {"[-10, 10]", -10.0, 10.0, false},
                            {"huge: 2^30 .. 2^52", 0x1p30, 0x1p52, true},
                            {"2^-10 .. 2^-6 from an integer", 0x1p-10, 0x1p-6, true}};
  const char* names[] = {"sinpi", "cospi", "tanpi"};
  std::printf("%-6s %-32s %8s %8s %6s %8s %8s %6s\n", "fn", "domain", "thr ns", "R thr", "ratio", "lat ns", "R lat",
              "ratio");
  for (const char* name : names) {
    Fn ours = sym(hv, (std::string("vl_cr_") + name).c_str());
    Fn theirs = sym(hr, name);
    for (const Domain& d : domains) {
      std::mt19937_64 rng(12345);
      std::vector<double> xs(1 << 14);
      for (double& x : xs) {
        double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
        if (d.log) {
          x = std::exp2(std::log2(d.lo) + u * (std::log2(d.hi) - std::log2(d.lo)));
          if (d.name[0] == '2') x += std::floor(std::uniform_real_distribution<double>(0.0, 8.0)(rng));
          if (rng() & 1) x = -x;
        } else {
          x = d.lo + u * (d.hi - d.lo);
        }
      }
      double t1 = throughput(ours, xs), t2 = throughput(theirs, xs);
      double l1 = latency(ours, xs), l2 = latency(theirs, xs);
      std::printf("%-6s %-32s %8.2f %8.2f %6.2f %8.2f %8.2f %6.2f\n", name, d.name, t1, t2, t1 / t2, l1, l2, l1 / l2);
    }
  }
  return 0;
}
