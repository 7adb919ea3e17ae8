// Running the editor's load, its pages and the whole program for skaldrun-cli.
#include "cli/editor_session.h"

#include "document/editor_state.h"
#include "document/file_access.h"
#include "document/load.h"
#include "document/message_text.h"
#include "pages/pages.h"
#include "platform/headless/headless_host.h"
#include "platform/person.h"
#include "platform/tab_control.h"
#include "shell/shell_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

struct Instance {};

namespace {

Instance cliInstance;

// Puts every process-wide record of the program back as at start, windows and script included,
// so that one process can run the editor any number of times.
void ResetProgram() {
  headless::Install();
  ResetProgramState(&cliInstance);
}

struct PrivateFolder {
  QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/skaldrun-cli-XXXXXX")};  // removed, backup and all, with the record
  std::string callerFolder;  // the current folder the command was started in
};

bool EnterPrivateFolder(PrivateFolder& folder, std::vector<std::string>& errors) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) {
    errors.push_back(std::string("the current folder cannot be named: ") + std::strerror(errno));
    return false;
  }
  folder.callerFolder = buffer;
  if (!folder.dir.isValid() || ::chdir(QFile::encodeName(folder.dir.path()).constData()) != 0) {
    errors.push_back("no private folder can be made for the editor's backup");
    return false;
  }
  return true;
}

void LeavePrivateFolder(const PrivateFolder& folder) {
  if (::chdir(folder.callerFolder.c_str()) != 0)
    ::perror("skaldrun-cli: the current folder cannot be entered again");
}

std::string Absolute(std::string_view path, const std::string& folder) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return folder + "/" + std::string(path);
}

// A path as the editor was handed it and as the person gave it.
struct GivenPath {
  std::string given;
  std::string passed;
};

std::string AsGiven(std::string text, const std::vector<GivenPath>& paths) {
  for (const GivenPath& path : paths) {
    const std::size_t at = text.find(path.passed);
    if (at != std::string::npos) return text.replace(at, path.passed.size(), path.given);
  }
  return text;
}

bool IsWriteFailure(const headless::BoxShown& box) {
  return box.caption == "File Error" || box.caption == "Write Error";
}

void ReportLoadFailure(const GivenPath& file, std::vector<std::string>& errors) {
  const std::vector<headless::BoxShown>& boxes = headless::BoxesShown();
  // The editor refuses an empty file without a word.
  if (boxes.empty()) errors.push_back(file.given + ": the file is empty; the editor loads nothing from it");
  for (const headless::BoxShown& box : boxes) errors.push_back(AsGiven(box.text, {file}));
}

// Puts the backup the editor wrote into the private folder in the caller's folder.
bool PutBackupInPlace(const PrivateFolder& folder, std::size_t boxesOfTheLoad, std::vector<std::string>& errors) {
  const std::vector<headless::BoxShown>& boxes = headless::BoxesShown();
  bool written = true;
  for (std::size_t i = 0; i < boxesOfTheLoad && i < boxes.size(); ++i)
    if (IsWriteFailure(boxes[i])) {
      errors.push_back(boxes[i].text);
      written = false;
    }
  if (!written) return false;

  QFile backup(folder.dir.filePath(BackupFileName));
  if (!backup.open(QIODevice::ReadOnly)) {
    errors.push_back(FormatMessageText("Error reading file %s!", BackupFileName));
    return false;
  }
  const QByteArray bytes = backup.readAll();
  const std::string target = folder.callerFolder + "/" + BackupFileName;
  switch (ReplaceFileContents(target, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::uint32_t>(bytes.size()))) {
    case ReplaceResult::Replaced: return true;
    case ReplaceResult::OpenFailed: errors.push_back(FormatMessageText("Error opening file, %s", BackupFileName)); break;
    case ReplaceResult::WriteFailed: errors.push_back(FormatMessageText("Error writing file, %s", BackupFileName)); break;
  }
  return false;
}

bool ReadAsOnDisk(const GivenPath& file, CharacterImage& onDisk, std::vector<std::string>& errors) {
  QFile in(QFile::decodeName(QByteArray::fromStdString(file.passed)));
  if (in.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = in.readAll();
    if (in.error() == QFileDevice::NoError) {
      onDisk.bytes.assign(bytes.begin(), bytes.end());
      return true;
    }
  }
  errors.push_back(FormatMessageText("Error reading file %s!", file.given));
  return false;
}

