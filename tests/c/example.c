/* A plain C caller of the library: links the shared library and checks a few
 * values whose correctly rounded results are known exactly. */
#include <fenv.h>
#include <stdio.h>
#include <velloran.h>

int main(void) {
  int bad = 0;
  /* e^0 = 1 exactly; e = 2.718281828459045235... lies between the doubles
   * 0x1.5bf0a8b145769p+1 (nearest, downward) and 0x1.5bf0a8b14576ap+1. */
  double r0 = vl_cr_exp(0.0);
  fesetround(FE_UPWARD);
  double up = vl_cr_exp(1.0);
  fesetround(FE_DOWNWARD);
  double down = vl_cr_exp(1.0);
  fesetround(FE_TONEAREST);
  double near = vl_cr_exp(1.0);
  if (r0 != 1.0) bad++;
  if (near != 0x1.5bf0a8b145769p+1) bad++;
  if (up != 0x1.5bf0a8b14576ap+1) bad++;
  if (down != 0x1.5bf0a8b145769p+1) bad++;
  printf("exp(1): nearest %a, upward %a, downward %a\n", near, up, down);
  printf("variant: %s\n", vl_variant());
  printf("%d passed, %d failed\n", 4 - bad, bad);
  return bad != 0;
}
