// Message boxes and the open and save dialogs as Qt's own modal dialogs, owned by the window the
// program names. Texts, captions, buttons and filters come from the request unchanged; only the
// patterns are put the way Qt reads them, and paths go between the file system's bytes and Qt's
// text through file_names.h.
#include "platform/qt/file_names.h"
#include "platform/qt/host_internal.h"
#include "platform/mirror_kit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>

namespace qt::detail {
namespace {

QString FromLayer(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Runs a dialog modal to its owner only, as a box owned by a window is on Windows: the About box
// stays usable meanwhile.
int RunModal(QDialog& dialog) {
  dialog.setWindowModality(dialog.parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  kit::EnterModalPrompt();
  const int result = dialog.exec();
  kit::LeaveModalPrompt();
  return result;
}

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  QMessageBox box(OwnerWidgetFor(owner));
  box.setWindowTitle(FromLayer(caption));
  box.setTextFormat(Qt::PlainText);
  // A NUL shows as a box; the only one a text holds marks a dropped path that could not be carried.
  box.setText(FromLayer(text).remove(QChar::Null));
  box.setIcon(QMessageBox::NoIcon);
  if (type != MB_YESNO) {
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    RunModal(box);
    return IDOK;
  }
  QPushButton* yes = box.addButton(QMessageBox::Yes);
  QPushButton* no = box.addButton(QMessageBox::No);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  RunModal(box);
  // Escape and the close box count as No: only a click on Yes proceeds.
  return box.clickedButton() == yes ? IDYES : IDNO;
}

// Windows' "*.*" matches every name, a name without a dot too; Qt's "*" is the same.
QString QtPatterns(const std::string& pattern) {
  QStringList patterns;
  for (const QString& one : FromLayer(pattern).split(u';', Qt::SkipEmptyParts))
    patterns.append(one.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : one.trimmed());
  return patterns.join(u' ');
}

// "desc (patterns)", the form Qt reads a filter in. A description that already ends in its own
// patterns keeps its text before them.
QString QtFilter(const std::string& description, const std::string& pattern) {
  QString shown = FromLayer(description);
  const QString ownSuffix = QStringLiteral("(%1)").arg(FromLayer(pattern));
  if (shown.endsWith(ownSuffix)) shown = shown.chopped(ownSuffix.size()).trimmed();
  return QStringLiteral("%1 (%2)").arg(shown, QtPatterns(pattern));
}

// Qt sizes the columns of its file list for the font the dialog had when it was made, and opens
// the dialog no wider than its default; with the font on the screen names, sizes and dates were
// cut. Each column is made as wide as what it shows in the list's own font (a name of some
// twenty-five letters, a size, a date and time), and the dialog, once its widgets are laid
// out as it is shown, wide enough to show all four, as far as the screen allows.
void WidenFileColumns(QTreeView& list) {
  QHeaderView* header = list.header();
  const QFontMetrics metrics(list.font());
  const QLocale locale;
  const std::array<QString, 4> widest = {
      QString(26, u'n'),  // a name of some twenty-five letters of average width
      locale.formattedDataSize(1023LL * 1024 * 1024 * 1024 + 1),
      QString(),  // the type: as wide as Qt makes it
      locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat),
  };
  const int padding = 4 * metrics.averageCharWidth();  // the cell's margins and the sort arrow
  for (int column = 0; column < std::min(header->count(), static_cast<int>(widest.size())); ++column) {
    const int wanted = std::max(header->sectionSizeHint(column),
                                metrics.horizontalAdvance(widest[static_cast<std::size_t>(column)]) + padding);
    if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
  }
}

// The dialog grows by what its list lacks, kept on the screen; run as it is shown, when its
// layout has given the list its width.
struct FitOnShow final : QObject {
  QTreeView* list;
  explicit FitOnShow(QTreeView* shownList, QObject* parent) : QObject(parent), list(shownList) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || event->type() != QEvent::Show) return false;
    const QScreen* screen = dialog->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    const int margins = dialog->frameGeometry().width() - dialog->width();
    const int widest = area.isEmpty() ? QWIDGETSIZE_MAX : area.width() - margins;
    // The list's width follows the dialog's in steps the layout decides; a few steps reach it.
    for (int step = 0; step < 3; ++step) {
      const int lacking = list->header()->length() - list->viewport()->width();
      if (lacking <= 0 || dialog->width() >= widest) break;
      dialog->resize(std::min(widest, dialog->width() + lacking), dialog->height());
    }
    if (!area.isEmpty()) {
      const QRect frame = dialog->frameGeometry();
      const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width()));
      const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()));
      if (QPoint(x, y) != frame.topLeft()) dialog->move(x, y);
    }
    dialog->removeEventFilter(this);
    return false;
  }
};

