/*
 * Turns the words of a command line into one Command value, and builds the usage text.
 * parseCommandLine picks a subcommand by the first word; its parse function fills an OptionTable
 * with handlers that write into the command struct, runs applyOptions over the remaining words,
 * then checks combinations that one option alone cannot judge. Handlers hold references to that
 * function's locals, so a table must not outlive them. Later steps replace or wrap handlers
 * already in the table, so the order of these calls matters. Bad input leaves as a UsageError.
 * usageText stands apart and filters the kHelp entries by command.
 */
#include "cli/options.h"

#include "core/document/glyph_set.h"

#include <functional>
#include <map>

#include "core/document/glyph_set.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/text/file_io.h"

namespace cli {
namespace {

// Being [[noreturn]], it lets functions such as parseFormat and parseCodePage end with this call
// instead of a return value.
[[noreturn]] void usageError(const std::string& message) { throw UsageError(message); }

// What the user typed, as a message may show it on a terminal.
std::string quoted(const std::string& text) { return core::quotedText(text); }

// Both bounds are inclusive. Nothing but minimum and maximum is tested here; a rule with a further
// condition needs its own test afterwards, as parseMaxWidth does.
int parseNumber(const std::string& option, const std::string& text, const core::SpinRule& rule) {
  const auto value = core::tryParseInteger(text);
  if (!value) usageError(option + ": '" + quoted(text) + "' is not a number");
  if (*value < rule.minimum || *value > rule.maximum) {
    usageError(option + ": " + quoted(text) + " is outside " + std::to_string(rule.minimum) + ".." +
               std::to_string(rule.maximum));
  }
  return *value;
}

// The result is never null: an unknown id throws, with the list of known ids built from the same
// registry the lookup uses.
const core::ExportFormat* parseFormat(const std::string& text) {
  if (const core::ExportFormat* format = core::findExportFormat(text)) return format;
  std::string ids;
  for (const core::ExportFormat& format : core::exportFormats()) {
    ids += (ids.empty() ? "" : ", ") + std::string(format.id);
  }
  usageError("--format: '" + quoted(text) + "' is not one of " + ids);
}

// FONT_X_MAX takes whole bytes: anything else would cut columns from every row.
int parseMaxWidth(const std::string& text) {
  // The range test comes first, so the neighbours suggested below are worked out from a value
  // already in range.
  const int value = parseNumber("--max-width", text, core::rules::kFontXMax);
  if (!core::rules::kFontXMax.admits(value)) {
    // Integer division rounds down to a multiple of 8: for 20, 20 / 8 * 8 is 16, and the message
    // offers 16 or 24.
    usageError("--max-width: " + quoted(text) + " is not a multiple of 8; use " +
               std::to_string(value / 8 * 8) + " or " + std::to_string(value / 8 * 8 + 8));
  }
  return value;
}

// The options a command takes: each either a flag or takes one value.
struct OptionRule {
  // Decides how applyOptions reads the words: true takes the text after '=' or else the next word,
  // false refuses a value.
  bool takesValue;
  // Called as soon as the option is read, with an empty string for a flag. It reports a bad value
  // by throwing.
  std::function<void(const std::string&)> apply;
};
using OptionTable = std::map<std::string, OptionRule>;

// An option that names a file: an empty name is a usage error.
OptionRule fileOption(const std::string& name, std::function<void(const std::string&)> take) {
  // The name and the handler are stored in the closure itself, because it lives on in the table
  // after this call has returned. Since an empty name is refused here, the parse functions can
  // read an empty file field as "option not given".
  return {true, [name, take = std::move(take)](const std::string& v) {
            if (v.empty()) usageError(name + ": the file name is empty");
            take(v);
          }};
}

// Applies every option in `arguments` (from `first` on); returns the positional arguments.
std::vector<std::string> applyOptions(const std::vector<std::string>& arguments, std::size_t first,
                                      const OptionTable& options) {
  // Handlers run during the scan, in the order typed. A repeated option that assigns is therefore
  // won by the last one, while one that appends, such as --chars, adds up. The first bad word ends
  // the scan by exception, leaving the command partly filled.
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = first; i < arguments.size(); ++i) {
    // A copy, since the part from '=' on may be cut off below.
    std::string name = arguments[i];
    if (!optionsEnded && name == "--") {
      optionsEnded = true;  // what follows is an argument even when it starts with '-'
      continue;
    }
    if (optionsEnded) {
      positional.push_back(name);
      continue;
    }
    // Optional rather than a plain string, to tell "--chars=" (an empty value) from "--chars" (no
    // value yet).
    std::optional<std::string> value;
    // Only long options are split, and at the first '=': "--sample=a=b" gives the name "--sample"
    // and the value "a=b". A short one such as "-o=x" is looked up whole and so is unknown.
    if (name.starts_with("--") && name.find('=') != std::string::npos) {
      // The value has to be taken before the name is shortened, as both come from the same string.
      value = name.substr(name.find('=') + 1);
      name = name.substr(0, name.find('='));
    }
    // A lone "-" counts as an argument, not as an option.
    if (name == "-" || !name.starts_with("-")) {
      positional.push_back(arguments[i]);
      continue;
    }
    const auto option = options.find(name);
    if (option == options.end()) usageError("unknown option '" + quoted(name) + "'");
    // The next word is taken whatever it begins with, so "--offset -3" passes "-3". Advancing i
    // here keeps the loop from reading that word again as an option.
    if (option->second.takesValue && !value) {
      if (i + 1 >= arguments.size()) usageError("missing value after '" + quoted(name) + "'");
      value = arguments[++i];
    }
    // Tests whether a value is present, not whether it has text, so "--bold=" is refused just like
    // "--bold=1".
    if (!option->second.takesValue && value) usageError("option '" + quoted(name) + "' takes no value");
    option->second.apply(value.value_or(""));
  }
  return positional;
}

// Options a command takes but does nothing with: refused, saying where they belong.
void refuse(OptionTable& table, const std::vector<std::string>& names, const std::string& why) {
  // Call this after the options have been added, or a later assignment would put a working handler
  // back. takesValue stays as it was, so "--format=c" gets the reason given here and not the
  // message that the option takes no value.
  for (const std::string& name : names) {
    OptionRule& rule = table[name];
    rule.apply = [name, why](const std::string&) { usageError(name + " " + why); };
  }
}

// Every option of the table, as it is applied, into `given` ("--size").
void recordGiven(OptionTable& table, std::vector<std::string>& given) {
  // Wraps what the table holds at the time of the call; options added later are not recorded. The
  // list is held by reference and must live until applyOptions is done.
  for (auto& [name, rule] : table) {
    // The capture copies the old handler before the assignment replaces it, so the new one calls
    // the old one and not itself. The name is noted before the value is checked.
    rule.apply = [name = name, &given, apply = rule.apply](const std::string& v) {
      given.push_back(name);
      apply(v);
    };
  }
}

// The format's options of the table: --format, --name, --layout ...
std::vector<std::string> exportOptionNames() {
  // Builds the same "--" keys as addOutputOptions, from the same list, so an option added to that
  // list is also covered where parseSheet refuses these names.
  std::vector<std::string> names{"--format"};
  for (const core::ExportOption* option : core::allExportOptions()) names.push_back("--" + std::string(option->id));
  return names;
}

// The handlers refer to `output`, which must outlive the table.
void addOutputOptions(OptionTable& table, OutputOptions& output) {
  table["--format"] = {true, [&](const std::string& v) { output.format = parseFormat(v); }};
  // The formats' own options, from the list the window reads too.
  for (const core::ExportOption* option : core::allExportOptions()) {
    // A flag has no text of its own, so its handler hands "1" to set() in place of a value.
    const bool flag = option->kind == core::ExportOption::Kind::Flag;
    table["--" + std::string(option->id)] = {!flag, [&output, option, flag](const std::string& v) {
      // set() answers with a message when it refuses the value. That becomes a usage error
      // carrying the option's name, and nothing is added to `given`.
      if (const auto refused = option->set(output.options, flag ? "1" : v)) {
        usageError("--" + std::string(option->id) + ": " + *refused);
      }
      // Reached for accepted values only. An option typed twice is listed twice.
      output.given.push_back(option);
    }};
  }
  // An -o given twice keeps the last path.
  table["-o"] = fileOption("-o", [&](const std::string& v) { output.path = v; });
  // This is a copy of the rule, not a link to it: replacing "-o" later leaves "--output" as it is,
  // which is why parseSheet sets both.
  table["--output"] = table["-o"];
  table["--backup"] = {false, [&](const std::string&) { output.backup = true; }};
  table["--stats"] = {false, [&](const std::string&) { output.stats = true; }};
}

// The option name is a parameter because --codepage and --coverage share this lookup. The
// reference is to the entry findCodePage found, not to a local, so parseFonts can keep its
// address.
const core::CodePage& parseCodePage(const std::string& option, const std::string& text) {
  if (const core::CodePage* page = core::findCodePage(text)) return *page;
  usageError(option + ": '" + quoted(text) + "' is not one of " + std::string(core::codePageNames()));
}

void addFontValueOptions(OptionTable& table, FontOptions& font);

// Adds the plain handlers first, then wraps them; the other way round the wrappers would be
// overwritten.
void addFontOptions(OptionTable& table, FontOptions& font) {
  addFontValueOptions(table, font);
  // Which were given, for convert: those win over what the file says of its font.
  for (auto& [name, option] : table) {
    // The table may already hold other options, as callers add the output options before these, so
    // the font options are picked out by name. A new font option has to be named here too if it is
    // to be recorded.
    if (name != "--codepage" && name != "--font" && name != "--size" && name != "--bold" && name != "--italic") continue;
    // The value is applied first, so a refused one is not listed as given.
    option.apply = [&font, given = name, apply = option.apply](const std::string& v) {
      apply(v);
      font.given.push_back(given);
    };
  }
}

// The plain handlers, without a record of what was given; addFontOptions puts that on top.
void addFontValueOptions(OptionTable& table, FontOptions& font) {
  table["--codepage"] = {true, [&](const std::string& v) { font.codePage = parseCodePage("--codepage", v).id; }};
  table["--font"] = {true, [&](const std::string& v) { font.name = v; }};
  // Set again by each --size, so a later "12" turns an earlier "16px" back into points. "16px" has
  // four characters: the last two are cut off and "16" is parsed. A bare "px" has no digits before
  // the unit, so it goes whole to the number check and fails there.
  table["--size"] = {true, [&](const std::string& v) {
                       // "16px" is a pixel size; a number alone counts points.
                       font.sizeInPixels = v.size() > 2 && v.ends_with("px");
                       if (!font.sizeInPixels) {
                         font.size = parseNumber("--size", v, core::rules::kSize);
                         return;
                       }
                       // Pixel sizes have their own range, 1..255, instead of kSize.
                       font.size = parseNumber("--size", v.substr(0, v.size() - 2), core::SpinRule{1, 255, 1, 16});
                     }};
  table["--bold"] = {false, [&](const std::string&) { font.bold = true; }};
  table["--italic"] = {false, [&](const std::string&) { font.italic = true; }};
}

// Both options add up when repeated: --chars ab --chars cd gives "abcd", and --chars-from collects
// file names. An empty --chars still sets the optional, so it differs from no --chars at all.
void addSubsetOptions(OptionTable& table, SubsetOptions& subset) {
  table["--chars"] = {true, [&](const std::string& v) { subset.chars = subset.chars.value_or("") + v; }};
  table["--chars-from"] =
      fileOption("--chars-from", [&](const std::string& v) { subset.charsFrom.push_back(v); });
}

// The copy is named after the output file, so there has to be one: "-" and a path that
// descriptorOf resolves to a descriptor give no name to add .bak to. Run after the scan, as
// --backup may come before -o.
void checkOutput(const OutputOptions& output) {
  if (output.backup && (output.path == "-" || core::descriptorOf(output.path))) {
    usageError("--backup needs an output file (-o FILE)");
  }
}

// Options are read first and the combinations checked afterwards, so the order in which they are
// typed does not change the verdict.
ConvertCommand parseConvert(const std::vector<std::string>& arguments) {
  ConvertCommand command;
  OptionTable options;
  addOutputOptions(options, command.output);
  addFontOptions(options, command.font);
  addSubsetOptions(options, command.subset);
  // Both belong to render. Listing them here makes the error say so, where leaving them out would
  // report an unknown option.
  for (const char* option : {"--check-fit", "--fit"}) {
    // Only --fit takes a value, as it does in render. The captured pointer is to a string literal,
    // so it stays valid after the loop.
    options[option] = {std::string(option) == "--fit", [option](const std::string&) {
                          usageError(std::string(option) +
                                     " needs a font to measure: it goes with render, not convert");
                        }};
  }
  // Scanning starts at 1 because word 0 is the subcommand's name; the other parse functions do the
  // same.
  const auto positional = applyOptions(arguments, 1, options);
  if (positional.size() != 1) usageError("convert takes one table file");
  if (command.font.codePage == core::CodePageId::Unicode) usageError("convert reads a file's codes as a code page's bytes: --codepage unicode goes with render and init");
  command.tableFile = positional.front();
  checkOutput(command.output);
  return command;
}

// The options of a render (font, shape, fit, subsets, output) into `options`; `namedFont` says
// whether --font was given.
void addRenderOptions(OptionTable& options, RenderCommand& command, bool& namedFont) {
  // Shared by render, init and sheet, which then replace, wrap or refuse single entries. The
  // handlers refer to `command` and `namedFont`, so both must live until applyOptions has
  // returned.
  addOutputOptions(options, command.output);
  addFontOptions(options, command.font);
  addSubsetOptions(options, command.subset);
  // Has to follow addFontOptions, which also sets "--font". The name alone could not tell whether
  // the option was used, since the default may be typed too.
  options["--font"].apply = [&](const std::string& v) { command.font.name = v, namedFont = true; };
  options["--font-file"] = fileOption("--font-file", [&](const std::string& v) { command.font.file = v; });
  options["--range"] = {true, [&](const std::string& v) {
                          // Two kinds of range share the option. The U+ form appends code points,
                          // so several such ranges add up; the numeric form sets a start and an
                          // end, so the last one wins. Whether the form suits the code page is
                          // left to checkGlyphSet.
                          if (v.starts_with("U+") || v.starts_with("u+")) {
                            try {
                              // A failure of the range parser is turned into a usage error, so
                              // that it reads like that of any other bad option value.
                              command.codePoints += core::codePointRange(v);
                            } catch (const core::Error& error) {
                              usageError(std::string("--range: ") + error.what());
                            }
                            return;
                          }
                          // The search starts at index 1 so that a leading minus sign is not taken
                          // for the separator. "32-255" splits at 2 into "32" and "255"; "-5-10"
                          // also splits at 2, and "-5" then goes to the range check.
                          const auto dash = v.find('-', 1);
                          if (dash == std::string::npos) {
                            usageError("--range: '" + quoted(v) + "' is not FIRST-LAST");
                          }
                          command.asciiStart =
                              parseNumber("--range", v.substr(0, dash), core::rules::kAsciiStart);
                          command.asciiEnd =
                              parseNumber("--range", v.substr(dash + 1), core::rules::kAsciiEnd);
                          // Both ends are included, so "65-65" is a range of one code and passes;
                          // "66-65" does not.
                          if (command.asciiEnd < command.asciiStart) {
                            usageError("--range: '" + quoted(v) + "' is empty");
                          }
                        }};
  options["--height"] = {true, [&](const std::string& v) {
                           command.fontY = parseNumber("--height", v, core::rules::kFontY);
                         }};
  options["--max-width"] = {true, [&](const std::string& v) {
                              command.fontXMax = parseMaxWidth(v);
                            }};
  options["--extra-width"] = {true, [&](const std::string& v) {
                                command.extraWidth =
                                    parseNumber("--extra-width", v, core::rules::kAddPixelsX);
                              }};
  // An offset without a value stands for "auto". The reset matters when the option is repeated:
  // "--offset 2 --offset auto" ends as auto.
  options["--offset"] = {true, [&](const std::string& v) {
                           if (v == "auto") {
                             command.offset.reset();
                           } else {
                             command.offset = parseNumber("--offset", v, core::rules::kOffset);
                           }
                         }};
  // Both kinds are stored in one field, so they cannot be combined; the later --fit wins.
  options["--fit"] = {true, [&](const std::string& v) {
                        if (v == "cell") {
                          command.fit = RenderCommand::Fit::SmallestCell;
                        } else if (v == "size") {
                          command.fit = RenderCommand::Fit::LargestSize;
                        } else {
                          usageError("--fit: '" + quoted(v) + "' is not one of cell, size");
                        }
                      }};
  options["--check-fit"] = {false, [&](const std::string&) { command.checkFit = true; }};
  options["--dpi"] = {true, [&](const std::string& v) {
                        command.dpi = parseNumber("--dpi", v, core::rules::kDpi);
                      }};
}

// A Unicode glyph set is its characters: it needs some, and --range U+… makes one of nothing
// else; --backup, a table file of a code page's bytes, cannot hold it.
void checkGlyphSet(const RenderCommand& command) {
  // Needs the finished command: "--range U+0041-U+005A" may be typed before "--codepage unicode",
  // so the handlers cannot judge the pair.
  const bool unicode = command.font.codePage == core::CodePageId::Unicode;
  if (unicode && command.codePoints.empty() && !command.subset.any()) {
    usageError("--codepage unicode needs its characters: --chars, --chars-from or --range U+XXXX-U+YYYY");
  }
  if (!unicode && !command.codePoints.empty()) usageError("--range U+XXXX-U+YYYY goes with --codepage unicode");
  if (unicode && command.output.backup) usageError("--backup writes a table file of a code page's bytes: a Unicode glyph set has none");
}

// Takes no positional argument: the font comes from --font or --font-file, and the glyphs from the
// options.
RenderCommand parseRender(const std::vector<std::string>& arguments) {
  RenderCommand command;
  OptionTable options;
  bool namedFont = false;
  addRenderOptions(options, command, namedFont);
  const auto positional = applyOptions(arguments, 1, options);
  if (!positional.empty()) usageError("unexpected argument '" + quoted(positional.front()) + "'");
  // An empty file field means --font-file was not given, because fileOption refuses an empty name.
  if (namedFont && !command.font.file.empty()) usageError("--font and --font-file exclude each other");
  checkOutput(command.output);
  checkGlyphSet(command);
  return command;
}

// Starts from the options of render, then narrows them: what describes the font or its export goes
// into the project, and what concerns a written export is turned down.
InitCommand parseInit(const std::vector<std::string>& arguments) {
  InitCommand command;
  OptionTable options;
  bool namedFont = false;
  addRenderOptions(options, command.render, namedFont);
  options["--corrections-from"] =
      fileOption("--corrections-from", [&](const std::string& v) { command.correctionsFrom = v; });
  // Records that the shape was typed, which the values cannot show: "--height 12" sets the same
  // number as the default in the usage text.
  for (const auto& shape : {std::pair{"--range", &command.rangeGiven}, {"--height", &command.heightGiven},
                            {"--max-width", &command.maxWidthGiven}}) {
    OptionRule& rule = options[shape.first];
    // The old handler is copied into the new one and runs first, so the flag is raised only for an
    // accepted value. The pointer is copied as well, since the pair it comes from ends with the
    // loop.
    rule.apply = [apply = rule.apply, given = shape.second](const std::string& v) { apply(v), *given = true; };
  }
  options["--force"] = {false, [&](const std::string&) { command.force = true; }};
  options["--allow-substitute"] = {false, [&](const std::string&) { command.allowSubstitute = true; }};
  // Has to follow addRenderOptions, which gives both names working handlers. --format and its
  // options stay usable, because the project keeps them.
  refuse(options, {"--backup", "--stats"}, "goes with convert, render and build: init writes the project only");
  const auto positional = applyOptions(arguments, 1, options);
  if (positional.size() != 1) usageError("init takes one project file");
  checkGlyphSet(command.render);
  // An empty name means the option was not given. Both would decide the cell, so one of them has
  // to go.
  if (!command.correctionsFrom.empty() && command.render.fit == RenderCommand::Fit::SmallestCell) {
    usageError("--fit cell and --corrections-from exclude each other: the corrected table gives the cell");
  }
  if (namedFont && !command.render.font.file.empty()) usageError("--font and --font-file exclude each other");
  // "-" is the path for standard output, so any other value shows that -o named a file.
  if (command.render.output.path != "-") usageError("init writes the project: -o goes with build");
  command.project = positional.front();
  return command;
}

// Has no font, shape or subset options, since those come from the project; typing one is an
// unknown option.
BuildCommand parseBuild(const std::vector<std::string>& arguments) {
  BuildCommand command;
  OptionTable options;
  addOutputOptions(options, command.output);
  // Replaces the handler of addOutputOptions to note the choice as well. The project names a
  // format too, and the command must show whether the command line did.
  options["--format"].apply = [&](const std::string& v) { command.output.format = parseFormat(v), command.formatGiven = true; };
  options["--allow-substitute"] = {false, [&](const std::string&) { command.allowSubstitute = true; }};
  options["--check-fit"] = {false, [&](const std::string&) { command.checkFit = true; }};
  const auto positional = applyOptions(arguments, 1, options);
  if (positional.size() != 1) usageError("build takes one project file");
  command.project = positional.front();
  checkOutput(command.output);
  return command;
}

// Fills a table of its own without the output options, as this command writes nothing.
VerifyCommand parseVerify(const std::vector<std::string>& arguments) {
  VerifyCommand command;
  OptionTable options;
  options["--against"] = fileOption("--against", [&](const std::string& v) { command.against = v; });
  options["--allow-substitute"] = {false, [&](const std::string&) { command.allowSubstitute = true; }};
  const auto positional = applyOptions(arguments, 1, options);
  if (positional.size() != 1) usageError("verify takes one project file");
  // The option is required. An empty name cannot reach this point, so empty here means it was left
  // out.
  if (command.against.empty()) usageError("verify needs --against FILE");
  command.project = positional.front();
  return command;
}

// Accepts either a positional source or render options, and finds out which after the scan. The
// table is built in a fixed order: render options, the sheet's own -o, refusals, recording, then
// the options valid for both kinds.
SheetCommand parseSheet(const std::vector<std::string>& arguments) {
  SheetCommand command;
  OptionTable options;
  bool namedFont = false;
  addRenderOptions(options, command.render, namedFont);
  // Redirects the path from render.output to the sheet's own field. Both spellings are replaced,
  // as each has its own copy of the handler.
  options["-o"] = fileOption("-o", [&](const std::string& v) { command.output = v; });
  options["--output"] = options["-o"];
  // A sheet is a picture of the glyphs: what only the export text or its file takes is no part of it.
  std::vector<std::string> exportOnly = exportOptionNames();
  exportOnly.insert(exportOnly.end(), {"--backup", "--stats"});
  refuse(options, exportOnly, "goes with convert, render and build: a sheet is a picture of the glyphs");
  refuse(options, {"--check-fit"}, "goes with render and init: a sheet frames the glyphs the cell cuts");
  std::vector<std::string> given;
  // Sits between the refusals and the next two options on purpose: --zoom and --sample are left
  // out of `given` and so are accepted with a source file too.
  recordGiven(options, given);
  options["--zoom"] = {true, [&](const std::string& v) { command.zoom = parseNumber("--zoom", v, core::SpinRule{1, 32, 1, 4}); }};
  options["--sample"] = {true, [&](const std::string& v) { command.sample = v; }};
  const auto positional = applyOptions(arguments, 1, options);
  if (positional.size() > 1) usageError("sheet takes one project or font file, or render options");
  // There is no default here: a sheet needs a named file, unlike an export, which can go to
  // standard output.
  if (command.output.empty()) usageError("sheet needs -o FILE.png");
  if (namedFont && !command.render.font.file.empty()) usageError("--font and --font-file exclude each other");
  if (!positional.empty()) {
    // With a source, "sheet a.rfont --size 12" is refused, while "sheet a.rfont --zoom 2 -o a.png"
    // passes.
    command.source = positional.front();
    // A project or a font file says how its glyphs are made: render options would go unused.
    for (const std::string& option : given) {
      // These choose the output file or the characters, not how glyphs are made, so they go with
      // both kinds of sheet. The first other option typed is the one named in the error.
      if (option == "-o" || option == "--output" || option == "--chars" || option == "--chars-from") continue;
      usageError(option + " goes with a sheet rendered from options, not with " + quoted(command.source));
    }
  }
  return command;
}

}  // namespace

