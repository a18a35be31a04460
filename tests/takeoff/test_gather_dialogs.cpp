// The settings dialog frmGatherMsr and the result dialog frmCmdGather_3.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "support/scripted_ui.h"
#include "takeoff/frm_cmd_gather_3.h"
#include "takeoff/frm_gather_msr.h"
#include "takeoff/gather_internal.h"
#include "takeoff/gather_master.h"
#include "takeoff_fixture.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"
#include "platform/ui_seam.h"

namespace qdmx {
namespace {

// The visible caption of a named control of a dialog.
QString captionOf(const QWidget& dlg, const QString& name) {
  // findChild searches the whole widget tree, so controls nested in group boxes are found too. The
  // marker strings returned for a missing or captionless control make a comparison fail with
  // readable text instead of dereferencing null.
  const QObject* o = dlg.findChild<QObject*>(name);
  if (!o) return QStringLiteral("<missing>");
  if (auto* l = qobject_cast<const QLabel*>(o)) return l->text();
  // QAbstractButton is the common base of push buttons and radio buttons, so one cast serves both
  // kinds. QGroupBox does not derive from it and needs its own branch.
  if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(o)) return g->title();
  return QStringLiteral("<no caption>");
}

using Captions = std::vector<std::pair<const char*, const char*>>;

// Uses EXPECT rather than ASSERT so that one run reports every wrong caption, each with its
// control name.
void expectCaptions(const QWidget& dlg, const Captions& table) {
  for (const auto& [name, caption] : table)
    EXPECT_EQ(captionOf(dlg, QString::fromUtf8(name)), QString::fromUtf8(caption)) << name;
}

// The helpers are protected because each TEST_F body becomes a member of a class derived from this
// fixture.
class Settings : public test::TakeoffTest {
 protected:
  // wallHeigh, wallWidth and mode start at -1 because 0 is a result the tests expect. A field that
  // GetData leaves untouched therefore cannot pass for a real 0.
  struct Answers {
    bool ok = false;
    QString stair, name, parts, finish;
    double ceiling = 0, wood = 0, wallHeigh = -1, wallWidth = -1, depth = 0;
    short ref = 0, mode = -1;
    bool depthFlag = false;
  };
  Answers read(const frmGatherMsr& dlg) {
    Answers a;
    // GetData fills its arguments by reference in this fixed order. The neighbouring doubles would
    // swap without a compile error, so keep the order in step with the dialog.
    a.ok = dlg.GetData(a.stair, a.name, a.ceiling, a.wood, a.ref, a.mode, a.wallHeigh, a.wallWidth, a.depth,
                       a.parts, a.finish, a.depthFlag);
    return a;
  }
};

TEST_F(Settings, WallFinishGivesStripBaseAndHeight) {
  test::ScriptedUi ui;
  frmGatherMsr dlg;
  ASSERT_TRUE(dlg.setData(QStringLiteral("1F"), 101, QStringLiteral("事務室"), 0, 2400, 60, 0, 0, 0));
  EXPECT_EQ(dlg.imnCount->value(), 1);  // a count of 0 shows 1
  // The proposed height is ceiling height minus skirting height: 2400 - 60 = 2340. The formula
  // label shows the same subtraction.
  EXPECT_EQ(dlg.imnWallHeigh->value(), 2340);
  EXPECT_EQ(dlg.lblFormula->text(), QStringLiteral("(2400-60)"));
  // The script has to be queued before ShowModal, which plays it. A grid cell is written here as
  // [row,column], so [2,3] is row 2, whereas spGather->text() and spGather_Click() take the column
  // first.
  ui.queueDialog(QStringLiteral("frmGatherMsr"))
      .set(QStringLiteral("cmbGather"), QStringLiteral("壁"))
      .set(QStringLiteral("spGather[2,3]"), QString())
      .press(QStringLiteral("cmdRet_0"));
  EXPECT_EQ(ShowModal(&dlg), QDialog::Accepted);
  // isHidden reports the control's own hide state, so it still works once the dialog has closed.
  // isVisible would be false by then whatever the chosen part.
  EXPECT_FALSE(dlg.fraWallHeigh->isHidden());
  const Answers a = read(dlg);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.parts, QStringLiteral("03"));
  EXPECT_EQ(a.finish, QStringLiteral("0302"));
  EXPECT_EQ(a.ref, 1);
  EXPECT_EQ(a.mode, 0);  // a wall area on a plan is measured as a length
  // The two values are easily confused: wallWidth carries the height of the measured strip (2340),
  // while wallHeigh carries the base it starts from, here the 60 of the skirting.
  EXPECT_EQ(a.wallWidth, 2340);
  EXPECT_EQ(a.wallHeigh, 60);
}

