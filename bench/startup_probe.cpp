// Measures programs as whole processes on an X server (Xvfb in scripts/bench-startup): the time
// from starting one to the first top-level window it maps, and its peak resident memory. The
// window is seen as the server's MapNotify on the root window, so the programs need nothing of
// ours built in; each is ended by SIGTERM once it has run a while past its first window. The
// runs of the two programs alternate, after one run of each to warm the caches, and the medians
// are printed side by side with their ratios.
//   startup_probe RUNS SETTLE_MS EDITOR CHARACTER FLOOR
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

void Row(const char* what, const char* unit, double editor, double floor, double goal) {
  const double ratio = floor > 0 ? editor / floor : 0;
  std::printf("| %-36s | %9.1f %-3s | %9.1f %-3s | %6.2f | %5.2fx | %-4s |\n", what, editor, unit, floor, unit, ratio,
              goal, ratio > 0 && ratio <= goal ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: startup_probe RUNS SETTLE_MS EDITOR CHARACTER FLOOR\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const int settleMs = std::max(0, std::atoi(argv[2]));
  const std::vector<char*> editor = {argv[3], argv[4]};
  const std::vector<char*> floor = {argv[5]};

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

  RunOnce(connection, root, editor, settleMs);
  RunOnce(connection, root, floor, settleMs);
  std::vector<double> editorMs, floorMs, editorMiB, floorMiB;
  for (int run = 0; run < runs; ++run) {
    const Measure e = RunOnce(connection, root, editor, settleMs);
    const Measure f = RunOnce(connection, root, floor, settleMs);
    if (e.startMs < 0 || f.startMs < 0) {
      std::fprintf(stderr, "startup_probe: run %d showed no window in %d ms\n", run + 1, GiveUpMs);
      return 1;
    }
    editorMs.push_back(e.startMs);
    floorMs.push_back(f.startMs);
    editorMiB.push_back(e.peakMiB);
    floorMiB.push_back(f.peakMiB);
  }
  xcb_disconnect(connection);

  std::printf("\nWhole process, medians of %d runs each (settling %d ms after the first window)\n", runs, settleMs);
  std::printf("| %-36s | %13s | %13s | %6s | %6s | %-4s |\n", "measure", "Skaldrun", "minimal Qt", "ratio", "goal", "met");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(38, '-').c_str(), std::string(15, '-').c_str(),
              std::string(15, '-').c_str(), std::string(8, '-').c_str(), std::string(8, '-').c_str(),
              std::string(6, '-').c_str());
  Row("start to first shown window", "ms", Median(editorMs), Median(floorMs), 1.15);
  Row("peak resident memory", "MiB", Median(editorMiB), Median(floorMiB), 1.15);
  return 0;
}
