// Message boxes and file dialogs as Qt's modal dialogs: what they show, who owns them, and what
// each way of answering them returns to the program.
#include "tests/qt/qt_fixture.h"

#include "platform/dialogs.h"
#include "platform/message_loop.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDateTime>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTreeView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <string>

namespace {

using PromptHostTest = QtHostTest;

// Runs answer on the modal dialog of type D as soon as it is shown, from inside its own loop.
template <class D>
void WhenShown(std::function<void(D*)> answer) {
  // A zero-delay timer fires once an event loop runs, and the call that opens the dialog is what
  // runs one here. So this has to be called before that blocking call, and the answer must end the
  // dialog or arrange for its end, because the opening call returns only then.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no modal dialog of the expected kind is shown";
    answer(dialog);
  });
}

// One way of answering a box: type is the MB_ value given to MessageBoxA, answer acts on the Qt
// box while it is open, and result is the ID the program must get back.
struct BoxRow {
  const char* name;
  UINT type;
  std::function<void(QMessageBox*)> answer;
  int result;
};

TEST_F(PromptHostTest, MessageBoxesShowTheTextsAndReturnTheButton) {
  const BoxRow rows[] = {
      {"Yes", MB_YESNO, [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Yes), Qt::LeftButton); }, IDYES},
      {"No", MB_YESNO, [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton); }, IDNO},
      {"Escape is No", MB_YESNO, [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, IDNO},
      {"the close box is No", MB_YESNO, [](QMessageBox* b) { b->close(); }, IDNO},
      {"OK", MB_OK, [](QMessageBox* b) { QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton); }, IDOK},
      {"Escape on OK", MB_OK, [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, IDOK},
  };
  StartPages(0);
  QWidget* owner = qt::WidgetOf(MainWindow());
  for (const BoxRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The box is inspected from inside its own loop and its properties are copied into these
    // locals, so the checks after MessageBoxA returns do not touch a box that has already been
    // answered.
    QString text, caption;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    const auto answer = row.answer;
    WhenShown<QMessageBox>([&, answer](QMessageBox* box) {
      text = box->text();
      caption = box->windowTitle();
      buttons = box->standardButtons();
      parent = box->parentWidget();
      modality = box->windowModality();
      // Answering comes last because it closes the box; the properties above have to be read while
      // it is still shown.
      answer(box);
    });
    // The owner passed in is the page, not the main window, so the parent check below shows that
    // the host climbs from the page to its top-level window.
    const int result =
        MessageBoxA(CurrentPage(), "This will overwrite existing file hero.chr, Proceed?", "Save", row.type);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(text, QStringLiteral("This will overwrite existing file hero.chr, Proceed?"));
    EXPECT_EQ(caption, QStringLiteral("Save"));
    EXPECT_EQ(buttons, row.type == MB_YESNO ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    EXPECT_EQ(parent, owner) << "a box for a page is owned by its main window";
    // Window modality blocks the owner's window and its ancestors, not the whole application.
    EXPECT_EQ(modality, Qt::WindowModal);
  }
}

// MessageBoxA returns only after the OK button is clicked, and the click waits for a recorded
// WM_TIMER. Getting past the call therefore already depends on ticks being dispatched from the
// box's loop.
TEST_F(PromptHostTest, TimerTicksAreDispatchedWhileABoxIsOpen) {
  StartPages(0);
  SetTimer(MainWindow(), 7, 1, nullptr);
  // The box is answered once the main window has heard a tick from inside the box's own loop.
  WhenShown<QMessageBox>([](QMessageBox* box) {
    // The watch timer is a child of the box, so it dies with it and its lambda cannot run later
    // with a dangling box pointer.
    auto* watch = new QTimer(box);
    QObject::connect(watch, &QTimer::timeout, [box] {
      if (!HeardOf(WM_TIMER).empty()) box->button(QMessageBox::Ok)->click();
    });
    watch->start(1);
  });
  MessageBoxA(MainWindow(), "Not enough memory.", "Memory Error", MB_OK);
  ASSERT_FALSE(HeardOf(WM_TIMER).empty());
  EXPECT_EQ(HeardOf(WM_TIMER)[0].wParam, 7u);
  KillTimer(MainWindow(), 7);
}

// Pairs of label and pattern, each string ended by a null. The last written null and the literal's
// own terminator together form the double null that ends the list.
constexpr char CharacterFilter[] = "Character v1.0 Files (*.chr)\0*.chr\0All Files (*.*)\0*.*\0";

// The settings keep pointing at folder, which must outlive them.
OPENFILENAMEA Settings(const char* title, const std::string& folder, DWORD flags) {
  OPENFILENAMEA settings;
  settings.lStructSize = sizeof(OPENFILENAMEA);
  settings.hwndOwner = MainWindow();
  settings.lpstrFilter = CharacterFilter;
  // Filter indexes count from 1, so 1 selects the Character pair and 2 would select All Files.
  settings.nFilterIndex = 1;
  settings.lpstrInitialDir = folder.c_str();
  settings.lpstrTitle = title;
  settings.Flags = flags;
  settings.lpstrDefExt = "chr";
  return settings;
}

