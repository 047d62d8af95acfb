// Argument lists for comparing two builds of the library (tools/fpmodel/
// cross_check.sh): for every function of the test registry, lines
// "name kind hexbits", kind fn (the routine), acc (its accurate path alone),
// nolast (the accurate path without its last step) or last (the last step
// alone), drawn from the function's description: its points with their
// neighbours and opposites, its hard cases with both signs, the arguments
// beyond its accurate path, arguments next to rounding boundaries (its
// benchmark sampler of the accurate path) and its samplers by weight.
//
//   cmp_args [NRAND [NACC [NLAST [NMID]]]] > args.txt   (30000 8000 1000 1000)
//
// Built on the host against the test harness and MPFR (see cross_check.sh).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <vector>
#include "harness.h"
using namespace vlt;
static uint64_t b(double x) { uint64_t u; memcpy(&u, &x, 8); return u; }
int main(int argc, char** argv) {
  long nrand = argc > 1 ? atol(argv[1]) : 30000;
  long nacc = argc > 2 ? atol(argv[2]) : 8000;
  long nlast = argc > 3 ? atol(argv[3]) : 1000;
  long nmid = argc > 4 ? atol(argv[4]) : 1000;
  for (const FunctionDesc& d : registry()) {
    Rng r(seed_for("xd-" + d.name));
    std::vector<double> fixed, rnd, mid;
    for (double p : d.points) for (double q : {p, std::nextafter(p, INFINITY), std::nextafter(p, -INFINITY)}) { fixed.push_back(q); fixed.push_back(-q); }
    for (double h : d.hard_cases) { fixed.push_back(h); fixed.push_back(-h); }
    for (double h : d.beyond_accurate) fixed.push_back(h);
    double wsum = 0; for (auto& s : d.samplers) wsum += s.weight;
    for (auto& s : d.samplers) { long n = (long)(nrand * s.weight / wsum) + 1; for (long i = 0; i < n; i++) rnd.push_back(s.draw(r)); }
    if (d.bench_accurate.draw) for (long i = 0; i < nmid; i++) mid.push_back(d.bench_accurate.draw(r));
    auto emit = [&](const char* kind, double x) { printf("%s %s %016llx\n", d.name.c_str(), kind, (unsigned long long)b(x)); };
    for (double x : fixed) emit("fn", x);
    for (double x : mid) emit("fn", x);
    for (double x : rnd) emit("fn", x);
    auto accok = [&](double x) { return std::isfinite(x) && (!d.accurate_domain || d.accurate_domain(x)); };
    auto lastok = [&](double x) { return accok(x) && (!d.last_domain || d.last_domain(x)); };
    std::vector<double> all = fixed; all.insert(all.end(), mid.begin(), mid.end());
    long k = 0;
    if (d.accurate) { k = 0; for (double x : all) if (accok(x)) emit("acc", x); for (double x : rnd) if (accok(x) && k++ < nacc) emit("acc", x); }
    if (d.accurate_nolast) { k = 0; for (double x : all) if (accok(x)) emit("nolast", x); for (double x : rnd) if (accok(x) && k++ < nacc) emit("nolast", x); }
    if (d.last) { k = 0; for (double x : all) if (lastok(x)) emit("last", x); for (double x : rnd) if (lastok(x) && k++ < nlast) emit("last", x); }
  }
}
