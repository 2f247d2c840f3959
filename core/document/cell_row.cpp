#include "core/document/cell_row.h"

#include <algorithm>
#include <utility>

namespace core {

void CellRow::set(std::size_t at, const Cell& value) {
  if (at >= kMaxCells) return;
  const std::uint64_t bit = std::uint64_t{1} << (at & 63);
  if (!value) {
    if (at < size_) words_[at >> 6] &= ~bit;
    return;
  }
  const auto& words = value->words();
  if (wordsPerCell_ == 1 && (words[1] | words[2] | words[3]) != 0) widen();
  const bool narrow = wordsPerCell_ == 1;
  if (at == size_ && !words_.empty()) {
    // The next cell of a row written in order (capture, files): appended in the room reserved.
    if (narrow) {
      words_.push_back(words[0]);
    } else {
      words_.insert(words_.end(), words.begin(), words.end());
    }
    ++size_;
  } else {
    if (at >= size_) grow(at + 1);
    std::uint64_t* cell = words_.data() + kBitmapWords + at * wordsPerCell_;
    if (narrow) {
      cell[0] = words[0];
    } else {
      std::copy(words.begin(), words.end(), cell);
    }
  }
  words_[at >> 6] |= bit;
}

void CellRow::grow(std::size_t size) {
  if (words_.empty()) words_.assign(kBitmapWords, 0);
  words_.resize(kBitmapWords + size * wordsPerCell_);
  size_ = static_cast<std::uint16_t>(size);
}

void CellRow::widen() {
  // The room reserved for narrow cells is kept for as many wide ones.
  const std::size_t room = words_.capacity() > kBitmapWords ? words_.capacity() - kBitmapWords : 0;
  std::vector<std::uint64_t> wide;
  wide.reserve(kBitmapWords + room * 4);
  if (!words_.empty()) {
    wide.assign(words_.begin(), words_.begin() + kBitmapWords);
    wide.resize(kBitmapWords + size_ * 4);
    for (std::size_t at = 0; at < size_; ++at) wide[kBitmapWords + at * 4] = words_[kBitmapWords + at];
  }
  words_ = std::move(wide);
  wordsPerCell_ = 4;
}

}  // namespace core
