// The About box's real ticks allocate nothing: the whole program runs on the headless host, the
// person opens the box, and a thousand drawing ticks (125 full cycles of the animation, pauses
// included) go through the message loop to AboutBoxProc while this executable's own global
// operator new counts. gtest and start-up allocate freely, so only the ticks are counted.
#include "document/editor_state.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/person.h"
#include "platform/window_classes.h"
#include "shell/shell_state.h"

#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int TicksPerCycle = 33;  // one drawing tick, 25 paused, seven more drawing ticks
constexpr int DrawingTicksPerCycle = 8;
constexpr int Cycles = 125;
constexpr int Ticks = Cycles * TicksPerCycle;

HWND AboutBox() {
  for (HWND child : Shell().tabControl->children)
    if (child->templateId == IDD_ABOUT) return child;
  return nullptr;
}

std::vector<int>* volatile escaped = nullptr;

TEST(AboutBoxAllocations, AThousandDrawingTicksOfTheRealBoxAllocateNothing) {
  headless::Install();
  HWND box = nullptr;
  std::uint64_t drawn = 0;
  headless::QueueInput([&] {
    EXPECT_TRUE(PersonChoosesMenuCommand(Shell().mainWindow, IDM_ABOUT));
    box = AboutBox();
    countingAllocations = true;
  });
  headless::QueueTimerTicks(Ticks);
  headless::QueueInput([&] {
    countingAllocations = false;
    if (box != nullptr) drawn = WindowDrawCount(GetDlgItem(box, IDC_ABOUT_LOGO));
  });
  EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWDEFAULT), 0);

  ASSERT_NE(box, nullptr);
  EXPECT_EQ(countedAllocations, 0u) << "over " << Ticks << " ticks";
  EXPECT_EQ(drawn, static_cast<std::uint64_t>(Cycles * DrawingTicksPerCycle));

  // The counter itself sees what is allocated, so the zero above means something.
  countingAllocations = true;
  escaped = new std::vector<int>(10);
  countingAllocations = false;
  EXPECT_EQ(countedAllocations, 2u);
  delete escaped;

  headless::Install();
  ResetProgramState(GetModuleHandleA(nullptr));
}

}  // namespace
