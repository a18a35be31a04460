// New drawings from a picture or a CAD file, the base-drawing reload and
// the import by file ending.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/commands/clsCmdFileClipboardPaste.h"
#include "data/commands/clsCmdFileReload.h"
#include "data/commands/clsCmdImportFileDel.h"
#include "data/commands/clsCmdNew.h"
#include "data/io_base_import.h"
#include "data/io_lifecycle.h"
#include "data/io_system_area.h"
#include "data/scale_correction.h"
#include "platform/temp_files.h"
#include "core/com_view_helpers.h"
#include "support/scripted_ui.h"
#include "test_lifecycle_fixture.h"

using namespace qdmx;
using qdmx::test::LifecycleEnv;
using qdmx::test::ScriptedUi;

namespace {

// Follows a base drawing from the chosen file to its place on the Read layer. LifecycleEnv
// supplies the plan view and the folders, and ScriptedUi holds the answers to the dialogs, which
// must be queued before the call that opens them. Execute imports the base and returns false while
// the command waits for points; the tests then pass clicks and keys to Eventaction until it
// returns true. The results are read from the layer, the system area and the program context.
QString lifecycleFixture(const char* name) {
  return QStringLiteral(QDMX_FIXTURES "/lifecycle/") + QString::fromLatin1(name);
}

// The layer number is looked up by name, so this lists whatever currently forms the base drawing.
std::vector<int32_t> readLayer(cad::CadControl& v) {
  std::vector<int32_t> nos;
  const cad::ElementList l = v.LayerElements(Com_GetLayerNo(v, QStringLiteral("Read")));
  for (int i = 0; i < l.Count(); ++i) nos.push_back(l.ElmNo(i));
  return nos;
}

// The prompt line of the main window, as the user reads it.
struct PromptLine : MainWindowIf {
  QString text;
  void setPrompt(const QString& t) override { text = t; }
  QString prompt() const override { return text; }
};

// Queues the answers for the drawing data dialog: a name, a room height of 3000 and the confirming
// button. The import opens this dialog after the file has been chosen.
void baseData(ScriptedUi& ui, const char* name) {
  ui.queueDialog("frmFileData").set("imtDraw", QString::fromUtf8(name)).set("imnRoomHeight", "3000").press("cmdRet0");
}

}  // namespace

TEST(BaseImport, KindByTheLastFourCharacters) {
  struct Case {
    const char* name;
    BaseFileKind kind;
  };
  // Upper and lower case are treated alike. plan.tiff is unknown because its last four characters
  // have no dot, and dxf because it has only three characters.
  for (const Case c : {Case{"PLAN.DXF", BaseFileKind::Dxf}, Case{"a.jww", BaseFileKind::Jwc},
                       Case{"a.JWC", BaseFileKind::Jwc}, Case{"a.sfc", BaseFileKind::Sxf},
                       Case{"a.p21", BaseFileKind::Unknown}, Case{"a.Bmp", BaseFileKind::Bitmap},
                       Case{"a.pdf", BaseFileKind::Pdf}, Case{"a.jpg", BaseFileKind::Image},
                       Case{"plan.tiff", BaseFileKind::Unknown}, Case{"a.xdw", BaseFileKind::Xdw},
                       Case{"dxf", BaseFileKind::Unknown}})
    EXPECT_EQ(IO_BaseFileKind(QString::fromLatin1(c.name)), c.kind) << c.name;
}

TEST(BaseImport, TempFileNameLivesInThePrivateFolder) {
  // The folder part is dropped and each remaining dot becomes an underscore. A plain name without
  // folder or ending leaves just the folder and its slash.
  EXPECT_EQ(IO_GetTempFileName(QStringLiteral("C:\\img\\a.b.tif")), privateTempDir() + QStringLiteral("/a_b_tif"));
  EXPECT_EQ(IO_GetTempFileName(QStringLiteral("plain")), privateTempDir() + u'/');
}

