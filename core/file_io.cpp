#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "core/error.h"

namespace core {
namespace {

// Owns a POSIX file descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

[[noreturn]] void cannotOpen(const std::string& path) {
  throw Error(formatMessage("Cannot open file %s", path));
}
[[noreturn]] void cannotCreate(const std::string& path) {
  throw Error(formatMessage("Cannot create file %s", path));
}
[[noreturn]] void writeError() { throw Error("Stream write error"); }

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Follows symbolic links so that the rename replaces the link's target, not the link.
std::filesystem::path resolveLinks(std::filesystem::path path) {
  std::error_code error;
  for (int depth = 0; depth < 40 && std::filesystem::is_symlink(path, error); ++depth) {
    const auto target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

void writeInPlace(const std::string& path, std::string_view bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (!file.valid()) cannotCreate(path);
  if (!writeAll(file.get(), bytes) || !file.close()) writeError();
}

}  // namespace

std::string readFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    cannotOpen(path);
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadFileSize) {
    throw Error(formatMessage("File %s is too large: a table file is at most 64 MiB", path));
  }
  std::string content(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) {
      if (content.size() >= kMaxReadFileSize) break;
      content.resize(std::min<std::size_t>(content.size() + 65536, kMaxReadFileSize + 1));
    }
    const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannotOpen(path);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  if (content.size() > kMaxReadFileSize) {
    throw Error(formatMessage("File %s is too large: a table file is at most 64 MiB", path));
  }
  return content;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target = resolveLinks(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) cannotCreate(path);
  if (exists && !S_ISREG(existing.st_mode)) return writeInPlace(path, bytes);

  const std::filesystem::path directory =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::minstd_rand random(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(bytes.size()));
  const std::string prefix = (directory / target.filename()).string();
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // Hidden beside the target, so the rename stays within one file system.
    temporary = prefix;
    temporary.insert(prefix.size() - target.filename().string().size(), 1, '.');
    temporary.append(".tmp").append(std::to_string(random() % 1000000));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  FileDescriptor file(fd);
  if (!file.valid()) cannotCreate(path);

  const auto discard = [&] { ::unlink(temporary.c_str()); };
  if (exists) ::fchmod(file.get(), existing.st_mode & 07777);
  if (!writeAll(file.get(), bytes) || ::fdatasync(file.get()) != 0 || !file.close()) {
    discard();
    writeError();
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    discard();
    cannotCreate(path);
  }
}

}  // namespace core
