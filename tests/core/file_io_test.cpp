/*
 * Exercises file writing, reading, saving with a backup and path handling against a real scratch
 * folder made afresh for each fixture test. A test puts files in place with plain streams, calls
 * the code under test, then reads the bytes back with plain streams, so a fault shared by the
 * library's own reader and writer cannot cancel out. Failures are compared by their whole message,
 * and folder listings show whether a temporary file stayed behind. The path test needs no folder:
 * it takes std::filesystem as its reference.
 */
#include "core/text/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/text/error.h"
#include "core/text/path_text.h"
#include "core/formats/save.h"
#include "core/formats/export_format.h"
#include "test_support.h"
#include "scratch_folder.h"

namespace core {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::freshScratchFolder("rasterfont_io_");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void put(const std::string& file, const std::string& bytes) {
    // The unnamed stream dies at the end of this statement, which flushes and closes the file
    // before the caller goes on.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string get(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Directory iteration has no set order, hence the sort before names are compared. Subfolders are
  // named but not entered.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Catches Error alone: another exception type escapes and fails the test. An action that does
  // not throw yields "no failure", which then mismatches the expected message.
  static std::string messageOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& error) {
      return error.what();
    }
    return "no failure";
  }

  fs::path dir_;
};

TEST_F(FileIo, WritesExactBytesAndReplacesKeepingTheMode) {
  const std::string file = path("font.Cpp");
  writeFileAtomically(file, "first\r\n");
  EXPECT_EQ(get(file), "first\r\n");
  ::chmod(file.c_str(), 0740);
  // The explicit length keeps the NUL: built from the literal alone, the string would stop after
  // "a".
  writeFileAtomically(file, std::string("a\0b", 3));
  EXPECT_EQ(get(file), std::string("a\0b", 3));
  struct stat info {};
  ::stat(file.c_str(), &info);
  // The mask drops the file-type bits. 0740 has an owner execute bit that newly created files
  // normally lack, so a replacement with a default mode would show here.
  EXPECT_EQ(info.st_mode & 07777, 0740u);
  EXPECT_EQ(entries(), std::vector<std::string>{"font.Cpp"});
}

TEST_F(FileIo, ASymlinkStaysALinkAndItsTargetGetsTheData) {
  put(path("real.txt"), "old");
  fs::create_symlink("real.txt", path("link.txt"));
  writeFileAtomically(path("link.txt"), "new");
  // Renaming a new file over the link itself would leave a regular file here and "old" in
  // real.txt.
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(get(path("real.txt")), "new");
}

TEST_F(FileIo, FailuresNameTheFileAndDamageNothing) {
  fs::create_directory(path("taken"));
  EXPECT_EQ(messageOf([&] { writeFileAtomically(path("taken"), "x"); }),
            "Cannot create file " + path("taken"));
  EXPECT_EQ(messageOf([&] { writeFileAtomically(path("missing/f.txt"), "x"); }),
            "Cannot create file " + path("missing/f.txt"));
  // /dev/full opens normally and refuses the data with ENOSPC, so this reaches the write error
  // rather than the create error above.
  EXPECT_EQ(messageOf([] { writeFileAtomically("/dev/full", "x"); }),
            "Cannot write file /dev/full: No space left on device");
  EXPECT_EQ(entries(), std::vector<std::string>{"taken"});
}

