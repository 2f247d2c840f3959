// An arbitrary byte string given as a font file: it is refused with a message, or it renders.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text/error.h"
#include "render/freetype_rasterizer.h"

namespace {

// A file in memory that no path leads to once the process is gone, whatever ends it.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("rasterfont_fuzz_font", MFD_CLOEXEC)) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { ::close(fd_); }

  // Replaces the content; returns the path that opens it.
  std::string hold(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
      const ssize_t written = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (written <= 0) std::abort();
      done += static_cast<std::size_t>(written);
    }
    return "/proc/self/fd/" + std::to_string(fd_);
  }

 private:
  int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  const std::string path = file.hold(data, size);
  try {
    render::FreeTypeRasterizer rasterizer;
    rasterizer.useFontFile(path);
    for (const bool bold : {false, true}) {
      rasterizer.setFont({"", 12, bold, !bold});
      const std::u32string sample = U"Aa0\u0410\u044F";
      core::Image image(rasterizer.textWidth(sample), rasterizer.textHeight(sample));
      rasterizer.textOut(image, 0, 0, sample);
    }
  } catch (const core::Error&) {
  }
  return 0;
}