// What a file dialog looked like while open. confirmsOverwrite and native start at the opposite of
// what the tests expect, so a record that was not filled in fails those checks. Inside this
// namespace the name hides the fixture's function template Shown.
struct Shown {
  QString title;
  QStringList filters;
  QString folder;
  QString suffix;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
  bool confirmsOverwrite = false;
  bool native = true;
  QWidget* parent = nullptr;
};

// The values are listed in the order of Shown's members, which must stay in step. Qt's two options
// are negative (do not confirm, do not use native), hence the negations.
Shown Record(QFileDialog* dialog) {
  // clang-format off
  return {dialog->windowTitle(),   dialog->nameFilters(), QDir(dialog->directory()).absolutePath(),
          dialog->defaultSuffix(), dialog->fileMode(),    dialog->acceptMode(),
          // clang-format on
          !dialog->testOption(QFileDialog::DontConfirmOverwrite), !dialog->testOption(QFileDialog::DontUseNativeDialog),
          dialog->parentWidget()};
}

TEST_F(PromptHostTest, OpenDialogShowsTheRequestAndReturnsTheChosenFile) {
  StartPages(0);
  const ScratchFolder folder;
  const std::string hero = folder.Path("hero.chr");
  // The file has to exist first: OFN_FILEMUSTEXIST puts the dialog in ExistingFile mode, where
  // accept() does not take a missing file.
  WriteBytes(hero, {'C', 'H', 'R'});
  // Kept to check OFN_NOCHANGEDIR: choosing a file in another folder must leave the process's
  // current folder alone.
  const QString before = QDir::currentPath();
  // Passing the path through QDir gives it the same spelling as Record's folder, without a
  // trailing slash, so the two can be compared as strings. It is a named string because the
  // settings point into it.
  const std::string start = QDir(QString::fromStdString(folder.Path(""))).absolutePath().toStdString();

  Shown shown;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    shown = Record(dialog);
    dialog->selectFile(QString::fromStdString(hero));
    // accept() is protected in QFileDialog but public in QDialog. The call through the base is
    // virtual, so the file dialog's own checks still run.
    static_cast<QDialog*>(dialog)->accept();  // what the Open or Save button does
  });
  OPENFILENAMEA settings = Settings("Open", start, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  ASSERT_EQ(GetOpenFileNameA(&settings), TRUE);
  // Canonical paths resolve links, so a temporary folder reached through a link still compares
  // equal.
  EXPECT_EQ(QDir(QString::fromStdString(settings.lpstrFile)).canonicalPath(),
            QDir(QString::fromStdString(hero)).canonicalPath());
  EXPECT_EQ(shown.title, QStringLiteral("Open"));
  // Windows' "*.*" is every file, a file without a dot in its name too.
  EXPECT_EQ(shown.filters,
            (QStringList{QStringLiteral("Character v1.0 Files (*.chr)"), QStringLiteral("All Files (*)")}));
  EXPECT_EQ(shown.folder.toStdString(), start);
  EXPECT_EQ(shown.suffix, QStringLiteral("chr"));
  EXPECT_EQ(shown.mode, QFileDialog::ExistingFile);
  EXPECT_EQ(shown.accept, QFileDialog::AcceptOpen);
  EXPECT_FALSE(shown.native);
  EXPECT_EQ(shown.parent, qt::WidgetOf(MainWindow()));
  EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(PromptHostTest, SaveDialogConfirmsOverwritingAndAddsTheDefaultSuffix) {
  StartPages(0);
  const ScratchFolder folder;
  const std::string start = QDir(QString::fromStdString(folder.Path(""))).absolutePath().toStdString();
  Shown shown;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    shown = Record(dialog);
    // The name has no suffix, so the default "chr" has to turn it into "renamed.chr". A file
    // already there by that name would raise the overwrite question, which nothing here answers.
    dialog->selectFile(QStringLiteral("renamed"));
    static_cast<QDialog*>(dialog)->accept();  // what the Open or Save button does
  });
  OPENFILENAMEA settings = Settings("Save As", start, OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
  ASSERT_EQ(GetSaveFileNameA(&settings), TRUE);
  EXPECT_EQ(settings.lpstrFile, start + "/renamed.chr");
  // nFileOffset is the index where the bare name begins. With a start folder of "/tmp/x", six
  // characters and a slash come first, so the offset is 7.
  EXPECT_EQ(settings.lpstrFile.substr(settings.nFileOffset), "renamed.chr");
  EXPECT_EQ(shown.title, QStringLiteral("Save As"));
  EXPECT_EQ(shown.mode, QFileDialog::AnyFile);
  EXPECT_EQ(shown.accept, QFileDialog::AcceptSave);
  EXPECT_TRUE(shown.confirmsOverwrite);
}

// The application's font for as long as it lives, the one before taken back whatever was asserted.
struct AppFont {
  // The member initialiser runs before the constructor's body, so this holds the font as it was
  // before the change.
  QFont before = QApplication::font();
  explicit AppFont(int pointSize) {
    QFont larger = before;
    larger.setPointSize(pointSize);
    QApplication::setFont(larger);
  }
  ~AppFont() { QApplication::setFont(before); }
  AppFont(const AppFont&) = delete;
  AppFont& operator=(const AppFont&) = delete;
};

