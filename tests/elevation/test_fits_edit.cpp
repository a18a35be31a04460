// The commands on placed fittings through the command manager: edit (34),
// copy (32), move (33) and delete (35), and the formula helpers they share.
#include <QFile>
#include <QTemporaryDir>

#include <variant>

#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/tor_groups.h"
#include "dev_view_fixture.h"
#include "elevation/commands/clsCmdFitsCopy.h"
#include "elevation/commands/clsCmdFitsDelete.h"
#include "elevation/commands/clsCmdFitsEdit.h"
#include "elevation/commands/clsCmdFitsMove.h"
#include "elevation/elevation_register.h"
#include "elevation/fits_edit.h"
#include "platform/trace.h"

namespace qdmx::test {
namespace {

// Runs the fitting commands on the real command manager against a small finish master. Tests draw
// items and fittings with the helpers, queue the answers of dialogs and message boxes, and only
// then send the events that open them, since a command runs its dialog inside the click.
class FitsEdit : public DevViewTest {
 protected:
  // The master is supplied twice, as a file in the data folder and as lines in memory, with the
  // same rows in both. AW1 is 900 by 2000 and AW2 is 800 by 1800, so one AW1 takes 1.8 and one AW2
  // takes 1.44 from an area; the expected values below rest on these sizes.
  void SetUp() override {
    DevViewTest::SetUp();
    Com_InitLayer(cb);
    Elevation_Register();
    const QStringList lines = {QStringLiteral("E\t03"), QStringLiteral("F\tAW1\tx\t900\t2000\t0\t0\t0\t0\t0"),
                               QStringLiteral("F\tAW2\tx\t800\t1800\t0\t0\t0\t0\t0")};
    QFile f(dir.filePath(QStringLiteral("ZABMst.Dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    f.close();
    ctx().g_cDataFolder = dir.path() + QStringLiteral("/");
    ctx().FinishMaster = lines;
    plan.SetViewArea(-1000, -1000, 9000, 5000);
  }

  // A fitting as the face placements draw it: paint, outline and the text at
  // its centre, w by h around (cx, cy), with its record.
  void fit(cad::CadControl& v, const QString& g, double cx, double cy, const QString& mark, const QString& label,
           double w = 900, double h = 2000) {
    // A closed outline of five points starting at the lower left. With the default size and centre
    // (1000, 1200) it runs from 550 to 1450 and from 200 to 2200, which is why many tests click at
    // x 550 to hit its left side.
    const std::vector<double> X = {cx - w / 2, cx - w / 2, cx + w / 2, cx + w / 2, cx - w / 2};
    const std::vector<double> Y = {cy - h / 2, cy + h / 2, cy + h / 2, cy - h / 2, cy - h / 2};
    v.PushAttr();
    Com_SetLayer(v, QStringLiteral("Fits"));
    v.SetCurrentGroup(g);
    v.AddPaintPoly(5, X, Y, v.ColorPallet(0));
    v.AddPoly(5, X, Y);
    v.SetTextPosition(4);
    v.AddString(1, cx, cy, label);
    v.SetCurrentGroup(QString());
    v.PopAttr();
    // The record is filled with values a test can recognise later. Wall detail number 7 differs
    // from the low numbers item() hands out, so an edit that writes the real wall number shows up.
    FitsData f;
    f.nFitsFlag = -1;
    f.cMark = mark;
    f.cLabel = label;
    f.dArea = 1.8;
    f.nWallDetailNum = 7;
    f.nPCnt = 5;
    f.dPolyX = X;
    f.dPolyY = Y;
    // Five or more underscores mean two rooms, as in _R12_L3_R13_L1_F7. The outline is then stored
    // twice, one after the other, while nPCnt stays the number of points of a single outline.
    if (g.count(u'_') >= 5) {  // a fitting of two rooms holds an outline for each
      f.dPolyX.insert(f.dPolyX.end(), X.begin(), X.end());
      f.dPolyY.insert(f.dPolyY.end(), Y.begin(), Y.end());
    }
    // The record hangs on the group's element, so it can be stored only after the members above
    // have been drawn under that name.
    ASSERT_TRUE(IO_SetFitsData(v, v.groupElementNo(g), f));
  }
  void fit(const QString& g, double cx, double cy, const QString& mark, const QString& label) {
    fit(plan, g, cx, cy, mark, label);
  }
  // A take-off item with its record: a wall face of an elevation drawing on
  // "Area" (outline and hatch), or a line on "Leng".
  void item(const QString& g, const QString& layer, double x0, double y0, double x1, double y1,
            const QString& formula) {
    plan.PushAttr();
    Com_SetLayer(plan, layer);
    plan.SetCurrentGroup(g);
    if (layer == QStringLiteral("Area")) {
      const std::vector<double> X = {x0, x1, x1, x0, x0}, Y = {y0, y0, y1, y1, y0};
      for (int i = 0; i < 4; ++i) plan.AddLine(X[i], Y[i], X[i + 1], Y[i + 1]);
      plan.AddHatchPoly(5, X, Y);
    } else {
      plan.AddLine(x0, y0, x1, y1);
    }
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    GatherData d;
    // Each item gets its own detail number, counting from 1 within a test, so that a fitting can
    // be matched to the wall it was deducted from.
    d.nDetailNum = static_cast<int16_t>(++details);
    d.cPartsCode = QStringLiteral("03");
    d.cAreaFormula = formula;
    // The stored area is calculated from the formula with the master's sizes, so 12.00-AW1 starts
    // out as 10.2 and formula and area agree before a command changes them.
    double v = 0;
    Calc_GetCalcValue(&plan, formula, 0, kCalcArea, v);
    d.dArea = v;
    ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(g), d));
  }
  // Uses EXPECT because ASSERT cannot leave a function that returns a value. If reading fails, the
  // test is marked as failed and goes on with an empty record.
  GatherData record(const QString& g) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(plan, plan.groupElementNo(g), d)) << g.toStdString();
    return d;
  }
  FitsData fits(const QString& g, cad::CadControl* v = nullptr) {
    cad::CadControl& view = v ? *v : plan;
    FitsData d;
    EXPECT_TRUE(IO_GetFitsData(view, view.groupElementNo(g), d)) << g.toStdString();
    return d;
  }
  // Gives the text of the first string element of the group, or an empty string when it has none
  // or the group does not exist.
  QString text(const QString& g) {
    const cad::ElementList m = plan.GroupElements(g);
    for (int i = 0; i < m.Count(); ++i)
      if (const cad::ElementRecord* r = plan.record(m.ElmNo(i)))
        if (const auto* s = std::get_if<cad::StringGeom>(&r->geom)) return s->text;
    return QString();
  }
  bool exists(const QString& g, cad::CadControl* v = nullptr) { return (v ? v : &plan)->groupExists(g); }

