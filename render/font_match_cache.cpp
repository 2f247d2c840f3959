/*
 * Keeps font matches in one text file that is read whole and rewritten whole. find and store both
 * call load on first use, so the file is read at most once per object; its entries count only if
 * the environment and the time of each watched path are what the file records. After that both
 * work on the entries in memory, and valid_ says whether those may be used. load and store spell
 * out the same layout, field by field, and have to change together.
 */
#include "render/font_match_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/text/error.h"
#include "core/text/file_io.h"
#include "core/text/path_text.h"

namespace render {
namespace {

// Compared as a prefix at the start of the file; the line break load expects next keeps "2" from
// matching "20". A changed layout needs a changed text, or old files would be misread.
constexpr std::string_view kMagic = "rasterfont-font-matches 2";

// What fontconfig reads besides its files: where they are, and the language a match prefers.
constexpr std::array kEnvironment = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "XDG_CONFIG_HOME",
                                     "XDG_DATA_HOME",   "HOME",            "FC_LANG",            "LANG",
                                     "LC_ALL",          "LC_CTYPE"};

// An unset variable and an empty one differ in the stamp, as "HOME unset" and "HOME=", so a change
// from one to the other drops the kept matches.
std::string environmentStamp() {
  std::string stamp;
  for (const char* name : kEnvironment) {
    const char* value = std::getenv(name);
    stamp += name;
    stamp += value ? "=" + std::string(value) : std::string(" unset");
    stamp += '\n';
  }
  return stamp;
}

// "sec nsec" of a file's or folder's modification, or "missing".
std::string timeOf(const std::string& path) {
  struct stat info {};
  // An absent path has a stamp too: it matches while the path stays absent, and no longer once
  // something appears there.
  if (::stat(path.c_str(), &info) != 0) return "missing";
  return std::to_string(info.st_mtim.tv_sec) + " " + std::to_string(info.st_mtim.tv_nsec);
}

// "size sec nsec" of a regular file, or "missing": what tells a font file from another put in
// its place.
std::string identityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "missing";
  return std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + " " +
         std::to_string(info.st_mtim.tv_nsec);
}

void appendText(std::string& out, std::string_view text) {
  // The length counts bytes, so a text may hold spaces, colons or line breaks without escapes:
  // Arial becomes 5:Arial.
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

// Reads "<length>:<bytes>" from `in` at `at`; false when it is not there.
bool readText(std::string_view in, std::size_t& at, std::string& out) {
  const std::size_t colon = in.find(':', at);
  if (colon == std::string_view::npos || colon == at || colon - at > 9) return false;
  std::size_t length = 0;
  for (std::size_t i = at; i < colon; ++i) {
    if (in[i] < '0' || in[i] > '9') return false;
    length = length * 10 + static_cast<std::size_t>(in[i] - '0');
  }
  if (colon + 1 + length > in.size()) return false;
  out.assign(in.substr(colon + 1, length));
  // Moved only on success. For 5:Arial at 0 the colon is at 1, and reading goes on at 7.
  at = colon + 1 + length;
  return true;
}

}  // namespace

FontMatchCache::FontMatchCache(std::string path) : path_(std::move(path)) {}

std::string FontMatchCache::defaultPath() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
    return std::string(cache) + "/rasterfont/font-matches";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.cache/rasterfont/font-matches";
  return {};
}

void FontMatchCache::load() {
  // Set before any return, so a file that failed is not read again; valid_ then stays false.
  loaded_ = true;
  if (path_.empty()) return;
  std::string text;
  try {
    text = core::readFile(path_);
  } catch (const core::Error&) {
    return;  // none yet, or unreadable: fontconfig answers
  }
  std::size_t at = 0;
  const auto line = [&](std::string_view prefix) {
    if (text.compare(at, prefix.size(), prefix) != 0) return false;
    at += prefix.size();
    return true;
  };
  std::string stamp;
  if (!line(kMagic) || !line("\nenv ") || !readText(text, at, stamp) || stamp != environmentStamp()) return;
  std::vector<std::string> watched;
  while (line("\nwatch ")) {
    std::string time, path;
    if (!readText(text, at, time) || !line(" ") || !readText(text, at, path)) return;
    if (timeOf(path) != time) return;  // fontconfig would read something else now
    watched.push_back(path);
  }
  std::vector<Entry> entries;
  while (line("\nmatch ")) {
    Entry entry;
    std::string flags, index, slant;
    // flags holds bold, italic, substituted and embolden in that order; store writes the fifth
    // character as 0 and nothing here reads it. The length test keeps the indexing below in range.
    if (!readText(text, at, entry.family) || !line(" ") || !readText(text, at, flags) || flags.size() != 5 || !line(" ") ||
        !readText(text, at, index) || !line(" ") || !readText(text, at, slant) || !line(" ") ||
        !readText(text, at, entry.match.file) || !line(" ") || !readText(text, at, entry.fileIdentity) || !line(" ") ||
        !readText(text, at, entry.match.family) || !line(" ") || !readText(text, at, entry.match.style)) {
      return;
    }
    entry.match.cached = true;
    entry.bold = flags[0] == '1', entry.italic = flags[1] == '1';
    entry.match.substituted = flags[2] == '1', entry.match.embolden = flags[3] == '1';
    char* end = nullptr;
    entry.match.index = static_cast<int>(std::strtol(index.c_str(), &end, 10));
    entry.match.slant = std::strtod(slant.c_str(), &end);
    entries.push_back(std::move(entry));
  }
  // Members change only once the whole text has been read up to its closing line break, so a cut
  // file contributes no entries.
  if (!line("\n") || at != text.size()) return;
  watched_ = std::move(watched);
  entries_ = std::move(entries);
  valid_ = true;
}

