// Times the launch of the browser's start-up up to the main menu's first
// paint (startup_menu_probe) against an empty Qt window (startup_empty_probe),
// alternating the two, and prints both medians and their ratio.
//
//   startup_bench [RUNS]      (default 15; the probes lie beside this program)
//
// Without a display the probes run on Qt's offscreen platform.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A probe that has not painted by then is taken as hung.
constexpr int kProbeTimeoutMs = 30000;

// Milliseconds from the launch of `program` to its "painted" line; a negative
// value when it ends without one or hangs.
double TimeToFirstPaint(const std::string& program) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  std::string output;
  char buffer[256];
  double elapsed = -1;
  while (elapsed < 0) {
    pollfd ready{pipeFds[0], POLLIN, 0};
    if (poll(&ready, 1, kProbeTimeoutMs) <= 0) {
      kill(child, SIGKILL);
      break;
    }
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
    if (output.find("painted\n") != std::string::npos) {
      elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return elapsed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  const std::string menu = (here / "startup_menu_probe").string();
  const std::string empty = (here / "startup_empty_probe").string();
  const char* display = std::getenv("DISPLAY");
  if ((display == nullptr || *display == '\0') && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");

  // One launch of each first, so that both find the libraries in the cache.
  if (TimeToFirstPaint(empty) < 0 || TimeToFirstPaint(menu) < 0) {
    std::fprintf(stderr, "a probe did not report its first paint\n");
    return 1;
  }
  std::vector<double> emptyTimes, menuTimes;
  for (int i = 0; i < runs; ++i) {
    emptyTimes.push_back(TimeToFirstPaint(empty));
    menuTimes.push_back(TimeToFirstPaint(menu));
    if (emptyTimes.back() < 0 || menuTimes.back() < 0) {
      std::fprintf(stderr, "a probe did not report its first paint\n");
      return 1;
    }
  }
  const double emptyMedian = Median(emptyTimes);
  const double menuMedian = Median(menuTimes);
  std::printf("launch to first paint, median of %d runs (platform: %s)\n", runs,
              platform != nullptr ? platform : "default");
  std::printf("  empty Qt window      %7.1f ms\n", emptyMedian);
  std::printf("  Quorvel DISC menu    %7.1f ms\n", menuMedian);
  std::printf("  ratio                %7.2f x   (goal: at most 1.30 x)\n",
              menuMedian / emptyMedian);
  return 0;
}
