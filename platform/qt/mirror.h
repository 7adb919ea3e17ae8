// The window mirror's own record and what its files share: one Mirror of widgets for every window
// of the layer, found by the window's handle, and the calls each job's file offers the others.
//   make_widgets.cpp   a widget for each kind of window, laid out from its template
//   icon_control.cpp   the icon control's widget, which shows copies onto it at once
//   mirror_state.cpp   the widgets kept equal to the layer's records, accessible names included
//   person_input.cpp   what a person does with a widget, as the layer's person calls
//   sizes.cpp          the main window's place and size, the tab control's and its page's
//   accessibility.cpp  what assistive technology reads and does, on the same person calls
//   layer_notices.cpp  the layer's notices (created, changed, destroying) and the installation
#pragma once

#include "platform/host.h"
#include "platform/mirror_kit.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QRect;
class QTabWidget;
class QWidget;

namespace qt::detail {

class IconControl;

// The widgets that stand for one window; only the members of its kind are set.
struct Mirror {
  QWidget* widget = nullptr;     // the window itself
  QWidget* client = nullptr;     // where its children go
  QMainWindow* frame = nullptr;  // top-level windows
  QTabWidget* tabs = nullptr;    // tab controls
  QLineEdit* edit = nullptr;
  QComboBox* list = nullptr;
  QAbstractButton* button = nullptr;
  QLabel* label = nullptr;      // statics
  IconControl* icon = nullptr;  // the icon control
  QGroupBox* group = nullptr;
  std::vector<QAction*> actions;  // one per menu item in menu order, nullptr for a separator
  QSize clientSize;               // top-level windows: the client size last fitted to
  bool placed = false;            // top-level windows: shown at their place; not moved again
  kit::Shown shown;               // the window's state as last shown
};

kit::Registry<Mirror>& Mirrors();

// The mirror of a window, or nullptr for a window the host shows nothing of (or no longer).
Mirror* Find(HWND window);

inline QString FromLayer(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// make_widgets.cpp: the widgets of a window just created, placed but not yet mirrored.
Mirror MakeMirror(HWND window);

// mirror_state.cpp: shows the window's state (text, check, list, tabs, menu, pixels, enabled,
// visible) on its widgets; names the controls of a dialog whose template items are all made.
void MirrorState(HWND window);
void NameControlsOnceComplete(HWND dialog);

// person_input.cpp: a person's input on a window's widget, told to the layer through the kit
// (kit::PersonTyped ...), which then has the widget show the layer's state again. Each does
// nothing for a window that is gone.
void PersonTyped(HWND edit, const QString& text);
void PersonClicked(HWND button);
void PersonPicked(HWND list, int index);
void PersonPickedTab(HWND tabControl, int index);
void PersonChoseCommand(HWND window, int command);
// The close box, a key on the main window itself and a file dropped on it are watched.
void Watch(QWidget* widget, HWND window);
void Unwatch(QWidget* widget);

// sizes.cpp: the top-level window's client area fitted to its children, the tab control to its
// largest page; a page's place within its tab control; the top-level window's place on screen.
void FitTopLevel(HWND window);
void FitTabControl(HWND tabControl);
QRect PagePlace(HWND page);
void PlaceTopLevel(HWND window);

// accessibility.cpp: the interfaces assistive technology reads and works buttons and lists by.
void MakeButtonAccessible(HWND window, QAbstractButton* button);
void MakeListAccessible(HWND window, QComboBox* list);

}  // namespace qt::detail
