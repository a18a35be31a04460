// The hatch pattern picker, the hatching edit dialog and command 24.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include "cad/view/cad_control.h"
#include "core/com_attr.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/cp932.h"
#include "platform/env_guard.h"
#include "platform/trace.h"
#include "rooms/area_draw.h"
#include "rooms/area_outline.h"
#include "rooms/commands/clsCmdEditHatch.h"
#include "rooms/frmCmdEditHatch.h"
#include "rooms/frmHatchSelect.h"
#include "rooms_fixture.h"
#include "support/fake_windows.h"

namespace qdmx::test {
namespace {

// A program folder with HATCH.INI naming `names` under keys 0, 1, ... and a
// picture for each name in a folder spelled `bmpFolder`.
class HatchFolder {
 public:
  // Makes entry i of `names` key i of the INI section, so {"なし", "横線"} gives 0=なし and 1=横線. The
  // two spelling parameters let a test write the folder and the INI in another case than the
  // defaults.
  explicit HatchFolder(const QStringList& names, const QString& bmpFolder = QStringLiteral("BMP"),
                       const QString& iniName = QStringLiteral("HATCH.INI"))
      : env_("QDMX_PROGRAM_DIR", dir_.path().toUtf8()) {
    QString ini = QStringLiteral("[ハッチングパターン名]\r\n");
    for (int i = 0; i < names.size(); ++i) ini += QStringLiteral("%1=%2\r\n").arg(i).arg(names[i]);
    writeIni(iniName, ini);
    QDir(dir_.path()).mkdir(bmpFolder);
    // The folder has to exist by now, because QImage::save does not create missing directories.
    for (const QString& n : names) picture(bmpFolder + QLatin1Char('/') + n + QStringLiteral(".bmp"));
  }
  // Truncates, so a test can swap the whole name list in the same program folder between two
  // reads. The text goes out as CP932 bytes, Japanese section name included. A failed ASSERT
  // leaves just this helper and the calling test runs on.
  void writeIni(const QString& name, const QString& text) {
    QFile f(dir_.path() + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp932Bytes(text));
  }
  // `relative` counts from the program folder and not from the picture folder, so a test can also
  // put a picture outside BMP or in a subfolder of it.
  void picture(const QString& relative) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::black);
    ASSERT_TRUE(img.save(dir_.path() + QLatin1Char('/') + relative, "BMP"));
  }
  QString path() const { return dir_.path() + QLatin1Char('/'); }

 private:
  // Has to stay declared ahead of env_: members are initialised in this order, and the constructor
  // hands dir_.path() to env_. Destruction runs the other way round, so env_ goes before the
  // folder is deleted.
  QTemporaryDir dir_;
  EnvGuard env_;
};

// A name's index is its INI key and also its box on the first page. Later pages start two names
// further on each, so index 2 (縦線) is box 0 on page 1.
const QStringList kFour = {QStringLiteral("なし"), QStringLiteral("横線"), QStringLiteral("縦線"),
                           QStringLiteral("斜線")};

// Counts boxes that hold a picture, not names. A box past the end of the list adds nothing, which
// is how the tests see where the names run out.
int shownPictures(const frmHatchSelect& dlg) {
  int n = 0;
  for (HatchPicture* p : dlg.picHatch) n += p->hasPicture() ? 1 : 0;
  return n;
}

// ---- the picker ---------------------------------------------------------------------

TEST(HatchPicker, NameListEndsAtTheFirstGapAndAtKey100) {
  // Starts with a bare section and no names. Each step below overwrites the same file, so the
  // reader must pick up the new content on each call.
  HatchFolder folder({});
  // Key 2 is missing, so reading stops after key 1 and 斜線 under key 3 is not returned.
  folder.writeIni(QStringLiteral("HATCH.INI"),
                  QStringLiteral("[ハッチングパターン名]\r\n0=なし\r\n1=横線\r\n3=斜線\r\n"));
  EXPECT_EQ(Hatch_ReadNames(), (QStringList{QStringLiteral("なし"), QStringLiteral("横線")}));

  QString ini = QStringLiteral("[ハッチングパターン名]\r\n");
  // One arg() fills both places, so key 7 gets p7. Keys 0 to 120 are written but only 0 to 100 are
  // read, which makes 101 names.
  for (int i = 0; i <= 120; ++i) ini += QStringLiteral("%1=p%1\r\n").arg(i);
  folder.writeIni(QStringLiteral("HATCH.INI"), ini);
  EXPECT_EQ(Hatch_ReadNames().size(), 101);

  // Entries under another section header do not count, and the result is an empty list.
  folder.writeIni(QStringLiteral("HATCH.INI"), QStringLiteral("[other]\r\n0=a\r\n"));
  EXPECT_TRUE(Hatch_ReadNames().isEmpty());
}

