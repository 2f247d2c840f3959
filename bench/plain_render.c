/* The same job as `rasterfont-cli render --font-file FONT` at the start values, written as plainly
 * as FreeType allows: codes 32..255 of Windows-1251 at 16 px, the offset fitted to 12 rows, masks
 * packed, decimal text written. The baseline the whole tool is measured against. */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kFirst = 32, kCount = 224, kRows = 12, kPpem = 16, kMaxWidth = 8 };

/* Indexed by code - 128: code 168 reads entry 40, 0x0401. Only the first 64 entries are given;
   codes from 192 up are computed in main instead. */
static const unsigned short kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

/* Holds what the second pass needs of a glyph, since the row window is known only once all the
   glyphs have been tallied. bits is an owned copy, freed after its masks are written. */
struct Glyph {
  int advance, left, top, width, rows, pitch;
  unsigned char* bits;
};

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) return 1;
  FT_Set_Pixel_Sizes(face, 0, kPpem);
  const TT_OS2* os2 = FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
  /* A 16.16 factor from font units to whole pixels: at 2048 units per em it is 512, so an ascent
     of 1854 units gives 14. */
  const FT_Long scale = FT_MulDiv(kPpem, 1L << 16, face->units_per_EM);
  const int ascent = (int)FT_MulFix(os2->usWinAscent, scale);
  const int descent = (int)FT_MulFix(os2->usWinDescent, scale);
  const int height = ascent + descent;

  struct Glyph glyphs[kCount];
  int tally[256] = {0};
  int pen = 0;
  for (int k = 0; k < kCount; ++k) {
    const int code = kFirst + k;
    const unsigned unicode = code < 128 ? code : code < 192 ? kHigh[code - 128] : 0x410 + code - 192;
    FT_Load_Char(face, unicode, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER);
    const FT_Bitmap* bitmap = &face->glyph->bitmap;
    struct Glyph* g = &glyphs[k];
    /* The advance is in 64ths of a pixel and rounds up: 464 (7.25 px) becomes 8. */
    g->advance = (int)((face->glyph->advance.x + 63) >> 6);
    g->left = face->glyph->bitmap_left;
    g->top = face->glyph->bitmap_top;
    g->width = (int)bitmap->width;
    g->rows = (int)bitmap->rows;
    g->pitch = bitmap->pitch;
    /* FreeType reuses the glyph slot at the next load, so the rows are copied. The extra byte
       keeps the request above zero for a glyph without ink, such as the space. */
    g->bits = malloc((size_t)(g->rows * g->pitch) + 1);
    memcpy(g->bits, bitmap->buffer, (size_t)(g->rows * g->pitch));
    for (int r = 0; r < g->rows; ++r) {
      const int y = ascent - g->top + r;
      for (int c = 0; c < g->width; ++c) {
        /* Counts ink per row over all glyphs, row 0 being the top of the ascent. FreeType packs
           the leftmost pixel into the high bit. */
        if (y >= 0 && y < height && (g->bits[r * g->pitch + (c >> 3)] >> (7 - (c & 7)) & 1)) ++tally[y];
      }
    }
    pen += g->advance;
  }
  /* top is zero or negative, minus the number of rows dropped above; bottom is one past the last
     row kept. Each step drops the edge row with less ink, the upper one on a tie. A height of 18
     takes six steps; 12 or less takes none. */
  int top = 0, bottom = height;
  while (bottom + top > kRows) {
    if (tally[-top] > tally[bottom - 1]) --bottom; else --top;
  }

  FILE* out = fopen(argv[2], "wb");
  if (!out) return 1;
  fprintf(out, "first %d\r\nrows %d\r\n", kFirst, kCount + 1);
  for (int k = 0; k < kCount; ++k) {
    const struct Glyph* g = &glyphs[k];
    const int width = g->advance > kMaxWidth ? kMaxWidth : g->advance;
    fprintf(out, "%d,", width);
  }
  fputs("\r\n", out);
  for (int k = 0; k < kCount; ++k) {
    const struct Glyph* g = &glyphs[k];
    const int width = g->advance > kMaxWidth ? kMaxWidth : g->advance;
    unsigned masks[kRows] = {0};
    for (int r = 0; r < g->rows; ++r) {
      /* With top -2, ascent 14 and a glyph top of 11, the first bitmap row lands in output row 1. */
      const int y = top + ascent - g->top + r;
      if (y < 0 || y >= kRows) continue;
      for (int c = 0; c < g->width; ++c) {
        const int x = g->left + c;
        /* The bit order turns round here: column 0 becomes the lowest bit of the mask. Ink left of
           the origin or past the clipped width is dropped. */
        if (x >= 0 && x < width && (g->bits[r * g->pitch + (c >> 3)] >> (7 - (c & 7)) & 1)) masks[y] |= 1u << x;
      }
    }
    fprintf(out, "\r\n//ASCII CODE %d\r\n", kFirst + k);
    for (int i = 0; i < kRows; ++i) fprintf(out, "%u,", masks[i]);
    free(glyphs[k].bits);
  }
  fputs("};", out);
  fclose(out);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
