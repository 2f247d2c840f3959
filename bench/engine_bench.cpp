// Benchmarks of the engine against the reference loop, measured in the same run: capture,
// refresh, export and loading of the largest table, a pixel edit, and undoing a capture.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "core/font/capture.h"
#include "core/font/clip_report.h"
#include "core/document/document.h"
#include "core/formats/export_format.h"
#include "core/formats/font_reading.h"
#include "core/font/font_sheet.h"
#include "cli/png_file.h"
#include "core/document/glyph_ink.h"
#include "core/document/glyph_set.h"
#include "core/document/pixel_edit.h"
#include "core/document/table_edits.h"
#include "core/formats/table_file.h"
#include "reference_loop.h"
#include "render/freetype_rasterizer.h"
#include "render/preview_strip.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct Shape {
  int fontY;
  int size;
  int fontXMax;
};

core::Settings settingsFor(const Shape& shape) {
  core::Settings settings;
  settings.fontY.set(shape.fontY);
  settings.size.set(shape.size);
  settings.fontXMax.set(shape.fontXMax);
  settings.offset.set(0);
  return settings;
}

const Shape kStart{12, 12, 8};
const Shape kLarge{255, 180, 256};

void referenceLoop(benchmark::State& state, Shape shape) {
  const int ppem = (shape.size * 96 + 36) / 72;
  bench::ReferenceLoop loop(kFont, ppem);
  std::vector<std::uint64_t> words;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loop.run(32, 224, shape.fontY, shape.fontXMax, ppem, 0, words));
  }
  state.SetItemsProcessed(state.iterations() * 224);
}

// Capture as a fresh rasterizer does it: every glyph rendered once.
void captureCold(benchmark::State& state, Shape shape) {
  const core::Settings settings = settingsFor(shape);
  for (auto _ : state) {
    state.PauseTiming();
    auto rasterizer = std::make_unique<render::FreeTypeRasterizer>();
    rasterizer->useFontFile(kFont);
    rasterizer->setFont({"", settings.size, false, false});
    state.ResumeTiming();
    benchmark::DoNotOptimize(core::captureEdit(settings, *rasterizer));
    state.PauseTiming();
    rasterizer.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 224);
}

// The clip report as render makes it, right after a cold capture: every glyph's ink looked at
// again where the capture left it cached. Its target is a tenth of that capture.
void clipReportAfterCapture(benchmark::State& state, Shape shape) {
  const core::Settings settings = settingsFor(shape);
  for (auto _ : state) {
    state.PauseTiming();
    auto rasterizer = std::make_unique<render::FreeTypeRasterizer>();
    rasterizer->useFontFile(kFont);
    rasterizer->setFont({"", settings.size, false, false});
    benchmark::DoNotOptimize(core::captureEdit(settings, *rasterizer));
    state.ResumeTiming();
    benchmark::DoNotOptimize(core::clipReport(settings, *rasterizer));
    state.PauseTiming();
    rasterizer.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 224);
}

// What a refresh does at start values once the glyphs are cached: the offset fitted, the strip
// composed for a 1076 x 108 box, the table normalised.
void BM_HeadlessRefresh(benchmark::State& state) {
  core::Document document;
  render::FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile(kFont);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  for (auto _ : state) {
    core::refresh(document, rasterizer);
    const render::StripView view = render::composeStripView(document.settings(), rasterizer, 1076, 108, 0);
    benchmark::DoNotOptimize(view.visible.row(0));
  }
}
BENCHMARK(BM_HeadlessRefresh)->Unit(benchmark::kMicrosecond);

// A table of 256 codes whose every row is FONT_X_MAX columns of random ink and not, glyph i
// (from 1) i pixels wide up to `widest`. The largest has FONT_Y 255 and FONT_X_MAX 256. The
// avr-asm format holds widths in bytes (255 at most); the gfx format holds 64 KiB of bitmap, so
// its largest table is 32 x 64.
struct RandomTable {
  core::Document document;
  RandomTable(int fontY, int fontXMax, int widest) {
    core::Settings settings;
    settings.asciiStart.set(0);
    settings.fontY.set(fontY);
    settings.fontXMax.set(fontXMax);
    core::Edit edit{settings, {}};
    std::uint32_t value = 12345;
    for (int row = 1; row <= 256; ++row) {
      edit.cells.push_back({core::kWidthColumn, row, core::RowMask(std::min(row, widest))});
      for (int i = 0; i < fontY; ++i) {
        core::RowMask mask;
        for (int j = 0; j < 8; ++j) {
          value = value * 1103515245u + 12345u;
          mask.add(value, 32 * j);
        }
        edit.cells.push_back({core::kFirstMaskColumn + i, row, mask.cutTo(fontXMax)});
      }
    }
    document.apply(edit);
  }
};

