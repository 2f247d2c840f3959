// Any sequence of the window's actions on the document (settings, capture, refresh, pixel edits,
// strokes, shifts, a table file, keeping only some glyphs), mixed with undo, redo, saving and
// forgetting the history, under a small memory budget: every undo and redo brings back exactly
// the document that step left, a failed action leaves the document as it found it, and the
// history's bookkeeping (what can be undone or redone, the saved state) follows its steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/font/capture.h"
#include "core/document/delta.h"
#include "core/document/document.h"
#include "core/text/error.h"
#include "core/document/glyph_subset.h"
#include "core/document/history.h"
#include "core/document/pixel_edit.h"
#include "core/document/table_edits.h"
#include "core/formats/table_file.h"
#include "tests/support/fake_rasterizer.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  int take(int lowest, int highest) {
    const unsigned raw = at_ < size_ ? data_[at_++] : 0;
    return lowest + static_cast<int>(raw % static_cast<unsigned>(highest - lowest + 1));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void check(bool holds) {
  if (!holds) std::abort();
}

struct State {
  core::Settings settings;
  std::uint64_t table;

  explicit State(const core::Document& document)
      : settings(document.settings()), table(document.table().digest()) {}
  bool operator==(const State&) const = default;
};

// The history as the window drives it, beside what each of its steps must bring back.
class Session {
 public:
  explicit Session(std::size_t budget) : history_(budget) { states_.emplace_back(document_); }

  const core::Document& document() const { return document_; }

  // One user action: its edits recorded as one step, or undone when it fails.
  template <typename Action>
  void perform(int mergeId, Action action) {
    const State& before = states_[history_.index()];  // where the last check left the document
    core::DeltaRecorder recorder;
    const auto apply = [&](const core::Edit& edit) { recorder.note(document_.apply(edit).inverse); };
    try {
      action(apply);
    } catch (const core::Error&) {
      const core::Delta partial = recorder.finish(document_);
      if (!partial.empty()) document_.apply(partial.undoEdit(document_));
      check(State(document_) == before);
      return;
    }
    core::Delta delta = recorder.finish(document_);
    if (delta.empty()) {
      check(State(document_) == before);
      return;
    }
    const std::size_t index = history_.index();
    const bool merges = mergeId != 0 && index > 0 && mergeIds_[index - 1] == mergeId && !history_.isClean();
    history_.push("step", std::move(delta), mergeId);
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(index) + 1, states_.end());
    mergeIds_.resize(index);
    if (clean_ && *clean_ > index) clean_.reset();  // the saved state was a step undone
    if (merges) {
      states_[index] = State(document_);
    } else {
      states_.emplace_back(document_);
      mergeIds_.push_back(mergeId);
    }
    const std::size_t expected = merges ? index : index + 1;
    dropOldest(expected - history_.index());
    verify();
  }

  void undo() {
    if (!history_.canUndo()) return;
    document_.apply(history_.undo(document_));
    verify();
  }
  void redo() {
    if (!history_.canRedo()) return;
    document_.apply(history_.redo(document_));
    verify();
  }
  void save() {
    history_.setClean();
    clean_ = history_.index();
    verify();
  }
  void forget() {
    history_.clear();
    states_.assign(1, State(document_));
    mergeIds_.clear();
    clean_ = 0;
    verify();
  }

 private:
  void dropOldest(std::size_t dropped) {
    check(dropped <= mergeIds_.size());
    states_.erase(states_.begin(), states_.begin() + static_cast<std::ptrdiff_t>(dropped));
    mergeIds_.erase(mergeIds_.begin(), mergeIds_.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (clean_) clean_ = *clean_ >= dropped ? std::optional(*clean_ - dropped) : std::nullopt;
  }
  void verify() const {
    check(history_.count() == mergeIds_.size() && states_.size() == mergeIds_.size() + 1);
    check(State(document_) == states_[history_.index()]);
    check(history_.canUndo() == (history_.index() > 0));
    check(history_.canRedo() == (history_.index() < history_.count()));
    check(history_.isClean() == (clean_ == history_.index()));
  }

  core::Document document_;
  core::History history_;
  std::vector<State> states_;  // states_[i]: the document after the first i steps
  std::vector<int> mergeIds_;
  std::optional<std::size_t> clean_ = 0;
};

