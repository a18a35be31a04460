// Room edit: the command on picked rooms and rooms sent by the list, the
// dialog's checks, and what OK writes and recolours.
#include <QComboBox>
#include <QRadioButton>

#include "rooms/commands/clsCmdRoomDataEdit.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "test_room_def_support.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx::test {
namespace {

// Each test starts with one inner room and one outer area, both made by the real definition
// commands, so their records and outlines are what the edit command meets in use.
class RoomEditTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    room = rectRoom(0, 0, 3600, 2700, QStringLiteral("居間"));
    clsCmdRoomDataSetOut out;
    outer = defineRoom(out, true, {{5000, 0}, {8000, 2000}}, QStringLiteral("駐車場"));
  }
  // The colours come in outline order, so two results can be compared directly to see whether a
  // line was recoloured.
  std::vector<int> outlineColors(const QString& g) {
    std::vector<int> c;
    for (int32_t e : outline(g)) c.push_back(plan.DrawElement(e).Color());
    return c;
  }
  // The doubles are compared exactly on purpose: a record that was rounded on its way through the
  // dialog's text boxes would count as changed.
  static bool sameRecord(const RoomData& a, const RoomData& b) {
    return a.nFinishClassCode == b.nFinishClassCode && a.cStair == b.cStair && a.nRoomNo == b.nRoomNo &&
           a.cRoomName == b.cRoomName && a.cPlaceName == b.cPlaceName && a.nPartCount == b.nPartCount &&
           a.dFloorArea == b.dFloorArea && a.dRoomLength == b.dRoomLength &&
           a.dCeilingHeight == b.dCeilingHeight && a.dWoodsHeight == b.dWoodsHeight &&
           a.nRoomType == b.nRoomType && a.cFormulaArea == b.cFormulaArea &&
           a.cFormulaLength == b.cFormulaLength && a.nElmNum == b.nElmNum &&
           a.bRoomFixed == b.bRoomFixed && a.nRoomColor == b.nRoomColor;
  }
  // The command on the room list's way: the group name as event 3.
  bool editFromList(clsCmdRoomDataEdit& cmd, const QString& g) {
    // Execute comes first as for a pick; the event then names the room itself, so no position is
    // needed and the coordinates stay 0.
    cmd.Execute(nullptr);
    return cmd.Eventaction(nullptr, 3, g, 0, 0, 1, 0, 0);
  }
  QString room, outer;
};

// Two runs on the same room: the first presses OK on untouched values, the second changes only the
// status. The record must be equal after both, since the status shows in the colour of the
// elements and not in the record.
TEST_F(RoomEditTest, OkWithoutChangeWritesNothingAndStatusAloneRecolours) {
  const RoomData was = record(room);
  const std::vector<int> colors = outlineColors(room);
  // Re-creating the name text would make a new element, so an unchanged last number shows that
  // nothing was drawn again.
  const int32_t last = plan.lastElmNo();
  clsCmdRoomDataEdit cmd;
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdOK"));
  EXPECT_TRUE(editFromList(cmd, room));
  EXPECT_FALSE(cmd.bContinue);  // the list shows itself again
  EXPECT_TRUE(sameRecord(record(room), was));
  EXPECT_EQ(outlineColors(room), colors);
  EXPECT_EQ(plan.lastElmNo(), last);

  // A fresh command, because the first one has ended by returning true.
  clsCmdRoomDataEdit cmd2;
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).set(QStringLiteral("optColor_1"), QStringLiteral("1")).press(QStringLiteral("cmdOK"));
  EXPECT_TRUE(editFromList(cmd2, room));
  EXPECT_TRUE(sameRecord(record(room), was));
  for (int c : outlineColors(room)) EXPECT_EQ(c, kRoomStatusWorking);
  // The status is read back from the drawing by group name; further down this value is what the
  // dialog is opened with.
  EXPECT_EQ(RoomEdit_GetRoomColor(room), kRoomStatusWorking);
  // the name text is re-created in the status colour, still in the group
  int texts = 0;
  const cad::ElementList m = plan.GroupElements(room);
  for (int i = 0; i < m.Count(); ++i)
    if (m.Item(i).Type() == static_cast<int>(cad::ElmType::String)) {
      ++texts;
      EXPECT_EQ(m.Item(i).Color(), kRoomStatusWorking);
    }
  // Exactly one text: the old one must go when the new one is made, or the name would stand twice
  // in the drawing.
  EXPECT_EQ(texts, 1);

  // and it opens on 仕掛 next time
  Tor_SetLastRoomData(was.nRoomNo, was.nFinishClassCode, was.cStair, was.dWoodsHeight);
  frmCmdRoomDataEdit dlg;
  // The last argument is the colour read from the drawing, and it decides which status button is
  // checked.
  dlg.setData(1, 1, {}, {}, 2400, 0, 1, was.cStair, 0, was.nRoomNo, {}, was.cRoomName, false, {},
              RoomEdit_GetRoomColor(room));
  EXPECT_TRUE(dlg.optColor[1]->isChecked());
}

