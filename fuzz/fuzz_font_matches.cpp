// The font-match cache file, as another run or a hand may have left it: it is read as a cache, or
// passed over; every request then answers, and a match it gives names a file that is still the
// regular file it was kept for.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/font_match_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // What fontconfig reads unset, as the seeds' stamp has it: their entries are taken.
  static const bool cleared = [] {
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "HOME", "FC_LANG", "LANG", "LC_ALL", "LC_CTYPE"}) {
      ::unsetenv(name);
    }
    return true;
  }();
  (void)cleared;
  // The cache file in memory: no path leads to it once the process is gone.
  static const int fd = ::memfd_create("rasterfont_fuzz_matches", MFD_CLOEXEC);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t written = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (written <= 0) std::abort();
    done += static_cast<std::size_t>(written);
  }
  render::FontMatchCache cache("/proc/self/fd/" + std::to_string(fd));
  for (const char* family : {"DejaVu Sans", "Arial", "", "x"}) {
    for (const bool bold : {false, true}) {
      const auto match = cache.find(family, bold, !bold);
      if (!match) continue;
      struct stat info {};
      if (::stat(match->file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !match->cached) std::abort();
    }
  }
  return 0;
}