testing_support::FakeRasterizer glyphs() {
  testing_support::FakeRasterizer fake(14);
  for (char32_t c = U'!'; c <= U'~'; ++c) {
    std::vector<std::string> rows;
    for (int r = 0; r < 14; ++r) rows.push_back(std::string(static_cast<std::size_t>(c % 9 + r % 3), (c + r) % 2 ? '#' : '.') + "#");
    fake.add(c, {static_cast<int>(c % 11) + 2, rows});
  }
  fake.add(U'Ж', {40, {std::string(40, '#'), "#.#.#"}});  // wider than most cells
  return fake;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  testing_support::FakeRasterizer fake = glyphs();
  Session session(static_cast<std::size_t>(in.take(1, 64)) * 256);
  for (int actions = 0; actions < 64 && in.more(); ++actions) {
    const core::Document& document = session.document();
    const int rows = document.settings().characterCount();
    const int fontY = document.settings().fontY;
    const int width = document.settings().fontXMax;
    const auto row = [&] { return in.take(1, rows); };
    const auto pixel = [&] { return core::GlyphPixel{in.take(0, width - 1), in.take(0, std::max(fontY - 1, 0))}; };
    switch (in.take(0, 15)) {
      case 0: {
        core::Settings settings = document.settings();
        switch (in.take(0, 6)) {
          case 0: settings.asciiStart.set(in.take(0, 255)); break;
          case 1: settings.asciiEnd.set(in.take(0, 255)); break;
          case 2: settings.fontY.set(in.take(0, 40)); break;
          case 3: settings.fontXMax.set(8 * in.take(1, 32)); break;
          case 4: settings.codePage = static_cast<core::CodePageId>(in.take(0, 3)); break;
          case 5: settings.offset.set(in.take(-20, 20)); break;
          default: settings.autoOffset = !settings.autoOffset; break;
        }
        // A change of the settings refreshes the table, as the window does.
        session.perform(0, [&](const auto& apply) {
          apply(core::Edit{settings, {}});
          core::refresh(session.document(), fake, apply);
        });
        break;
      }
      case 1:
        session.perform(0, [&](const auto& apply) { apply(core::captureEdit(session.document().settings(), fake)); });
        break;
      case 2:
        session.perform(0, [&](const auto& apply) { apply(core::normaliseEdit(session.document())); });
        break;
      case 3:
        if (rows > 0 && fontY > 0) {
          const int r = row();
          const core::GlyphPixel p = pixel();
          session.perform(0, [&](const auto& apply) { apply(core::togglePixelEdit(session.document(), r, p)); });
        }
        break;
      case 4:
        if (rows > 0 && fontY > 0) {
          // A stroke: its parts come as separate steps that join into one.
          const int r = row();
          const bool ink = in.take(0, 1) != 0;
          for (int part = in.take(1, 4); part > 0; --part) {
            std::vector<core::GlyphPixel> pixels(static_cast<std::size_t>(in.take(1, 3)));
            for (auto& p : pixels) p = pixel();
            session.perform(7, [&](const auto& apply) { apply(core::paintEdit(session.document(), r, pixels, ink)); });
          }
        }
        break;
      case 5:
        if (rows > 0) {
          const int r = row(), w = in.take(0, width);
          session.perform(0, [&](const auto& apply) { apply(core::widthEdit(r, w)); });
        }
        break;
      case 6:
        if (rows > 0) {
          const int r = row(), direction = in.take(0, 3);
          session.perform(0, [&](const auto& apply) {
            const core::Document& d = session.document();
            apply(direction == 0   ? core::shiftLeftEdit(d, r)
                  : direction == 1 ? core::shiftRightEdit(d, r)
                  : direction == 2 ? core::shiftUpEdit(d, r)
                                   : core::shiftDownEdit(d, r));
          });
        }
        break;
      case 7: {
        std::u32string keep;
        for (int n = in.take(0, 6); n > 0; --n) keep += static_cast<char32_t>(in.take(32, 126));
        session.perform(0, [&](const auto& apply) { apply(core::keepOnlyEdit(session.document(), keep)); });
        break;
      }
      case 8: {
        // A small table file: start, count, FONT_Y, then widths and rows, some left out.
        std::string text = std::to_string(in.take(0, 255)) + "\n" + std::to_string(in.take(0, 4)) + "\n" +
                           std::to_string(in.take(0, 6)) + "\n";
        for (int n = in.take(0, 30); n > 0; --n) text += std::to_string(in.take(-3, 200)) + "\n";
        session.perform(0, [&](const auto& apply) {
          if (const auto edit = core::tableFileEdit(text, session.document().settings())) apply(*edit);
        });
        break;
      }
      case 9: case 10: session.undo(); break;
      case 11: case 12: session.redo(); break;
      case 13: session.save(); break;
      case 14: session.forget(); break;
      default:
        for (int n = in.take(1, 8); n > 0; --n) session.undo();
        break;
    }
  }
  return 0;
}
