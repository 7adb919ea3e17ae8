// What assistive technology reads and does: Qt's own interfaces call a radio button that leaves its
// group to the layer a check box, their 'toggle' changes the widget only, and Qt's list finds no
// label in a box beside it and, closed, marks none of its entries selected. The program's buttons
// and lists get interfaces of their own, registered with Qt's cache as they are made: named by the
// layer's names, of their real role, and acting through the same person calls as a click. Edits
// keep Qt's interface; what it sets reaches the layer as the edit's changed text (make_widgets.cpp).
//   ButtonAccessible   push buttons, check boxes and radio buttons: role, check state, actions
//   ListAccessible     drop-down lists: the chosen entry as their text, as a Linux screen reader
//                      reads a list, labelled by the label or group box that names them
//   EntriesAccessible  a list's entries below it, the chosen one selected, each picked by 'press'
#include "platform/qt/mirror.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace qt::detail {
namespace {

QAccessible::Role ButtonRole(HWND window) {
  switch (window->control) {
    case ControlKind::RadioButton: return QAccessible::RadioButton;
    case ControlKind::CheckBox: return QAccessible::CheckBox;
    default: return QAccessible::Button;
  }
}

class ButtonAccessible final : public QAccessibleWidget {
 public:
  ButtonAccessible(HWND window, QAbstractButton* button)
      : QAccessibleWidget(button, ButtonRole(window)), window_(window), button_(button) {}

  QAccessible::State state() const override {
    QAccessible::State shown = QAccessibleWidget::state();
    shown.checkable = button_->isCheckable();
    shown.checked = button_->isChecked();
    shown.pressed = button_->isDown();
    return shown;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (button_->isEnabled()) {
      if (button_->isCheckable()) names << toggleAction();
      names << pressAction();
    }
    return names << QAccessibleWidget::actionNames();
  }

  // Both are a click to the layer, which decides what the button then shows.
  void doAction(const QString& action) override {
    if (action == pressAction() || action == toggleAction()) {
      if (button_->isEnabled()) PersonClicked(window_);
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  HWND window_;
  QAbstractButton* button_;
};

// The entries are no widgets of their own: both kinds are made by the list's interface, found
// again by their ids in Qt's cache, and deleted with it.
class EntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  EntryAccessible(HWND window, QComboBox* list, int index) : window_(window), list_(list), index_(index) {}

  bool isValid() const override { return list_ != nullptr && index_ < list_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ != nullptr ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    QAccessibleInterface* list = list_ != nullptr ? QAccessible::queryAccessibleInterface(list_) : nullptr;
    return list != nullptr ? list->child(0) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && isValid() ? list_->itemText(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  // Where the entry shows in the dropped-down list; nowhere while the list is closed.
  QRect rect() const override {
    if (!isValid() || !list_->view()->isVisible()) return {};
    QAbstractItemView* view = list_->view();
    const QRect place = view->visualRect(list_->model()->index(index_, list_->modelColumn()));
    return {view->viewport()->mapToGlobal(place.topLeft()), place.size()};
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QAccessible::State state() const override {
    QAccessible::State shown;
    if (!isValid()) return shown;
    shown.selectable = true;
    shown.selected = index_ == list_->currentIndex();
    shown.disabled = !list_->isEnabled();
    shown.invisible = !list_->view()->isVisible();
    return shown;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    return isValid() && list_->isEnabled() ? QStringList{pressAction()} : QStringList();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // A pick, as a person's click on the entry in the open list.
  void doAction(const QString& action) override {
    if (action == pressAction() && isValid() && list_->isEnabled()) PersonPicked(window_, index_);
  }

 private:
  HWND window_;
  QPointer<QComboBox> list_;
  int index_;
};

class EntriesAccessible final : public QAccessibleInterface {
 public:
  EntriesAccessible(HWND window, QComboBox* list) : window_(window), list_(list) {}
  ~EntriesAccessible() override {
    for (const QAccessible::Id id : entries_) QAccessible::deleteAccessibleInterface(id);
  }

  bool isValid() const override { return list_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ != nullptr ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return list_ != nullptr ? QAccessible::queryAccessibleInterface(list_) : nullptr;
  }

  int childCount() const override { return list_ != nullptr ? list_->count() : 0; }
  // Made on the first look, one per entry: the layer only ever appends to a list.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    while (entries_.size() <= static_cast<std::size_t>(index)) {
      auto* entry = new EntryAccessible(window_, list_, static_cast<int>(entries_.size()));
      entries_.push_back(QAccessible::registerAccessibleInterface(entry));
    }
    return QAccessible::accessibleInterface(entries_[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (child != nullptr && QAccessible::accessibleInterface(entries_[i]) == child)
        return i < static_cast<std::size_t>(childCount()) ? static_cast<int>(i) : -1;
    return -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (list_ == nullptr || !list_->view()->isVisible()) return {};
    QAbstractItemView* view = list_->view();
    return {view->mapToGlobal(QPoint(0, 0)), view->size()};
  }
  QAccessible::Role role() const override { return QAccessible::List; }
  QAccessible::State state() const override {
    QAccessible::State shown;
    if (list_ == nullptr) return shown;
    shown.disabled = !list_->isEnabled();
    shown.invisible = !list_->view()->isVisible();
    return shown;
  }

 private:
  HWND window_;
  QPointer<QComboBox> list_;
  mutable std::vector<QAccessible::Id> entries_;
};

class ListAccessible final : public QAccessibleWidget {
 public:
  ListAccessible(HWND window, QComboBox* list)
      : QAccessibleWidget(list, QAccessible::ComboBox),
        window_(window),
        list_(list),
        entries_(QAccessible::registerAccessibleInterface(new EntriesAccessible(window, list))) {}
  ~ListAccessible() override { QAccessible::deleteAccessibleInterface(entries_); }

  // The chosen entry is what a screen reader on Linux reads for a list, its label it finds by the
  // relation below, as for Qt's own lists.
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name || kind == QAccessible::Value) return list_->currentText();
    return QAccessibleWidget::text(kind);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto related = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Label) == 0) return related;
    const Mirror* label = Find(AccessibleLabel(window_));
    QAccessibleInterface* shown = label != nullptr ? QAccessible::queryAccessibleInterface(label->widget) : nullptr;
    if (shown != nullptr) related.append({shown, QAccessible::Label});
    return related;
  }

  QAccessible::State state() const override {
    QAccessible::State shown = QAccessibleWidget::state();
    shown.expandable = true;
    shown.expanded = list_->view()->isVisible();
    return shown;
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::accessibleInterface(entries_) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child == QAccessible::accessibleInterface(entries_) ? 0 : -1;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (list_->isEnabled()) names << showMenuAction() << pressAction();
    return names << QAccessibleWidget::actionNames();
  }

  // Opens the list; the entry is picked there, as a person picks it.
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      if (list_->isEnabled()) list_->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  HWND window_;
  QComboBox* list_;
  QAccessible::Id entries_;
};

}  // namespace

// Qt's cache owns the interface and deletes it with its widget.
void MakeButtonAccessible(HWND window, QAbstractButton* button) {
  QAccessible::registerAccessibleInterface(new ButtonAccessible(window, button));
}

void MakeListAccessible(HWND window, QComboBox* list) {
  QAccessible::registerAccessibleInterface(new ListAccessible(window, list));
}

}  // namespace qt::detail
