#include "cli/png_file.h"

#include <png.h>

#include <cstdio>

#include "core/text/error.h"

namespace cli {
namespace {

// libpng's write state, destroyed however the write ends.
class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngWriter::fail, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      png_destroy_write_struct(&png_, &info_);
      throw core::Error("Cannot start libpng");
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  std::string write(const core::SheetPicture& picture) {
    // libpng reports a failure by jumping back here; nothing between holds a destructor.
    if (setjmp(png_jmpbuf(png_))) throw core::Error(std::string("Cannot write the PNG: ") + message_);
    png_set_write_fn(png_, &bytes_, &PngWriter::append, nullptr);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png_, 6);
    png_write_info(png_, info_);
    for (int y = 0; y < picture.height; ++y) {
      png_write_row(png_, picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3);
    }
    png_write_end(png_, nullptr);
    return std::move(bytes_);
  }

 private:
  // libpng's error handler must not return, and no exception may cross its C frames: the
  // message is kept and the write jumps back to its start.
  [[noreturn]] static void fail(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(self->message_, sizeof self->message_, "%s", message);
    png_longjmp(png, 1);
  }
  static void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::string bytes_;
  char message_[256] = "";
};

}  // namespace

std::string pngBytes(const core::SheetPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) throw core::Error("The sheet is empty: there is no glyph to show");
  return PngWriter().write(picture);
}

}  // namespace cli
