#include "core/formats/u8g2_runs.h"

#include <algorithm>
#include <bit>

namespace core {

void BoxBits::appendPairs(std::vector<RunPair>& pairs) const {
  if (size_ == 0) return;
  // A run ends where a bit differs from the one before it (before the first: a 0).
  std::size_t runStart = 0;
  unsigned zeros = 0;
  bool inOnes = false;
  const auto endRun = [&](std::size_t at) {
    const auto run = static_cast<unsigned>(at - runStart);
    runStart = at;
    if (inOnes) pairs.push_back(runPair(zeros, run));
    else zeros = run;
    inOnes = !inOnes;
  };
  std::uint64_t carry = 0;
  const std::size_t words = (size_ + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t bits = words_[w];
    std::uint64_t changes = bits ^ (bits << 1 | carry);
    carry = bits >> 63;
    if (w + 1 == words && (size_ & 63) != 0) changes &= (std::uint64_t{1} << (size_ & 63)) - 1;
    for (; changes != 0; changes &= changes - 1) endRun(w * 64 + static_cast<std::size_t>(std::countr_zero(changes)));
  }
  endRun(size_);
  if (inOnes) pairs.push_back(runPair(zeros, 0));
}

namespace {

constexpr int kMinZeros = 2, kMaxZeros = 8, kMinOnes = 2, kMaxOnes = 6;
// The most of the widest fields.
constexpr unsigned kLongestZeros = (1u << kMaxZeros) - 1, kLongestOnes = (1u << kMaxOnes) - 1;

int bitsOf(unsigned value) { return std::bit_width(value); }

// The widths of 0s (bit 0: the least) whose field's most divides `difference`.
constexpr std::uint8_t multiplesOf(unsigned difference) {
  std::uint8_t widths = 0;
  for (int z = kMinZeros; z <= kMaxZeros; ++z) {
    if (difference % ((1u << z) - 1) == 0) widths = static_cast<std::uint8_t>(widths | 1u << (z - kMinZeros));
  }
  return widths;
}

// Counts by value, grown to the largest value counted.
class Histogram {
 public:
  void add(unsigned value, long count) {
    if (value >= counts_.size()) counts_.resize(value + 1, 0);
    counts_[value] += count;
  }
  template <typename F>
  void forEach(F f) const {
    for (std::size_t v = 0; v < counts_.size(); ++v) {
      if (counts_[v] != 0) f(static_cast<unsigned>(v), static_cast<long>(counts_[v]));
    }
  }

