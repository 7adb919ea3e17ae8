// Names that are not UTF-8 in Qt's file dialogs. Qt shows "\xff.chr" and "\xef\xbf\xbd.chr" both
// as "\uFFFD.chr" (and lists only the second): the name a person types or picks must reach the
// program as the bytes of the one file it stands for, or be refused with the program's message for
// a file it cannot open, never read or written as another file.
#include "tests/qt/qt_fixture.h"

#include "document/load.h"
#include "platform/dialogs.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using FileNamesTest = QtHostTest;

// Answers every message box shown while it lives with answer, or the box's first button where it
// has no such one, and keeps the texts shown.
struct BoxAnswers final : QObject {
  QMessageBox::StandardButton answer;
  QStringList texts;

  explicit BoxAnswers(QMessageBox::StandardButton button) : answer(button) { qApp->installEventFilter(this); }
  ~BoxAnswers() override { qApp->removeEventFilter(this); }
  BoxAnswers(const BoxAnswers&) = delete;
  BoxAnswers& operator=(const BoxAnswers&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show) return false;
    texts.append(box->text());
    QTimer::singleShot(0, box, [box, button = answer] {
      QAbstractButton* pressed = box->button(button);
      if (pressed == nullptr && !box->buttons().isEmpty()) pressed = box->buttons().first();
      if (pressed != nullptr) pressed->click();
    });
    return false;
  }
};

// As soon as the file dialog is shown, types name into its name field and presses Open or Save,
// as a person does; a dialog still open after that (its button was off, or a question was answered
// No) is cancelled. Records the folder the dialog started in.
void TypeIntoDialog(const QString& name, QString* startedIn = nullptr) {
  QTimer::singleShot(0, [name, startedIn] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no file dialog is shown";
    if (startedIn != nullptr) *startedIn = dialog->directory().absolutePath();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(buttons, nullptr);
    edit->setText(name);
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open)->click();
    if (dialog->isVisible()) dialog->reject();
  });
}

constexpr char CharacterFilter[] = "Character v1.0 Files (*.chr)\0*.chr\0All Files (*.*)\0*.*\0";

// The settings keep pointing at folder, which must outlive them.
OPENFILENAMEA Settings(bool save, const std::string& folder) {
  OPENFILENAMEA settings;
  settings.lStructSize = sizeof(OPENFILENAMEA);
  settings.hwndOwner = MainWindow();
  settings.lpstrFilter = CharacterFilter;
  settings.lpstrInitialDir = folder.c_str();
  settings.lpstrTitle = save ? "Save As" : "Open";
  settings.Flags = save ? OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR : OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
  settings.lpstrDefExt = "chr";
  return settings;
}

// What a folder holds, by the bytes of each name: its length for a file, -1 for a folder.
std::map<std::string, long long> Contents(const std::string& folder) {
  std::map<std::string, long long> contents;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return contents;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat found {};
    if (::stat((folder + "/" + name).c_str(), &found) != 0) continue;
    contents[name] = S_ISDIR(found.st_mode) ? -1 : static_cast<long long>(found.st_size);
  }
  ::closedir(listing);
  return contents;
}

// The UTF-8 that Qt shows for bytes.
std::string ShownAs(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes)).toStdString();
}

// Texts as UTF-8, so that a failure shows them readably.
std::vector<std::string> Utf8(const QStringList& texts) {
  std::vector<std::string> utf8;
  for (const QString& text : texts) utf8.push_back(text.toStdString());
  return utf8;
}

enum class Outcome { Chosen, Refused, Cancelled };

struct NameRow {
  const char* name;
  std::vector<std::string> files;    // made in the folder, by their bytes
  std::vector<std::string> folders;  // likewise
  std::string start;                 // the folder the dialog is to start in, within the folder
  bool save;
  QString typed;                       // into the dialog's name field
  QMessageBox::StandardButton answer;  // to the question whether to replace a file
  Outcome outcome;
  std::string path;  // within the folder: the bytes chosen, or the name refused as shown
  bool asked;        // whether the question was put
};

