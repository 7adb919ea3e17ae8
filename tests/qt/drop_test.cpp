// Files dragged onto the main window: one local file reaches the layer as the person's drop, and
// the drag is refused for a window that takes no files, for several files, for text and for
// remote addresses. An edit under the pointer takes no part: the drop is the window's.
#include "tests/qt/qt_fixture.h"

#include "platform/drop_files.h"
#include "resources/resource.h"
#include "tests/support/character_builder.h"
#include "tests/support/scratch_folder.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using DropTest = QtHostTest;

QMainWindow* MainFrame() { return qobject_cast<QMainWindow*>(qt::WidgetOf(MainWindow())); }

std::unique_ptr<QMimeData> Carrying(const QList<QUrl>& urls, const QString& text = {}) {
  auto data = std::make_unique<QMimeData>();
  if (!urls.isEmpty()) data->setUrls(urls);
  if (!text.isEmpty()) data->setText(text);
  return data;
}

// Drags data onto the frame and, when the drag was taken, drops it. Returns whether it was taken.
bool DragAndDrop(QWidget* target, const QMimeData& data) {
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// The paths of every drop the main window heard; each drop is finished here, as its procedure would.
std::vector<std::vector<std::string>> DropsHeard() {
  std::vector<std::vector<std::string>> drops;
  for (const Heard& heard : HeardOf(WM_DROPFILES)) {
    auto drop = reinterpret_cast<HDROP>(heard.wParam);
    std::vector<std::string> paths;
    for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr); ++i) {
      std::string path;
      DragQueryFileA(drop, i, &path);
      paths.push_back(path);
    }
    DragFinish(drop);
    drops.push_back(paths);
  }
  return drops;
}

TEST_F(DropTest, OneLocalFileDroppedOnTheWindowReachesTheLayer) {
  StartPages(0);
  const QString name = QStringLiteral("/tmp/saves/h\u00e9ro.chr");
  EXPECT_FALSE(DragAndDrop(MainFrame(), *Carrying({QUrl::fromLocalFile(name)})));  // not accepting yet

  DragAcceptFiles(MainWindow(), TRUE);
  EXPECT_TRUE(MainFrame()->acceptDrops());
  EXPECT_TRUE(DragAndDrop(MainFrame(), *Carrying({QUrl::fromLocalFile(name)})));
  EXPECT_EQ(DropsHeard(), (std::vector<std::vector<std::string>>{{QFile::encodeName(name).toStdString()}}));

  // "localhost" is this machine too, whichever way it is written.
  for (const char* address : {"file://localhost/tmp/saves/h%C3%A9ro.chr", "file://LocalHost/tmp/saves/h%C3%A9ro.chr"}) {
    SCOPED_TRACE(address);
    ForgetHeard();
    EXPECT_TRUE(DragAndDrop(MainFrame(), *Carrying({QUrl::fromEncoded(address)})));
    EXPECT_EQ(DropsHeard(), (std::vector<std::vector<std::string>>{{QFile::encodeName(name).toStdString()}}));
  }
}

// An address holds a name's bytes escaped: bytes that are not UTF-8 reach the layer as they are. A
// sender that had the name as text already sends U+FFFD for them; that stands for the one file
// shown so, and where two files are shown so the drop reaches the layer as a name no file call
// takes, shown as the sender sent it.
TEST_F(DropTest, ADroppedNameReachesTheLayerAsTheBytesOfTheOneFileItStandsFor) {
  struct Row {
    const char* name;
    std::vector<std::string> files;  // made in the folder, by their bytes
    const char* address;             // the escaped name dropped, within the folder
    std::string path;                // within the folder: the bytes that reach the layer, or the name refused
    bool refused;
  };
  // name                                              files                               address           path                  refused
  const Row rows[] = {
      // clang-format off
      {"escaped bytes are that file",                   {"\xff.chr", "\xef\xbf\xbd.chr"},  "%FF.chr",        "\xff.chr",           false},
      {"U+FFFD stands for the one file shown so",       {"\xff.chr"},                        "%EF%BF%BD.chr",  "\xff.chr",           false},
      {"U+FFFD shown by two files is refused",          {"\xff.chr", "\xef\xbf\xbd.chr"},  "%EF%BF%BD.chr",  "\xef\xbf\xbd.chr",   true},
      {"a name in UTF-8 is its own",                    {"h\xc3\xa9ro.chr"},                  "h%C3%A9ro.chr",  "h\xc3\xa9ro.chr",     false},
      // clang-format on
  };
  StartPages(0);
  DragAcceptFiles(MainWindow(), TRUE);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ScratchFolder folder;
    for (const std::string& file : row.files) WriteBytes(folder.Path(file), {'C'});
    const QUrl address = QUrl::fromEncoded(QByteArray("file://") + QByteArray::fromStdString(folder.Path(row.address)));
    ASSERT_TRUE(address.isLocalFile());
    EXPECT_TRUE(DragAndDrop(MainFrame(), *Carrying({address})));
    const auto drops = DropsHeard();
    ForgetHeard();
    ASSERT_EQ(drops.size(), 1u);
    ASSERT_EQ(drops[0].size(), 1u);
    std::string path = drops[0][0];
    if (row.refused) {
      EXPECT_EQ(std::count(path.begin(), path.end(), '\0'), 1);
      std::erase(path, '\0');
    }
    EXPECT_EQ(path, folder.Path(row.path));
  }
}

TEST_F(DropTest, AnythingButOneLocalFileIsRefused) {
  StartPages(0);
  DragAcceptFiles(MainWindow(), TRUE);
  struct Row {
    const char* name;
    std::unique_ptr<QMimeData> data;
  };
  Row rows[] = {
      {"two files", Carrying({QUrl::fromLocalFile("/tmp/a.chr"), QUrl::fromLocalFile("/tmp/b.chr")})},
      {"a remote address", Carrying({QUrl("https://example.invalid/hero.chr")})},
      {"a file of another host", Carrying({QUrl("file://otherhost/tmp/hero.chr")})},
      {"a file of another host, by address", Carrying({QUrl("file://192.0.2.1/tmp/hero.chr")})},
      {"text", Carrying({}, QStringLiteral("/tmp/hero.chr"))},
      {"nothing", Carrying({})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(DragAndDrop(MainFrame(), *row.data));
  }
  EXPECT_TRUE(DropsHeard().empty());
}

TEST_F(DropTest, AnEditUnderThePointerTakesNoFile) {
  StartPages(0);
  DragAcceptFiles(MainWindow(), TRUE);
  auto* edit = Shown<QLineEdit>(IDC_STANDARD_STRENGTH);
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->acceptDrops());
  const QString before = edit->text();
  EXPECT_TRUE(DragAndDrop(MainFrame(), *Carrying({QUrl::fromLocalFile("/tmp/hero.chr")})));
  EXPECT_EQ(edit->text(), before);
  EXPECT_EQ(DropsHeard().size(), 1u);
}

}  // namespace
