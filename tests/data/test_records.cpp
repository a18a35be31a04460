// The four records at their byte offsets, their checks, and the texts kept
// inside their rooms.
#include <gtest/gtest.h>

#include "data/io_records.h"
#include "data/io_user_area.h"
#include "data_fixture.h"
#include "platform/trace.h"
#include "support/scripted_ui.h"

#include <cstring>

using namespace qdmx;
using qdmx::test::addGroup;
using qdmx::test::areaBytes;
using qdmx::test::ScriptedUi;

namespace {

QByteArray cp(const QString& s) { return cp932Bytes(s); }

// The bytes are copied because a double in a record may start at an odd offset such as 267, where
// reading it through a pointer would be misaligned. The array must hold at least 8 bytes.
double dbl(const QByteArray& b) {
  double v = 0;
  std::memcpy(&v, b.constData(), 8);
  return v;
}

// The record keeps figures and formulas side by side without working one out from the other:
// (7.00+3.50)*2 would be 21, while the length is stored and read back as 20.2.
RoomData sampleRoom() {
  RoomData r;
  r.nFinishClassCode = 3;
  r.cStair = QStringLiteral("地下1");  // 5 bytes: the whole room
  r.nRoomNo = 101;
  r.cRoomName = QStringLiteral("会議室");
  r.cPlaceName = QStringLiteral("東棟");
  r.nPartCount = 2;
  r.dFloorArea = 24.5;
  r.dRoomLength = 20.2;
  r.dCeilingHeight = 2600;
  r.dWoodsHeight = 60;
  r.nRoomType = 0;
  r.cFormulaArea = QStringLiteral("7.00*3.50");
  r.cFormulaLength = QStringLiteral("(7.00+3.50)*2");
  r.nElmNum = 4;
  r.bRoomFixed = true;
  r.nRoomColor = 0x00FF8040;
  return r;
}

}  // namespace

TEST(RoomRecord, StoredAtItsOffsets) {
  cad::CadDocument doc;
  const int32_t g = addGroup(doc, QStringLiteral("_R1"));
  ASSERT_TRUE(IO_SetRoomData(doc, g, sampleRoom()));
  EXPECT_EQ(doc.GetElmUserAreaSize(g), RoomData::kSize);
  // The numbers are fixed positions in the stored area and follow from the rooms of the texts. The
  // name takes 128 bytes from 9 and the place 128 from 137, which puts the part count at 265. The
  // formulas take 1024 bytes from 301 and 1843 from 1325, ending where nElmNum begins at 3168.
  // Changing one room moves everything behind it and makes stored plans unreadable.
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 0), 3);
  EXPECT_EQ(areaBytes(doc, g, 2, 5), cp(QStringLiteral("地下1")));
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 7), 101);  // not touched by the floor's terminator
  // A text shorter than its room is closed by a zero byte: three characters of two bytes and the
  // zero make 7.
  EXPECT_EQ(areaBytes(doc, g, 9, 7), cp(QStringLiteral("会議室")) + '\0');
  EXPECT_EQ(areaBytes(doc, g, 137, 5), cp(QStringLiteral("東棟")) + '\0');
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 265), 2);
  EXPECT_DOUBLE_EQ(dbl(areaBytes(doc, g, 267, 8)), 24.5);
  EXPECT_DOUBLE_EQ(dbl(areaBytes(doc, g, 275, 8)), 20.2);
  EXPECT_DOUBLE_EQ(dbl(areaBytes(doc, g, 283, 8)), 2600);
  EXPECT_DOUBLE_EQ(dbl(areaBytes(doc, g, 291, 8)), 60);
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 299), 0);
  EXPECT_EQ(doc.GetElmUserAreaStr(g, 301), QStringLiteral("7.00*3.50"));
  EXPECT_EQ(doc.GetElmUserAreaStr(g, 1325), QStringLiteral("(7.00+3.50)*2"));
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 3168), 4);
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 3170), 1);
  EXPECT_EQ(doc.GetElmUserAreaLong(g, 3172), 0x00FF8040);

  RoomData back;
  ASSERT_TRUE(IO_GetRoomData(doc, g, back));
  const RoomData want = sampleRoom();
  EXPECT_EQ(back.cStair, want.cStair);
  EXPECT_EQ(back.cRoomName, want.cRoomName);
  EXPECT_EQ(back.cPlaceName, want.cPlaceName);
  EXPECT_EQ(back.cFormulaArea, want.cFormulaArea);
  EXPECT_EQ(back.cFormulaLength, want.cFormulaLength);
  EXPECT_EQ(back.nRoomNo, want.nRoomNo);
  EXPECT_DOUBLE_EQ(back.dFloorArea, want.dFloorArea);
  EXPECT_TRUE(back.bRoomFixed);
  EXPECT_EQ(back.nRoomColor, want.nRoomColor);

  // The flag is written as 1, but a stored -1 has to be read as set too.
  doc.SetElmUserAreaInt(g, 3170, -1);
  ASSERT_TRUE(IO_GetRoomData(doc, g, back));
  EXPECT_TRUE(back.bRoomFixed);
}