struct LargestTable : RandomTable {
  LargestTable() : RandomTable(255, 256, 256) {}
};

// A counter that reports the nanoseconds each of `items` took, `items` handled an iteration.
benchmark::Counter nanosecondsEach(double items, const benchmark::State& state) {
  return benchmark::Counter(items * static_cast<double>(state.iterations()),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                            benchmark::Counter::kIs1000);
}

// The numbers a format writes for a table: widths and bytes, and a glyph's box and offsets
// where the format trims glyphs to their ink.
std::int64_t numbersWritten(const core::Document& document, std::string_view id,
                            core::Layout layout) {
  const core::Settings& settings = document.settings();
  const std::int64_t count = settings.characterCount();
  const std::int64_t height = settings.fontY;
  const std::int64_t width = settings.fontXMax;
  if (id == "gfx" || id == "bdf") {
    std::int64_t numbers = 0;
    for (int row = 1; row <= count; ++row) {
      const core::InkBox box = core::inkBox(document, row).value_or(core::InkBox{0, 0, 0, 0});
      numbers += id == "gfx" ? (std::int64_t{box.width} * box.height + 7) / 8 + 6
                             : std::int64_t{box.height} * ((box.width + 7) / 8) + 9;
    }
    return numbers;
  }
  if (id == "c" && layout == core::Layout::Pages) return count + count * ((height + 7) / 8) * width;
  return count + count * height * ((width + 7) / 8);
}

void exportTable(benchmark::State& state, const core::Document& document, std::string_view id,
                 core::Layout layout) {
  const core::ExportFormat& format = *core::findExportFormat(id);
  core::ExportOptions options;
  options.layout = layout;
  for (auto _ : state) benchmark::DoNotOptimize(format.write(document, options));
  state.counters["ns_per_number"] =
      nanosecondsEach(static_cast<double>(numbersWritten(document, id, layout)), state);
}

void exportLargest(benchmark::State& state, std::string_view id, core::Layout layout) {
  const LargestTable largest;
  exportTable(state, largest.document, id, layout);
}

void exportLargestAvrAsm(benchmark::State& state) {
  const RandomTable table(255, 256, 255);
  exportTable(state, table.document, "avr-asm", core::Layout::RowsLsb);
}
BENCHMARK(exportLargestAvrAsm)->Unit(benchmark::kMillisecond);

void exportLargestGfx(benchmark::State& state) {
  const RandomTable table(32, 64, 64);
  exportTable(state, table.document, "gfx", core::Layout::RowsLsb);
}
BENCHMARK(exportLargestGfx)->Unit(benchmark::kMillisecond);

void BM_LoadLargest(benchmark::State& state) {
  const LargestTable largest;
  const std::string file = core::tableFileFormat().write(largest.document, {});
  const auto lines = static_cast<double>(std::count(file.begin(), file.end(), '\n'));
  for (auto _ : state) {
    core::Document document;
    document.apply(*core::tableFileEdit(file, document.settings()));
    benchmark::DoNotOptimize(document.table().cell(core::kWidthColumn, 1));
  }
  state.counters["ns_per_line"] = nanosecondsEach(lines, state);
}
BENCHMARK(BM_LoadLargest)->Unit(benchmark::kMillisecond);

// Opening an export of the largest table it holds: read, and its edit applied to a document;
// per number the export wrote.
void openTable(benchmark::State& state, const core::Document& document, std::string_view id, core::Layout layout) {
  const core::ExportFormat& format = *core::findExportFormat(id);
  core::ExportOptions options;
  options.layout = layout;
  const std::string text = format.write(document, options);
  for (auto _ : state) {
    core::Document opened;
    opened.apply(core::openFontText(text, opened.settings(), "largest").edit, core::Document::Inverse::None);
    benchmark::DoNotOptimize(opened.table().cell(core::kWidthColumn, 1));
  }
  state.counters["ns_per_number"] =
      nanosecondsEach(static_cast<double>(numbersWritten(document, id, layout)), state);
}

void openLargestC(benchmark::State& state) {
  const LargestTable largest;
  openTable(state, largest.document, "c", core::Layout::RowsLsb);
}
BENCHMARK(openLargestC)->Unit(benchmark::kMillisecond);

