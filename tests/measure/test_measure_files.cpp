// The drawing files of the measuring program: the source-file dialog, the
// first and the new drawing from a picture, a CAD file or the clipboard,
// opening and saving drawings, and the base data dialog.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include "cad/document/element.h"
#include "data/io_base_import.h"
#include "data/io_lifecycle.h"
#include "measure/commands/clsCmdFileClipboardPaste.h"
#include "measure/commands/clsCmdFileSave.h"
#include "measure/frmCmdBaseDataSet.h"
#include "measure/measure_files.h"
#include "measure_fixture.h"
#include "platform/temp_files.h"
#include "widgets/command_button.h"
#include "widgets/text_box.h"

namespace qdmx::measure::test {

namespace {

// Tests that replace the shown drawing. Their answers, files and dialogs are queued in the order
// in which the program will ask for them, so the queue calls before a trigger read as the expected
// course of the talk with the user.
class MeasureFilesTest : public MeasureTest {
 protected:
  // A copy of a shipped source file in the work folder.
  QString source(const QString& from, const QString& name) {
    const QString to = tmp.filePath(QStringLiteral("src/") + name);
    QDir().mkpath(tmp.filePath(QStringLiteral("src")));
    // QFile::copy does not overwrite, so a copy left by an earlier call in the same test has to go
    // first.
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to));
    return to;
  }
  QString bmp() { return source(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/plan.bmp"), QStringLiteral("plan.bmp")); }
  QString dxf() { return source(QStringLiteral(QDMX_SOURCE_DIR "/samples/data/plan.dxf"), QStringLiteral("plan.dxf")); }
  // The drawing is written before the start, which loads it by name and takes its lock. Its path
  // is kept so that tests can check the lock and the bytes on disk.
  void startWithA101() {
    a101 = makeDrawing(QStringLiteral("A101.VMP"));
    start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
  }
  cad::CadControl& view() { return *ctx().CBView; }
  // Built on each call, so it reads the drawing shown at that moment, also after an import has
  // replaced the contents.
  SystemArea area() { return SystemArea(view()); }
  void drawArea(double& x1, double& y1, double& x2, double& y2, double& s) { view().GetDrawArea(x1, y1, x2, y2, s); }
  QStringList boxTexts() const {
    QStringList out;
    for (const MsgBoxRecord& b : ui.messageBoxes()) out << b.text;
    return out;
  }
  // Counts pictures over the whole drawing, not on one layer, so a picture that landed on the
  // wrong layer is counted too.
  int bitmaps() {
    int n = 0;
    const cad::ElementList all = view().DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (all.Item(i).Type() == int(cad::ElmType::Bitmap)) ++n;
    return n;
  }
  QString a101;
};

}  // namespace

TEST_F(MeasureFilesTest, AStartWithoutDrawingAsksForTheSourceAndAPictureWaitsForTheScale) {
  const QString file = bmp();
  // Without a drawing name the file dialog opens during the start, so the file has to be queued
  // before it.
  ui.queueFile(file);
  start({QStringLiteral("1"), D, QString()});
  const FileDialogRequest& req = ui.lastFileRequest();
  EXPECT_EQ(req.title, QStringLiteral("開く"));
  EXPECT_TRUE(req.filter.startsWith(QStringLiteral("元図ファイル(BMP・DXF・JWC・JWW・SFC・TIF・JPG・PDF・XDW) (")));
  for (const char* pat : {"*.BMP", "*.bmp", "*.DXF", "*.dxf", "*.JWW", "*.sfc", "*.TIF", "*.jpg", "*.PDF", "*.xdw"})
    EXPECT_TRUE(req.filter.contains(QString::fromLatin1(pat))) << pat;
  EXPECT_EQ(Gen_GetPrompt(), kFirstTimePrompt);
  // A picture has no units of its own, so the first-time state lasts until the scale is set; the
  // DXF test below shows it ending at once.
  EXPECT_TRUE(Measure_Run().g_bFirstTime);
  EXPECT_EQ(Measure_Run().g_cSourceFolder, tmp.filePath(QStringLiteral("src/")));
  ASSERT_EQ(bitmaps(), 1);
  const cad::ElementList read = view().LayerElements(0);
  ASSERT_EQ(read.Count(), 1);
  double x1, y1, x2, y2;
  ASSERT_TRUE(view().GetArea(read.ElmNo(0), x1, y1, x2, y2));
  // The picture fills the sheet of 841 by 594, which is why the scale can still be 0 at this
  // point.
  EXPECT_DOUBLE_EQ(x2 - x1, 841);
  EXPECT_DOUBLE_EQ(y2 - y1, 594);
  // The name comes from the picture file plan.bmp, not from the data folder PRJ.
  EXPECT_EQ(area().constructionName(), QStringLiteral("plan"));
  EXPECT_DOUBLE_EQ(area().scale(), 0);  // the scale correction sets it
}

TEST_F(MeasureFilesTest, ADxfSourceGetsTheScaleOfAHundredthAndTheBaseDataAtOnce) {
  ui.queueFile(dxf());
  // A vector file brings its scale along, so the base data dialog follows within the start and
  // needs its script now. Cancelling it does not undo the import.
  ui.queueDialog(QStringLiteral("frmCmdBaseDataSet")).press(QStringLiteral("cmdCancel"));
  start({QStringLiteral("1"), D, QString()});
  EXPECT_DOUBLE_EQ(area().scale(), 0.01);
  double x1, y1, x2, y2, s;
  drawArea(x1, y1, x2, y2, s);
  EXPECT_DOUBLE_EQ(s, 0.01);
  EXPECT_DOUBLE_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(y1, 0);
  // The area is in drawing units: 40000 by 28000 at a scale of 0.01 is a sheet of 400 by 280.
  EXPECT_DOUBLE_EQ(x2, 40000);
  EXPECT_DOUBLE_EQ(y2, 28000);
  EXPECT_FALSE(Measure_Run().g_bFirstTime);
  EXPECT_EQ(Gen_GetPrompt(), kIdlePrompt);
  EXPECT_GT(view().LayerElements(0).Count(), 0);
}

TEST_F(MeasureFilesTest, RefusedSourcesOpenTheDialogAgainAndCancelChangesNothing) {
  startWithA101();
  // The file exists, so its refusal can come only from the blank in its name and not from a
  // missing file.
  const QString blank = tmp.filePath(QStringLiteral("src/a b.pdf"));
  QDir().mkpath(tmp.filePath(QStringLiteral("src")));
  QFile f(blank);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The order of the queue is the test: save question, refused PDF, its message, missing picture,
  // its message, and at last an empty name, which stands for Cancel. After each message the file
  // dialog has to come up again.
  ui.queueAnswer(vbNo, QStringLiteral("現在の図面を保存しますか?"));
  ui.queueFile(blank);
  ui.queueAnswer(vbOK, kPdfBlankRefused);
  ui.queueFile(tmp.filePath(QStringLiteral("src/missing.bmp")));
  ui.queueAnswer(vbOK, kFileMissing);
  ui.queueFile(QString());
  main->menuItem(QStringLiteral("mnuFileNew"))->trigger();
  // Nothing changed: the drawing, its lock and its names.
  EXPECT_TRUE(Measure_Run().g_bFileLocked);
  // The lock is tried from another process, because a process never conflicts with its own fcntl
  // locks.
  EXPECT_FALSE(lockableByAnotherProcess(a101));
  EXPECT_EQ(Measure_Run().g_cLoadedName, QStringLiteral("A101"));
  EXPECT_EQ(view().DrawElements().Count(), 1);
  EXPECT_EQ(ui.dialogs().size(), 0);
}

TEST_F(MeasureFilesTest, AThreePageTiffOffersTheChooserWhoseCancelFailsTheImport) {
  startWithA101();
  const QString tif = source(QStringLiteral(QDMX_FIXTURES "/measure/three_pages.tif"), QStringLiteral("three.tif"));
  // The message about several pages comes before the chooser, and cancelling the chooser leads to
  // the load failure text with the file's path.
  ui.queueAnswer(vbNo);
  ui.queueFile(tif);
  ui.queueAnswer(vbOK, kImageMultiPageMessage);
  ui.queueDialog(QStringLiteral("frmImageSelect")).press(QStringLiteral("cmdCancel"));
  ui.queueAnswer(vbOK, tif + kLoadFailedText);
  main->menuItem(QStringLiteral("mnuFileNew"))->trigger();
  EXPECT_EQ(bitmaps(), 0);
  // A failed import must leave no follow-up pending, or the base data or scale step would run on
  // an empty drawing.
  EXPECT_FALSE(Measure_Run().g_bNeedBaseData);
  EXPECT_FALSE(Measure_Run().g_bNeedScale);
  // Here the old drawing is already given up when the import fails, unlike a refused or cancelled
  // file choice, which leaves its name in place.
  EXPECT_TRUE(Measure_Run().g_cLoadedName.isEmpty());
}

TEST_F(MeasureFilesTest, ANewDrawingFromAPictureIsNeverSavedOverTheOldDrawing) {
  startWithA101();
  // The bytes on disk are the real proof at the end: Yes to the last save question must not change
  // them.
  const QByteArray before = fileBytes(a101);
  ui.queueAnswer(vbNo, QStringLiteral("現在の図面を保存しますか?"));
  ui.queueFile(bmp());
  ui.queueDialog(QStringLiteral("frmCmdBaseDataSet")).press(QStringLiteral("cmdCancel"));
  Cmd_RegisterClass(QStringLiteral("clsCmdScaleCom"), {});  // the scale correction is not asked here
  main->menuItem(QStringLiteral("mnuFileNew"))->trigger();
  EXPECT_EQ(bitmaps(), 1);
  // With both names empty a later save has no target, and this is what protects A101. Keeping
  // either name would let the picture be written into the old file.
  EXPECT_TRUE(Measure_Run().g_cLoadedName.isEmpty());
  EXPECT_TRUE(Measure_Run().g_cZumenName.isEmpty());
  EXPECT_FALSE(Measure_Run().g_bFileLocked);
  // The old drawing is no longer shown, so its lock has to be free for other programs.
  EXPECT_TRUE(lockableByAnotherProcess(a101));
  ui.queueAnswer(vbYes, QStringLiteral("現在の図面を保存しますか?"));
  EXPECT_TRUE(main->close());
  // The window is destroyed before the files are compared, so anything written while it goes is
  // caught as well.
  main.reset();
  EXPECT_EQ(fileBytes(a101), before);
  EXPECT_EQ(QDir(D).entryList(QDir::Files), QStringList{QStringLiteral("A101.VMP")});
}

TEST_F(MeasureFilesTest, ADxfAsNewDrawingAsksTheBaseDataAndKeepsTheSheetAtAHundredth) {
  startWithA101();
  ui.queueAnswer(vbNo);
  ui.queueFile(dxf());
  // The base data dialog opens at once because the vector file has set the scale; its OK gives the
  // drawing its name.
  ui.queueDialog(QStringLiteral("frmCmdBaseDataSet"))
      .set(QStringLiteral("txtDrawName"), QStringLiteral("B1"))
      .set(QStringLiteral("txtHeight"), QStringLiteral("2400"))
      .press(QStringLiteral("CmdOK"));
  main->menuItem(QStringLiteral("mnuFileNew"))->trigger();
  EXPECT_DOUBLE_EQ(area().scale(), 0.01);
  double x1, y1, x2, y2, s;
  drawArea(x1, y1, x2, y2, s);
  EXPECT_DOUBLE_EQ(x2, 40000);
  EXPECT_DOUBLE_EQ(y2, 28000);
  EXPECT_EQ(area().fileName(), QStringLiteral("B1"));
  EXPECT_DOUBLE_EQ(area().roomHeight(), 2400);
  // The construction name is the last part of the data folder, ".../PRJ/", and not the name of the
  // source file.
  EXPECT_EQ(area().constructionName(), QStringLiteral("PRJ"));
  EXPECT_EQ(Measure_Run().g_cLoadedName, QStringLiteral("B1"));
  EXPECT_EQ(main->windowTitle(), QStringLiteral("ZAB/QD-MX zirararorova[") + D + QStringLiteral("B1]"));
  // The name file holds two lines ended by CR and LF: the construction name, then the drawing
  // name.
  EXPECT_EQ(fileBytes(P + QStringLiteral("ZUMEN02.DAT")), QByteArray("PRJ\r\nB1\r\n"));
}

TEST_F(MeasureFilesTest, TheVectorScaleNeedsAnExtentAndAnAreaWithWidthAndHeight) {
  startWithA101();
  view().Clear();
  view().SetDrawArea(0, 0, 400, 280, 1);
  // A level line has an extent of zero height. No scale can be drawn from it, so the call must
  // fail and leave both the area and the scale alone.
  view().AddLine(0, 100, 5000, 100);  // no height
  EXPECT_FALSE(IO_ImportVectorScale());
  double x1, y1, x2, y2, s;
  drawArea(x1, y1, x2, y2, s);
  EXPECT_DOUBLE_EQ(x2, 400);
  EXPECT_DOUBLE_EQ(s, 1);
  // The two lines together now reach 5000 by 2800. The width gives 400 / 5000 = 0.08 and the
  // height would give 280 / 2800 = 0.1; the smaller value is expected, so that everything fits on
  // the sheet.
  view().AddLine(0, 0, 4000, 2800);
  EXPECT_TRUE(IO_ImportVectorScale());
  drawArea(x1, y1, x2, y2, s);
  // The area grows as the scale shrinks: 400 / 0.08 = 5000, so the sheet keeps its size.
  EXPECT_DOUBLE_EQ(x2, 5000);
  EXPECT_DOUBLE_EQ(s, 400.0 / 5000);
  EXPECT_DOUBLE_EQ(area().scale(), 400.0 / 5000);
}

TEST_F(MeasureFilesTest, TheClipboardPictureBecomesANewDrawingOrIsMissedWithAMessage) {
  startWithA101();
  // The clipboard is shared with the desktop and with other tests, so it is emptied first.
  QGuiApplication::clipboard()->clear();
  ui.queueAnswer(vbNo);
  ui.queueAnswer(vbOK, kClipboardEmpty);
  main->menuItem(QStringLiteral("mnuFileClipboard"))->trigger();
  // The mask 0x70 cuts the icon out of the message box flags, so the button bits do not matter.
  EXPECT_EQ(ui.messageBoxes().last().flags & 0x70, int(vbExclamation));
  EXPECT_EQ(Measure_Run().g_cLoadedName, QStringLiteral("A101"));  // nothing changed
  EXPECT_EQ(view().DrawElements().Count(), 1);

  int n;
  bool w0, s0, p0;
  // Remembers the flags of the layer before the paste, as the import works on that layer and has
  // to put them back.
  view().GetLayerNameInfo(QStringLiteral("Read"), n, w0, s0, p0);
  // At 96 dots per inch this is 10 by 5 inches, so 254 by 127 millimetres, small enough not to be
  // shrunk.
  QImage picture(960, 480, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QGuiApplication::clipboard()->setImage(picture);
  ui.queueAnswer(vbNo);
  ui.queueDialog(QStringLiteral("frmCmdBaseDataSet")).press(QStringLiteral("cmdCancel"));
  Cmd_RegisterClass(QStringLiteral("clsCmdScaleCom"), {});
  main->menuItem(QStringLiteral("mnuFileClipboard"))->trigger();
  ASSERT_EQ(bitmaps(), 1);
  double x1, y1, x2, y2;
  ASSERT_TRUE(view().GetArea(view().LayerElements(0).ElmNo(0), x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x2 - x1, 254);
  EXPECT_DOUBLE_EQ(y2 - y1, 127);
  EXPECT_TRUE(Measure_Run().g_cLoadedName.isEmpty());
  EXPECT_FALSE(Measure_Run().g_bFileLocked);
  // The layer "Read" keeps its flags and nothing is left in the temporary folder.
  bool w, sh, p;
  view().GetLayerNameInfo(QStringLiteral("Read"), n, w, sh, p);
  EXPECT_EQ(w, w0);
  EXPECT_EQ(sh, s0);
  EXPECT_EQ(p, p0);
  EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("cliptmp.bmp"))));
}