TEST(BaseImport, NewDrawingFromABitmapWithTheScaleCorrection) {
  LifecycleEnv env;
  ctx().g_cDataFolder = env.folder();
  // This construction name goes into Zumen01.Dat, while the drawing's own construction name is
  // taken from the picture's file name.
  ctx().g_cConstName = QStringLiteral("工事A");
  const QString bmp = env.makeBitmap(QStringLiteral("一階平面.bmp"));
  ScriptedUi ui;
  ui.queueFile(bmp);
  baseData(ui, "図面2");
  clsCmdNew cmd;
  // False means that the command is still open: the picture is in, but its scale has yet to be
  // measured with two clicks.
  ASSERT_FALSE(cmd.Execute(nullptr));  // waits for the correction
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("図面2.VMP"));
  EXPECT_EQ(SystemArea(env.plan).constructionName(), QStringLiteral("一階平面"));
  // The list file holds the construction name and the drawing name in CP932, each ending with CR
  // LF.
  EXPECT_EQ(LifecycleEnv::readAll(env.prog.path() + QStringLiteral("Zumen01.Dat")),
            cp932Bytes(QStringLiteral("工事A\r\n図面2\r\n")));
  const std::vector<int32_t> read = readLayer(env.plan);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(env.plan.DrawElement(read[0]).Type(), int(cad::ElmType::Bitmap));
  EXPECT_FALSE(Com_IsVectorDrawing(nullptr));

  double x1, y1, x2, y2, s;
  ASSERT_TRUE(env.plan.GetDrawArea(x1, y1, x2, y2, s));
  // The figures below assume a sheet of 841 by 594 at scale 1, so a different start scale has to
  // stop the test.
  ASSERT_DOUBLE_EQ(s, 1.0);
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0));
  // Queued before the second click, because that click opens the dialog. The points are 100 apart
  // and 5000 is entered, so everything grows by 50 and the scale becomes 1 / 50 = 0.02.
  ui.queueDialog("dlgScale").set("imnValue1", "5000").press("cmdRet0");
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 100, 0));
  EXPECT_DOUBLE_EQ(SystemArea(env.plan).scale(), 0.02);
  ASSERT_TRUE(env.plan.GetDrawArea(x1, y1, x2, y2, s));
  EXPECT_DOUBLE_EQ(x2, 841 * 50.0);
  EXPECT_DOUBLE_EQ(y2, 594 * 50.0);
  // The picture must grow with the sheet, or it would no longer cover the drawing area.
  ASSERT_TRUE(env.plan.GetArea(readLayer(env.plan)[0], x1, y1, x2, y2));
  EXPECT_NEAR(x2, 841 * 50.0, 1e-6);  // both directions on the first correction
  EXPECT_NEAR(y2, 594 * 50.0, 1e-6);
  EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));  // has a scale: ends at once
}

TEST(BaseImport, NewDrawingFromADxfFitsTheAreaThenCorrects) {
  LifecycleEnv env;
  ctx().g_cDataFolder = env.folder();
  ScriptedUi ui;
  ui.queueFile(lifecycleFixture("plan.dxf"));
  baseData(ui, "図面3");
  clsCmdNew cmd;
  ASSERT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(readLayer(env.plan).size(), 5u);
  EXPECT_TRUE(Com_IsVectorDrawing(nullptr));
  // The plan measures 8000 by 6000 and the sheet 841 by 594. The ratios are about 9.51 and 10.10,
  // and the larger one is needed for both directions to fit.
  const double r = std::max(8000.0 / 841.0, 6000.0 / 594.0);
  EXPECT_NEAR(SystemArea(env.plan).scale(), 1 / r, 1e-12);
  EXPECT_EQ(SystemArea(env.plan).constructionName(), QStringLiteral("plan"));

  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0);
  ui.queueDialog("dlgScale").set("imnValue1", "8000").press("cmdRet0");
  // The clicked distance is 4000 and 8000 was entered, a factor of 2. The scale is halved and the
  // plan becomes 16000 by 12000.
  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 4000, 0);
  EXPECT_NEAR(SystemArea(env.plan).scale(), 1 / r / 2, 1e-12);
  double box[4] = {0, 0, 0, 0};
  Com_GetElmArea(env.plan, box);
  EXPECT_NEAR(box[2], 16000, 1e-6);
  EXPECT_NEAR(box[3], 12000, 1e-6);
}

TEST(BaseImport, DxfWithNothingToMeasureKeepsAFiniteScale) {
  LifecycleEnv env;
  ScriptedUi ui;
  IO_InitFileLoad(0);
  double x1, y1, x2, y2, before;
  ASSERT_TRUE(env.plan.GetDrawArea(x1, y1, x2, y2, before));
  // A file with only texts gives the fit no extent to divide by. The import still succeeds and
  // must keep the earlier scale rather than store an infinite one.
  ASSERT_TRUE(IO_ImportFile(lifecycleFixture("text_only.dxf")));
  double s;
  ASSERT_TRUE(env.plan.GetDrawArea(x1, y1, x2, y2, s));
  EXPECT_TRUE(std::isfinite(s));
  EXPECT_EQ(s, before);
  EXPECT_TRUE(std::isfinite(SystemArea(env.plan).scale()));
}

