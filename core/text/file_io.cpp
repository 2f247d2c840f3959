#include "core/text/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "core/text/error.h"
#include "core/text/path_text.h"

namespace core {
namespace {

// Owns a POSIX file descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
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
  throw Error(formatMessage("Cannot open file %s", quotedText(path)));
}
[[noreturn]] void cannotCreate(const std::string& path) {
  throw Error(formatMessage("Cannot create file %s", quotedText(path)));
}
// What a failed write says: the file and the system's reason (a full disk, a quota, a device).
[[noreturn]] void writeError(const std::string& path) {
  const int error = errno;
  throw Error(formatMessage("Cannot write file %s", quotedText(path)) + ": " + writeFailure(error));
}

// Follows symbolic links so that the rename replaces the link's target, not the link. A loop
// of links has no target to replace: nothing, then.
std::optional<std::string> resolveLinks(std::string path) {
  struct stat link {};
  for (int depth = 0; ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode); ++depth) {
    if (depth == 40) return std::nullopt;  // as many as the kernel follows (ELOOP)
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0 || length == sizeof target) break;
    const std::string_view text(target, static_cast<std::size_t>(length));
    std::string folder = parentFolder(path);
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    path = text.starts_with('/') ? std::string(text) : folder + std::string(text);
  }
  return path;
}

void writeInPlace(const std::string& path, const TextProducer& produce) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (!file.valid()) cannotCreate(path);
  produce([&](std::string_view part) {
    if (!writeAll(file.get(), part)) writeError(path);
  });
  if (!file.close()) writeError(path);
}

// Gives the new file the owner and group of the one it replaces, which a user saving with sudo
// would otherwise lose; says what it could not keep.
void keepOwner(int fd, const struct stat& existing, const std::string& path, std::vector<std::string>& notices) {
  struct stat made {};
  if (::fstat(fd, &made) != 0 || (made.st_uid == existing.st_uid && made.st_gid == existing.st_gid)) return;
  if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) return;
  const bool groupKept = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
  notices.push_back("Cannot keep the owner of " + quotedText(path) + " (user " +
                    std::to_string(existing.st_uid) +
                    (groupKept ? "" : ", group " + std::to_string(existing.st_gid)) +
                    "): it now belongs to you; its permissions are kept");
}

// A short name beside the target that no other file has: the target's own name may already be
// as long as a name can be.
std::string freshName(const std::string& directory, std::minstd_rand& random) {
  return directory + "/.rasterfont-" + std::to_string(100000 + random() % 900000);
}

