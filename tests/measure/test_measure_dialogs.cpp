// The settings dialog, the export and the PDF page reader of the measuring program.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "data/frmEnvironment.h"
#include "data/io_settings.h"
#include "data/io_user_area.h"
#include "import/frm_pdf.h"
#include "measure/commands/clsCmdDxfout.h"
#include "measure/frmCmdEnvSet.h"
#include "measure/measure_pdf.h"
#include "measure_fixture.h"
#include "rooms/frmHatchSelect.h"

namespace qdmx::measure::test {

namespace {

// Starts the program with a drawing loaded, so that the dialogs have stored values to show and
// somewhere to write them back.
class DialogTest : public MeasureTest {
 protected:
  void SetUp() override {
    MeasureTest::SetUp();
    makeDrawing(QStringLiteral("A101.VMP"));
    start({QStringLiteral("1"), D, QStringLiteral("A101.VMP")});
  }
  cad::CadControl& view() { return *main->CADView()->Drafmo; }
  // Built anew on each call over the shown drawing, so a test writes straight into the values that
  // a dialog created afterwards reads.
  UserAreaRef area() { return UserAreaRef(view(), 0); }
};

}  // namespace

// ---- settings -------------------------------------------------------------------------------------------

TEST_F(DialogTest, SettingsShowTheDrawingsValuesAndAnEmptyPatternAsHorizontalLines) {
  // The values are stored before the dialog is created, because the dialog loads them in its
  // constructor. The checks below tie the bare numbers to controls: 44 to cmdColor[1], 36 to
  // imcLineType[0], 42 to imnLineWidth[1] and 88 to sldHatch.
  area().setStr(VMP_SYSTEM_HATCH_AREA, kSysHatchNameRoom, QString());
  area().setLong(44, 0x0000FF);
  area().setInt(36, 2);
  area().setInt(42, 5);
  area().setInt(VMP_SYSTEM_DEC_LENG, 3);
  area().setInt(88, 2);
  frmCmdEnvSet dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("環境設定"));
  EXPECT_EQ(dlg.picHatch->Tag, QStringLiteral("横線"));
  EXPECT_TRUE(dlg.picHatch->hasPicture());
  EXPECT_TRUE(dlg.sldHatch->isEnabled());
  // Colours are stored with red in the lowest byte, so 0x0000FF is red here and not blue.
  EXPECT_EQ(dlg.cmdColor[1]->colour(), 0x0000FFu);
  EXPECT_EQ(dlg.imcLineType[0]->currentIndex(), 2);
  EXPECT_EQ(dlg.imnLineWidth[1]->value(), 5);
  EXPECT_EQ(dlg.cmbLengthBeam->currentText(), QStringLiteral("3"));
  EXPECT_EQ(dlg.sldHatch->value(), 2);
  QStringList items;
  for (int i = 0; i < dlg.cmbAreaBeam->count(); ++i) items << dlg.cmbAreaBeam->itemText(i);
  EXPECT_EQ(items, (QStringList{"2", "3", "4"}));
  EXPECT_EQ(dlg.imcLineType[1]->count(), Env_LineTypeImages().size());

  // The combo box can be edited, so this stands for a typed value; the list alone offers 2 to 4.
  dlg.cmbAreaCalBeam->setEditText(QStringLiteral("4"));
  dlg.imcLineType[1]->setCurrentIndex(1);
  dlg.CmdOK->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  const UserAreaRef a = UserAreaRef::reader(view());
  // OK writes back the pattern that was shown, so the empty name stored above is now the real
  // name. The values not touched in the dialog, 36 and 44, come back unchanged.
  EXPECT_EQ(a.getStr(VMP_SYSTEM_HATCH_AREA, kSysHatchNameRoom), QStringLiteral("横線"));
  EXPECT_EQ(a.getInt(VMP_SYSTEM_DEC_AREA_CALC), 4);
  EXPECT_EQ(a.getInt(40), 1);
  EXPECT_EQ(a.getInt(36), 2);
  EXPECT_EQ(a.getLong(44), 0x0000FF);
}

