// Making the widgets: one for every window, dialog and control the layer creates, of the kind that
// shows it, placed in dialog units of the dialog font (pixels for windows made in pixels).
//   MakeTopLevel     the main window: a QMainWindow with the class icon and the window's flags
//   MakePopup        a popup dialog (the About box): a frameless box of its own, owned, in front
//   MakeChildDialog  a page: a plain widget laid over the tab control's own empty page
//   MakeTabControl   a QTabWidget whose tabs a person picks through the layer
//   MakeControl      the controls of a template: labels, edits, boxes, buttons, lists, icon, frame
#include "platform/qt/icon_control.h"
#include "platform/qt/mirror.h"
#include "platform/qt/qt_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>

#include <algorithm>
#include <charconv>
#include <span>
#include <string>

namespace qt::detail {
namespace {

QRect PixelRect(kit::Units units) {
  return {DialogXToPixels(units.x), DialogYToPixels(units.y), DialogXToPixels(units.cx), DialogYToPixels(units.cy)};
}

// The icon of the window's class at both its sizes; an empty icon for a class without one.
QIcon ClassIcon(HWND window) {
  QIcon icon;
  const HICON shown = ClassIconOf(window);
  if (shown == nullptr) return icon;
  for (const Bitmap* size : {&shown->Large(), &shown->Small()}) {
    if (size->width <= 0 || size->height <= 0 || size->pixels.empty()) continue;
    const QImage image(reinterpret_cast<const uchar*>(size->pixels.data()), size->width, size->height, size->width * 4,
                       QImage::Format_ARGB32);
    icon.addPixmap(QPixmap::fromImage(image.copy()));
  }
  return icon;
}

// The icon resource an icon control names by its text.
int IconId(const std::string& text) {
  int id = 0;
  std::from_chars(text.data(), text.data() + text.size(), id);
  return id;
}

QWidget* ParentClient(HWND window) {
  const Mirror* parent = window->parent != nullptr ? Find(window->parent) : nullptr;
  return parent != nullptr ? parent->client : nullptr;
}

Mirror MakeTopLevel(HWND window) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((window->style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((window->style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
  auto* frame = new QMainWindow(nullptr, flags);
  frame->setFont(DialogFont());
  frame->setWindowIcon(ClassIcon(window));
  auto* client = new QWidget;
  frame->setCentralWidget(client);  // placed on the screen once fitted to what it holds
  Watch(frame, window);
  Mirror mirror;
  mirror.widget = frame;
  mirror.client = client;
  mirror.frame = frame;
  return mirror;
}

Mirror MakePlainChild(HWND window) {
  auto* widget = new QWidget(ParentClient(window));
  widget->setGeometry(window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight);
  Mirror mirror;
  mirror.widget = widget;
  mirror.client = widget;
  return mirror;
}

// A popup is a window of its own, owned by the top-level window above it, in front of it; its
// client area lies inside its frame.
Mirror MakePopup(HWND window) {
  Mirror mirror;
  QWidget* owner = nullptr;
  if (const Mirror* top = Find(kit::TopLevelOf(window->parent)); top != nullptr) owner = top->widget;
  Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
  if ((window->style & DS_SYSMODAL) != 0) flags |= Qt::WindowStaysOnTopHint;
  auto* box = new QFrame(owner, flags);
  box->setFont(DialogFont());
  if ((window->style & DS_MODALFRAME) != 0) {
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setLineWidth(2);
  }
  const int border = box->frameWidth();
  const QRect area = PixelRect({0, 0, window->cx, window->cy});
  auto* client = new QWidget(box);
  client->setGeometry(border, border, area.width(), area.height());
  box->resize(area.width() + 2 * border, area.height() + 2 * border);
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if ((window->style & DS_CENTER) != 0 && screen != nullptr) {
    const QRect work = screen->availableGeometry();
    const kit::Point at = kit::CentredIn(work.x(), work.y(), work.width(), work.height(), box->width(), box->height());
    box->move(at.x, at.y);
  } else
    box->move(DialogXToPixels(window->x), DialogYToPixels(window->y));
  Watch(box, window);
  mirror.widget = box;
  mirror.client = client;
  return mirror;
}

Mirror MakeChildDialog(HWND window) {
  QWidget* parent = ParentClient(window);
  auto* page = new QWidget(parent);
  if (parent == nullptr) page->setFont(DialogFont());  // a dialog of its own, with no window around it
  page->setGeometry(PagePlace(window));
  page->raise();  // over the tab control's own (empty) page
  Mirror mirror;
  mirror.widget = page;
  mirror.client = page;
  return mirror;
}

Mirror MakeTabControl(HWND window) {
  auto* tabs = new QTabWidget(ParentClient(window));
  tabs->setFocusPolicy(Qt::ClickFocus);
  tabs->tabBar()->setFocusPolicy(Qt::ClickFocus);
  tabs->setGeometry(window->pixelX, window->pixelY, window->pixelWidth, window->pixelHeight);
  QObject::connect(tabs, &QTabWidget::currentChanged, [window](int index) { PersonPickedTab(window, index); });
  Mirror mirror;
  mirror.widget = tabs;
  mirror.client = tabs;
  mirror.tabs = tabs;
  return mirror;
}

QWidget* MakeLabel(HWND, QWidget* parent, Mirror& mirror) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  mirror.label = label;
  return label;
}

// A number-only edit (ES_NUMBER) takes digits, as the layer does; any other edit takes any text.
// Checked by hand: a regular expression per edit was compiled afresh for every edit shown.
class DigitsValidator final : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& text, int&) const override {
    for (const QChar c : text)
      if (c < u'0' || c > u'9') return Invalid;
    return Acceptable;
  }
};

QWidget* MakeEdit(HWND window, QWidget* parent, Mirror& mirror) {
  auto* edit = new QLineEdit(parent);
  if ((window->style & ES_NUMBER) != 0) edit->setValidator(new DigitsValidator(edit));
  // A file dropped on an edit is a file dropped on the window, not text for the edit.
  edit->setAcceptDrops(false);
  // Every change but the layer's own (made with the edit's signals blocked) is a person's: typed,
  // pasted, undone, or set through the accessibility interface by assistive technology.
  QObject::connect(edit, &QLineEdit::textChanged, [window](const QString& text) { PersonTyped(window, text); });
  mirror.edit = edit;
  return edit;
}

QWidget* MakeGroupBox(HWND window, QWidget* parent, Mirror& mirror) {
  auto* group = new QGroupBox(parent);
  group->setAlignment((window->style & BS_CENTER) == BS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
  // Drawn behind the controls it surrounds, and never in the way of a click on them.
  group->setAttribute(Qt::WA_TransparentForMouseEvents);
  mirror.group = group;
  return group;
}

QWidget* MakeButton(HWND window, QWidget* parent, Mirror& mirror) {
  QAbstractButton* button = nullptr;
  if (window->control == ControlKind::RadioButton) {
    auto* radio = new QRadioButton(parent);
    radio->setAutoExclusive(false);  // the layer decides the group; the widget only shows it
    button = radio;
  } else if (window->control == ControlKind::CheckBox) {
    button = new QCheckBox(parent);
  } else {
    auto* push = new QPushButton(parent);
    push->setDefault((window->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    button = push;
  }
  QObject::connect(button, &QAbstractButton::clicked, [window] { PersonClicked(window); });
  MakeButtonAccessible(window, button);
  mirror.button = button;
  return button;
}

QWidget* MakeList(HWND window, QWidget* parent, Mirror& mirror) {
  auto* list = new QComboBox(parent);
  list->setEditable(false);
  // Only a person's pick is told to the layer; a selection mirrored from it raises nothing.
  QObject::connect(list, &QComboBox::activated, [window](int index) { PersonPicked(window, index); });
  MakeListAccessible(window, list);
  mirror.list = list;
  return list;
}

QWidget* MakeIcon(HWND window, QWidget* parent, Mirror& mirror) {
  const std::span<const char* const> xpm = IconXpm(IconId(window->text), 32);
  auto* icon = new IconControl(xpm.empty() ? QImage() : QImage(xpm.data()), parent);
  mirror.icon = icon;
  return icon;
}

QWidget* MakeFrame(HWND, QWidget* parent, Mirror&) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  QPalette black = frame->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  frame->setPalette(black);
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Behind the controls it surrounds, as a group box is: one above the icon control would be
  // painted again with every copy onto the icon.
  frame->lower();
  return frame;
}

Mirror MakeControl(HWND window) {
  Mirror mirror;
  QWidget* parent = ParentClient(window);
  QRect rect = PixelRect(kit::ControlUnits(window));
  QWidget* widget = nullptr;
  switch (window->control) {
    case ControlKind::Static: widget = MakeLabel(window, parent, mirror); break;
    case ControlKind::Edit: widget = MakeEdit(window, parent, mirror); break;
    case ControlKind::GroupBox: widget = MakeGroupBox(window, parent, mirror); break;
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::PushButton: widget = MakeButton(window, parent, mirror); break;
    case ControlKind::ComboBox:
      widget = MakeList(window, parent, mirror);
      // The template's height is that of the dropped-down list; closed, it is as high as Qt draws it.
      rect.setHeight(widget->sizeHint().height());
      mirror.list->setMaxVisibleItems(
          std::max(1, (DialogYToPixels(window->cy) - rect.height()) / QFontMetrics(widget->font()).height()));
      break;
    case ControlKind::IconStatic:
      widget = MakeIcon(window, parent, mirror);
      rect.setSize({kit::IconControlPixels, kit::IconControlPixels});
      break;
    case ControlKind::Frame: widget = MakeFrame(window, parent, mirror); break;
    case ControlKind::TabControl: return MakeTabControl(window);
  }
  // No control takes the focus by Tab: the program runs no dialog manager that would move it.
  if (widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(Qt::ClickFocus);
  widget->setGeometry(rect);
  if (mirror.group != nullptr) widget->lower();
  mirror.widget = widget;
  mirror.client = widget;
  return mirror;
}

Mirror MakeWidgets(HWND window) {
  if (window->kind == WindowKind::Control) return MakeControl(window);
  if (IsTopLevelWindow(window)) return MakeTopLevel(window);
  if (IsPopupDialog(window)) return MakePopup(window);
  if (window->kind == WindowKind::Dialog) return MakeChildDialog(window);
  return MakePlainChild(window);
}

}  // namespace

// The widgets start as shown: what Qt made them is what the first notice compares with.
Mirror MakeMirror(HWND window) {
  Mirror mirror = MakeWidgets(window);
  mirror.shown.enabled = mirror.widget->testAttribute(Qt::WA_ForceDisabled) ? 0 : 1;
  mirror.shown.visible = mirror.widget->isHidden() ? 0 : 1;
  if (mirror.button != nullptr && mirror.button->isCheckable())
    mirror.shown.checked = mirror.button->isChecked() ? 1 : 0;
  if (mirror.frame != nullptr) mirror.shown.acceptsFiles = mirror.frame->acceptDrops() ? 1 : 0;
  return mirror;
}

}  // namespace qt::detail
