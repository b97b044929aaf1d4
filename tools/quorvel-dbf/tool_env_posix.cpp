// The tool's system calls on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tool_env.h"

namespace quorvel_dbf {
namespace {

// A file without a name in `folder`, open for reading and writing: one made
// with O_TMPFILE where the file system has it, else one named and removed at
// once. Nothing is left behind, however the process ends (killed, or its
// output pipe closed). -1 with errno set when none can be made.
int UnnamedFile(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = folder + "/quorvel-dbf.XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

// Copies standard input into `out`; the error number, or 0.
int CopyStandardInput(int out) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote =
          ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (wrote < 0 && errno != EINTR) return errno;
      if (wrote > 0) done += wrote;
    }
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}  // POSIX streams carry bytes as they are

std::int64_t WriteStandardOutput(const char* data, std::size_t length) {
  return ::write(STDOUT_FILENO, data, length);
}

int CloseStandardOutput() {
  return ::close(STDOUT_FILENO) == 0 ? 0 : errno;
}

void GrowStandardOutputPipe(std::size_t bytes) {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISFIFO(out.st_mode)) return;
  std::size_t allowed = 0;
  std::ifstream("/proc/sys/fs/pipe-max-size") >> allowed;
  if (allowed < bytes) bytes = allowed;
  if (bytes == 0) return;
  // A pipe already larger keeps its size: F_GETPIPE_SZ says what it has.
  const int has = ::fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
  if (has >= 0 && static_cast<std::size_t>(has) >= bytes) return;
  ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(bytes));
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

StandardInputFile StandardInputAsFile() {
  StandardInputFile file;
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) != 0) {
    file.problem = std::strerror(errno);
    return file;
  }
  // A file given as standard input is read where it is.
  if (S_ISREG(st.st_mode)) {
    file.path = "/proc/self/fd/0";
    return file;
  }
  const char* tmp = std::getenv("TMPDIR");
  file.copyFd = UnnamedFile(tmp && *tmp ? tmp : "/tmp");
  if (file.copyFd < 0) {
    file.problem = std::string("cannot make a temporary file: ") + std::strerror(errno);
    return file;
  }
  // The table is read by offsets through the copy's name in /proc.
  file.path = "/proc/self/fd/" + std::to_string(file.copyFd);
  if (const int error = CopyStandardInput(file.copyFd)) {
    file.problem = std::string("cannot copy standard input: ") + std::strerror(error);
  }
  return file;
}

void RemoveStandardInputCopy(const StandardInputFile& file) {
  // The copy has no name: closing it is removing it.
  if (file.copyFd >= 0) ::close(file.copyFd);
}

}  // namespace quorvel_dbf
