// The Qt host's side of the message loop, the timers and the desktop, and the installation of the
// whole host. The program's own loop (GetMessageA) asks for input whenever its queue is empty; Qt's
// events are then processed once, and what a person does reaches the layer from inside them.
#include "platform/qt/host_internal.h"
#include "platform/qt/qt_host.h"

#include "platform/mirror_kit.h"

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

std::map<TimerKey, QTimer*>& Timers() {
  static std::map<TimerKey, QTimer*> timers;
  return timers;
}

void TimerStarted(HWND window, UINT_PTR id, UINT intervalMs) {
  QTimer*& timer = Timers()[{window, id}];
  if (timer == nullptr) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName(QStringLiteral("layer timer"));
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [window, id] { kit::TimerTicked(window, id); });
  }
  timer->start(static_cast<int>(intervalMs));
}

void TimerStopped(HWND window, UINT_PTR id) {
  const auto at = Timers().find({window, id});
  if (at == Timers().end()) return;
  // The timer may be the one whose tick is running now.
  at->second->stop();
  at->second->deleteLater();
  Timers().erase(at);
}

// Runs the events that have come, or waits for the next one. Windows destroyed meanwhile leave
// their widgets to be deleted here, outside every widget's own event handling.
bool WaitForInput() {
  if (!AnyTopLevelWindowLives()) return false;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return AnyTopLevelWindowLives();
}

void WorkArea(RECT* area) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;  // the layer's default stays
  const QRect work = screen->availableGeometry();
  *area = {work.x(), work.y(), work.x() + work.width(), work.y() + work.height()};
}

constexpr LoopHost QtLoop = {WaitForInput, TimerStarted, TimerStopped};
constexpr DesktopHost QtDesktop = {WorkArea};

}  // namespace

}  // namespace detail

void Install() { InstallHost({&detail::QtWindows, &detail::QtPrompts, &detail::QtLoop, &detail::QtDesktop}); }

}  // namespace qt
