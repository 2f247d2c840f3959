// Paths as text, POSIX only: what the program needs of them without std::filesystem, which
// links the C++ streams and locales into the command line (a megabyte of code it never runs,
// whose pages a run still maps and counts).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The folder part: "a/b" → "a", "b" → "", "/b" → "/", "a/b/" → "a/b".
std::string parentFolder(std::string_view path);

// "." and ".." taken out and repeated slashes joined, as a path is read: "a/./b/../c" → "a/c",
// "/../x" → "/x", "../x" stays, "a/.." → ".", "" stays "". A trailing slash is dropped.
std::string normalPath(std::string_view path);

// `path` from the current folder when it is relative; as it is when the current folder is gone.
std::string absolutePath(std::string_view path);

// True when something is there (links followed).
bool pathExists(const std::string& path);

// Creates the folder and each missing one above it; false when one cannot be made.
bool createFolders(const std::string& path);

// The regular files (links followed) of a folder, as the folder lists them; none when it
// cannot be read.
std::vector<std::string> filesIn(const std::string& folder);

}  // namespace core