  void click(double x, double y) { Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, x, y); }
  void enter() { Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0); }
  void f8() { Cmd_EventAction(kEvtStepBack, QString(), 0, 0, 0, 0, 0); }
  template <class T>
  std::shared_ptr<T> top() {
    // Null when no command is running or the top one is of another type, so tests assert on it to
    // show that a command has restarted itself.
    return std::dynamic_pointer_cast<T>(Cmd_GetTopCommand());
  }
  // Queues the answer for the fitting dialog: the count, a click on the row of the master, then
  // OK. It must be called before the click that opens the dialog. Row 2 is AW2.
  void chooseRow(int row, const QString& count = QStringLiteral("1")) {
    ui.queueDialog(QStringLiteral("frmCmdAddFits"))
        .set(QStringLiteral("txtFitsNum"), count)
        .click(QStringLiteral("vaSpread[%1,2]").arg(row))
        .press(QStringLiteral("cmdOK"));
  }

  QTemporaryDir dir;
  int details = 0;
};

// ---- the shared helpers ------------------------------------------------------------

TEST_F(FitsEdit, TermsComeOutWholeAndOnlyWhereTheyEnd) {
  // A term is removed only where it ends, at the end of the formula or before a minus or closing
  // bracket. AW1 is therefore not found inside AW12, nor before *2, which would leave a broken
  // factor. A bracketed term goes together with its brackets, and of two equal terms only one is
  // taken.
  struct Case { const char* formula; const char* label; bool found; const char* left; } cases[] = {
      {"12.00-AW1", "AW1", true, "12.00"},
      {"12.00-AW1-AW12", "AW1", true, "12.00-AW12"},
      {"12.00-AW12", "AW1", false, "12.00-AW12"},
      {"12.00-AW1*2", "AW1", false, "12.00-AW1*2"},
      {"12.00-AW1*2-AW1", "AW1*2", true, "12.00-AW1"},
      {"12.00-(AW1*2)-AW1", "AW1*2", true, "12.00-AW1"},
      {"(12.00-AW1)*2", "AW1", true, "(12.00)*2"},
      {"12.00-AW1-AW1", "AW1", true, "12.00-AW1"},
      {"12.00", "", false, "12.00"},
  };
  for (const Case& c : cases) {
    QString f = QString::fromUtf8(c.formula);
    // When nothing is found, the result is False and the formula must be left exactly as it was,
    // which the check on the remaining text covers for the refused cases too.
    EXPECT_EQ(FitsEdit_RemoveTerm(f, QString::fromUtf8(c.label)), c.found) << c.formula << " " << c.label;
    EXPECT_EQ(f, QString::fromUtf8(c.left)) << c.formula << " " << c.label;
  }
  // A label that is itself a product gets brackets, so that it is subtracted as a whole; a single
  // mark needs none.
  EXPECT_EQ(FitsEdit_BracketedTerm(QStringLiteral("AW1")), QStringLiteral("-AW1"));
  EXPECT_EQ(FitsEdit_BracketedTerm(QStringLiteral("0.9*2")), QStringLiteral("-(0.9*2)"));
  // A fitting name has four parts for one room or six for two, counting the empty one in front,
  // and its last part begins with F. Five parts, seven parts or another last letter are refused.
  for (const char* g : {"_R12_L3_F5", "_R12_A3_F2", "_R12_L3_R13_L1_F5"})
    EXPECT_TRUE(FitsEdit_IsFittingGroup(QString::fromLatin1(g))) << g;
  for (const char* g : {"", "_R12", "_R12_L3", "_R12_L3_X5", "_R12_L3_R13_F5", "_R12_L3_F5_F6_F7_F8"})
    EXPECT_FALSE(FitsEdit_IsFittingGroup(QString::fromLatin1(g))) << g;
  EXPECT_EQ(FitsEdit_ParentName(QStringLiteral("_R12_L3_R13_L1_F5")), QStringLiteral("_R12_L3"));
  // The edit command is narrower than the shared check: it takes one-room fittings only and
  // refuses the two-room name accepted above.
  EXPECT_TRUE(clsCmdFitsEdit::IsFits(QStringLiteral("_R12_A3_F2")));
  EXPECT_FALSE(clsCmdFitsEdit::IsFits(QStringLiteral("_R12_L3_R13_L1_F5")));
  EXPECT_FALSE(clsCmdFitsEdit::IsFits(QStringLiteral("_R12_L3")));
  EXPECT_FALSE(clsCmdFitsEdit::IsFits(QString()));
}

