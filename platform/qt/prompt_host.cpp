// Message boxes and the open and save dialogs as Qt's own modal dialogs, owned by the window the
// program names. Texts, captions, buttons and filters come from the request unchanged; only the
// patterns are put the way Qt reads them, and paths go between the file system's bytes and Qt's
// text through file_names.h.
#include "platform/qt/file_names.h"
#include "platform/qt/host_internal.h"

#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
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
  EnterModalPrompt();
  const int result = dialog.exec();
  LeaveModalPrompt();
  return result;
}

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  QMessageBox box(OwnerWidgetFor(owner));
  box.setWindowTitle(FromLayer(caption));
  box.setTextFormat(Qt::PlainText);
  // A NUL shows as a box; the only one a text holds marks a path that could not be carried.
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

// Qt's dialog checks the chosen name by its UTF-8 spelling as it is accepted: a name spelt
// otherwise on disk is "not found" for Open, and Save As would replace it unasked. For such a name
// the same checks are made on the file it stands for; a name with no exact bytes closes the dialog
// at once, for the program to refuse.
struct ByteExactFileDialog final : QFileDialog {
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (chosen.size() != 1) return QFileDialog::accept();
    const std::optional<std::string> onDisk = PathOnDisk(chosen.first());
    if (!onDisk) return QDialog::accept();
    if (*onDisk == QFile::encodeName(chosen.first()).toStdString()) return QFileDialog::accept();
    struct stat found {};
    const bool exists = ::stat(onDisk->c_str(), &found) == 0;
    // Qt cannot list such a folder; what it does with one is left to it.
    if ((exists && S_ISDIR(found.st_mode)) || (!exists && fileMode() == ExistingFile)) return QFileDialog::accept();
    const bool asks = exists && acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite);
    if (asks && !ConfirmsReplacing(*this, chosen.first())) return;
    QDialog::accept();
  }
};

bool ShowFileDialog(const FileDialogRequest& request, std::string& chosenPath) {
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
  if (request.hasInitialDir && !request.initialDir.empty())
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.initialDir)));
  FitFileColumns(dialog);

  if (RunModal(dialog) != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  chosenPath = PathForProgram(chosen.first());
  return !chosenPath.empty();
}

constexpr DialogHost QtPrompts = {ShowMessageBox, ShowFileDialog};

}  // namespace

void InstallPromptHost() { SetDialogHost(&QtPrompts); }

}  // namespace qt::detail
