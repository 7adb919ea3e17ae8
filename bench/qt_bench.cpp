// The page work a person waits for, on the Qt host under whatever platform Qt is given (the
// offscreen one by default): a tab change with its widgets made, shown and the old ones deleted,
// once without and once with Qt's own layout and painting afterwards, and a commit after a list
// pick. The real program runs; the benchmarks are its first input.
//   qt_bench [Google Benchmark options]
#include "bench/bench_support.h"

#include "platform/message_loop.h"
#include "platform/person.h"
#include "platform/qt/qt_host.h"
#include "platform/tab_control.h"
#include "shell/shell_state.h"

#include <QApplication>
#include <QTimer>

#include <string>

namespace {

constexpr const char* CharacterPath = "hero.chr";

void QuietOffscreenNotes(QtMsgType, const QMessageLogContext&, const QString&) {}

// What the host's loop does between two inputs: the widgets of destroyed windows are deleted.
void DeleteGoneWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void SelectTab(int tab) {
  if (Shell().currentTab != tab) PersonSelectsTab(Shell().tabControl, tab);
  DeleteGoneWidgets();
  QCoreApplication::processEvents();
}

void TabChange(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  const bool painted = state.range(2) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    SelectTab(from);
    state.ResumeTiming();
    PersonSelectsTab(Shell().tabControl, to);
    DeleteGoneWidgets();
    if (painted) QCoreApplication::processEvents();
  }
}

void CommitAfterListPick(benchmark::State& state) {
  SelectTab(0);
  HWND classList = GetDlgItem(Shell().currentPage, IDC_STANDARD_CLASS);
  int pick = 0;
  for (auto _ : state) {
    PersonPicksListEntry(classList, pick);
    pick = pick == 0 ? 3 : 0;
  }
}

void RegisterAll() {
  benchmark::RegisterBenchmark("QtTabChange", TabChange)
      ->Args({0, 1, 0})
      ->Args({1, 2, 0})
      ->Args({2, 0, 0})
      ->Args({0, 1, 1})
      ->Args({1, 2, 1})
      ->Args({2, 0, 1})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("QtCommitAfterListPick", CommitAfterListPick)->Unit(benchmark::kMicrosecond);
}

// measured only: the goal of a millisecond is the headless host's
const std::vector<Figure> Figures = {
    // clang-format off
    {"tab change Standard -> Special, widgets",            "QtTabChange/0/1/0",     nullptr, 0},
    {"tab change Special -> Advanced, widgets",            "QtTabChange/1/2/0",     nullptr, 0},
    {"tab change Advanced -> Standard, widgets",           "QtTabChange/2/0/0",     nullptr, 0},
    {"tab change Standard -> Special, widgets + paint",    "QtTabChange/0/1/1",     nullptr, 0},
    {"tab change Special -> Advanced, widgets + paint",    "QtTabChange/1/2/1",     nullptr, 0},
    {"tab change Advanced -> Standard, widgets + paint",   "QtTabChange/2/0/1",     nullptr, 0},
    {"commit after a class list pick",                     "QtCommitAfterListPick", nullptr, 0},
    // clang-format on
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietOffscreenNotes);
  QApplication application(argc, argv);
  qt::Install();

  const std::string folder = EnterScratchFolder();
  if (!PutFile(CharacterPath, BenchCharacter().bytes)) return 1;

  RegisterAll();
  MedianReporter medians;
  QTimer::singleShot(0, [&medians] {
    benchmark::RunSpecifiedBenchmarks(&medians);
    PostQuitMessage(0);
  });
  RunProgram(CharacterPath);
  benchmark::Shutdown();

  PrintFigures(("Qt host, platform " + QApplication::platformName().toStdString()).c_str(), Figures, medians);
  RemoveScratchFolder(folder);
  return 0;
}