TEST(RoomRecord, TextsOutsideTheirRoomAreRefusedWhole) {
  cad::CadDocument doc;
  const int32_t g = addGroup(doc, QStringLiteral("_R1"));
  ASSERT_TRUE(IO_SetRoomData(doc, g, sampleRoom()));
  // The bytes are copied before the attempts, so the comparison covers the complete area and not
  // just the field at fault.
  const QByteArray before = doc.record(g)->userArea;
  struct Case {
    const char* field;
    void (*change)(RoomData&);
  };
  // Each length is the smallest step past its room that the characters allow: 6 bytes for 5, 130
  // and 129 for 128, 1025 for 1024 and 1844 for 1843. The last case is short enough but cannot be
  // encoded.
  const Case cases[] = {
      {"cStair", [](RoomData& r) { r.cStair = QStringLiteral("地下1F"); }},        // 6 bytes
      {"cRoomName", [](RoomData& r) { r.cRoomName = QString(65, QChar(0x90E8)); }},  // 130 bytes
      {"cPlaceName", [](RoomData& r) { r.cPlaceName = QString(129, QLatin1Char('a')); }},
      {"cFormulaArea", [](RoomData& r) { r.cFormulaArea = QString(1025, QLatin1Char('1')); }},
      {"cFormulaLength", [](RoomData& r) { r.cFormulaLength = QString(1844, QLatin1Char('1')); }},
      {"cRoomName", [](RoomData& r) { r.cRoomName = QStringLiteral("\U0001F600"); }},  // not in CP932
  };
  for (const Case& c : cases) {
    RoomData r = sampleRoom();
    // A valid change made along with the bad text. If 999 turned up in the area, the writer would
    // have stored fields before it had checked the texts.
    r.nRoomNo = 999;
    c.change(r);
    // A new capture for each case keeps the trace of an earlier one from satisfying the check.
    TraceCapture trace;
    EXPECT_FALSE(IO_SetRoomData(doc, g, r)) << c.field;
    EXPECT_TRUE(trace.contains({"IO_SetRoomData", c.field, "ArgFail"})) << c.field;
    EXPECT_EQ(doc.record(g)->userArea, before) << c.field;
  }
  // Exactly the room fits: 64 two-byte characters are 128 bytes.
  RoomData r = sampleRoom();
  r.cRoomName = QString(64, QChar(0x90E8));
  ASSERT_TRUE(IO_SetRoomData(doc, g, r));
  RoomData back;
  ASSERT_TRUE(IO_GetRoomData(doc, g, back));
  EXPECT_EQ(back.cRoomName, r.cRoomName);
  // A name of exactly 128 bytes leaves no space for a closing zero, so the reader has to stop at
  // the end of the room and not run on into the place name behind it.
  EXPECT_EQ(back.cPlaceName, r.cPlaceName);
}

TEST(RoomRecord, OutsideTextIsCutOnACharacterBoundary) {
  // "部" is 2 bytes: a cut at an odd room never leaves half of it.
  EXPECT_EQ(IO_CutToRoom(QStringLiteral("a部屋"), 4), QStringLiteral("a部"));
  // One byte for "a" leaves one more, which is too little for "部", so the cut falls before it and
  // a byte of the room stays unused.
  EXPECT_EQ(IO_CutToRoom(QStringLiteral("a部屋"), 2), QStringLiteral("a"));
  EXPECT_EQ(IO_CutToRoom(QStringLiteral("ｱｲｳｴｵｶ"), 5), QStringLiteral("ｱｲｳｴｵ"));  // half-width kana: 1 byte
  // The character takes two units in a QString but is replaced by a single question mark, so the
  // replacing must go by whole characters.
  EXPECT_EQ(IO_CutToRoom(QStringLiteral("x\U0001F600y"), 128), QStringLiteral("x?y"));
  EXPECT_EQ(IO_CutToRoom(QStringLiteral("1F～～"), 5), QStringLiteral("1F～"));
  EXPECT_TRUE(IO_TextFitsRoom(IO_CutToRoom(QString(200, QChar(0x5BA4)), RoomData::kRoomNameRoom),
                              RoomData::kRoomNameRoom));
}