TEST(HatchPicker, FilesAndFolderAreFoundWhateverTheirCase) {
  // Folder and INI file are in lower case here, while the other tests write BMP and HATCH.INI. On
  // a case-sensitive file system both spellings are found only if the lookup ignores case.
  HatchFolder folder(kFour, QStringLiteral("bmp"), QStringLiteral("hatch.ini"));
  EXPECT_EQ(Hatch_ReadNames(), kFour);
  QPixmap pic;
  EXPECT_TRUE(Hatch_LoadPicture(QStringLiteral("横線"), pic));
}

TEST(HatchPicker, NamesThatLeaveThePictureFolderGetNoPicture) {
  HatchFolder folder(kFour);
  // The picture really exists at the place "../evil" points to, so a false result below means the
  // name was refused and not that the file was missing.
  folder.picture(QStringLiteral("evil.bmp"));  // in the program folder, beside BMP
  QDir(folder.path()).mkdir(QStringLiteral("BMP/sub"));
  folder.picture(QStringLiteral("BMP/sub/x.bmp"));
  QPixmap pic;
  // Both slash directions are tried for each path, since a name from the INI may be spelled with
  // either. ".." and the empty name cover names without any file part.
  for (const char* name : {"../evil", "..\\evil", "sub/x", "sub\\x", "..", ""})
    EXPECT_FALSE(Hatch_LoadPicture(QString::fromUtf8(name), pic)) << name;
}

TEST(HatchPicker, PagesMoveByTwoNamesAndTheLastHidesBoxFive) {
  HatchFolder folder(kFour);
  frmHatchSelect dlg;
  // 縦線 is name 2. The dialog still opens on page 0, where that name sits in box 2, and only the
  // text field shows the choice.
  ASSERT_TRUE(dlg.setData(QStringLiteral("縦線"), 0x123456));
  EXPECT_EQ(dlg.hsc1->value(), 50);
  EXPECT_EQ(dlg.txtHatch->text(), QStringLiteral("縦線"));
  // Four names fill boxes 0 to 3, which leaves boxes 4 and 5 without a picture.
  EXPECT_EQ(shownPictures(dlg), 4);
  EXPECT_FALSE(dlg.picHatch[4]->hasPicture());
  EXPECT_FALSE(dlg.picHatch[5]->hasPicture());

  // The page is (value - 1) / 50 in whole numbers, so 100 gives 99 / 50 = 1. Page 1 starts at name
  // 1 * 2 = 2, and just names 2 and 3 are left to show.
  dlg.hsc1->setValue(100);
  EXPECT_EQ(dlg.page(), 1);
  EXPECT_EQ(dlg.picHatch[0]->Tag, QStringLiteral("縦線"));
  EXPECT_EQ(dlg.picHatch[1]->Tag, QStringLiteral("斜線"));
  EXPECT_EQ(shownPictures(dlg), 2);
  // 101 and 150 both give page 2, and 450 gives page 8. Page 2 would start at name 4, one past the
  // end of the list, so from there on no box has a picture, and none may be left over from the
  // page before.
  for (int v : {101, 150, 200, 250, 300, 350, 400, 450}) {
    dlg.hsc1->setValue(v);
    EXPECT_EQ(dlg.page(), (v - 1) / 50) << v;
    EXPECT_EQ(shownPictures(dlg), 0) << v;
  }
  EXPECT_EQ(dlg.page(), 8);
  EXPECT_TRUE(dlg.picHatch[5]->isHidden());
  // 400 is page 7. Box 5 has to come back, so hiding it on page 8 must be undone when the page
  // changes.
  dlg.hsc1->setValue(400);
  EXPECT_FALSE(dlg.picHatch[5]->isHidden());
  // The edge between two pages: 49 / 50 = 0 and 50 / 50 = 1, so a multiple of 50 still belongs to
  // the lower page.
  EXPECT_EQ(frmHatchSelect::pageOf(50), 0);
  EXPECT_EQ(frmHatchSelect::pageOf(51), 1);
}

