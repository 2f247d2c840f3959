/*
  Fontname: -FreeType-Icons-Medium-R-Normal--8-80-75-75-P-80-ISO10646-1
  Copyright: (null)
  Glyphs: 2/2
  BBX Build Mode: 0
*/
const uint8_t u8g2_font_icons[61] U8G2_FONT_SECTION("u8g2_font_icons") = 
  "\2\0\3\3\4\4\1\1\5\10\10\0\0\10\0\10\0\0\21\0\0\0 @\21\210c\321\202\221\260$"
  "\24\21\213D\221`\214\4A\15\210\343Ii\226\303Ab\243\312\0\0\0\0\4\377\377\0";