TEST(RoomRecord, ChecksTraceAndBeep) {
  cad::CadDocument doc;
  addGroup(doc, QStringLiteral("_R1"));
  const int32_t line = doc.AddLine(0, 0, 10, 10);
  ScriptedUi ui;
  RoomData r;
  struct Case {
    int32_t elm;
    const char* what;
    const char* kind;
    int beeps;
  };
  // The checks run in order: a number of zero or less is a wrong argument, a number without an
  // element gives "Is Nothing", and an element that is not a group has the wrong type. The missing
  // element is the one case without a beep.
  const Case cases[] = {{0, "nElm", "ArgFail", 1}, {-3, "nElm", "ArgFail", 1},
                        {9999, "elmGrp", "Is Nothing", 0}, {line, "elmGrp", "ElmTypeFail", 1}};
  for (const Case& c : cases) {
    TraceCapture trace;
    // The counter runs on through the whole test, so each case is measured by the difference.
    const int before = ui.beepCount();
    EXPECT_FALSE(IO_GetRoomData(doc, c.elm, r));
    EXPECT_TRUE(trace.contains({"IO_GetRoomData", c.what, c.kind})) << c.elm;
    EXPECT_EQ(ui.beepCount() - before, c.beeps) << c.elm;
  }
  // The setters and the other readers trace the same checks without a beep.
  TraceCapture trace;
  const int beeps = ui.beepCount();
  GatherData gd;
  FitsData fd;
  DepthData dd;
  EXPECT_FALSE(IO_SetRoomData(doc, 0, r));
  EXPECT_FALSE(IO_SetRoomData(doc, line, r));
  EXPECT_FALSE(IO_GetGatherData(doc, 0, gd));
  EXPECT_FALSE(IO_SetGatherData(doc, line, gd));
  EXPECT_FALSE(IO_GetFitsData(doc, 0, fd));
  EXPECT_FALSE(IO_SetFitsData(doc, line, fd));
  EXPECT_FALSE(IO_SetDepthData(doc, -1, dd));
  EXPECT_FALSE(IO_SetDepthData(doc, line, dd));
  EXPECT_EQ(ui.beepCount(), beeps);
  EXPECT_TRUE(trace.contains({"IO_SetRoomData", "nElm", "ArgFail"}));
  EXPECT_TRUE(trace.contains({"IO_SetRoomData", "elmGrp", "ElmTypeFail"}));
  EXPECT_TRUE(trace.contains({"IO_GetGatherData", "nElm", "ArgFail"}));
  EXPECT_TRUE(trace.contains({"IO_SetGatherData", "elmGrp", "ElmTypeFail"}));
  EXPECT_TRUE(trace.contains({"IO_GetFitsData", "nElm", "ArgFail"}));
  EXPECT_TRUE(trace.contains({"IO_SetFitsData", "elmGrp", "ElmTypeFail"}));
  EXPECT_TRUE(trace.contains({"IO_SetDepthData", "nElm", "ArgFail"}));
  EXPECT_TRUE(trace.contains({"IO_SetDepthData", "elmGrp", "ElmTypeFail"}));
  // The refused writers must not have left a single byte on the line either.
  EXPECT_EQ(doc.GetElmUserAreaSize(line), 0);
}

namespace {

// Builds a record with n points. The x values rise and the y values fall, so exchanged coordinates
// would show, and the count is kept equal to the length of both lists as the writer demands.
GatherData sampleGather(int n) {
  GatherData d;
  d.nDetailNum = 0;
  d.cPartsCode = QStringLiteral("03");
  d.cFinishCode = QStringLiteral("0301");
  d.bRect = 1;
  d.cReserve1 = QStringLiteral("r1");
  d.nCount = 7;
  d.dArea = 12.25;
  d.dLeng = 3.5;
  d.cReserve2 = QStringLiteral("r2");
  d.cAreaFormula = QStringLiteral("3.50*3.50");
  d.cLengFormula = QStringLiteral("3.50");
  d.nElmNum = 4;
  d.nPCnt = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i) {
    d.dPolyX.push_back(100.0 * i);
    d.dPolyY.push_back(-50.0 * i);
  }
  d.cMemo = QStringLiteral("北側メモ");
  return d;
}

}  // namespace

