// The fonts fontconfig chose for a family, bold and italic, kept in the user's cache folder, so
// that a run that names a family needs no fontconfig start (its configuration takes longer to
// read than a whole render). An entry holds while what fontconfig read is as it was: the
// modification times of its configuration files and their folders, of its font folders and of
// its own caches, and the environment it reads (a font added or removed changes its folder's
// time, as fontconfig's own caches rely on).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/font_lookup.h"

namespace render {

class FontMatchCache {
 public:
  // `path` empty: nothing is kept.
  explicit FontMatchCache(std::string path);

  // $XDG_CACHE_HOME/rasterfont/font-matches, else $HOME/.cache/rasterfont/font-matches; empty
  // when neither is set.
  static std::string defaultPath();

  // The match kept for the request, when the file holds one and what it depends on is unchanged,
  // its font file too. Only a regular file is read or written.
  std::optional<FontMatch> find(const std::string& family, bool bold, bool italic);
  // Keeps a match, made by a fontconfig that read `watched` (files and folders); entries made
  // under other conditions are dropped. A failure to write is no failure of the lookup.
  void store(const std::string& family, bool bold, bool italic, const FontMatch& match,
             const std::vector<std::string>& watched);

 private:
  struct Entry {
    std::string family;
    bool bold;
    bool italic;
    FontMatch match;
    std::string fileIdentity;  // the font file's size and modification time when kept
  };
  void load();

  std::string path_;
  bool loaded_ = false;
  bool valid_ = false;  // the file's conditions still hold
  std::vector<std::string> watched_;
  std::vector<Entry> entries_;
};

}  // namespace render
