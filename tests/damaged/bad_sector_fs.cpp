// A read-only pass-through file system for the tests: it shows the files of
// one folder, fails chosen 2048-byte sectors of chosen files with EIO, and
// throttles reads to a chosen speed, as an old or damaged CD does; each
// lookup may answer late, as a dead network mount does.
//
//   bad_sector_fs SOURCE MOUNTPOINT [--bad NAME:SECTOR[,SECTOR...]]...
//                 [--rate BYTES_PER_SECOND] [--lookup-delay SECONDS]
//                 [FUSE OPTIONS...]
//
// A read that touches a bad sector fails whole, as a drive fails the whole
// command; the sectors are numbered from 0 at the file's first byte. Files
// are opened with direct I/O, so every read of a program reaches this file
// system with its own offset and size, not the page cache's 4 KiB pages.
#define FUSE_USE_VERSION 31

#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t kSector = 2048;

std::string g_source;
std::map<std::string, std::set<std::uint64_t>> g_bad;  // file name -> bad sectors
double g_rate = 0;                                     // bytes per second; 0: no limit
double g_lookupDelay = 0;                              // seconds before each lookup answers

void AwaitLookup() {
  if (g_lookupDelay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(g_lookupDelay));
}

std::string Real(const char* path) {
  return g_source + path;
}

int GetAttr(const char* path, struct stat* st, struct fuse_file_info*) {
  AwaitLookup();
  if (::lstat(Real(path).c_str(), st) != 0) return -errno;
  st->st_mode &= ~static_cast<mode_t>(0222);  // read-only, as a disc
  return 0;
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
            enum fuse_readdir_flags) {
  AwaitLookup();
  DIR* dir = ::opendir(Real(path).c_str());
  if (dir == nullptr) return -errno;
  while (struct dirent* entry = ::readdir(dir)) {
    fill(buf, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  ::closedir(dir);
  return 0;
}

int Open(const char* path, struct fuse_file_info* fi) {
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = ::open(Real(path).c_str(), O_RDONLY);
  if (fd < 0) return -errno;
  fi->fh = static_cast<std::uint64_t>(fd);
  fi->direct_io = 1;
  return 0;
}

int Read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  if (g_rate > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(size) / g_rate));
  }
  const auto bad = g_bad.find(path + 1);  // the name without its leading '/'
  if (bad != g_bad.end() && size > 0) {
    const std::uint64_t first = static_cast<std::uint64_t>(offset) / kSector;
    const std::uint64_t last = (static_cast<std::uint64_t>(offset) + size - 1) / kSector;
    const auto hit = bad->second.lower_bound(first);
    if (hit != bad->second.end() && *hit <= last) return -EIO;
  }
  const ssize_t got = ::pread(static_cast<int>(fi->fh), buf, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int Release(const char*, struct fuse_file_info* fi) {
  ::close(static_cast<int>(fi->fh));
  return 0;
}

// "--bad NAME:1,2,3"
bool AddBad(const std::string& bad) {
  const std::size_t colon = bad.rfind(':');
  if (colon == std::string::npos) return false;
  std::set<std::uint64_t>& sectors = g_bad[bad.substr(0, colon)];
  std::string list = bad.substr(colon + 1);
  for (char* word = std::strtok(list.data(), ","); word != nullptr;
       word = std::strtok(nullptr, ",")) {
    sectors.insert(std::strtoull(word, nullptr, 10));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> fuseArgs = {argv[0]};
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--bad" && i + 1 < argc) {
      if (!AddBad(argv[++i])) {
        std::fprintf(stderr, "bad_sector_fs: --bad NAME:SECTOR[,SECTOR...]\n");
        return 2;
      }
    } else if (word == "--lookup-delay" && i + 1 < argc) {
      g_lookupDelay = std::strtod(argv[++i], nullptr);
    } else if (word == "--rate" && i + 1 < argc) {
      g_rate = std::strtod(argv[++i], nullptr);
    } else if (word[0] != '-' && positional.size() < 2) {
      positional.push_back(word);
      if (positional.size() == 2) fuseArgs.push_back(argv[i]);
    } else {
      fuseArgs.push_back(argv[i]);
    }
  }
  if (positional.size() != 2) {
    std::fprintf(stderr,
                 "usage: bad_sector_fs SOURCE MOUNTPOINT [--bad NAME:SECTORS] [--rate B/S]\n");
    return 2;
  }
  char* real = ::realpath(positional[0].c_str(), nullptr);
  if (real == nullptr) {
    std::perror(positional[0].c_str());
    return 2;
  }
  g_source = real;
  std::free(real);

  static struct fuse_operations ops {};
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.read = Read;
  ops.release = Release;
  return fuse_main(static_cast<int>(fuseArgs.size()), fuseArgs.data(), &ops, nullptr);
}