std::string ShownEntry(HWND page, int id) {
  const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
  std::string text;
  if (index != CB_ERR) SendDlgItemMessageA(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
  return text;
}

ShownValue ReadShown(HWND page, const EditBinding& binding) {
  ShownValue shown{&binding, "", IsWindowEnabled(GetDlgItem(page, binding.control)) != FALSE};
  switch (binding.kind) {
    case EntryKind::NumberEdit:
    case EntryKind::SignedEdit: shown.text = GetWindowTextA(GetDlgItem(page, binding.control)); break;
    case EntryKind::ChoiceList: shown.text = ShownEntry(page, binding.control); break;
    case EntryKind::GenderRadio:
      shown.text = IsChecked(page, MaleButton) ? "Male" : IsChecked(page, FemaleButton) ? "Female" : "";
      break;
    case EntryKind::CheckBox: shown.text = IsChecked(page, binding.control) ? "1" : "0"; break;
  }
  return shown;
}

// The lists the Standard page enables only for some classes.
struct DependentList {
  int control;
  bool (*applies)(std::int32_t classCode);
  const char* classKind;
};
constexpr DependentList DependentLists[] = {
    {IDC_STANDARD_RACIAL_ENEMY, IsRangerClass, "ranger"},
    {IDC_STANDARD_SPECIALIST, IsMageClass, "mage"},
};
constexpr int ClassList = IDC_STANDARD_CLASS;

std::string WhyNotTaken(HWND page, const Entry& entry) {
  const std::string field = entry.binding->name;
  if (IsWindowEnabled(GetDlgItem(page, entry.control)) == FALSE) {
    for (const DependentList& list : DependentLists)
      if (entry.binding->tab == 0 && list.control == entry.control)
        return field + ": the list is disabled while the class is \"" + ShownEntry(page, ClassList) +
               "\", which is not a " + list.classKind + " class";
    return field + ": the control is disabled at that moment";
  }
  return field + ": the control does not take \"" + entry.text + "\"";
}

// Enters one value as a person does; false when the control does not take it.
bool EnterValue(const Entry& entry) {
  HWND page = Shell().currentPage;
  HWND control = GetDlgItem(page, entry.control);
  switch (entry.binding->kind) {
    case EntryKind::NumberEdit:
    case EntryKind::SignedEdit: return PersonTypesText(control, entry.text);
    case EntryKind::ChoiceList: return PersonPicksListEntry(control, entry.index);
    case EntryKind::GenderRadio: return PersonClicksButton(control);
    case EntryKind::CheckBox: return IsChecked(page, entry.control) == entry.index || PersonClicksButton(control);
  }
  return false;
}

// What the queued actions of one set run share.
struct SetPlay {
  bool opened = false;
  bool stopped = false;  // refused or failed: nothing more is entered, nothing is saved
  int exitCode = ExitDone;
  bool saveChosen = false;
  std::size_t boxesBeforeSave = 0;
  std::vector<std::string> errors;
};

void Stop(SetPlay& play, int exitCode, std::string error) {
  play.stopped = true;
  play.exitCode = exitCode;
  play.errors.push_back(std::move(error));
}

void QueueSet(SetPlay& play, const SetRequest& request, const PrivateFolder& folder, const GivenPath& file,
              const std::optional<GivenPath>& output) {
  headless::QueueInput([&play, file] {
    play.opened = true;
    if (!IsFileOpen() || !Editor().image) Stop(play, ExitFileError, file.given + ": names no file to load");
  });

  int tab = 0;
  for (const Entry& entry : InTabOrder(request.entries)) {
    if (entry.binding->tab != tab) {
      tab = entry.binding->tab;
      headless::QueueInput([&play, tab] {
        if (!play.stopped && !PersonSelectsTab(Shell().tabControl, tab))
          Stop(play, ExitFileError, std::string("the ") + PageNames[tab] + " page cannot be shown");
      });
    }
    headless::QueueInput([&play, entry] {
      if (!play.stopped && !EnterValue(entry)) Stop(play, ExitRefused, WhyNotTaken(Shell().currentPage, entry));
    });
  }

  headless::QueueInput([&play, &request, &folder, output] {
    if (play.stopped) return;
    const std::size_t boxesOfTheLoad = headless::BoxesShown().size();
    if (request.backup && !PutBackupInPlace(folder, boxesOfTheLoad, play.errors)) {
      play.stopped = true;
      play.exitCode = ExitFileError;
      return;
    }
    play.boxesBeforeSave = headless::BoxesShown().size();
    if (output) {
      headless::AnswerNextFileDialog(output->passed);
      play.saveChosen = PersonChoosesMenuCommand(Shell().mainWindow, IDM_SAVEAS);
    } else {
      headless::AnswerNextQuestion(IDYES);
      play.saveChosen = PersonChoosesMenuCommand(Shell().mainWindow, IDM_SAVE);
    }
    if (!play.saveChosen) Stop(play, ExitFileError, "the editor did not take the Save command");
  });
}

}  // namespace

