// Edits on the whole table: its normal form, and what the settings' refresh does to it.
#pragma once

#include <functional>
#include <vector>

#include "core/document/document.h"

namespace core {

class TextRasterizer;

// The cell as normalisation leaves it: an empty cell becomes 0. Up to 32 columns a number
// becomes its value modulo 2^FONT_X_MAX, the remainder keeping the sign (as truncating division
// does), which at 32 columns keeps the 32-bit value; wider, columns at or beyond FONT_X_MAX are
// cleared and all else is kept.
RowMask normalised(const Cell& cell, int fontXMax);

// Writes every width and row cell of the character rows in normal form (only those it changes).
Edit normaliseEdit(const Document& document);

// What the refresh does to the document after a change of the settings: the automatic offset
// fitted (when on), then the table normalised. Each step's edit goes to `apply`, which writes it
// to `document` before the next step reads it (the window's document records it for undo).
void refresh(const Document& document, TextRasterizer& rasterizer,
             const std::function<void(const Edit&)>& apply);
// The same on a document of its own: returns what each step applied, in order.
std::vector<Applied> refresh(Document& document, TextRasterizer& rasterizer);

}  // namespace core