namespace {

// Returns Command itself, so the subcommand table can point at it without a lambda around it.
Command parseFonts(const std::vector<std::string>& arguments) {
  FontsCommand fonts;
  OptionTable options;
  options["--coverage"] = {true, [&](const std::string& v) {
                             // Keeps a pointer, with null meaning that no coverage was asked for;
                             // the test after the scan relies on that.
                             fonts.coverage = &parseCodePage("--coverage", v);
                             if (fonts.coverage->id == core::CodePageId::Unicode) {
                               usageError("--coverage takes a code page: 'unicode' has no characters of its own");
                             }
                           }};
  options["--bitmap"] = {false, [&](const std::string&) { fonts.bitmap = true; }};
  const auto positional = applyOptions(arguments, 1, options);
  if (!positional.empty()) usageError("fonts takes no arguments");
  if (fonts.bitmap && fonts.coverage) usageError("--bitmap and --coverage exclude each other");
  return fonts;
}

// The subcommands: the first word of a command line, and what parses the rest.
struct Subcommand {
  // Compared with the whole first word, so abbreviations are not recognised.
  std::string_view name;
  // A plain function pointer, which keeps the table constexpr. The lambdas below capture nothing,
  // so they convert to it, and they turn each command struct into the common Command type.
  Command (*parse)(const std::vector<std::string>& arguments);
};
// A new subcommand needs a row here to be found, and entries in kHelp under the same name to have
// a usage text.
constexpr Subcommand kSubcommands[] = {
    {"convert", [](const std::vector<std::string>& a) -> Command { return parseConvert(a); }},
    {"render", [](const std::vector<std::string>& a) -> Command { return parseRender(a); }},
    {"init", [](const std::vector<std::string>& a) -> Command { return parseInit(a); }},
    {"build", [](const std::vector<std::string>& a) -> Command { return parseBuild(a); }},
    {"verify", [](const std::vector<std::string>& a) -> Command { return parseVerify(a); }},
    {"sheet", [](const std::vector<std::string>& a) -> Command { return parseSheet(a); }},
    {"fonts", &parseFonts},
};

// Null for an unknown name, which parseCommandLine does not treat as an error until help and
// version are dealt with.
const Subcommand* findSubcommand(std::string_view name) {
  for (const Subcommand& subcommand : kSubcommands) {
    if (subcommand.name == name) return &subcommand;
  }
  return nullptr;
}

}  // namespace

