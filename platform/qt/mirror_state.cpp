// Mirroring the layer's state: after every notice the widgets of a window show what its record
// holds, and nothing else; a change the widget made by itself does not stick.
//   MirrorMenu      the menu bar built once per menu, its items enabled or grayed
//   MirrorList      a drop-down list's entries and selection
//   MirrorTabs      the tab control's tabs and its selected tab
//   MirrorPixels    what the program copied onto the icon control
//   MirrorText      the caption, a label's, a box's, an edit's or a button's text
//   MirrorState     all of the above, the check state, enabled and visible
//   NameControls    the accessible names the layer gives a dialog's controls
#include "platform/qt/icon_control.h"
#include "platform/qt/mirror.h"

#include "platform/drop_files.h"

#include "platform/accessible_names.h"
#include "platform/graphics.h"
#include "platform/menus.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabWidget>

namespace qt::detail {
namespace {

void MirrorMenu(HWND window, Mirror& mirror) {
  HMENU menu = GetMenu(window);
  if (menu != mirror.menu) {
    QMenuBar* bar = mirror.frame->menuBar();
    bar->setNativeMenuBar(false);  // in the window, as on Windows, whatever the desktop offers
    bar->clear();
    mirror.clientSize = QSize();   // the client area is fitted again below the new bar
    mirror.actions.clear();
    mirror.menu = menu;
    if (menu != nullptr) {
      for (const Menu::Popup& popup : menu->popups) {
        QMenu* shown = bar->addMenu(FromLayer(popup.text));
        for (const MenuItem& item : popup.items) {
          if (item.separator) {
            shown->addSeparator();
            mirror.actions.push_back(nullptr);
            continue;
          }
          // The text after "\t" shows right-aligned as a label only: no key is bound to it.
          QAction* action = shown->addAction(FromLayer(item.text));
          const int command = item.command;
          QObject::connect(action, &QAction::triggered, [window, command] { PersonChoseCommand(window, command); });
          mirror.actions.push_back(action);
        }
      }
    }
  }
  if (menu == nullptr) return;
  std::size_t at = 0;
  for (const Menu::Popup& popup : menu->popups)
    for (const MenuItem& item : popup.items) {
      QAction* action = at < mirror.actions.size() ? mirror.actions[at] : nullptr;
      ++at;
      if (action != nullptr && action->isEnabled() != item.enabled) action->setEnabled(item.enabled);
    }
}

// The layer only ever appends to a list and never changes an item's text, so the items shown
// already stand; comparing them all on every notice made filling a list quadratic.
void MirrorList(HWND window, QComboBox* list) {
  const QSignalBlocker quiet(list);
  const int count = static_cast<int>(window->items.size());
  while (list->count() > count) list->removeItem(list->count() - 1);
  for (int i = list->count(); i < count; ++i) list->addItem(FromLayer(window->items[static_cast<std::size_t>(i)].text));
  const int selection = window->selection >= 0 && window->selection < count ? window->selection : -1;
  if (list->currentIndex() != selection) list->setCurrentIndex(selection);
}

void MirrorTabs(HWND window, QTabWidget* tabs) {
  // Quiet, so that Qt selecting the first tab it is given is not taken for a person's click.
  const QSignalBlocker quiet(tabs);
  const int count = static_cast<int>(window->items.size());
  while (tabs->count() > count) {
    QWidget* placeholder = tabs->widget(tabs->count() - 1);
    tabs->removeTab(tabs->count() - 1);
    delete placeholder;
  }
  for (int i = 0; i < count; ++i) {
    const QString text = FromLayer(window->items[static_cast<std::size_t>(i)].text);
    if (i >= tabs->count())
      tabs->addTab(new QWidget, text);  // the tab's page is a dialog of the layer, laid over it
    else if (tabs->tabText(i) != text)
      tabs->setTabText(i, text);
  }
  if (window->selection >= 0 && window->selection < count && tabs->currentIndex() != window->selection)
    tabs->setCurrentIndex(window->selection);
}

void MirrorPixels(HWND window, Mirror& mirror) {
  const Bitmap* shown = WindowPixels(window);
  if (shown == nullptr || shown->width <= 0 || shown->height <= 0 || shown->pixels.empty()) return;
  // The control wraps the layer's buffer once: a drawing tick copies nothing and allocates nothing here.
  mirror.icon->ShowPixels(reinterpret_cast<const uchar*>(shown->pixels.data()), shown->width, shown->height);
  const std::uint64_t count = WindowDrawCount(window);
  if (count != mirror.drawCount) {
    mirror.drawCount = count;
    mirror.icon->Repaint();
  }
}

// Compared with the text last shown first, so that a notice that changed something else (a
// drawing tick on the icon control) makes no text at all.
void MirrorText(HWND window, Mirror& mirror) {
  if (window->text == mirror.shownText) return;
  mirror.shownText = window->text;
  const QString text = FromLayer(window->text);
  if (mirror.frame != nullptr || IsPopupDialog(window)) {
    mirror.widget->setWindowTitle(text);
    return;
  }
  if (window->kind != WindowKind::Control) return;
  switch (window->control) {
    case ControlKind::Static:
      mirror.label->setText(text);
      NameControlsOnceComplete(window->parent);
      break;
    case ControlKind::GroupBox:
      mirror.group->setTitle(text);
      NameControlsOnceComplete(window->parent);
      break;
    case ControlKind::Edit:
      // The text a person just typed is already there; setting it again would move the cursor.
      // Quiet: the layer's own text is no person's input.
      if (mirror.edit->text() != text) {
        const QSignalBlocker quiet(mirror.edit);
        mirror.edit->setText(text);
      }
      break;
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
      mirror.button->setText(text);
      break;
    default:
      break;
  }
}

}  // namespace

void MirrorState(HWND window) {
  Mirror* found = Find(window);
  if (found == nullptr) return;
  Mirror& mirror = *found;
  MirrorText(window, mirror);
  if (mirror.frame != nullptr) {
    const bool fitted = mirror.clientSize.isValid();
    MirrorMenu(window, mirror);
    const bool acceptsFiles = (window->exStyle & WS_EX_ACCEPTFILES) != 0;
    if (mirror.frame->acceptDrops() != acceptsFiles) mirror.frame->setAcceptDrops(acceptsFiles);
    if (fitted && !mirror.clientSize.isValid()) FitTopLevel(window);
  }
  if (mirror.button != nullptr && mirror.button->isCheckable()) {
    const bool checked = window->checkState == BST_CHECKED;  // any other state shows unchecked
    if (mirror.button->isChecked() != checked) mirror.button->setChecked(checked);
  }
  if (mirror.list != nullptr) MirrorList(window, mirror.list);
  if (mirror.tabs != nullptr) MirrorTabs(window, mirror.tabs);
  if (mirror.icon != nullptr) MirrorPixels(window, mirror);
  // The widget's own flag, not the one it inherits from a disabled dialog around it.
  if (mirror.widget->testAttribute(Qt::WA_ForceDisabled) == window->enabled) mirror.widget->setEnabled(window->enabled);
  if (mirror.widget->isHidden() == window->visible) mirror.widget->setVisible(window->visible);
  if (mirror.frame != nullptr && window->visible && !mirror.placed) PlaceTopLevel(window);
}

// A dialog's controls are named once all of its template's controls are there, since a label may
// come after the control it names; naming on every control made a page's creation cubic.
void NameControlsOnceComplete(HWND dialog) {
  if (dialog == nullptr || !HoldsAllTemplateItems(dialog)) return;
  for (HWND control : dialog->children) {
    Mirror* mirror = Find(control);
    if (mirror == nullptr || control->kind != WindowKind::Control) continue;
    mirror->widget->setAccessibleName(FromLayer(AccessibleName(control)));
  }
}

}  // namespace qt::detail
