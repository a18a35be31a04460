// The settings dialog: filling from the drawing, the pattern previews, the
// colour buttons, and 確定 into the drawing or into System.Ini.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>

#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/commands/clsCmdEnvironment.h"
#include "data/frmEnvironment.h"
#include "data/io_records.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "data_fixture.h"
#include "platform/ini_file.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "rooms/com_room_paint.h"
#include "rooms/frmHatchSelect.h"
#include "support/scripted_ui.h"

namespace qdmx::test {
namespace {

// Ends with a slash because file names are appended to it directly.
const QString kShipped = QStringLiteral(QDMX_SOURCE_DIR "/samples/program/");

// The shipped program folder, a plan drawing filled from its System.Ini.
class EnvironmentTest : public ::testing::Test {
 protected:
  // Copies the shipped files into a temporary program folder, so tests can write System.Ini
  // without changing the samples.
  void SetUp() override {
    for (const char* f : {"System.Ini", "HATCH.INI"})
      ASSERT_TRUE(QFile::copy(kShipped + QString::fromLatin1(f), prog.path() + QString::fromLatin1(f)));
    // QFile::copy does not create folders, so BMP has to exist before the pictures are copied.
    QDir().mkpath(prog.path() + QStringLiteral("BMP"));
    for (const QString& f : QDir(kShipped + QStringLiteral("BMP")).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(kShipped + QStringLiteral("BMP/") + f, prog.path() + QStringLiteral("BMP/") + f));
    // The dialogs in these tests are given no view; they reach the drawing through this pointer.
    ctx().CBView = &plan;
    ASSERT_TRUE(IO_ReadIniFile(plan));
    SystemArea(plan).setScale(0.01);
  }
  // Raw bytes, so a comparison before and after also notices a changed order, spacing or line end.
  QByteArray systemIni() const { return prog.read(QStringLiteral("System.Ini")); }

  // The folder and the context are declared before the drawing and therefore outlive it.
  ProgramFolder prog;
  ScopedProgramContext context;
  cad::CadControl plan;
  ScriptedUi ui;
};

TEST_F(EnvironmentTest, FillsEveryControlFromTheDrawing) {
  SystemArea a(plan);
  a.setColor(VMP_SYSTEM_COLOR_TEXT, 0x00336699);
  a.setInteger(VMP_SYSTEM_DEC_LENG, 4);
  // One record feeds two rows of controls. The colour, type 2 and width 7 go to index 5, while
  // type 3 and width 9 go to index 15, ten places further on. Different values in the two halves
  // would expose a mix-up.
  a.setLineStyle(VMP_SYSTEM_LINE_WALL, {0x0000FF, 2, 7, 3, 9});
  // Name, density, angle and frame, in that order: the preview's tag, the slider at 2, the angle
  // box at 45 and the frame box at 3.
  a.setHatchStyle(VMP_SYSTEM_HATCH_WALL, {QStringLiteral("格子"), 2, 45, 3});
  a.setHatchStyle(VMP_SYSTEM_HATCH_BEAM, {QString(), 1, 0, 0});
  a.setInteger(VMP_SYSTEM_FORMULA_SHOW, 1);
  a.setInteger(VMP_SYSTEM_FORMULA_FRAME, 1);
  frmEnvironment dlg;
  dlg.setData(false);
  EXPECT_EQ(dlg.cmdColor[20]->colour(), 0x00336699u);
  EXPECT_EQ(dlg.cmbDec[2]->currentText(), QStringLiteral("4"));
  EXPECT_EQ(dlg.cmdColor[5]->colour(), 0x0000FFu);
  EXPECT_EQ(dlg.imcLineType[5]->currentIndex(), 2);
  EXPECT_EQ(dlg.imcLineType[5]->currentData().toInt(), 3);  // the 1-based item number
  EXPECT_EQ(dlg.imnLineWidth[5]->value(), 7);
  EXPECT_EQ(dlg.imcLineType[15]->currentIndex(), 3);
  EXPECT_EQ(dlg.imnLineWidth[15]->value(), 9);
  EXPECT_EQ(dlg.picHatch[2]->Tag, QStringLiteral("格子"));
  EXPECT_TRUE(dlg.picHatch[2]->hasPicture());
  EXPECT_EQ(dlg.sldHatch[2]->value(), 2);
  EXPECT_EQ(dlg.imnAng[2]->value(), 45);
  EXPECT_EQ(dlg.imnFrame[2]->value(), 3);
  EXPECT_EQ(dlg.picHatch[4]->Tag, QStringLiteral("横線"));  // an empty name shows as 横線
  EXPECT_TRUE(dlg.chkFormula->isChecked());
  EXPECT_TRUE(dlg.cmbFont->isEnabled());
  EXPECT_EQ(dlg.cmbFormulaFrame->currentText(), QStringLiteral("四角"));
  // isHidden is asked instead of isVisible because the dialog is never shown: isVisible would be
  // false for every control, while isHidden is true just for those hidden explicitly.
  EXPECT_TRUE(dlg.Frame7->isHidden());
  EXPECT_TRUE(dlg.fraRoomColor->isHidden());
  EXPECT_TRUE(dlg.cmdColor[17]->isHidden());
  // Unticking the formula box has to disable its dependent controls at once, not merely at the
  // next fill.
  dlg.chkFormula->click();
  EXPECT_FALSE(dlg.imnFormlaHeight->isEnabled());
  EXPECT_FALSE(dlg.cmbFormulaFrame->isEnabled());
  EXPECT_FALSE(dlg.cmbFont->isEnabled());
}

TEST_F(EnvironmentTest, ANonNumericHeightInSystemIniOpensAs25) {
  ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("System"), QStringLiteral("80"), QStringLiteral("abc"),
                                        prog.path() + QStringLiteral("System.Ini")));
  // The fixture's plan was already filled from the shipped file, so a new control is needed to
  // take in the changed height.
  cad::CadControl fresh;
  ctx().CBView = &fresh;
  ASSERT_TRUE(IO_ReadIniFile(fresh));
  frmEnvironment dlg;
  dlg.setData(false);
  EXPECT_EQ(dlg.imnFormlaHeight->value(), 25);
}