TEST(HatchPicker, AClickChoosesTheNameOfItsBoxAndTheColourPassesThrough) {
  HatchFolder folder(kFour);
  ScriptedUi ui;
  frmHatchSelect dlg;
  // Starts with no name chosen, so the name returned at the end can only come from the click.
  dlg.setData(QString(), 0x123456);
  dlg.hsc1->setValue(100);
  // Box 1 on page 1 is name 2 + 1 = 3, 斜線. A picker that ignored the page would return 横線.
  dlg.picHatch[1]->click();
  EXPECT_EQ(dlg.txtHatch->text(), QStringLiteral("斜線"));
  dlg.cmdRet[0]->click();
  QString name;
  int32_t colour = 0;
  EXPECT_TRUE(dlg.GetData(name, colour));
  EXPECT_EQ(name, QStringLiteral("斜線"));
  EXPECT_EQ(colour, 0x123456);
}

TEST(HatchPicker, AnEmptyBoxThenConfirmAsksAgainAndStays) {
  HatchFolder folder(kFour);
  ScriptedUi ui;
  // Queued before the click that needs it, because the message opens inside click() and is
  // answered there.
  ui.queueAnswer(vbOK, QStringLiteral("ハッチングパターンを選択して下さい"));
  frmHatchSelect dlg;
  dlg.setData(QStringLiteral("横線"), 0);
  // Needed for the visibility checks: a dialog that was not shown reports isVisible() as false
  // even if confirming had left it open.
  dlg.show();
  // With four names box 5 stands for none. The click clears the choice instead of keeping the 横線
  // set above, so the confirm that follows has nothing to accept.
  dlg.picHatch[5]->click();  // no name there
  EXPECT_TRUE(dlg.txtHatch->text().isEmpty());
  dlg.cmdRet[0]->click();
  EXPECT_TRUE(dlg.isVisible());
  QString name;
  int32_t colour = 0;
  // GetData gives true only after an accepted confirm. It is false here while the dialog is still
  // open, and again below after cancelling.
  EXPECT_FALSE(dlg.GetData(name, colour));
  dlg.cmdRet[1]->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_FALSE(dlg.GetData(name, colour));
}

// ---- the edit dialog -------------------------------------------------------------------

class EditHatchTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    // The three density steps 0.5, 0.3 and 0.1 are divided by this scale: 0.5 / 0.01 = 50, 0.3 /
    // 0.01 = 30 and 0.1 / 0.01 = 10. The scales expected in the tests below rest on it.
    SystemArea(plan).setScale(0.01);  // 1:100: steps 50, 30, 10
  }
  // A floor item drawn as the take-off draws it; returns its hatch.
  int32_t item(const QString& group, double x0, double y0, double w = 1000, double h = 1000) {
    // Paired with PopAttr below, so the switch to layer "Area" does not reach elements the test
    // draws afterwards.
    plan.PushAttr();
    Com_SetLayer(plan, QStringLiteral("Area"));
    plan.SetCurrentGroup(group);
    std::vector<double> X{x0, x0 + w}, Y{y0, y0 + h};
    std::vector<int32_t> lines, hatch;
    std::vector<short> counts;
    EXPECT_TRUE(Area_DrawRectHatch(plan, X, Y, 1, kPartArea, lines, counts, hatch));
    // Clears the current group, otherwise whatever is drawn next would join this item.
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    GatherData d;
    d.cPartsCode = QStringLiteral("01");
    // The group must already hold elements, because the record is stored under its element number.
    // The record is what makes this a take-off item: without one EditHatch_Edit fails before it
    // opens a dialog.
    EXPECT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(group), d));
    // 0 stands for "no hatch drawn"; a caller that needs the hatch checks for a number above 0.
    return hatch.empty() ? 0 : hatch[0];
  }
  // An edit deletes the old hatch and draws another with a new element number, so tests find the
  // result through its group and not through the number they started with.
  std::vector<int32_t> hatchesOf(const QString& group) {
    std::vector<int32_t> out;
    const cad::ElementList m = plan.GroupElements(group);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == static_cast<int>(cad::ElmType::Hatch)) out.push_back(m.ElmNo(i));
    return out;
  }
  // Constructed with the fixture, before SetUp runs, so the program folder is in place when a
  // dialog reads its patterns. 格子 is there for the beam test.
  HatchFolder folder{{QStringLiteral("なし"), QStringLiteral("横線"), QStringLiteral("縦線"),
                      QStringLiteral("斜線"), QStringLiteral("格子")}};
};