TEST(BaseImport, FailedImportLeavesNoNameAndNoDrawing) {
  LifecycleEnv env;
  ASSERT_TRUE(IO_LoadFile(env.makeDrawing(QStringLiteral("図面1.VMP"))));
  const QString bad = env.folder() + QStringLiteral("bad.dxf");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The x coordinate of the line is not a number, which makes the import fail. The block around
    // this closes the file, so its content is on disk before the command reads it.
    f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n");
  }
  ScriptedUi ui;
  ui.queueFile(bad);
  clsCmdNew cmd;  // one element: no save prompt
  // True means that the command has ended. By then the earlier drawing is closed, so its name, the
  // menu state and the base layer must all be cleared.
  EXPECT_TRUE(cmd.Execute(nullptr));
  EXPECT_TRUE(ctx().g_cFileName.isEmpty());
  EXPECT_EQ(IO_MenuState(), 0);
  EXPECT_TRUE(readLayer(env.plan).empty());
}

// Refused choices open the dialog again; a cancel on an empty drawing leaves no drawing.
TEST(BaseImport, NewDrawingAsksAgainForAMissingFileOrAPdfNameWithABlank) {
  LifecycleEnv env;
  const QString pdf = env.folder() + QStringLiteral("平面 図.PDF");
  {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  ScriptedUi ui;
  // The answers are used in this order: a missing file and its message, a PDF name with a blank
  // and its message, and then an empty name, which stands for a cancel.
  ui.queueFile(env.folder() + QStringLiteral("無い.bmp"));
  ui.queueAnswer(vbOK);
  ui.queueFile(pdf);
  ui.queueAnswer(vbOK);
  ui.queueFile(QString());
  // Starts at 1, so the 0 checked at the end must have been set by the command.
  IO_SetMenuState(1);
  clsCmdNew cmd;  // empty plan view: no save prompt
  EXPECT_TRUE(cmd.Execute(nullptr));
  const QList<MsgBoxRecord>& boxes = ui.messageBoxes();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0].text, QStringLiteral(" 指定したファイルは存在しません"));
  EXPECT_EQ(boxes[1].text, QStringLiteral("半角スペースが含まれるpdfファイルの指定はできません。"));
  for (const MsgBoxRecord& b : boxes) {
    EXPECT_TRUE(b.title.isEmpty()) << b.title.toStdString();
    EXPECT_EQ(b.flags, vbOKOnly);
  }
  EXPECT_EQ(IO_MenuState(), 0);
}

TEST(BaseImport, XdwAndUnreadableImagesAreRefused) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  const QString xdw = env.folder() + QStringLiteral("doc.xdw");
  const QString jpg = env.folder() + QStringLiteral("broken.jpg");
  // The first file is refused for its kind, the second because its content is no picture. Both
  // lead to the same message and leave the drawing empty.
  for (const QString& p : {xdw, jpg}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("junk");
  }
  ScriptedUi ui;
  ui.queueAnswer(vbOK, QStringLiteral("このファイルは読み込めません。"));
  ui.queueAnswer(vbOK, QStringLiteral("このファイルは読み込めません。"));
  EXPECT_FALSE(IO_ImportFile(xdw));
  EXPECT_FALSE(IO_ImportFile(jpg));
  ASSERT_EQ(ui.messageBoxes().size(), 2);
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("エラー"));
  EXPECT_EQ(env.plan.elementCount(), 0);
}

TEST(BaseImport, SinglePageJpegBecomesABitmapAndItsTemporaryFileGoes) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::gray);
  const QString jpg = env.folder() + QStringLiteral("p.jpg");
  ASSERT_TRUE(img.save(jpg, "JPG"));
  ScriptedUi ui;
  ASSERT_TRUE(IO_ImportFile(jpg));
  ASSERT_EQ(readLayer(env.plan).size(), 1u);
  // The JPEG is loaded by way of a temporary BMP with this name, which must be gone once the
  // picture is in the drawing.
  EXPECT_FALSE(QFile::exists(IO_GetTempFileName(jpg) + QStringLiteral(".BMP")));
}