TEST_F(EnvironmentTest, AMissingPictureStillLeavesTheLaterControlsFromTheDrawing) {
  SystemArea a(plan);
  a.setHatchStyle(VMP_SYSTEM_HATCH_AREA, {QStringLiteral("絵の無い模様"), 1, 30, 2});
  // A name with a path in it is kept as the tag, but it must not load a picture from outside the
  // pattern folder.
  a.setHatchStyle(VMP_SYSTEM_HATCH_WOODS, {QStringLiteral("../System"), 2, 0, 0});
  a.setInteger(VMP_SYSTEM_DEC_AREA_CALC, 3);
  a.setColor(VMP_SYSTEM_COLOR_IMPORT, 0x00ABCDEF);
  a.setInteger(VMP_SYSTEM_PAINT, 1);
  // Capturing starts before the fill, since the message about the missing picture is written
  // during it.
  TraceCapture trace;
  frmEnvironment dlg;
  dlg.setData(false);
  EXPECT_EQ(dlg.picHatch[0]->Tag, QStringLiteral("絵の無い模様"));
  EXPECT_FALSE(dlg.picHatch[0]->hasPicture());
  EXPECT_EQ(dlg.sldHatch[0]->value(), 1);
  EXPECT_EQ(dlg.imnAng[0]->value(), 30);
  // From here on the checks cover controls other than the failed preview, showing that the failure
  // did not end the fill early.
  EXPECT_EQ(dlg.cmbDec[1]->currentText(), QStringLiteral("3"));
  EXPECT_EQ(dlg.cmdColor[19]->colour(), 0x00ABCDEFu);
  EXPECT_TRUE(dlg.ChkRoomColorDisp->isChecked());
  EXPECT_EQ(dlg.picHatch[5]->Tag, QStringLiteral("../System"));
  EXPECT_FALSE(dlg.picHatch[5]->hasPicture());
  EXPECT_TRUE(trace.contains({"frmEnvironment.GetUserAreaData", "SetHatchType"}));
  // 確定 writes back what was read
  const QStringList values = dlg.IniValues();
  EXPECT_EQ(values[20], QStringLiteral("絵の無い模様"));
  EXPECT_EQ(values[76], QStringLiteral("3"));
  // Colours go into the list as decimal text: 0x00ABCDEF becomes "11259375".
  EXPECT_EQ(values[88], QString::number(0x00ABCDEF));
  EXPECT_EQ(values[99], QStringLiteral("1"));
}

TEST_F(EnvironmentTest, APreviewNeverGivenAPatternIsWrittenAsVerticalLines) {
  frmEnvironment dlg;  // not filled
  const QStringList v = dlg.IniValues();
  // These six keys hold the pattern names of the previews. An unfilled preview gives 縦線, unlike an
  // empty name read from the drawing, which the fill turns into 横線.
  for (int key : {20, 29, 43, 52, 66, 89}) EXPECT_EQ(v[key], QStringLiteral("縦線")) << key;
}

