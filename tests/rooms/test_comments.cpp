// Comments: the comment dialog's checks and result, placing a new comment,
// changing one (a room's name text renames the room) and deleting them by
// click or window.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include "rooms/commands/clsCmdStringAdd.h"
#include "rooms/commands/clsCmdStringDel.h"
#include "rooms/commands/clsCmdStringEdit.h"
#include "rooms/frmString.h"
#include "support/fake_windows.h"
#include "test_room_def_support.h"

namespace qdmx::test {
namespace {

constexpr int kString = static_cast<int>(cad::ElmType::String);

// A copy of all that is checked on a text. It stays usable after a command has replaced the
// element it was read from.
struct TextInfo {
  QString text;
  std::vector<double> X, Y;
  int layer = 0;
  QString group;
  double height = 0, width = 0;
  int color = 0, position = 0, frame = 0;
};

// Runs the comment commands against a plan with rooms. Dialog input and message answers are queued
// before the step that opens the window, and a fake main window receives the prompts.
class CommentTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    // The commands write their prompts to the main window of the context. The pointer is taken out
    // again in TearDown, because main goes away with the fixture.
    ctx().frmMain = &main;
  }
  void TearDown() override { ctx().frmMain = nullptr; }

  TextInfo info(int32_t elm) {
    TextInfo t;
    int n = 0;
    // The first call has room for 0 points and only gives the count n; the second one reads that
    // many.
    plan.GetTextStringData(elm, n, 0, t.X, t.Y, t.text);
    plan.GetTextStringData(elm, n, n, t.X, t.Y, t.text);
    const cad::Element e = plan.DrawElement(elm);
    t.layer = e.Layer();
    t.group = plan.GetGroup(elm);
    // Attributes can only be read through the current settings here: SetElmAttr loads those of the
    // element, and the surrounding push and pop keep them from leaking into texts added later.
    plan.PushAttr();
    plan.SetElmAttr(elm);
    t.height = plan.TextHeightD();
    t.width = plan.TextWidthD();
    t.color = plan.TextColor();
    t.position = plan.TextPosition();
    t.frame = plan.TextFrameType();
    plan.PopAttr();
    return t;
  }
  // The texts of a group (or of a layer when group is empty and layer given).
  std::vector<int32_t> texts(const QString& group) {
    std::vector<int32_t> out;
    // A room's group holds its sides as well as its texts, so the list is filtered by type.
    const cad::ElementList m = plan.GroupElements(group);
    for (int i = 0; i < m.Count(); ++i)
      if (m.Item(i).Type() == kString) out.push_back(m.ElmNo(i));
    return out;
  }
  // The numbers come in drawing order, so comparing two lists shows added, removed and reordered
  // elements alike.
  std::vector<int32_t> allElements() {
    std::vector<int32_t> out;
    const cad::ElementList all = plan.DrawElements();
    for (int i = 0; i < all.Count(); ++i) out.push_back(all.ElmNo(i));
    return out;
  }
  // One point makes a plain text, two make a label with a leader. The layer and size are set
  // between push and pop, and the group is reset by hand so that later elements don't join it.
  int32_t addText(const QString& layer, const QString& group, std::vector<double> X, std::vector<double> Y,
                  const QString& text) {
    plan.PushAttr();
    Com_SetLayer(plan, layer);
    plan.SetCurrentGroup(group);
    plan.SetTextHeightD(100);
    plan.SetTextWidthD(60);
    const int32_t e = plan.AddString(static_cast<int>(X.size()), X, Y, text);
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    return e;
  }
  // Sends a left click as event 1. The result is true when the command is finished and false while
  // it waits for more.
  bool click(clsCmd& cmd, double x, double y) { return cmd.Eventaction(nullptr, 1, QString(), 0, 0, 1, x, y); }

  FakeMainWindow main;
};

// ---- the dialog -----------------------------------------------------------------

