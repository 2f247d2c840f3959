const uint8_t TinyBitmaps[] PROGMEM = {
  0xF4, 0x69, 0xF9, 0x90, 0xEF, 0x80 };
const GFXglyph TinyGlyphs[] PROGMEM = {
  {     0,   1,   6,   2,    0,   -5 },   // 0x21 '!'
  {     1,   4,   5,   5,    0,   -5 },   // 0x22
  {     4,   3,   3,   4,    1,    1 } }; // 0x23
const GFXfont Tiny PROGMEM = {
  (uint8_t  *)TinyBitmaps,
  (GFXglyph *)TinyGlyphs,
  0x21, 0x23, 7 };
