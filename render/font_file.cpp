#include "render/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/text/error.h"
#include "render/font_error.h"

namespace render {
namespace {

class File {
 public:
  explicit File(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

void checkFontFile(const std::string& path, int faceIndex) {
  const auto refuse = [&](const std::string& why) -> void {
    throw FontError("Cannot open font file " + core::quotedText(path) + ": " + why);
  };
  File file(path);
  struct stat info {};
  if (file.get() < 0) refuse(std::strerror(errno));
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) refuse("not a regular file");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > kMaxFontFileSize) refuse("larger than 64 MiB");

  const auto read = [&](std::uint64_t offset, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (offset + count > size ||
        ::pread(file.get(), bytes.data(), count, static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(count)) {
      bytes.clear();
    }
    return bytes;
  };
  const auto damaged = [&](const std::string& what) {
    throw FontError("Cannot use font file " + core::quotedText(path) + ": it is damaged (" + what + ")");
  };

  std::uint64_t directory = 0;
  const std::vector<std::uint8_t> tag = read(0, 12);
  if (tag.empty()) return;  // too short for any sfnt: FreeType names the problem
  const std::uint32_t version = u32(tag.data());
  if (version == 0x74746366) {  // 'ttcf': a collection of faces
    const std::uint32_t faces = u32(tag.data() + 8);
    if (faceIndex < 0 || static_cast<std::uint32_t>(faceIndex) >= faces) return;
    const std::vector<std::uint8_t> offset = read(12 + 4 * static_cast<std::uint64_t>(faceIndex), 4);
    if (offset.empty()) damaged("its face list runs past the end of the file");
    directory = u32(offset.data());
  } else if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565 &&
             version != 0x74797031) {
    return;  // not an sfnt font: 1.0, 'OTTO', 'true', 'typ1'
  }

  const std::vector<std::uint8_t> header = read(directory, 12);
  if (header.empty()) damaged("its table directory runs past the end of the file");
  const std::uint16_t tables = u16(header.data() + 4);
  const std::vector<std::uint8_t> records = read(directory + 12, std::size_t{16} * tables);
  if (records.empty() && tables > 0) damaged("its table directory runs past the end of the file");
  for (std::uint16_t t = 0; t < tables; ++t) {
    const std::uint8_t* record = records.data() + 16 * t;
    const std::uint64_t end = std::uint64_t{u32(record + 8)} + u32(record + 12);
    if (end > size) {
      damaged("table '" + core::quotedText(std::string(reinterpret_cast<const char*>(record), 4)) +
              "' runs past the end of the file");
    }
  }
}

}  // namespace render