TEST_F(CommentTest, DialogRefusesWhatCannotBeTakenAndKeepsOpen) {
  struct Case {
    bool setMode;
    const char* control;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {true, "txtStr", "", "文字列を入力して下さい"},
      {true, "txtSize_0", "abc", "文字高さに数値を入力して下さい"},
      {true, "txtSize_0", "0", "文字高さに数値を入力して下さい"},
      {true, "txtSize_1", "", "文字巾に数値を入力して下さい"},
      {true, "txtSize_1", "-5", "文字巾に数値を入力して下さい"},
      {false, "txtScale", "abc", "倍率に数値を入力して下さい"},
      {false, "txtScale", "", "倍率に数値を入力して下さい"},
      {false, "txtScale", "0", "倍率に有効な数値を入力して下さい"},
      {false, "txtScale", "-2", "倍率に有効な数値を入力して下さい"},
  };
  for (const Case& c : cases) {
    frmString dlg;
    dlg.setData(c.setMode, QStringLiteral("メモ"));
    // For the size cases a valid text is filled in first, so that the refusal can only come from
    // the size. The text case itself must not be covered up this way.
    if (c.setMode && QLatin1String(c.control) != QLatin1String("txtStr"))
      ui.queueDialog(QStringLiteral("frmString"))
          .set(QStringLiteral("txtStr"), QStringLiteral("メモ"))
          .set(QString::fromLatin1(c.control), QString::fromUtf8(c.value))
          .press(QStringLiteral("cmdRet_0"))
          .press(QStringLiteral("cmdRet_1"));
    else
      ui.queueDialog(QStringLiteral("frmString"))
          .set(QString::fromLatin1(c.control), QString::fromUtf8(c.value))
          .press(QStringLiteral("cmdRet_0"))
          .press(QStringLiteral("cmdRet_1"));
    // OK brings the message and leaves the dialog open, then the second button closes it. The
    // result must be the cancelled one even though OK was pressed before.
    ui.queueAnswer(vbOK, QString::fromUtf8(c.message));
    ShowModal(&dlg);
    StringFormResult r;
    dlg.GetData(r);
    EXPECT_FALSE(r.bOK) << c.control << " " << c.value;
  }
}

TEST_F(CommentTest, DialogModesAndDefaults) {
  frmString dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("文字列配置"));
  dlg.setData(true, QString());
  // A font that is not installed must still come back under its own name, so that it is not
  // silently exchanged for another.
  dlg.SetFont(QStringLiteral("どこにもない書体"));
  // The dialog has not been shown yet, so isVisible would be false for both frames. isVisibleTo
  // tells whether a frame would appear together with the dialog.
  EXPECT_TRUE(dlg.fraPut->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.fraEdit->isVisibleTo(&dlg));
  EXPECT_EQ(dlg.imcColor->count(), 16);
  ui.queueDialog(QStringLiteral("frmString")).set(QStringLiteral("txtStr"), QStringLiteral("注記")).press(QStringLiteral("cmdRet_0"));
  ShowModal(&dlg);
  StringFormResult r;
  dlg.GetData(r);
  EXPECT_TRUE(r.bOK);
  EXPECT_EQ(r.cText, QStringLiteral("注記"));
  // Only the text was entered; the values from here on are the defaults of the dialog.
  EXPECT_EQ(r.nColor, 0);
  EXPECT_EQ(r.nPosition, 0);
  EXPECT_EQ(r.nFrame, 0);
  EXPECT_EQ(r.nLeader, 0);
  EXPECT_EQ(r.nHeight, 100);
  EXPECT_EQ(r.nWidth, 100);
  EXPECT_EQ(r.cFont, QStringLiteral("どこにもない書体"));
  EXPECT_TRUE(r.bMove);
  EXPECT_EQ(r.dScale, 1);

  frmString edit;
  edit.setData(false, QStringLiteral("居間"));
  EXPECT_FALSE(edit.fraPut->isVisibleTo(&edit));
  EXPECT_TRUE(edit.fraEdit->isVisibleTo(&edit));
  // The text box is not touched, so the text in the result has to come from setData.
  ui.queueDialog(QStringLiteral("frmString")).set(QStringLiteral("txtScale"), QStringLiteral("2")).set(QStringLiteral("optMove_1"), QStringLiteral("1")).press(QStringLiteral("cmdRet_0"));
  ShowModal(&edit);
  // r still holds the first dialog's result, so the changed text, factor and move flag also show
  // that GetData overwrites it.
  edit.GetData(r);
  EXPECT_TRUE(r.bOK);
  EXPECT_EQ(r.cText, QStringLiteral("居間"));
  EXPECT_EQ(r.dScale, 2);
  EXPECT_FALSE(r.bMove);
}

// ---- placing ------------------------------------------------------------------------

