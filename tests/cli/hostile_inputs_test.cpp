// rasterfont-cli against hostile inputs, as a separate process: every one ends with its exit
// status and a message naming what was wrong, writes nothing, and keeps its memory bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The default status of -1 matches no finished child: exit codes run from 0 to 255 and a signal
// gives 128 plus its number. It comes back when runCli could not start anything.
struct Outcome {
  int status = -1;
  std::string err;
  long peakKiB = 0;
};

// Reads the bytes as they are, without changing line ends. A path that cannot be opened gives an
// empty string and no error, so a missing file and an empty one look alike to the caller.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The defaults describe a plain run that ends well or badly on its own. pipedOutput wins over
// standardOutput when both are set, and a caller's designated initializers must follow the order
// of the fields here.
struct RunOptions {
  bool ordinaryUser = false;  // as "nobody" when the tests run as root, who may write anything
  const char* standardOutput = "/dev/null";  // nullptr: closed
  rlim_t fileSizeLimit = RLIM_INFINITY;  // a write beyond it kills the process (SIGXFSZ)
  bool appendOutput = false;  // standard output opened as ">>" opens it
  std::string* pipedOutput = nullptr;  // standard output a pipe, as "| cat" makes it; read here
};

// Forks, sets up the descriptors, user and limits in the child, then execs the program, while the
// parent drains the pipe if there is one and waits. There is no timeout: a program that hangs
// hangs the test too.
Outcome runCli(const std::vector<std::string>& arguments, const fs::path& scratch,
               RunOptions options = {}) {
  // execv takes pointers to writable characters, so the arguments are copied. argv points into
  // these copies, so none of them may be changed or moved before the exec.
  std::vector<std::string> copies = arguments;
  std::string program = RASTERFONT_CLI;
  std::vector<char*> argv{program.data()};
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Standard error goes to a file rather than a pipe, so the child can write any amount without
  // the parent having to read two streams at once. Each run truncates it.
  const fs::path errPath = scratch / "stderr";
  int pipeEnds[2] = {-1, -1};
  // The empty Outcome has status -1, which no test expects, so a pipe that could not be made shows
  // up as a failed status check.
  if (options.pipedOutput && ::pipe(pipeEnds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before the user changes below, because permissions are checked at the opening: the
    // descriptor stays writable for the ordinary user even when root owns the file.
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(in, 0), ::dup2(err, 2);
    // Exactly one of three outputs is set up: the pipe, a named file, or a closed descriptor 1.
    // The original pipe ends are closed after the dup2, so the program holds the write end only as
    // its standard output.
    if (options.pipedOutput) {
      ::dup2(pipeEnds[1], 1);
      ::close(pipeEnds[0]), ::close(pipeEnds[1]);
    } else if (options.standardOutput) {
      ::dup2(::open(options.standardOutput, O_WRONLY | (options.appendOutput ? O_APPEND : 0)), 1);
    } else {
      ::close(1);
    }
    // The order matters: once the user is no longer root, the groups can no longer be changed. A
    // failure ends the child with 125, so that a case never runs with root's rights by mistake.
    if (options.ordinaryUser && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(125);
    }
    // Soft and hard limit are the same, so the program cannot raise its own limit again, and both
    // survive the exec. The limit holds for each file written, standard error included.
    const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which would otherwise print buffered test output a second time.
    _exit(126);
  }
  Outcome outcome;
  // The parent closes its write end first, or read would never see the end of the output. Reading
  // comes before the wait because a child that fills the pipe blocks until someone reads, and
  // would then never exit.
  if (options.pipedOutput) {
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
      options.pipedOutput->append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
  }
  int status = 0;
  // wait4 reports the usage of this one child. RUSAGE_CHILDREN would give the largest of all
  // children so far, so that one heavy case would hide the later ones.
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  // The convention of the shells: a normal exit gives its code, a death by signal 128 plus the
  // signal, so SIGXFSZ, 25 on common Linux platforms, is seen as 153.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Linux gives ru_maxrss in KiB, which is the unit of the bounds in the tests.
  outcome.peakKiB = usage.ru_maxrss;
  outcome.err = slurp(errPath);
  return outcome;
}

// What the program takes only to start (under the sanitizers some 48 MiB of their own): the
// memory bounds below are of what a job takes beyond it.
long startKiB(const fs::path& scratch) {
  // Measured once for the process, at the first call, and reused by later tests with other
  // folders. That first call overwrites the "stderr" file in scratch, which does no harm because
  // runCli has already copied the text into its Outcome.
  static const long start = runCli({"--version"}, scratch).peakKiB;
  return start;
}

// Every test gets a folder of its own. Inputs and the captured standard error lie in dir_ itself,
// and "out" is apart from them so that a test can ask whether the program wrote anything there.
class HostileInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::freshScratchFolder("rasterfont_hostile_");
    fs::create_directories(dir_ / "out");
    // Open to the ordinary user that some cases run as.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "out", fs::perms::all);
  }
  // remove_all deletes symbolic links without following them, so the looping links of some tests
  // are no obstacle. It also runs after an ASSERT has ended a test early.
  void TearDown() override { fs::remove_all(dir_); }

  // Writes or replaces a file and returns its path, so that it can stand inside an argument list.
  // The temporary stream is closed at the end of its statement, so the bytes are in the file
  // before the path is handed out.
  std::string file(const std::string& name, const std::string& bytes) const {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string out() const { return (dir_ / "out" / "font.cpp").string(); }

  fs::path dir_;
};