TEST_F(DialogTest, SettingsRefuseADecimalOutsideTwoToFourAndCancelStoresNothing) {
  // Comparing the raw bytes of the whole area catches a stray write to any setting, not just to
  // those changed here.
  const QByteArray before = view().systemArea();
  {
    frmCmdEnvSet dlg;
    dlg.cmbAreaBeam->setEditText(QStringLiteral("5"));
    ui.queueAnswer(vbOK, kEnvSetDecimalMessage);
    dlg.CmdOK->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // One bad decimal must keep back all settings, so the check has to come before the first value
    // is stored.
    EXPECT_EQ(view().systemArea(), before);
    ASSERT_FALSE(ui.messageBoxes().isEmpty());
    EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral("Check"));
    // A cancelled colour dialog keeps the colour.
    const uint32_t colour = dlg.cmdColor[2]->colour();
    // An invalid QColor stands for a cancelled colour dialog.
    ui.queueColor(QColor());
    dlg.cmdColor[2]->click();
    EXPECT_EQ(dlg.cmdColor[2]->colour(), colour);
    ui.queueColor(QColor(0, 0, 255));
    dlg.cmdColor[2]->click();
    // Blue from the colour dialog ends up in the highest of the three bytes, giving 0xFF0000.
    EXPECT_EQ(dlg.cmdColor[2]->colour(), 0xFF0000u);
    dlg.sldHatch->setValue(0);
    dlg.CmdCancel->click();
  }
  // Compared again once the dialog is gone: the new colour, the slider and the typed 5 must be
  // dropped, and destroying the dialog must not store them either.
  EXPECT_EQ(view().systemArea(), before);
}

TEST_F(DialogTest, PaintChosenInThePickerIsAPlainSampleInTheAreaColourWithoutDensity) {
  // The solid paint at the end of the pattern list.
  ASSERT_TRUE(IO_PutIniString(P + QStringLiteral("HATCH.INI"), kHatchNameSection, QStringLiteral("11"), kHatchPaintName));
  frmCmdEnvSet dlg;
  // The place of the paint is looked up instead of fixed, so the test still works when the shipped
  // pattern list changes length.
  const QStringList names = Hatch_ReadNames();
  const qsizetype paint = names.indexOf(kHatchPaintName);
  ASSERT_GE(paint, 0);
  // The picker's page with ペイント on it, its box clicked, 確定.
  const int page = static_cast<int>(paint) / 2;
  // The picker moves on by two patterns a page. For index 11 the page is 5, the box is 11 - 10 = 1
  // and the scroll value is 50 * 6 = 300.
  const int box = static_cast<int>(paint) - 2 * std::min(page, 8);
  // From page 8 on the subtraction stops growing and the box number would pass 1; the test keeps
  // to the simple range.
  ASSERT_LT(page, 8);
  ui.queueDialog("frmHatchSelect")
      .set("hsc1", QString::number(50 * (page + 1)))
      .press(QStringLiteral("picHatch%1").arg(box))
      .press("cmdRet0");
  dlg.picHatch->click();
  EXPECT_EQ(dlg.picHatch->Tag, kHatchPaintName);
  EXPECT_FALSE(dlg.picHatch->hasPicture());
  EXPECT_EQ(dlg.picHatch->background(), Env_ToQColor(dlg.cmdColor[1]->colour()));
  EXPECT_FALSE(dlg.sldHatch->isEnabled());
  // Going back to a line pattern must bring back both the picture and the density slider that the
  // paint switched off.
  EnvSet_DrawHatchSample(dlg, *dlg.picHatch, QStringLiteral("斜線"));
  EXPECT_TRUE(dlg.sldHatch->isEnabled());
  EXPECT_TRUE(dlg.picHatch->hasPicture());
}

TEST_F(DialogTest, SettingsCommandShowsTheDialogAndAppliesOk) {
  area().setLong(0, 0x00FF00);
  // The dialog is modal and runs inside Cmd_Execute, so its script has to be queued first.
  ui.queueDialog("frmCmdEnvSet").press("CmdOK");
  Cmd_Execute(87);
  // The command is over when its dialog closes, so no slot is left in use and slot 1 shows no
  // prompt.
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  EXPECT_EQ(Cmd_State().g_cCmdPrompt[1], QString());
  ASSERT_EQ(ui.dialogs().size(), 1);
  EXPECT_EQ(ui.dialogs().first().name, QStringLiteral("frmCmdEnvSet"));
}

