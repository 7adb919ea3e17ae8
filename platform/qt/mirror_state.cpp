// Mirroring the layer's state: after every notice the widgets of a window show what changed of its
// record (kit::TakeChanges), and nothing else; a change the widget made by itself does not stick.
//   BuildMenu       the menu bar built once per menu
//   MirrorList      a drop-down list's entries and selection
//   MirrorTabs      the tab control's tabs and its selected tab
//   MirrorPixels    what the program copied onto the icon control
//   MirrorText      the caption, a label's, a box's, an edit's or a button's text
//   MirrorState     all of the above, the menu items, the check state, enabled and visible
//   NameControls    the accessible names the layer gives a dialog's controls
#include "platform/qt/icon_control.h"
#include "platform/qt/mirror.h"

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

void BuildMenu(HWND window, Mirror& mirror) {
  HMENU menu = GetMenu(window);
  QMenuBar* bar = mirror.frame->menuBar();
  bar->setNativeMenuBar(false);  // in the window, as on Windows, whatever the desktop offers
  bar->clear();
  mirror.clientSize = QSize();  // the client area is fitted again below the new bar
  mirror.actions.clear();
  if (menu == nullptr) return;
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
      action->setEnabled(item.enabled);
      const int command = item.command;
      QObject::connect(action, &QAction::triggered, [window, command] { PersonChoseCommand(window, command); });
      mirror.actions.push_back(action);
    }
  }
}

// The layer only ever appends to a list and never changes an item's text, so the items shown
// already stand; comparing them all on every notice made filling a list quadratic.
void MirrorList(HWND window, QComboBox* list) {
  const QSignalBlocker quiet(list);
  const int count = static_cast<int>(window->items.size());
  while (list->count() > count) list->removeItem(list->count() - 1);
  for (int i = list->count(); i < count; ++i) list->addItem(FromLayer(window->items[static_cast<std::size_t>(i)].text));
  const int selection = kit::Selection(window);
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
  const int selection = kit::Selection(window);
  if (selection >= 0 && tabs->currentIndex() != selection) tabs->setCurrentIndex(selection);
}

void MirrorPixels(HWND window, Mirror& mirror, bool copiedOnto) {
  const Bitmap* shown = kit::PixelsToShow(window);
  if (shown == nullptr) return;
  // The control wraps the layer's buffer once: a drawing tick copies nothing and allocates nothing here.
  mirror.icon->ShowPixels(reinterpret_cast<const uchar*>(shown->pixels.data()), shown->width, shown->height);
  if (copiedOnto) mirror.icon->Repaint();
}

// Only for a text changed since last shown (kit::Changes::text), so that a notice that changed
// something else (a drawing tick on the icon control) makes no text at all.
void MirrorText(HWND window, Mirror& mirror) {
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
    case ControlKind::PushButton: mirror.button->setText(text); break;
    default: break;
  }
}

}  // namespace

void MirrorState(HWND window) {
  Mirror* found = Find(window);
  if (found == nullptr) return;
  Mirror& mirror = *found;
  const kit::Changes changes = kit::TakeChanges(window, mirror.shown);
  if (changes.text) MirrorText(window, mirror);
  if (mirror.frame != nullptr) {
    const bool fitted = mirror.clientSize.isValid();
    if (changes.menu) BuildMenu(window, mirror);
    for (const std::size_t at : changes.menuItems)
      if (QAction* action = at < mirror.actions.size() ? mirror.actions[at] : nullptr; action != nullptr)
        action->setEnabled(kit::MenuItemAt(GetMenu(window), at).enabled);
    if (changes.acceptsFiles) mirror.frame->setAcceptDrops(kit::AcceptsFiles(window));
    if (fitted && !mirror.clientSize.isValid()) FitTopLevel(window);
  }
  if (changes.checked && mirror.button != nullptr) mirror.button->setChecked(kit::Checked(window));
  if (mirror.list != nullptr && (changes.items || changes.selection)) MirrorList(window, mirror.list);
  if (mirror.tabs != nullptr && (changes.items || changes.selection)) MirrorTabs(window, mirror.tabs);
  if (mirror.icon != nullptr) MirrorPixels(window, mirror, changes.pixels);
  if (changes.enabled) mirror.widget->setEnabled(window->enabled);
  if (changes.visible) {
    // Minimised at the program's asking; Qt is never told a start-up command.
    if (mirror.frame != nullptr && window->visible &&
        kit::IsMinimised(kit::ShowCommandOf(kit::ShowCommandAsked(window), -1)))
      mirror.frame->showMinimized();
    else
      mirror.widget->setVisible(window->visible);
  }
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
