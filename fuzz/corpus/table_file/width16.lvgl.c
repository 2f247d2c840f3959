/* Arial 12 pt, codes 65 ... 70 of Windows-1251, 8 rows, 16 columns. Written by rasterfont.
   baseline at row 8
   An LVGL font (lv_font_fmt_txt, 1 bit per pixel) for LVGL 8 and 9, its glyphs keyed by Unicode:
   LV_FONT_DECLARE(width16) and lv_obj_set_style_text_font(label, &width16, 0). */

#ifdef LV_LVGL_H_INCLUDE_SIMPLE
#include "lvgl.h"
#else
#include "lvgl/lvgl.h"
#endif

#ifndef WIDTH16
#define WIDTH16 1
#endif

#if WIDTH16

/* The glyphs' bitmaps: each its box, row after row, 1 bit a pixel, the leftmost the highest bit. */
static LV_ATTRIBUTE_LARGE_CONST const uint8_t width16_glyph_bitmap[] = {
    /* 65 'A' */
    0x10, 0x20, 0xa1, 0x44, 0x48, 0xa0, 0xc1,
    /* 66 'B' */
    0xfe, 0x40, 0xe0, 0x30, 0x18, 0x1f, 0xfa, 0x7, 0x1,
    /* 67 'C' */
    0x1f, 0x10, 0xd0, 0x10, 0x8, 0x4, 0x2, 0x1, 0x0,
    /* 68 'D' */
    0xfe, 0x20, 0xc8, 0xa, 0x1, 0x80, 0x60, 0x18, 0x6, 0x1,
    /* 69 'E' */
    0xff, 0x80, 0x80, 0x80, 0x80, 0xff, 0x80, 0x80,
    /* 70 'F' */
    0xff, 0x2, 0x4, 0x8, 0x1f, 0xa0, 0x40,
};

/* Each glyph: where its bits start, its advance in 1/16 pixels, its box and the box's offsets
   from the pen and up from the baseline. */
static const lv_font_fmt_txt_glyph_dsc_t width16_glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} /* id = 0 reserved */,
    {.bitmap_index = 0, .adv_w = 176, .box_w = 7, .box_h = 8, .ofs_x = 2, .ofs_y = 0} /* U+0041 */,
    {.bitmap_index = 7, .adv_w = 176, .box_w = 9, .box_h = 8, .ofs_x = 1, .ofs_y = 0} /* U+0042 */,
    {.bitmap_index = 16, .adv_w = 176, .box_w = 9, .box_h = 8, .ofs_x = 1, .ofs_y = 0} /* U+0043 */,
    {.bitmap_index = 25, .adv_w = 192, .box_w = 10, .box_h = 8, .ofs_x = 1, .ofs_y = 0} /* U+0044 */,
    {.bitmap_index = 35, .adv_w = 160, .box_w = 8, .box_h = 8, .ofs_x = 1, .ofs_y = 0} /* U+0045 */,
    {.bitmap_index = 43, .adv_w = 144, .box_w = 7, .box_h = 8, .ofs_x = 1, .ofs_y = 0} /* U+0046 */,
};

static const uint16_t width16_unicode_list_0[] = {
    0x0, 0x1, 0x2, 0x3, 0x4, 0x5,
};

/* Characters to glyphs: ranges of consecutive characters, and sorted lists. */
static const lv_font_fmt_txt_cmap_t width16_cmaps[] = {
    {.range_start = 65, .range_length = 6, .glyph_id_start = 1,
     .unicode_list = width16_unicode_list_0, .glyph_id_ofs_list = NULL, .list_length = 6, .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},
};

#if LVGL_VERSION_MAJOR == 8
static lv_font_fmt_txt_glyph_cache_t width16_cache;
#endif

#if LVGL_VERSION_MAJOR >= 8
static const lv_font_fmt_txt_dsc_t width16_dsc = {
#else
static lv_font_fmt_txt_dsc_t width16_dsc = {
#endif
    .glyph_bitmap = width16_glyph_bitmap,
    .glyph_dsc = width16_glyph_dsc,
    .cmaps = width16_cmaps,
    .kern_dsc = NULL,
    .kern_scale = 0,
    .cmap_num = 1,
    .bpp = 1,
    .kern_classes = 0,
    .bitmap_format = 0,
#if LVGL_VERSION_MAJOR == 8
    .cache = &width16_cache
#endif
};

#if LVGL_VERSION_MAJOR >= 8
const lv_font_t width16 = {
#else
lv_font_t width16 = {
#endif
    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,
    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,
    .line_height = 8,  /* the cell's height */
    .base_line = 0,  /* rows from the cell's bottom up to the baseline */
#if !(LVGL_VERSION_MAJOR == 6 && LVGL_VERSION_MINOR == 0)
    .subpx = LV_FONT_SUBPX_NONE,
#endif
#if LV_VERSION_CHECK(7, 4, 0) || LVGL_VERSION_MAJOR >= 8
    .underline_position = 0,
    .underline_thickness = 1,
#endif
    .dsc = &width16_dsc,
#if LV_VERSION_CHECK(8, 2, 0) || LVGL_VERSION_MAJOR >= 9
    .fallback = NULL,
#endif
    .user_data = NULL,
};

#endif /* WIDTH16 */
