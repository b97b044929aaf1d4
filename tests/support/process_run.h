// Runs a program as a process, or a call in this process, and gathers what
// it wrote to standard output and standard error with its exit status; and
// sets this process's environment. One file per system:
// process_run_posix.cpp, process_run_windows.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dbf::test {

// What a run did: its exit status (-1 when a signal ended the process),
// standard output and standard error.
struct ProcessRun {
  int status = -1;
  std::string out, err;
};

// `word` quoted for the shell, as one word.
std::string ShellQuoted(const std::string& word);

// Runs `program` with `args` (each passed as one word) through the shell.
// With `stdoutRedirection` (for instance "> /dev/full" or ">&-"; POSIX
// only) standard output goes there and `out` stays empty.
ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& stdoutRedirection = {});

// Runs `call` in this process with file descriptors 1 and 2 sent to files,
// and returns what it wrote there with the status it returned. The call may
// close standard output; both descriptors are restored afterwards.
ProcessRun RunCaptured(const std::function<int()>& call);

// Points descriptor `fd` (1 or 2) at the new file `path` for the life of
// the object, for RunCaptured.
class Redirected {
 public:
  Redirected(int fd, const std::string& path);
  ~Redirected();
  Redirected(const Redirected&) = delete;
  Redirected& operator=(const Redirected&) = delete;

 private:
  int fd_, saved_;
};

// Sets or removes a variable of this process's environment.
void SetVariable(const std::string& name, const std::string& value);
void UnsetVariable(const std::string& name);

}  // namespace dbf::test