// ---- edit (34) -------------------------------------------------------------------

TEST_F(FitsEdit, EditTradesTheOldTermForTheNewAndCentresTheNewFittingOnTheClick) {
  item(QStringLiteral("_R12_L3"), QStringLiteral("Leng"), 0, 0, 4000, 0, QStringLiteral("12.00-AW1"));
  fit(QStringLiteral("_R12_L3_F5"), 1000, 1000, QStringLiteral("AW1"), QStringLiteral("AW1"));
  // Reads the highest numbers used in the plan so that new groups continue from them. With F5
  // present, the replacement is F6.
  Tor_GetGroupMaxValue(plan);
  Cmd_Execute(34);
  EXPECT_EQ(main.text, QStringLiteral("建具情報を変更する建具を選択して下さい"));
  chooseRow(2, QStringLiteral("2"));
  // Near the old fitting's left edge: the new one is centred there.
  f8();
  // Before a fitting is chosen there is no step to go back to, so F8 only beeps and the command
  // stays ready for the click.
  EXPECT_EQ(ui.beepCount(), 1);
  click(700, 1000);
  EXPECT_FALSE(exists(QStringLiteral("_R12_L3_F5")));
  ASSERT_TRUE(exists(QStringLiteral("_R12_L3_F6")));
  const GatherData w = record(QStringLiteral("_R12_L3"));
  EXPECT_EQ(w.cAreaFormula, QStringLiteral("12.00-(AW2*2)"));
  // The old term is gone and two AW2 are deducted: 0.8*1.8*2 = 2.88, and 12.00 - 2.88 = 9.12. The
  // fitting's own area is that of a single piece, 1.44.
  EXPECT_DOUBLE_EQ(w.dArea, 9.12);
  const FitsData f = fits(QStringLiteral("_R12_L3_F6"));
  EXPECT_EQ(f.cMark, QStringLiteral("AW2"));
  EXPECT_EQ(f.cLabel, QStringLiteral("AW2*2"));
  EXPECT_EQ(f.nFitsFlag, -1);
  EXPECT_EQ(f.nWallDetailNum, w.nDetailNum);
  EXPECT_DOUBLE_EQ(f.dArea, 1.44);
  ASSERT_EQ(f.nPCnt, 5);
  // The new outline is centred on the click at 700, not on the old centre at 1000: 700 - 800/2 =
  // 300 and 1000 - 1800/2 = 100, with the far corner at 1100 and 1900.
  EXPECT_DOUBLE_EQ(f.dPolyX[0], 300);
  EXPECT_DOUBLE_EQ(f.dPolyY[0], 100);
  EXPECT_DOUBLE_EQ(f.dPolyX[2], 1100);
  EXPECT_DOUBLE_EQ(f.dPolyY[2], 1900);
  EXPECT_EQ(text(QStringLiteral("_R12_L3_F6")), QStringLiteral("AW2*2"));
  EXPECT_EQ(countType(plan, QStringLiteral("_R12_L3_F6"), 17), 1);
  EXPECT_EQ(countType(plan, QStringLiteral("_R12_L3_F6"), 5), 1);
  EXPECT_EQ(plan.GroupElement(QStringLiteral("_R12_L3_F6")).Layer(), 104);
  EXPECT_EQ(main.undo, 1);
  // Restarted for the next fitting; Esc ends it.
  ASSERT_TRUE(top<clsCmdFitsEdit>());
  Cmd_Cancel();
  EXPECT_FALSE(Cmd_IsActive());
  // One undo step takes the whole edit back.
  ASSERT_TRUE(plan.Undo());
  // Drawing, record and formula must all return in the single undo step, or the wall's formula
  // would no longer fit the fittings drawn on it.
  EXPECT_TRUE(exists(QStringLiteral("_R12_L3_F5")));
  EXPECT_FALSE(exists(QStringLiteral("_R12_L3_F6")));
  EXPECT_EQ(record(QStringLiteral("_R12_L3")).cAreaFormula, QStringLiteral("12.00-AW1"));
}