TEST(MeasureClipboardSize, PixelsAtNinetySixDotsPerInchShrunkInProportionToTheSheet) {
  // Sizes are in whole millimetres and at most 841 by 594. 4000 by 1000 pixels is about 1058 by
  // 265; shrunk to a width of 841 the height is 210.25, so 210. 1000 by 4000 is held by the
  // height: 594 / 4 = 148.5, so 149. One pixel is 0.26 and rounds to 0.
  struct Case {
    int w, h;
    double mmW, mmH;
  } cases[] = {{96, 96, 25, 25}, {960, 480, 254, 127}, {4000, 1000, 841, 210}, {1000, 4000, 149, 594},
               {3178, 2245, 841, 594}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    double w, h;
    Measure_ClipboardPictureSize(c.w, c.h, w, h);
    EXPECT_DOUBLE_EQ(w, c.mmW) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(h, c.mmH) << c.w << "x" << c.h;
  }
}

TEST_F(MeasureFilesTest, BaseDataRefusesAnEmptyNameAnEmptyOrWrongHeightAndUnsafeNames) {
  ui.queueFile(bmp());
  start({QStringLiteral("1"), D, QString()});
  // Drops what the start recorded, so that the title check further down sees just the messages of
  // the base data dialog.
  ui.clear();
  // One answer for each refused OK, in order: no name, no height, "24x0", then "../A1", "C:A1" and
  // "..". The seventh OK is the first to pass.
  for (const char* text : {"図面名の入力は必須です", "階高の入力は必須です", "階高は数値で入力して下さい",
                           "図面名称に使用できない文字が含まれています。", "図面名称に使用できない文字が含まれています。",
                           "図面名称に使用できない文字が含まれています。"})
    ui.queueAnswer(vbOK, QString::fromUtf8(text));
  // The dialog stays open after a refusal and keeps its fields, so each step changes just what the
  // next check needs. Blanks around the height are accepted, while a path, a drive or a parent
  // folder as the name is not.
  ui.queueDialog(QStringLiteral("frmCmdBaseDataSet"))
      .set(QStringLiteral("txtDrawName"), QString())
      .press(QStringLiteral("CmdOK"))
      .set(QStringLiteral("txtDrawName"), QStringLiteral("A1"))
      .set(QStringLiteral("txtHeight"), QString())
      .press(QStringLiteral("CmdOK"))
      .set(QStringLiteral("txtHeight"), QStringLiteral("24x0"))
      .press(QStringLiteral("CmdOK"))
      .set(QStringLiteral("txtHeight"), QStringLiteral(" 2400 "))
      .set(QStringLiteral("txtDrawName"), QStringLiteral("../A1"))
      .press(QStringLiteral("CmdOK"))
      .set(QStringLiteral("txtDrawName"), QStringLiteral("C:A1"))
      .press(QStringLiteral("CmdOK"))
      .set(QStringLiteral("txtDrawName"), QStringLiteral(".."))
      .press(QStringLiteral("CmdOK"))
      .set(QStringLiteral("txtDrawName"), QStringLiteral("A1"))
      .set(QStringLiteral("txtMemo"), QStringLiteral("一行目\n二行目"))
      .set(QStringLiteral("optElevational"), QStringLiteral("1"))
      .press(QStringLiteral("CmdOK"));
  Cmd_Execute(83);
  for (const MsgBoxRecord& b : ui.messageBoxes()) EXPECT_EQ(b.title, QStringLiteral("Check"));
  EXPECT_EQ(area().fileName(), QStringLiteral("A1"));
  EXPECT_DOUBLE_EQ(area().roomHeight(), 2400);
  // The line break from the text box is stored as CR and LF.
  EXPECT_EQ(area().memo(), QStringLiteral("一行目\r\n二行目"));
  EXPECT_EQ(area().mode(), 1);
  // OK must also bring the mode button on the main window up to date with the new mode.
  EXPECT_EQ(main->cmdButtons()[frmMain::kModeButton]->text(), QStringLiteral("立面モード"));
  EXPECT_EQ(Measure_Run().g_cZumenName, QStringLiteral("A1"));
}

