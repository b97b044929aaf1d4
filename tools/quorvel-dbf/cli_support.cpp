/*
 * Splits command lines, words error messages and loads archives for the subcommands. Messages pass
 * through OneLine or ShownPath, which share one test for control characters and one way of
 * escaping them, so stored bytes and file names cannot break a line. Parsing and loading print
 * nothing themselves: they hand problems back as text, and the caller decides how to report them.
 */
#include "cli_support.h"

#include <cstdio>
#include <new>

#include "dbf/errors.h"

namespace quorvel_dbf {

int UsageError(const std::string& problem, const std::string& helpCommand) {
  std::fprintf(stderr, "quorvel-dbf: %s\nTry '%s'.\n", problem.c_str(), helpCommand.c_str());
  return kExitError;
}

namespace {

// Bytes of 0x80 and above do not count as control characters, so UTF-8 text passes through
// unchanged.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// `c` as a C escape: \n, \r, \t, or \xHH.
void AppendEscaped(std::string& out, char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      out += "\\x";
      // Two digits, high half first: 0x1B becomes \x1b. The cast keeps the index from going
      // negative where char is signed.
      out += kDigits[static_cast<unsigned char>(c) >> 4];
      out += kDigits[static_cast<unsigned char>(c) & 15];
  }
}

}  // namespace

// Backslashes are left alone and the result holds no control characters, so applying it to its own
// output changes nothing.
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (IsControl(c)) {
      AppendEscaped(out, c);
    } else {
      out += c;
    }
  }
  return out;
}

void PrintError(const std::string& message) {
  std::fprintf(stderr, "%s\n", OneLine(message).c_str());
}

std::string ShownPath(const std::string& path) {
  if (path.empty()) return "''";
  if (path == "-") return "(standard input)";
  bool plain = true;
  for (const char c : path) plain = plain && !IsControl(c);
  if (plain) return path;
  // A name that would break the line or drive the terminal, quoted.
  std::string quoted = "\"";
  for (const char c : path) {
    if (IsControl(c)) {
      AppendEscaped(quoted, c);
    } else {
      // Inside the quotes a backslash is doubled, so that a name with a real backslash and "n"
      // reads differently from one with a line feed.
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
  }
  return quoted + "\"";
}

bool ReportLostRecords(const std::string& path, const dbf::LostRecords& lost) {
  if (lost.Empty()) return false;
  PrintFileError(path, lost.Text());
  return true;
}

void PrintFileError(const std::string& path, const std::string& cause) {
  // Written whole: a cause that quotes stored bytes may hold any byte.
  const std::string line = "quorvel-dbf: " + ShownPath(path) + ": " + OneLine(cause) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<OptionDef>& options) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // The length test makes "-" and the empty word operands. After "--" every word is one, even
    // "--help".
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      line.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      line.help = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    // Without '=' `equals` is npos, and substr then takes the whole word.
    const std::string name = word.substr(0, equals);
    const OptionDef* option = nullptr;
    for (const auto& o : options) {
      if (o.name == name) option = &o;
    }
    if (!option) {
      line.error = "unknown option '" + name + "'";
      return line;
    }
    if (!option->takesValue) {
      if (equals != std::string::npos) {
        line.error = "option '" + name + "' takes no value";
        return line;
      }
      line.flags.insert(name);
    } else if (equals != std::string::npos) {
      // Split at the first '=' only: "--where=A=B" gives the value "A=B", and "--where=" an empty
      // one.
      line.values.emplace_back(name, word.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // The next word is taken whatever it looks like, even "--" or another option, and ++i keeps
      // the loop from reading it again.
      line.values.emplace_back(name, args[++i]);
    } else {
      line.error = "option '" + name + "' needs a value";
      return line;
    }
  }
  return line;
}

std::optional<std::string> LoadArchive(dbf::TDBFAccess& access, const std::string& path) {
  std::string reported;
  // Each report overwrites the one before, so the last message of a load is the one returned.
  access.OnError = [&reported](const void*, const std::string& message) { reported = message; };
  try {
    access.LoadFromFile(path);
    return std::nullopt;
  } catch (const dbf::EAbort&) {
    return reported;  // already reported through OnError: that text is the error
  } catch (const dbf::Exception& e) {
    return std::string(e.what());
  } catch (const std::bad_alloc&) {
    // Running out of memory is returned as a text too, so the caller handles it like any other
    // failed load.
    return std::string("Out of memory");
  }
}

}  // namespace quorvel_dbf