 private:
  std::vector<long> counts_;
};

// Emitted pairs that are not repeats (each costs 1 + both fields) and repeats (1 bit each).
struct Cost {
  long laid = 0, repeats = 0;
  Cost& operator+=(const Cost& other) { laid += other.laid, repeats += other.repeats; return *this; }
};
Cost times(Cost cost, long count) { return {cost.laid * count, cost.repeats * count}; }

// What the 0s of a pair of 1 ... of both add to the one pair every pair lays: a run beyond the
// field lays (max, 0) pairs first, all but the first of them repeats.
Cost zerosCost(unsigned zeros, unsigned maxZeros) {
  if (zeros <= maxZeros) return {};
  const long split = static_cast<long>((zeros - 1) / maxZeros);
  return {1, split - 1};
}
// What the 1s of a pair of both add: a run beyond the field lays (0s, max), then (0, max) pairs
// that repeat one another, then (0, rest), a repeat where the rest is a whole field.
Cost onesCost(unsigned ones, unsigned maxOnes) {
  if (ones <= maxOnes) return {};
  const long split = static_cast<long>((ones - 1) / maxOnes);
  if (split == 1) return {1, 0};
  const bool wholeRest = ones % maxOnes == 0;
  return {wholeRest ? 1 : 2, split - 2 + (wholeRest ? 1 : 0)};
}
// A glyph's first pair without 0s (its top left pixel ink): (0, max) pairs, then (0, rest).
Cost inkFirstCost(unsigned ones, unsigned maxOnes) {
  if (ones <= maxOnes) return {1, 0};
  const long split = static_cast<long>((ones - 1) / maxOnes);
  const bool wholeRest = ones % maxOnes == 0;
  return {wholeRest ? 1 : 2, split - 1 + (wholeRest ? 1 : 0)};
}
// A glyph's last pair without 1s: (max, 0) pairs, then (rest, 0), a repeat where the rest is a
// whole field.
Cost blankLastCost(unsigned zeros, unsigned maxZeros) {
  if (zeros <= maxZeros) return {1, 0};
  const long split = static_cast<long>((zeros - 1) / maxZeros);
  const bool wholeRest = zeros % maxZeros == 0;
  return {wholeRest ? 1 : 2, split - 1 + (wholeRest ? 1 : 0)};
}

}  // namespace

// Weighed from histograms rather than by laying every glyph 35 times. A pair of both runs costs
// one laid pair and what each run's splits add, independently of the other run; the pairs
// without 0s or without 1s (a glyph's first and last) are weighed by their one run. A pair's
// first laid pair repeats the pair before's last only when neither's 1s split, the 1s are equal
// (or the before's are a whole field and the pair's split), and the 0s differ by a multiple of
// the 0s' field's most (the before's left over 0s equal the pair's, which do not split): such
// neighbours are counted by that difference and the bits of the pair's 0s and 1s.
RunFieldWidths smallestRunFields(std::span<const RunPair> pairs, std::span<const std::uint32_t> glyphStarts) {
  // Pairs of short runs (most of them) counted in a square, the rest by each run.
  constexpr unsigned kShortZeros = 64, kShortOnes = 16;
  std::vector<std::uint32_t> shortPairs(kShortZeros * kShortOnes, 0);
  Histogram zeros, ones, inkFirst, blankLast;
  long bothRuns = 0;  // pairs of 0s and 1s: each lays at least one pair
  const auto countPair = [&](unsigned a, unsigned b, long count) {
    if (a == 0) inkFirst.add(b, count);
    else if (b == 0) blankLast.add(a, count);
    else zeros.add(a, count), ones.add(b, count), bothRuns += count;
  };
  // Neighbours that may repeat, by [kind][widths of 0s whose field's most divides the difference
  // of the 0s][bits of the pair's 0s - 1][bits of the 1s - 1]: kind 0 where both pairs' 1s are
  // equal (the bits of those), kind 1 where the before's 1s are a whole field of that many bits
  // and the pair's are more. One cell more takes the neighbours that never repeat.
  constexpr std::size_t kZeroWidths = kMaxZeros - kMinZeros + 1, kMultiples = std::size_t{1} << kZeroWidths;
  constexpr std::size_t kZeroBits = kMaxZeros, kOneBits = kMaxOnes, kCell = kZeroBits * kOneBits;
  constexpr std::size_t kNever = 2 * kMultiples * kCell;
  std::vector<std::uint32_t> neighbours(kNever + 1, 0);
  std::vector<std::size_t> touched;  // the cells counted, each once
  static constexpr auto kSmallMultiples = [] {
    std::array<std::uint8_t, 1024> table{};
    for (unsigned d = 0; d < table.size(); ++d) table[d] = multiplesOf(d);
    return table;
  }();
  for (std::size_t g = 0; g + 1 < glyphStarts.size(); ++g) {
    RunPair before = 0;
    for (std::uint32_t i = glyphStarts[g]; i < glyphStarts[g + 1]; ++i) {
      const RunPair pair = pairs[i];
      const unsigned a = zerosOf(pair), b = onesOf(pair);
      if (a < kShortZeros && b < kShortOnes) ++shortPairs[a * kShortOnes + b];
      else countPair(a, b, 1);
      if (i == glyphStarts[g]) {
        before = pair;
        continue;
      }
      const unsigned beforeZeros = zerosOf(before), beforeOnes = onesOf(before);
      before = pair;
      // Counted without branches (bitwise, not short-circuit): which neighbours repeat is as good
      // as random. Unsigned wrap-around makes "x - 1 < n - 1" test 1 <= x < n.
      const unsigned equal = static_cast<unsigned>(beforeOnes == b) & static_cast<unsigned>(b - 1 < kLongestOnes);
      const unsigned wholeFirst = (1u << kMinOnes) - 1;
      const unsigned whole = static_cast<unsigned>(beforeOnes < b) & static_cast<unsigned>((beforeOnes & (beforeOnes + 1)) == 0) &
                             static_cast<unsigned>(beforeOnes - wholeFirst <= kLongestOnes - wholeFirst);
      const unsigned counted = static_cast<unsigned>(beforeZeros >= a) & static_cast<unsigned>(a - 1 < kLongestZeros) & (equal | whole);
      const unsigned difference = (beforeZeros - a) * counted;
      const std::size_t multiples = difference < kSmallMultiples.size() ? kSmallMultiples[difference] : multiplesOf(difference);
      const unsigned onesBits = static_cast<unsigned>(bitsOf(equal != 0 ? b : beforeOnes));
      const std::size_t cell = (whole * kMultiples + multiples) * kCell + static_cast<std::size_t>(bitsOf(a) - 1) * kOneBits +
                               static_cast<std::size_t>(onesBits - 1);
      if (neighbours[counted ? cell : kNever]++ == 0 && counted != 0) touched.push_back(cell);
    }
  }
  for (unsigned a = 0; a < kShortZeros; ++a) {
    for (unsigned b = 0; b < kShortOnes; ++b) {
      if (const std::uint32_t count = shortPairs[a * kShortOnes + b]; count != 0) countPair(a, b, count);
    }
  }
  // The neighbours counted, listed: few of the cells hold any.
  struct NeighbourCount {
    unsigned multiples;
    int zeroBits, oneBits;
    bool whole;
    long count;
  };
  std::vector<NeighbourCount> neighbourCounts;
  neighbourCounts.reserve(touched.size());
  for (const std::size_t at : touched) {
    const std::size_t inKind = at % (kMultiples * kCell);
    neighbourCounts.push_back({static_cast<unsigned>(inKind / kCell), static_cast<int>(inKind % kCell / kOneBits) + 1,
                               static_cast<int>(inKind % kOneBits) + 1, at >= kMultiples * kCell, static_cast<long>(neighbours[at])});
  }
  std::array<Cost, kMaxOnes + 1> oneSides{};
  for (int o = kMinOnes; o <= kMaxOnes; ++o) {
    const unsigned maxOnes = (1u << o) - 1;
    Cost& side = oneSides[static_cast<std::size_t>(o)];
    ones.forEach([&](unsigned b, long count) { side += times(onesCost(b, maxOnes), count); });
    inkFirst.forEach([&](unsigned b, long count) { side += times(inkFirstCost(b, maxOnes), count); });
  }
  RunFieldWidths best;
  long fewest = -1;
  for (int z = kMinZeros; z <= kMaxZeros; ++z) {
    const unsigned maxZeros = (1u << z) - 1;
    Cost zeroSide;
    zeros.forEach([&](unsigned a, long count) { zeroSide += times(zerosCost(a, maxZeros), count); });
    blankLast.forEach([&](unsigned a, long count) { zeroSide += times(blankLastCost(a, maxZeros), count); });
    // Repeating neighbours of this width of 0s, by the bits of the 1s.
    std::array<long, kOneBits> equalRepeats{}, wholeRepeats{};
    for (const NeighbourCount& n : neighbourCounts) {
      if ((n.multiples >> (z - kMinZeros) & 1) == 0 || n.zeroBits > z) continue;
      (n.whole ? wholeRepeats : equalRepeats)[static_cast<std::size_t>(n.oneBits - 1)] += n.count;
    }
    for (int o = kMinOnes; o <= kMaxOnes; ++o) {
      Cost cost = zeroSide;
      cost += oneSides[static_cast<std::size_t>(o)];
      cost.laid += bothRuns;
      long repeating = wholeRepeats[static_cast<std::size_t>(o - 1)];
      for (int ob = 0; ob < o; ++ob) repeating += equalRepeats[static_cast<std::size_t>(ob)];
      cost.laid -= repeating, cost.repeats += repeating;
      const long bits = cost.laid * (1 + z + o) + cost.repeats;
      if (fewest < 0 || bits < fewest) fewest = bits, best = {z, o};
    }
  }
  return best;
}

}  // namespace core