TEST_F(MeasureFilesTest, BaseDataKeepsTheNameAndModeOfANamedDrawingAndTheModeOnceMeasured) {
  startWithA101();
  view().SetUserAreaInt(VMP_SYSTEM_MODE, 1);
  // The line is drawn between PushAttr and PopAttr, so choosing the layer Room does not change the
  // attributes that later drawing uses. A figure on this layer makes the drawing count as
  // measured.
  view().PushAttr();
  view().SetLayerNameInfo(QStringLiteral("Room"), true, true, true);
  view().AddLine(0, 0, 10, 10);
  view().PopAttr();
  frmCmdBaseDataSet dialog;
  // The dialog shows the name stored inside the drawing, not its file name A101. A drawing that
  // has a name keeps it, so the field is locked.
  EXPECT_EQ(dialog.txtDrawName->text(), QStringLiteral("STORED"));
  EXPECT_FALSE(dialog.txtDrawName->isEnabled());
  // Measured figures depend on the mode, so plane and elevation can no longer be switched once
  // there are any.
  EXPECT_FALSE(dialog.fraDrawing->isEnabled());
  EXPECT_FALSE(dialog.optPlane->isEnabled());
  EXPECT_TRUE(dialog.optElevational->isChecked());
  EXPECT_EQ(dialog.pb_nDrawingMode, 1);
  EXPECT_EQ(dialog.txtConstructionName->text(), QStringLiteral("PRJ"));
  EXPECT_FALSE(dialog.txtConstructionName->isEnabled());
  // Cancel changes nothing in the drawing, but the mode button follows the stored mode.
  ui.queueDialog(QStringLiteral("frmCmdBaseDataSet")).press(QStringLiteral("cmdCancel"));
  // The mode was set directly in the drawing, so the button has not followed yet; running the
  // command updates it even though the dialog is cancelled.
  Cmd_Execute(83);
  EXPECT_EQ(area().fileName(), QStringLiteral("STORED"));
  EXPECT_EQ(main->cmdButtons()[frmMain::kModeButton]->text(), QStringLiteral("立面モード"));
}

