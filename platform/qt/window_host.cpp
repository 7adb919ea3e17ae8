// The window mirror: one widget for every window, dialog and control of the layer, laid out from
// the dialog templates in dialog units of the dialog font, and kept equal to the layer's records on
// every notice (text, enabled, visible, check state, list items and selection, tabs, menu, pixels).
// What a person does with a widget goes to the layer's person calls; the widget then shows again
// whatever the layer holds, so Qt's own reaction (a toggled radio, a tab it selected) never sticks.
#include "platform/qt/host_internal.h"
#include "platform/qt/qt_host.h"

#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "resources/art.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qt {
namespace detail {
namespace {

// The widgets that stand for one window; only the members of its kind are set.
struct Mirror {
  QWidget* widget = nullptr;         // the window itself
  QWidget* client = nullptr;         // where its children go
  QMainWindow* frame = nullptr;      // top-level windows
  QTabWidget* tabs = nullptr;        // tab controls
  QLineEdit* edit = nullptr;
  QComboBox* list = nullptr;
  QAbstractButton* button = nullptr;
  QLabel* label = nullptr;           // statics and the icon control
  QGroupBox* group = nullptr;
  HMENU menu = nullptr;              // top-level windows: the menu the menu bar was built from
  std::vector<QAction*> actions;     // one per menu item in menu order, nullptr for a separator
  QSize clientSize;                  // top-level windows: the client size last fitted to
  QImage pixels;                     // the icon control: wraps the layer's pixel buffer, made once
  std::uint64_t drawCount = 0;       // the icon control: copies already shown
  std::string shownText;             // the window's text as last shown
};

std::unordered_map<HWND, Mirror>& Mirrors() {
  static std::unordered_map<HWND, Mirror> mirrors;
  return mirrors;
}

// The widgets whose events the host watches, and their windows.
std::unordered_map<const QObject*, HWND>& Watched() {
  static std::unordered_map<const QObject*, HWND> watched;
  return watched;
}

Mirror* Find(HWND window) {
  const auto at = Mirrors().find(window);
  return at != Mirrors().end() ? &at->second : nullptr;
}

QString FromLayer(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool IsTopLevel(HWND window) { return window->kind == WindowKind::Plain && window->parent == nullptr; }
bool IsPopup(HWND window) { return window->kind == WindowKind::Dialog && (window->style & WS_POPUP) != 0; }
bool IsTabControl(HWND window) {
  return window->kind == WindowKind::Control && window->control == ControlKind::TabControl;
}

HWND TopLevelOf(HWND window) {
  HWND top = window;
  while (top != nullptr && top->parent != nullptr) top = top->parent;
  return top;
}

QRect PixelRect(int x, int y, int cx, int cy) {
  return {DialogXToPixels(x), DialogYToPixels(y), DialogXToPixels(cx), DialogYToPixels(cy)};
}

QIcon ProgramIcon(int id) {
  QIcon icon;
  for (const int size : {32, 16}) {
    const std::span<const char* const> xpm = IconXpm(id, size);
    if (!xpm.empty()) icon.addPixmap(QPixmap::fromImage(QImage(xpm.data())));
  }
  return icon;
}

// The icon resource an icon control names by its text.
int IconId(const std::string& text) {
  int id = 0;
  std::from_chars(text.data(), text.data() + text.size(), id);
  return id;
}

// ---------------------------------------------------------------------------------------------
// What a person does: the layer's person calls, then the widget shows the layer's state again.

void MirrorState(HWND window);
void FitTopLevel(HWND window);

void PersonTyped(HWND edit, const QString& text) {
  if (Find(edit) == nullptr) return;
  if (PersonTypesText(edit, text.toStdString())) return;
  // Refused: the edit shows the layer's text again.
  if (const Mirror* mirror = Find(edit); mirror != nullptr) mirror->edit->setText(FromLayer(edit->text));
}

void PersonClicked(HWND button) {
  if (Find(button) == nullptr) return;
  PersonClicksButton(button);
  if (Find(button) != nullptr) MirrorState(button);
}

void PersonPicked(HWND list, int index) {
  if (Find(list) == nullptr) return;
  PersonPicksListEntry(list, index);
  if (Find(list) != nullptr) MirrorState(list);
}

void PersonPickedTab(HWND tabControl, int index) {
  if (Find(tabControl) == nullptr) return;
  PersonSelectsTab(tabControl, index);
  if (Find(tabControl) != nullptr) MirrorState(tabControl);
}

void PersonChoseCommand(HWND window, int command) {
  if (Find(window) != nullptr) PersonChoosesMenuCommand(window, command);
}

// The main window hears the close box as WM_CLOSE and a character typed while it has the focus
// itself, not one of its controls, as WM_CHAR. The icon control paints the layer's pixels over
// its icon once something was copied onto it.
struct HostEvents : QObject {
  bool eventFilter(QObject* watched, QEvent* event) override;
};

HostEvents& Events() {
  static HostEvents* events = new HostEvents;
  return *events;
}

bool TopLevelEvent(HWND window, QWidget* widget, QEvent* event) {
  if (event->type() == QEvent::Close) {
    event->ignore();
    SendMessageA(window, WM_CLOSE, 0, 0);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && focus != widget) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  WPARAM character = 0;
  if (key->key() == Qt::Key_Escape)
    character = 27;
  else if (key->text().size() == 1 && key->text().front().unicode() < 128)
    character = key->text().front().unicode();
  if (character == 0) return false;
  SendMessageA(window, WM_CHAR, character, 0);
  return true;
}

bool PaintPixels(const Mirror& mirror) {
  if (mirror.pixels.isNull()) return false;
  QPainter painter(mirror.label);
  if (!mirror.label->pixmap().isNull()) painter.drawPixmap(0, 0, mirror.label->pixmap());
  painter.drawImage(0, 0, mirror.pixels);
  return true;
}

void Watch(QWidget* widget, HWND window) {
  Watched()[widget] = window;
  widget->installEventFilter(&Events());
}

bool HostEvents::eventFilter(QObject* watched, QEvent* event) {
  const auto at = Watched().find(watched);
  if (at == Watched().end()) return false;
  const HWND window = at->second;
  const Mirror* mirror = Find(window);
  if (mirror == nullptr) return false;
  if (mirror->frame != nullptr || IsPopup(window)) return TopLevelEvent(window, mirror->widget, event);
  if (mirror->label != nullptr && event->type() == QEvent::Paint) return PaintPixels(*mirror);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Accessible names: an edit or list is named by the label line level with it or by the group box
// it sits in, as a person reading the page would name it.

// Where the label cannot tell two edits apart.
struct NameOverride {
  int templateId;
  int id;
  const char* name;
};
// template  id    name
constexpr NameOverride NameOverrides[] = {
    {101,     1006, "Str: percentage"},
};
static_assert(std::size(NameOverrides) == 1);

// A closed drop-down list is one text line and its border high, whatever height its list drops to.
constexpr int ClosedListHeight = 12;
// A label's lines lie one font height, 8 dialog units, apart.
constexpr int LineHeight = 8;

int ShownHeight(HWND control) {
  return control->control == ControlKind::ComboBox ? std::min(control->cy, ClosedListHeight) : control->cy;
}

std::string StripMnemonic(const std::string& text) {
  std::string stripped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    stripped += text[i];
  }
  return stripped;
}

// The line of a label left of the control whose band holds the control's middle; "" for none.
std::string LevelLabel(HWND control) {
  const int middle2 = 2 * control->y + ShownHeight(control);  // twice the middle, to stay whole
  int nearestX = -1;
  std::string found;
  for (HWND sibling : control->parent->children) {
    if (sibling->control != ControlKind::Static || sibling->kind != WindowKind::Control) continue;
    if (sibling->x >= control->x || sibling->x <= nearestX || middle2 < 2 * sibling->y) continue;
    const int line = (middle2 - 2 * sibling->y) / (2 * LineHeight);
    std::string_view text = sibling->text;
    for (int i = 0; i < line && !text.empty(); ++i) {
      const std::size_t end = text.find('\n');
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    const std::string_view shown = text.substr(0, text.find('\n'));
    if (shown.empty()) continue;
    nearestX = sibling->x;
    found = shown;
  }
  return found;
}

// The text of the smallest group box around the control's middle; "" for none.
std::string SurroundingGroup(HWND control) {
  const int middleX2 = 2 * control->x + control->cx;
  const int middleY2 = 2 * control->y + ShownHeight(control);
  long smallest = -1;
  std::string found;
  for (HWND sibling : control->parent->children) {
    if (sibling->control != ControlKind::GroupBox || sibling->kind != WindowKind::Control) continue;
    const bool inside = middleX2 >= 2 * sibling->x && middleX2 <= 2 * (sibling->x + sibling->cx) &&
                        middleY2 >= 2 * sibling->y && middleY2 <= 2 * (sibling->y + sibling->cy);
    const long area = static_cast<long>(sibling->cx) * sibling->cy;
    if (!inside || (smallest >= 0 && area >= smallest)) continue;
    smallest = area;
    found = StripMnemonic(sibling->text);
  }
  return found;
}

std::string AccessibleName(HWND control) {
  for (const NameOverride& o : NameOverrides)
    if (control->parent->templateId == o.templateId && control->id == o.id) return o.name;
  switch (control->control) {
    case ControlKind::Edit:
    case ControlKind::ComboBox: {
      const std::string label = LevelLabel(control);
      return !label.empty() ? label : SurroundingGroup(control);
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
      return StripMnemonic(control->text);
    default:
      return {};
  }
}

// A dialog's controls are named once all of its template's controls are there, since a label may
// come after the control it names; naming on every control made a page's creation cubic.
bool IsComplete(HWND parent) {
  if (parent->kind != WindowKind::Dialog) return true;
  const DialogTemplate* shape = FindDialogTemplate(parent->templateId);
  return shape == nullptr || parent->children.size() >= shape->items.size();
}

void NameControls(HWND dialog) {
  for (HWND control : dialog->children) {
    Mirror* mirror = Find(control);
    if (mirror == nullptr || control->kind != WindowKind::Control) continue;
    mirror->widget->setAccessibleName(FromLayer(AccessibleName(control)));
  }
}

// ---------------------------------------------------------------------------------------------
// Mirroring the layer's state.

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
  const auto* bits = reinterpret_cast<const uchar*>(shown->pixels.data());
  // Wrapping the layer's buffer, made once: a drawing tick copies nothing and allocates nothing here.
  if (mirror.pixels.constBits() != bits || mirror.pixels.width() != shown->width ||
      mirror.pixels.height() != shown->height)
    mirror.pixels = QImage(bits, shown->width, shown->height, shown->width * 4, QImage::Format_ARGB32_Premultiplied);
  const std::uint64_t count = WindowDrawCount(window);
  if (count != mirror.drawCount) {
    mirror.drawCount = count;
    mirror.label->update();
  }
}

// Compared with the text last shown first, so that a notice that changed something else (a
// drawing tick on the icon control) makes no text at all.
void MirrorText(HWND window, Mirror& mirror) {
  if (window->text == mirror.shownText) return;
  mirror.shownText = window->text;
  const QString text = FromLayer(window->text);
  if (mirror.frame != nullptr || IsPopup(window)) {
    mirror.widget->setWindowTitle(text);
    return;
  }
  if (window->kind != WindowKind::Control) return;
  switch (window->control) {
    case ControlKind::Static:
      mirror.label->setText(text);
      if (IsComplete(window->parent)) NameControls(window->parent);
      break;
    case ControlKind::GroupBox:
      mirror.group->setTitle(text);
      if (IsComplete(window->parent)) NameControls(window->parent);
      break;
    case ControlKind::Edit:
      // The text a person just typed is already there; setting it again would move the cursor.
      if (mirror.edit->text() != text) mirror.edit->setText(text);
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

void MirrorState(HWND window) {
  Mirror* found = Find(window);
  if (found == nullptr) return;
  Mirror& mirror = *found;
  MirrorText(window, mirror);
  if (mirror.frame != nullptr) {
    const bool fitted = mirror.clientSize.isValid();
    MirrorMenu(window, mirror);
    if (fitted && !mirror.clientSize.isValid()) FitTopLevel(window);
  }
  if (mirror.button != nullptr && mirror.button->isCheckable()) {
    const bool checked = window->checkState == BST_CHECKED;  // any other state shows unchecked
    if (mirror.button->isChecked() != checked) mirror.button->setChecked(checked);
  }
  if (mirror.list != nullptr) MirrorList(window, mirror.list);
  if (mirror.tabs != nullptr) MirrorTabs(window, mirror.tabs);
  if (mirror.label != nullptr && window->control == ControlKind::IconStatic) MirrorPixels(window, mirror);
  // The widget's own flag, not the one it inherits from a disabled dialog around it.
  if (mirror.widget->testAttribute(Qt::WA_ForceDisabled) == window->enabled) mirror.widget->setEnabled(window->enabled);
  if (mirror.widget->isHidden() == window->visible) mirror.widget->setVisible(window->visible);
}

// ---------------------------------------------------------------------------------------------
// Sizes: the tab control holds its largest page, the top-level window's client area holds its
// children with the same margin right and bottom as left and top, and no more.

void FitTopLevel(HWND window) {
  Mirror* mirror = Find(window);
  if (mirror == nullptr || mirror->frame == nullptr) return;
  QSize needed;
  for (HWND child : window->children) {
    const Mirror* shown = Find(child);
    if (shown == nullptr || IsPopup(child)) continue;
    const QRect r = shown->widget->geometry();
    needed = needed.expandedTo(QSize(r.x() + r.width() + r.x(), r.y() + r.height() + r.y()));
  }
  if (needed.isEmpty()) {
    RECT client{};
    GetClientRect(window, &client);
    needed = QSize(client.right, client.bottom);
  }
  if (needed == mirror->clientSize) return;
  mirror->clientSize = needed;
  // Resizing by the frame later leaves the children where and as large as they are.
  mirror->client->setMinimumSize(needed);
  const QWidget* bar = mirror->frame->menuWidget();
  mirror->frame->resize(needed.width(), needed.height() + (bar != nullptr ? bar->sizeHint().height() : 0));
}

void FitTabControl(HWND tabControl) {
  Mirror* mirror = Find(tabControl);
  if (mirror == nullptr || mirror->tabs == nullptr) return;
  QSize needed;
  for (HWND child : tabControl->children) {
    if (child->kind != WindowKind::Dialog || IsPopup(child)) continue;
    // A page lies its left offset in from the left, and as far from the right and bottom edges.
    needed = needed.expandedTo(QSize(DialogXToPixels(child->x + child->cx + child->x),
                                     DialogYToPixels(child->y + child->cy + child->x)));
  }
  if (needed.isEmpty()) needed = QSize(tabControl->pixelWidth, tabControl->pixelHeight);
  if (mirror->tabs->size() != needed) mirror->tabs->resize(needed);
  if (tabControl->parent != nullptr) FitTopLevel(tabControl->parent);
}

// ---------------------------------------------------------------------------------------------
// Making the widgets.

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
  frame->setWindowIcon(ProgramIcon(102));
  auto* client = new QWidget;
  frame->setCentralWidget(client);
  frame->move(window->pixelX, window->pixelY);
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
  if (const Mirror* top = Find(TopLevelOf(window->parent)); top != nullptr) owner = top->widget;
  Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
  if ((window->style & DS_SYSMODAL) != 0) flags |= Qt::WindowStaysOnTopHint;
  auto* box = new QFrame(owner, flags);
  box->setFont(DialogFont());
  if ((window->style & DS_MODALFRAME) != 0) {
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setLineWidth(2);
  }
  const int border = box->frameWidth();
  const QRect area = PixelRect(0, 0, window->cx, window->cy);
  auto* client = new QWidget(box);
  client->setGeometry(border, border, area.width(), area.height());
  box->resize(area.width() + 2 * border, area.height() + 2 * border);
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if ((window->style & DS_CENTER) != 0 && screen != nullptr)
    box->move(screen->availableGeometry().center() - QPoint(box->width() / 2, box->height() / 2));
  else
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
  page->setGeometry(PixelRect(window->x, window->y, window->cx, window->cy));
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

// A number-only edit takes digits; the one signed edit a minus sign before them as well. Checked
// by hand: a regular expression per edit was compiled afresh for every edit of every page shown.
class NumberValidator final : public QValidator {
 public:
  NumberValidator(bool takesSign, QObject* parent) : QValidator(parent), takesSign_(takesSign) {}

  State validate(QString& text, int&) const override {
    qsizetype at = takesSign_ && text.startsWith(u'-') ? 1 : 0;
    for (; at < text.size(); ++at)
      if (text[at] < u'0' || text[at] > u'9') return Invalid;
    return Acceptable;
  }

 private:
  bool takesSign_;
};

QWidget* MakeEdit(HWND window, QWidget* parent, Mirror& mirror) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new NumberValidator((window->style & ES_NUMBER) == 0, edit));
  QObject::connect(edit, &QLineEdit::textEdited, [window](const QString& text) { PersonTyped(window, text); });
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
  mirror.button = button;
  return button;
}

QWidget* MakeList(HWND window, QWidget* parent, Mirror& mirror) {
  auto* list = new QComboBox(parent);
  list->setEditable(false);
  // Only a person's pick is told to the layer; a selection mirrored from it raises nothing.
  QObject::connect(list, &QComboBox::activated, [window](int index) { PersonPicked(window, index); });
  mirror.list = list;
  return list;
}

QWidget* MakeIcon(HWND window, QWidget* parent, Mirror& mirror) {
  auto* icon = new QLabel(parent);
  const std::span<const char* const> xpm = IconXpm(IconId(window->text), 32);
  if (!xpm.empty()) icon->setPixmap(QPixmap::fromImage(QImage(xpm.data())));
  Watch(icon, window);
  mirror.label = icon;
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
  return frame;
}

Mirror MakeControl(HWND window) {
  Mirror mirror;
  QWidget* parent = ParentClient(window);
  QRect rect = PixelRect(window->x, window->y, window->cx, window->cy);
  QWidget* widget = nullptr;
  switch (window->control) {
    case ControlKind::Static:
      widget = MakeLabel(window, parent, mirror);
      break;
    case ControlKind::Edit:
      widget = MakeEdit(window, parent, mirror);
      break;
    case ControlKind::GroupBox:
      widget = MakeGroupBox(window, parent, mirror);
      break;
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
      widget = MakeButton(window, parent, mirror);
      break;
    case ControlKind::ComboBox:
      widget = MakeList(window, parent, mirror);
      // The template's height is that of the dropped-down list; closed, it is as high as Qt draws it.
      rect.setHeight(widget->sizeHint().height());
      mirror.list->setMaxVisibleItems(std::max(1, (DialogYToPixels(window->cy) - rect.height()) / QFontMetrics(widget->font()).height()));
      break;
    case ControlKind::IconStatic:
      widget = MakeIcon(window, parent, mirror);
      rect.setSize({32, 32});  // the control takes the icon's size
      break;
    case ControlKind::Frame:
      widget = MakeFrame(window, parent, mirror);
      break;
    case ControlKind::TabControl:
      return MakeTabControl(window);
  }
  // No control takes the focus by Tab: the program runs no dialog manager that would move it.
  if (widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(Qt::ClickFocus);
  widget->setGeometry(rect);
  if (mirror.group != nullptr) widget->lower();
  mirror.widget = widget;
  mirror.client = widget;
  return mirror;
}

// ---------------------------------------------------------------------------------------------
// The layer's notices.

void Created(HWND window) {
  Mirror mirror;
  if (window->kind == WindowKind::Control)
    mirror = MakeControl(window);
  else if (IsTopLevel(window))
    mirror = MakeTopLevel(window);
  else if (IsPopup(window))
    mirror = MakePopup(window);
  else if (window->kind == WindowKind::Dialog)
    mirror = MakeChildDialog(window);
  else
    mirror = MakePlainChild(window);
  Mirrors()[window] = mirror;
  MirrorState(window);

  HWND parent = window->parent;
  if (IsTopLevel(window)) FitTopLevel(window);
  if (parent == nullptr) return;
  if (window->kind == WindowKind::Control && IsComplete(parent)) NameControls(parent);
  if (IsTabControl(window))
    FitTabControl(window);
  else if (window->kind == WindowKind::Dialog && !IsPopup(window) && IsTabControl(parent))
    FitTabControl(parent);
  else if (IsTopLevel(parent))
    FitTopLevel(parent);
}

void Changed(HWND window) { MirrorState(window); }

// The widget is deleted once Qt is back in its own loop: the window may go from inside one of the
// widget's own signals (a button that closes its box).
void Destroying(HWND window) {
  StopTimersOf(window);
  const auto at = Mirrors().find(window);
  if (at == Mirrors().end()) return;
  QWidget* widget = at->second.widget;
  Mirrors().erase(at);
  // Its signals may still fire until then; every handler finds the window gone and does nothing.
  if (Watched().erase(widget) != 0) widget->removeEventFilter(&Events());
  widget->hide();
  widget->deleteLater();
}

void MenuChanged(HMENU menu) {
  if (menu == nullptr || menu->window == nullptr) return;
  MirrorState(menu->window);
}

constexpr WindowHost QtWindows = {Created, Destroying, Changed, MenuChanged};

}  // namespace

QWidget* OwnerWidgetFor(HWND owner) {
  if (!IsWindow(owner)) return nullptr;
  const Mirror* top = Find(TopLevelOf(owner));
  return top != nullptr ? top->widget : nullptr;
}

bool AnyTopLevelWindowLives() {
  return std::ranges::any_of(Mirrors(), [](const auto& entry) { return entry.second.frame != nullptr; });
}

void InstallWindowHost() { SetWindowHost(&QtWindows); }

}  // namespace detail

QWidget* WidgetOf(HWND window) {
  const detail::Mirror* mirror = detail::Find(window);
  return mirror != nullptr ? mirror->widget : nullptr;
}

}  // namespace qt
