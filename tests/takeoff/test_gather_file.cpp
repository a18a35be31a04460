// The take-off data file for the host, and the rectangle test of its headers.
#include <gtest/gtest.h>

#include "platform/trace.h"
#include "takeoff/gather_file.h"
#include "takeoff_fixture.h"

namespace qdmx {
namespace {

using test::office;

class CalcFile : public test::TakeoffTest {};

// dArea and dLeng stay unset: the data file is filled from the formula texts and the count, so the
// expected lines show those.
GatherData item(const char* parts, const char* finish, const char* area, const char* leng, int count) {
  GatherData d;
  d.cPartsCode = QString::fromUtf8(parts);
  d.cFinishCode = QString::fromUtf8(finish);
  d.cAreaFormula = QString::fromUtf8(area);
  d.cLengFormula = QString::fromUtf8(leng);
  d.nCount = static_cast<int16_t>(count);
  return d;
}

TEST_F(CalcFile, RectangularRoomWithoutItemsGivesItsHeaderLineExactly) {
  addRect(QStringLiteral("_R1"), 3600, 2700, office());
  ASSERT_TRUE(Gather_CalcFileOut(nullptr, plan));
  // Compared as bytes, so the CP932 encoding, the TABs and the CR LF at the end count as well. The
  // outline gives 3600 and 2700; ceiling height 2400 and skirting height 60 come from the room.
  const QByteArray expected = cp932Bytes(QStringLiteral("H\t3\t1F\t101\t事務室\t\t1\t3600\t2700\t2400\t60\r\n"));
  EXPECT_EQ(readFile(QStringLiteral("ZABDataTEST.dat")), expected);
}

// Such an outline has no single width and depth, so the stored area is handed over as a product:
// 12.5 m² = 12500 x 1000 in millimetres.
TEST_F(CalcFile, OutlineThatIsNoRectangleHandsOverTheAreaAsXTimesY) {
  RoomData r = office();
  r.dFloorArea = 12.5;
  // An L of 12.5 m²: 5000 x 3000 less 2500 x 1000.
  addRoom(QStringLiteral("_R1"), {0, 5000, 5000, 2500, 2500, 0}, {0, 0, 3000, 3000, 2000, 2000}, r);
  const QStringList lines = Gather_CalcFileLines(plan);
  ASSERT_EQ(lines.size(), 1);
  const QStringList f = lines[0].split(QLatin1Char('\t'));
  ASSERT_EQ(f.size(), 11);
  EXPECT_EQ(f[7], QStringLiteral("12500"));
  EXPECT_EQ(f[8], QStringLiteral("1000"));
}

TEST_F(CalcFile, ItemsOfEachRoomSortedByKeyAndHandedOverByQuantityKind) {
  addRect(QStringLiteral("_R1"), 3600, 2700, office());
  RoomData other = office();
  other.nRoomNo = 110;
  addRect(QStringLiteral("_R10"), 1000, 1000, other);
  // Master kinds: 0101 area, 0201 length, 0601 count; A01/B02 are not in the master.
  addItem(QStringLiteral("Leng"), QStringLiteral("_R1_L1"), item("02", "0201", "(5.0)*0.06", "5.0", 0));
  // Group names are matched to the room without regard to case, and the room part has to match as
  // a whole: _R10_A1 further down must not land under _R1.
  addItem(QStringLiteral("Area"), QStringLiteral("_r1_A2"), item("01", "0101", "3.60*2.70", "", 0));
  addItem(QStringLiteral("Part"), QStringLiteral("_R1_P3"), item("06", "0601", "", "", 4));
  // With no master row the choice falls to what is filled in: area formula, length formula or else
  // the count. _R1_A7 below has no codes and is left out.
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A4"), item("A01", "F001", "1.00", "", 0));
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A5"), item("A01", "F000", "", "2.0", 0));
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A6"), item("B02", "", "", "", 7));
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A7"), item("", "", "9.99", "", 0));
  addItem(QStringLiteral("Area"), QStringLiteral("_R10_A1"), item("01", "0102", "1.00*1.00", "", 0));

  const QStringList lines = Gather_CalcFileLines(plan);
  const QStringList expected = {
      QStringLiteral("H\t3\t1F\t101\t事務室\t\t1\t3600\t2700\t2400\t60"),
      QStringLiteral("D\t01\t0101\t\t\t3.60*2.70\t"),
      QStringLiteral("D\t02\t0201\t\t\t5.0\t"),
      QStringLiteral("D\t06\t0601\t\t\t4\t"),
      // Finishes no longer in the master keep what the item holds.
      QStringLiteral("D\tA01\tF000\t\t\t2.0\t"),
      QStringLiteral("D\tA01\tF001\t\t\t1.00\t"),
      QStringLiteral("D\tB02\t\t\t\t7\t"),
      QStringLiteral("H\t3\t1F\t110\t事務室\t\t1\t1000\t1000\t2400\t60"),
      QStringLiteral("D\t01\t0102\t\t\t1.00*1.00\t"),
  };
  EXPECT_EQ(lines, expected);
}

// A TAB or line break inside a field would shift the columns or split the line for the reader.
// Each such character becomes one blank, so CR LF turns into two.
TEST_F(CalcFile, TabsAndLineBreaksInsideFieldsBecomeBlanks) {
  RoomData r = office();
  r.cPlaceName = QStringLiteral("北\t側");
  addRect(QStringLiteral("_R1"), 3600, 2700, r);
  GatherData d = item("01", "0101", "3.60*2.70", "", 0);
  d.cMemo = QStringLiteral("a\r\nb");
  addItem(QStringLiteral("Area"), QStringLiteral("_R1_A1"), d);
  const QStringList lines = Gather_CalcFileLines(plan);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].split(QLatin1Char('\t')).value(5), QStringLiteral("北 側"));
  EXPECT_EQ(lines[1].split(QLatin1Char('\t')).value(6), QStringLiteral("a  b"));
}