// The last line gets its "\n" too: lines(6, "") is six empty lines, and a count of 0 gives an
// empty string.
std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST_F(HostileInputs, EachEndsWithItsStatusAndMessageAndWritesNothing) {
  // The fixed seed makes the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(1);
  std::string garbage(65536, '\0');
  // One draw in about 251 is forced to a newline, and the other bytes can be one by chance. This
  // gives some 500 lines in 65536 bytes, so the garbage is not turned down merely for having fewer
  // than 9 lines.
  for (char& byte : garbage) byte = static_cast<char>(random() % 251 == 0 ? '\n' : random());
  garbage[0] = '\x01';
  const std::string millionDigits(1000000, '7');
  const std::string bigFile = file("big.txt", "");
  // Extends the empty file to 68157440 bytes, 1 MiB over the limit named in the message. On file
  // systems with sparse files this takes next to no disk space.
  fs::resize_file(bigFile, 65u << 20);
  // No process ever writes to this FIFO, so an ordinary blocking open for reading would wait for
  // ever. The cases below pass only if the program refuses it without waiting.
  const std::string fifo = (dir_ / "fifo").string();
  ::mkfifo(fifo.c_str(), 0600);
  std::string font = slurp("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Only the last byte is gone, so the table directory is whole and the table that reaches the
  // end, 'prep', is the one reported as too long.
  const std::string lessOneByte = file("cut1.ttf", font.substr(0, font.size() - 1));
  std::string escapeTag = font.substr(0, font.size() - 1);  // 'prep' renamed to an escape
  // The first "prep" in the file is the tag in the table directory. The replacement is four bytes
  // as well, ESC [ 2 J, so no offset in the font moves, and the expected message shows the ESC as
  // \x1B.
  escapeTag.replace(escapeTag.find("prep"), 4, "\x1b[2J");
  const std::string escapeTagFont = file("tag.ttf", escapeTag);
  const std::string escapeName = (dir_ / "\x1b]0;title\x07.txt").string();
  // Must come after the two copies above, which need the whole font. What is left is the first
  // 2000 bytes.
  font.resize(2000);

  // In the cases below status 1 stands for an input that cannot be used and 2 for a command line
  // that is wrong.
  struct Case {
    std::string why;
    std::vector<std::string> arguments;
    int status;
    std::string message;  // the whole of standard error; "*" ends a prefix
  };
  // The file() calls run while this list is built, so all inputs exist before the first case. The
  // short tables have at least 9 lines, so that the named value is refused and not the length:
  // "65\n-5\n1\n1\n" and six empty lines make 10. 2147483648 is no valid integer, while 2147483647
  // passes as one and the error comes later, at an empty value.
  const std::vector<Case> cases = {
      {"binary garbage", {"convert", file("garbage.bin", garbage)}, 1,
       (dir_ / "garbage.bin").string() + " is no font this program reads: it reads table files, its own cpp, asm, c, "
                                         "avr-asm, gfx, bdf, u8g2 and lvgl exports, Adafruit GFX headers, BDF fonts, u8g2 fonts and "
                                         "1-bit LVGL fonts in C\n"},
      {"empty file", {"convert", file("empty.txt", "")}, 1,
       (dir_ / "empty.txt").string() + " is not a table file: it has fewer than 9 lines\n"},
      {"negative count", {"convert", file("neg.txt", "65\n-5\n1\n1\n" + lines(6, ""))}, 1,
       (dir_ / "neg.txt").string() + ": '-5' is not a valid row count\n"},
      {"zero count", {"convert", file("zero.txt", "65\n0\n1\n1\n" + lines(6, ""))}, 1,
       (dir_ / "zero.txt").string() + ": '0' is not a valid row count\n"},
      {"count 2^31", {"convert", file("2p31.txt", "65\n2147483648\n1\n1\n" + lines(6, "0"))}, 1,
       (dir_ / "2p31.txt").string() + ": '2147483648' is not a valid integer value\n"},
      {"count 2^31 - 1", {"convert", file("max.txt", "65\n2147483647\n1\n1\n" + lines(6, "0"))}, 1,
       (dir_ / "max.txt").string() + ": '' is not a valid integer value\n"},
      {"FONT_Y -5", {"convert", file("y-5.txt", "65\n2\n-5\n1\n\n5\n" + lines(4, ""))}, 1,
       (dir_ / "y-5.txt").string() + ": '-5' is not a valid glyph height\n"},
      {"FONT_Y 100000", {"convert", file("y1e5.txt", "65\n2\n100000\n1\n\n5\n\n" + lines(50, "1"))},
       1, (dir_ / "y1e5.txt").string() + ": '' is not a valid integer value\n"},
      {"a million digits", {"convert", file("digits.txt", "65\n2\n1\n1\n\n5\n\n" + millionDigits + "\n\n")},
       1, (dir_ / "digits.txt").string() + ": '" + millionDigits.substr(0, 4096) + "\u2026' is not a valid integer value\n"},
      {"65 MiB", {"convert", bigFile}, 1,
       "File " + bigFile + " is too large: a font file is at most 64 MiB\n"},
      {"a directory", {"convert", dir_.string()}, 1, "Cannot open file " + dir_.string() + "\n"},
      {"a FIFO", {"convert", fifo}, 1, "Cannot open file " + fifo + "\n"},
      {"missing", {"convert", (dir_ / "none.txt").string()}, 1,
       "Cannot open file " + (dir_ / "none.txt").string() + "\n"},
      {"truncated font", {"render", "--font-file", file("cut.ttf", font)}, 1, "Cannot *"},
      {"a font less its last byte", {"render", "--font-file", lessOneByte}, 1,
       "Cannot use font file " + lessOneByte +
           ": it is damaged (table 'prep' runs past the end of the file)\n"},
      {"a table tag that is an escape sequence", {"render", "--font-file", escapeTagFont}, 1,
       "Cannot use font file " + escapeTagFont +
           ": it is damaged (table '\\x1B[2J' runs past the end of the file)\n"},
      {"a missing file named with escapes", {"convert", escapeName}, 1,
       "Cannot open file " + dir_.string() + "/\\x1B]0;title\\x07.txt\n"},
      {"a FIFO as font", {"render", "--font-file", fifo}, 1,
       "Cannot open font file " + fifo + ": not a regular file\n"},
      {"not a font", {"render", "--font-file", file("text.ttf", "hello")}, 1,
       "Cannot open font file " + (dir_ / "text.ttf").string() + ": unknown file format\n"},
      {"--height abc", {"render", "--height", "abc"}, 2, "rasterfont-cli: --height: 'abc' is not a number*"},
      {"--range 300-10", {"render", "--range", "300-10"}, 2, "rasterfont-cli: --range: 300 is outside 0..255*"},
      {"--size -1", {"render", "--size", "-1"}, 2, "rasterfont-cli: --size: -1 is outside 0..255*"},
  };
  long worstKiB = 0;
  std::string worst;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> arguments = c.arguments;
    // Every case gets a good output path and a backup request, so that a run which wrongly went on
    // would leave something in "out".
    arguments.insert(arguments.end(), {"-o", out(), "--backup"});
    const Outcome outcome = runCli(arguments, dir_);
    EXPECT_EQ(outcome.status, c.status);
    if (c.message.ends_with('*')) {
      // The "*" is cut off and the rest must begin the message. This is for messages whose end is
      // not fixed here, such as the text after an error in the command line.
      EXPECT_TRUE(outcome.err.starts_with(c.message.substr(0, c.message.size() - 1))) << outcome.err;
    } else {
      EXPECT_EQ(outcome.err, c.message);
    }
    // Covers an export, a backup and a leftover temporary file alike. No case may write there, so
    // the folder is not emptied between them.
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
    // The unit is KiB, so the bound is 256 MiB above a bare start. A single byte for each of the
    // 2147483647 rows claimed in max.txt would already take 2 GiB, eight times as much.
    EXPECT_LT(outcome.peakKiB - startKiB(dir_), 256 * 1024);  // bounded: nothing sized from a claim in the file
    if (outcome.peakKiB > worstKiB) worstKiB = outcome.peakKiB, worst = c.why;
  }
  // For the log only. Unlike the bound, this figure includes what the program takes to start.
  std::cout << "peak memory of the worst case (" << worst << "): " << worstKiB << " KiB\n";
}

