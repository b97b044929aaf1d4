#include "cli_support.h"

#include <cstdio>
#include <new>

#include "dbf/errors.h"

namespace quorvel_dbf {

int UsageError(const std::string& problem, const std::string& helpCommand) {
  std::fprintf(stderr, "quorvel-dbf: %s\nTry '%s'.\n", problem.c_str(), helpCommand.c_str());
  return kExitError;
}

void PrintError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
}

std::string ShownPath(const std::string& path) {
  if (path.empty()) return "''";
  return path == "-" ? "(standard input)" : path;
}

bool ReportLostRecords(const std::string& path, const dbf::LostRecords& lost) {
  if (lost.Empty()) return false;
  PrintFileError(path, lost.Text());
  return true;
}

void PrintFileError(const std::string& path, const std::string& cause) {
  std::fprintf(stderr, "quorvel-dbf: %s: %s\n", ShownPath(path).c_str(), cause.c_str());
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<OptionDef>& options) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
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
      line.values.emplace_back(name, word.substr(equals + 1));
    } else if (i + 1 < args.size()) {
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
  access.OnError = [&reported](const void*, const std::string& message) { reported = message; };
  try {
    access.LoadFromFile(path);
    return std::nullopt;
  } catch (const dbf::EAbort&) {
    return reported;  // already reported through OnError: that text is the error
  } catch (const dbf::Exception& e) {
    return std::string(e.what());
  } catch (const std::bad_alloc&) {
    return std::string("Out of memory");
  }
}

}  // namespace quorvel_dbf
