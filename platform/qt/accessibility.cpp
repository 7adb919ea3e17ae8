// What assistive technology reads and does: Qt's own interfaces name a list by its current entry
// and a radio button that leaves its group to the layer a check box, and their 'toggle' changes the
// widget only. The program's buttons and lists get interfaces of their own, registered with Qt's
// cache as they are made: named by the layer's names, of their real role, and acting through the
// same person calls as a click. Edits keep Qt's interface; what it sets reaches the layer as the
// edit's changed text (make_widgets.cpp).
//   ButtonAccessible   push buttons, check boxes and radio buttons: role, check state, actions
//   ListAccessible     drop-down lists: named by their label, valued by their entry
#include "platform/qt/mirror.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QWidget>

namespace qt::detail {
namespace {

QAccessible::Role ButtonRole(HWND window) {
  switch (window->control) {
    case ControlKind::RadioButton:
      return QAccessible::RadioButton;
    case ControlKind::CheckBox:
      return QAccessible::CheckBox;
    default:
      return QAccessible::Button;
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

class ListAccessible final : public QAccessibleWidget {
 public:
  explicit ListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox), list_(list) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return list_->currentText();
    return QAccessibleWidget::text(kind);  // the name is the widget's accessible name
  }

  QAccessible::State state() const override {
    QAccessible::State shown = QAccessibleWidget::state();
    shown.expandable = true;
    shown.expanded = list_->view()->isVisible();
    return shown;
  }

  // The entries, as Qt shows them: the drop-down's own list.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(list_->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == list_->view() ? 0 : -1;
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
  QComboBox* list_;
};

}  // namespace

// Qt's cache owns the interface and deletes it with its widget.
void MakeButtonAccessible(HWND window, QAbstractButton* button) {
  QAccessible::registerAccessibleInterface(new ButtonAccessible(window, button));
}

void MakeListAccessible(QComboBox* list) { QAccessible::registerAccessibleInterface(new ListAccessible(list)); }

}  // namespace qt::detail