TEST_F(EditHatchTest, DialogRoundsTheAngleAndMatchesTheDensityStep) {
  // Halves go to the even number: 44.5 becomes 44 and 45.5 becomes 46. A scale near a step takes
  // that step, as 30.09 takes 30 (step 1). A scale that fits none, such as 40 or 0, falls back to
  // step 0.
  struct Case {
    double angle, scale;
    int wantAngle, wantStep;
  } cases[] = {
      {44.6, 50, 45, 0}, {44.5, 30, 44, 1}, {45.5, 10, 46, 2}, {0, 30.09, 0, 1}, {0, 40, 0, 0}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so no slider position or angle is carried over from the one
    // before.
    frmCmdEditHatch dlg;
    dlg.SetHatchInfo(QStringLiteral("横線"), 5, c.angle, c.scale, 3, kPartWall);
    EXPECT_EQ(dlg.imnAng->value(), c.wantAngle) << c.angle;
    EXPECT_EQ(dlg.sldHatch->value(), c.wantStep) << c.scale;
    EXPECT_EQ(dlg.lblPart->text(), QStringLiteral("壁"));
    EXPECT_TRUE(dlg.picHatch->hasPicture());
    QString name;
    int32_t colour = 0;
    double angle = 0, scale = 0;
    int frame = 0;
    EXPECT_TRUE(dlg.GetHatchInfo(name, colour, angle, scale, frame));
    EXPECT_EQ(name, QStringLiteral("横線"));
    // The colour passed in was 5. The dialog does not hand it back but gives -1.
    EXPECT_EQ(colour, -1);
    // The scale is worked out from the slider step and not kept from the input: 40 goes in, falls
    // to step 0 and comes back as 0.5 / 0.01 = 50.
    EXPECT_DOUBLE_EQ(scale, (c.wantStep == 0 ? 0.5 : c.wantStep == 1 ? 0.3 : 0.1) / 0.01);
    EXPECT_EQ(frame, 3);
  }
  frmCmdEditHatch dlg;
  // A marker text, so the check below can tell a label left alone from one that was set to empty.
  dlg.lblPart->setText(QStringLiteral("前"));
  // A pattern name without a picture file is still kept in Tag, so the box is blank but the name
  // is not lost.
  dlg.SetHatchInfo(QStringLiteral("無い模様"), 0, 0, 50, 0, 13);
  EXPECT_EQ(dlg.lblPart->text(), QStringLiteral("前"));  // no label for 13
  EXPECT_EQ(dlg.picHatch->Tag, QStringLiteral("無い模様"));
  EXPECT_FALSE(dlg.picHatch->hasPicture());
  EXPECT_EQ(EditHatch_CategoryLabel(0), QStringLiteral("部屋"));
  EXPECT_EQ(EditHatch_CategoryLabel(12), QStringLiteral("文字"));
}

TEST_F(EditHatchTest, ASmallScaleIsTracedAndStillGiven) {
  // Replaces the 0.01 from SetUp and has to come before the dialog is filled, since the scale is
  // matched against steps worked out from it.
  SystemArea(plan).setScale(10);  // 0.5 / 10 = 0.05
  frmCmdEditHatch dlg;
  dlg.SetHatchInfo(QStringLiteral("横線"), 0, 0, 0.05, 0, kPartArea);
  // Opened after SetHatchInfo, so the entry found below was written by GetHatchInfo.
  TraceCapture trace;
  QString name;
  int32_t colour = 0;
  double angle = 0, scale = 0;
  int frame = 0;
  dlg.GetHatchInfo(name, colour, angle, scale, frame);
  EXPECT_DOUBLE_EQ(scale, 0.05);
  EXPECT_TRUE(trace.contains({"frmCmdEditHatch.GetHatchInfo", "ReturnZero"}));
}

