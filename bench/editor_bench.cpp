// The editor's own operations on the headless host, each beside its floor or its goal in one run:
// the load beside a plain read of the same bytes, the save beside a plain write-flush-rename of
// them, and the page work a person waits for (page creation, tab change, a commit after a list
// pick) against a millisecond. Runs the real program; the benchmarks are the person's first input.
//   editor_bench [Google Benchmark options]
#include "bench/bench_support.h"

#include "document/editor_state.h"
#include "document/load.h"
#include "document/save.h"
#include "pages/pages.h"
#include "platform/headless/headless_host.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "shell/shell_state.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* CharacterPath = "hero.chr";
constexpr const char* FloorPath = "floor.chr";

void SelectTab(int tab) {
  if (Shell().currentTab != tab) PersonSelectsTab(Shell().tabControl, tab);
}

// ---- the floors' own steps -----------------------------------------------------------------

// Open, size, read whole into a fresh buffer, close: what any program must do to have the bytes.
std::vector<std::uint8_t> PlainRead(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat info {};
  ::fstat(fd, &info);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
  ::close(fd);
  return bytes;
}

// A temporary beside the target, written, flushed to disk and renamed over the target; with
// flushFolder the folder is flushed after the rename as well, which makes the rename itself
// survive a crash.
void WriteFlushRename(const std::vector<std::uint8_t>& bytes, const char* temporary, const char* target,
                      bool flushFolder) {
  const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
  ::fsync(fd);
  ::close(fd);
  ::rename(temporary, target);
  if (!flushFolder) return;
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(folder);
  ::close(folder);
}

// ---- load and its floor --------------------------------------------------------------------

void Load(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ShowOutcome(Shell().mainWindow, LoadCharacter(CharacterPath)));
}

void LoadFloor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(CharacterPath).data());
}

// For reference: the plain read, then the bytes written as every load's backup must be.
void LoadFloorWithDurableBackup(benchmark::State& state) {
  for (auto _ : state) WriteFlushRename(PlainRead(CharacterPath), "floor.bak.tmp", "floor.bak", true);
}

// ---- save and its floor --------------------------------------------------------------------

void Save(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ShowOutcome(Shell().mainWindow, WriteCharacterFile(std::string_view(CharacterPath))));
}

void SaveFloor(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Editor().image->bytes;
  for (auto _ : state) WriteFlushRename(bytes, "floor.chr.tmp", FloorPath, false);
}

// For reference: the floor with the folder flushed too, as the editor's save does.
void SaveFloorDurable(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Editor().image->bytes;
  for (auto _ : state) WriteFlushRename(bytes, "floor.chr.tmp", FloorPath, true);
}

// ---- pages ---------------------------------------------------------------------------------

// The main window's UM_CREATEPAGE with a file open: fill, reload, the commit of WM_INITDIALOG, and
// the refresh with its reload and commit. The page it replaces is destroyed outside the timing.
void CreatePage(benchmark::State& state) {
  ShellState& shell = Shell();
  const auto tab = static_cast<WPARAM>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    DestroyWindow(shell.currentPage);
    shell.currentPage = nullptr;
    state.ResumeTiming();
    SendMessageA(shell.mainWindow, UM_CREATEPAGE, tab, 0);
  }
  shell.currentTab = static_cast<int>(SendMessageA(shell.tabControl, TCM_GETCURSEL, 0, 0));
  SendMessageA(shell.mainWindow, UM_CREATEPAGE, static_cast<WPARAM>(shell.currentTab), 0);
}

// A person's click on a tab: the page left commits as it is destroyed, the new one is created.
void TabChange(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    SelectTab(from);
    state.ResumeTiming();
    PersonSelectsTab(Shell().tabControl, to);
  }
}

// A person's pick in the Standard page's class list, which commits and reloads the page.
void CommitAfterListPick(benchmark::State& state) {
  SelectTab(0);
  HWND classList = GetDlgItem(Shell().currentPage, IDC_STANDARD_CLASS);
  int pick = 0;
  for (auto _ : state) {
    PersonPicksListEntry(classList, pick);
    pick = pick == 0 ? 3 : 0;
  }
}

void MaximizeQuantities(benchmark::State& state) {
  for (auto _ : state) MaximizeItemQuantities();
  // Back to the character as loaded, for whatever runs next.
  ShowOutcome(Shell().mainWindow, LoadCharacter(CharacterPath));
}

void RegisterAll() {
  benchmark::RegisterBenchmark("Load", Load)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LoadFloor", LoadFloor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Save", Save)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SaveFloor", SaveFloor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LoadFloorWithDurableBackup", LoadFloorWithDurableBackup)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SaveFloorDurable", SaveFloorDurable)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("CreatePage", CreatePage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TabChange", TabChange)
      ->Args({0, 1})
      ->Args({1, 2})
      ->Args({2, 0})
      ->Args({1, 0})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("CommitAfterListPick", CommitAfterListPick)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MaximizeItemQuantities", MaximizeQuantities)->Unit(benchmark::kMicrosecond);
}

// goal: ratio to the floor, or microseconds
const std::vector<Figure> Figures = {
    // clang-format off
    {"load (read, check, adopt, backup) vs plain read",     "Load",                   "LoadFloor", 1.5},
    {"save (adjust, write, flush, rename) vs plain",        "Save",                   "SaveFloor", 1.5},
    {"  for reference: load vs read + durable backup write", "Load",                   "LoadFloorWithDurableBackup", 0},
    {"  for reference: save vs the floor + folder flush",    "Save",                   "SaveFloorDurable", 0},
    {"tab change Standard -> Special (97-entry list)",      "TabChange/0/1",          nullptr,     1000},
    {"tab change Special -> Advanced",                      "TabChange/1/2",          nullptr,     1000},
    {"tab change Advanced -> Standard",                     "TabChange/2/0",          nullptr,     1000},
    {"tab change Special -> Standard",                      "TabChange/1/0",          nullptr,     1000},
    {"create Standard page, file open",                     "CreatePage/0",           nullptr,     1000},
    {"create Special page, file open",                      "CreatePage/1",           nullptr,     1000},
    {"create Advanced page, file open",                     "CreatePage/2",           nullptr,     1000},
    {"commit after a class list pick",                      "CommitAfterListPick",    nullptr,     1000},
    {"MaximizeItemQuantities, 37 slots",                    "MaximizeItemQuantities", nullptr,     1000},
    // clang-format on
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const std::string folder = EnterScratchFolder();
  if (!PutFile(CharacterPath, BenchCharacter().bytes)) return 1;

  RegisterAll();
  MedianReporter medians;
  headless::Install();
  headless::QueueInput([&medians] { benchmark::RunSpecifiedBenchmarks(&medians); });
  RunProgram(CharacterPath);
  benchmark::Shutdown();

  PrintFigures("Headless host", Figures, medians);
  RemoveScratchFolder(folder);
  return 0;
}
