#define TINY_USE_EXTENDED 1
const uint8_t TinyBitmaps[] PROGMEM = {
  0xF0, /* A */
#if (TINY_USE_EXTENDED)
  0x90, /* B */
#endif
};
const GFXglyph TinyGlyphs[] PROGMEM = {
  {0, 2, 2, 3, -1, -2}, /* A */
#if defined(TINY_USE_EXTENDED) && TINY_USE_EXTENDED > 0
  {1, 2, 2, 3, 0, -2}, /* B */
#elif !defined(TINY_USE_EXTENDED)
  {1, 2, 2, 3, 0, -2},
#else
#endif
};
const GFXfont Tiny PROGMEM = {(uint8_t *)TinyBitmaps, (GFXglyph *)TinyGlyphs,
#ifdef TINY_USE_EXTENDED
  0x41, 0x42, 3
#else
  0x41, 0x41, 3
#endif
};
