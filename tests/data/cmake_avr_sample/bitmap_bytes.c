/* The font's widths or its bitmap as bytes ("widths" or "bitmap"), as a host compiler reads the
   header the AVR build wrote: what the firmware's flash must hold. */
#include <stdio.h>
#include <string.h>

#include "digits.h"

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "widths") == 0) {
    fwrite(digits_widths, 1, sizeof digits_widths, stdout);
  } else {
    fwrite(digits_bitmap, 1, sizeof digits_bitmap, stdout);
  }
  return 0;
}
