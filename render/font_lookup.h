// Finding installed fonts through fontconfig, started on first use and only once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct FontMatch {
  std::string file;
  int index = 0;
  std::string family;        // the matched font's first family name
  bool substituted = false;  // the request names none of the match's families
  bool embolden = false;     // no bold face: bold must be synthesised
  double slant = 0.0;        // no italic face: shear x by slant * y
};

class FontLookup {
 public:
  FontLookup();
  ~FontLookup();
  FontLookup(const FontLookup&) = delete;
  FontLookup& operator=(const FontLookup&) = delete;

  // The best installed font for the family, bold and italic. Throws render::FontError when
  // nothing at all is installed.
  FontMatch match(const std::string& family, bool bold, bool italic);

  // Every family name of every installed scalable font, once each, sorted without regard to case.
  // With `characters`, only the families of faces that hold every one of them.
  std::vector<std::string> families(std::u32string_view characters = {});

 private:
  struct State;
  State& state();
  std::unique_ptr<State> state_;
};

}  // namespace render
