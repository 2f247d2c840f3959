/* Reads every glyph row of the font from flash, as a display driver would. */
#include <avr/pgmspace.h>
#include <stdint.h>

#include "digits.h"

volatile uint8_t shown;

int main(void) {
  for (;;) {
    for (uint8_t k = 0; k < DIGITS_COUNT; ++k) {
      shown = pgm_read_byte(&digits_widths[k]);
      for (uint8_t y = 0; y < DIGITS_HEIGHT; ++y) shown = pgm_read_byte(&digits_bitmap[k][y][0]);
    }
  }
}
