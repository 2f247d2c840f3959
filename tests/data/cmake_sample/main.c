/* Prints each digit of the font generated at build time as rows of '#' and '.'. */
#include <stdio.h>

#include "digits.h"

int main(void) {
  for (int k = 0; k < DIGITS_COUNT; ++k) {
    printf("%d %d\n", DIGITS_FIRST + k, (int)digits_widths[k]);
    for (int y = 0; y < DIGITS_HEIGHT; ++y) {
      for (int x = 0; x < DIGITS_COLUMNS; ++x) {
        putchar(digits_bitmap[k][y][x / 8] >> (x % 8) & 1 ? '#' : '.');
      }
      putchar('\n');
    }
  }
  return 0;
}