TEST_F(FitsEdit, EditToAnOpeningWritesItsPlainLabelAndAMissingOldTermIsTraced) {
  // The wall's formula has no AW1 although the fitting carries that label, so there is no old term
  // to remove. The edit must trace this and still append the new term.
  item(QStringLiteral("_R12_A3"), QStringLiteral("Area"), 0, -3000, 4000, 0, QStringLiteral("12.00"));
  fit(QStringLiteral("_R12_A3_F2"), 1000, 1000, QStringLiteral("AW1"), QStringLiteral("AW1"));
  TraceCapture traces;
  Cmd_Execute(34);
  ui.queueDialog(QStringLiteral("frmCmdAddFits"))
      .set(QStringLiteral("optSel_1"), QStringLiteral("1"))
      .set(QStringLiteral("imnSize_0"), QStringLiteral("900"))
      .set(QStringLiteral("imnSize_1"), QStringLiteral("2000"))
      .press(QStringLiteral("cmdOK"));
  click(1000, 1000);
  EXPECT_FALSE(exists(QStringLiteral("_R12_A3_F2")));
  // The next number was not read from the plan in this test, so the new group is found by its
  // parent's prefix instead of by a fixed name.
  const QStringList made = [&] {
    QStringList out;
    for (const QString& g : plan.groupNames())
      if (g.startsWith(QStringLiteral("_R12_A3_F"))) out << g;
    return out;
  }();
  ASSERT_EQ(made.size(), 1);
  EXPECT_EQ(text(made[0]), QStringLiteral("W900*H2000"));
  const FitsData f = fits(made[0]);
  EXPECT_EQ(f.cMark, QStringLiteral("&OPENMARK&"));
  // An opening is described three ways: the record's label is in metres (0.9*2), the drawn text in
  // millimetres, and the wall's formula has the label in brackets. 12.00 - 1.8 leaves 10.2.
  EXPECT_EQ(f.cLabel, QStringLiteral("0.9*2"));
  EXPECT_DOUBLE_EQ(f.dArea, 1.8);
  EXPECT_EQ(record(QStringLiteral("_R12_A3")).cAreaFormula, QStringLiteral("12.00-(0.9*2)"));
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R12_A3")).dArea, 10.2);
  EXPECT_TRUE(traces.contains({QStringLiteral("clsCmdFitsEdit"), QStringLiteral("FitsEdit_RemoveTerm")}));
  Cmd_Cancel();
}