TEST(GatherRecord, PointsAndMemoFollowTheCount) {
  // Without points the memo follows the count directly; with five it is pushed back behind them.
  // Both layouts have to work, as the memo has no fixed offset.
  for (int n : {0, 5}) {
    cad::CadDocument doc;
    const int32_t g = addGroup(doc, QStringLiteral("_R1_A1"));
    ASSERT_TRUE(IO_SetGatherData(doc, g, sampleGather(n)));
    EXPECT_EQ(areaBytes(doc, g, 2, 3), QByteArray("03\0", 3));
    EXPECT_EQ(areaBytes(doc, g, 6, 5), QByteArray("0301\0", 5));
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 17), 1);
    EXPECT_EQ(doc.GetElmUserAreaStr(g, 19), QStringLiteral("r1"));
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 69), 7);
    EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 71), 12.25);
    EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 79), 3.5);
    EXPECT_EQ(doc.GetElmUserAreaStr(g, 87), QStringLiteral("r2"));
    EXPECT_EQ(doc.GetElmUserAreaStr(g, 1111), QStringLiteral("3.50*3.50"));
    EXPECT_EQ(doc.GetElmUserAreaStr(g, 3239), QStringLiteral("3.50"));
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 4263), 4);
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 4265), n);
    for (int i = 0; i < n; ++i) {
      // The coordinates are stored in pairs of 16 bytes, x first and y 8 bytes later. Point 2 has
      // its x at 4299 and its y at 4307.
      EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 4267 + 16 * i), 100.0 * i);
      EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 4275 + 16 * i), -50.0 * i);
    }
    // Five points of 16 bytes are 80, and 4267 plus 80 gives 4347.
    const int memoAt = n == 0 ? 4267 : 4347;
    EXPECT_EQ(GatherData::memoOffset(n), memoAt);
    EXPECT_EQ(areaBytes(doc, g, memoAt, 9), cp(QStringLiteral("北側メモ")) + '\0');

    GatherData back;
    ASSERT_TRUE(IO_GetGatherData(doc, g, back));
    EXPECT_EQ(back.nPCnt, n);
    EXPECT_EQ(back.dPolyX, sampleGather(n).dPolyX);
    EXPECT_EQ(back.dPolyY, sampleGather(n).dPolyY);
    EXPECT_EQ(back.cMemo, QStringLiteral("北側メモ"));
    EXPECT_EQ(back.cFinishCode, QStringLiteral("0301"));
    EXPECT_EQ(back.cAreaFormula, QStringLiteral("3.50*3.50"));
  }
}

TEST(GatherRecord, BadCountsAndTexts) {
  cad::CadDocument doc;
  const int32_t g = addGroup(doc, QStringLiteral("_R1_A1"));
  GatherData d = sampleGather(3);
  d.dPolyX.pop_back();  // fewer points than the count
  EXPECT_FALSE(IO_SetGatherData(doc, g, d));
  d = sampleGather(2);
  d.cPartsCode = QStringLiteral("01234");  // 5 bytes in a room of 4
  EXPECT_FALSE(IO_SetGatherData(doc, g, d));
  // Both refusals came before anything was written, so the group still has no area at all.
  EXPECT_EQ(doc.GetElmUserAreaSize(g), 0);

  // A count that runs past the area is bounded by what the area holds.
  ASSERT_TRUE(IO_SetGatherData(doc, g, sampleGather(2)));
  // The area holds two points and the memo, but the count now claims 30000. The reader succeeds,
  // notes the count in the trace and lowers it until the memo offset lies within the area.
  doc.SetElmUserAreaInt(g, 4265, 30000);
  TraceCapture trace;
  GatherData back;
  ASSERT_TRUE(IO_GetGatherData(doc, g, back));
  EXPECT_TRUE(trace.contains({"IO_GetGatherData", "nPCnt"}));
  EXPECT_LE(GatherData::memoOffset(back.nPCnt), doc.GetElmUserAreaSize(g));
  EXPECT_EQ(back.dPolyX.size(), static_cast<size_t>(back.nPCnt));
  // A negative count is read as no points.
  doc.SetElmUserAreaInt(g, 4265, -4);
  ASSERT_TRUE(IO_GetGatherData(doc, g, back));
  EXPECT_EQ(back.nPCnt, 0);
}