TEST_F(CommentTest, ANewCommentIsMadeAboveTheDrawingAndPlacedByAClick) {
  // The room gives the drawing an extent, from which the first position of the new text is worked
  // out.
  rectRoom(0, 0, 1000, 2000);
  clsCmdStringAdd cmd;
  ui.queueDialog(QStringLiteral("frmString"))
      .set(QStringLiteral("txtStr"), QStringLiteral("注記"))
      .set(QStringLiteral("imcColor"), QStringLiteral("3"))
      .set(QStringLiteral("optPos_4"), QStringLiteral("1"))
      .set(QStringLiteral("chkSet_0"), QStringLiteral("1"))
      .press(QStringLiteral("cmdRet_0"));
  // Execute shows the dialog, makes the text and starts dragging it. False means that the command
  // now waits for the click that places it.
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(main.text, QStringLiteral("コメントを配置して下さい"));
  const int32_t made = cmd.draggedElm();
  ASSERT_GT(made, 0);
  const TextInfo first = info(made);
  // the extent runs from 0 to 2000: made at 2000 + 3 x 2000
  EXPECT_EQ(first.X[0], 0);
  EXPECT_DOUBLE_EQ(first.Y[0], 8000);
  EXPECT_TRUE(plan.dragActive());

  EXPECT_TRUE(click(cmd, 1500, 800));
  EXPECT_FALSE(plan.dragActive());
  std::vector<int32_t> notes;
  // A free comment belongs to no group, so it is looked up by its layer. Exactly one may be there:
  // the dragged text must not remain beside the placed one.
  const cad::ElementList l = plan.LayerElements(Com_GetLayerNo(plan, QStringLiteral("String")));
  for (int i = 0; i < l.Count(); ++i) notes.push_back(l.ElmNo(i));
  ASSERT_EQ(notes.size(), 1u);
  const TextInfo placed = info(notes[0]);
  EXPECT_EQ(placed.text, QStringLiteral("注記"));
  EXPECT_DOUBLE_EQ(placed.X[0], 1500);
  EXPECT_DOUBLE_EQ(placed.Y[0], 800);
  EXPECT_EQ(placed.color, 2);  // the third swatch
  EXPECT_EQ(placed.position, 4);
  EXPECT_EQ(placed.frame, 1);
  EXPECT_TRUE(placed.group.isEmpty());
  EXPECT_EQ(main.undo, 1);
}

TEST_F(CommentTest, EscBeforePlacingAndCancelInTheDialogLeaveTheDrawing) {
  rectRoom(0, 0, 1000, 1000);
  const std::vector<int32_t> before = allElements();
  clsCmdStringAdd cmd;
  ui.queueDialog(QStringLiteral("frmString")).set(QStringLiteral("txtStr"), QStringLiteral("注記")).press(QStringLiteral("cmdRet_0"));
  EXPECT_FALSE(cmd.Execute(nullptr));
  // The text already exists while it is being dragged, so Esc has to remove it again for the two
  // lists to match.
  EXPECT_TRUE(cmd.Eventaction(nullptr, 999, QString(), 0, 0, 0, 0, 0));
  EXPECT_EQ(allElements(), before);
  EXPECT_FALSE(plan.dragActive());

  clsCmdStringAdd cancelled;
  ui.queueDialog(QStringLiteral("frmString")).press(QStringLiteral("cmdRet_1"));
  // Cancelling the dialog ends the command within Execute: there is nothing to drag and no click
  // to wait for.
  EXPECT_TRUE(cancelled.Execute(nullptr));
  EXPECT_EQ(allElements(), before);
}

// ---- changing -----------------------------------------------------------------------

TEST_F(CommentTest, ChangingARoomsNameTextRenamesTheRoomAndAppliesTheFactor) {
  // Several rooms, with the last one edited, so that a rename reaching the wrong record would show
  // in _R2.
  rectRoom(0, 0, 1000, 1000, QStringLiteral("居間"));
  rectRoom(2000, 0, 3000, 1000, QStringLiteral("台所"));
  const QString r3 = rectRoom(4000, 0, 5000, 1000, QStringLiteral("寝室"));
  ASSERT_EQ(r3, QStringLiteral("_R3"));
  ASSERT_EQ(texts(r3).size(), 1u);
  const TextInfo old = info(texts(r3)[0]);
  clsCmdStringEdit cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(main.text, QStringLiteral("編集を行なうコメントを選択します"));
  ui.queueDialog(QStringLiteral("frmString"))
      .set(QStringLiteral("txtStr"), QStringLiteral("応接室"))
      .set(QStringLiteral("txtScale"), QStringLiteral("2"))
      .set(QStringLiteral("optMove_1"), QStringLiteral("1"))
      .press(QStringLiteral("cmdRet_0"));
  // The second move option keeps the text where it is, so this one click selects, changes and
  // finishes.
  EXPECT_TRUE(click(cmd, old.X[0], old.Y[0]));
  EXPECT_EQ(record(r3).cRoomName, QStringLiteral("応接室"));
  EXPECT_EQ(record(QStringLiteral("_R2")).cRoomName, QStringLiteral("台所"));
  ASSERT_EQ(texts(r3).size(), 1u);
  // The text is looked up again through the group, because the edit may have given it a new
  // element number.
  const TextInfo now = info(texts(r3)[0]);
  EXPECT_EQ(now.text, QStringLiteral("応接室"));
  // The factor multiplies the text's own height and width, so a factor of 2 doubles both whatever
  // they were.
  EXPECT_DOUBLE_EQ(now.height, 2 * old.height);
  EXPECT_DOUBLE_EQ(now.width, 2 * old.width);
  EXPECT_EQ(now.X, old.X);
  EXPECT_EQ(now.layer, old.layer);
}

