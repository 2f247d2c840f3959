// Benchmarks of the engine against the reference loop, measured in the same run.
#include <benchmark/benchmark.h>

#include "core/capture.h"
#include "core/export_text.h"
#include "core/glyph_table.h"
#include "core/offset_fit.h"
#include "core/settings.h"
#include "core/table_file.h"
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
const Shape kLarge{255, 180, 32};

void referenceLoop(benchmark::State& state, Shape shape) {
  const int ppem = (shape.size * 96 + 36) / 72;
  bench::ReferenceLoop loop(kFont, ppem);
  std::vector<std::uint32_t> masks;
  for (auto _ : state) benchmark::DoNotOptimize(loop.run(32, 224, shape.fontY, ppem, 0, masks));
  state.SetItemsProcessed(state.iterations() * 224);
}

// Capture as a fresh rasterizer does it: every glyph rendered once.
void captureCold(benchmark::State& state, Shape shape) {
  core::Settings settings = settingsFor(shape);
  core::GlyphTable table;
  core::reshape(table, settings);
  for (auto _ : state) {
    state.PauseTiming();
    auto rasterizer = std::make_unique<render::FreeTypeRasterizer>();
    rasterizer->useFontFile(kFont);
    rasterizer->setFont({"", settings.size, false, false});
    state.ResumeTiming();
    core::captureGlyphs(settings, table, *rasterizer);
    benchmark::DoNotOptimize(table.mask(5, 5));
    state.PauseTiming();
    rasterizer.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 224);
}

// What a refresh does at start values once the glyphs are cached.
void BM_HeadlessRefresh(benchmark::State& state) {
  core::Settings settings;
  core::GlyphTable table;
  render::FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile(kFont);
  core::reshape(table, settings);
  core::captureGlyphs(settings, table, rasterizer);
  for (auto _ : state) {
    core::reshape(table, settings);
    settings.offset.set(core::fitOffset(settings, rasterizer));
    const render::StripView view = render::composeStripView(settings, rasterizer, 1076, 108, 0);
    table.normalise(settings.fontY, settings.fontXMax);
    benchmark::DoNotOptimize(view.visible.row(0));
  }
}
BENCHMARK(BM_HeadlessRefresh)->Unit(benchmark::kMicrosecond);

// The largest table: 256 codes, FONT_Y 255, FONT_X_MAX 256.
struct LargestTable {
  core::Settings settings;
  core::GlyphTable table;
  LargestTable() {
    settings.asciiStart.set(0);
    settings.asciiEnd.set(255);
    settings.fontY.set(255);
    settings.fontXMax.set(256);
    core::reshape(table, settings);
    std::uint32_t value = 12345;
    for (int row = 1; row <= 256; ++row) {
      table.setWidth(row, row % 33);
      for (int i = 0; i < 255; ++i) {
        value = value * 1103515245u + 12345u;
        table.setMask(row, i, core::RowMask(static_cast<std::int32_t>(value)));
      }
    }
  }
  static constexpr std::int64_t kNumbers = 256 + 256LL * 255 * 32;
};

void exportLargest(benchmark::State& state, core::OutputMode mode) {
  LargestTable largest;
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::exportText(largest.table, largest.settings, mode));
  }
  state.SetItemsProcessed(state.iterations() * LargestTable::kNumbers);
  state.counters["ns_per_number"] = benchmark::Counter(
      static_cast<double>(LargestTable::kNumbers) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_LoadLargest(benchmark::State& state) {
  LargestTable largest;
  const std::string file = core::exportText(largest.table, largest.settings, core::OutputMode::Txt);
  const std::int64_t lines = static_cast<std::int64_t>(std::count(file.begin(), file.end(), '\n'));
  for (auto _ : state) {
    core::Settings settings;
    core::GlyphTable table;
    benchmark::DoNotOptimize(core::loadTableFile(file, settings, table));
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["ns_per_line"] = benchmark::Counter(
      static_cast<double>(lines) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LoadLargest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_CAPTURE(referenceLoop, start_16px, kStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(captureCold, start_16px, kStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(referenceLoop, large_240px, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(captureCold, large_240px, kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(exportLargest, cpp, core::OutputMode::Cpp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, asm, core::OutputMode::Asm)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportLargest, txt, core::OutputMode::Txt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