std::optional<FontMatch> FontMatchCache::find(const std::string& family, bool bold, bool italic) {
  if (!loaded_) load();
  if (!valid_) return std::nullopt;
  for (const Entry& entry : entries_) {
    // A font file gone both now and when kept would compare equal as "missing", hence the separate
    // test. Watched paths are not compared again here, only in load.
    if (entry.family == family && entry.bold == bold && entry.italic == italic) {
      // A font file that has gone or changed since: ask fontconfig again.
      if (entry.fileIdentity == "missing" || identityOf(entry.match.file) != entry.fileIdentity) return std::nullopt;
      return entry.match;
    }
  }
  return std::nullopt;
}

void FontMatchCache::store(const std::string& family, bool bold, bool italic, const FontMatch& match,
                           const std::vector<std::string>& watched) {
  if (path_.empty()) return;
  if (!loaded_) load();
  // Sorted and without repeats, so that the order in which the paths come does not matter: b, a, b
  // and a, b compare equal.
  std::vector<std::string> sortedWatched = watched;
  std::sort(sortedWatched.begin(), sortedWatched.end());
  sortedWatched.erase(std::unique(sortedWatched.begin(), sortedWatched.end()), sortedWatched.end());
  if (!valid_ || sortedWatched != watched_) entries_.clear();  // made under other conditions
  watched_ = std::move(sortedWatched);
  std::erase_if(entries_, [&](const Entry& e) { return e.family == family && e.bold == bold && e.italic == italic; });
  entries_.push_back({family, bold, italic, match, identityOf(match.file)});
  // find then answers the same in this run as from the file in a later one, with the match marked
  // as kept.
  entries_.back().match.cached = true;
  valid_ = true;

  std::string text(kMagic);
  text += "\nenv ";
  appendText(text, environmentStamp());
  for (const std::string& path : watched_) {
    text += "\nwatch ";
    appendText(text, timeOf(path));
    text += ' ';
    appendText(text, path);
  }
  for (const Entry& entry : entries_) {
    char slant[64];
    // Hexadecimal keeps each bit of the double, so strtod gives back an equal value; decimal
    // digits could round it.
    std::snprintf(slant, sizeof slant, "%a", entry.match.slant);
    const std::string flags{entry.bold ? '1' : '0', entry.italic ? '1' : '0', entry.match.substituted ? '1' : '0',
                            entry.match.embolden ? '1' : '0', '0'};
    text += "\nmatch ";
    appendText(text, entry.family);
    text += ' ';
    appendText(text, flags);
    text += ' ';
    appendText(text, std::to_string(entry.match.index));
    text += ' ';
    appendText(text, slant);
    text += ' ';
    appendText(text, entry.match.file);
    text += ' ';
    appendText(text, entry.fileIdentity);
    text += ' ';
    appendText(text, entry.match.family);
    text += ' ';
    appendText(text, entry.match.style);
  }
  text += '\n';
  // The entries in memory stay usable in this run even when nothing gets written.
  try {
    // Only a regular file is the cache: written in place, a FIFO would wait for a reader that
    // never comes, and a device would take the text.
    struct stat existing {};
    if (::stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return;
    if (core::createFolders(core::parentFolder(path_))) core::writeFileAtomically(path_, text);
  } catch (const std::exception&) {
    // A cache that cannot be written costs the next run fontconfig's start, nothing else.
  }
}

}  // namespace render