TEST_F(HostileInputs, OddButValidHeadersLoad) {
  struct Case {
    std::string why;
    std::string table;
    std::string expected;  // a part of the TXT export
  };
  // The inputs end their lines with "\n" and the TXT export with "\r\n". In the first case the
  // fourth line goes in as 0 and comes out as 1, with the single row value 9 kept.
  const Case cases[] = {
      {"n = 0 reads one line per row", "65\n2\n1\n0\n\n5\n\n9\n\n", "65\r\n2\r\n1\r\n1\r\n\r\n5\r\n\r\n9\r\n"},
      {"n = 100 reads 100 lines per row, bytes from the fifth on weigh 0",
       "65\n2\n1\n100\n\n5\n\n" + lines(100, "1"), "\r\n1\r\n1\r\n1\r\n1\r\n1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string output = (dir_ / "out" / "font.txt").string();
    const Outcome outcome =
        runCli({"convert", file("odd.txt", c.table), "--format", "txt", "-o", output}, dir_);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(slurp(output).find(c.expected), std::string::npos) << slurp(output);
  }
}

// Standard output full or closed: every command fails, none reports success.
TEST_F(HostileInputs, OutputThatCannotBeWrittenFails) {
  // The second line is one more than the number of codes: 3 stands for codes 65 and 66. Two values
  // follow, one for each glyph, and then four, one for each of their two rows.
  const std::string table = file("table.txt", "65\n3\n2\n1\n\n5\n4\n\n6\n9\n7\n5\n");
  const std::vector<std::vector<std::string>> commands = {
      {"fonts"}, {"--help"}, {"convert", table}, {"render", "--range", "65-66"}};
  for (const auto& arguments : commands) {
    // /dev/full can be opened but fails each write with "No space left on device". The cast gives
    // both list elements one type, which the deduction in a range-based for needs.
    for (const char* output : {"/dev/full", static_cast<const char*>(nullptr)}) {
      SCOPED_TRACE(arguments.front() + (output ? " to a full disk" : " to a closed output"));
      const Outcome outcome = runCli(arguments, dir_, {.standardOutput = output});
      EXPECT_EQ(outcome.status, 1);
      // The cause, as the system gives it.
      EXPECT_TRUE(outcome.err.ends_with(output ? "Cannot write to standard output: No space left on device\n"
                                               : "Cannot write to standard output: Bad file descriptor\n"))
          << outcome.err;
    }
  }
}

// Fonts that render, but not as a script would expect: what they give, and what they say.
TEST_F(HostileInputs, OddFontsRenderWhatTheyHoldAndSaySo) {
  const std::string fonts = RASTERFONT_TEST_DATA "/fonts/";
  const std::string output = (dir_ / "out" / "font.txt").string();
  // The table-file bytes of the first glyph's rows.
  const auto glyphBytes = [](const std::string& table, int rows) {
    std::vector<int> bytes;
    std::size_t at = 0;
    // Skips seven lines, numbered 0 to 6: four of header, an empty one, one width and another
    // empty one. This fits only a table of one glyph with one line per row, and each line must end
    // in "\r\n".
    for (int line = 0; at < table.size(); ++line) {
      const std::size_t end = table.find("\r\n", at);
      if (line >= 7 && static_cast<int>(bytes.size()) < rows) bytes.push_back(std::stoi(table.substr(at, end - at)));
      at = end + 2;
    }
    return bytes;
  };
  // err is what the program must say before any report of cut glyphs, and check looks at the
  // exported text.
  struct Case {
    std::string why;
    std::vector<std::string> arguments;
    std::string err;
    std::function<void(const std::string&)> check;
  };
  // The second number of an export is again the codes plus one: the default range 32 to 255 has
  // 224 codes and gives 225, and 4 to 108 has 105 and gives 106. Code 192 is 0xC0, found in the
  // symbol font at 0xF0C0.
  const Case cases[] = {
      {"a family name that would close the header comment",
       {"--font-file", fonts + "injected_name.ttf", "--range", "65-65", "--format", "cpp"},
       "",
       [](const std::string& text) {
         const std::string header = text.substr(0, text.find("\r\n"));
         EXPECT_NE(header.find(":X * / int injected = 1; / *, "), std::string::npos) << header;
         EXPECT_EQ(header.find("*/"), header.size() - 2) << header;
       }},
      {"a symbol font: codes at 0xF000 + the byte",
       {"--font-file", fonts + "symbol.ttf", "--range", "192-192", "--format", "txt"},
       "",
       [&](const std::string& text) { EXPECT_EQ(glyphBytes(text, 12)[5], 255) << text; }},
      {"no glyph for most of the range",
       {"--font-file", fonts + "injected_name.ttf", "--format", "txt"},
       "font \"X */ int injected = 1; /*\" has no glyph for 220 of 224 codes\n",
       [](const std::string& text) { EXPECT_TRUE(text.starts_with("32\r\n225\r\n")); }},
      {"a damaged font's empty glyphs on a line of millions of pixels",
       {"--font-file", fonts + "absurd_metrics.ttf", "--size", "93", "--dpi", "1858", "--range",
        "4-108", "--height", "0", "--format", "txt"},
       "font \"Seed\" has no glyph for 76 of 105 codes\nfont \"Seed\" drew no ink for any glyph of the range\n",
       [](const std::string& text) { EXPECT_TRUE(text.starts_with("4\r\n106\r\n0\r\n1\r\n")); }},
      {"the largest size at the highest resolution",
       {"--dpi", "2400", "--size", "255", "--font-file",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "--format", "txt"},
       "",
       [](const std::string& text) { EXPECT_TRUE(text.starts_with("32\r\n225\r\n12\r\n1\r\n")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> arguments{"render"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"-o", output});
    const Outcome outcome = runCli(arguments, dir_);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // What the fonts say of themselves; the clip report that follows is another test's.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find("glyphs cut by")), c.err);
    // 64 MiB above a bare start, a quarter of what the refused inputs are allowed, and it also
    // holds for the largest size and for the damaged metrics.
    EXPECT_LT(outcome.peakKiB - startKiB(dir_), 64 * 1024);
    c.check(slurp(output));
  }
}

// A colour emoji font's glyphs are its strikes' shapes (where their alpha covers half a pixel),
// not nothing; and a font that draws nothing at all never passes --check-fit.
TEST_F(HostileInputs, ColourAndBlankFontsAreNeverAnEmptyFontThatFits) {
  const std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
  ASSERT_TRUE(fs::exists(emoji)) << emoji << " is missing (Debian package fonts-noto-color-emoji); ./rasterfont.sh test installs it";
  const std::string output = (dir_ / "emoji.txt").string();
  const Outcome fitted = runCli({"render", "--font-file", emoji, "--range", "0xA9-0xAE", "--fit", "cell", "--format",
                                 "txt", "-o", output}, dir_);
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  const std::string table = slurp(output);
  // © and ® are inked: a line of their rows holds a byte other than 0.
  std::size_t inked = 0;
  // The inner find stops at the empty line after the header and the outer one at the empty line
  // after the widths. Adding 4 steps over "\r\n\r\n", so the loop starts at the first row value.
  for (std::size_t at = table.find("\r\n\r\n", table.find("\r\n\r\n") + 4) + 4; at < table.size();) {
    const std::size_t end = table.find("\r\n", at);
    // Compares the whole line, so "0" alone counts as blank and a value such as "10" counts as
    // ink.
    inked += table.compare(at, end - at, "0") != 0;
    at = end + 2;
  }
  EXPECT_GT(inked, 200u);
  // The same six codes without --fit: 0xA9 and 0xAE are 169 and 174, the two that the message must
  // list. Here the cut glyphs turn into status 1.
  const Outcome cut = runCli({"render", "--font-file", emoji, "--range", "0xA9-0xAE", "--check-fit", "-o", output}, dir_);
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("glyphs cut by the cell (2): 169 174"), std::string::npos) << cut.err;

  const std::string blank = RASTERFONT_TEST_DATA "/fonts/blank.ttf";
  // A font without ink has nothing that could be cut, so a test for cut glyphs alone would let it
  // through. The second line of the message is the refusal of its own that --check-fit needs for
  // this.
  const Outcome nothing = runCli({"render", "--font-file", blank, "--range", "65-65", "--check-fit", "-o", output}, dir_);
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.err, "font \"Blank\" drew no ink for any glyph of the range\n"
                         "the font drew no ink: nothing of it would reach the display\n");
  // Without the check it is written, and said.
  const Outcome written = runCli({"render", "--font-file", blank, "--range", "65-65", "-o", output}, dir_);
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.err, "font \"Blank\" drew no ink for any glyph of the range\n");
}

