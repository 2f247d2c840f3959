// u8g2's run-length code: a box's runs found a word at a time against a walk pixel by pixel, and
// the field widths weighed from histograms against laying every glyph with all 35 widths.
#include "core/formats/u8g2_runs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace core {
void PrintTo(const RunFieldWidths& widths, std::ostream* out) { *out << "0s in " << widths.zeros << " bits, 1s in " << widths.ones; }
}  // namespace core

namespace {

using core::RunPair;
using core::runPair;

// A box drawn as rows of '#' (ink) and '.'.
std::vector<RunPair> pairsOf(const std::vector<std::string>& rows) {
  core::BoxBits bits;
  for (const std::string& row : rows) {
    for (std::size_t x = 0; x < row.size(); x += 64) {
      std::uint64_t word = 0;
      for (std::size_t i = 0; i < 64 && x + i < row.size(); ++i) word |= std::uint64_t{row[x + i] == '#'} << i;
      bits.add(word, static_cast<int>(std::min<std::size_t>(64, row.size() - x)));
    }
  }
  std::vector<RunPair> pairs;
  bits.appendPairs(pairs);
  return pairs;
}

// The runs walked pixel by pixel: the reference.
std::vector<RunPair> walkedPairs(const std::vector<std::string>& rows) {
  std::vector<unsigned> runs{0};
  bool ink = false;
  for (const std::string& row : rows) {
    for (const char pixel : row) {
      if ((pixel == '#') != ink) runs.push_back(0), ink = !ink;
      ++runs.back();
    }
  }
  if (runs.size() == 1 && runs[0] == 0) return {};
  std::vector<RunPair> pairs;
  for (std::size_t i = 0; i < runs.size(); i += 2) pairs.push_back(runPair(runs[i], i + 1 < runs.size() ? runs[i + 1] : 0));
  return pairs;
}

TEST(U8g2Runs, BoxRunsArePairedFromTheTopLeft) {
  const std::string wide(100, '.');
  const struct {
    const char* what;
    std::vector<std::string> rows;
    std::vector<RunPair> pairs;
  } cases[] = {
      {"all ink", {"##", "##"}, {runPair(0, 4)}},
      {"ink first: no 0s", {"#..", "..."}, {runPair(0, 1), runPair(5, 0)}},
      {"rows run on into one another", {"..#", "#.."}, {runPair(2, 2), runPair(2, 0)}},
      {"alternating", {".#.", "#.#"}, {runPair(1, 1), runPair(1, 1), runPair(1, 1)}},
      {"across the words of the stream", {wide, wide.substr(0, 99) + "#", "#" + wide.substr(1)}, {runPair(199, 2), runPair(99, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pairsOf(c.rows), c.pairs);
  }
  // Random boxes up to the largest, sparse to dense, against the walk.
  std::mt19937 random(36);
  for (const auto& [width, height, ink] : {std::tuple{16, 16, 0.5}, {63, 7, 0.1}, {64, 9, 0.9}, {65, 20, 0.02}, {256, 255, 0.3}, {200, 3, 0.001}}) {
    std::bernoulli_distribution isInk(ink);
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    for (std::string& row : rows) {
      for (char& pixel : row) pixel = isInk(random) ? '#' : '.';
    }
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    EXPECT_EQ(pairsOf(rows), walkedPairs(rows));
  }
}

// Counts the bits a writer is given.
struct BitCount {
  long bits = 0;
  void add(int count, unsigned) { bits += count; }
};

// A glyph's pairs laid pair by pair, split where a run is longer than its field: the reference.
template <typename Writer>
void layPlainly(std::span<const RunPair> pairs, core::RunFieldWidths widths, Writer& writer) {
  const unsigned maxZeros = (1u << widths.zeros) - 1, maxOnes = (1u << widths.ones) - 1;
  bool first = true;
  RunPair last = 0;
  const auto lay = [&](unsigned a, unsigned b) {
    if (!first && runPair(a, b) == last) return writer.add(1, 1);
    if (!first) writer.add(1, 0);
    writer.add(widths.zeros, a);
    writer.add(widths.ones, b);
    first = false, last = runPair(a, b);
  };
  for (const RunPair pair : pairs) {
    unsigned a = core::zerosOf(pair), b = core::onesOf(pair);
    for (; a > maxZeros; a -= maxZeros) lay(maxZeros, 0);
    for (; b > maxOnes; b -= maxOnes, a = 0) lay(a, maxOnes);
    if (a != 0 || b != 0) lay(a, b);
  }
  writer.add(1, 0);
}

// The widths that lay the glyphs in fewest bits, the first of equals, found by laying them all.
core::RunFieldWidths laidSmallest(const std::vector<RunPair>& pairs, const std::vector<std::uint32_t>& starts) {
  core::RunFieldWidths best;
  long fewest = -1;
  for (int z = 2; z <= 8; ++z) {
    for (int o = 2; o <= 6; ++o) {
      BitCount count;
      for (std::size_t g = 0; g + 1 < starts.size(); ++g) {
        layPlainly(std::span(pairs).subspan(starts[g], starts[g + 1] - starts[g]), {z, o}, count);
      }
      if (fewest < 0 || count.bits < fewest) fewest = count.bits, best = {z, o};
    }
  }
  return best;
}

// Glyphs of random runs as boxes make them: the first pair's 0s may be none, the last pair's 1s
// may be none, every other run at least 1. Runs are drawn from `zeros` and `ones`, with repeats
// of the pair before and ones that are whole fields (3, 7, ... 63) followed by longer ones.
struct RunFont {
  std::vector<RunPair> pairs;
  std::vector<std::uint32_t> starts;
};
RunFont randomFont(unsigned seed, int glyphs, unsigned maxZeros, unsigned maxOnes) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<unsigned> zeros(1, maxZeros), ones(1, maxOnes), pairsPerGlyph(1, 40), kind(0, 9);
  static constexpr unsigned kWhole[] = {3, 7, 15, 31, 63};
  RunFont font;
  for (int g = 0; g < glyphs; ++g) {
    font.starts.push_back(static_cast<std::uint32_t>(font.pairs.size()));
    const unsigned count = pairsPerGlyph(random);
    for (unsigned i = 0; i < count; ++i) {
      unsigned a = zeros(random), b = ones(random);
      const unsigned k = kind(random);
      const unsigned beforeZeros = i > 0 ? core::zerosOf(font.pairs.back()) : 0, beforeOnes = i > 0 ? core::onesOf(font.pairs.back()) : 0;
      // The 0s a split of the pair before's leaves over, for a field of 2 ... 8 bits.
      const unsigned field = (1u << (2 + b % 7)) - 1;
      const unsigned leftOver = beforeZeros > 0 ? (beforeZeros - 1) % field + 1 : a;
      if (k == 0 && i > 0) a = beforeZeros, b = beforeOnes;  // the pair again
      if (k == 1) b = kWhole[b % 5];                         // a whole field of 1s
      if (k == 2 && i > 0) a = leftOver, b = beforeOnes;     // the left over 0s, the same 1s
      if (k == 5 && i > 0) a = leftOver, b += beforeOnes;    // ... more 1s
      if (i == 0 && k == 3) a = 0;
      if (i + 1 == count && k == 4) b = 0;
      font.pairs.push_back(runPair(a, b));
    }
  }
  font.starts.push_back(static_cast<std::uint32_t>(font.pairs.size()));
  return font;
}

// Bits as a writer is given them, one by one.
struct BitString {
  std::string bits;
  void add(int count, unsigned value) {
    for (int i = 0; i < count; ++i) bits += (value >> i & 1) != 0 ? '1' : '0';
  }
};

TEST(U8g2Runs, PairsAreLaidAsPairByPair) {
  for (const auto& [seed, maxZeros, maxOnes] : {std::tuple{7u, 6u, 3u}, {8u, 300u, 20u}, {9u, 70u, 70u}, {10u, 64u, 16u}, {11u, 2000u, 2000u}}) {
    const RunFont font = randomFont(seed, 40, maxZeros, maxOnes);
    for (int z = 2; z <= 8; ++z) {
      for (int o = 2; o <= 6; ++o) {
        SCOPED_TRACE(std::to_string(seed) + ": " + std::to_string(z) + "/" + std::to_string(o));
        core::RunLayer layer({z, o});
        BitString laid, plain;
        for (std::size_t g = 0; g + 1 < font.starts.size(); ++g) {
          const auto glyph = std::span(font.pairs).subspan(font.starts[g], font.starts[g + 1] - font.starts[g]);
          layer.lay(glyph, laid);
          layPlainly(glyph, {z, o}, plain);
        }
        ASSERT_EQ(laid.bits, plain.bits);
      }
    }
  }
}

TEST(U8g2Runs, WeighedWidthsAreTheFewestBitsOfLayingEveryGlyph) {
  const struct {
    const char* what;
    unsigned seed;
    int glyphs;
    unsigned maxZeros, maxOnes;
  } cases[] = {
      {"short runs", 1, 300, 6, 3},
      {"long 0s", 2, 200, 300, 4},
      {"long 1s", 3, 200, 8, 200},
      {"both long", 4, 100, 2000, 500},
      {"one glyph", 5, 1, 40, 20},
      {"runs of a 256-pixel box", 6, 10, 20000, 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunFont font = randomFont(c.seed, c.glyphs, c.maxZeros, c.maxOnes);
    EXPECT_EQ(core::smallestRunFields(font.pairs, font.starts), laidSmallest(font.pairs, font.starts));
  }
  // Glyphs of runs that give every width pair a chance, seed after seed.
  for (unsigned seed = 100; seed < 160; ++seed) {
    std::mt19937 random(seed);
    const RunFont font = randomFont(seed, 20, 1u << std::uniform_int_distribution(2, 9)(random), 1u << std::uniform_int_distribution(2, 7)(random));
    SCOPED_TRACE(seed);
    EXPECT_EQ(core::smallestRunFields(font.pairs, font.starts), laidSmallest(font.pairs, font.starts));
  }
  // 0s that a split leaves over, repeating the pair before's last: (10, 1) lays (7, 0) (3, 1),
  // which (3, 1) repeats.
  RunFont leftOvers;
  for (unsigned i = 0; i < 400; ++i) leftOvers.pairs.push_back(runPair(i % 2 == 0 ? 10 : 3, 1));
  leftOvers.starts = {0, 400};
  EXPECT_EQ(core::smallestRunFields(leftOvers.pairs, leftOvers.starts), laidSmallest(leftOvers.pairs, leftOvers.starts));
  EXPECT_EQ(laidSmallest(leftOvers.pairs, leftOvers.starts).zeros, 3);
  // Nothing to weigh: the least widths.
  const std::vector<std::uint32_t> blank{0, 0};
  EXPECT_EQ(core::smallestRunFields({}, blank), (core::RunFieldWidths{2, 2}));
}

}  // namespace
