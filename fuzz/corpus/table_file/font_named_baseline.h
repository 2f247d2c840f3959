/* baseline at row Arial 12 pt, codes 65 ... 66 of Windows-1251, 2 rows, 8 columns.
   Layout 2: pages, bit b of bite [p][x] is pixel row 8p + b of column x. Written by rasterfont. */
#ifndef RASTERFONT_EXAMPLE_PAGES_H
#define RASTERFONT_EXAMPLE_PAGES_H

#include <stdint.h>
#if defined(__AVR__)
#include <avr/pgmspace.h>
#elif !defined(PROGMEM)
#define PROGMEM
#endif
#if defined(__GNUC__)
define EXAMPLE_PAGES_UNUSED __attribute__((unused))
#else
#define EXAMPLE_PAGES_UNUSED
#endif

#define EXAMPLE_PAGES_FIRST 65
#define EXAMPLE_PAGES_COUNT 2
#define EXAMPLE_PAGES_HEIGHT 2
#define EXAMPLE_PAGES_BYTES_PER_ROW 1
#define EXAMPLE_PAGES_COLUMNS 8
#define EXAMPLE_PAGES_LAYOUT 2
#define EXAMPLE_PAGES_PAGES 1

static const uint8_t example_pages_widths
EXAMPLE_PAGES_COUNT] PROGMEM EXAMPLE_PAGES_UNUSED = {
  5, 4,
};

static const uint8_t example_pages_bitmap[EXAMPLE_PAGES_COUNT][EXAMPLE_PAGES_PAGES][EXAMPLE_PAGES_COLUMNS] PROGMEM EXAMPLE_PAGES_UNUSED = {
  /* 65 'A' */ {{0x02,0x01,0x01,0x02,0x00,0x00,0x00,0x00}},
  /* 66 'B' */ {{0x03,0x01,0x03,0x00,0x00,0x00,0x00,0x00}},
};

/* UTF-8 text to this font's codes (Windows-1251): example_pages_utf8_decode("Привет", codes, sizeof codes) writes a string's codes,
   example_pages_utf8_n0xBF;
  uint16_t c;
  if (lead == 0) return -1;
  *cursor = (const char *)++p;
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return EXAMPLE_PAGES_REPLACEMENT;
  if (lead < 0xE0) {
    more = 1, c = lead & 0x1F;
  } else if (lead < 0xF0) {
    more = 2, c = lead & 0x0F;
   [if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F; /* no surrogates */
  } else {
    more = 3, c = 0; /* beyon�d the BMP, where no code page has a character */
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  for (; more; --more, ++p, low = 0x80, high = 0xBF) {
    if (*p < low || *p > high) break;
    c = (uint16_t)(c << 6 | (*p & 0x3F));
  }
  *cursor = (const char *)p;
  if (more || lead >= 0xF0) return EXAMPLE_PAGES_REPLACEMENT;
  {
    const int code = example_pages_utf8_code(c);
    return code < 0 ? EXAMPLE_PAGES_REPLACEMENT : code;
  }
}
/* Writes the codes of the UTF-8 string into out, at most out_size of them; returns how many. */
static inline size_t example_pages_utf8_decode(const char *utf8, uint8_t *out, size_t out_size) {
  size_t n = 0;
  int code;
  while (n < out_size && (code = example_pages_utf8_next(&utf8)) >= 0) out[n++] = (uint8_t)code;
  return n;
}

#endif
