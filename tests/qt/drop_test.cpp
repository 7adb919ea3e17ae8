// Files dragged onto the main window: one local file reaches the layer as the person's drop, and
// the drag is refused for a window that takes no files, for several files, for text and for
// remote addresses. An edit under the pointer takes no part: the drop is the window's.
#include "tests/qt/stand_in_window.h"

#include "platform/drop_files.h"
#include "resources/resource.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace {

using DropTest = QtHostTest;

QMainWindow* MainFrame() { return qobject_cast<QMainWindow*>(qt::WidgetOf(Stand().mainWindow)); }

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

// The paths of every drop the stand-in heard; each drop is finished here, as its procedure would.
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
  StartStandIn(0);
  const QString name = QStringLiteral("/tmp/saves/h\u00e9ro.chr");
  EXPECT_FALSE(DragAndDrop(MainFrame(), *Carrying({QUrl::fromLocalFile(name)})));  // not accepting yet

  DragAcceptFiles(Stand().mainWindow, TRUE);
  EXPECT_TRUE(MainFrame()->acceptDrops());
  EXPECT_TRUE(DragAndDrop(MainFrame(), *Carrying({QUrl::fromLocalFile(name)})));
  EXPECT_EQ(DropsHeard(), (std::vector<std::vector<std::string>>{{QFile::encodeName(name).toStdString()}}));
}

TEST_F(DropTest, AnythingButOneLocalFileIsRefused) {
  StartStandIn(0);
  DragAcceptFiles(Stand().mainWindow, TRUE);
  struct Row {
    const char* name;
    std::unique_ptr<QMimeData> data;
  };
  Row rows[] = {
      {"two files", Carrying({QUrl::fromLocalFile("/tmp/a.chr"), QUrl::fromLocalFile("/tmp/b.chr")})},
      {"a remote address", Carrying({QUrl("https://example.invalid/hero.chr")})},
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
  StartStandIn(0);
  DragAcceptFiles(Stand().mainWindow, TRUE);
  auto* edit = Shown<QLineEdit>(IDC_STANDARD_STRENGTH);
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->acceptDrops());
  const QString before = edit->text();
  EXPECT_TRUE(DragAndDrop(MainFrame(), *Carrying({QUrl::fromLocalFile("/tmp/hero.chr")})));
  EXPECT_EQ(edit->text(), before);
  EXPECT_EQ(DropsHeard().size(), 1u);
}

}  // namespace
