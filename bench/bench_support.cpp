// The benchmarks' common ground: the character, the scratch folder, one run of the program, and the
// table of figures.
#include "bench/bench_support.h"

#include "tests/support/sample_character.h"

#include "shell/shell_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Brackets a benchmark run with its set-up and clean-up, and turns the measured times into rows
// judged against goals. The scratch folder has to be entered before files are written by relative
// path, and removed once the run is over. MedianReporter collects named times while the benchmarks
// run; PrintFigures looks its rows up among them by exact name, so it must come after the run.
constexpr std::uint32_t ItemRecords = ItemSlotCount;
constexpr std::uint32_t BodyLength = 2400;

}  // namespace

CharacterImage BenchCharacter() { return SampleCharacter(BodyLength, ItemRecords); }

std::string EnterScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so pattern must be
  // writable and afterwards holds the real path.
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/skaldrun-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    std::perror("skaldrun bench: scratch folder");
    std::exit(1);
  }
  return pattern;
}

void RemoveScratchFolder(const std::string& path) {
  // A process should not delete the folder it stands in, so when leaving fails nothing is removed.
  if (::chdir("/") != 0) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int RunProgram(const std::string& commandLine) {
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool aggregate = run.run_type == Run::RT_Aggregate;
    if (aggregate && run.aggregate_name != "median") continue;
    // With several repetitions only their median aggregate is kept; a single repetition has no
    // aggregate, so its own run stands in.
    if (!aggregate && run.repetitions > 1) continue;
    // The adjusted time is in the run's own unit: 250 us / 1e6 gives 0.00025 s, stored below as
    // 250.
    const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    // The key is the function name and its arguments, as in "TabChange/0/1", and Figure::name must
    // match it exactly.
    microseconds.emplace_back(run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args),
                              seconds * 1e6);
  }
}

namespace {

double MedianOf(const MedianReporter& medians, const char* name) {
  const auto found =
      std::ranges::find_if(medians.microseconds, [name](const auto& entry) { return entry.first == name; });
  // No measured time is negative, so -1 can mean "not measured".
  return found != medians.microseconds.end() ? found->second : -1;
}

}  // namespace

// Rows skipped for want of a measurement are not counted, so a result of 0 does not prove that
// every goal was tested.
int PrintFigures(const char* title, const std::vector<Figure>& figures, const MedianReporter& medians) {
  int missed = 0;
  std::printf("\n%s (medians)\n", title);
  std::printf("| %-52s | %12s | %12s | %7s | %6s | %-4s |\n", "operation", "time (us)", "floor (us)", "ratio", "goal",
              "met");
  // Each rule is two dashes wider than its column, for the spaces beside the bars: 52 + 2 = 54.
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(54, '-').c_str(), std::string(14, '-').c_str(),
              std::string(14, '-').c_str(), std::string(9, '-').c_str(), std::string(8, '-').c_str(),
              std::string(6, '-').c_str());
  for (const Figure& figure : figures) {
    const double time = MedianOf(medians, figure.name);
    if (time < 0) continue;  // filtered out of this run
    if (figure.floor != nullptr) {
      const double floor = MedianOf(medians, figure.floor);
      // Covers both a floor that was filtered out (-1) and a division by zero.
      if (floor <= 0) continue;
      const double ratio = time / floor;
      if (figure.goal <= 0) {  // a reference ratio, with no goal of its own
        std::printf("| %-52s | %12.2f | %12.2f | %7.2f | %6s | %-4s |\n", figure.what, time, floor, ratio, "", "");
        continue;
      }
      // The goal itself still passes: 30 us over a floor of 20 us is 1.5, which meets 1.5.
      const bool met = ratio <= figure.goal;
      missed += met ? 0 : 1;
      std::printf("| %-52s | %12.2f | %12.2f | %7.2f | %5.2fx | %-4s |\n", figure.what, time, floor, ratio, figure.goal,
                  met ? "yes" : "NO");
    } else if (figure.goal <= 0) {
      std::printf("| %-52s | %12.2f | %12s | %7s | %6s | %-4s |\n", figure.what, time, "", "", "", "");
    } else {
      const bool met = time <= figure.goal;
      missed += met ? 0 : 1;
      std::printf("| %-52s | %12.2f | %12s | %7s | %4.0fus | %-4s |\n", figure.what, time, "", "", figure.goal,
                  met ? "yes" : "NO");
    }
  }
  return missed;
}
