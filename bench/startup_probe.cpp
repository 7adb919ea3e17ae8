// Measures programs as whole processes on an X server (Xvfb in scripts/bench-startup): the time
// from starting one to its first painted frame, and its peak resident memory. The frame is seen
// through the server's DAMAGE extension: every top-level window a program creates is watched from
// its CreateNotify on, and the first DamageNotify on its first mapped (not override-redirect)
// window after the map is the first frame drawn; the map itself is timed too. The programs need
// nothing of ours built in; each is ended by SIGTERM once it has run a while past its first frame.
// The floor is started with the width and height of the editor's window, read from the editor's
// own window in a first run. The runs of all programs alternate, after one run of each to warm the
// caches, and the medians are printed side by side with their ratios to the floor. Reference
// programs, when given, are measured in the same run and shown beside the floor too.
// With --launcher, every program is started by LAUNCHER (Wine for the Windows programs); with
// --titled, only a window with a title counts as the program's window, so that a helper window
// a launcher maps first is passed over. A reference written NAME=@PROGRAM is given the character
// too: another build of the editor, timed in the same rounds.
//   startup_probe [--launcher LAUNCHER] [--titled] RUNS SETTLE_MS EDITOR CHARACTER FLOOR [NAME=REFERENCE ...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  double mapMs = -1;    // start to the first map of a top-level window; -1 when none came
  double paintMs = -1;  // start to the first damage on that window after its map; -1 when none came
  double peakMiB = 0;
  int width = 0, height = 0;  // of that window
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Server {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  std::uint8_t damageEvents = 0;  // the first event number of the DAMAGE extension
  bool titled = false;            // only a window with a title is the program's
  xcb_atom_t netName = XCB_NONE;  // _NET_WM_NAME
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

bool HasTitle(const Server& server, xcb_window_t window) {
  for (const xcb_atom_t property : {static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME), server.netName}) {
    if (property == XCB_NONE) continue;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        server.connection, xcb_get_property(server.connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    const bool named = reply != nullptr && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    if (named) return true;
  }
  return false;
}

// Follows the program's windows until its first mapped top-level window is first drawn on.
void AwaitFirstFrame(const Server& server, Clock::time_point start, Measure& measure) {
  xcb_connection_t* connection = server.connection;
  pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
  xcb_window_t shown = 0;
  std::vector<xcb_window_t> followed;
  const auto follow = [&](xcb_window_t window) {
    if (std::find(followed.begin(), followed.end(), window) != followed.end()) return;
    followed.push_back(window);
    xcb_damage_create(connection, xcb_generate_id(connection), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(connection);
  };
  while (MsSince(start) < GiveUpMs) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const std::uint8_t type = event->response_type & 0x7F;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (created->parent == server.root && created->override_redirect == 0) follow(created->window);
      } else if (type == XCB_MAP_NOTIFY && shown == 0) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event == server.root && map->override_redirect == 0 &&
            (!server.titled || HasTitle(server, map->window))) {
          measure.mapMs = MsSince(start);
          shown = map->window;
          follow(shown);  // in case its creation was missed
        }
      } else if (type == server.damageEvents + XCB_DAMAGE_NOTIFY) {
        const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        // Drawing before the map shows nothing; the report starts again after it.
        xcb_damage_subtract(connection, damage->damage, XCB_NONE, XCB_NONE);
        xcb_flush(connection);
        if (shown != 0 && damage->drawable == shown) {
          measure.paintMs = MsSince(start);
          measure.width = damage->geometry.width;
          measure.height = damage->geometry.height;
        }
      }
      std::free(event);
      if (measure.paintMs >= 0) return;
    }
    if (xcb_connection_has_error(connection) != 0) return;
    ::poll(&watched, 1, 50);
  }
}

Measure RunOnce(const Server& server, std::vector<char*> argv, int settleMs) {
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
  AwaitFirstFrame(server, start, measure);
  ::usleep(static_cast<useconds_t>(settleMs) * 1000);
  ::kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  measure.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  // What the damage objects of the windows now gone still report.
  while (xcb_generic_event_t* event = xcb_poll_for_event(server.connection)) std::free(event);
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
  std::vector<double> paintMs, mapMs, mib;
};

void GoalRow(const char* what, const char* unit, double editor, double floor, double goal) {
  const double ratio = floor > 0 ? editor / floor : 0;
  std::printf("| %-36s | %9.1f %-3s | %9.1f %-3s | %6.2f | %5.2fx | %-4s |\n", what, editor, unit, floor, unit, ratio,
              goal, ratio > 0 && ratio <= goal ? "yes" : "NO");
}

void InfoRow(const char* what, const char* unit, double editor, double floor) {
  std::printf("| %-36s | %9.1f %-3s | %9.1f %-3s | %6.2f | %6s | %-4s |\n", what, editor, unit, floor, unit,
              floor > 0 ? editor / floor : 0, "", "");
}

std::string Rule(std::size_t width) { return std::string(width, '-'); }

}  // namespace

