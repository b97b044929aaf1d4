// Processes and captured calls on Windows: CreateProcessW with standard
// output and error sent to files, the CRT's descriptors 1 and 2 pointed at
// files for a call in this process.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "dbf/platform/windows_text.h"
#include "dbf_test_support.h"
#include "process_run.h"
#include "temp_dir.h"

namespace dbf::test {

// The command-line quoting every Windows program's start-up code undoes
// (CommandLineToArgvW's rules).
std::string ShellQuoted(const std::string& word) {
  // An empty word must still be quoted, or it would vanish from the command line.
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string q = "\"";
  // The loop ends only by the break below, once any backslashes at the end of the word have been
  // counted.
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < word.size() && word[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i == word.size()) {
      q.append(backslashes * 2, '\\');
      break;
    }
    if (word[i] == '"') {
      // Before a quote, n backslashes become 2n + 1: the pairs read back as n and the odd one
      // escapes the quote. One backslash and a quote thus become three backslashes and a quote.
      q.append(backslashes * 2 + 1, '\\');
    } else {
      // Backslashes before any other character are literal and keep their number.
      q.append(backslashes, '\\');
    }
    q += word[i];
  }
  return q + "\"";
}

namespace {

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable, without which the child process could not use it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE handle =
      ::CreateFileW(WideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with this value, not with a null handle.
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return handle;
}

}  // namespace

ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& stdoutRedirection) {
  if (!stdoutRedirection.empty()) throw std::logic_error("no shell redirection on Windows");
  TempDir dir;
  std::string command = ShellQuoted(program);
  for (const auto& a : args) command += " " + ShellQuoted(a);
  // CreateProcessW may write into its command line, so it gets a modifiable buffer.
  std::wstring line = WideFromUtf8(command);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  // Without this flag the three handles set below would be ignored.
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  start.hStdOutput = InheritableFile(dir.File("out"), GENERIC_WRITE, CREATE_ALWAYS);
  start.hStdError = InheritableFile(dir.File("err"), GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  // With no application name given, the program is taken from the first word of the line, which is
  // why it is quoted like the arguments.
  const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &start, &process);
  ::CloseHandle(start.hStdInput);
  ::CloseHandle(start.hStdOutput);
  ::CloseHandle(start.hStdError);
  ProcessRun run;
  // Tested only after the three file handles are closed, so a failed start does not leave them
  // open.
  if (!started) throw std::runtime_error("cannot start " + program);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // Exit codes are unsigned here; 0xFFFFFFFF becomes -1.
  run.status = static_cast<int>(status);
  run.out = ReadFile(dir.File("out"));
  run.err = ReadFile(dir.File("err"));
  return run;
}

Redirected::Redirected(int fd, const std::string& path) : fd_(fd), saved_(_dup(fd)) {
  // Binary mode keeps the CRT from writing each \n as \r\n, so the capture holds the bytes the
  // call wrote.
  const int file = _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
  if (saved_ < 0 || file < 0 || _dup2(file, fd) < 0) {
    throw std::runtime_error("cannot redirect to " + path);
  }
  _close(file);
}

Redirected::~Redirected() {
  // The original must be back on fd_ before its duplicate is closed.
  _dup2(saved_, fd_);
  _close(saved_);
}

void SetVariable(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

void UnsetVariable(const std::string& name) {
  _putenv_s(name.c_str(), "");  // an empty value removes the variable
}

}  // namespace dbf::test
