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

// Lays glyphs' pairs of runs with the font's widths into a writer (its add(bits, value): up to
// 32 bits, the lowest first), each glyph's end bit last. How a pair of short runs is laid is made
// once, from the pair alone: the fields of its first laid pair, the bits of the others, its last
// laid pair. Only whether its first repeats the pair before's last is left to each glyph.
class RunLayer {
 public:
  explicit RunLayer(RunFieldWidths widths) : widths_(widths) {}

  template <typename Writer>
  void lay(std::span<const RunPair> pairs, Writer& writer) {
    const int pairBits = widths_.zeros + widths_.ones;
    State state;
    for (const RunPair pair : pairs) {
      const unsigned a = zerosOf(pair), b = onesOf(pair);
      if (a >= kShortZeros || b >= kShortOnes) {
        layPair(a, b, state, writer);
        continue;
      }
      Laid& laid = short_[a * kShortOnes + b];
      if (laid.restBits == kUnmade) laid = made(a, b);
      if (laid.restBits == kTooLong) {
        layPair(a, b, state, writer);
        continue;
      }
      // Without branches: whether a pair repeats the one before is as good as random.
      const bool repeat = !state.first && laid.first == state.last;
      writer.add(repeat ? 1 : state.first ? pairBits : 1 + pairBits, repeat ? 1u : state.first ? laid.fields : laid.fields << 1);
      writer.add(laid.restBits, laid.rest);
      state.first = false, state.last = laid.last;
    }
    writer.add(1, 0);
  }

 private:
  struct State {
    bool first = true;  // no pair laid yet
    RunPair last = 0;   // the last pair laid
  };
  static constexpr int kUnmade = -1, kTooLong = -2;
  struct Laid {
    RunPair first = 0, last = 0;
    std::uint32_t fields = 0;  // of the first: 0s, then 1s
    std::uint32_t rest = 0;    // the other laid pairs' bits
    int restBits = kUnmade;
  };
  // Bits gathered into one number, counting past what it holds.
  struct Gathered {
    std::uint64_t bits = 0;
    int count = 0;
    void add(int n, unsigned value) {
      if (count + n <= 64) bits |= static_cast<std::uint64_t>(value) << count;
      count += n;
    }
  };

  // One pair laid, split where a run is longer than its field: whole fields of 0s, then whole
  // fields of 1s (the first with what is left of the 0s), then the rest.
  template <typename Writer>
  void layPair(unsigned a, unsigned b, State& state, Writer& writer) const {
    const unsigned maxZeros = (1u << widths_.zeros) - 1, maxOnes = (1u << widths_.ones) - 1;
    const int pairBits = widths_.zeros + widths_.ones;
    const auto lay = [&](unsigned zeros, unsigned ones) {
      const RunPair pair = runPair(zeros, ones);
      const unsigned fields = zeros | ones << widths_.zeros;
      if (state.first) writer.add(pairBits, fields);
      else if (pair == state.last) writer.add(1, 1);
      else writer.add(1 + pairBits, fields << 1);
      state.first = false, state.last = pair;
    };
    for (; a > maxZeros; a -= maxZeros) lay(maxZeros, 0);
    for (; b > maxOnes; b -= maxOnes, a = 0) lay(a, maxOnes);
    if (a != 0 || b != 0) lay(a, b);
  }

  Laid made(unsigned a, unsigned b) const {
    // Laid as a glyph's first pair: its first laid pair is then the fields alone.
    Gathered all;
    State state;
    layPair(a, b, state, all);
    Laid laid;
    const int pairBits = widths_.zeros + widths_.ones;
    laid.fields = static_cast<std::uint32_t>(all.bits & ((std::uint64_t{1} << pairBits) - 1));
    laid.first = runPair(laid.fields & ((1u << widths_.zeros) - 1), laid.fields >> widths_.zeros);
    laid.last = state.last;
    if (all.count - pairBits > 32) {
      laid.restBits = kTooLong;
    } else {
      laid.restBits = all.count - pairBits;
      laid.rest = static_cast<std::uint32_t>(all.bits >> pairBits);
    }
    return laid;
  }

  static constexpr unsigned kShortZeros = 64, kShortOnes = 16;
  RunFieldWidths widths_;
  std::array<Laid, kShortZeros * kShortOnes> short_{};
};

}  // namespace core