TEST_F(Settings, CaptionsAndControls) {
  frmGatherMsr dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("仕上拾い"));
  expectCaptions(dlg, {{"Frame1", "部屋情報"},
                       {"Frame2", "計測方法"},
                       {"optRef_0", "参照計測"},
                       {"optRef_1", "範囲計測"},
                       {"lblGather", "部　位"},
                       {"lblDpmm", "㎜"},
                       {"fraWallHeigh", "壁高"},
                       {"optWallHeigh_0", "壁高 - 巾木高さ"},
                       {"optWallHeigh_1", "壁高"},
                       {"optWallHeigh_2", "任意"},
                       {"lblWallHeigh", "壁高"},
                       {"lblWhmm", "㎜"},
                       {"Label7", "仕上表"},
                       {"cmdRet_0", "OK"},
                       {"cmdRet_1", "キャンセル"}});
  // The first radio button is the default, which is why the wall test gets ref 1 without touching
  // it. Choosing optRef_1 gives 2.
  EXPECT_TRUE(dlg.optRef[0]->isChecked());
  // height and depth controls only show for parts that need them
  EXPECT_TRUE(dlg.fraWallHeigh->isHidden());
  EXPECT_TRUE(dlg.imnDepth->isHidden());
  ASSERT_TRUE(dlg.setData(QStringLiteral("1F"), 101, QStringLiteral("事務室"), 1, 2400, 60, 0, 0, 0));
  const QString heads[5] = {QStringLiteral("ﾘｽﾄｺｰﾄﾞ"), QStringLiteral("場所"), QStringLiteral("材料"),
                            QStringLiteral("規格"), QStringLiteral("単位")};
  // Row 0 of the grid holds the headings and columns count from 1, hence c + 1.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(dlg.spGather->text(c + 1, 0), heads[c]) << c;
}

TEST_F(Settings, RefusalsKeepTheDialogOpen) {
  test::ScriptedUi ui;
  frmGatherMsr dlg;
  // Ceiling and skirting are both 0, so the computed wall height is 0 as well and OK must be
  // refused.
  ASSERT_TRUE(dlg.setData(QStringLiteral("1F"), 101, QStringLiteral("事務室"), 1, 0, 0, 0, 0, 0));
  ui.queueAnswer(vbOK, QStringLiteral("壁高さを入力してください"));
  ui.queueDialog(QStringLiteral("frmGatherMsr"))
      .press(QStringLiteral("cmdRet_0"))  // no finish chosen: nothing happens
      .set(QStringLiteral("cmbGather"), QStringLiteral("壁"))
      .set(QStringLiteral("spGather[1,1]"), QString())
      .press(QStringLiteral("cmdRet_0"))  // wall height 0
      .press(QStringLiteral("cmdRet_1"));
  EXPECT_EQ(ShowModal(&dlg), QDialog::Rejected);
  // Exactly one box shows that the first OK, pressed with no finish chosen, was ignored silently
  // and only the zero height raised a message.
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].text, QStringLiteral("壁高さを入力してください"));
  EXPECT_FALSE(read(dlg).ok);

  // A misc-area row without any code cannot be chosen.
  ctx().FinishMaster << QStringLiteral("B\t\t\t雑\t材\t\t式\t4");
  // The dialog is filled after the row has been appended to the master, so the row without a code
  // appears in its list.
  frmGatherMsr misc;
  ASSERT_TRUE(misc.setData(QStringLiteral("ZZ"), 1, QStringLiteral("雑"), 1, 0, 0, 0, 2, 0));
  const int row = misc.finishRows();
  // Guards the script below: the appended row must be the last one and have an empty code column,
  // otherwise the click would test an ordinary finish.
  ASSERT_EQ(misc.spGather->text(1, row), QString());
  ui.queueAnswer(vbOK, QStringLiteral("仕上げを選択してください"));
  ui.queueDialog(QStringLiteral("frmGatherMsr"))
      .set(QStringLiteral("spGather[%1,2]").arg(row), QString())
      .press(QStringLiteral("cmdRet_0"))
      .press(QStringLiteral("cmdRet_1"));
  EXPECT_EQ(ShowModal(&misc), QDialog::Rejected);
  // The same ScriptedUi serves both dialogs, so its message list keeps growing: one box from the
  // first dialog plus one from this one.
  ASSERT_EQ(ui.messageBoxes().size(), 2);
  EXPECT_EQ(ui.messageBoxes()[1].text, QStringLiteral("仕上げを選択してください"));
  // The low three bits of the message box flags select the button set. Masking with 7 drops the
  // icon bits.
  EXPECT_EQ(ui.messageBoxes()[1].flags & 7, vbOKOnly);
  EXPECT_FALSE(read(misc).ok);
}

