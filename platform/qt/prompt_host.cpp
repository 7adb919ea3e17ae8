// Message boxes and the open and save dialogs as Qt's own modal dialogs, owned by the window the
// program names. Texts, captions, buttons and filters come from the request unchanged; only the
// patterns are put the way Qt reads them.
#include "platform/qt/host_internal.h"

#include "platform/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>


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
  box.setText(FromLayer(text));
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

bool ShowFileDialog(const FileDialogRequest& request, std::string& chosenPath) {
  QFileDialog dialog(OwnerWidgetFor(request.owner), FromLayer(request.title));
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
  if (request.hasInitialDir && !request.initialDir.empty()) dialog.setDirectory(FromLayer(request.initialDir));

  if (RunModal(dialog) != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  chosenPath = chosen.first().toStdString();
  return !chosenPath.empty();
}

constexpr DialogHost QtPrompts = {ShowMessageBox, ShowFileDialog};

}  // namespace

void InstallPromptHost() { SetDialogHost(&QtPrompts); }

}  // namespace qt::detail