TEST_F(EditHatchTest, ChoosingNoneReplacesTheHatchByAHiddenOneInTheGroup) {
  const int32_t old = item(QStringLiteral("_R1_A1"), 0, 0);
  ASSERT_GT(old, 0);
  std::vector<int32_t> lines;
  short n = 0;
  // A rectangle has four sides. The attributes of the first one serve as the reference for all
  // four after the edit.
  Area_GetLineElm(plan, QStringLiteral("_R1_A1"), lines, n);
  ASSERT_EQ(n, 4);
  int colour0 = 0, type0 = 0, width0 = 0, layer0 = 0;
  double real = 0;
  plan.GetAttr(lines[0], colour0, type0, width0, real, layer0);

  // Both dialogs are queued before the call, as they open inside it. Pressing picHatch opens the
  // picker, which takes the second script and picks box 0, なし; then cmdRet0 confirms the edit
  // dialog.
  ui.queueDialog(QStringLiteral("frmCmdEditHatch"))
      .set(QStringLiteral("imnFrame"), QStringLiteral("4"))
      .set(QStringLiteral("imnAng"), QStringLiteral("30"))
      .press(QStringLiteral("picHatch"))
      .press(QStringLiteral("cmdRet0"));
  ui.queueDialog(QStringLiteral("frmHatchSelect")).press(QStringLiteral("picHatch0")).press(QStringLiteral("cmdRet0"));
  ASSERT_TRUE(EditHatch_Edit(nullptr, old));

  EXPECT_FALSE(plan.DrawElement(old));
  const auto hatches = hatchesOf(QStringLiteral("_R1_A1"));
  ASSERT_EQ(hatches.size(), 1u);
  const cad::Element h = plan.DrawElement(hatches[0]);
  // "None" does not leave the item without a hatch: an invisible one stays in the group and
  // carries the name, the angle of 30 and the layer, so the item can still be read back.
  EXPECT_FALSE(h.Visible());
  const auto* g = std::get_if<cad::HatchGeom>(&h.record()->geom);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->setting.name, QStringLiteral("なし"));
  EXPECT_DOUBLE_EQ(g->setting.angle, 30);
  EXPECT_EQ(h.Layer(), layer0);

  // Read again instead of reusing the earlier numbers, so the check holds whether or not the edit
  // redrew the sides.
  Area_GetLineElm(plan, QStringLiteral("_R1_A1"), lines, n);
  ASSERT_EQ(n, 4);  // the boundary is still the item's outline, in order
  for (short i = 0; i < n; ++i) {
    int c = 0, t = 0, w = 0, l = 0;
    plan.GetAttr(lines[i], c, t, w, real, l);
    EXPECT_EQ(c, colour0);
    EXPECT_EQ(t, type0);
    EXPECT_EQ(l, layer0);
    // The frame value 4 from the dialog becomes the line width. It is the only one of the four
    // attributes that may change.
    EXPECT_EQ(w, 4);
  }
}

TEST_F(EditHatchTest, CancelAndARefusedHatchLeaveTheItemAsItWas) {
  const int32_t old = item(QStringLiteral("_R1_A1"), 0, 0);
  // Copies the records by value, so the snapshot does not follow later changes in the plan.
  const QList<cad::ElementRecord> before = [&] {
    QList<cad::ElementRecord> out;
    const cad::ElementList all = plan.DrawElements();
    for (int i = 0; i < all.Count(); ++i) out << *all.Item(i).record();
    return out;
  }();
  // The frame is changed to 5 before cancelling, so a dialog that wrote its values in spite of the
  // cancel would show up as a changed line width.
  ui.queueDialog(QStringLiteral("frmCmdEditHatch")).set(QStringLiteral("imnFrame"), QStringLiteral("5")).press(QStringLiteral("cmdRet1"));
  EXPECT_FALSE(EditHatch_Edit(nullptr, old));
  const cad::ElementList all = plan.DrawElements();
  ASSERT_EQ(all.Count(), before.size());
  for (int i = 0; i < all.Count(); ++i) EXPECT_TRUE(*all.Item(i).record() == before[i]) << i;

  // an outline that no longer closes: the drawing refuses the new hatch
  std::vector<int32_t> lines;
  short n = 0;
  Area_GetLineElm(plan, QStringLiteral("_R1_A1"), lines, n);
  // Takes out the third of the four sides, which leaves the outline open.
  plan.Delete(1, lines[2]);
  ui.queueDialog(QStringLiteral("frmCmdEditHatch")).press(QStringLiteral("cmdRet0"));
  EXPECT_FALSE(EditHatch_Edit(nullptr, old));
  EXPECT_TRUE(plan.DrawElement(old));
  // The old hatch may go only once the new one exists. After a refusal the group holds the old
  // hatch alone, with no second one beside it.
  EXPECT_EQ(hatchesOf(QStringLiteral("_R1_A1")), std::vector<int32_t>{old});
}