TEST_F(EnvironmentTest, PaintPreviewsShowThePaintColourWithoutPictureOrDensity) {
  // Colours are stored with red in the lowest byte, so 0x0000FF is red and must appear as
  // QColor(255, 0, 0).
  SystemArea(plan).setColor(VMP_SYSTEM_COLOR_PAINT, 0x0000FF);
  frmEnvironment dlg;
  dlg.setData(false);
  // Paint counts as a success although no picture is loaded; the preview shows a plain background,
  // and its density slider has no use.
  EXPECT_TRUE(dlg.SetHatchType(1, kHatchPaintName));
  EXPECT_FALSE(dlg.picHatch[1]->hasPicture());
  EXPECT_EQ(dlg.picHatch[1]->background(), QColor(255, 0, 0));
  EXPECT_FALSE(dlg.sldHatch[1]->isEnabled());
  dlg.cmdColor[17]->setColour(0x00FF00);
  // The paint colour is shared, so turning preview 3 to paint must also recolour preview 1, which
  // still showed red.
  EXPECT_TRUE(dlg.SetHatchType(3, kHatchPaintName));
  EXPECT_EQ(dlg.picHatch[1]->background(), QColor(0, 255, 0));  // every paint preview
  // Going back to a line pattern has to undo all that paint changed: the slider is enabled, the
  // background is white and the picture returns.
  EXPECT_TRUE(dlg.SetHatchType(1, QStringLiteral("横線")));
  EXPECT_TRUE(dlg.sldHatch[1]->isEnabled());
  EXPECT_EQ(dlg.picHatch[1]->background(), QColor(Qt::white));
  EXPECT_TRUE(dlg.picHatch[1]->hasPicture());
}

TEST_F(EnvironmentTest, APreviewClickTakesThePickersNameAndColourOnlyOnConfirm) {
  frmEnvironment dlg;
  dlg.setData(false);
  const QString name0 = dlg.picHatch[0]->Tag;
  const uint32_t paint = dlg.cmdColor[17]->colour();
  // The script is queued before the click, because the click opens the picker and returns after it
  // has closed. cmdRet1 cancels, so the choice of picHatch3 must be dropped.
  ui.queueDialog(QStringLiteral("frmHatchSelect")).press(QStringLiteral("picHatch3")).press(QStringLiteral("cmdRet1"));
  dlg.picHatch[0]->click();
  EXPECT_EQ(dlg.picHatch[0]->Tag, name0);
  EXPECT_EQ(dlg.cmdColor[17]->colour(), paint);

  ui.queueDialog(QStringLiteral("frmHatchSelect")).press(QStringLiteral("picHatch3")).press(QStringLiteral("cmdRet0"));
  dlg.picHatch[0]->click();
  // The picker's buttons count from 0 in the order of the names, so picHatch3 stands for entry 3
  // of the list.
  EXPECT_EQ(dlg.picHatch[0]->Tag, Hatch_ReadNames()[3]);
  EXPECT_TRUE(dlg.picHatch[0]->hasPicture());
  EXPECT_EQ(dlg.cmdColor[17]->colour(), paint);  // passed through
}

TEST_F(EnvironmentTest, AColourButtonTakesTheChosenColourAndCancelKeepsIt) {
  frmEnvironment dlg;
  dlg.setData(false);
  const uint32_t was = dlg.cmdColor[3]->colour();
  // An invalid QColor is how Qt's colour dialog reports a cancel.
  ui.queueColor(QColor());
  dlg.cmdColor[3]->click();
  EXPECT_EQ(dlg.cmdColor[3]->colour(), was);
  ui.queueColor(QColor(0x12, 0x34, 0x56));
  dlg.cmdColor[3]->click();
  // Red goes to the lowest byte: 0x12, 0x34, 0x56 are stored as 0x563412.
  EXPECT_EQ(dlg.cmdColor[3]->colour(), 0x563412u);
}

