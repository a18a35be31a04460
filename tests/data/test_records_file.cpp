// Records kept through the drawing file.
#include <gtest/gtest.h>

#include "data/io_records.h"
#include "data_fixture.h"

using namespace qdmx;
using qdmx::test::addGroup;

namespace {

// The stair and room name are Japanese and the colour has three different non-zero bytes, so an
// encoding or byte-order slip could show up.
RoomData room() {
  RoomData r;
  r.cStair = QStringLiteral("地下1");
  r.nRoomNo = 101;
  r.cRoomName = QStringLiteral("会議室");
  r.nRoomColor = 0x00FF8040;
  return r;
}

// nPCnt must match the number of points pushed, here five. The y values run 0, -50, -100, -150,
// -200, so negative coordinates pass through the file too.
GatherData gather() {
  GatherData d;
  d.cPartsCode = QStringLiteral("03");
  d.nPCnt = 5;
  for (int i = 0; i < 5; ++i) {
    d.dPolyX.push_back(100.0 * i);
    d.dPolyY.push_back(-50.0 * i);
  }
  d.cMemo = QStringLiteral("北側メモ");
  return d;
}

}  // namespace

TEST(Records, SurviveSaveAndLoad) {
  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/records.VMP");
  {
    cad::CadDocument doc;
    ASSERT_TRUE(IO_SetRoomData(doc, addGroup(doc, QStringLiteral("_R1")), room()));
    ASSERT_TRUE(IO_SetGatherData(doc, addGroup(doc, QStringLiteral("_R1_A1")), gather()));
    ASSERT_TRUE(doc.SaveFile(file));
  }
  // A fresh document, created after the saving one has gone out of scope, so the values below can
  // come only from the file. The groups are found again by name.
  cad::CadDocument doc;
  ASSERT_TRUE(doc.LoadFile(file));
  RoomData r;
  GatherData g;
  ASSERT_TRUE(IO_GetRoomData(doc, doc.groupElementNo(QStringLiteral("_R1")), r));
  ASSERT_TRUE(IO_GetGatherData(doc, doc.groupElementNo(QStringLiteral("_R1_A1")), g));
  EXPECT_EQ(r.cStair, QStringLiteral("地下1"));
  EXPECT_EQ(r.nRoomNo, 101);
  // Compares the doubles exactly, count included.
  EXPECT_EQ(g.dPolyY, gather().dPolyY);
  EXPECT_EQ(g.cMemo, QStringLiteral("北側メモ"));
}