void FitFileColumns(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (list == nullptr || list->header() == nullptr) return;
  WidenFileColumns(*list);
  dialog.installEventFilter(new FitOnShow(list, &dialog));
}

// Asks what Qt's dialog asks before a file is replaced, in its words.
bool ConfirmsReplacing(QFileDialog& dialog, const QString& path) {
  const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                           .arg(QFileInfo(path).fileName());
  return QMessageBox::warning(&dialog, dialog.windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

// Qt's dialog checks the chosen name by its UTF-8 spelling: its Open button stays off for a name
// its list lacks, which a name not in UTF-8 always is (Qt 6 leaves such names out of its lists),
// accepting finds no such file, and Save As would replace it unasked. For such a name the same
// checks are made on the file it stands for; a name with no exact bytes closes the dialog at once,
// for the program to refuse.
struct ByteExactFileDialog final : QFileDialog {
  using QFileDialog::QFileDialog;

  // The one chosen name as it stands on disk.
  struct Chosen {
    bool one = false;                   // exactly one name chosen
    std::optional<std::string> onDisk;  // nothing when not one, or when it has no exact bytes
    bool otherBytes = false;            // on disk, spelt otherwise than Qt spells it
    bool exists = false;
    bool folder = false;
  };

  Chosen Examine() const {
    const QStringList files = selectedFiles();
    if (files.size() != 1) return {};
    Chosen chosen{true, PathOnDisk(files.first())};
    if (!chosen.onDisk) return chosen;
    chosen.otherBytes = *chosen.onDisk != QFile::encodeName(files.first()).toStdString();
    struct stat found {};
    chosen.exists = ::stat(chosen.onDisk->c_str(), &found) == 0;
    chosen.folder = chosen.exists && S_ISDIR(found.st_mode);
    return chosen;
  }

  // Run after Qt's own slot for the typed name, which may have turned Open off: a name that stands
  // for a file spelt otherwise may be opened, and one without exact bytes tried, to be refused.
  void AllowOpeningTypedName() {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (open == nullptr || open->isEnabled() || fileMode() != ExistingFile) return;
    const Chosen chosen = Examine();
    if ((chosen.one && !chosen.onDisk) || (chosen.otherBytes && chosen.exists && !chosen.folder))
      open->setEnabled(true);
  }

  void accept() override {
    const Chosen chosen = Examine();
    if (!chosen.one) return QFileDialog::accept();
    if (!chosen.onDisk) return QDialog::accept();
    // Qt cannot list a folder spelt otherwise; what it does with one is left to it.
    if (!chosen.otherBytes || chosen.folder || (!chosen.exists && fileMode() == ExistingFile))
      return QFileDialog::accept();
    const bool asks = chosen.exists && acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite);
    if (asks && !ConfirmsReplacing(*this, selectedFiles().first())) return;
    QDialog::accept();
  }
};

bool ShowFileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) {
  ByteExactFileDialog dialog(OwnerWidgetFor(request.owner), FromLayer(request.title));
  // Qt's own dialog works the same on every desktop, and neither dialog changes the current folder.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  const bool mustExist = !request.save && (request.flags & OFN_FILEMUSTEXIST) != 0;
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (request.save && (request.flags & OFN_OVERWRITEPROMPT) == 0) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const auto& [description, pattern] : request.filters) filters.append(QtFilter(description, pattern));
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(FromLayer(request.defaultExtension));
  if (request.hasInitialDir && !request.initialDir.empty()) {
    if (const QString start = ShowableFolder(request.initialDir); !start.isEmpty()) dialog.setDirectory(start);
  }
  FitFileColumns(dialog);
  if (auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    QObject::connect(typed, &QLineEdit::textChanged, &dialog, [&dialog] { dialog.AllowOpeningTypedName(); });

  if (RunModal(dialog) != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  if (std::optional<std::string> onDisk = PathOnDisk(chosen.first())) {
    answer.path = std::move(*onDisk);
  } else {
    answer.path = ShownPath(chosen.first());
    answer.nameNotExact = true;
  }
  return !answer.path.empty();
}

}  // namespace

extern const DialogHost QtPrompts = {ShowMessageBox, ShowFileDialog};

}  // namespace qt::detail
