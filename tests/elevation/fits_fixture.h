#pragma once
// Fitting placements driven through the command manager: the fixture
// master (walls "03", skirtings "02", the fitting AW1 900 x 2000 of type 5
// reaching the floor, and a few rows the dialog or the formulas refuse),
// take-off items with their records, and the keys and clicks of a user.
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <variant>

#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "dev_view_fixture.h"
#include "elevation/elevation_register.h"

namespace qdmx::test {

inline const QString kAW1 = QStringLiteral("F\tAW1\tx\t900\t2000\t0\t1\t5\t300\t500");

class FitsTest : public DevViewTest {
 protected:
  void SetUp() override {
    DevViewTest::SetUp();
    Elevation_Register();
    writeMaster({QStringLiteral("E\t03"), QStringLiteral("G\t02"), kAW1,
                 QStringLiteral("F\tSD0\tx\t800\t2000\t0\t0\t0\t\t"),
                 QStringLiteral("F\tA*B\tx\t900\t2000\t0\t1\t0\t0\t0"),
                 QStringLiteral("F\tBAD\tx\t900\t2000\t0\t1\t0")});
  }

  void writeMaster(const QStringList& lines) {
    QFile f(dir.filePath(QStringLiteral("ZABMst.Dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    f.close();
    ctx().g_cDataFolder = dir.path() + QStringLiteral("/");
    ctx().FinishMaster = lines;
  }
  // Rows appended to the master (grid rows 5, 6, ...).
  void addRows(const QStringList& rows) { writeMaster(ctx().FinishMaster + rows); }
  // A take-off item on layer "Leng" with its record; its strip starts at y 100.
  void item(const QString& g, double x1, double y1, double x2, double y2, const QString& part,
            const QString& area, const QString& leng) {
    child(g, QStringLiteral("Leng"), x1, y1, x2, y2);
    GatherData d;
    d.nDetailNum = static_cast<int16_t>(++details);
    d.cPartsCode = part;
    d.cAreaFormula = area;
    d.cLengFormula = leng;
    double v = 0;
    Calc_GetCalcValue(&plan, area, 0, kCalcArea, v);
    d.dArea = v;
    Calc_GetCalcValue(&plan, leng, 0, kCalcFloorWidth, v);
    d.dLeng = v;
    d.nPCnt = 5;
    d.dPolyX = {0, 0, 4000, 4000, 0};
    d.dPolyY = {2400, 100, 100, 2400, 2400};
    ASSERT_TRUE(IO_SetGatherData(plan, plan.groupElementNo(g), d));
  }
  void wall(const QString& g, double x1, double y1, double x2, double y2, const QString& area) {
    item(g, x1, y1, x2, y2, QStringLiteral("03"), area, QStringLiteral("4.00"));
  }
  GatherData record(const QString& g, cad::CadControl& v) {
    GatherData d;
    EXPECT_TRUE(IO_GetGatherData(v, v.groupElementNo(g), d)) << g.toStdString();
    return d;
  }
  GatherData record(const QString& g) { return record(g, plan); }
  FitsData fits(const QString& g) {
    FitsData d;
    EXPECT_TRUE(IO_GetFitsData(plan, plan.groupElementNo(g), d)) << g.toStdString();
    return d;
  }
  QStringList groupsLike(cad::CadControl& v, const QString& prefix) {
    QStringList out;
    const cad::ElementList all = v.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (all.Item(i).Type() == 16 && v.GetGroupData(all.ElmNo(i)).startsWith(prefix))
        out << v.GetGroupData(all.ElmNo(i));
    return out;
  }

  bool click(double x, double y) { return Cmd_EventAction(kEvtButtonDown, QString(), 0, 0, 1, x, y); }
  bool enter() { return Cmd_EventAction(kEvtKey, QStringLiteral("\r"), 0, 0, 0, 0, 0); }
  bool f8() { return Cmd_EventAction(kEvtStepBack, QString(), 0, 0, 0, 0, 0); }
  bool esc() { return Cmd_Cancel(); }
  template <class T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(Cmd_GetTopCommand());
  }
  // The fitting dialog's next showing answered with master row `row` (1 = AW1).
  void answerRow(int row = 1) {
    ui.queueDialog(QStringLiteral("frmCmdAddFits"))
        .click(QStringLiteral("vaSpread[%1,2]").arg(row))
        .press(QStringLiteral("cmdOK"));
  }
  // ... with an opening of w x h mm counted n times.
  void answerOpening(int w, int h, int n = 1) {
    ui.queueDialog(QStringLiteral("frmCmdAddFits"))
        .set(QStringLiteral("optSel_1"), QStringLiteral("1"))
        .set(QStringLiteral("imnSize_0"), QString::number(w))
        .set(QStringLiteral("imnSize_1"), QString::number(h))
        .set(QStringLiteral("txtFitsNum"), QString::number(n))
        .press(QStringLiteral("cmdOK"));
  }
  // The text of a String element.
  QString text(cad::CadControl& v, int32_t e) {
    QString t;
    std::vector<double> X, Y;
    int n = 0;
    v.DrawElement(e).GetTextStringData(n, 1, X, Y, t);
    return t;
  }

  double textAngle(int32_t e) {
    const cad::ElementRecord* r = plan.record(e);
    if (!r || !std::holds_alternative<cad::StringGeom>(r->geom)) return -1;
    return std::get<cad::StringGeom>(r->geom).attr.angle;
  }

  QTemporaryDir dir;
  int details = 0;
};

}  // namespace qdmx::test