TEST(FitsRecord, OneOrTwoPolygonsByGroupName) {
  struct Case {
    const char* group;
    int stored;
  };
  // The group name decides how many polygons are stored. With a second room in it, as in
  // _R1_L2_R2_F1, the opening has one polygon for each room and twice the points.
  const Case cases[] = {{"_R1_L1_F1", 4}, {"_R1_L2_R2_F1", 8}, {"_R1_L2_R2_L1_F1", 8}};
  for (const Case& c : cases) {
    cad::CadDocument doc;
    const int32_t g = addGroup(doc, QString::fromLatin1(c.group));
    FitsData f;
    f.nFitsFlag = 1;
    f.dArea = 1.62;
    f.cMark = QStringLiteral("AW1");
    f.nWallDetailNum = 3;
    f.cLabel = QStringLiteral("AW1");
    f.nPCnt = 4;
    // Eight points are handed over in each case. For a name with one room the writer takes the
    // first four and leaves the others out.
    for (int i = 0; i < 8; ++i) {
      f.dPolyX.push_back(i);
      f.dPolyY.push_back(10 + i);
    }
    ASSERT_TRUE(IO_SetFitsData(doc, g, f)) << c.group;
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 0), 1);
    EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 2), 1.62);
    EXPECT_EQ(doc.GetElmUserAreaStr(g, 10), QStringLiteral("AW1"));
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 20), 0);
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 22), 3);
    EXPECT_EQ(doc.GetElmUserAreaStr(g, 24), QStringLiteral("AW1"));
    EXPECT_EQ(doc.GetElmUserAreaInt(g, 1048), 4);
    // nPCnt counts the points of one polygon, so it stays 4 in both layouts and the size tells
    // them apart: 1050 + 16 * 4 = 1114 bytes against 1050 + 16 * 8 = 1178.
    EXPECT_EQ(doc.GetElmUserAreaSize(g), 1050 + 16 * c.stored) << c.group;
    // The last stored point shows that the list was written to its end. With four points it lies
    // at 1098 and holds x = 3, and its y = 13 follows at 1106.
    EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 1050 + 16 * (c.stored - 1)), c.stored - 1);
    EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 1058 + 16 * (c.stored - 1)), 10 + c.stored - 1);
    FitsData back;
    ASSERT_TRUE(IO_GetFitsData(doc, g, back));
    EXPECT_EQ(back.nPCnt, 4);
    EXPECT_EQ(back.dPolyX.size(), static_cast<size_t>(c.stored));
    EXPECT_EQ(back.cMark, QStringLiteral("AW1"));
  }
  // The opening mark takes the whole room of 10.
  cad::CadDocument doc;
  const int32_t g = addGroup(doc, QStringLiteral("_R1_F1"));
  FitsData f;
  // These are ten characters, which fill the room from 10 to 19 without a closing zero; the next
  // field begins at 20. One character more has to be refused.
  f.cMark = QStringLiteral("&OPENMARK&");
  f.nWallDetailNum = -1;
  ASSERT_TRUE(IO_SetFitsData(doc, g, f));
  FitsData back;
  ASSERT_TRUE(IO_GetFitsData(doc, g, back));
  EXPECT_EQ(back.cMark, QStringLiteral("&OPENMARK&"));
  EXPECT_EQ(back.nWallDetailNum, -1);
  f.cMark = QStringLiteral("&OPENMARK&1");
  EXPECT_FALSE(IO_SetFitsData(doc, g, f));
}

TEST(FitsRecord, TooFewPointsForASharedWall) {
  cad::CadDocument doc;
  const int32_t g = addGroup(doc, QStringLiteral("_R1_L2_R2_L1_F1"));
  FitsData f;
  // Four points for each polygon make eight for a name with two rooms, and just four are given.
  // The writer has to notice this before it reads past the end of the lists.
  f.nPCnt = 4;
  f.dPolyX.assign(4, 0.0);
  f.dPolyY.assign(4, 0.0);
  TraceCapture trace;
  EXPECT_FALSE(IO_SetFitsData(doc, g, f));
  EXPECT_TRUE(trace.contains({"IO_SetFitsData", "nPCnt", "ArgFail"}));
  EXPECT_EQ(doc.GetElmUserAreaSize(g), 0);
}