TEST_F(MeasureFilesTest, SaveNeedsTheDrawingNameAndWritesItIntoTheDataFolder) {
  ui.queueFile(bmp());
  start({QStringLiteral("1"), D, QString()});
  // The imported picture has no drawing name yet. Save must say so and write nothing, not even a
  // file with a made-up name.
  ui.queueAnswer(vbOK, kSaveNeedsName);
  main->menuItem(QStringLiteral("mnuFileSave"))->trigger();
  EXPECT_TRUE(QDir(D).entryList(QDir::Files).isEmpty());
  ui.queueDialog(QStringLiteral("frmCmdBaseDataSet"))
      .set(QStringLiteral("txtDrawName"), QStringLiteral("B1"))
      .set(QStringLiteral("txtHeight"), QStringLiteral("2400"))
      .press(QStringLiteral("CmdOK"));
  Cmd_Execute(83);
  ui.queueAnswer(vbOK, kSaveDone);
  // Button 0 of the toolbar is the save button, so both ways to save are covered: the menu for the
  // refusal and the button here.
  main->cmdButton_Click(0);
  const QString b1 = D + QStringLiteral("B1.VMP");
  // Loaded into a separate document, so the checks see what is on disk and not what is on the
  // screen.
  cad::CadDocument saved;
  ASSERT_TRUE(saved.LoadFile(b1));
  EXPECT_EQ(SystemArea(saved).fileName(), QStringLiteral("B1"));
  EXPECT_EQ(saved.DrawElements().Count(), 1);
  // A drawing saved for the first time had no lock before, so the program has to take one on the
  // new file.
  EXPECT_FALSE(lockableByAnotherProcess(b1));  // held again after the save
  EXPECT_FALSE(QFileInfo::exists(P + QStringLiteral("CALC/EXIT.DAT")));
}

