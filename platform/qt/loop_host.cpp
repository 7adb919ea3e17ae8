// The Qt host's side of the message loop, the timers and the desktop, and the installation of the
// whole host. The program's own loop (GetMessageA) asks for input whenever its queue is empty; Qt's
// events are then processed once, and what a person does reaches the layer from inside them.
#include "platform/qt/host_internal.h"
#include "platform/qt/qt_host.h"

#include "platform/window_classes.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <map>
#include <utility>

namespace qt {
namespace detail {
namespace {

using TimerKey = std::pair<HWND, UINT_PTR>;

struct LoopState {
  std::map<TimerKey, QTimer*> timers;
  int modalPrompts = 0;
};

LoopState& Loop() {
  static LoopState state;
  return state;
}

// Outside a modal prompt a tick is queued for the program's loop, like any other message. A modal
// prompt's own loop dispatches ticks itself, so that the About box's logo keeps moving meanwhile.
void TimerFired(HWND window, UINT_PTR id) {
  if (Loop().modalPrompts > 0) {
    const MSG tick{window, WM_TIMER, id, 0};
    DispatchMessageA(&tick);
    return;
  }
  TimerElapsed(window, id);
}

void DropTimer(std::map<TimerKey, QTimer*>::iterator at) {
  // The timer may be the one whose tick is running now.
  at->second->stop();
  at->second->deleteLater();
  Loop().timers.erase(at);
}

void TimerStarted(HWND window, UINT_PTR id, UINT intervalMs) {
  QTimer*& timer = Loop().timers[{window, id}];
  if (timer == nullptr) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName(QStringLiteral("layer timer"));
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [window, id] { TimerFired(window, id); });
  }
  timer->start(static_cast<int>(intervalMs));
}

void TimerStopped(HWND window, UINT_PTR id) {
  const auto at = Loop().timers.find({window, id});
  if (at != Loop().timers.end()) DropTimer(at);
}

// Runs the events that have come, or waits for the next one. Windows destroyed meanwhile leave
// their widgets to be deleted here, outside every widget's own event handling.
bool WaitForInput() {
  if (!AnyTopLevelWindowLives()) return false;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return AnyTopLevelWindowLives();
}

void DesktopSize(int* width, int* height) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
  *width = size.width();
  *height = size.height();
}

constexpr LoopHost QtLoop = {WaitForInput, TimerStarted, TimerStopped};
constexpr DesktopHost QtDesktop = {DesktopSize};

}  // namespace

void EnterModalPrompt() { ++Loop().modalPrompts; }
void LeaveModalPrompt() { --Loop().modalPrompts; }

void StopTimersOf(HWND window) {
  auto& timers = Loop().timers;
  for (auto at = timers.begin(); at != timers.end();) {
    const auto next = std::next(at);
    if (at->first.first == window) DropTimer(at);
    at = next;
  }
}

}  // namespace detail

void Install() {
  detail::InstallWindowHost();
  detail::InstallPromptHost();
  SetLoopHost(&detail::QtLoop);
  SetDesktopHost(&detail::QtDesktop);
}

}  // namespace qt