// Numbers are unique across inner rooms and outer areas together, but the room being edited must
// be left out of the comparison, or no edit could keep its number.
TEST_F(RoomEditTest, NumberOfAnOuterAreaIsADuplicateItsOwnIsNot) {
  const int16_t outerNo = record(outer).nRoomNo;
  const int16_t ownNo = record(room).nRoomNo;
  clsCmdRoomDataEdit cmd;
  cmd.Execute(nullptr);
  // One dialog answers both presses of OK. The first is refused because of the outer area's number
  // and the dialog stays open; the second, with the room's own number and a new name, goes
  // through.
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit"))
      .set(QStringLiteral("txtRoomNo"), QString::number(outerNo))
      .press(QStringLiteral("cmdOK"))
      .set(QStringLiteral("txtRoomNo"), QString::number(ownNo))
      .set(QStringLiteral("txtRoomName"), QStringLiteral("客間"))
      .press(QStringLiteral("cmdOK"));
  ui.queueAnswer(vbOK, QStringLiteral("部屋番号が重複しています"));
  // x = 1800 is the middle of the lower wall, which runs from 0 to 3600 at y = 0.
  EXPECT_TRUE(cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, 1800, 0));  // picked on its wall
  EXPECT_EQ(ui.messageBoxes().last().title, QStringLiteral("check"));
  EXPECT_TRUE(cmd.bContinue);  // a picked room: the command starts again
  const RoomData d = record(room);
  EXPECT_EQ(d.nRoomNo, ownNo);
  EXPECT_EQ(d.cRoomName, QStringLiteral("客間"));
  // the name text follows the record
  QStringList names;
  const cad::ElementList m = plan.GroupElements(room);
  for (int i = 0; i < m.Count(); ++i)
    if (m.Item(i).Type() == static_cast<int>(cad::ElmType::String)) {
      int n = 0;
      std::vector<double> X, Y;
      QString s;
      m.Item(i).GetTextStringData(n, 10, X, Y, s);
      names << s;
    }
  // A list with a single entry also proves that the text with the old name is gone.
  EXPECT_EQ(names, QStringList{QStringLiteral("客間")});
}

// The checks do not stop at the first failure: each bad field gives its own message, and the
// dialog refuses after the last one. The dialog is used directly here, without the command.
TEST_F(RoomEditTest, ChecksAllRunAndRefuseWhatTheRecordCannotHold) {
  const RoomData d = record(room);
  Tor_SetLastRoomData(d.nRoomNo, d.nFinishClassCode, d.cStair, d.dWoodsHeight);
  frmCmdRoomDataEdit dlg;
  dlg.setData(d.dFloorArea, d.dRoomLength, d.cFormulaArea, d.cFormulaLength, d.dCeilingHeight,
              d.dWoodsHeight, d.nPartCount, d.cStair, d.nRoomType, d.nRoomNo, {}, d.cRoomName, false,
              {}, 5);
  // The messages are listed in the order in which the checks are expected to raise them.
  struct Case {
    QString no, name, count, ceiling;
    QStringList messages;
  };
  // The number 10000 would fit into 16 bits and is still refused, so the limit is tighter than the
  // storage. 40000 is beyond 32767, the top of a signed 16-bit value, and a count of 0 is refused
  // too. The first row has three empty fields and so gives three messages.
  const Case cases[] = {
      {"", "", "1", "", {"部屋番号が入力されていません", "部屋名称が入力されていません", "天井高が入力されていません"}},
      {"10000", "a", "1", "2400", {"部屋番号には数値を入力して下さい"}},
      {"-3", "a", "40000", "2400", {"部屋番号には数値を入力して下さい", "個所には数値を入力して下さい"}},
      {"7", "a", "0", "2400", {"個所には数値を入力して下さい"}},
  };
  for (const Case& c : cases) {
    // Clears the messages of the case before, so that the count below belongs to this case alone.
    ui.clear();
    dlg.txtRoomNo->setText(c.no);
    dlg.txtRoomName->setText(c.name);
    dlg.txtPart->setText(c.count);
    dlg.txtCeilingHeight->setText(c.ceiling);
    for (const QString& m : c.messages) ui.queueAnswer(vbOK, m);
    EXPECT_FALSE(dlg.RoomEdit_CheckInput()) << c.no.toStdString();
    // Together with the queued answers this catches a message too many as well as one that is
    // missing.
    EXPECT_EQ(ui.messageBoxes().size(), c.messages.size()) << c.no.toStdString();
  }
  // too long for the record in CP932 bytes, or a TAB
  ui.clear();
  dlg.txtRoomNo->setText(QString::number(d.nRoomNo));
  dlg.txtPart->setText(QStringLiteral("1"));
  dlg.txtCeilingHeight->setText(QStringLiteral("2400"));
  // 65 kana at two bytes each in CP932 make 130 bytes before the TAB. The limit counts bytes, so a
  // check on the number of characters would let too much through.
  dlg.txtRoomName->setText(QString(65, QChar(0x3042)) + QStringLiteral("\t"));
  EXPECT_LE(dlg.txtRoomName->byteLength(), RoomData::kRoomNameRoom);  // the box keeps to its room
  EXPECT_FALSE(dlg.txtRoomName->text().contains(QLatin1Char('\t')));
  // a bad skirting height becomes 0 without a message
  ui.clear();
  dlg.txtRoomName->setText(QStringLiteral("居間"));
  dlg.txtWoodHeight->setText(QString());
  // All other fields hold valid values at this point, so the result depends on the empty skirting
  // height alone.
  EXPECT_TRUE(dlg.RoomEdit_CheckInput());
  EXPECT_EQ(dlg.txtWoodHeight->value(), 0);
}

