// Room copy and paste: the marker and its base point, the copy placed over
// the original or turned and mirrored, the new name, number and kind, the
// child records by their kinds, and a paste that leaves nothing behind when
// it is cancelled.
#include <algorithm>
#include <memory>

#include "rooms/commands/clsCmdCopyRoom.h"
#include "rooms/commands/clsCmdCopyRoomPaste.h"
#include "rooms/com_room_paint.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "core/tor_groups.h"
#include "room_unit_fixture.h"

namespace qdmx::test {
namespace {

// The commands meet only at the clipboard: copyRoom fills it, startPaste opens a paste that reads
// it, and key or Eventaction then drives the drag. A true return from an event means the command
// has ended, false that it waits for more input. Checks compare the drawing, the group names and
// the records before and after.
class RoomCopyTest : public RoomUnitTest {
 protected:
  // The base class prepares the drawing first. The clipboard is emptied so that a test begins with
  // its own copy or with none, which the tests of an empty clipboard and of a nameless room rely
  // on.
  void SetUp() override {
    RoomUnitTest::SetUp();
    Com_SetRoomEditDialog(&RoomEdit_ShowDialog);
    plan.ClearClipboard();
  }
  // Copy through the command: the room picked at p, the base point b.
  void copyRoom(double px, double py, double bx, double by) {
    // The prompt is compared before Execute runs, so the constructor itself has to write it.
    clsCmdCopyRoom cmd;
    EXPECT_EQ(main.text, QStringLiteral("データをコピーする部屋を選択して下さい。"));
    EXPECT_FALSE(cmd.Execute(&vert));
    EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, px, py));
    // A failed ASSERT leaves this helper only; the calling test carries on with its next line.
    ASSERT_EQ(cmd.step(), 1);
    EXPECT_EQ(main.text, QStringLiteral("コピーの基準点を指定してください。"));
    // The pick used button 1 and the base point uses button 2, so both buttons must be accepted
    // here. Ending the command also has to drop the selection made by the pick.
    EXPECT_TRUE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 2, bx, by));
    EXPECT_TRUE(plan.selection().empty());
  }
  // The command is returned on the heap because the caller goes on sending events to it and owns
  // it until the test block ends. Execute must return false, since the copy is then being dragged
  // and waits for its place.
  std::unique_ptr<clsCmdCopyRoomPaste> startPaste() {
    auto cmd = std::make_unique<clsCmdCopyRoomPaste>();
    EXPECT_EQ(main.text, QStringLiteral("コピー先の点を指定してください。"));
    EXPECT_FALSE(cmd->Execute(&vert));
    return cmd;
  }
  // Event 3 carries a key and no position. Return places the copy at its base point, "y" turns it
  // by 15 degrees and "x" steps through the mirrored forms. The view is null, so the paste command
  // must manage without one.
  static bool key(clsCmdCopyRoomPaste& cmd, const QString& k) {
    return cmd.Eventaction(nullptr, 3, k, 0, 0, 0, 0, 0);
  }
  // A room name has one underscore, as "_O3"; a child such as "_O3_A4" has two or more and is
  // passed over. The first room not in the earlier list is returned, or an empty string if nothing
  // was added.
  QString newRoomOf(const std::vector<QString>& before) {
    for (const QString& g : groups())
      if (g.count(u'_') == 1 && std::find(before.begin(), before.end(), g) == before.end()) return g;
    return {};
  }
  // The marker text that the clipboard carries.
  QString clipboardMarker() {
    // The clipboard is pasted into a scratch document, so reading the marker never touches the
    // drawing under test.
    cad::CadDocument doc;
    if (!doc.PasteFromClipboard(0, 0, 0, 1)) return {};
    QString text;
    doc.forEachRecord([&](const cad::ElementRecord& r) {
      if (r.type() == cad::ElmType::Point) text = doc.GetElmUserAreaStr(r.elmNo, 0);
    });
    return text;
  }
};