// Help and version are looked for before any option is parsed, so "render --size x --help" shows
// the usage and not an error about the size.
Command parseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) usageError("no command given");
  const std::string& command = arguments.front();
  // May be null at this point: in "--help" alone, the first word is no command, and the whole
  // usage is shown.
  const Subcommand* subcommand = findSubcommand(command);
  for (const auto& argument : arguments) {
    // Words after "--" are arguments, so "build -- --help" names a project file called "--help".
    if (argument == "--") break;
    // A command's own help, where the first word names one.
    if (argument == "--help" || argument == "-h") return subcommand ? HelpCommand{command} : HelpCommand{};
    // When both are typed, the first of --help and --version decides.
    if (argument == "--version") return VersionCommand{};
  }
  if (!subcommand) usageError("unknown command '" + quoted(command) + "'");
  return subcommand->parse(arguments);
}

namespace {

// One entry of the usage text: the commands it is for (space-separated, "" for every one) and
// its lines. A command's help shows only its own entries.
struct HelpEntry {
  // Matched word by word in helpFor; the names must be spelled as in kSubcommands.
  std::string_view commands;
  // Printed as it stands, line ends included, unless the entry is a heading or the options marker.
  std::string_view text;
  // A section's heading, "Name|note|note of the whole usage": the whole usage names the commands
  // it is for beside it.
  bool heading = false;
};

// A stand-alone entry with this text is replaced by formatOptionLines in usageText. The comparison
// covers the whole text, so the marker has no effect inside a longer entry.
constexpr std::string_view kExportOptionsMarker = "@FORMAT_OPTIONS@\n";
constexpr std::string_view kOutputCommands = "convert render init build";

// Printed from top to bottom, so a heading must come before the entries it introduces. Ranges and
// defaults are plain text here and have to be changed along with the rules the parsers use. The
// "version" entry matches no subcommand, so it appears in the whole usage but in no command's
// help.
constexpr HelpEntry kHelp[] = {
    {"", "Usage:\n"},
    {"convert", R"(  rasterfont-cli convert FILE [options]
      Opens a font file of any format this program writes (the table file, cpp, asm, c,
      avr-asm, gfx, bdf, u8g2, lvgl), a GFX header, u8g2 font or 1-bit LVGL font of another
      converter, or a BDF font, and writes its export text.
)"},
    {"render", R"(  rasterfont-cli render [options]
      Renders a range of characters of a font into a bitmap font and writes its export text.
)"},
    {"init", R"(  rasterfont-cli init PROJECT.rfont [render options] [--corrections-from FILE] [--force]
      Writes a project: the render options (font, shape, --dpi, the glyph subset, --check-fit),
      the export (--format and its options) and, with --corrections-from, the hand corrections
      FILE (a table edited in the window) holds over a fresh capture of its range and cell
      (and of the font and code page it names, where the options do not). An existing
      PROJECT is replaced only with --force, and kept as PROJECT.rfont.bak.
)"},
    {"build", R"(  rasterfont-cli build PROJECT.rfont [-o FILE] [--format FORMAT] [format options]
                       [--check-fit] [--allow-substitute]
      Renders the project, applies its corrections and writes the export it names. Fails
      where the family the project names is not installed (fontconfig would draw another),
      unless --allow-substitute or the project's "allow-substitute yes" allows it; with
      --check-fit, where the cell cuts a glyph it keeps.
)"},
    {"verify", R"(  rasterfont-cli verify PROJECT.rfont --against FILE [--allow-substitute]
      Exit 0 when FILE is what build writes, 1 saying which glyphs differ; writes nothing.
)"},
    {"sheet", R"(  rasterfont-cli sheet [PROJECT.rfont | FILE | render options] -o FILE.png [--zoom N]
                       [--sample TEXT] [--chars TEXT] [--chars-from FILE]
      Writes the font as a PNG sheet: every glyph under its code, the cut ones framed, and a
      sample line drawn from the glyphs, a character without one named and left out (--zoom
      1..32 screen pixels a pixel, default 4). The sample wraps at the width of the grid; a
      sheet of more than 64 megapixels is refused.
)"},
    {"version", "  rasterfont-cli --version\n"},
    {"fonts", R"(  rasterfont-cli fonts [--coverage PAGE | --bitmap]
      Lists the installed scalable font families (with --coverage, those that have every
      character of the code page; with --bitmap, the installed bitmap fonts and their files).
  rasterfont-cli COMMAND --help
      The usage of one command.
)"},
    {kOutputCommands, "Output|init keeps --format and its options in the project|-o, --backup and --stats are not init's", true},
    {kOutputCommands, R"(  --format FORMAT        export format (default cpp):
                           cpp, asm, txt  the classic C++ fragment, assembler, table file
                           c              a C/C++ header for AVR and hosts (uint8_t, PROGMEM)
                           avr-asm        assembler for avra (.include after .cseg)
                           gfx            an Adafruit GFX GFXfont header
                           bdf            a BDF 2.1 font (u8g2's converter, X11 tools)
                           u8g2           a u8g2 font in C (u8g2_SetFont, u8g2_DrawUTF8)
                           lvgl           an LVGL font in C (lv_font_fmt_txt, 1 bit, LVGL 8 and 9)
)"},
    {kOutputCommands, kExportOptionsMarker},
    {"convert render build", R"(  -o, --output FILE      write to FILE; "-" or no -o writes to standard output
  --backup               also write FILE.bak in table-file layout
  --stats                on standard error: the flash bytes of the font in the format, and its
                         largest glyphs
)"},
    {"convert render init sheet", "Font|convert: over what the file says", true},
    {"convert render init sheet", R"(  --font NAME            font family (default "Arial")
)"},
    {"render init sheet", R"(  --font-file PATH       use this font file instead of looking a family up: a scalable font,
                         or a bitmap font (PCF, BDF) drawn at its own size
)"},
    {"convert render init sheet", R"(  --size PT              size in points, 0..255 (default 12), or in pixels: 16px (1..255)
  --bold, --italic       style (default off)
  --codepage PAGE        what the codes stand for: cp1251 (default), cp1250, cp1252, cp866,
                         koi8-r, koi8-u, iso-8859-1, iso-8859-2, iso-8859-5, iso-8859-15, cp437
)"},
    {"render init sheet", "Shape", true},
    {"render init sheet", R"(  --range FIRST-LAST     character codes, decimal or 0x-hex, 0..255 (default 32-255)
  --height N             glyph height in pixels, FONT_Y, 0..255 (default 12)
  --max-width N          widest glyph in pixels, FONT_X_MAX, a multiple of 8 in 8..256
                         (default 8)
  --extra-width N        pixels added to every glyph's width, -128..128 (default 0)
  --offset N|auto        vertical offset in pixels, -128..128 (default auto: fitted)
  --dpi N                screen resolution for points to pixels, 1..2400 (default 96)
)"},
    {"render init sheet", "Fit|on standard error: the glyphs the cell cuts, and the cell that cuts nothing", true},
    {"render init sheet", R"(  --fit cell             the smallest FONT_Y, FONT_X_MAX and offset that cut no glyph
  --fit size             the largest SIZE that cuts no glyph in FONT_Y x FONT_X_MAX
)"},
    {"render init", R"(  --check-fit            render, init: exit 1 when the cell cuts a glyph or the font draws
                         nothing (init keeps it in the project, so that every build checks it)
)"},
    {"init", R"(  --allow-substitute     init: the project builds where its family is not installed, with
                         the one fontconfig gives instead (build fails there otherwise)
)"},
    {"convert render init sheet", "Glyph subsets|the other glyphs of the range get no width and no ink; init keeps the characters in the project", true},
    {"convert render init sheet", R"(  --chars TEXT           keep only the glyphs of these characters (UTF-8)
  --chars-from FILE      ... and of the characters found in FILE (UTF-8 text; may be repeated)
)"},
    {"", "\nExit status: 0 success, 1 failure (the message is on standard error), 2 usage error.\n"},
};

// An empty list fits every command, and an empty command, which asks for the whole usage, fits
// every list.
bool helpFor(std::string_view commands, std::string_view command) {
  if (commands.empty() || command.empty()) return true;
  // Compares whole words. For "init" in "render init", the first word ends at 6, the next starts
  // at 7 and ends at 11, where min() replaces npos by the length, and matches. After the last
  // word, at is one past the length and the loop ends.
  for (std::size_t at = 0; at <= commands.size();) {
    const std::size_t end = std::min(commands.find(' ', at), commands.size());
    if (commands.substr(at, end - at) == command) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

// "  --layout LAYOUT        c: rows-lsb (default), ...", wrapped to the usage text's width.
std::string formatOptionLines() {
  // Help text starts at column 25, in line with the hand-written entries of kHelp, and lines are
  // filled up to 94 characters.
  constexpr std::size_t kIndent = 25, kWidth = 94;
  std::string lines;
  for (const core::ExportOption* option : core::allExportOptions()) {
    std::string head = "  --";
    head += option->id;
    if (!option->metavar.empty()) (head += ' ') += option->metavar;
    std::string formats;
    for (const core::ExportFormat& format : core::exportFormats()) {
      // The list of formats is asked from the registry, so a format that starts taking an option
      // shows up here without a change.
      if (core::takesOption(format, *option)) formats += (formats.empty() ? "" : ", ") + std::string(format.id);
    }
    // "  --layout LAYOUT" has 17 characters and gets 8 spaces to reach 25. A head of 25 or more
    // still gets one space, so that it does not run into the text.
    std::string line = head + std::string(kIndent > head.size() ? kIndent - head.size() : 1, ' ');
    std::string words = formats + ": " + std::string(option->help);
    // Fills lines word by word, breaking at spaces only; a word longer than the room left is never
    // split.
    for (std::size_t at = 0; at < words.size();) {
      std::size_t end = words.find(' ', at);
      if (end == std::string::npos) end = words.size();
      const std::string word = words.substr(at, end - at);
      // The 1 is the space before the word: at 88 characters a word of 5 just fits (94), and one
      // of 6 moves to the next line. A line that holds nothing beyond the indent is not broken,
      // which would only print a blank one.
      if (line.size() + word.size() + 1 > kWidth && line.size() > kIndent) {
        lines += line + "\n";
        line = std::string(kIndent, ' ');
      }
      // Adds a space between words, but not at the start of the text column or after a long head
      // that already ends in one.
      if (line.size() > kIndent && line.back() != ' ') line += ' ';
      line += word;
      at = end + 1;
    }
    // The last line is still pending when the words run out.
    lines += line + "\n";
  }
  return lines;
}

// "\nOutput (convert, render, init, build; init keeps ...):\n", wrapped to the usage text's width;
// for one command's usage without the commands.
std::string headingText(const HelpEntry& entry, bool allCommands) {
  // Cuts the text at '|' into views of the entry. Even text without a '|' gives one part, so
  // parts[0] exists.
  std::vector<std::string_view> parts;
  for (std::string_view rest = entry.text;;) {
    parts.push_back(rest.substr(0, rest.find('|')));
    if (rest.find('|') == std::string_view::npos) break;
    rest.remove_prefix(rest.find('|') + 1);
  }
  const std::string_view name = parts[0];
  std::string note = parts.size() > 1 ? std::string(parts[1]) : std::string();
  // The third part speaks of differences between commands, so it is left out of the usage of a
  // single one.
  if (allCommands && parts.size() > 2) note += "; " + std::string(parts[2]);
  std::string commands;
  if (allCommands) {
    // Turns "render init" into "render, init"; min() gives the last word an end where find() has
    // no further space.
    for (std::size_t at = 0; at < entry.commands.size();) {
      const std::size_t end = std::min(entry.commands.find(' ', at), entry.commands.size());
      commands += (commands.empty() ? "" : ", ") + std::string(entry.commands.substr(at, end - at));
      at = end + 1;
    }
  }
  std::string aside = commands;
  if (!note.empty()) aside += (aside.empty() ? "" : "; ") + std::string(note);
  // "Shape" has no note, so it becomes "Shape (render, init, sheet):" in the whole usage and just
  // "Shape:" in that of one command.
  std::string line = std::string(name) + (aside.empty() ? "" : " (" + aside + ")") + ":";
  std::string text = "\n";
  constexpr std::size_t kWidth = 94;
  while (line.size() > kWidth) {
    // Searches backwards from position 94, so the piece cut off has at most 94 characters, and the
    // space at the cut is dropped. Without a usable space the line stays long, because the loop
    // could not make progress.
    std::size_t cut = line.rfind(' ', kWidth);
    if (cut == std::string::npos || cut == 0) break;
    text += line.substr(0, cut) + "\n";
    line = line.substr(cut + 1);
  }
  return text + line + "\n";
}

// An empty command gives the whole usage. Otherwise an entry is kept when its list is empty or
// names the command, in table order.
std::string usageText(std::string_view command) {
  std::string text;
  for (const HelpEntry& entry : kHelp) {
    if (!helpFor(entry.commands, command)) continue;
    if (entry.heading) {
      text += headingText(entry, command.empty());
    } else {
      // The marker is swapped for the generated lines, so the format options follow the registry
      // while the other entries are fixed text.
      text += entry.text == kExportOptionsMarker ? formatOptionLines() : std::string(entry.text);
    }
  }
  return text;
}

}  // namespace cli
