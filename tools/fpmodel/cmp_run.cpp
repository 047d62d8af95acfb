// Runs the arguments of cmp_args (tools/fpmodel/cmp_args.cpp) through a build
// of the library compiled with VELLORAN_TEST_HOOKS, in the four directions,
// and prints for each routine and direction one hash of the result bits
// (NaNs as one) and of the invalid, divide-by-zero, overflow and underflow
// flags per block of 64 arguments; with -v, every argument's result and
// flags.  Two builds that print the same lines agree on every argument.
//
//   cmp_run args.txt [-v ["name kind"]]
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <string>
#include <map>
#include <vector>
#include <velloran.h>
#define DECL(f, family, what) extern "C" double vl_test_##f##_accurate(double); extern "C" double vl_test_##f##_nolast(double); extern "C" double vl_test_##f##_last(double);
VL_FUNCTIONS(DECL)
typedef double (*Fn)(double);
int main(int argc, char** argv) {
  bool verbose = argc > 2 && !strcmp(argv[2], "-v");
  std::map<std::string, Fn> t;
#define REG(f, family, what) t[#f " fn"] = vl_cr_##f; t[#f " acc"] = vl_test_##f##_accurate; t[#f " nolast"] = vl_test_##f##_nolast; t[#f " last"] = vl_test_##f##_last;
  VL_FUNCTIONS(REG)
  if (argc < 2) {
    fprintf(stderr, "usage: cmp_run args.txt [-v [\"name kind\"]]\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "r");
  if (in == nullptr) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  char name[32], kind[16]; unsigned long long xb;
  std::string cur; std::vector<double> xs;
  const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  const char* mn[4] = {"N", "U", "D", "Z"};
  auto flush = [&]() {
    if (cur.empty()) return;
    Fn f = t.count(cur) ? t[cur] : nullptr;
    if (f == nullptr) {
      fprintf(stderr, "no routine for %s\n", cur.c_str());
      xs.clear();
      return;
    }
    for (int m = 0; m < 4; m++) {
      uint64_t h = 1469598103934665603ULL; long blk = 0;
      for (size_t i = 0; i < xs.size(); i++) {
        double x = xs[i];
        feclearexcept(FE_ALL_EXCEPT);
        fesetround(modes[m]);
        volatile double y = f(x);
        fesetround(FE_TONEAREST);
        int fl = fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
        double yy = y; uint64_t yb; memcpy(&yb, &yy, 8); if (std::isnan(yy)) yb = 0x7ff8000000000000ULL;
        int F = ((fl & FE_INVALID) ? 1 : 0) | ((fl & FE_DIVBYZERO) ? 2 : 0) | ((fl & FE_OVERFLOW) ? 4 : 0) | ((fl & FE_UNDERFLOW) ? 8 : 0);
        uint64_t xu; memcpy(&xu, &x, 8);
        if (verbose) printf("%s %s %016llx %016llx %d\n", cur.c_str(), mn[m], (unsigned long long)xu, (unsigned long long)yb, F);
        h = (h ^ yb) * 0x100000001b3ULL; h = (h ^ (uint64_t)F) * 0x100000001b3ULL;
        if ((i + 1) % 64 == 0 || i + 1 == xs.size()) { if (!verbose) printf("%s %s %ld %016llx\n", cur.c_str(), mn[m], blk, (unsigned long long)h); blk++; h = 1469598103934665603ULL; }
      }
    }
    xs.clear();
  };
  while (fscanf(in, "%31s %15s %llx", name, kind, &xb) == 3) {
    std::string key = std::string(name) + " " + kind;
    if (argc > 3 && key != std::string(argv[3])) continue;
    if (key != cur) { flush(); cur = key; }
    double x; memcpy(&x, &xb, 8); xs.push_back(x);
  }
  flush();
}
