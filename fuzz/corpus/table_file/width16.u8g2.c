/* Arial 12 pt, codes 65 ... 70 of Windows-1251, 8 rows, 16 columns. Written by rasterfont.
   baseline at row 8
   A u8g2 font, its glyphs keyed by Unicode: u8g2_SetFont(&u8g2, width16), then u8g2_DrawUTF8(&u8g2, x, baseline, text).
   Include u8g2.h (U8g2lib.h on Arduino) before it. */
#ifndef U8G2_FONT_SECTION
#error "include u8g2.h (U8g2lib.h on Arduino) before this font"
#endif
const uint8_t width16[108] U8G2_FONT_SECTION("width16") =
  "\6\0\4\2\4\4\3\1\5\12\10\1\0\10\0\10\0\0\0\0\0\0OA\17\207\276'\226J\204\22"
  "\231\222L\42\245\12B\17\211\275\341 \22\333\231\15\16\22\261]\0C\14\211\275g\240\11)r\301\16"
  "\1D\15\212\315\341 \223\222\344\22A\17\3E\12\210\255\341]\273\301]\16F\14\207\235\341@\326l"
  "\260\210\305\0\0\0\0\4\377\377\0";
