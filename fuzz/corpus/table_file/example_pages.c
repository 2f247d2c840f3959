/* Arial 12 pt, codes 65 ... 66 of Windows-1251, 2 rows, 8 columns.
   Layout 2: pages, bit b of byte [p][x] is pixel row 8p + b of column x. Written by rasterfont. */
#ifndef RASTERFONT_EXAMPLE_PAGES_H
#define RASTERFONT_EXAMPLE_PAGES_H

#include <stdint.h>
#if defined(__AVR__)
#include <avr/pgmspace.h>
#elif !defined(PROGMEM)
#define PROGMEM
#endif
#if defined(__GNUC__)
#define EXAMPLE_PAGES_UNUSED __attribute__((unused))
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

static const uint8_t example_pages_widths[EXAMPLE_PAGES_COUNT] PROGMEM EXAMPLE_PAGES_UNUSED = {
  5, 4,
};

static const uint8_t example_pages_bitmap[EXAMPLE_PAGES_COUNT][EXAMPLE_PAGES_PAGES][EXAMPLE_PAGES_COLUMNS] PROGMEM EXAMPLE_PAGES_UNUSED = {
  /* 65 'A' */ {{0x02,0x01,0x01,0x02,0x00,0x00,0x00,0x00}},
  /* 66 'B' */ {{0x03,0x01,0x03,0x00,0x00,0x00,0x00,0x00}},
};

/* UTF-8 text to this font's codes (Windows-1251): example_pages_utf8_decode("Привет", codes, sizeof codes) writes a string's codes,
   example_pages_utf8_next(&cursor) gives them one at a time; what the page lacks becomes EXAMPLE_PAGES_REPLACEMENT. */
#include <stddef.h>
#define EXAMPLE_PAGES_REPLACEMENT 63
#if defined(__AVR__)
#define EXAMPLE_PAGES_UTF8_READ(p) pgm_read_word(p)
#define EXAMPLE_PAGES_UTF8_READ_BYTE(p) pgm_read_byte(p)
#else
#define EXAMPLE_PAGES_UTF8_READ(p) (*(p))
#define EXAMPLE_PAGES_UTF8_READ_BYTE(p) (*(p))
#endif
static const uint16_t example_pages_utf8_upper[64] PROGMEM = {
  0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
  0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
  0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
  0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
  0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
  0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
  0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
/* The code of a character of the Basic Multilingual Plane, or -1 when the page has none. */
static inline int example_pages_utf8_code(uint16_t c) {
  if (c < 0x80) return (int)c;
  if ((uint16_t)(c - 0x0410) < 64) return 192 + (int)(c - 0x0410);
  for (uint8_t i = 0; i < 64; ++i) {
    if (EXAMPLE_PAGES_UTF8_READ(&example_pages_utf8_upper[i]) == c) return 128 + i;
  }
  return -1;
}
/* The next code of the UTF-8 text at *cursor, which moves past what it read; -1 at its
   terminating zero. Each maximal invalid subsequence gives one EXAMPLE_PAGES_REPLACEMENT. */
static inline int example_pages_utf8_next(const char **cursor) {
  const unsigned char *p = (const unsigned char *)*cursor;
  const unsigned char lead = *p;
  unsigned char more, low = 0x80, high = 0xBF;
  uint16_t c;
  if (lead == 0) return -1;
  *cursor = (const char *)++p;
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return EXAMPLE_PAGES_REPLACEMENT;
  if (lead < 0xE0) {
    more = 1, c = lead & 0x1F;
  } else if (lead < 0xF0) {
    more = 2, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F; /* no surrogates */
  } else {
    more = 3, c = 0; /* beyond the BMP, where no code page has a character */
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