TEST_F(Settings, SkirtingWithoutHeightTakesOneHundred) {
  test::ScriptedUi ui;
  frmGatherMsr dlg;
  // The skirting height is passed as 0, which triggers the fallback to 100 checked below.
  ASSERT_TRUE(dlg.setData(QStringLiteral("1F"), 101, QStringLiteral("事務室"), 1, 2400, 0, 0, 0, 0));
  ui.queueDialog(QStringLiteral("frmGatherMsr"))
      .set(QStringLiteral("cmbGather"), QStringLiteral("巾木"))
      .set(QStringLiteral("optRef_1"), QStringLiteral("1"))
      .set(QStringLiteral("spGather[1,2]"), QString())
      .press(QStringLiteral("cmdRet_0"));
  ShowModal(&dlg);
  const Answers a = read(dlg);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.ref, 2);
  EXPECT_EQ(a.wood, 100);
  // For a skirting the strip is as high as the skirting itself (100) and starts from 0, unlike a
  // wall, which starts above the skirting.
  EXPECT_EQ(a.wallWidth, 100);
  EXPECT_EQ(a.wallHeigh, 0);
}

TEST_F(Settings, FinishBlocksMiscAreasAndTheElevationTakeoff) {
  // A finish over three rows is one block, chosen by a click on any row.
  ctx().FinishMaster << QStringLiteral("A\t09\t間仕切") << QStringLiteral("B\t09\t0901\t間\tA\t\t㎡\t2")
                     << QStringLiteral("B\t09\t0901\t間\tB\t\t㎡\t2") << QStringLiteral("B\t09\t0901\t間\tC\t\t㎡\t2")
                     << QStringLiteral("B\t09\t0902\t間\tD\t\tｍ\t1");
  frmGatherMsr dlg;
  ASSERT_TRUE(dlg.setData(QStringLiteral("1F"), 1, QStringLiteral("室"), 1, 2400, 60, 0, 0, 0));
  ASSERT_TRUE(dlg.cmbGather_Click(dlg.cmbGather->findText(QStringLiteral("間仕切"))));
  // Consecutive rows with the same finish code form a block. Rows 1 to 3 share 0901 and row 4 is
  // 0902, so the blocks start at rows 1 and 4.
  EXPECT_EQ(dlg.blockStarts(), (QList<int>{1, 4}));
  // Column 1, row 3 is the last row of the first block. The click must resolve to the block's
  // start row and select all three rows.
  dlg.spGather_Click(1, 3);
  EXPECT_EQ(dlg.selectedBlock(), 1);
  EXPECT_EQ(dlg.finishCode(), QStringLiteral("0901"));
  EXPECT_EQ(dlg.spGather->selectedRows(), (QList<int>{1, 2, 3}));
  // Counts cannot be referenced.
  dlg.cmbGather_Click(dlg.cmbGather->findText(QStringLiteral("建具")));
  dlg.spGather_Click(1, 1);
  EXPECT_FALSE(dlg.optRef[0]->isEnabled());

  frmGatherMsr misc;
  // With 2 as the eighth argument the dialog lists misc-area finishes at once. There is no part to
  // choose, so the combo box is hidden.
  ASSERT_TRUE(misc.setData(QStringLiteral("ZZ"), 1, QStringLiteral("雑"), 1, 0, 0, 0, 2, 0));
  EXPECT_TRUE(misc.cmbGather->isHidden());
  EXPECT_EQ(misc.finishRows(), 2);
  EXPECT_EQ(misc.spGather->text(1, 1), QStringLiteral("9901"));

  test::ScriptedUi ui;
  frmGatherMsr elev;
  // With 1 as the last argument the dialog works for the elevation, and the part list shrinks to
  // the wall entry alone.
  ASSERT_TRUE(elev.setData(QStringLiteral("1F"), 1, QStringLiteral("室"), 1, 2400, 60, 0, 0, 1));
  EXPECT_EQ(elev.cmbGather->count(), 1);
  EXPECT_EQ(elev.cmbGather->itemText(0), QStringLiteral("壁"));
  // A length finish is refused on the elevation.
  ctx().FinishMaster << QStringLiteral("B\t03\t0309\t壁\t見切\t\tｍ\t1");
  // The master row was added after setData, so the part has to be clicked again to refill the
  // grid. The new row then stands at row 3.
  elev.cmbGather_Click(0);
  ui.queueAnswer(vbOK, QStringLiteral("長さ・個所拾いは立面展開図では操作できません。"));
  elev.spGather_Click(1, 3);
  // Block numbers are start rows counted from 1, which leaves 0 to mean that nothing is selected.
  EXPECT_EQ(elev.selectedBlock(), 0);
}