TEST(DepthRecord, FieldsAndTheUntouchedReserve) {
  cad::CadDocument doc;
  const int32_t g = addGroup(doc, QStringLiteral("_R1_D1"));
  // The value is placed at offset 2 before the record is written. The writer must skip these two
  // bytes, which belong to no field of DepthData, and not clear them.
  doc.SetElmUserAreaInt(g, 2, 0x1234);
  DepthData d;
  d.nDepthFlag = 1;
  d.nWallDetailNum = 5;
  d.dLeng = 4.2;
  d.dDepth = 0.3;
  d.bRect = 1;
  d.cFormula = QStringLiteral("(1.20+0.90)*2");
  ASSERT_TRUE(IO_SetDepthData(doc, g, d));
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 0), 1);
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 2), 0x1234);
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 4), 5);
  EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 6), 4.2);
  EXPECT_DOUBLE_EQ(doc.GetElmUserAreaDouble(g, 14), 0.3);
  EXPECT_EQ(doc.GetElmUserAreaInt(g, 22), 1);
  EXPECT_EQ(doc.GetElmUserAreaStr(g, 24), QStringLiteral("(1.20+0.90)*2"));
  DepthData back;
  ASSERT_TRUE(IO_GetDepthData(doc, g, back));
  EXPECT_EQ(back.cFormula, d.cFormula);
  EXPECT_DOUBLE_EQ(back.dDepth, 0.3);
}


TEST(Records, ReadersStayInsideDamagedAreas) {
  // Areas of every length with arbitrary bytes: the readers never read past
  // them and their point lists match their counts.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  cad::CadDocument doc;
  const int32_t g = addGroup(doc, QStringLiteral("_R1_L2_R2_L1_F1"));
  // Several lengths lie just beside a border: 1049 and 1051 around the first opening point at
  // 1050, 4266 and 4268 around the first gather point at 4267. The others end inside fields or
  // well behind them.
  for (int len : {0, 1, 9, 300, 1049, 1051, 1100, 3175, 4266, 4268, 4400, 6000}) {
    for (int round = 0; round < 5; ++round) {
      QByteArray bytes(len, '\0');
      for (char& b : bytes) b = static_cast<char>(next());
      // The area is exchanged through a copy of the record, because the writers would refuse or
      // tidy up such contents.
      cad::ElementRecord rec = *doc.record(g);
      rec.userArea = bytes;
      ASSERT_TRUE(doc.replaceRecord(rec));
      RoomData r;
      GatherData gd;
      FitsData fd;
      DepthData dd;
      // Damaged contents are no reason to fail. The readers return false for a wrong element and
      // otherwise deliver what the area can give.
      EXPECT_TRUE(IO_GetRoomData(doc, g, r));
      EXPECT_TRUE(IO_GetGatherData(doc, g, gd));
      EXPECT_TRUE(IO_GetFitsData(doc, g, fd));
      EXPECT_TRUE(IO_GetDepthData(doc, g, dd));
      EXPECT_GE(gd.nPCnt, 0);
      EXPECT_EQ(gd.dPolyX.size(), static_cast<size_t>(gd.nPCnt));
      // An area shorter than 4267 bytes has no place for points, so the check is empty there. For
      // longer ones the points must end within the area: 4400 bytes have space for eight, since
      // 4267 + 16 * 8 = 4395.
      EXPECT_LE(len < 4267 ? 0 : GatherData::memoOffset(gd.nPCnt), std::max(len, 4267));
      EXPECT_GE(fd.nPCnt, 0);
      // The group name contains two rooms, so the lists hold two points for each one counted, or
      // 32 bytes. An area of 1100 bytes allows a count of 1, ending at 1082; a count of 2 would
      // need 1114.
      EXPECT_EQ(fd.dPolyX.size(), static_cast<size_t>(2 * fd.nPCnt));
      EXPECT_LE(fd.dPolyX.empty() ? 0 : 1050 + 32 * fd.nPCnt, len);
      // What is read can be written back.
      EXPECT_TRUE(IO_TextFitsRoom(r.cStair, RoomData::kStairRoom)) << r.cStair.toStdString();
      EXPECT_TRUE(IO_TextFitsRoom(r.cRoomName, RoomData::kRoomNameRoom));
      EXPECT_TRUE(IO_TextFitsRoom(gd.cFinishCode, GatherData::kFinishCodeRoom));
      EXPECT_TRUE(IO_TextFitsRoom(fd.cMark, FitsData::kMarkRoom));
      // The memo is the last field and has no room of its own, so this checks just that its
      // characters can be encoded.
      EXPECT_TRUE(IO_TextFitsRoom(gd.cMemo, kRoomToEnd));
    }
  }
}