// The data of one target, written aside and whole on disk, until put in the target's place.
class PendingFile {
 public:
  PendingFile(const std::string& path, const TextProducer& produce, std::vector<std::string>& notices)
      : path_(path), produce_(produce), file_(-1) {
    if ((descriptor_ = descriptorOf(path))) {
      // What the shell opened: written as it stands, in append mode when opened so.
      const int flags = ::fcntl(*descriptor_, F_GETFL);
      if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) cannotCreate(path_);
      inPlace_ = true;
      return;
    }
    const auto target = resolveLinks(path);
    if (!target) cannotCreate(path_);
    target_ = *target;
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) cannotCreate(path_);
    if (exists && !S_ISREG(existing.st_mode)) {
      inPlace_ = true;  // a device: written when the files take their places
      return;
    }
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      cannotCreate(path_);
    }
    directory_ = parentFolder(target_);
    if (directory_.empty()) directory_ = ".";
    random_.seed(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(std::hash<std::string>{}(target_)));
    open();
    if (exists) {
      keepOwner(file_.get(), existing, path_, notices);
      ::fchmod(file_.get(), existing.st_mode & 07777);  // after the owner, which may clear set-id bits
    }
    try {
      // Large files are handed to the disk as they are written, so that the closing fdatasync
      // waits for the last part only, not for all of it.
      constexpr off_t kWritebackStep = 1 << 20;
      off_t written = 0, handedOn = 0;
      produce_([&](std::string_view part) {
        if (!writeAll(file_.get(), part)) writeError(path_);
        written += static_cast<off_t>(part.size());
        if (written - handedOn >= kWritebackStep) {
          ::sync_file_range(file_.get(), handedOn, written - handedOn, SYNC_FILE_RANGE_WRITE);
          handedOn = written;
        }
      });
      if (::fdatasync(file_.get()) != 0) writeError(path_);
    } catch (...) {
      discard();
      throw;
    }
    replacesFile_ = exists;
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() { discard(); }

  // Puts the data in the target's place.
  void commit() {
    if (descriptor_) return produce_([&](std::string_view part) {
      if (!writeAll(*descriptor_, part)) writeError(path_);
    });
    if (inPlace_) return writeInPlace(path_, produce_);
    if (unnamed_) {
      // A new target is linked straight to its name; an existing one is replaced by a rename,
      // the only step that swaps names atomically.
      const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
      if (!replacesFile_ &&
          ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        file_.close();
        return;
      }
      for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
        const std::string name = freshName(directory_, random_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          temporary_ = name;
        } else if (errno != EEXIST) {
          break;
        }
      }
      if (temporary_.empty()) cannotCreate(path_);
    }
    if (!file_.close() || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
      discard();
      cannotCreate(path_);
    }
    temporary_.clear();
  }

 private:
  // An unnamed file where the file system has them, so that a killed process leaves nothing;
  // a hidden named one elsewhere.
  void open() {
    file_ = FileDescriptor(::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    unnamed_ = file_.valid();
    if (unnamed_) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) cannotCreate(path_);
    for (int attempt = 0; attempt < 100 && !file_.valid(); ++attempt) {
      temporary_ = freshName(directory_, random_);
      file_ = FileDescriptor(
          ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!file_.valid() && errno != EEXIST) break;
    }
    if (!file_.valid()) {
      temporary_.clear();
      cannotCreate(path_);
    }
  }
  void discard() {
    file_.close();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }

  std::string path_;
  const TextProducer& produce_;
  std::optional<int> descriptor_;  // a descriptor of this process's that the path names
  std::string target_;
  std::string directory_;
  std::string temporary_;  // the named file while there is one
  std::minstd_rand random_;
  FileDescriptor file_;
  bool inPlace_ = false;
  bool unnamed_ = false;
  bool replacesFile_ = false;
};

}  // namespace

std::string writeFailure(int error) {
  return error != 0 ? std::strerror(error) : "the file took no more";
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = 0;  // nothing taken, and no reason given
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string readFile(const std::string& path, const FileLimit& limit) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    cannotOpen(path);
  }
  const auto tooLarge = [&] {
    return Error(formatMessage("File %s is too large: ", quotedText(path)) + std::string(limit.what) + " is at most " +
                 sizeText(limit.bytes));
  };
  if (static_cast<std::uintmax_t>(info.st_size) > limit.bytes) throw tooLarge();
  // One byte beyond the size it has now, where the end of the file shows without growing the
  // text (growing a 7 MB text copied it into twice the memory).
  std::string content(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) {
      if (content.size() > limit.bytes) break;
      content.resize(std::min<std::size_t>(content.size() + 65536, limit.bytes + 1));
    }
    const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannotOpen(path);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  if (content.size() > limit.bytes) throw tooLarge();
  return content;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string sizeText(std::uintmax_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::optional<int> descriptorOf(std::string_view path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder)) continue;
    const std::string_view number = path.substr(folder.size());
    if (number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    return std::stoi(std::string(number));
  }
  return std::nullopt;
}

WriteNotices writeFileAtomically(const std::string& path, std::string_view bytes) {
  return writeFileAtomically(path, [&](const TextSink& sink) { sink(bytes); });
}

WriteNotices writeFileAtomically(const std::string& path, const TextProducer& produce) {
  WriteNotices notices;
  PendingFile(path, produce, notices).commit();
  return notices;
}

WriteNotices writeFilesAtomically(const std::vector<FileContent>& files) {
  WriteNotices notices;
  std::vector<TextProducer> producers;
  producers.reserve(files.size());  // the pending files hold on to them
  for (const FileContent& file : files) {
    producers.push_back([bytes = file.bytes](const TextSink& sink) { sink(bytes); });
  }
  std::vector<std::unique_ptr<PendingFile>> pending;
  for (std::size_t i = 0; i < files.size(); ++i) {
    pending.push_back(std::make_unique<PendingFile>(files[i].path, producers[i], notices));
  }
  for (const auto& file : pending) file->commit();
  return notices;
}

}  // namespace core