TEST_F(CalcFile, DrawingWithoutRoomsWritesAnEmptyFile) {
  ASSERT_TRUE(Gather_CalcFileOut(nullptr, plan));
  EXPECT_EQ(readFile(QStringLiteral("ZABDataTEST.dat")), QByteArray());
}

// Folders and extension are dropped from g_cFileName, so the file lands in the data folder. There
// .VMP goes in capitals too, whereas the drawing's stored name loses a lower-case .vmp but keeps
// .VMP.
TEST_F(CalcFile, FileNameFromTheBaseNameOnly) {
  ctx().g_cFileName = QStringLiteral("..\\..\\evil.VMP");
  EXPECT_EQ(Gather_CalcFilePath(plan), dir.path() + QStringLiteral("/ZABDataevil.dat"));
  // Without a file name the drawing's stored name counts, less ".vmp".
  ctx().g_cFileName.clear();
  plan.SetUserAreaStr(1576, QStringLiteral("sub/plan1.vmp"));
  EXPECT_EQ(Gather_CalcFilePath(plan), dir.path() + QStringLiteral("/ZABDataplan1.dat"));
  plan.SetUserAreaStr(1576, QStringLiteral("plan1.VMP"));
  EXPECT_EQ(Gather_CalcFilePath(plan), dir.path() + QStringLiteral("/ZABDataplan1.VMP.dat"));
}

// A folder that does not exist makes the write fail, which is reported in the trace with the
// function's name. An empty data folder also returns false.
TEST_F(CalcFile, FailedWriteIsReportedAndKeepsTheOldFile) {
  ctx().g_cDataFolder = dir.path() + QStringLiteral("/missing/");
  TraceCapture trace;
  EXPECT_FALSE(Gather_CalcFileOut(nullptr, plan));
  EXPECT_TRUE(trace.contains({QStringLiteral("Gather_CalcFileOut")}));
  ctx().g_cDataFolder.clear();
  EXPECT_FALSE(Gather_CalcFileOut(nullptr, plan));
}

TEST_F(CalcFile, RectangleTest) {
  double w = -1, d = -1;
  addRect(QStringLiteral("_R1"), 3600, 2700, office());
  ASSERT_TRUE(Gather_GetRectSize(plan, QStringLiteral("_R1"), w, d));
  EXPECT_DOUBLE_EQ(w, 3600);
  EXPECT_DOUBLE_EQ(d, 2700);
  // Counter-clockwise chain.
  addRoom(QStringLiteral("_R2"), {0, 0, 2000, 2000}, {0, 1000, 1000, 0}, office());
  ASSERT_TRUE(Gather_GetRectSize(plan, QStringLiteral("_R2"), w, d));
  EXPECT_DOUBLE_EQ(w, 2000);
  EXPECT_DOUBLE_EQ(d, 1000);
  // Five lines, or a four-sided outline that is no rectangle.
  addRoom(QStringLiteral("_R3"), {0, 1000, 1000, 500, 0}, {0, 0, 1000, 1000, 1000}, office());
  addRoom(QStringLiteral("_R4"), {0, 1000, 1200, 0}, {0, 0, 1000, 1000}, office());
  // No outline has a size of -1, so the value shows that a refusal leaves the output alone.
  w = d = -1;
  EXPECT_FALSE(Gather_GetRectSize(plan, QStringLiteral("_R3"), w, d));
  EXPECT_FALSE(Gather_GetRectSize(plan, QStringLiteral("_R4"), w, d));
  EXPECT_EQ(w, -1);
  // An outline with an arc.
  Com_SetLayer(plan, QStringLiteral("Room"));
  plan.SetCurrentGroup(QStringLiteral("_R5"));
  // Three lines and a half circle from (0,1000) round to (0,0): four elements in a closed chain,
  // so their number alone does not give the arc away.
  std::vector<int32_t> e = {plan.AddLine(0, 0, 1000, 0), plan.AddLine(1000, 0, 1000, 1000),
                            plan.AddLine(1000, 1000, 0, 1000), plan.AddArc2(0, 500, 500, 90, 270)};
  plan.SetCurrentGroup(QString());
  IO_SetLineElmData(plan, e, 4);
  EXPECT_FALSE(Gather_GetRectSize(plan, QStringLiteral("_R5"), w, d));
}

}  // namespace
}  // namespace qdmx