// ---- export ---------------------------------------------------------------------------------------------

TEST_F(DialogTest, ExportOfABareNameWritesIntoZab4AndSaysSo) {
  ui.queueDialog("frmCmdDxfout").set("txtFileName", "ABC").press("cmdOK");
  ui.queueAnswer(vbOK, QStringLiteral("保存完了"));
  Cmd_Execute(81);
  EXPECT_EQ(Cmd_State().g_nInputFlags, 1);
  EXPECT_EQ(Cmd_State().g_nCmdCount, 0);
  // A name without a folder goes to ZAB4 under the drive root. The fixture creates ZAB5 but not
  // ZAB4, so the export has to make the folder itself.
  const QString file = drive + QStringLiteral("ZAB4/ABC.DXF");
  EXPECT_TRUE(QFileInfo(file).isFile());
  ASSERT_FALSE(ui.messageBoxes().isEmpty());
  EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral(" "));
  // The file reads back with the drawing's line on its own layer.
  cad::CadControl back;
  // Loads the file into a fresh control, so the elements found can only come from the file.
  ASSERT_TRUE(back.LoadDXFFile(file));
  EXPECT_GE(back.DrawElements().Count(), 1);
}

TEST_F(DialogTest, ExportAsksForANameKeepsTheDialogAndCancelEndsSilently) {
  // The first OK meets an empty name. If the message closed the dialog, the second press would
  // have nothing to act on.
  ui.queueDialog("frmCmdDxfout").press("cmdOK").press("cmdCancel");
  ui.queueAnswer(vbOK, QStringLiteral("ファイル名を入力して下さい"));
  Cmd_Execute(81);
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes().first().title, QStringLiteral("Check"));
  // The target folder must not appear either, so it may be created only once a name has been
  // given.
  EXPECT_FALSE(QDir(drive + QStringLiteral("ZAB4")).exists());
}

