/* The least a program can do for `rasterfont-cli render --format bdf` of a Unicode glyph set:
 * each code point of the ranges given loaded and rendered 1-bit by FreeType at PX pixels, its
 * bitmap rows written as hex into one BDF-like text, written once.
 * Usage: plain_set_render FONTFILE PX OUTFILE FIRST-LAST... (hex code points) */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) return 1;
  FT_Set_Pixel_Sizes(face, 0, (FT_UInt)atoi(argv[2]));
  size_t capacity = 1 << 20, size = 0;
  char* text = malloc(capacity);
  for (int a = 4; a < argc; ++a) {
    unsigned long first = strtoul(argv[a], NULL, 16), last = first;
    const char* dash = strchr(argv[a], '-');
    if (dash) last = strtoul(dash + 1, NULL, 16);
    for (unsigned long c = first; c <= last; ++c) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
      const FT_Bitmap* bitmap = &face->glyph->bitmap;
      if (capacity - size < 256 + bitmap->rows * (size_t)(bitmap->width / 4 + 4)) {
        capacity = capacity * 2 + bitmap->rows * (size_t)(bitmap->width / 4 + 4);
        text = realloc(text, capacity);
      }
      size += (size_t)sprintf(text + size, "STARTCHAR U+%04lX\nENCODING %lu\nDWIDTH %ld 0\nBBX %u %u %d %d\nBITMAP\n", c, c,
                              face->glyph->advance.x >> 6, bitmap->width, bitmap->rows, face->glyph->bitmap_left,
                              face->glyph->bitmap_top - (int)bitmap->rows);
      for (unsigned y = 0; y < bitmap->rows; ++y) {
        for (unsigned b = 0; b < (bitmap->width + 7) / 8; ++b) {
          size += (size_t)sprintf(text + size, "%02X", bitmap->buffer[y * bitmap->pitch + b]);
        }
        text[size++] = '\n';
      }
      memcpy(text + size, "ENDCHAR\n", 8);
      size += 8;
    }
  }
  FILE* out = fopen(argv[3], "wb");
  if (!out || fwrite(text, 1, size, out) != size || fclose(out)) return 1;
  free(text);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
