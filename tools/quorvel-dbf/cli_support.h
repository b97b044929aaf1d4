// What the subcommands of quorvel-dbf share: exit statuses, the command
// line, error output and loading an archive with the engine's messages.
// Standard output goes through output_buffer.h, texts through
// text_encoder.h.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_access.h"

namespace quorvel_dbf {

constexpr int kExitOk = 0;
constexpr int kExitError = 2;  // an unreadable or malformed file, a usage error

// Prints "quorvel-dbf: <problem>" and a pointer to the help on standard
// error; returns kExitError.
int UsageError(const std::string& problem, const std::string& helpCommand);

// Prints one error text on standard error, exactly as given (the browser's
// texts, under --strict).
void PrintError(const std::string& message);
// Prints "quorvel-dbf: FILE: <cause>" on standard error, as grep words its
// messages; standard input is named "(standard input)".
void PrintFileError(const std::string& path, const std::string& cause);
// Names on standard error the records of `path` that could not be read
// (browser's words: "FILE: 3 records could not be read (...): records
// 21-23"); whether there were any.
bool ReportLostRecords(const std::string& path, const dbf::LostRecords& lost);
// How messages name `path`: as it is, or, when it holds a control character
// (a line feed, a terminal escape), in double quotes with C escapes
// ("a\nb"), so that no name can break a message's line or drive the
// terminal.
std::string ShownPath(const std::string& path);
// `text` with its control characters written as C escapes (\n, \x1b): one
// line, whatever file names it holds. Every message goes through it.
std::string OneLine(const std::string& text);

// A subcommand's words split into options and operands. Options are
// "--name" flags or "--name VALUE" / "--name=VALUE" for those that take a
// value; "--" ends the options; "-h" is "--help".
struct CommandLine {
  std::set<std::string> flags;                              // "--json", ...
  std::vector<std::pair<std::string, std::string>> values;  // ("--field", "NAME"), ...
  std::vector<std::string> operands;
  bool help = false;
  std::string error;  // a usage problem; empty when the words were fine
};

struct OptionDef {
  std::string_view name;  // with the dashes: "--json"
  bool takesValue = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<OptionDef>& options);

// Loads `path` into `access`. Nothing when it loaded; otherwise the text the
// engine reported ("Incorrect DBF file", "Cannot open file /full/path", ...).
std::optional<std::string> LoadArchive(dbf::TDBFAccess& access, const std::string& path);

}  // namespace quorvel_dbf
