/*
 * Checks counting and converting the frames of an image file, and the dialog that shows those
 * frames four to a screen and hands the chosen one back as a BMP. Each dialog test writes a source
 * image into the fixture's directory, passes it to SetImageFile, then pages, chooses or zooms on
 * the form itself. Frame indexes start at 0 while the numbers in generated file names start at 1.
 * Where a modal run or message box is involved, its answers must be queued on the ScriptedUi
 * first, because ShowModal returns only after the dialog has closed.
 */
#include "import/frm_image_select.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "import/image_conv.h"
#include "import/tiff_fixture.h"
#include "platform/temp_files.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {

// Adds up the differences of the three channels and ignores alpha: 10 + 10 + 3 = 23 still matches,
// 8 + 8 + 8 = 24 does not.
bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
}

class ImageSelectTest : public ::testing::Test {
 protected:
  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value; the path
  // comes back even if writing failed.
  QString tiff(const QString& name, int frames, int w = 40, int h = 30) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(test::writeColourTiff(path, frames, w, h));
    return path;
  }
  // Looks at the picture, not at visibility, so a panel can be on display and still count as
  // showing nothing.
  static bool shows(frmImageSelect& f, int panel) {
    const QPixmap pm = f.picture(panel)->pixmap();
    return !pm.isNull();
  }
  QTemporaryDir dir;
};

TEST_F(ImageSelectTest, FrameCountAndConversion) {
  const QString five = tiff("plan.tif", 5);
  EXPECT_EQ(GetFrameCount(five), 5);
  QImage one(20, 10, QImage::Format_RGB32);
  one.fill(Qt::red);
  const QString jpg = dir.filePath("one.jpg");
  ASSERT_TRUE(one.save(jpg));
  EXPECT_EQ(GetFrameCount(jpg), 1);
  QFile xdw(dir.filePath("doc.xdw"));
  ASSERT_TRUE(xdw.open(QIODevice::WriteOnly));
  xdw.write("XDW document");
  xdw.close();
  EXPECT_EQ(GetFrameCount(xdw.fileName()), 0);
  EXPECT_EQ(GetFrameCount(dir.filePath("missing.tif")), 0);
  {
    test::ScriptedUi ui;
    ui.queueAnswer(vbOK, kImageUnreadableMessage);
    EXPECT_EQ(ImageConv_FrameCountOrRefuse(xdw.fileName()), 0);
    ASSERT_EQ(ui.messageBoxes().size(), 1);
    EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("エラー"));
  }

  const QString bmp = dir.filePath("f4.BMP");
  // Index 3 is the fourth frame, hence the expected pageColor(3); five frames allow indexes 0 to
  // 4.
  ASSERT_NE(ImageConv(five, 3, bmp), 0);
  const QImage back(bmp, "bmp");
  ASSERT_EQ(back.size(), QSize(40, 30));
  EXPECT_TRUE(near(back.pixelColor(5, 5), test::pageColor(3)));
  // frame out of range, unknown target format: nothing written
  EXPECT_EQ(ImageConv(five, 9, dir.filePath("x.BMP")), 0);
  EXPECT_EQ(ImageConv(five, 0, dir.filePath("x.XYZ")), 0);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.BMP")));
}

TEST_F(ImageSelectTest, FiveFramesMakeTwoScreensConvertedWhenShown) {
  frmImageSelect f;
  const QString src = tiff("plan.tif", 5);
  EXPECT_FALSE(f.SetImageFile(src));
  EXPECT_EQ(f.screenCount(), 2);
  // The dot before the extension becomes an underscore and index 4 gives the suffix 5, so the page
  // file's name still tells the source's type.
  EXPECT_EQ(frmImageSelect::PageFileName(src, 4), tempPath("plan_tif_5.JPG"));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(QFileInfo::exists(f.pageFiles()[k])) << k;
  EXPECT_FALSE(QFileInfo::exists(f.pageFiles()[4]));  // not shown yet
  auto* next = f.findChild<QPushButton*>("CmdNextPage");
  auto* fore = f.findChild<QPushButton*>("CmdForePage");
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(fore->isEnabled());
  next->click();
  EXPECT_EQ(f.screen(), 1);
  EXPECT_TRUE(QFileInfo::exists(f.pageFiles()[4]));
  // Frame 4 falls on screen 4 / 4 = 1, panel 4 % 4 = 0, which leaves the other three panels empty.
  EXPECT_TRUE(shows(f, 0));
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(shows(f, i)) << i;
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(fore->isEnabled());
}

TEST_F(ImageSelectTest, ThreeFramesUseFourPanelsTheLastEmpty) {
  frmImageSelect f;
  f.SetImageFile(tiff("three.tif", 3));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.panel(i)->isHidden()) << i;
  EXPECT_TRUE(shows(f, 2));
  EXPECT_FALSE(shows(f, 3));
  frmImageSelect two;
  two.SetImageFile(tiff("two.tif", 2));
  EXPECT_FALSE(two.panel(1)->isHidden());
  EXPECT_TRUE(two.panel(2)->isHidden());
  EXPECT_GT(two.panel(0)->height(), f.panel(0)->height());
}

