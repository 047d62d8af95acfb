// The exponentials of the hyperbolic sine and cosine: the reduction
// |x| = k ln2/4096 + z, the powers 2^(k/4096) from the exponential's tables,
// and the double-double e^z of the accurate paths.  Included inside the
// anonymous namespace of each unit (after exp_tables.inc and kSignMask), so
// each unit holds its own private copy.
// Reduction: y = |x| * 2^12/ln 2 + 1/2 + 1.5*2^26 lands in [1.5*2^26, 2^27),
// where the doubles are spaced 2^-26, so that the integer k = floor(|x| *
// 2^12/ln 2 + 1/2) sits in bits 26 to 49 of the pattern of y.
constexpr double kInvStep = 0x1.71547652b82fep+12;  // 2^12/ln 2
constexpr double kShifterHalf = 0x1.8000002p+26;    // 1.5*2^26 + 1/2
constexpr double kShifter = 0x1.8p+26;              // 1.5*2^26
// ln 2/2^12 ~ C1 - C2 - C3; C1 has 29 significant bits, so A*C1 is exact for
// the integers A < 2^23 met here.
constexpr double C1 = 0x1.62e42ffp-13;
constexpr double C2 = 0x1.718432a1b0e26p-47;
constexpr double C3 = 0x1.9ff0342542fc3p-102;

// Fast polynomials: P+(z) ~ e^z - 1 and P-(z) ~ e^-z - 1 for |z| <= ln 2/8192.
constexpr double q3 = 0x1.5555555aaaaaep-3;
constexpr double q4 = 0x1.55555551c98c0p-5;

// Accurate exponential: e^z - 1 ~ z (c1 + c2 z + c3 z^2 + b4 z^3 + b5 z^4 + b6 z^5).
constexpr dd c1 = {0x1p+0, 0x1.6c16bd194535dp-94};
constexpr dd c2 = {0x1p-1, -0x1.8259d904fd34fp-93};
constexpr dd c3 = {0x1.5555555555555p-3, 0x1.53e93e9f26e62p-57};
constexpr double b4 = 0x1.5555555555555p-5;
constexpr double b5 = 0x1.11111113e93e9p-7;
constexpr double b6 = 0x1.6c16c169400a7p-10;

inline double abs_of(double x) { return from_bits(bits(x) & ~kSignMask); }

// 2^n for -1022 <= n <= 1023, from its exponent field.
inline double pow2(int64_t n) { return from_bits(static_cast<uint64_t>(n + 1023) << 52); }

struct Reduction {
  double A;   // k as a double
  int64_t k;  // the same integer
};

inline Reduction hyp_reduce(double ax) {
  double y = fmadd(ax, kInvStep, kShifterHalf);
  uint64_t yb = bits(y);
  double A = from_bits(yb & ~((1ULL << 26) - 1)) - kShifter;
  int64_t k = static_cast<int64_t>((yb >> 26) & 0xffffff);
  return Reduction{A, k};
}

// (th, tl) ~ 2^((k mod 4096)/4096) as a double-double, 1 <= th < 2; k may be
// negative (two's complement indices).
inline dd hyp_table(int64_t k) {
  const dd& T1 = exp_coarse_table[(k >> 6) & 63];
  const dd& T0 = exp_fine_table[k & 63];
  double th = T1.hi * T0.hi;
  double tl = ((T0.lo * T1.hi) + (T1.lo * T0.hi)) + fmadd(T1.hi, T0.hi, -th);
  return dd{th, tl};
}

// High word only of the same product.
inline double hyp_table_hi(int64_t k) { return exp_coarse_table[(k >> 6) & 63].hi * exp_fine_table[k & 63].hi; }

// (sh + sl) * e^(xp - Ap * ln 2/4096) as a double-double, for a reduced
// argument |xp - Ap * ln 2/4096| <= ln 2/8192 (plus rounding).
//
// Error bound (u = 2^-52 for one rounding in any direction; |x| >= 1/8, so
// |A| >= 739 and x is a multiple of 2^-55): hi + lo lies within a relative
// 2^-100.07 of 2^(k/4096) e^z (scaled), where z = xp - Ap ln 2/4096:
//   reduction: k from one rounded fma is off by at most one unit near a
//     half-integer, so |z| < 0x1.64p-14.  a = xp - C1 Ap is exact; if
//     |a + p| <= |p| it is a multiple of ulp(p) below 2^53 ulp(p), hence
//     zh = a + p exactly; otherwise |zh| >= |p| and a - zh, then (a - zh) + p,
//     are exact (multiples of ulp(p), at most 53 bits).  zl then carries the
//     roundings of C3 Ap + d (2^-128.3) and of the last sum (2^-117.4), and
//     ln 2/4096 - (C1 - C2 - C3) times |A| < 2^22.1 is below 2^-132:
//     |zh + zl - z| < 2^-117.3, |zl| < 2^-65.4.
//   polynomial: z (c1 + ... + b6 z^5) is within 2^-109.2 of e^z - 1 on
//     |z| <= 0x1.64p-14 (Sollya supnorm, tools/hyp_accurate_bounds.sollya);
//     h (relative 2u) weighs z^3 (2^-109.4); the c2 step errs by 2^-104 and
//     weighs z^2, the c1 step by 2^-102.9 and weighs z (2^-116.4); qh + ql
//     adds 2^-117 twice: |qh + ql - (e^z - 1)| < 2^-108.
//   product by sh + sl (|sl| <= 2^-52 sh): v - w, sh - v and w - hi are exact
//     (Fast2Sum), the three rounding errors they recover are rounded once
//     each (3 2^-104), the two sums of lo add 2^-103 and 2^-102.4, g four
//     roundings below 2^-113.5: 1.64 2^-102 sh.
//   table: T1 and T0 within 2^-106 each, th = T1.hi T0.hi with its exact fma
//     error, two products and two sums rounded in tl (1.76 2^-102), T0.lo T1.lo
//     dropped (2^-106): 2.14 2^-102.  The scalings by sp, sm are exact.
//   total: (2.14 + 1.64 + 0.03) 2^-102 + 2^-117.3 < 2^-100.07.
dd hyp_exp_accurate(double xp, double Ap, double sh, double sl) {
  // Reduced argument (zh, zl): xp - Ap*C1 is exact.
  double a = xp - C1 * Ap;
  double p = Ap * C2;
  double zh = a + p;
  double zl = ((C3 * Ap) + fmadd(C2, Ap, -p)) + ((a - zh) + p);
  // Polynomial: the three highest terms in double, the rest in double-double.
  double h = ((b6 * zh + b5) * zh + b4) * zh;
  double m = h + c3.hi;
  double l = (h - (m - c3.hi)) + c3.lo;
  constexpr dd tail[2] = {c2, c1};
  for (const dd& c : tail) {
    double q = zh * m;
    double r = fmadd(zh, m, -q);
    double mp = c.hi + q;
    l = ((((l * zh) + r) + m * zl) + c.lo) + (q - (mp - c.hi));
    m = mp;
  }
  // (qh, ql) ~ e^z - 1.
  double qh = zh * m;
  double ql = ((zh * l) + fmadd(zh, m, -qh)) + zl * m;
  // (sh + sl) * (1 + qh + ql).
  double cq = sh * qh;
  double e2 = fmadd(sh, qh, -cq);
  double v = sh + cq;
  double w = sl + v;
  double g = ((ql * sh) + e2) + qh * sl;
  double hi = w + g;
  double lo = (((v - w) + sl) + ((sh - v) + cq)) + ((w - hi) + g);
  return dd{hi, lo};
}
