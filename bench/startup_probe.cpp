// Measures programs as whole processes on an X server (Xvfb in scripts/bench-startup): the time
// from starting one to the first top-level window it maps, and its peak resident memory. The
// window is seen as the server's MapNotify on the root window, so the programs need nothing of
// ours built in; each is ended by SIGTERM once it has run a while past its first window. The
// runs of all programs alternate, after one run of each to warm the caches, and the medians are
// printed side by side with their ratios to the floor. Reference programs, when given, are
// measured in the same run and shown beside the floor too, so that the editor can also be read
// against programs that do part of what it does.
//   startup_probe RUNS SETTLE_MS EDITOR CHARACTER FLOOR [NAME=REFERENCE ...]
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int GiveUpMs = 20000;

struct Measure {
  double startMs = -1;  // start to first shown window; -1 when none came
  double peakMiB = 0;
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the first map of a top-level, non-override-redirect window; false on giving up.
bool AwaitFirstWindow(xcb_connection_t* connection, xcb_window_t root, Clock::time_point start) {
  pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (MsSince(start) < GiveUpMs) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      const bool topLevel = mapped && map->event == root && map->override_redirect == 0;
      std::free(event);
      if (topLevel) return true;
    }
    if (xcb_connection_has_error(connection) != 0) return false;
    ::poll(&watched, 1, 50);
  }
  return false;
}

Measure RunOnce(xcb_connection_t* connection, xcb_window_t root, std::vector<char*> argv, int settleMs) {
  Measure measure;
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execv(argv[0], argv.data());
    std::perror("startup_probe: exec");
    ::_exit(127);
  }
  if (child < 0) return measure;
  if (AwaitFirstWindow(connection, root, start)) measure.startMs = MsSince(start);
  ::usleep(static_cast<useconds_t>(settleMs) * 1000);
  ::kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  measure.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return measure;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Program {
  std::string name;
  std::vector<char*> argv;
  std::vector<double> ms, mib;
};

void GoalRow(const char* what, const char* unit, double editor, double floor, double goal) {
  const double ratio = floor > 0 ? editor / floor : 0;
  std::printf("| %-36s | %9.1f %-3s | %9.1f %-3s | %6.2f | %5.2fx | %-4s |\n", what, editor, unit, floor, unit, ratio,
              goal, ratio > 0 && ratio <= goal ? "yes" : "NO");
}

std::string Rule(std::size_t width) { return std::string(width, '-'); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: startup_probe RUNS SETTLE_MS EDITOR CHARACTER FLOOR [NAME=REFERENCE ...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const int settleMs = std::max(0, std::atoi(argv[2]));
  std::vector<Program> programs;
  programs.push_back({"Skaldrun, a character given", {argv[3], argv[4]}, {}, {}});
  programs.push_back({"minimal Qt: one empty window (floor)", {argv[5]}, {}, {}});
  for (int i = 6; i < argc; ++i) {
    std::string named = argv[i];
    const std::size_t equals = named.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "startup_probe: a reference is NAME=PROGRAM, not %s\n", argv[i]);
      return 2;
    }
    programs.push_back({named.substr(0, equals), {argv[i] + equals + 1}, {}, {}});
  }

  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "startup_probe: no X server (DISPLAY)\n");
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  for (const Program& program : programs) RunOnce(connection, root, program.argv, settleMs);
  for (int run = 0; run < runs; ++run) {
    for (Program& program : programs) {
      const Measure m = RunOnce(connection, root, program.argv, settleMs);
      if (m.startMs < 0) {
        std::fprintf(stderr, "startup_probe: %s showed no window in %d ms (run %d)\n", program.name.c_str(), GiveUpMs,
                     run + 1);
        return 1;
      }
      program.ms.push_back(m.startMs);
      program.mib.push_back(m.peakMiB);
    }
  }
  xcb_disconnect(connection);

  const Program& editor = programs[0];
  const Program& floor = programs[1];
  const double floorMs = Median(floor.ms);
  const double floorMiB = Median(floor.mib);
  std::printf("\nWhole process, medians of %d runs each (settling %d ms after the first window)\n", runs, settleMs);
  std::printf("| %-36s | %13s | %13s | %6s | %6s | %-4s |\n", "measure", "Skaldrun", "minimal Qt", "ratio", "goal", "met");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", Rule(38).c_str(), Rule(15).c_str(), Rule(15).c_str(), Rule(8).c_str(),
              Rule(8).c_str(), Rule(6).c_str());
  GoalRow("start to first shown window", "ms", Median(editor.ms), floorMs, 1.15);
  GoalRow("peak resident memory", "MiB", Median(editor.mib), floorMiB, 1.15);

  if (programs.size() > 2) {
    std::printf("\nEvery program of the same run beside the floor, and the editor beside each\n");
    std::printf("| %-44s | %12s | %8s | %12s | %8s | %14s |\n", "program", "first window", "to floor", "peak memory",
                "to floor", "editor to it");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", Rule(46).c_str(), Rule(14).c_str(), Rule(10).c_str(), Rule(14).c_str(),
                Rule(10).c_str(), Rule(16).c_str());
    for (std::size_t i = 1; i < programs.size(); ++i) {
      const double ms = Median(programs[i].ms);
      const double mib = Median(programs[i].mib);
      std::printf("| %-44s | %9.1f ms | %8.2f | %8.1f MiB | %8.2f | %5.2f / %5.2f |\n", programs[i].name.c_str(), ms,
                  ms / floorMs, mib, mib / floorMiB, Median(editor.ms) / ms, Median(editor.mib) / mib);
    }
    std::printf("| %-44s | %9.1f ms | %8.2f | %8.1f MiB | %8.2f | %14s |\n", editor.name.c_str(), Median(editor.ms),
                Median(editor.ms) / floorMs, Median(editor.mib), Median(editor.mib) / floorMiB, "");
  }
  return 0;
}