int main(int argc, char** argv) {
  char* launcher = nullptr;
  bool titled = false;
  while (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
    if (std::strcmp(argv[1], "--launcher") == 0 && argc > 2) {
      launcher = argv[2];
      argv += 2;
      argc -= 2;
    } else if (std::strcmp(argv[1], "--titled") == 0) {
      titled = true;
      ++argv;
      --argc;
    } else {
      break;
    }
  }
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: startup_probe [--launcher LAUNCHER] [--titled] RUNS SETTLE_MS EDITOR CHARACTER FLOOR "
                 "[NAME=REFERENCE ...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const int settleMs = std::max(0, std::atoi(argv[2]));
  const auto command = [launcher](std::vector<char*> words) {
    if (launcher != nullptr) words.insert(words.begin(), launcher);
    return words;
  };
  std::vector<Program> programs;
  programs.push_back({"Skaldrun, a character given", command({argv[3], argv[4]}), {}, {}, {}});
  programs.push_back({"floor: menu bar, three tabs, editor's size", command({argv[5]}), {}, {}, {}});
  for (int i = 6; i < argc; ++i) {
    std::string named = argv[i];
    const std::size_t equals = named.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "startup_probe: a reference is NAME=PROGRAM, not %s\n", argv[i]);
      return 2;
    }
    char* program = argv[i] + equals + 1;
    if (*program == '@')
      programs.push_back({named.substr(0, equals), command({program + 1, argv[4]}), {}, {}, {}});
    else
      programs.push_back({named.substr(0, equals), command({program}), {}, {}, {}});
  }

  Server server;
  int screenNumber = 0;
  server.connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(server.connection) != 0) {
    std::fprintf(stderr, "startup_probe: no X server (DISPLAY)\n");
    return 1;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(server.connection, &xcb_damage_id);
  if (damage == nullptr || damage->present == 0) {
    std::fprintf(stderr, "startup_probe: the X server has no DAMAGE extension\n");
    return 1;
  }
  server.damageEvents = damage->first_event;
  server.titled = titled;
  server.netName = Atom(server.connection, "_NET_WM_NAME");
  std::free(xcb_damage_query_version_reply(
      server.connection,
      xcb_damage_query_version(server.connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(server.connection));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  server.root = screens.data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(server.connection, server.root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(server.connection);

  // The editor's first run, which also warms the caches, gives the floor its size.
  const Measure first = RunOnce(server, programs[0].argv, settleMs);
  if (first.paintMs < 0 || first.width <= 0 || first.height <= 0) {
    std::fprintf(stderr, "startup_probe: the editor drew no window in %d ms\n", GiveUpMs);
    return 1;
  }
  std::string width = std::to_string(first.width), height = std::to_string(first.height);
  programs[1].argv.push_back(width.data());
  programs[1].argv.push_back(height.data());
  for (std::size_t i = 1; i < programs.size(); ++i) RunOnce(server, programs[i].argv, settleMs);

  for (int run = 0; run < runs; ++run) {
    for (Program& program : programs) {
      const Measure m = RunOnce(server, program.argv, settleMs);
      if (m.paintMs < 0) {
        std::fprintf(stderr, "startup_probe: %s drew no window in %d ms (run %d)\n", program.name.c_str(), GiveUpMs,
                     run + 1);
        return 1;
      }
      program.paintMs.push_back(m.paintMs);
      program.mapMs.push_back(m.mapMs);
      program.mib.push_back(m.peakMiB);
    }
  }
  xcb_disconnect(server.connection);

  const Program& editor = programs[0];
  const Program& floor = programs[1];
  const double floorMs = Median(floor.paintMs);
  const double floorMiB = Median(floor.mib);
  std::printf("\nWhole process, medians of %d alternating runs each (ended %d ms after the first frame);\n", runs,
              settleMs);
  std::printf("the floor's window is the editor's size, %d x %d\n", first.width, first.height);
  std::printf("| %-36s | %13s | %13s | %6s | %6s | %-4s |\n", "measure", "Skaldrun", "floor", "ratio", "goal", "met");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", Rule(38).c_str(), Rule(15).c_str(), Rule(15).c_str(), Rule(8).c_str(),
              Rule(8).c_str(), Rule(6).c_str());
  GoalRow("start to first painted frame", "ms", Median(editor.paintMs), floorMs, 1.15);
  // Under a launcher only the time has a goal: the process's memory is mostly the launcher's own.
  if (launcher == nullptr)
    GoalRow("peak resident memory", "MiB", Median(editor.mib), floorMiB, 1.15);
  else
    InfoRow("peak resident memory", "MiB", Median(editor.mib), floorMiB);
  InfoRow("start to first map (for reference)", "ms", Median(editor.mapMs), Median(floor.mapMs));

  std::printf("\nEvery program of the same run beside the floor, and the editor beside each\n");
  std::printf("| %-44s | %12s | %8s | %12s | %8s | %14s |\n", "program", "first frame", "to floor", "peak memory",
              "to floor", "editor to it");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", Rule(46).c_str(), Rule(14).c_str(), Rule(10).c_str(), Rule(14).c_str(),
              Rule(10).c_str(), Rule(16).c_str());
  for (std::size_t i = 1; i < programs.size(); ++i) {
    const double ms = Median(programs[i].paintMs);
    const double mib = Median(programs[i].mib);
    std::printf("| %-44s | %9.1f ms | %8.2f | %8.1f MiB | %8.2f | %5.2f / %5.2f |\n", programs[i].name.c_str(), ms,
                ms / floorMs, mib, mib / floorMiB, Median(editor.paintMs) / ms, Median(editor.mib) / mib);
  }
  std::printf("| %-44s | %9.1f ms | %8.2f | %8.1f MiB | %8.2f | %14s |\n", editor.name.c_str(), Median(editor.paintMs),
              Median(editor.paintMs) / floorMs, Median(editor.mib), Median(editor.mib) / floorMiB, "");
  return 0;
}
