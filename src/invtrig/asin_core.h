// The pieces of the arcsine's accurate path that the arccosine shares:
// sqrt(1 - x^2) as a corrected root, the rotation A = |x| cos(k pi/64) -
// sqrt(1 - x^2) sin(k pi/64) with B = A^2, and the series in B.  Included
// inside each unit's anonymous namespace after asin_tables.inc, so each unit
// holds its own private copy.
#ifndef VL_ASIN_CORE_H
#define VL_ASIN_CORE_H

// Offset around which the two products of the rotation are taken exactly.
constexpr double kOffset = 0.09375;

// sqrt(1 - x^2) = e + ec, ec the first-order correction of the rounded root.
struct AsinRoot {
  double e, ec;
};

inline AsinRoot asin_root(double x) {
  // 1 - x^2 = d + dl.
  double p = x * x;
  double p_err = fmadd(x, x, -p);
  double d = 1.0 - p;
  double dl = ((-p) - (d - 1.0)) - p_err;
  double v = dl + d;
  double dl2 = dl - (v - d);
  double e = __builtin_sqrt(v);
  double e_err = fmadd(e, e, -v);
  double ec = (dl2 - e_err) * (0.5 / e);
  return AsinRoot{e, ec};
}

// A = A_hi + A_lo = |x| cos(k pi/64) - sqrt(1 - x^2) sin(k pi/64), and
// B + B_lo = A^2.
struct AsinRotated {
  double A_hi, A_lo, B, B_lo;
};

inline AsinRotated asin_rotate(double ax, AsinRoot root, int ki) {
  if (ki == 32) {
    // cos(pi/2) = 0, sin(pi/2) = 1: A = -sqrt(1 - x^2) = -(e + ec), taken
    // directly.  The products around the offset below would leave errors of
    // about 2^-103 absolute, large next to A when |x| is next to 1.
    double A_hi = -root.e, A_lo = -root.ec;
    double B = A_hi * A_hi;
    double B_err = fmadd(A_hi, A_hi, -B);
    double t2 = A_hi * A_lo;
    return AsinRotated{A_hi, A_lo, B, (t2 + t2) + B_err};
  }
  // cos(k pi/64) = h1 + g1, sin(k pi/64) = h2 + g2.
  double g1 = sin_pi64_table[32 - ki][0], h1 = sin_pi64_table[32 - ki][1];
  double g2 = sin_pi64_table[ki][0], h2 = sin_pi64_table[ki][1];
  double e = root.e, ec = root.ec;
  // The main part h1 |x| - h2 e is formed as h1 db - h2 da with da = e - h1
  // and db = |x| - h2, both products taken exactly around the offset.
  double da = e - h1;
  double db = ax - h2;
  double u = fmadd(h2, da, kOffset);
  double up = u - kOffset;
  double u_err = fmadd(h2, da, -up);
  double w = fmadd(h1, db, kOffset);
  double wp = w - kOffset;
  double w_err = fmadd(h1, db, -wp);
  double A0 = wp - up;
  double low = (((g1 * db) - (h1 * g2)) - ((h2 * (ec - g1)) + (g2 * da))) - (u_err - w_err);
  double A_hi = low + A0;
  double A_lo = low - (A_hi - A0);
  double B = A_hi * A_hi;
  double B_err = fmadd(A_hi, A_hi, -B);
  double t2 = A_hi * A_lo;
  double B_lo = (t2 + t2) + B_err;
  return AsinRotated{A_hi, A_lo, B, B_lo};
}

// F + G = a0 + a1 B + ... + a7 B^7, the last four steps in double-double.
inline dd asin_series(double B, double B_lo) {
  double E = ((asin_series_tail[2] * B + asin_series_tail[1]) * B + asin_series_tail[0]) * B;
  double F = E + asin_series_a4[0];
  double G = (E - (F - asin_series_a4[0])) + asin_series_a4[1];
  for (int j = 0; j < 4; j++) {
    double C_hi = asin_series_pairs[j][0], C_lo = asin_series_pairs[j][1];
    double H = F * B;
    double H_err = fmadd(F, B, -H);
    double Fp = C_hi + H;
    G = (((H_err + ((G * B) + (F * B_lo))) + C_lo) + (H - (Fp - C_hi)));
    F = Fp;
  }
  return dd{F, G};
}

#endif  // VL_ASIN_CORE_H