TEST_F(EnvironmentTest, MasterModeWritesSystemIniAndLeavesTheDrawing) {
  // A copy of the drawing's settings before the dialog opens; master mode must leave these bytes
  // alone even though the dialog was filled and changed.
  const QByteArray area = plan.systemArea();
  frmEnvironment dlg;
  dlg.setData(true);
  EXPECT_FALSE(dlg.Frame7->isHidden());
  EXPECT_TRUE(dlg.Check1->isChecked());  // the shipped file says UPDOWN=1
  dlg.Check1->setChecked(false);
  ui.queueColor(QColor(255, 255, 255));
  dlg.cmdColor[12]->click();  // cursor
  ASSERT_TRUE(dlg.WriteIniFile());
  EXPECT_EQ(plan.systemArea(), area);
  const QString ini = prog.path() + QStringLiteral("System.Ini");
  EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Wheel"), QStringLiteral("UPDOWN"), QString(), ini), QStringLiteral("0"));
  // White is 0xFFFFFF, written in decimal as 16777215. Button 12 of the dialog belongs to key 2 of
  // the file.
  EXPECT_EQ(GetPrivateProfileString(QStringLiteral("system"), QStringLiteral("2"), QString(), ini), QStringLiteral("16777215"));
  // The drawing was not written, so its values still show what the file should hold for the keys
  // that were not edited.
  const QStringList values = IO_SystemIniValues(plan);
  IniDocument doc;
  ASSERT_TRUE(doc.load(ini));
  for (int key = 0; key < 100; ++key) {
    if (key == 2) continue;  // the cursor
    EXPECT_EQ(doc.string(QStringLiteral("system"), QString::number(key)), values[key]) << key;
  }

  // The same dialog writes a second time, to cover the ticked state as well; UPDOWN was 0 after
  // the first write.
  dlg.Check1->setChecked(true);
  ASSERT_TRUE(dlg.WriteIniFile());
  EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Wheel"), QStringLiteral("UPDOWN"), QString(), ini), QStringLiteral("1"));
}

TEST_F(EnvironmentTest, PropertyModeWritesTheDrawingInKeyOrderAndLeavesSystemIni) {
  const QByteArray ini = systemIni();
  frmEnvironment dlg;
  dlg.setData(false);
  ui.queueColor(QColor(0xFF, 0, 0));
  // The fields overlap, so the write order matters. The colour takes four bytes from 2788, and the
  // type is then written over its upper two at 2790. Red 0x000000FF with type 1 in the high word
  // reads back as 0x000100FF, the value expected below.
  dlg.cmdColor[18]->click();               // depth colour 0x0000FF at 2788
  dlg.imcLineType[20]->setCurrentIndex(1);  // depth plan type 1 at 2790
  dlg.imnLineWidth[20]->setValue(3);
  // The position in the list is not the stored number: index 2 ends up as 4 decimals.
  dlg.cmbDec[0]->setCurrentIndex(2);
  ASSERT_TRUE(dlg.WriteIniFile());
  EXPECT_EQ(systemIni(), ini);
  SystemArea a(plan);
  EXPECT_EQ(a.color(VMP_SYSTEM_LINE_DEPTH), 0x000100FFu);
  EXPECT_EQ(a.integer(VMP_SYSTEM_LINE_DEPTH + 2), 1);
  EXPECT_EQ(a.integer(VMP_SYSTEM_LINE_DEPTH + 4), 3);
  EXPECT_EQ(a.decimals(VMP_SYSTEM_DEC_AREA), 4);
  // The palette has to hold the value as the drawing now stores it, including the part overwritten
  // by the type, not the colour that was picked.
  EXPECT_EQ(plan.ColorPallet(18), a.color(VMP_SYSTEM_LINE_DEPTH));  // applied to the view
}

TEST_F(EnvironmentTest, ConfirmWithoutAChangeKeepsTheDrawingsSettings) {
  // "ＭＳ　ゴシック" is no screen font here: the drawing's font stays first in the lists
  const QByteArray area = plan.systemArea();
  frmEnvironment dlg;
  dlg.setData(false);
  EXPECT_EQ(dlg.cmbSysFont->currentText(), QStringLiteral("ＭＳ　ゴシック"));
  // Confirming writes the controls back, so a byte-for-byte match also proves that no control
  // rounds, clamps or replaces a shipped value.
  ASSERT_TRUE(dlg.WriteIniFile());
  EXPECT_EQ(plan.systemArea(), area);
}

