// The command-line tool's own calls to the operating system: its command
// line, its standard streams and standard input read as a file. Each system
// has one file of these (tool_env_posix.cpp, tool_env_windows.cpp); the
// engine's calls are the engine's Env (dbf/platform/env.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The printf checking of the C library the tool runs on: MinGW's own printf
// (C99's formats, %zu among them) on Windows, not Microsoft's.
#if defined(__MINGW32__)
#define QUORVEL_PRINTF_FORMAT(text, first) __attribute__((format(gnu_printf, text, first)))
#else
#define QUORVEL_PRINTF_FORMAT(text, first) __attribute__((format(printf, text, first)))
#endif

namespace quorvel_dbf {

// The arguments after the program's name, in UTF-8 whatever the system's
// code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Sets the standard streams up to carry bytes as they are: no line-end
// translation, UTF-8 on a console.
void PrepareStandardStreams();

// Writes up to `length` bytes to standard output. The bytes written, or -1
// with errno set (EINTR: try again).
std::int64_t WriteStandardOutput(const char* data, std::size_t length);

// Closes standard output. 0, or the error number of the failed close
// (EBADF for one that was closed already).
int CloseStandardOutput();

// When standard output is a pipe, asks for it to hold `bytes` (at most what
// the system allows an unprivileged process); nothing changes when that
// fails or the system has no such setting.
void GrowStandardOutputPipe(std::size_t bytes);

// Whether standard error is a terminal (a console), where progress is shown.
bool StandardErrorIsTerminal();

// Standard input as a file the engine can open by name: the file itself
// when standard input is one, else a copy, which RemoveStandardInputCopy
// removes. On POSIX the copy is a file without a name (in $TMPDIR, else
// /tmp), open until then and named through /proc/self/fd: it goes with the
// process, however that ends. On Windows it is a file in a private
// temporary folder.
struct StandardInputFile {
  std::string path;
  std::string copyFolder;              // Windows: empty when no copy was made
  int copyFd = -1;                     // POSIX: the copy's descriptor; -1 when none was made
  std::optional<std::string> problem;  // why standard input could not be read
};
StandardInputFile StandardInputAsFile();
void RemoveStandardInputCopy(const StandardInputFile& file);

}  // namespace quorvel_dbf