// Measurements taken from an open file dialog. The wanted widths are those of long sample texts in
// the list's own font, which the real columns must at least reach.
struct Columns {
  int name = 0, size = 0, date = 0;  // widths of the list's columns 0, 1 and 3
  int allColumns = 0;                // the header's whole length
  int shown = 0;                     // the list's visible width
  int nameWanted = 0, sizeWanted = 0, dateWanted = 0;
  QRect dialog;
  QRect screen;
  QString typedName;
  QStringList filters;
  QString suffix;
};

Columns Measure(QFileDialog* dialog) {
  Columns c;
  // "treeView" and "fileNameEdit" are object names inside Qt's own file dialog; a native dialog
  // would have no such children. EXPECT is used because ASSERT cannot return from a function that
  // yields a value.
  auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  EXPECT_NE(list, nullptr);
  if (list == nullptr) return c;
  const QHeaderView* header = list->header();
  c.name = header->sectionSize(0);
  c.size = header->sectionSize(1);
  c.date = header->sectionSize(3);
  // Column 2, the file type, has no wanted width of its own but counts in this total, so it still
  // has to fit when all columns are expected to.
  c.allColumns = header->length();
  c.shown = list->viewport()->width();
  const QFontMetrics metrics(list->font());
  c.nameWanted = metrics.horizontalAdvance(QStringLiteral("Ranger of the North.chr"));
  // 999 * 1024 * 1024 is 1047527424 bytes, which is shown with three digits before the decimal
  // point and so makes a wide size text.
  c.sizeWanted = metrics.horizontalAdvance(QLocale().formattedDataSize(999LL * 1024 * 1024));
  c.dateWanted = metrics.horizontalAdvance(
      QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat));
  c.dialog = dialog->frameGeometry();
  c.screen = dialog->screen()->availableGeometry();
  if (const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) c.typedName = edit->text();
  c.filters = dialog->nameFilters();
  c.suffix = dialog->defaultSuffix();
  return c;
}

TEST_F(PromptHostTest, FileDialogsOpenWideEnoughToReadTheNameSizeAndDateOfEveryFile) {
  StartPages(0);
  const std::string folder = QDir::tempPath().toStdString();
  struct Row {
    int pointSize;  // 0: the application's own
    bool fits;      // all four columns fit on the offscreen screen at that size
  };
  for (const auto& [pointSize, fits] : {Row{0, true}, Row{12, false}, Row{18, false}}) {
    // The font covers both dialogs of this size and is restored at the end of the iteration, so
    // the next row reads the application's own size again.
    const AppFont font(pointSize > 0 ? pointSize : QApplication::font().pointSize());
    for (const bool save : {false, true}) {
      SCOPED_TRACE(std::string(save ? "Save As" : "Open") + " at " + std::to_string(pointSize) + " points");
      Columns seen;
      WhenShown<QFileDialog>([&seen](QFileDialog* dialog) {
        seen = Measure(dialog);
        dialog->reject();
      });
      OPENFILENAMEA settings =
          Settings(save ? "Save As" : "Open", folder, save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
      EXPECT_EQ(save ? GetSaveFileNameA(&settings) : GetOpenFileNameA(&settings), FALSE);
      EXPECT_GE(seen.name, seen.nameWanted);
      EXPECT_GE(seen.size, seen.sizeWanted);
      EXPECT_GE(seen.date, seen.dateWanted);
      // Where the columns cannot all fit, the dialog must at least take the screen's whole width,
      // and name, size and date must still be readable.
      if (fits) {
        EXPECT_LE(seen.allColumns, seen.shown) << "a column is cut off at the right";
      } else {
        EXPECT_EQ(seen.dialog.width(), seen.screen.width()) << "not as wide as the screen allows";
      }
      EXPECT_TRUE(seen.screen.contains(seen.dialog)) << "the dialog runs off the screen";
      // What the dialog was asked for stays as it was.
      EXPECT_TRUE(seen.typedName.isEmpty());
      EXPECT_EQ(seen.filters,
                (QStringList{QStringLiteral("Character v1.0 Files (*.chr)"), QStringLiteral("All Files (*)")}));
      EXPECT_EQ(seen.suffix, QStringLiteral("chr"));
    }
  }
}

TEST_F(PromptHostTest, ACancelledDialogChoosesNothing) {
  StartPages(0);
  const std::string folder = QDir::tempPath().toStdString();
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "Save As" : "Open");
    WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    OPENFILENAMEA settings = Settings(save ? "Save As" : "Open", folder, 0);
    // Text put there beforehand shows that cancelling empties the field rather than merely leaving
    // it untouched.
    settings.lpstrFile = "left over";
    EXPECT_EQ(save ? GetSaveFileNameA(&settings) : GetOpenFileNameA(&settings), FALSE);
    EXPECT_TRUE(settings.lpstrFile.empty());
  }
}

}  // namespace
