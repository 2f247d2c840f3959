#include "core/formats/export_format.h"

#include <algorithm>
#include <array>

#include "core/formats/export_text.h"
#include "core/formats/font_reading.h"

namespace core {
namespace {

const ExportOption* const kCOptions[] = {&kNameOption, &kLayoutOption, &kUtf8DecoderOption, &kReplacementOption};
const ExportOption* const kAvrAsmOptions[] = {&kNameOption};
const ExportOption* const kGfxOptions[] = {&kNameOption, &kBaselineOption, &kGfxTypesOption, &kUtf8DecoderOption,
                                           &kReplacementOption};
const ExportOption* const kBdfOptions[] = {&kBaselineOption, &kBdfEncodingOption};

const std::array kFormats = {
    ExportFormat{"cpp", "FOR C++", ".cpp .h .hpp .c", &writeCpp, {}, &isCppText, &readCpp},
    ExportFormat{"asm", "ASM", ".asm .inc", &writeAsm, {}, &isAsmText, &readAsm},
    ExportFormat{"txt", "TXT", ".txt", &writeTableFile, {}, nullptr, &readTableFile, &streamTableFile},
    ExportFormat{"c", "C", ".h .hpp .c .cpp", &writeC, kCOptions, &isCText, &readC},
    ExportFormat{"avr-asm", "AVR ASM", ".inc .asm", &writeAvrAsm, kAvrAsmOptions, &isAvrAsmText, &readAvrAsm},
    ExportFormat{"gfx", "GFX", ".h", &writeGfx, kGfxOptions, &isGfxText, &readGfx},
    ExportFormat{"bdf", "BDF", ".bdf", &writeBdf, kBdfOptions, &isBdfText, &readBdf},
};

}  // namespace

std::span<const ExportFormat> exportFormats() { return kFormats; }

const ExportFormat* findExportFormat(std::string_view id) {
  const auto found = std::find_if(kFormats.begin(), kFormats.end(),
                                  [&](const ExportFormat& format) { return format.id == id; });
  return found == kFormats.end() ? nullptr : &*found;
}

const ExportFormat& tableFileFormat() { return kFormats[2]; }

}  // namespace core
