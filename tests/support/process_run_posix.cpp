/*
 * Runs programs through the shell with their output sent to temporary files, swaps descriptors for
 * captures within this process, and sets environment variables.
 */
#include "process_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "dbf_test_support.h"
#include "temp_dir.h"

namespace dbf::test {

std::string ShellQuoted(const std::string& word) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote ends the quoted part, adds an escaped
  // quote and opens a new part: it's becomes 'it'\''s'.
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& stdoutRedirection) {
  TempDir dir;
  std::string command = ShellQuoted(program);
  for (const auto& a : args) command += " " + ShellQuoted(a);
  command +=
      " " + (stdoutRedirection.empty() ? ">" + ShellQuoted(dir.File("out")) : stdoutRedirection);
  command += " 2>" + ShellQuoted(dir.File("err"));
  const int raw = std::system(command.c_str());
  ProcessRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // With a caller's redirection nothing creates the out file, and ReadFile would throw.
  if (stdoutRedirection.empty()) run.out = ReadFile(dir.File("out"));
  run.err = ReadFile(dir.File("err"));
  return run;
}

void SetVariable(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void UnsetVariable(const std::string& name) {
  ::unsetenv(name.c_str());
}

// The duplicate keeps the original output open while fd points at the file.
Redirected::Redirected(int fd, const std::string& path) : fd_(fd), saved_(::dup(fd)) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved_ < 0 || file < 0 || ::dup2(file, fd) < 0) {
    throw std::runtime_error("cannot redirect to " + path);
  }
  ::close(file);
}

// dup2 closes the file on fd_ as it puts the original back; the duplicate is then no longer
// needed.
Redirected::~Redirected() {
  ::dup2(saved_, fd_);
  ::close(saved_);
}

}  // namespace dbf::test