void openLargestGfx(benchmark::State& state) {
  const RandomTable table(32, 64, 64);
  openTable(state, table.document, "gfx", core::Layout::RowsLsb);
}
BENCHMARK(openLargestGfx)->Unit(benchmark::kMillisecond);

constexpr const char* kBitmapFont = "/usr/share/fonts/X11/misc/ter-u16n_cp1251.pcf.gz";

// FreeType's own loop over a PCF strike: the font opened, and codes 32 ... 255 loaded and their
// rows packed into 16 rows of bits, nothing else. What capture of a bitmap font is measured by.
void bitmapFontLoop(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  std::vector<std::uint64_t> rows(16);
  for (auto _ : state) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, kBitmapFont, 0, &face) != 0) {
      state.SkipWithError("xfonts-terminus is not installed");
      break;
    }
    FT_Set_Charmap(face, face->charmaps[0]);
    FT_Select_Size(face, 0);
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    for (FT_ULong code = 32; code <= 255; ++code) {
      FT_Load_Char(face, code, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      std::fill(rows.begin(), rows.end(), 0);
      for (unsigned r = 0; r < bitmap.rows; ++r) {
        const int y = ascent - face->glyph->bitmap_top + static_cast<int>(r);
        if (y < 0 || y >= 16) continue;
        for (unsigned c = 0; c < bitmap.width && c < 8; ++c) {
          if (bitmap.buffer[r * static_cast<unsigned>(bitmap.pitch) + c / 8] >> (7 - c % 8) & 1) rows[static_cast<std::size_t>(y)] |= 1u << c;
        }
      }
      benchmark::DoNotOptimize(rows.data());
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  state.SetItemsProcessed(state.iterations() * 224);
}
BENCHMARK(bitmapFontLoop)->Unit(benchmark::kMicrosecond);

// Capture of the same strike by a fresh rasterizer: the font opened and the widths and rows of
// 224 glyphs captured, a glyph at a time, into cells kept as the loop keeps its rows.
void captureBitmapFont(benchmark::State& state) {
  core::Settings settings;
  settings.fontFile = kBitmapFont;
  settings.fontY.set(16);
  settings.offset.set(0);
  std::vector<core::CellEdit> cells;
  cells.reserve(224 * 17);
  const auto keep = [&](const core::Edit& glyph) { cells.insert(cells.end(), glyph.cells.begin(), glyph.cells.end()); };
  for (auto _ : state) {
    state.PauseTiming();
    auto rasterizer = std::make_unique<render::FreeTypeRasterizer>();
    cells.clear();
    state.ResumeTiming();
    rasterizer->setFont(core::fontRequest(settings));
    core::captureGlyphs(settings, *rasterizer, keep);
    benchmark::DoNotOptimize(cells.data());
    state.PauseTiming();
    rasterizer.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 224);
}
BENCHMARK(captureBitmapFont)->Unit(benchmark::kMicrosecond);

// The sheet of the start values' 224 glyphs at zoom 4, composed and written as PNG bytes: what
// rasterfont-cli sheet and the window's Сохранить образец do after the capture.
void sheetStartValues(benchmark::State& state) {
  core::Document document;
  render::FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile(kFont);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  document.apply(core::normaliseEdit(document));
  const core::ClipReport clips = core::clipReport(document.settings(), rasterizer);
  core::SheetOptions options;
  options.zoom = 4;
  options.sample = U"The quick brown fox";
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = cli::pngBytes(core::fontSheet(document, &clips, options));
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(sheetStartValues)->Unit(benchmark::kMillisecond);

// One click of the editor: the edit made, applied, and what changed reported.
void BM_TogglePixel(benchmark::State& state) {
  LargestTable largest;
  int column = 0;
  for (auto _ : state) {
    column = (column + 37) & 255;
    const core::Applied applied =
        largest.document.apply(core::togglePixelEdit(largest.document, 100, {column, 200}));
    benchmark::DoNotOptimize(applied.change.rows);
  }
}
BENCHMARK(BM_TogglePixel)->Unit(benchmark::kMicrosecond);

// Undo and redo of a capture at the largest shape: its patch applied back, then again.
void BM_UndoCapture(benchmark::State& state) {
  LargestTable largest;
  render::FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile(kFont);
  core::Settings settings = largest.document.settings();
  settings.size.set(180);
  core::Applied applied = largest.document.apply({settings, {}});
  applied = largest.document.apply(core::captureEdit(largest.document.settings(), rasterizer));
  core::Edit patch = std::move(applied.inverse);
  for (auto _ : state) {
    core::Applied back = largest.document.apply(patch);
    patch = std::move(back.inverse);
  }
}
BENCHMARK(BM_UndoCapture)->Unit(benchmark::kMillisecond);

}  // namespace

// A Unicode set captured from WenQuanYi Micro Hei at 16 px in a 16 x 16 cell: the 4,096
// characters of the set benchmarks (Latin, Greek, Cyrillic, arrows, box drawing, 3,608 CJK
// ideographs), or the 20,992 CJK ideographs U+4E00 ... U+9FFF, a font of unifont's size.
core::Document capturedSet(bool unifontSized) {
  core::Document document;
  core::Settings settings = document.settings();
  settings.fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  settings.size.set(16);
  settings.sizeInPixels = true;
  settings.fontY.set(16);
  settings.fontXMax.set(16);
  std::u32string characters;
  const std::vector<const char*> ranges = unifontSized ? std::vector<const char*>{"U+4E00-U+9FFF"}
                                                       : std::vector<const char*>{"U+0020-U+007E", "U+0391-U+03C9", "U+0400-U+045F",
                                                                                  "U+2190-U+21FF", "U+2500-U+257F", "U+4E00-U+5C17"};
  for (const char* range : ranges) characters += core::codePointRange(range);
  core::setGlyphSet(settings, characters);
  document.apply({settings, {}});
  render::FreeTypeRasterizer rasterizer;
  core::refresh(document, rasterizer);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  document.apply(core::normaliseEdit(document));
  return document;
}

// Writing the 4,096-character set in each Unicode-keyed format, bdf the measure.
void exportSet(benchmark::State& state, std::string_view id) {
  static const core::Document set = capturedSet(false);
  const core::ExportFormat& format = *core::findExportFormat(id);
  core::ExportOptions options;
  options.name = "set";
  for (auto _ : state) benchmark::DoNotOptimize(format.write(set, options));
  state.counters["glyphs"] = set.settings().characterCount();
}
BENCHMARK_CAPTURE(exportSet, bdf, "bdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportSet, u8g2, "u8g2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportSet, lvgl, "lvgl")->Unit(benchmark::kMillisecond);

// The largest random table each holds: lvgl 255 x 128 (1 MiB of bitmaps, advances up to 255),
// u8g2 16 x 16 (a glyph's record in 255 bytes), each against bdf of the same table.
void exportLargestHeld(benchmark::State& state, std::string_view id, int fontY, int fontXMax) {
  const RandomTable table(fontY, fontXMax, fontXMax);
  exportTable(state, table.document, id, core::Layout::RowsLsb);
}
BENCHMARK_CAPTURE(exportLargestHeld, lvgl_255x128, "lvgl", 255, 128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargestHeld, bdf_255x128, "bdf", 255, 128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargestHeld, u8g2_16x16, "u8g2", 16, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargestHeld, bdf_16x16, "bdf", 16, 16)->Unit(benchmark::kMillisecond);

// Opening a u8g2 font of unifont's size (20,992 glyphs of 16 px) and an LVGL font of the same,
// until the table holds it.
void openUnifontSized(benchmark::State& state, std::string_view id) {
  static const core::Document set = capturedSet(true);
  core::ExportOptions options;
  options.name = "unifont_sized";
  const std::string text = core::findExportFormat(id)->write(set, options);
  for (auto _ : state) {
    core::Document opened;
    opened.apply(core::openFontText(text, opened.settings(), "font").edit, core::Document::Inverse::None);
    benchmark::DoNotOptimize(opened.table().cell(core::kWidthColumn, 1));
  }
  state.counters["glyphs"] = set.settings().characterCount();
  state.counters["text MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK_CAPTURE(openUnifontSized, u8g2, "u8g2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openUnifontSized, lvgl, "lvgl")->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(referenceLoop, start_16px, kStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(captureCold, start_16px, kStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(referenceLoop, large_240px_256_columns, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(captureCold, large_240px_256_columns, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(clipReportAfterCapture, start_16px, kStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(clipReportAfterCapture, large_240px_256_columns, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(exportLargest, cpp, "cpp", core::Layout::RowsLsb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, asm, "asm", core::Layout::RowsLsb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, txt, "txt", core::Layout::RowsLsb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, c_rows_lsb, "c", core::Layout::RowsLsb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, c_rows_msb, "c", core::Layout::RowsMsb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, c_pages, "c", core::Layout::Pages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, bdf, "bdf", core::Layout::RowsLsb)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