TEST_F(HostileInputs, ADamagedFontStillRendersInBoundedMemory) {
  const std::string output = (dir_ / "out" / "font.txt").string();
  // Here the range and the height are left at their defaults, which gives 225 and 12 in the
  // header, whereas the earlier case with this font asks for height 0.
  const Outcome outcome = runCli({"render", "--font-file", RASTERFONT_TEST_DATA "/fonts/absurd_metrics.ttf",
                                  "--format", "txt", "-o", output}, dir_);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(slurp(output).starts_with("32\r\n225\r\n12\r\n1\r\n"));
  EXPECT_LT(outcome.peakKiB - startKiB(dir_), 64 * 1024);
}

TEST_F(HostileInputs, SavingFaults) {
  const std::string table = "65\n3\n2\n1\n\n5\n4\n\n6\n9\n7\n5\n";
  const std::string input = file("table.txt", table);
  fs::create_directory(dir_ / "taken.cpp");
  // The target is relative, so it is looked up in the folder of the link. The link dangles until
  // real.cpp is written on the next line.
  fs::create_symlink("real.cpp", dir_ / "link.cpp");
  file("real.cpp", "old");
  fs::permissions(dir_ / "real.cpp", fs::perms::all);
  // "old" is the mark that the end of the test looks for: each of these files must still hold it
  // after all cases have run.
  for (const char* name : {"ro.cpp", "rob.cpp", "rob.cpp.bak", "dirbak.cpp", "killed.cpp"}) {
    file(name, "old");
  }
  // The folder itself is writable for everybody, so renaming a new file over these would succeed.
  // The refusal has to come from the mode of the file.
  for (const char* name : {"ro.cpp", "rob.cpp.bak"}) {
    fs::permissions(dir_ / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  for (const char* name : {"rob.cpp", "dirbak.cpp", "killed.cpp"}) {
    fs::permissions(dir_ / name, fs::perms::all);  // writable: only their backups are in the way
  }
  fs::create_symlink("ro.cpp", dir_ / "link-ro.cpp");
  fs::create_directory(dir_ / "dirbak.cpp.bak");
  // Linux file systems commonly allow 255 bytes for a name, which leaves 5 here. A temporary name
  // made of this one and a longer suffix would not fit.
  const std::string longName = (dir_ / (std::string(246, 'n') + ".cpp")).string();  // 250 bytes

  const auto at = [&](const std::string& name) { return (dir_ / name).string(); };
  struct Case {
    std::string why;
    std::vector<std::string> options;
    int status;
    std::string message;
    // Comes last and has a default, so that only the killed case has to give it. Its limit of 100
    // bytes must stay below the size of the cpp export, or the write would finish.
    rlim_t fileSizeLimit = RLIM_INFINITY;
  };
  const Case cases[] = {
      {"missing directory", {"-o", at("no/f.cpp")}, 1, "Cannot create file " + at("no/f.cpp") + "\n"},
      {"a directory in the way", {"-o", at("taken.cpp")}, 1,
       "Cannot create file " + at("taken.cpp") + "\n"},
      {"disk full", {"-o", "/dev/full"}, 1, "Cannot write file /dev/full: No space left on device\n"},
      // root's file, replaced by an ordinary user: its owner cannot be kept, and that is said
      {"a symlink", {"-o", at("link.cpp")}, 0,
       ::geteuid() != 0 ? ""
                        : "Cannot keep the owner of " + at("link.cpp") +
                              " (user 0, group 0): it now belongs to you; its permissions are kept\n"},
      {"a read-only file", {"-o", at("ro.cpp")}, 1, "Cannot create file " + at("ro.cpp") + "\n"},
      {"a link to a read-only file", {"-o", at("link-ro.cpp")}, 1,
       "Cannot create file " + at("link-ro.cpp") + "\n"},
      {"a read-only backup", {"-o", at("rob.cpp"), "--backup"}, 1,
       "Cannot create file " + at("rob.cpp.bak") + "\n"},
      {"a directory in the backup's way", {"-o", at("dirbak.cpp"), "--backup"}, 1,
       "Cannot create file " + at("dirbak.cpp.bak") + "\n"},
      {"killed in the middle of the write", {"-o", at("killed.cpp")}, 128 + SIGXFSZ, "", 100},
      {"a 250-byte file name", {"-o", longName}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> arguments{"convert", input};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // The drop to "nobody" takes effect only under root. Without it root would pass the permission
    // checks, and the read-only cases would not be refused.
    const Outcome outcome = runCli(arguments, dir_, {.ordinaryUser = true, .fileSizeLimit = c.fileSizeLimit});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.message);
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.cpp"));
  EXPECT_TRUE(slurp(dir_ / "real.cpp").starts_with("/*"));
  EXPECT_TRUE(slurp(longName).starts_with("/*"));
  // Nothing that was refused or interrupted changed, and no temporary file is left anywhere.
  for (const char* name : {"ro.cpp", "rob.cpp", "rob.cpp.bak", "dirbak.cpp", "killed.cpp"}) {
    // For killed.cpp this means the new bytes may not go into the file itself before they are
    // complete, since the signal arrives in the middle of the write.
    EXPECT_EQ(slurp(dir_ / name), "old") << name;
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "link-ro.cpp"));
  // Walks the subfolders too, so a temporary file is found wherever it was made: beside the
  // target, in "out" or in one of the directories that stood in the way.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.find(".tmp") == std::string::npos && !name.starts_with(".rasterfont"))
        << entry.path();
  }
}

// Targets that are no plain file: a descriptor the shell opened is written as it stands (so
// ">> log" appends and "| cat" works), a loop of links is refused and stays, and a file that
// is replaced keeps its owner.
TEST_F(HostileInputs, OutputsThatAreNoPlainFile) {
  const std::string input = file("table.txt", "65\n3\n2\n1\n\n5\n4\n\n6\n9\n7\n5\n");
  // The same values as the input with "\r\n" line ends. The comparisons below are exact, so a
  // stray message on standard output would fail them as well.
  const std::string expected = "65\r\n3\r\n2\r\n1\r\n\r\n5\r\n4\r\n\r\n6\r\n9\r\n7\r\n5\r\n";
  const auto convert = [&](const std::string& target, RunOptions options = {}) {
    return runCli({"convert", input, "--format", "txt", "-o", target}, dir_, options);
  };

  // Three names for descriptor 1 of the program itself. The log is written afresh for each of
  // them, so no text of the round before is left in it.
  for (const std::string target : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(target);
    const std::string log = file("build.log", "earlier line\n");
    // A program that truncated or replaced the target would lose "earlier line", and one that
    // wrote from the start would overwrite it.
    const Outcome appended = convert(target, {.standardOutput = log.c_str(), .appendOutput = true});
    EXPECT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(slurp(log), "earlier line\n" + expected);

    std::string piped;
    const Outcome throughPipe = convert(target, {.pipedOutput = &piped});
    EXPECT_EQ(throughPipe.status, 0) << throughPipe.err;
    EXPECT_EQ(piped, expected);
  }
  const Outcome closed = convert("/dev/stdout", {.standardOutput = nullptr});
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err, "Cannot create file /dev/stdout\n");
  // There is no earlier file to back up behind a descriptor, so this combination is refused with
  // 2, the status of a wrong command line.
  const Outcome backup = runCli({"convert", input, "-o", "/dev/stdout", "--backup"}, dir_);
  EXPECT_EQ(backup.status, 2);

  // "a" and "b" point at each other and "self" at itself, so following them never reaches a file
  // and the system gives up with an error.
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  fs::create_symlink("self", dir_ / "self");
  for (const char* loop : {"a", "self"}) {
    SCOPED_TRACE(loop);
    const Outcome outcome = convert((dir_ / loop).string());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "Cannot create file " + (dir_ / loop).string() + "\n");
    // Renaming a new file over the link would work and would destroy it, so the test checks that
    // the link is still there.
    EXPECT_TRUE(fs::is_symlink(dir_ / loop));
  }

  // Only root can give a file to another user, so for other users this part is skipped.
  if (::geteuid() == 0) {  // the superuser replaces an ordinary user's file: it stays theirs
    const std::string owned = file("owned.txt", "old");
    ASSERT_EQ(::chown(owned.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(owned.c_str(), 0640), 0);
    const Outcome outcome = convert(owned);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    struct stat info {};
    ASSERT_EQ(::stat(owned.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    // The mask keeps the permission bits along with set-user-ID, set-group-ID and sticky, and
    // drops the file type that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Shows that the file was really rewritten. Without this, a run that did nothing would pass
    // the checks of owner and mode.
    EXPECT_EQ(slurp(owned), expected);
  }
}

}  // namespace