// A fixture of its own gives these tests a separate suite name, so CaptionsAndControls can exist
// for both dialogs.
class Result : public test::TakeoffTest {};

TEST_F(Result, CaptionsAndControls) {
  frmCmdGather_3 dlg;
  dlg.setData(QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("1F"), 101, QStringLiteral("事務室"),
              8.64, QStringLiteral("3.60*2.40"));
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("計測結果確認"));
  expectCaptions(dlg, {{"lblStair", "階"},
                       {"lblNo", "部屋NO"},
                       {"lblName", "部屋名称"},
                       {"lblPotion", "仕上"},
                       {"Label4", "計測結果"},
                       {"Label5", "計算式"},
                       {"cmdContinues", "連続拾い"},
                       {"cmdNext", "次の仕上"},
                       {"cmdEnd", "終了"},
                       {"cmdCancel", "ｷｬﾝｾﾙ"}});
  EXPECT_EQ(dlg.cmdContinues->toolTip(), QStringLiteral("同じ仕上を続けて計測"));
  EXPECT_EQ(dlg.cmdNext->toolTip(), QStringLiteral("別の部位や異なる仕上を計測"));
  const QString heads[5] = {QStringLiteral("ﾘｽﾄｺｰﾄﾞ"), QStringLiteral("場所"), QStringLiteral("材料"),
                            QStringLiteral("規格"), QStringLiteral("単位")};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(dlg.vaSpread->text(c + 1, 0), heads[c]) << c;
  EXPECT_EQ(dlg.vaSpread->maxCols(), 5);
}