TEST_F(EnvironmentTest, NumberBoxesHoldOnlyWhatTheirFieldsCan) {
  SystemArea a(plan);
  // Both halves of the record are out of range. Type 99 falls back to the last item and width 999
  // to 255, while type -4 and width -1 both become 0.
  a.setLineStyle(VMP_SYSTEM_LINE_LENG, {0, 99, 999, -4, -1});
  a.setInteger(VMP_SYSTEM_DEC_AREA, 9);
  a.setHatchStyle(VMP_SYSTEM_HATCH_FLOOR, {QStringLiteral("横線"), 7, 0, 0});
  frmEnvironment dlg;
  dlg.setData(false);
  EXPECT_EQ(dlg.imcLineType[1]->currentIndex(), dlg.imcLineType[1]->count() - 1);
  EXPECT_EQ(dlg.imnLineWidth[1]->value(), 255);
  EXPECT_EQ(dlg.imcLineType[11]->currentIndex(), 0);
  EXPECT_EQ(dlg.imnLineWidth[11]->value(), 0);
  // 9 decimals are cut to 4, the highest choice, and a density of 7 to 2.
  EXPECT_EQ(dlg.cmbDec[0]->currentText(), QStringLiteral("4"));
  EXPECT_EQ(dlg.sldHatch[1]->value(), 2);
  // The limits are those of a signed 16-bit integer.
  EXPECT_EQ(dlg.imnAng[0]->minimum(), -32768);
  EXPECT_EQ(dlg.imnAng[0]->maximum(), 32767);
}

// A square room with its record, shown with its take-off hatches.
void addRoom(cad::CadControl& plan) {
  Com_InitLayer(plan);
  // The group must be current while the rectangle is drawn, so that its lines join _R1. It is
  // cleared afterwards to keep later elements out of the room.
  plan.SetCurrentGroup(QStringLiteral("_R1"));
  std::vector<double> rx{0, 1000}, ry{0, 1000};
  std::vector<int32_t> elms;
  ASSERT_TRUE(Area_DrawRect(plan, rx, ry, elms));
  plan.SetCurrentGroup(QString());
  RoomData d;
  d.nRoomNo = 1;
  d.cRoomName = QStringLiteral("居間");
  // Matches the four sides of the rectangle just drawn.
  d.nElmNum = 4;
  d.nRoomColor = 0x00FF00;
  ASSERT_TRUE(IO_SetRoomData(plan, plan.groupElementNo(QStringLiteral("_R1")), d));
}

// Counts paint elements that are visible; a paint that exists but is hidden does not count.
int visiblePaints(cad::CadControl& plan) {
  int n = 0;
  const cad::ElementList all = plan.DrawElements();
  for (int i = 0; i < all.Count(); ++i)
    if (all.Item(i).Type() == static_cast<int>(cad::ElmType::Paint) && all.Item(i).Visible()) ++n;
  return n;
}

TEST_F(EnvironmentTest, RoomColoursAreShownOnlyWhenTheSettingChanges) {
  addRoom(plan);
  {
    // Confirms with the setting as it was. The room has a colour in its record, but without a
    // change of the setting no paint may appear.
    frmEnvironment dlg;
    dlg.setData(false);
    ASSERT_TRUE(dlg.WriteIniFile());
  }
  EXPECT_EQ(visiblePaints(plan), 0);
  {
    frmEnvironment dlg;
    dlg.setData(false);
    // Now the setting goes from off to on, and the one room gets its one visible paint.
    dlg.ChkRoomColorDisp->setChecked(true);
    ASSERT_TRUE(dlg.WriteIniFile());
  }
  EXPECT_TRUE(SystemArea(plan).paint());
  EXPECT_EQ(visiblePaints(plan), 1);
}

TEST_F(EnvironmentTest, CommandOpensTheDialogInItsModeAndConfirmWrites) {
  const QByteArray ini = systemIni();
  clsCmdEnvironment cmd;
  // The mode is chosen before Execute: false edits the drawing, true edits System.Ini.
  cmd.GetMode(false);
  ui.queueDialog(QStringLiteral("frmEnvironment")).set(QStringLiteral("cmbDec3"), QStringLiteral("3")).press(QStringLiteral("cmdRet0"));
  EXPECT_TRUE(cmd.Execute(nullptr));
  EXPECT_EQ(SystemArea(plan).decimals(VMP_SYSTEM_DEC_LENG_CALC), 3);
  EXPECT_EQ(systemIni(), ini);

  // Taken again here because the first confirm changed the drawing; the cancel below is measured
  // against that state.
  const QByteArray area = plan.systemArea();
  cmd.GetMode(true);
  ui.queueDialog(QStringLiteral("frmEnvironment")).set(QStringLiteral("cmbDec3"), QStringLiteral("4")).press(QStringLiteral("cmdRet1"));
  // Execute returns true after a cancel too, so the result does not tell whether anything was
  // written.
  EXPECT_TRUE(cmd.Execute(nullptr));
  EXPECT_EQ(systemIni(), ini);  // 取り消し writes nothing
  EXPECT_EQ(plan.systemArea(), area);
}

}  // namespace
}  // namespace qdmx::test
