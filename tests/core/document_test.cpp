// Every write goes through the document: what it changed is reported, and the inverse it
// returns, applied back, restores the document exactly and returns the edit's effect again.
#include "core/document/document.h"

#include <gtest/gtest.h>

#include "core/font/capture.h"
#include "core/document/delta.h"
#include "core/document/history.h"
#include "core/document/pixel_edit.h"
#include "core/formats/table_file.h"
#include "fake_rasterizer.h"
#include "test_support.h"

namespace core {
namespace {

using testing::documentWith;
using testing_support::FakeRasterizer;

// Every cell a shape could show, and the settings: what "exactly" means.
bool same(const Document& a, const Document& b) {
  if (!(a.settings() == b.settings()) || !(a.project() == b.project())) return false;
  for (int row = 1; row <= GlyphTable::kMaxRows; ++row) {
    for (int column = kWidthColumn; column < GlyphTable::kColumns; ++column) {
      if (a.table().cell(column, row) != b.table().cell(column, row)) return false;
    }
  }
  return true;
}

TEST(Document, EveryKindOfEditIsUndoneExactlyByItsInverse) {
  FakeRasterizer fake(3);
  fake.add('A', {40, {std::string(40, '#'), "#.#", ".#"}});
  fake.add('B', {3, {"###"}});
  const Document start = [] {
    Document doc = documentWith(65, 3, {{5, 1, -2, 3}, {4, 7}}, 32);  // row 2 has empty cells
    doc.apply({std::nullopt, {{kFirstMaskColumn + 9, 1, RowMask(99)}}});  // beyond FONT_Y
    return doc;
  }();
  struct Case {
    const char* why;
    std::function<Edit(const Document&)> edit;
  };
  const Case cases[] = {
      {"settings", [](const Document& d) { return Edit{testing::changed(d, [](Settings& s) { s.fontY.set(5); s.bold = true; }), {}}; }},
      {"capture", [&](const Document& d) { return captureEdit(testing::changed(d, [](Settings& s) { s.fontXMax.set(64); }), fake); }},
      {"normalise", [](const Document& d) { return normaliseEdit(d); }},
      {"load", [](const Document& d) { return *tableFileEdit("66\n2\n2\n5\n\n9\n\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", d.settings()); }},
      {"toggle", [](const Document& d) { return togglePixelEdit(d, 1, {31, 1}); }},
      {"paint", [](const Document& d) { const GlyphPixel p[] = {{2, 0}, {5, 2}}; return paintEdit(d, 1, p, true); }},
      {"width", [](const Document&) { return widthEdit(1, 9); }},
      {"shift left", [](const Document& d) { return shiftLeftEdit(d, 1); }},
      {"shift right", [](const Document& d) { return shiftRightEdit(d, 1); }},
      {"shift up", [](const Document& d) { return shiftUpEdit(d, 1); }},
      {"shift down", [](const Document& d) { return shiftDownEdit(d, 1); }},
      {"a cell written twice", [](const Document&) {
         return Edit{std::nullopt, {{kWidthColumn, 2, RowMask(1)}, {kWidthColumn, 2, RowMask(2)}}};
       }},
      {"the project's state", [](const Document& d) {
         ProjectState state = d.project();
         state.exportChoice.format = findExportFormat("gfx");
         state.exportChoice.options.name = "menu";
         state.keep = U"AБ";
         state.checkFit = true;
         state.capturedWith = d.settings();
         state.unplaced = {{300, 4, {}}};
         return Edit{std::nullopt, {}, state};
       }},
      {"settings, project and cells at once", [](const Document& d) {
         Edit edit = widthEdit(2, 1);
         edit.settings = testing::changed(d, [](Settings& s) { s.offset.set(2); });
         edit.project = d.project();
         edit.project->capturedWith = d.settings();
         return edit;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Document doc = start;
    const Edit edit = c.edit(doc);
    const Applied done = doc.apply(edit);
    EXPECT_TRUE(done.change.any());
    const Document after = doc;
    const Applied undone = doc.apply(done.inverse);
    EXPECT_TRUE(same(doc, start));
    doc.apply(undone.inverse);  // the inverse of the inverse does the edit again
    EXPECT_TRUE(same(doc, after));

    // The delta the history keeps does the same, once for both directions.
    DeltaRecorder recorder;
    recorder.note(done.inverse);
    const Delta delta = recorder.finish(doc);
    EXPECT_FALSE(delta.empty());
    doc.apply(delta.undoEdit(doc));
    EXPECT_TRUE(same(doc, start));
    doc.apply(delta.redoEdit(doc));
    EXPECT_TRUE(same(doc, after));
  }
}

// Several edits of one action, and a stroke's parts joined: one delta from the first state to
// the last, cells written back to what they held leave nothing.
TEST(Delta, JoinsEditsAndStrokesIntoOneChange) {
  const Document start = documentWith(65, 2, {{5, 1, 2}, {4, 3, 4}}, 64);
  Document doc = start;
  DeltaRecorder first;
  first.note(doc.apply(togglePixelEdit(doc, 1, {40, 0})).inverse);
  first.note(doc.apply(widthEdit(2, 9)).inverse);
  first.note(doc.apply(widthEdit(2, 4)).inverse);  // back as it was
  Delta stroke = first.finish(doc);
  const Document middle = doc;
  DeltaRecorder second;
  second.note(doc.apply(togglePixelEdit(doc, 1, {40, 0})).inverse);  // undone by hand
  second.note(doc.apply(Edit{testing::changed(doc, [](Settings& s) { s.fontY.set(3); }), {}}).inverse);
  second.note(doc.apply(Edit{std::nullopt, {{kFirstMaskColumn + 2, 2, RowMask(7)}}}).inverse);  // a new cell
  const Delta rest = second.finish(doc);
  const Document end = doc;
  stroke.append(rest);

  doc.apply(stroke.undoEdit(doc));
  EXPECT_TRUE(same(doc, start));
  EXPECT_FALSE(doc.table().cell(kFirstMaskColumn + 2, 2).has_value());  // empty again, not 0
  doc.apply(stroke.redoEdit(doc));
  EXPECT_TRUE(same(doc, end));
  EXPECT_FALSE(same(middle, end));
}

// The history: steps undone and redone in order, strokes merged, the saved state found again,
// new steps dropping what was undone, and a memory budget that drops the oldest steps.
TEST(History, UndoesRedoesMergesAndKeepsItsBudget) {
  Document doc = documentWith(65, 1, {{5, 1}});
  const auto step = [&](History& history, const Edit& edit, std::string text, int mergeId = 0) {
    DeltaRecorder recorder;
    recorder.note(doc.apply(edit).inverse);
    history.push(std::move(text), recorder.finish(doc), mergeId);
  };
  const auto undo = [&](History& history) { doc.apply(history.undo(doc)); };
  const auto redo = [&](History& history) { doc.apply(history.redo(doc)); };
  const auto width = [&] { return doc.table().width(1); };

  History history;
  EXPECT_TRUE(history.isClean());
  step(history, widthEdit(1, 6), "a");
  step(history, widthEdit(1, 7), "b", 9);
  step(history, widthEdit(1, 8), "c", 9);  // merged into "b", named after the latest part
  EXPECT_EQ(history.count(), 2u);
  EXPECT_EQ(history.undoText(), "c");
  EXPECT_FALSE(history.isClean());
  undo(history);
  EXPECT_EQ(width(), 6);
  history.setClean();
  undo(history);
  EXPECT_EQ(width(), 5);
  EXPECT_FALSE(history.isClean());
  redo(history);
  EXPECT_TRUE(history.isClean());
  EXPECT_EQ(history.redoText(), "c");
  step(history, widthEdit(1, 3), "d");  // "c" can no longer be redone
  EXPECT_FALSE(history.canRedo());
  EXPECT_EQ(history.count(), 2u);
  undo(history);
  EXPECT_TRUE(history.isClean());
  step(history, widthEdit(1, 2), "e", 4);
  history.setClean();
  step(history, widthEdit(1, 1), "f", 4);  // not merged into the saved state
  EXPECT_EQ(history.count(), 3u);
  undo(history);
  EXPECT_TRUE(history.isClean());

  // A budget of about two steps keeps the last two; the saved state before them is gone.
  Document wide = documentWith(65, 3, {{5, 1, 2, 3}}, 256);
  const auto paint = [&](History& h, int column) {
    DeltaRecorder recorder;
    const GlyphPixel pixels[] = {{column, 0}, {column, 1}, {column, 2}};
    recorder.note(wide.apply(paintEdit(wide, 1, pixels, true)).inverse);
    h.push("paint", recorder.finish(wide));
  };
  History probe;
  paint(probe, 200);
  History small(probe.bytes() * 2 + probe.bytes() / 2);
  for (int column = 100; column < 105; ++column) paint(small, column);
  EXPECT_EQ(small.count(), 2u);
  EXPECT_TRUE(small.shortened());
  EXPECT_LE(small.bytes(), probe.bytes() * 2 + probe.bytes() / 2);
  for (int i = 0; i < 2; ++i) wide.apply(small.undo(wide));
  EXPECT_FALSE(small.canUndo());
  EXPECT_FALSE(small.isClean());  // the saved state was among the dropped steps
  EXPECT_TRUE(wide.table().mask(1, 0).pixel(102));
  EXPECT_FALSE(wide.table().mask(1, 0).pixel(103));
}

TEST(Document, TheChangeSaysWhatChanged) {
  Document doc = documentWith(65, 2, {{5, 1, 2}, {4, 3, 4}});
  const auto change = [&](const Edit& edit) { return doc.apply(edit).change; };

  Change c = change({testing::changed(doc, [](Settings& s) { s.fontY.set(3); }), {}});
  EXPECT_TRUE(c.settings && c.shape && c.font);
  EXPECT_FALSE(c.width);
  EXPECT_FALSE(c.rows.any());

  c = change({testing::changed(doc, [](Settings& s) { s.fontXMax.set(64); }), {}});
  EXPECT_TRUE(c.settings && c.width);
  EXPECT_FALSE(c.shape);

  c = change({testing::changed(doc, [](Settings& s) { s.autoOffset = false; }), {}});
  EXPECT_TRUE(c.settings);
  EXPECT_FALSE(c.shape || c.width || c.font);

  c = change(togglePixelEdit(doc, 2, {0, 0}));
  EXPECT_FALSE(c.settings);
  EXPECT_EQ(c.rows.count(), 1u);
  EXPECT_TRUE(c.rows.test(2));

  c = change(widthEdit(1, 5));  // the value it holds already: nothing changed
  EXPECT_FALSE(c.any());
  EXPECT_TRUE(doc.apply(widthEdit(1, 5)).inverse.empty());
}

}  // namespace
}  // namespace core
