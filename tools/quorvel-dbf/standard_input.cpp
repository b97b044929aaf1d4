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
  copy_ = dbf::UniqueFd(UnnamedFile(tmp && *tmp ? tmp : "/tmp"));
  if (!copy_.Valid()) {
    problem_ = std::string("cannot make a temporary file: ") + std::strerror(errno);
    return;
  }
  // The table is read by offsets through the copy's name in /proc.
  path_ = "/proc/self/fd/" + std::to_string(copy_.Get());
  if (const int error = CopyStandardInput(copy_.Get())) {
    problem_ = std::string("cannot copy standard input: ") + std::strerror(error);
  }
}

StandardInput::~StandardInput() = default;

}  // namespace quorvel_dbf