TEST_F(RoomCopyTest, OuterAreaCopiedWithItsBasePointPastesOverItselfAndCancelLeavesNothing) {
  handRoom(QStringLiteral("_O3"), 0, 0, 3000, 2000, QStringLiteral("駐車場"), 1, 5);
  handChild(QStringLiteral("_O3_A4"), QStringLiteral("Area"), 100, 100, 2900, 100);
  // The outer area has number 5 and this inner room 7. Numbering runs across the kinds, so the
  // next number expected below is 7 + 1 = 8.
  handRoom(QStringLiteral("_R1"), 5000, 0, 8000, 2000, QStringLiteral("居間"), 0, 7);
  Tor_GetGroupMaxValue(plan);  // as after loading the drawing
  // A base point with a fraction and a negative part, lying off the room, shows that sign and
  // decimals survive in the marker text.
  copyRoom(1500, 0, 1234.5, -678.25);
  EXPECT_EQ(clipboardMarker(), QStringLiteral("CLIPBORD_COPY_POINT=1234.5,-678.25"));
  // Each of the two rooms counts four lines, a name text and a group element, which makes 12; the
  // child adds a line and its group element.
  EXPECT_EQ(plan.DrawElements().Count(), 14);  // the marker is gone from the drawing

  const auto before = snapshot();
  const std::vector<QString> names = groups();
  {  // Cancel in the room dialog: as before the paste
    auto cmd = startPaste();
    EXPECT_EQ(cmd->baseX(), 1234.5);
    EXPECT_EQ(cmd->baseY(), -678.25);
    EXPECT_EQ(cmd->nextRoomNo(), 8);
    // The answer is queued before the key is sent because the dialog opens and closes inside that
    // one event.
    ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdCancel"));
    EXPECT_TRUE(key(*cmd, QStringLiteral("\r")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(main.undo, -1);
  }
  {  // Esc while dragging: the same
    auto cmd = startPaste();
    EXPECT_TRUE(plan.dragActive());
    // Event 999 is Esc. No dialog is queued for it, as the drag ends before the room dialog would
    // appear.
    EXPECT_TRUE(cmd->Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
    EXPECT_FALSE(plan.dragActive());
    EXPECT_EQ(snapshot(), before);
  }
  auto cmd = startPaste();
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdOK"));
  EXPECT_TRUE(key(*cmd, QStringLiteral("\r")));
  // One dialog came from the cancelled paste and one from this one; Esc opened none.
  ASSERT_EQ(ui.dialogs().size(), 2);
  const QString room = newRoomOf(names);
  ASSERT_TRUE(room.startsWith(QStringLiteral("_O"))) << room.toStdString();
  EXPECT_NE(room, QStringLiteral("_O3"));
  // Return places the copy at the stored base point, so there is no shift and the outlines
  // coincide.
  EXPECT_EQ(lines(room), lines(QStringLiteral("_O3")));
  // The child keeps its own number; only the room part of its name is replaced.
  EXPECT_EQ(lines(room + QStringLiteral("_A4")), lines(QStringLiteral("_O3_A4")));
  const RoomData d = record(room);
  EXPECT_EQ(d.nRoomNo, 8);
  EXPECT_EQ(d.cRoomName, QStringLiteral("駐車場"));
  EXPECT_EQ(d.cStair, QStringLiteral("GG"));
  EXPECT_EQ(main.undo, 1);
  EXPECT_FALSE(plan.dragActive());
  EXPECT_FALSE(plan.DrawLock());
  // only the placed copy is new: the hidden pasted elements are gone
  for (const auto& r : snapshot()) {
    // Numbers above the last one in the earlier snapshot belong to elements added since. This
    // relies on the snapshot ending with the highest number.
    if (r.elmNo > before.back().elmNo) {
      EXPECT_TRUE(r.group.startsWith(room)) << r.group.toStdString();
    }
  }
}

TEST_F(RoomCopyTest, EachKindPastesAsItsOwnKindAndTheFirstRoomIsNumberOne) {
  struct Case {
    int16_t type;
    const char* prefix;
  } cases[] = {{0, "_R"}, {1, "_O"}, {2, "_C"}};
  for (const Case& c : cases) {
    clearDrawing();
    // The letter of the prefix replaces the X, so "_R" gives "_R1". The stored number 40 must not
    // travel with the copy, which is numbered from the drawing it lands in.
    handRoom(QStringLiteral("_X1").replace(u'X', QLatin1Char(c.prefix[1])), 0, 0, 3000, 2000,
             QStringLiteral("室"), c.type, 40);
    copyRoom(1500, 0, 0, 0);
    // into a drawing without rooms: the new room is number 1
    clearDrawing();
    auto cmd = startPaste();
    EXPECT_EQ(cmd->nextRoomNo(), 1);
    ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdOK"));
    EXPECT_TRUE(cmd->Eventaction(nullptr, 1, QString(), 0, 0, 2, 100, 200));  // either button places
    const QString room = newRoomOf({});
    EXPECT_TRUE(room.startsWith(QLatin1String(c.prefix))) << room.toStdString();
    EXPECT_EQ(record(room).nRoomNo, 1);
    // With the base point at 0,0 the shift equals the picked point: the line from 0,0 to 0,2000
    // moves to 100,200 and 100,2200.
    EXPECT_EQ(lines(room).front(), (Seg{100, 200, 100, 2200}));
  }
}

TEST_F(RoomCopyTest, F10TurnsAboutTheBasePointF9CyclesBackAndATypedAngleReplacesTheTurn) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  Tor_GetGroupMaxValue(plan);
  copyRoom(1500, 0, 1000, 500);
  {
    auto cmd = startPaste();
    EXPECT_FALSE(key(*cmd, QStringLiteral("y")));
    EXPECT_FALSE(key(*cmd, QStringLiteral("y")));
    // Two presses of 15 degrees each.
    EXPECT_EQ(cmd->drag().dAngle, 30);
    EXPECT_FALSE(cmd->Eventaction(nullptr, 6, QString(), 0, 0, 0, 0, 0));  // F8: nothing
    ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdOK"));
    EXPECT_TRUE(key(*cmd, QStringLiteral("\r")));
    // The expected lines are those of the original turned by 30 degrees about 1000,500, which also
    // shows that F8 left the turn alone.
    EXPECT_EQ(lines(newRoomOf({QStringLiteral("_R1")})), lines(QStringLiteral("_R1"), 1000, 500, 30));
  }
  // The clipboard still holds the room after a placed paste, and the new command starts unturned
  // and unmirrored again.
  auto cmd = startPaste();
  struct Step {
    double angle;
    bool mirror;
  } cycle[] = {{180, true}, {180, false}, {0, true}, {0, false}};
  for (const Step& s : cycle) {
    key(*cmd, QStringLiteral("x"));
    EXPECT_EQ(cmd->drag().dAngle, s.angle);
    EXPECT_EQ(cmd->drag().bMirror, s.mirror);
  }
  key(*cmd, QStringLiteral("y"));
  // Event 4 brings a typed number in its fourth argument. The turn stood at 15, and 90 replaces
  // it.
  cmd->Eventaction(nullptr, 4, QStringLiteral("\r"), 90, 0, 0, 0, 0);
  EXPECT_EQ(cmd->drag().dAngle, 90);  // not 105
  // A typed negative angle is kept as it is, not brought into the range from 0 to 360.
  cmd->Eventaction(nullptr, 4, QStringLiteral("\r"), -0.0005, 0, 0, 0, 0);
  EXPECT_EQ(cmd->drag().dAngle, -0.0005);
  // 24 presses add 360, giving 359.9995, which is close enough to a full turn to be reduced by
  // 360. The next press therefore gives 14.9995.
  for (int i = 0; i < 24; ++i) key(*cmd, QStringLiteral("y"));
  EXPECT_NEAR(cmd->drag().dAngle, -0.0005, 1e-9);  // 359.9995 is past the bound
  key(*cmd, QStringLiteral("y"));
  EXPECT_NEAR(cmd->drag().dAngle, 14.9995, 1e-9);
  key(*cmd, QStringLiteral("x"));  // mirrored and turned by 180 more
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdOK"));
  // The names are read again because the first paste has already added a room; with the old list
  // newRoomOf could return that one.
  const std::vector<QString> names = groups();
  // The pick lies on the base point, so only the turn and the mirror change the lines: 14.9995 +
  // 180 = 194.9995.
  EXPECT_TRUE(cmd->Eventaction(nullptr, 1, QString(), 0, 0, 1, 1000, 500));
  EXPECT_EQ(lines(newRoomOf(names)), lines(QStringLiteral("_R1"), 1000, 500, 194.9995, true));
}

TEST_F(RoomCopyTest, ChildRecordsTravelByKindAndKeepTheirLayers) {
  handRoom(QStringLiteral("_R2"), 0, 0, 3000, 2000, QStringLiteral("居間"));
  handChild(QStringLiteral("_R2_A1"), QStringLiteral("Area"), 100, 100, 2900, 100, QStringLiteral("床"));
  handChild(QStringLiteral("_R2_L3"), QStringLiteral("Leng"), 0, 50, 3000, 50, QStringLiteral("壁"));
  handChild(QStringLiteral("_R2_L3_F4"), QStringLiteral("Fits"), 500, 0, 900, 0, QStringLiteral("WD1"));
  handChild(QStringLiteral("_R2_F5"), QStringLiteral("Fits"), 1000, 1000, 1200, 1000, QStringLiteral("開口"));
  handChild(QStringLiteral("_R2_D6"), QStringLiteral("Depth"), 0, 1900, 3000, 1900, QStringLiteral("0.3*3"));
  // a fitting in a wall shared with another room cannot follow this one
  handChild(QStringLiteral("_R2_L3_R9_L1_F7"), QStringLiteral("Fits"), 1500, 0, 1700, 0);
  Tor_GetGroupMaxValue(plan);
  copyRoom(1500, 0, 0, 0);
  const std::vector<QString> names = groups();
  auto cmd = startPaste();
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdOK"));
  EXPECT_TRUE(cmd->Eventaction(nullptr, 1, QString(), 0, 0, 1, 0, 10000));
  const QString room = newRoomOf(names);
  // The new number follows the highest room, _R2. Neither the 7 of a child nor the R9 inside the
  // shared wall's name raises it.
  ASSERT_EQ(room, QStringLiteral("_R3"));
  // The whole list is compared, so it also proves that the originals stay and that no _R3 form of
  // the shared fitting was made.
  EXPECT_EQ(groups(), (std::vector<QString>{
                          QStringLiteral("_R2"), QStringLiteral("_R2_A1"), QStringLiteral("_R2_D6"),
                          QStringLiteral("_R2_F5"), QStringLiteral("_R2_L3"), QStringLiteral("_R2_L3_F4"),
                          QStringLiteral("_R2_L3_R9_L1_F7"), QStringLiteral("_R3"), QStringLiteral("_R3_A1"),
                          QStringLiteral("_R3_D6"), QStringLiteral("_R3_F5"), QStringLiteral("_R3_L3"),
                          QStringLiteral("_R3_L3_F4")}));
  auto layerOf = [&](const QString& g) { return plan.DrawElement(plan.groupElementNo(g)).Layer(); };
  for (const char* child : {"_A1", "_L3", "_L3_F4", "_F5", "_D6"}) {
    const QString from = QStringLiteral("_R2") + QLatin1String(child);
    const QString to = QStringLiteral("_R3") + QLatin1String(child);
    EXPECT_EQ(layerOf(to), layerOf(from)) << child;
    // The group element and its first member are checked apart, because each carries a layer of
    // its own.
    EXPECT_EQ(plan.GroupElements(to).Item(0).Layer(), layerOf(from)) << child;
    EXPECT_EQ(plan.DrawElement(plan.groupElementNo(to)).GetUserAreaSize(),
              plan.DrawElement(plan.groupElementNo(from)).GetUserAreaSize())
        << child;
  }
  GatherData wall;
  ASSERT_TRUE(IO_GetGatherData(plan, plan.groupElementNo(QStringLiteral("_R3_L3")), wall));
  EXPECT_EQ(wall.cMemo, QStringLiteral("壁"));
  // The finish code and the length were not among the arguments above, so the fields beyond the
  // memo must have been copied as well.
  EXPECT_EQ(wall.cFinishCode, QStringLiteral("0201"));
  EXPECT_EQ(wall.dLeng, 3.6);
  FitsData fit, opening;
  ASSERT_TRUE(IO_GetFitsData(plan, plan.groupElementNo(QStringLiteral("_R3_L3_F4")), fit));
  EXPECT_EQ(fit.cLabel, QStringLiteral("WD1"));
  EXPECT_EQ(fit.cMark, QStringLiteral("W1"));
  ASSERT_TRUE(IO_GetFitsData(plan, plan.groupElementNo(QStringLiteral("_R3_F5")), opening));
  EXPECT_EQ(opening.cLabel, QStringLiteral("開口"));
  DepthData depth;
  ASSERT_TRUE(IO_GetDepthData(plan, plan.groupElementNo(QStringLiteral("_R3_D6")), depth));
  EXPECT_EQ(depth.cFormula, QStringLiteral("0.3*3"));
  EXPECT_EQ(depth.dDepth, 0.3);
}

TEST_F(RoomCopyTest, PasteIntoAnotherDrawingTakesTheCopiedRecordsNotThoseOfNamesakes) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QStringLiteral("居間"), 0, 3);
  handChild(QStringLiteral("_R1_L2"), QStringLiteral("Leng"), 0, 50, 3000, 50, QStringLiteral("壁"));
  copyRoom(1500, 0, 0, 0);
  // the other drawing has its own _R1 and _R1_L2
  clearDrawing();
  handRoom(QStringLiteral("_R1"), 10000, 0, 12000, 2000, QStringLiteral("浴室"), 0, 9);
  handChild(QStringLiteral("_R1_L2"), QStringLiteral("Leng"), 10000, 50, 12000, 50, QStringLiteral("タイル"));
  // The counters are read from the second drawing, so the new group name cannot clash with its
  // _R1.
  Tor_GetGroupMaxValue(plan);
  const auto before = snapshot();
  auto cmd = startPaste();
  // The number follows this drawing's 9, not the 3 stored with the copied room.
  EXPECT_EQ(cmd->nextRoomNo(), 10);
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdOK"));
  EXPECT_TRUE(key(*cmd, QStringLiteral("\r")));
  const QString room = newRoomOf({QStringLiteral("_R1")});
  ASSERT_FALSE(room.isEmpty());
  // Name and memo must come from the clipboard, although groups of the same names with other
  // contents exist here.
  EXPECT_EQ(record(room).cRoomName, QStringLiteral("居間"));
  GatherData wall;
  ASSERT_TRUE(IO_GetGatherData(plan, plan.groupElementNo(room + QStringLiteral("_L2")), wall));
  EXPECT_EQ(wall.cMemo, QStringLiteral("壁"));
  // the namesakes are untouched
  EXPECT_EQ(record(QStringLiteral("_R1")).cRoomName, QStringLiteral("浴室"));
  for (const auto& r : before) {
    const cad::ElementRecord* now = plan.record(r.elmNo);
    ASSERT_TRUE(now);
    cad::ElementRecord c = *now;
    // The drawing order is levelled to 0 before comparing, as in the snapshot; a difference in
    // another field fails the test.
    c.zOrder = 0;
    EXPECT_EQ(c, r);
  }
}