TEST_F(ImageSelectTest, ChosenFrameComesBackAsBmpAndPageFilesGo) {
  test::ScriptedUi ui;
  const QString src = tiff("big.tif", 12);
  frmImageSelect f;
  f.SetImageFile(src);
  f.findChild<QPushButton*>("CmdNextPage")->click();
  f.findChild<QPushButton*>("CmdNextPage")->click();
  // After two page turns the form is on screen 2, so panel 3 means frame 2 * 4 + 3 = 11, the last
  // of the twelve.
  f.choosePanel(3);
  EXPECT_EQ(f.selected(), 11);
  // The names are kept before the dialog runs, so that the files can be looked for once it has
  // closed.
  const QStringList pages = f.pageFiles();
  ui.queueDialog("frmImageSelect").press("cmdOK");
  EXPECT_EQ(ShowModal(&f), QDialog::Accepted);
  QString chosen;
  ASSERT_TRUE(f.GetImageFileName(chosen));
  EXPECT_TRUE(chosen.endsWith("_12.BMP"));
  EXPECT_TRUE(chosen.startsWith(privateTempDir()));
  const QImage back(chosen, "bmp");
  EXPECT_TRUE(near(back.pixelColor(1, 1), test::pageColor(11)));
  for (const QString& p : pages) EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
  EXPECT_TRUE(QFileInfo::exists(src));
  // The BMP outlives the dialog and lies outside the fixture's directory, so the test has to
  // delete it.
  QFile::remove(chosen);
}

TEST_F(ImageSelectTest, SelectionFrameStaysAcrossPagingAndCancelCleansUp) {
  test::ScriptedUi ui;
  const QString src = tiff("s.tif", 6);
  frmImageSelect f;
  f.SetImageFile(src);
  f.choosePanel(2);
  f.findChild<QPushButton*>("CmdNextPage")->click();
  // The second screen holds only frames 4 and 5, so panel 2 is empty here, yet it keeps the red
  // mark and the selection stays frame 2 instead of becoming 6.
  EXPECT_EQ(f.panel(2)->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(f.selected(), 2);
  const QStringList pages = f.pageFiles();
  // OK without a choice is refused with a message first
  frmImageSelect none;
  none.SetImageFile(src);
  ui.queueAnswer(vbOK, QStringLiteral("イメージを選択して下さい。"));
  // The refused OK leaves the dialog open, so a second press is needed to end the modal run.
  ui.queueDialog("frmImageSelect").press("cmdOK").press("cmdCancel");
  ShowModal(&none);
  QString name;
  EXPECT_FALSE(none.GetImageFileName(name));

  ui.queueDialog("frmImageSelect").press("cmdCancel");
  ShowModal(&f);
  EXPECT_FALSE(f.GetImageFileName(name));
  for (const QString& p : pages) EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
  EXPECT_TRUE(QFileInfo::exists(src));
}

TEST_F(ImageSelectTest, SingleFrameSourceIsNeverDeleted) {
  test::ScriptedUi ui;
  QImage one(30, 20, QImage::Format_RGB32);
  one.fill(Qt::blue);
  const QString jpg = dir.filePath("scan.JPG");
  ASSERT_TRUE(one.save(jpg, "jpg"));
  {
    frmImageSelect f;
    f.SetImageFile(jpg);
    f.choosePanel(0);
    ui.queueDialog("frmImageSelect").press("cmdOK");
    ShowModal(&f);
    QString chosen;
    ASSERT_TRUE(f.GetImageFileName(chosen));
    // Even a source with a single frame is returned as a converted copy, so deleting the result
    // leaves the user's file alone.
    EXPECT_NE(QFileInfo(chosen).absoluteFilePath(), QFileInfo(jpg).absoluteFilePath());
    EXPECT_TRUE(chosen.endsWith("scan_JPG_1.BMP"));
    EXPECT_TRUE(QFileInfo::exists(chosen));
    QFile::remove(chosen);
  }
  {
    frmImageSelect f;
    f.SetImageFile(jpg);
    ui.queueDialog("frmImageSelect").press("cmdCancel");
    ShowModal(&f);
  }
  EXPECT_TRUE(QFileInfo::exists(jpg));
}

TEST_F(ImageSelectTest, WidePicturesShrinkAndZoomKeys) {
  frmImageSelect f;
  f.SetImageFile(tiff("wide.tif", 2, 3 * 420, 20));
  const int box = f.innerBox(0)->width();
  const int wide = 3 * 420;
  // The width is capped at 2.5 times the box: a box of 400 would cut 1260 to 1000, while one of
  // 600 allows 1500 and leaves 1260 as it is.
  const int expect = wide > 2.5 * box ? static_cast<int>(std::lround(2.5 * box)) : wide;
  EXPECT_EQ(f.picture(0)->width(), expect);
  const int before = f.picture(1)->width();
  f.zoomPanel(1, true);
  EXPECT_EQ(f.picture(1)->width(), static_cast<int>(std::lround(before * 1.2)));
  f.zoomPanel(1, false);
  // Widths are whole pixels, so zooming in and out again may be off by one through rounding.
  EXPECT_NEAR(f.picture(1)->width(), before, 1);
}

}  // namespace
}  // namespace qdmx