TEST_F(FitsEdit, EditBeepsOnTwoRoomFittingsAndOverlapsAndACancelledDialogChangesNothing) {
  item(QStringLiteral("_R12_L3"), QStringLiteral("Leng"), 0, 0, 4000, 0, QStringLiteral("12.00-AW1"));
  fit(QStringLiteral("_R12_L3_R13_L1_F7"), 1000, 1000, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(QStringLiteral("_R12_L3_F5"), 3000, 1000, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(QStringLiteral("_R12_L3_F6"), 3400, 1000, QStringLiteral("AW1"), QStringLiteral("AW1"));
  Cmd_Execute(34);
  // Three clicks that edit does not accept, with one beep each: a fitting of two rooms, a point
  // where two fittings overlap (F5 spans 2550 to 3450 and F6 2950 to 3850), and an empty spot.
  // Unlike copy, move and delete, edit offers no choice among overlapping ones.
  click(1000, 1000);
  click(3200, 1000);  // both F5 and F6 lie there
  click(6000, 1000);  // nothing there
  EXPECT_EQ(ui.beepCount(), 3);
  EXPECT_TRUE(plan.SelectElements().Count() == 0);
  // A right click does nothing.
  Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 2, 2800, 1000);
  EXPECT_EQ(plan.SelectElements().Count(), 0);
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdCancel"));
  // At 2700 only F5 is hit, so the dialog does open and the cancel is what is being tested.
  click(2700, 1000);
  EXPECT_TRUE(exists(QStringLiteral("_R12_L3_F5")));
  EXPECT_EQ(record(QStringLiteral("_R12_L3")).cAreaFormula, QStringLiteral("12.00-AW1"));
  ASSERT_TRUE(top<clsCmdFitsEdit>());  // started again
  Cmd_Cancel();
}

// ---- copy (32) and move (33) -------------------------------------------------------

TEST_F(FitsEdit, CopyOntoAWallDeductsTheRecordsTermAndNamesTheCopyUnderThePickedParent) {
  item(QStringLiteral("_R1_A2"), QStringLiteral("Area"), 0, 0, 4000, 2400, QStringLiteral("9.60"));
  item(QStringLiteral("_R1_A3"), QStringLiteral("Area"), 5000, 0, 8000, 2400, QStringLiteral("7.20"));
  // The label carries a count while the mark does not. Copying must deduct the label, so the term
  // is -AW1*2 and not -AW1.
  fit(QStringLiteral("_R1_A2_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1*2"));
  const FitsData before = fits(QStringLiteral("_R1_A2_F4"));
  Tor_GetGroupMaxValue(plan);
  Cmd_Execute(32);
  EXPECT_EQ(main.text, QStringLiteral("コピーする建具を選択して下さい"));
  // The first click picks and also fixes the base point of the drag; the copy is shifted by the
  // distance from here to the second click.
  click(550, 1200);  // on the outline's left side
  auto cmd = top<clsCmdFitsCopy>();
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->phase(), 1);
  EXPECT_EQ(cmd->pickedGroup(), QStringLiteral("_R1_A2_F4"));
  EXPECT_EQ(main.text, QStringLiteral("コピー配置する場所を入力して下さい"));
  EXPECT_TRUE(plan.dragActive());
  // Onto the other wall, 5500 to the right.
  click(6050, 1200);
  EXPECT_FALSE(plan.dragActive());
  // The copy is numbered under the parent of the picked fitting, _R1_A2, although it lies on
  // _R1_A3. The formula below changes by position and the name by origin: A3 loses 1.8*2 and goes
  // from 7.20 to 3.60, while A2 keeps 9.60.
  ASSERT_TRUE(exists(QStringLiteral("_R1_A2_F5")));
  EXPECT_EQ(record(QStringLiteral("_R1_A3")).cAreaFormula, QStringLiteral("7.20-AW1*2"));
  EXPECT_DOUBLE_EQ(record(QStringLiteral("_R1_A3")).dArea, 3.60);
  EXPECT_EQ(record(QStringLiteral("_R1_A2")).cAreaFormula, QStringLiteral("9.60"));
  const FitsData copy = fits(QStringLiteral("_R1_A2_F5"));
  EXPECT_EQ(copy.cLabel, before.cLabel);
  EXPECT_EQ(copy.cMark, before.cMark);
  // The record is taken over as it is. Only the drawn elements are shifted, so the stored outline
  // still has the coordinates of the original.
  EXPECT_EQ(copy.dPolyX, before.dPolyX);
  EXPECT_EQ(copy.nWallDetailNum, before.nWallDetailNum);
  EXPECT_EQ(text(QStringLiteral("_R1_A2_F5")), QStringLiteral("AW1*2"));
  EXPECT_EQ(plan.GroupElements(QStringLiteral("_R1_A2_F5")).Count(), 3);
  EXPECT_EQ(plan.GroupElement(QStringLiteral("_R1_A2_F5")).Layer(), 104);
  const cad::ElementList m = plan.GroupElements(QStringLiteral("_R1_A2_F5"));
  for (int i = 0; i < m.Count(); ++i) {
    if (m.Item(i).Type() != 5) continue;
    double x1, y1, x2, y2;
    ASSERT_TRUE(plan.GetArea(m.ElmNo(i), x1, y1, x2, y2));
    // The picked left edge at 550 moved by 5500 to 6050, and the lower edge stays at 200 because
    // both clicks were at the same height.
    EXPECT_DOUBLE_EQ(x1, 6050);
    EXPECT_DOUBLE_EQ(y1, 200);
  }
  EXPECT_TRUE(exists(QStringLiteral("_R1_A2_F4")));
  EXPECT_EQ(main.undo, 1);
  ASSERT_TRUE(top<clsCmdFitsCopy>());
  Cmd_Cancel();
  ASSERT_TRUE(plan.Undo());
  EXPECT_FALSE(exists(QStringLiteral("_R1_A2_F5")));
  EXPECT_EQ(record(QStringLiteral("_R1_A3")).cAreaFormula, QStringLiteral("7.20"));
}