TEST_F(RoomCopyTest, MarkerTextsAndAnEmptyClipboard) {
  double x = 1, y = 2;
  EXPECT_EQ(CopyRoom_MarkerText(1234.5, -678.25), QStringLiteral("CLIPBORD_COPY_POINT=1234.5,-678.25"));
  // Numbers are written with up to 15 significant digits, and a whole number gets no decimals.
  EXPECT_EQ(CopyRoom_MarkerText(1.0 / 3, 0), QStringLiteral("CLIPBORD_COPY_POINT=0.333333333333333,0"));
  EXPECT_TRUE(Paste_ReadMarker(QStringLiteral("clipbord_copy_point=10,20"), x, y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  // A letter, a missing second number, a value beyond the range of a double and two empty numbers
  // are refused. A refused text leaves x at the 10 read before.
  for (const char* bad : {"CLIPBORD_COPY_POINT=a,20", "CLIPBORD_COPY_POINT=10", "CLIPBORD_COPY_POINT=1e999,0",
                          "CLIPBORD_COPY_POINT=,"}) {
    EXPECT_FALSE(Paste_ReadMarker(QLatin1String(bad), x, y)) << bad;
    EXPECT_EQ(x, 10);
  }

  // a clipboard written elsewhere with a marker in lower case
  cad::CadDocument other;
  Com_InitLayer(other);
  Com_SetLayer(other, QStringLiteral("Room"));
  other.SetCurrentGroup(QStringLiteral("_R4"));
  const int32_t line = other.AddLine(0, 0, 10, 0);
  // The current group is cleared before the point is added, so the marker does not become a member
  // of _R4.
  other.SetCurrentGroup(QString());
  const int32_t marker = other.AddPoint(10, 20);
  other.SetElmUserAreaStr(marker, 0, QStringLiteral("clipbord_copy_point=10,20"));
  ASSERT_TRUE(other.CopyToClipboard(2, {line, marker}, 0, 0));
  {
    auto cmd = startPaste();
    EXPECT_EQ(cmd->baseX(), 10);
    EXPECT_EQ(cmd->baseY(), 20);
    EXPECT_EQ(cmd->pasted().size(), 2u);  // the line and its group element, no marker
    EXPECT_TRUE(cmd->Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
  }
  EXPECT_EQ(plan.DrawElements().Count(), 0);

  plan.ClearClipboard();
  // startPaste is not used here, because it expects Execute to return false. With nothing to
  // paste, Execute shows the message and ends the command at once.
  clsCmdCopyRoomPaste cmd;
  ui.queueAnswer(vbOK, QStringLiteral("クリップボードにデータがありません。"));
  EXPECT_TRUE(cmd.Execute(&vert));
  EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral("check"));
}

TEST_F(RoomCopyTest, CopyStepsBackWithF8AndCopiesNothingOfARoomWithoutName) {
  handRoom(QStringLiteral("_R1"), 0, 0, 3000, 2000, QString());
  handRoom(QStringLiteral("_R2"), 3000, 0, 5000, 2000, QStringLiteral("廊下"), 0, 2);
  clsCmdCopyRoom cmd;
  cmd.Execute(&vert);
  // The pick lies on x = 3000, the side that both rooms share, so it does not say which room is
  // meant and the step stays at 0.
  EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 3000, 1000));  // two rooms: ignored
  EXPECT_EQ(cmd.step(), 0);
  EXPECT_TRUE(plan.selection().empty());
  EXPECT_FALSE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 4000, 0));
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_EQ(plan.selection().size(), 5u);  // four lines and the name text
  // Event 6 is F8: it returns to the choice of the room and takes back selection and prompt.
  EXPECT_FALSE(cmd.Eventaction(&vert, 6, QString(), 0, 0, 0, 0, 0));
  EXPECT_EQ(cmd.step(), 0);
  EXPECT_TRUE(plan.selection().empty());
  EXPECT_EQ(main.text, QStringLiteral("データをコピーする部屋を選択して下さい。"));
  // the room without a name ends the command and copies nothing
  EXPECT_TRUE(cmd.Eventaction(&vert, 1, QString(), 0, 0, 1, 1000, 0));
  EXPECT_FALSE(plan.CanPaste());
  EXPECT_TRUE(plan.selection().empty());
}

}  // namespace
}  // namespace qdmx::test
