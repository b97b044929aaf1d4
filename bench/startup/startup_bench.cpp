// Times the launch of the browser's start-up up to the main menu's first
// paint (startup_menu_probe) against an empty Qt window (startup_empty_probe)
// and against that window with one line of text (startup_text_probe),
// alternating the three, and prints their medians and the menu's ratios.
//
//   startup_bench [RUNS]      (default 15; the probes lie beside this program)
//
// Without a display the probes run on Qt's offscreen platform. Under Xvfb,
// run it on a server that does not reset when its last client leaves
// (tests/support/with_xvfb.sh, or Xvfb -noreset): a resetting server makes
// each probe wait for the reset that the previous probe's exit started.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A probe that has not painted by then is taken as hung.
constexpr int kProbeTimeoutMs = 30000;

struct Launch {
  double wallMs = -1;  // from the launch to the "painted" line; negative when none came
  double cpuMs = -1;   // the processor time the probe reports on that line
};

// One launch of `program` up to its "painted" line.
Launch TimeToFirstPaint(const std::string& program) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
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
  Launch launch;
  while (launch.wallMs < 0) {
    pollfd ready{pipeFds[0], POLLIN, 0};
    if (poll(&ready, 1, kProbeTimeoutMs) <= 0) {
      kill(child, SIGKILL);
      break;
    }
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
    const std::size_t line = output.find("painted");
    if (line != std::string::npos && output.find('\n', line) != std::string::npos) {
      launch.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      launch.cpuMs = std::strtod(output.c_str() + line + std::strlen("painted"), nullptr);
    }
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return launch;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// The probes in the order they are launched in each run.
struct Probe {
  const char* program;
  const char* title;
  std::vector<double> wall = {};
  std::vector<double> cpu = {};
};

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  const char* display = std::getenv("DISPLAY");
  if ((display == nullptr || *display == '\0') && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  Probe probes[] = {{"startup_empty_probe", "empty Qt window"},
                    {"startup_text_probe", "one line of text"},
                    {"startup_menu_probe", "Quorvel DISC menu"}};
  const Probe& empty = probes[0];
  const Probe& text = probes[1];
  const Probe& menu = probes[2];

  // One launch of each first, so that each finds its libraries in the cache.
  for (const Probe& probe : probes) {
    if (TimeToFirstPaint((here / probe.program).string()).wallMs < 0) {
      std::fprintf(stderr, "%s did not report its first paint\n", probe.program);
      return 1;
    }
  }
  for (int i = 0; i < runs; ++i) {
    for (Probe& probe : probes) {
      const Launch launch = TimeToFirstPaint((here / probe.program).string());
      if (launch.wallMs < 0) {
        std::fprintf(stderr, "%s did not report its first paint\n", probe.program);
        return 1;
      }
      probe.wall.push_back(launch.wallMs);
      probe.cpu.push_back(launch.cpuMs);
    }
  }
  // The processor time is less disturbed by other work on the machine than
  // the time on the clock; the goal is set on the clock.
  std::printf("launch to first paint, median of %d runs (platform: %s)\n", runs,
              platform != nullptr ? platform : "default");
  std::printf("                       clock      processor (all threads)\n");
  for (const Probe& probe : probes) {
    std::printf("  %-19s %7.1f ms  %7.1f ms\n", probe.title, Median(probe.wall), Median(probe.cpu));
  }
  std::printf("  menu / empty window  %7.2f x   %7.2f x   (goal: at most 1.20 x on the clock)\n",
              Median(menu.wall) / Median(empty.wall), Median(menu.cpu) / Median(empty.cpu));
  std::printf("  menu / text window   %7.2f x   %7.2f x\n", Median(menu.wall) / Median(text.wall),
              Median(menu.cpu) / Median(text.cpu));
  return 0;
}
