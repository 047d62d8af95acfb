// The polynomial coefficients, log 2 splits and 1/log 10 of the logarithm family
// (src/log/log_consts.h, and the 128-bit coefficients of
// vl::data::kLogAccuratePoly) against the values printed by
// tools/log/log_poly.sollya, which also bounds each polynomial's error: every
// constant of the code appears in the script's output with the same value,
// and every row of the output names a constant of the code.
#include <gtest/gtest.h>
#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <map>
#include <string>

#include "log/log_consts.h"
#include "log/log_data.h"

namespace {

struct ScriptRow {
  const char* name;
  const char* value;  // hexadecimal, as Sollya prints it
};

const ScriptRow kScriptRows[] = {
#include "tools/log/log_poly_coeffs.inc"
};

// The code's constants by name: a double, or a 128-bit row {hi, lo, expo,
// sign} of value (-1)^sign (hi 2^64 + lo) 2^(expo - 127).
struct CodeValue {
  const double* d;
  const uint64_t* row;
};

std::map<std::string, CodeValue> code_constants() {
  std::map<std::string, CodeValue> m;
  auto d = [&](const char* n, const double& v) { m[n] = CodeValue{&v, nullptr}; };
  d("kLogFastLn2Hi", vl::kLogFastLn2Hi);
  d("kLogFastLn2Lo", vl::kLogFastLn2Lo);
  d("kLogFastC2", vl::kLogFastC2);
  d("kLogFastC3", vl::kLogFastC3);
  d("kLogFastC4", vl::kLogFastC4);
  d("kLogFastC5", vl::kLogFastC5);
  d("kLogFastC6", vl::kLogFastC6);
  d("kLog10InvLn10Hi", vl::kLog10InvLn10Hi);
  d("kLog10InvLn10Lo", vl::kLog10InvLn10Lo);
  for (int n = 0; n < 13; n++)
    m["kLogAccuratePoly[" + std::to_string(n) + "]"] = CodeValue{nullptr, vl::data::kLogAccuratePoly[n]};
  d("kLog2A1Hi", vl::kLog2A1Hi);
  d("kLog2A1Lo", vl::kLog2A1Lo);
  d("kLog2A2Hi", vl::kLog2A2Hi);
  d("kLog2A2Lo", vl::kLog2A2Lo);
  d("kLog2A3Hi", vl::kLog2A3Hi);
  d("kLog2A3Lo", vl::kLog2A3Lo);
  d("kLog2A4", vl::kLog2A4);
  d("kLog2A5", vl::kLog2A5);
  d("kLog2A6", vl::kLog2A6);
  d("kLog1pLn2Hi", vl::kLog1pLn2Hi);
  d("kLog1pLn2Lo", vl::kLog1pLn2Lo);
  d("kLog1pLn2Mid", vl::kLog1pLn2Mid);
  d("kLog1pLn2Low", vl::kLog1pLn2Low);
  d("kLog1pInvLn2x16", vl::kLog1pInvLn2x16);
  d("kLog1pC2P", vl::kLog1pC2P);
  d("kLog1pC2Q", vl::kLog1pC2Q);
  d("kLog1pC3P", vl::kLog1pC3P);
  d("kLog1pC3Q", vl::kLog1pC3Q);
  d("kLog1pC4P", vl::kLog1pC4P);
  d("kLog1pC4Q", vl::kLog1pC4Q);
  d("kLog1pC5P", vl::kLog1pC5P);
  d("kLog1pC5Q", vl::kLog1pC5Q);
  d("kLog1pC6P", vl::kLog1pC6P);
  d("kLog1pC6Q", vl::kLog1pC6Q);
  d("kLog1pC7P", vl::kLog1pC7P);
  d("kLog1pC7Q", vl::kLog1pC7Q);
  d("kLog1pM2", vl::kLog1pM2);
  d("kLog1pM3", vl::kLog1pM3);
  d("kLog1pM4", vl::kLog1pM4);
  d("kLog1pM5", vl::kLog1pM5);
  d("kLog1pM6", vl::kLog1pM6);
  d("kLog1pM7", vl::kLog1pM7);
  d("kLog1pK5Hi", vl::kLog1pK5Hi);
  d("kLog1pK5Lo", vl::kLog1pK5Lo);
  d("kLog1pK6", vl::kLog1pK6);
  d("kLog1pK7", vl::kLog1pK7);
  d("kLog1pK8", vl::kLog1pK8);
  d("kLog1pK9", vl::kLog1pK9);
  d("kLog1pT7Hi", vl::kLog1pT7Hi);
  d("kLog1pT7Lo", vl::kLog1pT7Lo);
  d("kLog1pT8", vl::kLog1pT8);
  d("kLog1pT9", vl::kLog1pT9);
  d("kLog1pT10", vl::kLog1pT10);
  d("kLog1pT11", vl::kLog1pT11);
  for (int n = 0; n < 4; n++) {
    std::string i = "[" + std::to_string(n) + "]";
    d(("kLog1pKHi" + i).c_str(), vl::kLog1pKHi[n]);
    d(("kLog1pKLo" + i).c_str(), vl::kLog1pKLo[n]);
    d(("kLog1pTHi" + i).c_str(), vl::kLog1pTHi[n]);
    d(("kLog1pTLo" + i).c_str(), vl::kLog1pTLo[n]);
  }
  return m;
}

TEST(LogPoly, CodeHoldsTheScriptsValues) {
  std::map<std::string, CodeValue> code = code_constants();
  std::map<std::string, int> seen;
  mpfr_t want, got;
  mpfr_inits2(256, want, got, static_cast<mpfr_ptr>(nullptr));
  for (const ScriptRow& r : kScriptRows) {
    seen[r.name]++;
    auto it = code.find(r.name);
    ASSERT_NE(it, code.end()) << r.name << " is printed by the script but not a constant of the code";
    ASSERT_EQ(mpfr_set_str(want, r.value, 0, MPFR_RNDN), 0) << r.name << " = " << r.value;
    if (it->second.d) {
      mpfr_set_d(got, *it->second.d, MPFR_RNDN);
    } else {
      const uint64_t* w = it->second.row;
      mpz_t m;
      mpz_init_set_ui(m, w[0]);
      mpz_mul_2exp(m, m, 64);
      mpz_add_ui(m, m, w[1]);
      mpfr_set_z_2exp(got, m, static_cast<int64_t>(w[2]) - 127, MPFR_RNDN);  // exact: 128 bits
      if (w[3]) mpfr_neg(got, got, MPFR_RNDN);
      mpz_clear(m);
    }
    EXPECT_TRUE(mpfr_equal_p(want, got)) << r.name << ": script " << r.value;
  }
  for (const auto& [name, v] : code) EXPECT_EQ(seen[name], 1) << name << " is not printed once by the script";
  mpfr_clears(want, got, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
