// Matches kept between runs: a second lookup of the same family needs no fontconfig start, and
// a font added to a font folder, another configuration or a damaged cache file make fontconfig
// answer again. A configuration of its own (FONTCONFIG_FILE) gives the test its own font folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "render/font_lookup.h"
#include "render/font_match_cache.h"
#include "render/freetype_rasterizer.h"
#include "scratch_folder.h"

namespace render {
namespace {

namespace fs = std::filesystem;

class FontMatchCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::freshScratchFolder("rasterfont_matches_");
    fs::create_directories(dir_ / "fonts");
    fs::create_directories(dir_ / "config");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ / "fonts/DejaVuSans.ttf");
    std::ofstream(dir_ / "config/fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                          "<fontconfig>\n  <dir>" << (dir_ / "fonts").string()
                                       << "</dir>\n  <cachedir>" << (dir_ / "fc-cache").string() << "</cachedir>\n</fontconfig>\n";
    const char* previous = std::getenv("FONTCONFIG_FILE");
    previous_ = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("FONTCONFIG_FILE", (dir_ / "config/fonts.conf").c_str(), 1);
  }
  void TearDown() override {
    if (previous_) {
      ::setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
    } else {
      ::unsetenv("FONTCONFIG_FILE");
    }
    fs::remove_all(dir_);
  }
  std::string cache() const { return (dir_ / "cache/matches").string(); }

  fs::path dir_;
  std::optional<std::string> previous_;
};

TEST_F(FontMatchCacheTest, ASecondLookupNeedsNoFontconfigUntilSomethingChanges) {
  FontMatch first;
  {
    FontLookup lookup(cache());
    first = lookup.match("DejaVu Sans", false, false);
    EXPECT_TRUE(lookup.startedFontconfig());
    EXPECT_EQ(first.file, (dir_ / "fonts/DejaVuSans.ttf").string());
    EXPECT_FALSE(first.substituted);
  }
  ASSERT_TRUE(fs::exists(cache()));
  {
    FontLookup lookup(cache());
    const FontMatch again = lookup.match("DejaVu Sans", false, false);
    EXPECT_FALSE(lookup.startedFontconfig());
    EXPECT_EQ(again.file, first.file);
    EXPECT_EQ(again.family, first.family);
    // Another request is fontconfig's to answer, and is kept beside the first.
    const FontMatch bold = lookup.match("DejaVu Sans", true, false);
    EXPECT_TRUE(lookup.startedFontconfig());
    EXPECT_EQ(bold.file, first.file);  // the folder has no bold face
  }
  {
    FontLookup lookup(cache());
    EXPECT_EQ(lookup.match("DejaVu Sans", true, false).file, first.file);
    EXPECT_FALSE(lookup.startedFontconfig());
  }
  // A font added to the folder: its time changed, fontconfig answers again (and finds it).
  sleep(1);
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", dir_ / "fonts/DejaVuSans-Bold.ttf");
  {
    FontLookup lookup(cache());
    const FontMatch bold = lookup.match("DejaVu Sans", true, false);
    EXPECT_TRUE(lookup.startedFontconfig());
    EXPECT_EQ(bold.file, (dir_ / "fonts/DejaVuSans-Bold.ttf").string());
  }
  // Another language for matching: another answer may be right, so it is asked again.
  const char* lang = std::getenv("LANG");
  const std::optional<std::string> previousLang = lang ? std::optional<std::string>(lang) : std::nullopt;
  ::setenv("LANG", "ru_RU.UTF-8", 1);
  {
    FontLookup lookup(cache());
    lookup.match("DejaVu Sans", false, false);
    EXPECT_TRUE(lookup.startedFontconfig());
  }
  previousLang ? ::setenv("LANG", previousLang->c_str(), 1) : ::unsetenv("LANG");
  // A damaged cache file is no cache.
  std::ofstream(cache()) << "rasterfont-font-matches 1\nenv 9999:";
  {
    FontLookup lookup(cache());
    EXPECT_EQ(lookup.match("DejaVu Sans", false, false).file, first.file);
    EXPECT_TRUE(lookup.startedFontconfig());
  }
  // No cache path: fontconfig every time, nothing written.
  fs::remove(cache());
  {
    FontLookup lookup("");
    lookup.match("DejaVu Sans", false, false);
    EXPECT_TRUE(lookup.startedFontconfig());
  }
  EXPECT_FALSE(fs::exists(cache()));
}

// A kept match is used only when its file still is the font it was kept for: an entry naming a
// file that is no font, or another family's, is passed over for fontconfig's answer, and a
// cache path that is no regular file is neither read nor written.
TEST_F(FontMatchCacheTest, OnlyARegularFileOfTheRightFontIsTrusted) {
  const std::string dejavu = (dir_ / "fonts/DejaVuSans.ttf").string();
  std::ofstream(dir_ / "notafont.ttf") << "not a font\n";
  const struct {
    const char* why;
    std::string file;
  } lies[] = {
      {"no font", (dir_ / "notafont.ttf").string()},
      {"another family", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
      {"no file", (dir_ / "gone.ttf").string()},
  };
  for (const auto& lie : lies) {
    SCOPED_TRACE(lie.why);
    fs::remove(cache());
    {
      FontMatch claimed;
      claimed.file = lie.file;
      claimed.family = "DejaVu Sans";
      claimed.style = "Book";
      FontMatchCache(cache()).store("DejaVu Sans", false, false, claimed, {});
    }
    FontLookup lookup(cache());
    FreeTypeRasterizer rasterizer(&lookup);
    rasterizer.setFont({"DejaVu Sans", 12});
    EXPECT_EQ(rasterizer.font().family, "DejaVu Sans");
    EXPECT_FALSE(rasterizer.font().substituted);
    EXPECT_TRUE(lookup.startedFontconfig());
    // fontconfig's answer replaced the lie: the next run trusts it and starts nothing.
    FontLookup next(cache());
    FreeTypeRasterizer again(&next);
    again.setFont({"DejaVu Sans", 12});
    EXPECT_EQ(next.match("DejaVu Sans", false, false).file, dejavu);
    EXPECT_FALSE(next.startedFontconfig());
  }

  // A FIFO where the cache would be: every run answers, none waits for a reader.
  fs::remove(cache());
  ASSERT_EQ(::mkfifo(cache().c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);  // a hang ends the child with SIGALRM, which the parent sees
    FontLookup lookup(cache());
    _exit(lookup.match("DejaVu Sans", false, false).file == dejavu ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  struct stat info {};
  ASSERT_EQ(::stat(cache().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace render