TEST_F(MeasureFilesTest, OpeningADrawingTakesOverItsFileNameAndLock) {
  startWithA101();
  const QString other = tmp.filePath(QStringLiteral("other/B2.VMP"));
  QDir().mkpath(tmp.filePath(QStringLiteral("other")));
  // makeDrawing writes into D, so the file is moved away. The folder of the drawing then differs
  // from the data folder, and D holds no B2.VMP until the last save.
  ASSERT_TRUE(QFile::rename(makeDrawing(QStringLiteral("B2.VMP")), other));
  // Cancel keeps the shown drawing's lock; a file that is no drawing is refused.
  ui.queueAnswer(vbNo);
  ui.queueFile(QString());
  main->menuItem(QStringLiteral("mnuFileOpen"))->trigger();
  EXPECT_TRUE(Measure_Run().g_bFileLocked);
  EXPECT_EQ(ui.lastFileRequest().filter, QStringLiteral("図面ファイル(VMP) (*.VMP *.vmp)"));
  const QString junk = tmp.filePath(QStringLiteral("other/JUNK.VMP"));
  QFile j(junk);
  ASSERT_TRUE(j.open(QIODevice::WriteOnly));
  j.write("not a drawing");
  j.close();
  // Remembered so that the failed attempts can be shown not to have touched the record of the
  // current drawing.
  const QByteArray zumen = fileBytes(P + QStringLiteral("ZUMEN02.DAT"));
  ui.queueAnswer(vbNo);
  // A missing file and then a file with wrong contents are refused within one trigger; the load
  // has to fail before the shown drawing is given up.
  ui.queueFile(tmp.filePath(QStringLiteral("other/NONE.VMP")));
  ui.queueAnswer(vbOK, kFileMissing);
  ui.queueFile(junk);
  ui.queueAnswer(vbOK, junk + kLoadFailedText);
  main->menuItem(QStringLiteral("mnuFileOpen"))->trigger();
  // The lock on A101 must still be held here: letting it go before the new file has loaded would
  // leave the shown drawing open to other programs.
  EXPECT_FALSE(lockableByAnotherProcess(a101));
  EXPECT_EQ(Measure_Run().g_cLoadedName, QStringLiteral("A101"));
  EXPECT_EQ(fileBytes(P + QStringLiteral("ZUMEN02.DAT")), zumen);
  EXPECT_EQ(view().DrawElements().Count(), 1);

  ui.queueAnswer(vbNo);
  ui.queueFile(other);
  main->menuItem(QStringLiteral("mnuFileOpen"))->trigger();
  const RunState& r = Measure_Run();
  EXPECT_EQ(r.g_cLoadedName, QStringLiteral("B2"));
  EXPECT_EQ(r.g_cZumenName, QStringLiteral("B2"));
  // The drawing was stored with the name STORED; opening it replaces this with the name of the
  // file.
  EXPECT_EQ(area().fileName(), QStringLiteral("B2"));
  EXPECT_EQ(r.g_cDrawingFolder, tmp.filePath(QStringLiteral("other/")));
  // Opening from elsewhere changes the drawing folder but not the data folder, and the save at the
  // end goes by the data folder.
  EXPECT_EQ(r.g_cDataFolder, D);
  EXPECT_TRUE(lockableByAnotherProcess(a101));
  // The lock moves with the drawing: A101 is free and the opened file is held where it lies,
  // outside the data folder.
  EXPECT_FALSE(lockableByAnotherProcess(other));
  EXPECT_EQ(fileBytes(P + QStringLiteral("ZUMEN02.DAT")), QByteArray("PRJ\r\nB2\r\n"));
  EXPECT_EQ(main->windowTitle(), QStringLiteral("ZAB/QD-MX zirararorova[") + other + QStringLiteral("]"));
  // Closing with Yes saves it into the data folder under its own name.
  ui.queueAnswer(vbYes);
  EXPECT_TRUE(main->close());
  main.reset();
  // The window is gone by now, so the file must have been written in full during the close.
  EXPECT_TRUE(QFileInfo(D + QStringLiteral("B2.VMP")).isFile());
}

}  // namespace qdmx::measure::test