TEST(BaseImport, ReloadKeepsTheOldBaseUntilANewOneIsIn) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  ASSERT_TRUE(IO_ImportFile(env.makeBitmap(QStringLiteral("old.bmp"))));
  const std::vector<int32_t> old = readLayer(env.plan);
  ASSERT_EQ(old.size(), 1u);
  {
    // The cancelled run has its own ScriptedUi inside a block, so it is finished before the next
    // run queues its answers.
    ScriptedUi ui;
    ui.queueFile(QString());
    clsCmdFileReload cmd;
    // A cancel ends the command and leaves the same element in place, because the old base is
    // removed only after a new one has been read.
    EXPECT_TRUE(cmd.Execute(nullptr));
    EXPECT_EQ(readLayer(env.plan), old);
  }
  // A kind outside the reload's filter is refused; then a DXF replaces the base.
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::black);
  const QString jpg = env.folder() + QStringLiteral("p.jpg");
  ASSERT_TRUE(img.save(jpg, "JPG"));
  ScriptedUi ui;
  // IO_ImportFile accepts a JPEG, but the reload does not. It shows the load message and opens the
  // file dialog again, which then gets the DXF.
  ui.queueFile(jpg);
  ui.queueAnswer(vbOK, kLoadFailedText);
  ui.queueFile(lifecycleFixture("plan.dxf"));
  clsCmdFileReload cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  // State 1 is the scale correction, state 2 waits for the base point and state 3 for the point to
  // move it to.
  EXPECT_EQ(cmd.state(), 1);
  const std::vector<int32_t> now = readLayer(env.plan);
  EXPECT_EQ(now.size(), 5u);
  // Type 0 is what the number of a deleted element reports.
  EXPECT_EQ(env.plan.DrawElement(old[0]).Type(), 0);  // the old picture is gone

  // Esc ends the correction, then the base is moved by (100, 50).
  EXPECT_FALSE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
  EXPECT_EQ(cmd.state(), 2);
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0));
  EXPECT_EQ(cmd.state(), 3);
  EXPECT_FALSE(cmd.Eventaction(nullptr, 6, QString(), 0, 0, 0, 0, 0));  // F8: a new base point
  EXPECT_EQ(cmd.state(), 2);
  // After F8 the base point has to be given again. The move is the difference between the two
  // points, (100, 50) minus (0, 0).
  cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0);
  EXPECT_TRUE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 100, 50));
  double box[4] = {0, 0, 0, 0};
  Com_GetElmArea(env.plan, box);
  // The plan's lower left corner was at (0, 0), so it now shows the move itself.
  EXPECT_NEAR(box[0], 100, 1e-6);
  EXPECT_NEAR(box[1], 50, 1e-6);
}

// The fit after a CAD reload measures the new base alone, not the old one it replaces.
TEST(BaseImport, ReloadFitsTheScaleToTheNewBaseOnly) {
  double expected = 0;
  {
    LifecycleEnv env;
    IO_InitFileLoad(0);
    ASSERT_TRUE(IO_ImportFile(lifecycleFixture("plan.dxf")));
    // Taken from an import into an empty drawing, which is the scale that a fit to the plan alone
    // must give. The block ends this environment before the second one is created.
    expected = SystemArea(env.plan).scale();
    ASSERT_GT(expected, 0);
  }
  LifecycleEnv env;
  IO_InitFileLoad(0);
  ASSERT_TRUE(Com_SetLayer(env.plan, QStringLiteral("Read")));
  // An old base one million units wide and high. If the fit measured it as well, the ratio would
  // be about 1684 instead of about 10.
  ASSERT_NE(env.plan.AddLine(-500000, -500000, 500000, 500000), 0);
  ScriptedUi ui;
  ui.queueFile(lifecycleFixture("plan.dxf"));
  PromptLine line;
  ctx().frmMain = &line;
  clsCmdFileReload cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(readLayer(env.plan).size(), 5u);
  EXPECT_DOUBLE_EQ(SystemArea(env.plan).scale(), expected);
  EXPECT_EQ(line.text, kScalePromptFirst);

  // The drawing has its scale: Esc ends the correction and the placing begins.
  EXPECT_FALSE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
  EXPECT_EQ(line.text, QStringLiteral("元図位置調整の基点を指定して下さい"));
  EXPECT_FALSE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 0));
  EXPECT_EQ(line.text, QStringLiteral("元図位置調整の移動先を指定して下さい"));
  // Esc while waiting for the target ends the command without a move.
  EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
  // line is destroyed before env, so the context must not keep its address.
  ctx().frmMain = nullptr;
}

TEST(BaseImport, ClipboardPictureSize) {
  double w, h;
  IO_ClipboardPictureSize(100, 50, w, h);
  // The 2 to 1 shape of the picture is kept: 700 by 350 fits on the sheet.
  EXPECT_EQ(w, 700);  // 2646 hundredths of a millimetre
  EXPECT_EQ(h, 350);
  // The height of about 600 exceeds the sheet's 594, so the picture takes the whole sheet of 841
  // by 594 and does not keep its proportions.
  IO_ClipboardPictureSize(100, 86, w, h);  // 700 x 600: too high for the sheet
  EXPECT_EQ(w, 841);
  EXPECT_EQ(h, 594);
}