TEST_F(FitsEdit, CopyOntoNoWallChangesNoFormulaAndEscEndsTheDrag) {
  item(QStringLiteral("_R1_A2"), QStringLiteral("Area"), 0, 0, 4000, 2400, QStringLiteral("9.60"));
  fit(QStringLiteral("_R1_A2_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  Tor_GetGroupMaxValue(plan);
  Cmd_Execute(32);
  click(6000, 1200);  // nothing there: no message, no beep
  // A miss leaves copy waiting in its first phase without a sound, where edit and delete beep.
  EXPECT_EQ(top<clsCmdFitsCopy>()->phase(), 0);
  EXPECT_EQ(ui.beepCount(), 0);
  click(550, 1200);
  // Shifted up by 3600, the copy spans 3800 to 5800 and lies clear above the wall, which ends at
  // 2400. It is still made, with its label, but nothing is deducted.
  click(550, 4800);
  ASSERT_TRUE(exists(QStringLiteral("_R1_A2_F5")));
  EXPECT_EQ(record(QStringLiteral("_R1_A2")).cAreaFormula, QStringLiteral("9.60"));
  EXPECT_EQ(fits(QStringLiteral("_R1_A2_F5")).cLabel, QStringLiteral("AW1"));
  // A second copy left by Esc: nothing more.
  click(550, 1200);
  EXPECT_TRUE(plan.dragActive());
  Cmd_Cancel();
  // Leaving in the middle of a drag must end the drag in the view as well as the command, and
  // leave neither a new group nor a selection behind.
  EXPECT_FALSE(plan.dragActive());
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_FALSE(exists(QStringLiteral("_R1_A2_F6")));
  EXPECT_EQ(plan.SelectElements().Count(), 0);
}

TEST_F(FitsEdit, CopyReachingOverAWallsEdgeDeductsFromThatWall) {
  item(QStringLiteral("_R1_A2"), QStringLiteral("Area"), 0, 0, 4000, 2400, QStringLiteral("9.60"));
  item(QStringLiteral("_R1_A3"), QStringLiteral("Area"), 5000, 0, 8000, 2400, QStringLiteral("7.20"));
  fit(QStringLiteral("_R1_A2_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  Cmd_Execute(32);
  click(550, 1200);
  click(3650, 1200);  // the copy spans 3650 to 4550: over A2's right edge, its centre on no wall
  // A part of the copy on the wall is enough for the deduction. The copy's right edge at 4550 does
  // not reach A3, which begins at 5000, so that formula stays as it was.
  EXPECT_EQ(record(QStringLiteral("_R1_A2")).cAreaFormula, QStringLiteral("9.60-AW1"));
  EXPECT_EQ(record(QStringLiteral("_R1_A3")).cAreaFormula, QStringLiteral("7.20"));
  Cmd_Cancel();
}

TEST_F(FitsEdit, MoveShiftsTheDrawingOnlyAndSaysSo) {
  item(QStringLiteral("_R1_A2"), QStringLiteral("Area"), 0, 0, 4000, 2400, QStringLiteral("9.60-AW1"));
  item(QStringLiteral("_R1_A3"), QStringLiteral("Area"), 5000, 0, 8000, 2400, QStringLiteral("7.20"));
  fit(QStringLiteral("_R1_A2_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  const FitsData before = fits(QStringLiteral("_R1_A2_F4"));
  Cmd_Execute(33);
  EXPECT_EQ(main.text, QStringLiteral("移動する建具を選択して下さい"));
  click(550, 1200);
  EXPECT_EQ(main.text, QStringLiteral("移動後の配置点を入力して下さい"));
  ui.queueAnswer(vbOK, QStringLiteral("移動前のまま"));
  click(6050, 1200);
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("減算式修正"));
  // Moving changes neither the stored outline nor either wall's formula, even though the fitting
  // now lies on A3 and the term still stands in A2. The message tells the user that the formulas
  // are as before the move.
  const FitsData after = fits(QStringLiteral("_R1_A2_F4"));
  EXPECT_EQ(after.dPolyX, before.dPolyX);
  EXPECT_EQ(after.dPolyY, before.dPolyY);
  EXPECT_EQ(record(QStringLiteral("_R1_A2")).cAreaFormula, QStringLiteral("9.60-AW1"));
  EXPECT_EQ(record(QStringLiteral("_R1_A3")).cAreaFormula, QStringLiteral("7.20"));
  const cad::ElementList m = plan.GroupElements(QStringLiteral("_R1_A2_F4"));
  ASSERT_EQ(m.Count(), 3);
  double x1, y1, x2, y2;
  // All three members, paint, outline and text, must have moved; one left behind would still lie
  // below 1450.
  for (int i = 0; i < m.Count(); ++i) {
    ASSERT_TRUE(plan.GetArea(m.ElmNo(i), x1, y1, x2, y2));
    EXPECT_GE(x1, 5000) << i;
  }
  EXPECT_EQ(main.undo, 1);
  Cmd_Cancel();
}

TEST_F(FitsEdit, OverlappingFittingsAreChosenAmongAndF8DropsTheChoice) {
  fit(QStringLiteral("_R1_A2_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  // Same centre and width but half the height, so the left sides of both fittings run through
  // (550, 1200) and a click there cannot decide between them.
  fit(plan, QStringLiteral("_R1_A2_F5"), 1000, 1200, QStringLiteral("AW2"), QStringLiteral("AW2"), 900, 1000);
  Cmd_Execute(33);
  click(550, 1200);
  auto cmd = top<clsCmdFitsMove>();
  ASSERT_TRUE(cmd);
  EXPECT_TRUE(cmd->candidateMode());
  EXPECT_EQ(main.text, QStringLiteral("複数の図形を選択しました。　　クリック：選択　　Enter：選択確定"));
  f8();
  EXPECT_FALSE(cmd->candidateMode());
  EXPECT_EQ(cmd->phase(), 0);
  click(550, 1200);
  ASSERT_TRUE(cmd->candidateMode());
  // While a choice is open, a click steps to another candidate and does not place anything; the
  // phase changes only on confirmation.
  click(550, 1200);  // the next candidate
  // Move confirms with any key.
  Cmd_EventAction(kEvtKey, QStringLiteral("a"), 0, 0, 0, 0, 0);
  EXPECT_EQ(cmd->phase(), 1);
  EXPECT_FALSE(cmd->pickedGroup().isEmpty());
  Cmd_Cancel();
  EXPECT_FALSE(Cmd_IsActive());
  EXPECT_FALSE(plan.dragActive());
}

TEST_F(FitsEdit, PicksLeaveTheViewsPickModeAsItWasAndCopyConfirmsWithEnterOnly) {
  fit(QStringLiteral("_R1_A2_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(plan, QStringLiteral("_R1_A2_F5"), 1000, 1200, QStringLiteral("AW2"), QStringLiteral("AW2"), 900, 1000);
  // Settings chosen by the test, so that a command which changes the pick mode or size for its own
  // pick and does not put them back is noticed after the click.
  plan.SetSelectMode(2);
  plan.SetPickSize(7);
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(plan.SelectMode(), 2) << what;
    EXPECT_EQ(plan.PickSize(), 7) << what;
  };
  Cmd_Execute(32);
  click(550, 1200);
  unchanged("copy");
  auto copy = top<clsCmdFitsCopy>();
  ASSERT_TRUE(copy && copy->candidateMode());
  Cmd_EventAction(kEvtKey, QStringLiteral("a"), 0, 0, 0, 0, 0);
  // Copy ignores other keys during the choice and waits for Enter, whereas move accepts any key.
  EXPECT_TRUE(copy->candidateMode());
  enter();
  EXPECT_EQ(copy->phase(), 1);
  Cmd_Cancel();
  Cmd_Execute(33);
  click(550, 1200);
  unchanged("move");
  Cmd_Cancel();
  Cmd_Execute(35);
  click(550, 1200);
  unchanged("delete");
  Cmd_Cancel();
  Cmd_Execute(34);
  ui.queueDialog(QStringLiteral("frmCmdAddFits")).press(QStringLiteral("cmdCancel"));
  // The lower fitting begins at 1200 - 500 = 700, so at y 400 only the taller F4 is hit. Edit
  // would beep at an overlap and never reach the dialog.
  click(1000, 400);  // F4 alone
  unchanged("edit");
  Cmd_Cancel();
  EXPECT_FALSE(Cmd_IsActive());
}

// ---- delete (35) -------------------------------------------------------------------

TEST_F(FitsEdit, DeleteAsksThenTellsThatTheFormulasKeepTheTerm) {
  item(QStringLiteral("_R1_A2"), QStringLiteral("Area"), 0, 0, 4000, 2400, QStringLiteral("9.60-AW1"));
  fit(QStringLiteral("_R1_A2_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  Cmd_Execute(35);
  EXPECT_EQ(main.text, QStringLiteral("削除する建具を選択して下さい"));
  // Cancel first: nothing goes.
  ui.queueAnswer(vbCancel, QStringLiteral("削除してもよろしいですか？"));
  click(550, 1200);
  EXPECT_TRUE(exists(QStringLiteral("_R1_A2_F4")));
  // Cancelling also clears the chosen view, so the same command can take the next click as a fresh
  // pick.
  EXPECT_EQ(top<clsCmdFitsDelete>()->chosenView(), 0);
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("確認メッセージ"));
  ui.queueAnswer(vbOK, QStringLiteral("削除してもよろしいですか？"));
  // Two messages in a fixed order: the question first, then, once the fitting is gone, the notice
  // that its mark stays in the formulas and must be taken out by hand.
  ui.queueAnswer(vbOK, QStringLiteral("巾木壁計算式からは建具記号は自動削除されません。増減式を変更してください。"));
  click(550, 1200);
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("減算式修正"));
  EXPECT_FALSE(exists(QStringLiteral("_R1_A2_F4")));
  EXPECT_EQ(record(QStringLiteral("_R1_A2")).cAreaFormula, QStringLiteral("9.60-AW1"));
  EXPECT_EQ(main.undo, 1);
  ASSERT_TRUE(top<clsCmdFitsDelete>());  // started again
  Cmd_Cancel();
  EXPECT_FALSE(Cmd_IsActive());
  ASSERT_TRUE(plan.Undo());
  // Reading the label back shows that undo restores the fitting's record along with its drawing.
  EXPECT_EQ(fits(QStringLiteral("_R1_A2_F4")).cLabel, QStringLiteral("AW1"));
}

TEST_F(FitsEdit, DeleteTakesOnlyFittingGroupsAndBeepsOnAnythingElse) {
  rect(QStringLiteral("_R1"), 0, 0, 4000, 3000);
  // The room's name text on layer "String".
  plan.PushAttr();
  Com_SetLayer(plan, QStringLiteral("String"));
  plan.SetCurrentGroup(QStringLiteral("_R1"));
  plan.SetTextPosition(4);
  plan.AddString(1, 2000, 2000, QStringLiteral("居間"));
  plan.SetCurrentGroup(QString());
  plan.PopAttr();
  Cmd_Execute(35);
  // This click hits the room's name text, which belongs to _R1 and not to a fitting, and the next
  // one hits nothing. Both must beep and leave the room alone.
  click(2000, 2000);
  click(6000, 2000);
  EXPECT_EQ(ui.beepCount(), 2);
  EXPECT_TRUE(exists(QStringLiteral("_R1")));
  EXPECT_EQ(top<clsCmdFitsDelete>()->chosenView(), 0);
  // Before the first click any other event ends the instance, which starts again.
  auto first = top<clsCmdFitsDelete>();
  f8();
  ASSERT_TRUE(top<clsCmdFitsDelete>());
  // The variable first still owns the old command, so its address cannot be reused and a differing
  // pointer does mean a new instance.
  EXPECT_NE(top<clsCmdFitsDelete>(), first);
  Cmd_Cancel();
  EXPECT_FALSE(Cmd_IsActive());
}

TEST_F(FitsEdit, DeleteWithTheDevelopmentViewShownTakesTheFittingFromBothViews) {
  fit(QStringLiteral("_R1_L1_F3"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(cb, QStringLiteral("_R1_L1_F3"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(QStringLiteral("_R1_L1_F4"), 3000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(cb, QStringLiteral("_R1_L1_F4"), 3000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  // The view mode is set directly, without entering a room. It is what makes delete look for the
  // same group name in the other view too.
  vert.viewMode = 1;
  Cmd_Execute(35);
  ui.queueAnswer(vbOK, QStringLiteral("削除してもよろしいですか？"));
  ui.queueAnswer(vbOK, QStringLiteral("増減式を変更してください"));
  click(550, 1200);
  EXPECT_FALSE(exists(QStringLiteral("_R1_L1_F3")));
  EXPECT_FALSE(exists(QStringLiteral("_R1_L1_F3"), &cb));
  // Clicked in the development view: there first, then in the plan.
  vert.activeCB = 1;
  ui.queueAnswer(vbOK, QStringLiteral("削除してもよろしいですか？"));
  ui.queueAnswer(vbOK, QStringLiteral("増減式を変更してください"));
  // F4 is centred at 3000, so its left side is at 2550. With activeCB at 1 the click is taken in
  // cb, and the fitting must go from both views whichever one was clicked.
  click(2550, 1200);
  EXPECT_FALSE(exists(QStringLiteral("_R1_L1_F4"), &cb));
  EXPECT_FALSE(exists(QStringLiteral("_R1_L1_F4")));
  // Without the development view only the clicked view loses it.
  fit(QStringLiteral("_R1_L1_F5"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(cb, QStringLiteral("_R1_L1_F5"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  vert.viewMode = 0;
  vert.activeCB = 0;
  ui.queueAnswer(vbOK, QStringLiteral("削除してもよろしいですか？"));
  ui.queueAnswer(vbOK, QStringLiteral("増減式を変更してください"));
  click(550, 1200);
  EXPECT_FALSE(exists(QStringLiteral("_R1_L1_F5")));
  // The strip's copy stays although it has the same group name, because no development view is
  // shown.
  EXPECT_TRUE(exists(QStringLiteral("_R1_L1_F5"), &cb));
  Cmd_Cancel();
}

TEST_F(FitsEdit, DeleteChoosesAmongOverlappingFittingsAndF8DropsTheChoice) {
  fit(QStringLiteral("_R1_L1_F3"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"));
  fit(plan, QStringLiteral("_R1_L1_F4"), 1000, 1200, QStringLiteral("AW1"), QStringLiteral("AW1"), 900, 1000);
  Cmd_Execute(35);
  click(550, 1200);
  auto cmd = top<clsCmdFitsDelete>();
  ASSERT_TRUE(cmd);
  EXPECT_TRUE(cmd->candidateMode());
  f8();
  EXPECT_FALSE(cmd->candidateMode());
  // Dropping the choice returns delete to its first state, with no view chosen and no beep, and
  // the same click can open the choice again.
  EXPECT_EQ(cmd->chosenView(), 0);
  EXPECT_EQ(ui.beepCount(), 0);
  click(550, 1200);
  ASSERT_TRUE(cmd->candidateMode());
  ui.queueAnswer(vbOK, QStringLiteral("削除してもよろしいですか？"));
  ui.queueAnswer(vbOK, QStringLiteral("増減式を変更してください"));
  enter();
  // Exactly one of the two may be gone. Which one depends on the candidate offered first, and the
  // test leaves that open.
  EXPECT_NE(exists(QStringLiteral("_R1_L1_F3")), exists(QStringLiteral("_R1_L1_F4")));
  Cmd_Cancel();
}

}  // namespace
}  // namespace qdmx::test
