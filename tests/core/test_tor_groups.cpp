// Group naming and counters after loading, the layer table, the hatch scale.
#include <gtest/gtest.h>

#include <limits>

#include "cad/document/cad_document.h"
#include "support/qt_print.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "support/scripted_ui.h"

namespace qdmx {
namespace {

// Checks the numbering of group names, the layer table and the hatch scale. The counters live in
// the program context, so each numbering test opens its own ScopedProgramContext and starts from
// 1. addGroup puts named groups into a document, Tor_GetGroupMaxValue raises the counters to the
// numbers found there, and next() then asks for the following name of a kind. The layer and hatch
// tests need only a document.
QString next(short kind, const QString& parent = QString()) {
  // A kind that yields no name still succeeds and lets this text through, as kinds 0 and 9 show
  // below.
  QString name = QStringLiteral("unchanged");
  EXPECT_TRUE(Tor_GetNewGroupName(nullptr, kind, parent, 0, name));
  return name;
}

void addGroup(cad::CadDocument& doc, const QString& name) {
  doc.SetCurrentGroup(name);
  doc.AddLine(0, 0, 10, 10);
  // Closes the group again, so that later elements do not join it.
  doc.SetCurrentGroup(QString());
}

TEST(TorGroups, FreshRunNamesShareOneCounterPerKind) {
  ScopedProgramContext scope;
  EXPECT_EQ(next(kGroupRoomIn), QStringLiteral("_R1"));
  EXPECT_EQ(next(kGroupArea, QStringLiteral("_R1")), QStringLiteral("_R1_A1"));
  EXPECT_EQ(next(kGroupRoomIn), QStringLiteral("_R2"));
  // The area counter runs on across rooms: the first area of _R2 is A2, not A1.
  EXPECT_EQ(next(kGroupArea, QStringLiteral("_R2")), QStringLiteral("_R2_A2"));
  EXPECT_EQ(next(kGroupRoomOut), QStringLiteral("_O1"));
  // Rooms are top-level groups, so a parent passed for them does not appear in the name.
  EXPECT_EQ(next(kGroupRoomCoarse, QStringLiteral("ignored")), QStringLiteral("_C1"));
  EXPECT_EQ(next(kGroupLength, QStringLiteral("_O1")), QStringLiteral("_O1_L1"));
  EXPECT_EQ(next(kGroupCount, QStringLiteral("_R1")), QStringLiteral("_R1_P1"));
  EXPECT_EQ(next(kGroupFits, QStringLiteral("_R1_L1")), QStringLiteral("_R1_L1_F1"));
  EXPECT_EQ(next(kGroupDepth, QStringLiteral("_R2")), QStringLiteral("_R2_D1"));
  EXPECT_EQ(next(0), QStringLiteral("unchanged"));
  EXPECT_EQ(next(9), QStringLiteral("unchanged"));
}

TEST(TorGroups, NumberingContinuesAfterTheLoadedNames) {
  ScopedProgramContext scope;
  cad::CadDocument doc;
  // The largest numbers are R 7, L 12, D 4, O 3 and A 9. The next ones are therefore 8, 13, 5, 4
  // and 10, whichever parent is given.
  for (const char* n : {"_R7", "_R7_L12", "_R7_L12_D4", "_O3", "_R2_A9"})
    addGroup(doc, QString::fromLatin1(n));
  ASSERT_TRUE(Tor_GetGroupMaxValue(doc));
  EXPECT_EQ(next(kGroupRoomIn), QStringLiteral("_R8"));
  EXPECT_EQ(next(kGroupLength, QStringLiteral("_R1")), QStringLiteral("_R1_L13"));
  EXPECT_EQ(next(kGroupDepth, QStringLiteral("_R8")), QStringLiteral("_R8_D5"));
  EXPECT_EQ(next(kGroupRoomOut), QStringLiteral("_O4"));
  EXPECT_EQ(next(kGroupArea, QStringLiteral("_R8")), QStringLiteral("_R8_A10"));
  EXPECT_EQ(next(kGroupRoomCoarse), QStringLiteral("_C1"));

  // Counters never go down: a drawing with smaller numbers keeps them.
  cad::CadDocument other;
  addGroup(other, QStringLiteral("_R1"));
  ASSERT_TRUE(Tor_GetGroupMaxValue(other));
  EXPECT_EQ(next(kGroupRoomIn), QStringLiteral("_R9"));
}

TEST(TorGroups, NamesThatCannotBeCountedAreSkipped) {
  ScopedProgramContext scope;
  cad::CadDocument doc;
  // A name counts only if plain digits follow the letter up to the end. _R99999999999 is beyond 32
  // bits, and _L+7 would make the next length L8 if the sign were accepted.
  for (const char* n : {"_R40000", "_Rx", "_R", "_R12a", "_R-5", "_R99999999999", "_L+7", "Room",
                        "_Q77", "_r50", "_R1 "})
    addGroup(doc, QString::fromLatin1(n));
  ASSERT_TRUE(Tor_GetGroupMaxValue(doc));
  // 40000 does not wrap a 16-bit counter; the rest are not the program's names.
  EXPECT_EQ(next(kGroupRoomIn), QStringLiteral("_R40001"));
  EXPECT_EQ(next(kGroupLength, QStringLiteral("_R1")), QStringLiteral("_R1_L1"));

  // At the largest 32-bit value there is no next number, so the call fails and leaves the name as
  // it was. next() cannot be used here because it expects success.
  ctx().GroupCounters[kGroupRoomIn] = std::numeric_limits<int32_t>::max();
  QString name = QStringLiteral("unchanged");
  EXPECT_FALSE(Tor_GetNewGroupName(nullptr, kGroupRoomIn, QString(), 0, name));
  EXPECT_EQ(name, QStringLiteral("unchanged"));
}

TEST(TorGroups, LayerTableIsAppliedWithOneWarning) {
  cad::CadDocument doc;
  // Layers 100, 101 and 50 differ from the table, while the numbers in the loop below already
  // match it. Three differences must still lead to a single message.
  doc.SetLayerNoInfo(100, QStringLiteral("部屋"), true, true, true);
  doc.SetLayerNoInfo(101, QStringLiteral("面積"), false, true, true);
  doc.SetLayerNoInfo(50, QStringLiteral("Extra"), true, true, true);
  for (int n : {0, 1, 2, 3, 102, 103, 104, 105, 106})
    doc.SetLayerNoInfo(n, LayerTable(n), false, true, true);

  test::ScriptedUi ui;
  ui.queueAnswer(vbOK, QStringLiteral("図面の画層名を変更するため"));
  ASSERT_TRUE(Tor_InitLayer(doc));
  EXPECT_EQ(ui.messageBoxes().size(), 1);

  for (int n = 0; n < 256; ++n) {
    QString name;
    // pickable starts as true, so an output that was never written would fail the check below.
    bool working = true, shown = false, pickable = true;
    ASSERT_TRUE(doc.GetLayerNoInfo(n, name, working, shown, pickable));
    EXPECT_EQ(name, LayerTable(n)) << n;
    EXPECT_EQ(shown, !LayerTable(n).isEmpty()) << n;
    EXPECT_FALSE(pickable) << n;
  }
  EXPECT_EQ(LayerTable(100), QStringLiteral("Room"));
  EXPECT_EQ(LayerTable(106), QStringLiteral("String"));
  EXPECT_EQ(LayerTable(107), QString());

  // Names as the table has them: no warning.
  ASSERT_TRUE(Tor_InitLayer(doc));
  EXPECT_EQ(ui.messageBoxes().size(), 1);
}

TEST(TorGroups, HatchScaleFromTheDrawingScale) {
  cad::CadDocument doc;
  doc.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0.01);
  // The result is a share of 1 / scale, here 100: kind 0 takes 0.5, kind 2 takes 0.1 and the other
  // kinds tried take 0.3.
  EXPECT_DOUBLE_EQ(Tor_GetHatchScale(doc, 0), 50);
  EXPECT_DOUBLE_EQ(Tor_GetHatchScale(doc, 2), 10);
  EXPECT_DOUBLE_EQ(Tor_GetHatchScale(doc, 1), 30);
  EXPECT_DOUBLE_EQ(Tor_GetHatchScale(doc, 7), 30);
  // A zero or negative scale gives 0 instead of a division by zero or a negative hatch.
  doc.SetUserAreaDouble(VMP_SYSTEM_SCALE, 0);
  EXPECT_EQ(Tor_GetHatchScale(doc, 0), 0);
  doc.SetUserAreaDouble(VMP_SYSTEM_SCALE, -0.01);
  EXPECT_EQ(Tor_GetHatchScale(doc, 0), 0);
}

}  // namespace
}  // namespace qdmx