TEST(BaseImport, ClipboardPictureStartsANewDrawing) {
  LifecycleEnv env;
  ctx().g_cDataFolder = env.folder();
  QImage img(100, 50, QImage::Format_RGB32);
  img.fill(Qt::blue);
  QGuiApplication::clipboard()->setImage(img);
  // Some platforms do not hand the picture back. The test is then skipped, since nothing could be
  // pasted.
  if (QGuiApplication::clipboard()->image().isNull()) GTEST_SKIP() << "no clipboard on this platform";
  ScriptedUi ui;
  baseData(ui, "貼付");
  clsCmdFileClipboardPaste cmd;
  ASSERT_FALSE(cmd.Execute(nullptr));
  const std::vector<int32_t> read = readLayer(env.plan);
  ASSERT_EQ(read.size(), 1u);
  double x1, y1, x2, y2;
  ASSERT_TRUE(env.plan.GetArea(read[0], x1, y1, x2, y2));
  // 100 by 50 pixels become 700 by 350, as in the size calculation above.
  EXPECT_NEAR(x2 - x1, 700, 1e-6);
  EXPECT_NEAR(y2 - y1, 350, 1e-6);
  EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("cliptmp.bmp"))));
  EXPECT_EQ(ctx().g_cFileName, QStringLiteral("貼付.VMP"));
  // With the clipboard empty, the second command shows its message and ends at once, which is why
  // it returns true.
  QGuiApplication::clipboard()->clear();
  ScriptedUi ui2;
  ui2.queueAnswer(vbOK, QStringLiteral("クリップボードにデータが存在しません。"));
  clsCmdFileClipboardPaste empty;
  EXPECT_TRUE(empty.Execute(nullptr));
}

TEST(BaseImport, FigureDeletePicksATextOrElseARectangle) {
  LifecycleEnv env;
  IO_InitFileLoad(0);
  Com_SetLayer(env.plan, QStringLiteral("Read"));
  // The text and two of the lines lie on Read. The last line, on Room, runs close to the first one
  // so that the same rectangle covers both.
  const int32_t text = env.plan.AddString(1, 500, 500, QStringLiteral("注記"));
  env.plan.AddLine(0, 0, 100, 0);
  env.plan.AddLine(1000, 1000, 1100, 1000);
  Com_SetLayer(env.plan, QStringLiteral("Room"));
  const int32_t room = env.plan.AddLine(0, 10, 100, 10);
  ASSERT_NE(text, 0);
  double tx1, ty1, tx2, ty2;
  // The size of the text is not known beforehand, so its box is read and the click goes to the
  // middle.
  ASSERT_TRUE(env.plan.GetArea(text, tx1, ty1, tx2, ty2));

  PromptLine line;
  ctx().frmMain = &line;
  clsCmdImportFileDel cmd;
  ASSERT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(line.text, QStringLiteral("削除を行なう図形を選択します"));
  ctx().frmMain = nullptr;
  // A click on a text deletes it at once and ends the command, without a rectangle.
  EXPECT_TRUE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, (tx1 + tx2) / 2, (ty1 + ty2) / 2));
  EXPECT_EQ(env.plan.DrawElement(text).Type(), 0);

  // A click on nothing starts a rectangle; an empty rectangle returns to the first pick.
  clsCmdImportFileDel again;
  again.Execute(nullptr);
  // The missed click at (5000, 5000) serves as the first corner and leads to state 1. The
  // rectangle to (6000, 6000) holds nothing, so the command goes back to state 0 and stays open.
  EXPECT_FALSE(again.Eventaction(nullptr, 1, QString(), 0, 0, 1, 5000, 5000));
  EXPECT_EQ(again.state(), 1);
  EXPECT_FALSE(again.Eventaction(nullptr, 1, QString(), 0, 0, 1, 6000, 6000));
  EXPECT_EQ(again.state(), 0);
  // The rectangle from (-50, -50) to (200, 200) holds the line at y = 0 and the room line at y =
  // 10, but not the line at (1000, 1000).
  EXPECT_FALSE(again.Eventaction(nullptr, 1, QString(), 0, 0, 1, -50, -50));
  EXPECT_TRUE(again.Eventaction(nullptr, 1, QString(), 0, 0, 1, 200, 200));
  EXPECT_EQ(readLayer(env.plan).size(), 1u);          // the far line stays
  EXPECT_NE(env.plan.DrawElement(room).Type(), 0);   // rooms are never picked
}