TEST_F(Result, ValueFollowsTheFormulaAndBadOnesAreRefused) {
  test::ScriptedUi ui;
  frmCmdGather_3 dlg;
  dlg.setData(QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("1F"), 101, QStringLiteral("事務室"),
              8.64, QStringLiteral("3.60*2.40"));
  EXPECT_EQ(dlg.valueText(), QStringLiteral("8.64"));
  EXPECT_EQ(dlg.vaSpread->maxRows(), 1);
  EXPECT_EQ(dlg.vaSpread->text(1, 1), QStringLiteral("010101"));
  ui.queueAnswer(vbOK, QStringLiteral("計算式を再設定して下さい"));
  ui.queueAnswer(vbOK, QStringLiteral("上限の文字数 1024"));
  // Three attempts in one session: an unclosed bracket, then a formula of 1032 characters ("1",
  // "+" and 1030 zeros) against the limit of 1024, then a valid one. The first two keep the dialog
  // open and use up the queued answers in order.
  ui.queueDialog(QStringLiteral("frmCmdGather_3"))
      .set(QStringLiteral("txtCulFormula"), QStringLiteral("(3.60*2.40"))
      .press(QStringLiteral("cmdNext"))
      .set(QStringLiteral("txtCulFormula"), QStringLiteral("1") + QString(1030, QLatin1Char('0')).prepend(QStringLiteral("+")))
      .press(QStringLiteral("cmdNext"))
      .set(QStringLiteral("txtCulFormula"), QStringLiteral("(3.60*2.40)*2"))
      .press(QStringLiteral("cmdNext"));
  ShowModal(&dlg);
  // value(0) yields a default entry when no box was shown, so the check fails instead of reading
  // past the end of the list.
  EXPECT_EQ(ui.messageBoxes().value(0).title, QStringLiteral("Chkeck"));
  EXPECT_EQ(dlg.pb_nEventID, frmCmdGather_3::kNext);
  // The value is recalculated from the edited formula: 3.60 * 2.40 * 2 = 17.28, replacing the 8.64
  // passed to setData.
  EXPECT_EQ(dlg.valueText(), QStringLiteral("17.28"));
}

TEST_F(Result, CountsStayBelow32767AndCancelAlwaysCloses) {
  test::ScriptedUi ui;
  frmCmdGather_3 dlg;
  dlg.setData(QStringLiteral("06"), QStringLiteral("0601"), QStringLiteral("1F"), 101, QStringLiteral("事務室"), 4,
              QStringLiteral("4"));
  EXPECT_EQ(dlg.qtyClass(), kQtyCount);
  ui.queueAnswer(vbOK, QStringLiteral("計算式を再設定して下さい"));
  // 40000 is too large for a count, so cmdEnd is refused. Cancel must then close the dialog
  // although the bad formula is still in the box.
  ui.queueDialog(QStringLiteral("frmCmdGather_3"))
      .set(QStringLiteral("txtCulFormula"), QStringLiteral("40000"))
      .press(QStringLiteral("cmdEnd"))
      .press(QStringLiteral("cmdCancel"));
  ShowModal(&dlg);
  EXPECT_EQ(dlg.valueText(), QStringLiteral("err"));
  EXPECT_EQ(dlg.pb_nEventID, frmCmdGather_3::kCancel);
  // 32767 is itself refused, so the bound is exclusive. 2-3 gives -1, which shows that a negative
  // count is refused as well.
  for (const char* f : {"32767", "2-3"}) {
    dlg.txtCulFormula->setText(QString::fromLatin1(f));
    EXPECT_EQ(dlg.valueText(), QStringLiteral("err")) << f;
  }
  // The error does not stick: a valid formula brings the value back, and counts too are shown with
  // two decimals.
  dlg.txtCulFormula->setText(QStringLiteral("12"));
  EXPECT_EQ(dlg.valueText(), QStringLiteral("12.00"));
}

TEST_F(Result, WarningNearTheFormulaLimit) {
  test::ScriptedUi ui;
  // The warning starts above 950 characters, so 950 stays silent and 951 raises it, well before
  // the hard limit of 1024.
  Gather_WarnFormulaLength(QString(950, QLatin1Char('1')));
  EXPECT_TRUE(ui.messageBoxes().isEmpty());
  ui.queueAnswer(vbOK);
  Gather_WarnFormulaLength(QString(951, QLatin1Char('1')));
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("文字数上限に近づいています"));
  EXPECT_EQ(ui.messageBoxes()[0].text,
            QStringLiteral("文字数が計算式の上限に近づいています。\n\n   現在の文字数 951\n   上限の文字数 1024"));
}

}  // namespace
}  // namespace qdmx