TEST_F(FileNamesTest, TheNameTypedReachesTheProgramAsTheBytesOfTheOneFileItStandsFor) {
  using enum Outcome;
  constexpr auto Yes = QMessageBox::Yes;
  constexpr auto No = QMessageBox::No;
  const QString replacement = QStringLiteral("\uFFFD.chr");
  // name                                               files                                 folders           start   save   typed                            answer outcome    path                       asked
  const NameRow rows[] = {
      // clang-format off
      {"a name not in UTF-8 opens as its own bytes",      {"\xff.chr"},                         {},               "",     false, replacement,                     No,  Chosen,    "\xff.chr",                 false},
      {"two names shown alike are refused on Open",       {"\xff.chr", "\xef\xbf\xbd.chr"},     {},               "",     false, replacement,                     No,  Refused,   "\xef\xbf\xbd.chr",         false},
      {"two names shown alike are refused on Save As",    {"\xff.chr", "\xef\xbf\xbd.chr"},     {},               "",     true,  replacement,                     Yes, Refused,   "\xef\xbf\xbd.chr",         false},
      {"two other bytes shown alike are refused",         {"\xff.chr", "\xfe.chr"},             {},               "",     false, replacement,                     No,  Refused,   "\xef\xbf\xbd.chr",         false},
      {"U+FFFD spelt in UTF-8 is that file",              {"\xef\xbf\xbd.chr"},                 {},               "",     false, replacement,                     No,  Chosen,    "\xef\xbf\xbd.chr",         false},
      {"a byte order mark belongs to no other name",      {"\xef\xbb\xbfhero.chr", "hero.chr"}, {},               "",     false, QStringLiteral("hero.chr"),      No,  Chosen,    "hero.chr",                 false},
      {"a byte order mark begins a name of its own",      {"\xef\xbb\xbfhero.chr", "hero.chr"}, {},               "",     false, QStringLiteral("\uFEFFhero.chr"), No,  Chosen,    "\xef\xbb\xbfhero.chr",     false},
      {"a new name beside names shown alike",             {"\xff.chr", "\xfe.chr"},             {},               "",     true,  QStringLiteral("new"),           No,  Chosen,    "new.chr",                  false},
      {"a new name holding U+FFFD is refused",            {},                                   {},               "",     true,  QStringLiteral("\uFFFDnew"),     No,  Refused,   "\xef\xbf\xbdnew.chr",      false},
      {"replacing a name not in UTF-8 asks first: Yes",   {"\xff.chr"},                         {},               "",     true,  replacement,                     Yes, Chosen,    "\xff.chr",                 true},
      {"replacing a name not in UTF-8 asks first: No",    {"\xff.chr"},                         {},               "",     true,  replacement,                     No,  Cancelled, "",                         true},
      {"a folder not in UTF-8 on the way",                {},                                   {"\xfe"},         "",     true,  QStringLiteral("\uFFFD/new"),    No,  Chosen,    "\xfe/new.chr",             false},
      {"a folder on the way shown as another one",        {},                                   {"\xfe", "\xff"}, "",     true,  QStringLiteral("\uFFFD/new"),    No,  Refused,   "\xef\xbf\xbd/new.chr",     false},
      // Qt shows no such folder: the dialog starts in the one above it, not wherever Qt was last.
      {"a start folder not in UTF-8",                     {},                                   {"\xfe"},         "\xfe", true,  QStringLiteral("new"),           No,  Chosen,    "new.chr",                  false},
      // clang-format on
  };
  StartPages(0);
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ScratchFolder folder;
    for (const std::string& file : row.files) WriteBytes(folder.Path(file), {'C'});
    for (const std::string& inner : row.folders) ASSERT_EQ(::mkdir(folder.Path(inner).c_str(), 0777), 0);
    const std::string base = folder.Path("").substr(0, folder.Path("").size() - 1);
    const std::string start = row.start.empty() ? base : folder.Path(row.start);
    const auto before = Contents(folder.Path(""));

    BoxAnswers boxes(row.answer);
    QString startedIn;
    TypeIntoDialog(row.typed, &startedIn);
    OPENFILENAMEA settings = Settings(row.save, start);
    const BOOL chose = row.save ? GetSaveFileNameA(&settings) : GetOpenFileNameA(&settings);

    EXPECT_EQ(startedIn.toStdString(), base);
    EXPECT_EQ(!boxes.texts.isEmpty(), row.asked) << boxes.texts.join(u'|').toStdString();
    if (row.asked && !boxes.texts.isEmpty()) {
      EXPECT_EQ(boxes.texts.first().toStdString(),
                QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(row.typed).toStdString());
    }
    switch (row.outcome) {
      case Chosen:
        EXPECT_EQ(chose, TRUE);
        EXPECT_FALSE(settings.nameNotExact);
        EXPECT_EQ(settings.lpstrFile, base + "/" + row.path);
        break;
      case Refused:
        // Marked as a name no file call may take, and named as what was typed.
        EXPECT_EQ(chose, TRUE);
        EXPECT_TRUE(settings.nameNotExact);
        EXPECT_EQ(settings.lpstrFile, base + "/" + row.path);
        break;
      case Cancelled:
        EXPECT_EQ(chose, FALSE);
        EXPECT_TRUE(settings.lpstrFile.empty());
        break;
    }
    EXPECT_EQ(Contents(folder.Path("")), before) << "the dialog itself made or changed a file";
  }
}

// The program's own Open and Save As, through Qt's dialog, on files of distinct lengths.
struct DocumentRow {
  const char* name;
  bool saveAs;
  std::vector<std::string> files;  // made in the folder, file i being 1000 + i bytes long
  std::string read;                // the file whose bytes the program now holds; "" for none
  std::string written;             // the file the program wrote; "" for none
  const char* message;             // the message shown, %1 standing for the folder; "" for none
};

