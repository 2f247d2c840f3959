/*
 * Takes paths apart and puts them together as text, and asks the system about the files they name.
 * The parent and normal forms come from the characters alone, so a ".." removes the name before it
 * even where that name is a link. Creating folders climbs through the parent form until it meets
 * something that exists.
 */
#include "core/text/path_text.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

namespace core {

std::string parentFolder(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // Searching back from the slash passes over repeated ones: "a//b" gives "a".
  const std::size_t end = path.find_last_not_of('/', slash);
  if (end == std::string_view::npos) return "/";  // a file of the root folder
  return std::string(path.substr(0, end + 1));
}

std::string normalPath(std::string_view path) {
  if (path.empty()) return {};
  const bool absolute = path.front() == '/';
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    // A ".." cancels only a real name before it; leading ones in a relative path pile up, so
    // "../../x" stays whole.
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !absolute) {  // the root's parent is the root
      parts.push_back(part);
    }
  }
  std::string normal = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal.empty() ? "." : normal;
}

std::string absolutePath(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  char folder[PATH_MAX];
  if (!::getcwd(folder, sizeof folder)) return std::string(path);
  std::string absolute = folder;
  if (!absolute.ends_with('/')) absolute += '/';
  return absolute += path;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool createFolders(const std::string& path) {
  if (path.empty()) return true;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::string parent = parentFolder(path);
  // The climb ends at an existing path or at the empty parent of a relative one; the comparison
  // stops it at "/", which is its own parent.
  if (parent != path && !createFolders(parent)) return false;
  // EEXIST counts as success because the folder may have appeared since the check above, as it
  // does for "a/b/": its parent "a/b" has just been made by the recursion.
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> files;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) return files;
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  while (const dirent* entry = ::readdir(listing.get())) {
    std::string file = prefix + entry->d_name;
    struct stat info {};
    // This also drops the "." and ".." entries, which are folders.
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) files.push_back(std::move(file));
  }
  return files;
}

}  // namespace core