TEST_F(CommentTest, AChangedLabelMovesItsLastPointAndKeepsItsUserArea) {
  const QString room = rectRoom(0, 0, 1000, 1000, QStringLiteral("居間"));
  const RoomData was = record(room);
  // a label with a leader: the first point above the second
  const int32_t label = addText(QStringLiteral("Area"), room + QStringLiteral("_A1"), {100, 300}, {900, 500},
                                QStringLiteral("床 1.00"));
  // Values in the user area have to survive the change. They are set to recognisable numbers, at
  // two places and in two widths.
  plan.SetElmUserAreaInt(label, 0, 77);
  plan.SetElmUserAreaLong(label, 2, 123456);
  clsCmdStringEdit cmd;
  cmd.Execute(nullptr);
  ui.queueDialog(QStringLiteral("frmString")).set(QStringLiteral("txtStr"), QStringLiteral("床 2.00")).press(QStringLiteral("cmdRet_0"));
  // The move option is left at its default here, so the command does not finish but asks for the
  // new position.
  EXPECT_FALSE(click(cmd, 100, 900));
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_EQ(main.text, QStringLiteral("コメントの移動先を指定して下さい"));
  EXPECT_TRUE(click(cmd, 2000, 300));  // below the first point
  const std::vector<int32_t> now = texts(room + QStringLiteral("_A1"));
  ASSERT_EQ(now.size(), 1u);
  const TextInfo t = info(now[0]);
  EXPECT_EQ(t.text, QStringLiteral("床 2.00"));
  // Only the end that carries the text moves. The first point of the leader stays at (100, 900),
  // where it points into the room.
  EXPECT_EQ(t.X, (std::vector<double>{100, 2000}));
  EXPECT_EQ(t.Y, (std::vector<double>{900, 300}));
  EXPECT_EQ(t.position, 6);
  EXPECT_EQ(plan.GetElmUserAreaInt(now[0], 0), 77);
  EXPECT_EQ(plan.GetElmUserAreaLong(now[0], 2), 123456);
  // The label lies in a subgroup of the room, and changing it must not be taken for a change of
  // the room's name.
  EXPECT_EQ(record(room).cRoomName, was.cRoomName);
  // The old element is gone: the label was made anew, which is why its user area had to be carried
  // over.
  EXPECT_FALSE(plan.DrawElement(label));
}

TEST_F(CommentTest, ARoomNameTheRecordCannotHoldIsRefused) {
  const QString room = rectRoom(0, 0, 1000, 1000, QStringLiteral("居間"));
  const int32_t text = texts(room)[0];
  const TextInfo old = info(text);
  // One name is too long, with 65 characters, and the other contains a line break. Each is tried
  // with a fresh command on the same, still unchanged room.
  for (const QString& bad : {QString(65, QChar(0x3042)), QStringLiteral("居\n間")}) {
    clsCmdStringEdit cmd;
    cmd.Execute(nullptr);
    ui.queueDialog(QStringLiteral("frmString"))
        .set(QStringLiteral("txtStr"), bad)
        .set(QStringLiteral("optMove_1"), QStringLiteral("1"))
        .press(QStringLiteral("cmdRet_0"));
    ui.queueAnswer(vbOK, QStringLiteral("部屋名称"));
    // The refusal ends the command as well; the text has to be selected again for another try.
    EXPECT_TRUE(click(cmd, old.X[0], old.Y[0]));
    EXPECT_EQ(record(room).cRoomName, QStringLiteral("居間"));
    // The same element number shows that the text was left alone, not deleted and made again with
    // the old content.
    ASSERT_EQ(texts(room), std::vector<int32_t>{text});
  }
}

