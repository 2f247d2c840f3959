// Reading and writing whole files, with the system's own failure messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/text_sink.h"

namespace core {

// How large a file of one kind may be read, and what a message calls such a file.
struct FileLimit {
  std::uintmax_t bytes;
  std::string_view what;  // "a font file"
};

// A full table file at the largest settings is about 10 MB; anything far beyond is no font.
inline constexpr FileLimit kFontFileLimit{64u << 20, "a font file"};
inline constexpr std::uintmax_t kMaxReadFileSize = kFontFileLimit.bytes;

// Reads a regular file whole. Throws "Cannot open file <path>", or "File <path> is too large: a
// font file is at most 64 MiB" (the limit's own words) for a file larger than the limit.
std::string readFile(const std::string& path, const FileLimit& limit = kFontFileLimit);

// Whether two paths name one file, through whatever links (the same device and inode); false
// when either is not there.
bool sameFile(const std::string& a, const std::string& b);

// "64 MiB", "16 KiB", "100 bytes": a limit as a message gives it.
std::string sizeText(std::uintmax_t bytes);

// Writes all of `bytes` to the descriptor, again after an interruption; false on a failure, with
// errno saying why (0 when the descriptor took nothing and gave no reason).
bool writeAll(int fd, std::string_view bytes);
// The reason a write failed, from its errno: "No space left on device".
std::string writeFailure(int error);

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N names, or nothing.
std::optional<int> descriptorOf(std::string_view path);

// What a write could not keep of a file it replaced, as sentences for the user.
using WriteNotices = std::vector<std::string>;

// Writes `bytes` to `path` without ever leaving a truncated file: the data goes to an unnamed
// file beside the target, which takes the target's place only once it is whole on disk (an
// existing file keeps its mode, owner and group; a symbolic link stays a link and its target
// gets the data). A process killed meanwhile leaves nothing behind. Only a regular file is
// replaced: a path naming one of this process's descriptors (/dev/stdout) is written to that
// descriptor as it stands, in append mode when the shell opened it so, and a target that is no
// regular file (a FIFO, a device) is opened and written in place. An existing target that the
// user may not write is refused, as shell redirection refuses it, and so is a loop of links.
// Throws "Cannot create file <path>" or "Cannot write file <path>: <the system's reason>" (a full
// disk: "No space left on device"). Returns what it could not keep
// (an owner that only the superuser may give).
WriteNotices writeFileAtomically(const std::string& path, std::string_view bytes);
// The same for a text made as it is written: it is never held whole. A failure of `produce`
// leaves the target as it was, or, for a descriptor or a device, holding what came before it.
WriteNotices writeFileAtomically(const std::string& path, const TextProducer& produce);

struct FileContent {
  std::string path;
  std::string_view bytes;
};

// As writeFileAtomically for several files, all or nothing: every file is written aside first,
// and only when all are whole do they take their places. A failure before that changes none.
WriteNotices writeFilesAtomically(const std::vector<FileContent>& files);

}  // namespace core