TEST_F(FileNamesTest, ANameShownForTwoFilesIsNeitherReadNorWritten) {
  // name                                                  save   files                              read        written     message
  const DocumentRow rows[] = {
      // clang-format off
      {"Open reads the one file a name stands for",        false, {"\xff.chr"},                      "\xff.chr", "",         ""},
      {"Open refuses a name two files show as",            false, {"\xff.chr", "\xef\xbf\xbd.chr"}, "",         "",         "Error opening file %1/\uFFFD.chr!"},
      {"Save As writes the one file a name stands for",    true,  {"\xff.chr"},                      "",         "\xff.chr", ""},
      {"Save As refuses a name two files show as",         true,  {"\xff.chr", "\xef\xbf\xbd.chr"}, "",         "",         "Error opening file, %1/\uFFFD.chr"},
      // clang-format on
  };
  StartPages(0);
  for (const DocumentRow& row : rows) {
    SCOPED_TRACE(row.name);
    ReleaseEditorState();
    const ScratchFolder folder;
    std::map<std::string, std::vector<std::uint8_t>> made;
    for (std::size_t i = 0; i < row.files.size(); ++i) {
      made[row.files[i]] = MakeCharacter({}, static_cast<std::uint32_t>(1000 + i)).bytes;
      WriteBytes(folder.Path(row.files[i]), made[row.files[i]]);
    }
    const CharacterImage edited = MakeCharacter({}, 900);
    if (row.saveAs) OpenCharacter(edited);
    const std::string start = folder.Path("");
    Editor().directory = start;
    const auto before = Contents(start);

    BoxAnswers boxes(QMessageBox::Yes);
    TypeIntoDialog(QStringLiteral("\uFFFD.chr"));
    ShowOutcome(MainWindow(), RunFileDialog(MainWindow(), row.saveAs ? "Save As" : "Open",
                                            row.saveAs ? FileDialogMode::SaveAs : FileDialogMode::Open));

    QStringList message;
    if (row.message[0] != '\0')
      message.append(QString::fromUtf8(row.message).arg(QString::fromStdString(start.substr(0, start.size() - 1))));
    if (row.saveAs) {
      // Save As asks before replacing a file, and nothing else.
      QStringList shown = boxes.texts;
      shown.removeIf([](const QString& text) { return text.contains(QStringLiteral("already exists")); });
      EXPECT_EQ(Utf8(shown), Utf8(message));
    } else {
      EXPECT_EQ(Utf8(boxes.texts), Utf8(message));
    }
    for (const auto& [name, bytes] : made) {
      SCOPED_TRACE(ShownAs(name) + " (" + std::to_string(bytes.size()) + " bytes)");
      if (name == row.written) {
        EXPECT_EQ(ReadBytes(folder.Path(name)), Editor().image->bytes) << "not the file the person chose";
      } else {
        EXPECT_EQ(ReadBytes(folder.Path(name)), bytes) << "a file the person did not choose was written";
      }
    }
    if (!row.read.empty()) {
      EXPECT_TRUE(Editor().image.has_value() && Editor().image->bytes == made[row.read])
          << "not the file the person chose";
    } else if (!row.saveAs) {
      EXPECT_FALSE(Editor().image.has_value()) << "a file was loaded";
    }
    if (row.read.empty() && row.written.empty()) {
      EXPECT_EQ(Contents(start), before) << "a file was made, or a backup written";
    }
    if (row.saveAs && row.written.empty()) {
      // The refused name is not taken as the file being edited: the next Save targets the old one.
      EXPECT_EQ(Editor().fullPath, std::optional<std::string>("/tmp/hero.chr"));
      EXPECT_EQ(ShownFileName(), "hero.chr");
      EXPECT_EQ(Editor().directory, std::optional<std::string>(start));
    }
  }
}

// A character opened and saved under a new name through Qt's own dialogs: the new file is no more
// open than the character, under the usual umask, whether private or ordinary.
TEST_F(FileNamesTest, SaveAsThroughTheDialogGivesNoMorePermissionThanTheCharacter) {
  StartPages(0);
  for (const mode_t mode : {0600u, 0640u, 0644u}) {
    SCOPED_TRACE(testing::Message() << std::oct << mode);
    ReleaseEditorState();
    const ScratchFolder folder;
    WriteBytes(folder.Path("hero.chr"), MakeCharacter().bytes);
    ASSERT_EQ(::chmod(folder.Path("hero.chr").c_str(), mode), 0);
    Editor().directory = folder.Path("");
    const mode_t umaskWas = ::umask(022);
    BoxAnswers boxes(QMessageBox::Yes);
    TypeIntoDialog(QStringLiteral("hero.chr"));
    ShowOutcome(MainWindow(), RunFileDialog(MainWindow(), "Open", FileDialogMode::Open));
    ASSERT_TRUE(Editor().image.has_value());
    TypeIntoDialog(QStringLiteral("copy.chr"));
    ShowOutcome(MainWindow(), RunFileDialog(MainWindow(), "Save As", FileDialogMode::SaveAs));
    ::umask(umaskWas);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    struct stat copy {};
    ASSERT_EQ(::stat(folder.Path("copy.chr").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 07777, mode);
    ReleaseEditorState();
  }
}

}  // namespace
