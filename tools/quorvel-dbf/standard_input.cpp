/*
 * Settles in the constructor which path is to be read, doing any copying before it returns. A
 * failed system call ends as text in problem_, so that is to be looked at before Path() is opened.
 * The destructor goes by folder_ alone, which stays empty unless a folder was made.
 */
#include "standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    // A write may take fewer bytes than asked: of 65536, if 4096 go out, the next call offers the
    // remaining 61440. After EINTR done is unchanged, so the same bytes are offered again.
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t wrote =
          ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (wrote < 0 && errno != EINTR) error = errno;
      if (wrote > 0) done += wrote;
    }
    if (error != 0) break;
  }
  // Some write errors surface only at close; an earlier error is kept, being the first cause.
  if (::close(out) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

StandardInput::StandardInput(const std::string& path) : path_(path) {
  if (path != "-") return;
  standardInput_ = true;
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) != 0) {
    problem_ = std::strerror(errno);
    return;
  }
  // A file given as standard input is read where it is.
  if (S_ISREG(st.st_mode)) {
    path_ = "/proc/self/fd/0";
    return;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-dbf.XXXXXX";
  if (!::mkdtemp(folder.data())) {
    problem_ = std::string("cannot make a temporary folder: ") + std::strerror(errno);
    return;
  }
  // Set before the copy, so that a copy failing halfway is still removed by the destructor.
  folder_ = folder;
  path_ = folder_ + "/standard-input.dbf";
  if (const int error = CopyStandardInput(path_)) {
    problem_ = std::string("cannot copy standard input: ") + std::strerror(error);
  }
}

StandardInput::~StandardInput() {
  if (folder_.empty()) return;
  ::unlink(path_.c_str());
  ::rmdir(folder_.c_str());
}

}  // namespace quorvel_dbf