int LoadAsTheEditorDoes(std::string_view path, bool backup, CharacterImage& onDisk, std::vector<std::string>& errors) {
  PrivateFolder folder;
  if (!EnterPrivateFolder(folder, errors)) return ExitFileError;
  const GivenPath file{std::string(path), Absolute(path, folder.callerFolder)};
  ResetProgram();
  const int loaded = LoadCharacter(nullptr, file.passed);
  LeavePrivateFolder(folder);

  bool done = loaded != 0;
  if (!done) ReportLoadFailure(file, errors);
  if (done && backup) done = PutBackupInPlace(folder, headless::BoxesShown().size(), errors);
  if (done) done = ReadAsOnDisk(file, onDisk, errors);
  ResetProgram();
  return done ? ExitDone : ExitFileError;
}

std::vector<ShownValue> ShowOnPages(const CharacterImage& image) {
  ResetProgram();
  Editor().image = image;
  // No file is open, so creating a page fills its lists and commits nothing; what follows is what
  // a refresh does for an open file, up to its commit.
  HWND owner = CreateWindowWithProc(nullptr, DefWindowProcA, "");
  std::vector<ShownValue> shown;
  for (std::size_t tab = 0; tab < TabCount; ++tab) {
    const PageDefinition& page = *TabPages[tab].page;
    HWND dialog = CreateDialogParamA(&cliInstance, page.templateId, owner, TabPages[tab].proc, 0);
    for (int id : page.enableList) EnableControl(dialog, id, 1);
    page.reloadPage(dialog);
    page.syncDependentControls(dialog);
    for (const EditBinding& binding : EditBindings)
      if (binding.tab == static_cast<int>(tab)) shown.push_back(ReadShown(dialog, binding));
    DestroyWindow(dialog);
  }
  DestroyWindow(owner);
  ResetProgram();
  return shown;
}

int RunSet(const SetRequest& request, std::vector<std::string>& errors) {
  PrivateFolder folder;
  if (!EnterPrivateFolder(folder, errors)) return ExitFileError;
  const GivenPath file{request.file, Absolute(request.file, folder.callerFolder)};
  std::optional<GivenPath> output;
  if (request.output) output = GivenPath{*request.output, Absolute(*request.output, folder.callerFolder)};

  ResetProgram();
  SetPlay play;
  QueueSet(play, request, folder, file, output);
  WinMain(&cliInstance, nullptr, file.passed.c_str(), SW_SHOWDEFAULT);
  LeavePrivateFolder(folder);

  int exitCode = play.exitCode;
  errors.insert(errors.end(), play.errors.begin(), play.errors.end());
  if (!play.opened) {
    ReportLoadFailure(file, errors);
    exitCode = ExitFileError;
  } else if (play.saveChosen) {
    std::vector<GivenPath> paths{file};
    if (output) paths.insert(paths.begin(), *output);
    const std::vector<headless::BoxShown>& boxes = headless::BoxesShown();
    for (std::size_t i = play.boxesBeforeSave; i < boxes.size(); ++i)
      if (IsWriteFailure(boxes[i])) {
        errors.push_back(AsGiven(boxes[i].text, paths));
        exitCode = ExitFileError;
      }
  }
  ResetProgram();
  return exitCode;
}