TEST_F(EditHatchTest, ABeamFromPointsTakesTheBeamSettingsAndItsPolyAsBoundary) {
  // The 1 is the density step, so the new hatch should have scale 0.3 / 0.01 = 30. The hatch drawn
  // below has other settings, which shows where the result took its values from.
  SystemArea(plan).setHatchStyle(VMP_SYSTEM_HATCH_BEAM, {QStringLiteral("格子"), 1, 0, 0});
  plan.SetCurrentGroup(QStringLiteral("_R1_A3"));
  // Five points for four corners: the last repeats the first to close the outline.
  const std::vector<double> X{0, 800, 800, 0, 0}, Y{0, 0, 300, 300, 0};
  const int32_t poly = plan.AddPoly(5, X, Y);
  const int32_t old = plan.AddHatchElm(0, 0, 1, {poly});
  plan.SetCurrentGroup(QString());
  ASSERT_GT(old, 0);
  GatherData d;
  d.cPartsCode = QStringLiteral("01");
  d.nPCnt = 5;
  d.dPolyX = X;
  d.dPolyY = Y;
  ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(QStringLiteral("_R1_A3")), d));
  // Confirms without touching a field, so the result shows what the dialog was filled with.
  ui.queueDialog(QStringLiteral("frmCmdEditHatch")).press(QStringLiteral("cmdRet0"));
  ASSERT_TRUE(EditHatch_Edit(nullptr, old));
  const auto hatches = hatchesOf(QStringLiteral("_R1_A3"));
  ASSERT_EQ(hatches.size(), 1u);
  const auto* g = std::get_if<cad::HatchGeom>(&plan.record(hatches[0])->geom);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->setting.name, QStringLiteral("格子"));
  EXPECT_DOUBLE_EQ(g->setting.scale, 30);
  ASSERT_EQ(g->loops.size(), 1u);
  // The boundary loop holds the four corners without the repeated closing point.
  EXPECT_EQ(g->loops[0].size(), 4u);
}

TEST_F(EditHatchTest, AHatchOutsideATakeoffItemIsLeftAlone) {
  plan.SetCurrentGroup(QStringLiteral("_R9"));
  // The group has a hatch but no gather record, which is the one thing the edit needs before it
  // can start.
  const int32_t h = plan.AddHatchPoly(4, {0, 10, 10, 0}, {0, 0, 10, 10});
  plan.SetCurrentGroup(QString());
  TraceCapture trace;
  EXPECT_FALSE(EditHatch_Edit(nullptr, h));  // no GatherData: no dialog either
  EXPECT_TRUE(trace.contains({"EditHatch_Edit", "FuncFail"}));
}

// ---- the command --------------------------------------------------------------------

class EditHatchCommandTest : public EditHatchTest {
 protected:
  // The base SetUp comes first because it prepares the plan that Com_InitLayerState reads. The
  // context keeps a pointer to `main`, which lives as long as the fixture.
  void SetUp() override {
    EditHatchTest::SetUp();
    ctx().frmMain = &main;
    Com_InitLayerState(plan);
  }
  // Id 1 is a mouse press and id 3 a key. The result is true when the command has ended and false
  // while it waits for more input.
  bool down(double x, double y, short button = 1) { return cmd.Eventaction(nullptr, 1, QString(), 0, 0, button, x, y); }
  bool key(const QString& k) { return cmd.Eventaction(nullptr, 3, k, 0, 0, 0, 0, 0); }
  bool event(short id) { return cmd.Eventaction(nullptr, id, QString(), 0, 0, 0, 0, 0); }
  FakeMainWindow main;
  clsCmdEditHatch cmd;
};