TEST_F(FileIo, AShortWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string file = path("font.txt");
  put(file, "old content");
  // A file-size limit makes the write stop short, as a full disk does.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit drops, so the process may raise it again without privileges. Of 4096 bytes
  // 16 fit; with SIGXFSZ ignored, the write past them returns an error instead of killing the
  // process.
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The message is kept and checked only after the limit is restored, because the limit binds the
  // whole process, including test output sent to a file.
  const std::string message = messageOf([&] { writeFileAtomically(file, std::string(4096, 'x')); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "Cannot write file " + file + ": File too large");
  EXPECT_EQ(get(file), "old content");
  EXPECT_EQ(entries(), std::vector<std::string>{"font.txt"});
}

TEST_F(FileIo, ReadFailures) {
  ::mkfifo(path("fifo").c_str(), 0600);
  fs::create_directory(path("dir"));
  // A plain blocking open of a FIFO waits for a writer, so a reader that did not rule it out would
  // hang here.
  for (const std::string& name : {path("none.txt"), path("dir"), path("fifo")}) {
    EXPECT_EQ(messageOf([&] { readFile(name); }), "Cannot open file " + name);
  }
  const std::string big = path("big.txt");
  // The comma operator creates the file before resize_file needs it. The size is one byte past the
  // limit, the smallest that must be refused.
  fs::resize_file((put(big, ""), big), kMaxReadFileSize + 1);
  EXPECT_EQ(messageOf([&] { readFile(big); }),
            "File " + big + " is too large: a font file is at most 64 MiB");
  // Cut back to 5 bytes, the same file reads normally; the bytes added by growing it are zeros.
  fs::resize_file(big, 5);
  EXPECT_EQ(readFile(big), std::string(5, '\0'));
}

TEST_F(FileIo, SaveWritesTheExportAndATableFileBackup) {
  Document doc = testing::documentWith(65, 2, {{5, 6, 9}, {4, 7, 5}});
  const SavedTexts texts = saveWithBackup(path("font.asm"), doc, *findExportFormat("asm"));
  EXPECT_EQ(get(path("font.asm")), testing::readData("example/expected.asm"));
  EXPECT_EQ(get(path("font.asm.bak")), testing::readData("example/table.txt"));
  EXPECT_EQ(texts.backup, testing::readData("example/table.txt"));

  // With the table format as the export format, the file and its backup must hold the same text.
  saveWithBackup(path("a.txt"), doc, tableFileFormat());
  EXPECT_EQ(get(path("a.txt")), get(path("a.txt.bak")));

  EXPECT_THROW(saveWithBackup(path("nodir/x.Cpp"), doc, *findExportFormat("cpp")), Error);
  EXPECT_FALSE(fs::exists(path("nodir/x.Cpp.bak")));

  // Both or neither: a directory in the backup's way leaves the export file as it was.
  put(path("both.cpp"), "old");
  fs::create_directory(path("both.cpp.bak"));
  EXPECT_THROW(saveBothOrNeither(path("both.cpp"), doc, *findExportFormat("cpp")), Error);
  EXPECT_EQ(get(path("both.cpp")), "old");
}

// A text made as it is written: whole in the file once made; when making it fails, the old
// file stays and nothing is left beside it; a write that fails says so.
TEST_F(FileIo, WritesATextMadeInParts) {
  put(path("t.txt"), "old");
  writeFileAtomically(path("t.txt"), [](const TextSink& sink) { sink("a"), sink(""), sink("bc"); });
  EXPECT_EQ(get(path("t.txt")), "abc");
  EXPECT_EQ(messageOf([&] {
              // The error comes after one part was already handed over, and must reach the caller
              // with its message unchanged.
              writeFileAtomically(path("t.txt"), [](const TextSink& sink) { sink("half"), throw Error("cut short"); });
            }),
            "cut short");
  EXPECT_EQ(get(path("t.txt")), "abc");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(messageOf([] { writeFileAtomically("/dev/full", [](const TextSink& sink) { sink("x"); }); }),
            "Cannot write file /dev/full: No space left on device");
}

// Paths as text read as std::filesystem reads them (but for a trailing slash, which is dropped).
TEST(PathText, ReadsPathsAsTheFileSystemLibraryDoes) {
  const char* const paths[] = {"a/b",   "b",     "/b",    "/",       "a/b/c.pcf", "a//b", "//b",   "a/./b/../c",
                               "/../x", "../x",  "../..", "a/..",    "./a",       ".",    "a/../..", "/a/b/../../..",
                               "fonts/../../a.pcf"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    // For example, "a/./b/../c" becomes "a/c", "a/.." becomes "." and "/../x" becomes "/x", as
    // nothing lies above the root.
    EXPECT_EQ(normalPath(path), fs::path(path).lexically_normal().string());
    EXPECT_EQ(parentFolder(path), fs::path(path).parent_path().string());
  }
  EXPECT_EQ(normalPath(""), "");
  // Checked against literals because lexically_normal would give "a/b/" both here and for "a/b/."
  // below.
  EXPECT_EQ(normalPath("a/b/"), "a/b");
  EXPECT_EQ(normalPath("a/b/."), "a/b");
  EXPECT_EQ(absolutePath("/x/y"), "/x/y");
  EXPECT_EQ(absolutePath("y"), (fs::current_path() / "y").string());
}

// Folders made as deep as asked, the files of a folder found through links, nothing from what
// cannot be read.
TEST_F(FileIo, MakesFoldersAndListsTheirFiles) {
  EXPECT_TRUE(createFolders(path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(path("a/b/c")));
  // Folders that already exist count as success.
  EXPECT_TRUE(createFolders(path("a/b")));
  put(path("a/file"), "x");
  EXPECT_FALSE(createFolders(path("a/file/d")));
  fs::create_symlink(path("a/file"), path("a/link"));
  fs::create_symlink(path("a/missing"), path("a/dangling"));
  std::vector<std::string> files = filesIn(path("a"));
  std::sort(files.begin(), files.end());
  // The subfolder b and the dangling link are left out; the good link is listed under its own
  // path, not its target's.
  EXPECT_EQ(files, (std::vector<std::string>{path("a/file"), path("a/link")}));
  EXPECT_TRUE(filesIn(path("none")).empty());
  EXPECT_TRUE(pathExists(path("a/b")));
  EXPECT_FALSE(pathExists(path("a/dangling")));
}

}  // namespace
}  // namespace core
