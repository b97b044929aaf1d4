// The tool's system calls on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "tool_env.h"

namespace quorvel_dbf {
namespace {

// Copies standard input into `path`; the error number, or 0.
int CopyStandardInput(const std::string& path) {
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return errno;
  std::vector<char> buffer(1 << 16);
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t wrote =
          ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (wrote < 0 && errno != EINTR) error = errno;
      if (wrote > 0) done += wrote;
    }
    if (error != 0) break;
  }
  if (::close(out) != 0 && error == 0) error = errno;
  return error;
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
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-dbf.XXXXXX";
  if (!::mkdtemp(folder.data())) {
    file.problem = std::string("cannot make a temporary folder: ") + std::strerror(errno);
    return file;
  }
  file.copyFolder = folder;
  file.path = folder + "/standard-input.dbf";
  if (const int error = CopyStandardInput(file.path)) {
    file.problem = std::string("cannot copy standard input: ") + std::strerror(error);
  }
  return file;
}

void RemoveStandardInputCopy(const StandardInputFile& file) {
  if (file.copyFolder.empty()) return;
  ::unlink(file.path.c_str());
  ::rmdir(file.copyFolder.c_str());
}

}  // namespace quorvel_dbf