// ---- deleting -----------------------------------------------------------------------

TEST_F(CommentTest, AWindowDeletesCommentsButNotRoomNamesOrUnderlayTexts) {
  const QString room = rectRoom(0, 0, 1000, 1000, QStringLiteral("居間"));
  // The room name is made by rectRoom. One text is added on each of the other layers, so that the
  // window meets those it may delete and those it must leave.
  const int32_t name = texts(room)[0];
  const int32_t note = addText(QStringLiteral("String"), QString(), {2000}, {2000}, QStringLiteral("注記"));
  const int32_t area = addText(QStringLiteral("Area"), room + QStringLiteral("_A1"), {300}, {300}, QStringLiteral("床"));
  const int32_t leng = addText(QStringLiteral("Leng"), room + QStringLiteral("_L1"), {600}, {300}, QStringLiteral("壁"));
  const int32_t part = addText(QStringLiteral("Part"), room + QStringLiteral("_P1"), {300}, {600}, QStringLiteral("点"));
  const int32_t read = addText(QStringLiteral("Read"), QString(), {2500}, {500}, QStringLiteral("下図"));

  clsCmdStringDel cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(main.text, QStringLiteral("削除を行なうコメントを選択します"));
  // an empty window goes back to the first step
  EXPECT_FALSE(click(cmd, -1500, -1500));
  // A click that hits no comment becomes the first corner of a window, shown by the rubber
  // rectangle.
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_EQ(plan.rubberKind(), 7);
  EXPECT_FALSE(click(cmd, -1000, -1000));
  EXPECT_EQ(cmd.step(), 0);

  // This window, from (-500, -500) to (3000, 3000), encloses all six texts, including the two that
  // must stay.
  EXPECT_FALSE(click(cmd, -500, -500));
  ui.queueAnswer(vbCancel, QStringLiteral("選択されたコメントを削除しても良いですか？"));
  EXPECT_FALSE(click(cmd, 3000, 3000));
  // Cancel takes back only the second corner. The first remains fixed, so the user can pull the
  // window to another size.
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_EQ(plan.rubberKind(), 7);
  ASSERT_EQ(plan.fixedPoints().size(), 1u);
  EXPECT_DOUBLE_EQ(plan.fixedPoints()[0].x, -500);
  EXPECT_DOUBLE_EQ(plan.fixedPoints()[0].y, -500);
  for (int32_t e : {note, area, leng, part}) EXPECT_TRUE(plan.DrawElement(e)) << e;
  // Just one question so far: the empty window before was dropped without asking.
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, QStringLiteral("削除確認"));

  ui.queueAnswer(vbOK, QStringLiteral("選択されたコメントを削除しても良いですか？"));
  // Only the second corner is clicked again, as the first was kept after Cancel.
  EXPECT_TRUE(click(cmd, 3000, 3000));
  for (int32_t e : {note, area, leng, part}) EXPECT_FALSE(plan.DrawElement(e)) << e;
  EXPECT_TRUE(plan.DrawElement(name));
  EXPECT_TRUE(plan.DrawElement(read));
  EXPECT_EQ(main.undo, 1);
}

TEST_F(CommentTest, AClickOnACommentAsksAndDeletesIt) {
  const int32_t note = addText(QStringLiteral("String"), QString(), {2000}, {2000}, QStringLiteral("注記"));
  clsCmdStringDel cmd;
  cmd.Execute(nullptr);
  // A single comment is asked about in other words than a window, so the queued text also tells
  // which way the command took.
  ui.queueAnswer(vbCancel, QStringLiteral("選択されたコメントを消去しますか？"));
  EXPECT_FALSE(click(cmd, 2000, 2000));
  EXPECT_TRUE(plan.DrawElement(note));
  // After Cancel the command is back at selecting. The click on the comment must not be reused as
  // the first corner of a window.
  EXPECT_EQ(cmd.step(), 0);
  ui.queueAnswer(vbOK, QStringLiteral("選択されたコメントを消去しますか？"));
  EXPECT_TRUE(click(cmd, 2000, 2000));
  EXPECT_FALSE(plan.DrawElement(note));
  EXPECT_TRUE(plan.canUndo());
}

}  // namespace
}  // namespace qdmx::test