// The floor box shows a word while the record holds the code GG. Saving must write the code back,
// not the text of the disabled box.
TEST_F(RoomEditTest, OuterAreaOpensDisabledAndKeepsItsFloor) {
  const RoomData o = record(outer);
  ASSERT_EQ(o.cStair, QStringLiteral("GG"));
  Tor_SetLastRoomData(o.nRoomNo, o.nFinishClassCode, o.cStair, o.dWoodsHeight);
  frmCmdRoomDataEdit dlg;
  dlg.setData(o.dFloorArea, o.dRoomLength, o.cFormulaArea, o.cFormulaLength, o.dCeilingHeight,
              o.dWoodsHeight, o.nPartCount, o.cStair, o.nRoomType, o.nRoomNo, {}, o.cRoomName, false,
              {}, 5);
  EXPECT_EQ(dlg.cmbStair->currentText(), QStringLiteral("外部"));
  EXPECT_FALSE(dlg.cmbStair->isEnabled());
  EXPECT_FALSE(dlg.txtCeilingHeight->isEnabled());
  EXPECT_FALSE(dlg.txtWoodHeight->isEnabled());

  clsCmdRoomDataEdit cmd;
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).set(QStringLiteral("txtPlaceName"), QStringLiteral("北側")).press(QStringLiteral("cmdOK"));
  EXPECT_TRUE(editFromList(cmd, outer));
  EXPECT_EQ(record(outer).cStair, QStringLiteral("GG"));
  // The changed place name proves that the record really was written, so the GG above is no
  // leftover of a skipped save.
  EXPECT_EQ(record(outer).cPlaceName, QStringLiteral("北側"));

  // an inner room with a take-off group opens with its heights disabled
  plan.SetCurrentGroup(room + QStringLiteral("_A1"));
  plan.AddLine(100, 100, 200, 200);
  // The current group is reset, otherwise whatever is drawn next would land in the take-off group.
  plan.SetCurrentGroup(QString());
  EXPECT_TRUE(RoomEdit_HasGather(room));
  EXPECT_FALSE(RoomEdit_HasGather(outer));
}

// The two ways in differ on Cancel: sent by the list, the command ends so that the list can come
// back; after a pick, it keeps waiting for the next room.
TEST_F(RoomEditTest, CancelFromTheListEndsAPickedRoomWaits) {
  clsCmdRoomDataEdit cmd;
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdCancel"));
  EXPECT_TRUE(editFromList(cmd, room));
  EXPECT_FALSE(cmd.bContinue);

  clsCmdRoomDataEdit picked;
  picked.Execute(nullptr);
  ui.queueDialog(QStringLiteral("frmCmdRoomDataEdit")).press(QStringLiteral("cmdCancel"));
  EXPECT_FALSE(picked.Eventaction(nullptr, 1, QString(), 0, 0, 1, 1800, 0));
  EXPECT_FALSE(picked.Eventaction(nullptr, 1, QString(), 0, 0, 1, -900, -900));  // nothing: beep, wait
  // Counted before event 6 is sent, so the one beep belongs to the pick at (-900, -900) and Cancel
  // made none.
  EXPECT_EQ(ui.beepCount(), 1);
  EXPECT_FALSE(picked.Eventaction(nullptr, 6, QString(), 0, 0, 0, 0, 0));
  EXPECT_TRUE(picked.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
}

}  // namespace
}  // namespace qdmx::test