TEST_F(EditHatchCommandTest, EitherButtonPicksOnAreaAndKeepsItsFlags) {
  const int32_t old = item(QStringLiteral("_R1_A1"), 0, 0);
  int nLayer = 0;
  bool w0, s0, p0;
  // The three layer flags are read before the command starts and compared at the end, so a flag
  // changed for picking has to be put back.
  ASSERT_TRUE(plan.GetLayerNameInfo(QStringLiteral("Area"), nLayer, w0, s0, p0));
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(main.prompt(), QStringLiteral("変更するハッチングを選択して下さい。"));

  EXPECT_FALSE(down(5000, 5000));  // nothing there: wait
  ui.queueDialog(QStringLiteral("frmCmdEditHatch")).set(QStringLiteral("sldHatch"), QStringLiteral("2")).press(QStringLiteral("cmdRet0"));
  // The centre of the 1000 by 1000 item, pressed with button 2. With a single hatch under the
  // cursor the dialog opens at once, so its script must be queued by now.
  EXPECT_TRUE(down(500, 500, 2));
  EXPECT_FALSE(plan.DrawElement(old));
  const auto hatches = hatchesOf(QStringLiteral("_R1_A1"));
  ASSERT_EQ(hatches.size(), 1u);
  const auto* g = std::get_if<cad::HatchGeom>(&plan.record(hatches[0])->geom);
  // Slider step 2 gives 0.1 / 0.01 = 10.
  EXPECT_DOUBLE_EQ(g->setting.scale, 10);
  bool w1, s1, p1;
  plan.GetLayerNameInfo(QStringLiteral("Area"), nLayer, w1, s1, p1);
  EXPECT_EQ(std::tie(w1, s1, p1), std::tie(w0, s0, p0));
  // The mask again lets every element through, so the picking filter does not outlive the command.
  EXPECT_EQ(plan.MaskedElements().Count(), plan.elementCount());
}

TEST_F(EditHatchCommandTest, OverlappingHatchesAreCycledAndConfirmedByEnter) {
  const int32_t first = item(QStringLiteral("_R1_A1"), 0, 0);
  // This square runs from 500 to 1500 and the first from 0 to 1000, so (700, 700) lies in both.
  const int32_t second = item(QStringLiteral("_R1_A2"), 500, 500);
  cmd.Execute(nullptr);
  // Two candidates open no dialog. The command stays pending until one is confirmed.
  EXPECT_FALSE(down(700, 700));
  ASSERT_TRUE(cmd.pending());
  EXPECT_FALSE(event(6));  // F8 drops the candidates
  EXPECT_FALSE(cmd.pending());
  EXPECT_FALSE(down(700, 700));
  EXPECT_FALSE(down(700, 700));  // the next candidate
  // Queued only now: the clicks above must not open the dialog, and Enter does.
  ui.queueDialog(QStringLiteral("frmCmdEditHatch")).press(QStringLiteral("cmdRet0"));
  EXPECT_TRUE(key(QStringLiteral("\r")));
  // exactly one of the two was replaced
  EXPECT_NE(static_cast<bool>(plan.DrawElement(first)), static_cast<bool>(plan.DrawElement(second)));
}

TEST_F(EditHatchCommandTest, EscEndsWithoutChange) {
  item(QStringLiteral("_R1_A1"), 0, 0);
  item(QStringLiteral("_R1_A2"), 500, 500);
  const int count = plan.elementCount();
  cmd.Execute(nullptr);
  EXPECT_FALSE(down(700, 700));
  // 999 is the Esc event. It ends the command, drops the candidates and leaves the number of
  // elements as it was.
  EXPECT_TRUE(event(999));
  EXPECT_FALSE(cmd.pending());
  EXPECT_EQ(plan.elementCount(), count);
}

}  // namespace
}  // namespace qdmx::test
