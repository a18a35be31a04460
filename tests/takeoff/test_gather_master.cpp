// Finish master queries of the take-off and the mode tables.
#include <gtest/gtest.h>

#include "data/io_records.h"
#include "core/program_context.h"
#include "takeoff/gather_master.h"

namespace qdmx {
namespace {

class MasterQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fields are split by TABs: in a B row the row letter, part code, finish code, two names,
    // size, unit and quantity kind. Some rows carry blanks around their codes, repeat a finish or
    // end early, and the queries have to cope with that.
    ctx().FinishMaster = {
        QStringLiteral("A\t01\t床"),
        QStringLiteral("A\t03\t壁"),
        QStringLiteral("B\t 01 \t0101\t床\tフローリング\tt=12\t㎡\t2"),
        QStringLiteral("B\t01\t0102\t床\tシート\t\t\t1"),  // no unit: counted
        QStringLiteral("B\t01\t0102\t床\tシート\t\tｍ\t1"),
        QStringLiteral("B\t03\t0301\t壁\tクロス\t\t㎡\t3"),
        QStringLiteral("B\t03\t0302"),  // short row
        QStringLiteral("B\t\t9901\t雑\t点検口\t\tか所\t4"),
        QStringLiteral("C\t03"),
        QStringLiteral("E\t 03"),
        QStringLiteral("E\t03"),
        QStringLiteral("K\t05"),
        QStringLiteral("G"),  // short row: read as an empty code, never past its end
    };
  }
  // As a member it is built before SetUp fills the master and goes away after the test, so the
  // rows do not reach other tests.
  ScopedProgramContext scope;
};

// The category query trims the codes, while the kind tests compare them as they stand: "03"
// matches the second E row and " 03" the first. K gives a category but is no length category, so
// 05 gets an empty row letter.
TEST_F(MasterQueries, PartCategoryTrimmedKindTestsUntrimmed) {
  EXPECT_EQ(Gather_GetPartCategory(QStringLiteral("03")), 5);  // "E\t 03", trimmed; "C" passed over
  EXPECT_EQ(Gather_GetPartCategory(QStringLiteral("05")), 7);
  EXPECT_EQ(Gather_GetPartCategory(QStringLiteral("99")), 1);
  EXPECT_TRUE(Gather_IsPartKindE(QStringLiteral("03")));
  EXPECT_TRUE(Gather_IsPartKindE(QStringLiteral(" 03")));
  EXPECT_FALSE(Gather_IsPartKindG(QStringLiteral("03")));
  EXPECT_EQ(Gather_GetLengthCategoryRow(QStringLiteral("03")), QStringLiteral("E"));
  EXPECT_EQ(Gather_GetLengthCategoryRow(QStringLiteral("05")), QString());
}

TEST_F(MasterQueries, QuantityKindAndText) {
  // Both codes empty give -1 here, while Gather_GetQtyText further down answers area for the same
  // case.
  EXPECT_EQ(Gather_GetQtyKind(QString(), QString()), -1);
  EXPECT_EQ(Gather_GetQtyKind(QStringLiteral("01"), QStringLiteral("0101")), kQtyArea);
  EXPECT_EQ(Gather_GetQtyKind(QStringLiteral("01"), QStringLiteral("0102")), kQtyLength);
  EXPECT_EQ(Gather_GetQtyKind(QStringLiteral("03"), QStringLiteral("0302")), kQtyCount);  // no kind: 4
  EXPECT_EQ(Gather_GetQtyKind(QStringLiteral("03"), QStringLiteral("0399")), kQtyArea);   // no row
  EXPECT_EQ(Gather_GetQtyKind(QString(), QStringLiteral("9901")), kQtyCount);

  GatherData d;
  d.cAreaFormula = QStringLiteral("1+2");
  d.cLengFormula = QStringLiteral("3+4");
  d.dArea = 3;
  d.dLeng = 7;
  d.nCount = 5;
  QString f;
  double v = 0;
  int n = 0;
  d.cPartsCode = QStringLiteral("01");
  d.cFinishCode = QStringLiteral("0101");
  EXPECT_EQ(Gather_GetQtyText(d, f, v, n), kQtyArea);
  EXPECT_EQ(f, QStringLiteral("1+2"));
  d.cFinishCode = QStringLiteral("0102");  // the first row has no unit, the next decides
  EXPECT_EQ(Gather_GetQtyText(d, f, v, n), kQtyLength);
  EXPECT_EQ(f, QStringLiteral("3+4"));
  d.cPartsCode = QString();
  d.cFinishCode = QStringLiteral("9901");
  EXPECT_EQ(Gather_GetQtyText(d, f, v, n), kQtyCount);
  EXPECT_EQ(f, QStringLiteral("5"));
  EXPECT_EQ(n, 5);
  d.cFinishCode = QString();
  EXPECT_EQ(Gather_GetQtyText(d, f, v, n), kQtyArea);  // both codes empty
  // Part 77 has no row and no finish code is given: the kind is count and f stays untouched, so a
  // caller must not take f as filled.
  d.cPartsCode = QStringLiteral("77");
  f = QStringLiteral("kept");
  EXPECT_EQ(Gather_GetQtyText(d, f, v, n), kQtyCount);
  EXPECT_EQ(f, QStringLiteral("kept"));
}

TEST(GatherModes, MeasureAndGatherModes) {
  struct Row {
    int kind;
    short elev;
    short mode;
    bool depth;
  } rows[] = {{1, 0, 0, false}, {2, 0, 1, false}, {2, 1, 0, true}, {3, 0, 0, false},
              {3, 1, 1, false}, {4, 0, 2, false}, {9, 0, 7, false}};
  for (const Row& r : rows) {
    // Starting from 7 shows what is left alone: kind 9 keeps the 7. Kind 2 gives 1 in the plan but
    // 0 with the depth flag in the elevation.
    short mode = 7;
    bool depth = false;
    Gather_GetMsrMode(r.kind, r.elev, mode, depth);
    EXPECT_EQ(mode, r.mode) << r.kind << "/" << r.elev;
    EXPECT_EQ(depth, r.depth) << r.kind << "/" << r.elev;
  }
  short m = 7;
  Gather_GetMsrModeCoarse(3, m);
  EXPECT_EQ(m, 1);
  // Columns: kind, mode on entry, mode on return. The mode is read and overwritten in the same
  // variable: entry mode 1 becomes 1 for kind 1 and 0 for kind 2, 2 becomes 6 for both, and 5
  // passes unchanged.
  const short table[][3] = {{1, 1, 1}, {2, 1, 0}, {1, 0, 4}, {2, 0, 3}, {1, 2, 6}, {2, 2, 6}, {1, 5, 5}};
  for (const auto& t : table) {
    short mode = t[1];
    Gather_GetGatherMode(t[0], mode);
    EXPECT_EQ(mode, t[2]) << t[0] << "/" << t[1];
  }
}

}  // namespace
}  // namespace qdmx
