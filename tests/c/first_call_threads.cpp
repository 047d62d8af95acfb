// The first calls of the library's functions, from many threads at once.
// The first call of any function fills the table of variants; the test starts
// all threads together so that those first calls race, and checks that every
// thread gets correctly rounded results (exp(1), log(2), sin(1) and atan(1)
// to nearest, whose bits are known) whichever thread fills the table.  Built
// with -fsanitize=thread, ThreadSanitizer also reports any data race on the
// table.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <velloran.h>

int main() {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([t, &ready, &bad] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
      }
      // Each thread starts with a different function.
      for (int k = 0; k < 4; k++) {
        switch ((t + k) % 4) {
          case 0: if (vl_cr_exp(1.0) != 0x1.5bf0a8b145769p+1) bad.fetch_add(1); break;
          case 1: if (vl_cr_log(2.0) != 0x1.62e42fefa39efp-1) bad.fetch_add(1); break;
          case 2: if (vl_cr_sin(1.0) != 0x1.aed548f090ceep-1) bad.fetch_add(1); break;
          default: if (vl_cr_atan(1.0) != 0x1.921fb54442d18p-1) bad.fetch_add(1); break;
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  std::printf("variant: %s\n%d threads: %d wrong results\n", vl_variant(), kThreads, bad.load());
  return bad.load() != 0;
}