TEST_F(DialogTest, ExportTargetsAndItsLogFile) {
  // The format number picks the extension: 0 gives DXF, 1 gives JWC and 2 gives SXF. A path with
  // its own folder and extension is kept as it is, with no second ".DXF".
  const struct {
    const char* typed;
    short format;
    QString want;
  } cases[] = {
      {"ABC", 0, drive + "ZAB4/ABC.DXF"},
      {"ABC", 1, drive + "ZAB4/ABC.JWC"},
      {"ABC", 2, drive + "ZAB4/ABC.SXF"},
      {"/w/plan01.DXF", 0, "/w/plan01.DXF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Dxfout_TargetPath(QString::fromUtf8(c.typed), c.format), c.want) << c.typed;

  // A log of the user's own beside the file stays.
  const QString folder = tmp.filePath(QStringLiteral("out"));
  QDir().mkpath(folder);
  QFile log(folder + QStringLiteral("/out.log"));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write("mine");
  log.close();
  ui.queueDialog("frmCmdDxfout").set("txtFileName", folder + "/plan").set("optSxf", "1").press("cmdOK");
  ui.queueAnswer(vbOK, QStringLiteral("保存完了"));
  Cmd_Execute(81);
  // The option picks the format and adds .SXF to the typed "plan"; a typed folder is used in place
  // of ZAB4.
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/plan.SXF")).isFile());
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/out.log")));

  // A folder that cannot be written: no completion, a failure message.
  ui.queueDialog("frmCmdDxfout").set("txtFileName", tmp.filePath(QStringLiteral("none/x/plan"))).press("cmdOK");
  // The folder none/x does not exist and is not created for the user; the export has to report
  // failure instead.
  ui.queueAnswer(vbOK, kDxfoutFailedMessage);
  Cmd_Execute(81);
  // Compares just the start of the text, so more may follow the fixed message.
  EXPECT_EQ(ui.messageBoxes().last().text.startsWith(kDxfoutFailedMessage), true);
}

// ---- PDF page reader ------------------------------------------------------------------------------------

TEST_F(DialogTest, PdfPreviewZoomsInOnAWheelTowardsTheUserAndKeysByTenths) {
  frmPDF pdf(main.get());
  cad::CadControl& v = pdf.CB(0);
  v.SetViewArea(0, 0, 1000, 1000);
  // Reads the width afresh on each call, since every event below changes the area.
  auto width = [&v] {
    double x1, y1, x2, y2;
    v.GetViewArea(x1, y1, x2, y2);
    return x2 - x1;
  };
  const double w0 = width();
  // The sign is the reverse of the main drawing view: here -120 leaves 0.8 of the width, while
  // there it gives 1.2.
  emit v.OnMouseWheel(-120, 0, 0, 0);
  EXPECT_NEAR(width(), 0.8 * w0, 1e-6);
  emit v.OnMouseWheel(120, 0, 0, 0);
  EXPECT_NEAR(width(), 0.96 * w0, 1e-6);
  emit v.OnKeyDown(33, 0);
  emit v.OnKeyDown(34, 0);
  // Page Up gives 0.8 and Page Down 1.2, so the pair multiplies the 0.96 left by the wheel by 0.96
  // once more, to about 0.92.
  EXPECT_NEAR(width(), 0.96 * 0.96 * w0, 1e-6);
  double x1, y1, x2, y2;
  v.GetViewArea(x1, y1, x2, y2);
  emit v.OnKeyDown(39, 0);
  double a1, b1, a2, b2;
  v.GetViewArea(a1, b1, a2, b2);
  EXPECT_NEAR(a1 - x1, (x2 - x1) / 10, 1e-6);
  // Refusing input: the wheel does nothing.
  v.SetInputMode(2);
  emit v.OnMouseWheel(-120, 0, 0, 0);
  v.GetViewArea(x1, y1, x2, y2);
  // Compared with the area after the last scroll, so a wheel step that got through would show at
  // both edges.
  EXPECT_NEAR(x1, a1, 1e-9);
  EXPECT_NEAR(x2, a2, 1e-9);
}

TEST_F(DialogTest, PdfReaderKeepsAPlacementPerCommandInSystemIni) {
  const QString ini = P + QStringLiteral("system.ini");
  // The last command code becomes part of the section name, so it must be set before each reader
  // is created.
  Cmd_State().g_nLastCmdID = 93;
  { frmPDF pdf(main.get()); }
  Cmd_State().g_nLastCmdID = 94;
  {
    frmPDF pdf(main.get());
    // Resized inside the block, as the placement is written when the reader is destroyed at the
    // block's end.
    pdf.resize(700, 500);
  }
  const QString s93 = QStringLiteral("PDF読込(frmPDF)-ID:93"), s94 = QStringLiteral("PDF読込(frmPDF)-ID:94");
  EXPECT_FALSE(IO_GetIniString(ini, s93, QStringLiteral("FormSize")).isEmpty());
  // The height comes first, and each pixel counts 15 units: 700 by 500 pixels is stored as
  // "7500,10500".
  EXPECT_EQ(IO_GetIniString(ini, s94, QStringLiteral("FormSize")), QStringLiteral("%1,%2").arg(500 * 15).arg(700 * 15));
  EXPECT_FALSE(IO_GetIniString(ini, s94, QStringLiteral("FormData")).isEmpty());
  // Nothing of the drawing settings was lost on the way.
  EXPECT_FALSE(IO_GetIniString(ini, QStringLiteral("System"), QStringLiteral("0")).isEmpty());

  // Dragged above the screen: centred on the drawing window.
  IO_PutIniString(ini, s94, QStringLiteral("FormPosition"), QStringLiteral("-1500,-1500"));
  // Gives the drawing window a known size. The stored position of -1500 means 100 pixels above and
  // left of the screen, so it is dropped and the reader is centred within 1000 by 800.
  main->CADView()->resize(1000, 800);
  frmPDF pdf(main.get());
  EXPECT_EQ(pdf.y(), 800 / 2 - pdf.height() / 2);
  EXPECT_EQ(pdf.x(), 1000 / 2 - pdf.width() / 2);
}

}  // namespace qdmx::measure::test
