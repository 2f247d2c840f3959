// u8g2's run-length code of a glyph: the pixels of the glyph's box, top row first, as runs of 0s
// and 1s taken in pairs. A pair is laid as its 0s in a field of `zeros` bits and its 1s in one of
// `ones` bits, then a bit: 1 repeats the pair, 0 goes on (after the glyph's last pair: its end).
// A run longer than its field is split into pairs of the field's most. The widths are the font's,
// chosen to make all its glyphs fewest bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace core {

// A pair of runs: zeros << 16 | ones. A box holds at most 256 x 255 pixels, so each fits 16 bits.
using RunPair = std::uint32_t;
constexpr RunPair runPair(unsigned zeros, unsigned ones) { return zeros << 16 | ones; }
constexpr unsigned zerosOf(RunPair pair) { return pair >> 16; }
constexpr unsigned onesOf(RunPair pair) { return pair & 0xFFFF; }

// The widths of the two run fields: 0s in 2 ... 8 bits, 1s in 2 ... 6, as u8g2's converter tries.
struct RunFieldWidths {
  int zeros = 2;
  int ones = 2;
  friend bool operator==(const RunFieldWidths&, const RunFieldWidths&) = default;
};

// A glyph's box as one stream of bits, row after row, each row's leftmost column first; its runs
// found a word at a time.
class BoxBits {
 public:
  void clear() { size_ = 0; }
  // The lowest `count` (1 ... 64) bits of `bits`: the next `count` columns, the leftmost lowest.
  void add(std::uint64_t bits, int count) {
    if (count < 64) bits &= (std::uint64_t{1} << count) - 1;
    const std::size_t word = size_ >> 6;
    const int used = static_cast<int>(size_ & 63);
    if (used == 0) {
      words_[word] = bits;
    } else {
      words_[word] |= bits << used;
      if (used + count > 64) words_[word + 1] = bits >> (64 - used);
    }
    size_ += static_cast<std::size_t>(count);
  }
  // The stream's pairs of runs (the first run of 0s may be empty; the last pair of a stream of an
  // odd number of runs has no 1s), appended to `pairs`. Nothing for an empty stream.
  void appendPairs(std::vector<RunPair>& pairs) const;

 private:
  static constexpr std::size_t kMaxBits = 256 * 255;
  std::array<std::uint64_t, kMaxBits / 64 + 1> words_;
  std::size_t size_ = 0;
};

// The widths that make the glyphs' runs fewest bits, the first of equals (0s' widths outer, 1s'
// inner, each from the least): u8g2's converter's choice. `glyphStarts` holds each glyph's first
// pair in `pairs`, and pairs.size() last.
RunFieldWidths smallestRunFields(std::span<const RunPair> pairs, std::span<const std::uint32_t> glyphStarts);

// Lays a glyph's pairs of runs into `writer` (its add(bits, value), the lowest bit first), the
// end bit last.
template <typename Writer>
void layRuns(std::span<const RunPair> pairs, RunFieldWidths widths, Writer& writer) {
  const unsigned maxZeros = (1u << widths.zeros) - 1, maxOnes = (1u << widths.ones) - 1;
  const int pairBits = widths.zeros + widths.ones;
  bool first = true;
  RunPair last = 0;
  // Without branches: whether a pair repeats the one before is as good as random.
  const auto lay = [&](unsigned a, unsigned b) {
    const RunPair pair = runPair(a, b);
    const unsigned fields = a | b << widths.zeros;
    const bool repeat = !first && pair == last;
    const int bits = repeat ? 1 : first ? pairBits : 1 + pairBits;
    writer.add(bits, repeat ? 1u : first ? fields : fields << 1);
    first = false, last = pair;
  };
  for (const RunPair pair : pairs) {
    unsigned a = zerosOf(pair), b = onesOf(pair);
    if (a <= maxZeros && b <= maxOnes) {
      lay(a, b);
      continue;
    }
    // Split: whole fields of 0s, then whole fields of 1s (the first with what is left of the 0s).
    for (; a > maxZeros; a -= maxZeros) lay(maxZeros, 0);
    for (; b > maxOnes; b -= maxOnes, a = 0) lay(a, maxOnes);
    if (a != 0 || b != 0) lay(a, b);
  }
  writer.add(1, 0);
}

}  // namespace core
