// Compiled as core is compiled: the engine's own headers are found.
#include "core/document/glyph_table.h"
#include "core/font/text_rasterizer.h"
