/*
 * Exercises the commands that turn the underlay, meaning what is drawn on the "Read" layer. One
 * command takes three clicks (a bitmap, a base point, a reference point) and levels the bitmap;
 * the other two turn the layer by 90 degrees in a single call. The earlier tests call Execute and
 * Eventaction directly, and the last one runs the same commands by code through the manager.
 * Results are read from the plan's elements and from the fields of the fake main window. Turned
 * elements get new numbers, so the tests look them up again by type or layer.
 */
#include <gtest/gtest.h>

#include "support/fake_windows.h"

#include <QImage>
#include <QTemporaryDir>

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/io_records.h"
#include "import/commands/clsCmdBaseLRotate.h"
#include "import/commands/clsCmdBaseRRotate.h"
#include "import/commands/clsCmdImageRotate.h"
#include "import/commands/underlay_commands.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"

namespace qdmx {
namespace {


// Gives each test its own plan with "Read" as the current layer, so whatever a test adds belongs
// to the underlay until it switches layers. The commands receive nullptr from the tests, so the
// plan and window have to be put into ctx() before one is run.
class UnderlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx().CBView = &plan;
    ctx().frmMain = &main;
    Com_InitLayer(plan);
    Com_SetLayer(plan, "Read");
    // 40 x 20 has the same 2:1 ratio as the 100 x 50 rectangles the tests place it in. The pixels
    // of a new QImage are uninitialised, hence the fill.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::gray);
    picture = dir.filePath("p.png");
    img.save(picture);
  }
  int layer(const QString& name) { return Com_GetLayerNo(plan, name); }
  bool pickable(const QString& name) {
    int n;
    bool w, s, p = false;
    plan.GetLayerNameInfo(name, n, w, s, p);
    return p;
  }
  // The direction of a bitmap's bottom edge, degrees.
  double bitmapAngle(int32_t no) {
    // The element must exist and be a bitmap: the record is dereferenced unchecked, and std::get
    // throws for another geometry. atan2 yields -180 to 180, so a slight clockwise tilt reads as
    // -2, not 358.
    const auto* r = plan.record(no);
    const auto& g = std::get<cad::BitmapGeom>(r->geom);
    return std::atan2(g.uy, g.ux) * 180 / M_PI;
  }
  int32_t onlyOfType(cad::ElmType t, int skip = 0) {
    const cad::ElementList all = plan.DrawElements();
    // skip is decremented after the type has matched, so it counts matching elements alone: skip =
    // 1 returns the second match. The result is 0 if there are too few.
    for (int i = 0; i < all.Count(); ++i)
      if (all.Item(i).Type() == static_cast<int>(t) && skip-- == 0) return all.ElmNo(i);
    return 0;
  }
  void addRoom() {
    Com_SetLayer(plan, "Room");
    plan.SetCurrentGroup("_R1");
    plan.AddLine(0, 0, 10, 0);
    plan.SetCurrentGroup("");
    int32_t g = 0;
    ASSERT_TRUE(Com_GetGroupElm(plan, "_R1", g));
    RoomData room;
    room.nRoomNo = 1;
    room.cRoomName = "居間";
    ASSERT_TRUE(IO_SetRoomData(plan, g, room));
    // Back to "Read", or elements added after the room would land on its layer instead of the
    // underlay.
    Com_SetLayer(plan, "Read");
  }
  // Declared first, so it is constructed before the plan and the window and destroyed after them.
  ScopedProgramContext context;
  cad::CadControl plan;
  test::FakeMainWindow main;
  QTemporaryDir dir;
  QString picture;
};

TEST(TiltTurn, NearestRightAngleSmallerOnTies) {
  const struct {
    double a, turn;
  } cases[] = {{2, -2}, {358, 2}, {92, -2}, {45, -45}, {225, -45}, {0, 0}, {180, 0}, {315, -45}, {272, -2}};
  // The turn is signed and leads to the nearest multiple of 90: 92 goes back 2 to 90, 358 goes on
  // 2 to 360. Halfway cases go down, so 45 gives -45 and 225 gives -45, ending at 180.
  for (const auto& c : cases) EXPECT_NEAR(clsCmdImageRotate::TiltTurn(c.a), c.turn, 1e-9) << c.a;
}

TEST_F(UnderlayTest, TiltTurnsOnlyThePickedImageAndRestoresPickFlags) {
  const int32_t a = plan.AddBitmap(picture, 0, 0, 100, 50);
  plan.AddBitmap(picture, 200, 0, 300, 50);
  plan.AddLine(0, -10, 100, -10);
  Com_InitLayerState(plan);  // "Read" shown, not pickable
  ASSERT_FALSE(pickable("Read"));
  ASSERT_GT(a, 0);

  clsCmdImageRotate cmd;
  EXPECT_FALSE(cmd.Execute(nullptr));
  EXPECT_EQ(main.text, QStringLiteral("回転するビットマップを選択して下さい。"));
  // x = 150 falls in the gap between the bitmaps (0 to 100 and 200 to 300). A miss must leave the
  // command waiting in step 0.
  EXPECT_FALSE(cmd.Eventaction(nullptr, kEvtButtonDown, "", 0, 0, 1, 150, 25));  // nothing there
  EXPECT_EQ(cmd.step(), 0);
  EXPECT_FALSE(cmd.Eventaction(nullptr, kEvtButtonDown, "", 0, 0, 1, 50, 25));
  EXPECT_EQ(cmd.step(), 1);
  EXPECT_EQ(cmd.image(), a);
  EXPECT_FALSE(pickable("Read"));  // opened for the pick only
  EXPECT_EQ(main.text, QStringLiteral("回転の基準となる点を指定して下さい。"));
  EXPECT_FALSE(cmd.Eventaction(nullptr, kEvtButtonDown, "", 0, 0, 1, 0, 0));
  EXPECT_EQ(plan.rubberKind(), 1);
  EXPECT_EQ(main.text, QStringLiteral("傾きを補正する点を指定して下さい。"));
  // reference point towards the base point at 2 degrees: turned by -2
  const double r = 2 * M_PI / 180;
  // The click is at about (-99.94, -3.49), so the direction from it to the base point (0, 0) is 2
  // degrees, and TiltTurn(2) is -2.
  EXPECT_TRUE(cmd.Eventaction(nullptr, kEvtButtonDown, "", 0, 0, 1, -100 * std::cos(r), -100 * std::sin(r)));
  EXPECT_EQ(plan.rubberKind(), 0);
  // (a moved element takes a new number)
  for (int k = 0; k < 2; ++k) {
    const int32_t no = onlyOfType(cad::ElmType::Bitmap, k);
    const auto& g = std::get<cad::BitmapGeom>(plan.record(no)->geom);
    // The bitmaps are told apart by position: the picked one was turned about (0, 0) and stays
    // near it, while the other still starts at 200 and must have kept angle 0.
    EXPECT_NEAR(bitmapAngle(no), g.ox >= 200 ? 0 : -2, 1e-6) << g.ox;
  }
  double x1, y1, x2, y2;
  ASSERT_TRUE(plan.DrawElement(onlyOfType(cad::ElmType::Line)).GetLineData(x1, y1, x2, y2));
  EXPECT_EQ(y1, -10);
}

TEST_F(UnderlayTest, TiltSendsTheUnderlayBackOnlyWhenRoomsExist) {
  plan.AddBitmap(picture, 0, 0, 100, 50);
  Com_SetLayer(plan, "Room");
  const int32_t room = plan.AddLine(0, 0, 10, 10);
  Com_SetLayer(plan, "Read");
  const int32_t later = plan.AddLine(0, 0, 50, 50);  // in front of the room line
  clsCmdImageRotate cmd;
  cmd.Execute(nullptr);
  cmd.Eventaction(nullptr, kEvtButtonDown, "", 0, 0, 1, 50, 25);
  cmd.Eventaction(nullptr, kEvtButtonDown, "", 0, 0, 1, 0, 0);
  // From (-100, -1) to (0, 0) is about 0.57 degrees, a small tilt that is enough to complete the
  // command.
  cmd.Eventaction(nullptr, kEvtButtonDown, "", 0, 0, 1, -100, -1);
  // A lower draw order lies further back. The line checked here was not the picked element, so
  // this shows that the rest of the "Read" layer moves behind the room too.
  EXPECT_LT(plan.GetDrawOrder(later), plan.GetDrawOrder(room));
  // Esc in any step ends the command
  clsCmdImageRotate esc;
  esc.Execute(nullptr);
  EXPECT_TRUE(esc.Eventaction(nullptr, kEvtCancel, "", 0, 0, 0, 0, 0));
}

TEST_F(UnderlayTest, QuarterTurnsAboutTheCentreOfTheUnderlay) {
  const int32_t line = plan.AddLine(0, 0, 100, 50);
  ASSERT_GT(line, 0);
  clsCmdBaseRRotate right;
  EXPECT_TRUE(right.Execute(nullptr));
  double x1, y1, x2, y2;
  const int32_t turned = onlyOfType(cad::ElmType::Line);
  // The centre is (50, 25). Turning right sends (0, 0) to (25, 75) and (100, 50) to (75, -25),
  // which gives the box checked below. GetArea is used because it does not depend on which end is
  // the start.
  ASSERT_TRUE(plan.DrawElement(turned).GetArea(x1, y1, x2, y2));
  EXPECT_NEAR(x1, 25, 1e-9);
  EXPECT_NEAR(y1, -25, 1e-9);
  EXPECT_NEAR(x2, 75, 1e-9);
  EXPECT_NEAR(y2, 75, 1e-9);
  EXPECT_EQ(main.undo, 1);
  EXPECT_TRUE(plan.canUndo());
  // right then left is the old line again
  clsCmdBaseLRotate left;
  EXPECT_TRUE(left.Execute(nullptr));
  ASSERT_TRUE(plan.DrawElement(onlyOfType(cad::ElmType::Line)).GetLineData(x1, y1, x2, y2));
  // Two turns the same way would have put the start at (100, 50), so x1 = 0 shows that the second
  // turn went the opposite way.
  EXPECT_NEAR(x1, 0, 1e-9);
  EXPECT_NEAR(y2, 50, 1e-9);
  // an element of another layer drawn before it now lies in front of it
  Com_SetLayer(plan, "Area");
  const int32_t other = plan.AddLine(0, 0, 1, 1);
  Com_SetLayer(plan, "Read");
  plan.SetZOrder(other, 2);
  clsCmdBaseRRotate again;
  again.Execute(nullptr);
  clsCmdBaseLRotate back;
  back.Execute(nullptr);
  const cad::ElementList read = plan.LayerElements(layer("Read"));
  // Still one element after two more turns: a turn replaces the line and leaves no copy behind.
  // Its number has changed, so it is fetched from the layer.
  ASSERT_EQ(read.Count(), 1);
  EXPECT_LT(plan.GetDrawOrder(read.ElmNo(0)), plan.GetDrawOrder(other));
}

TEST_F(UnderlayTest, QuarterTurnsRefusedSilentlyWhileARoomExists) {
  plan.AddLine(0, 0, 100, 50);
  addRoom();
  clsCmdBaseRRotate right;
  // A refusal also returns true, since the command has nothing left to wait for. The unchanged
  // line and the undo field tell it from a completed turn.
  EXPECT_TRUE(right.Execute(nullptr));
  double x1, y1, x2, y2;
  ASSERT_TRUE(plan.DrawElement(onlyOfType(cad::ElmType::Line)).GetLineData(x1, y1, x2, y2));
  // 100 also identifies the underlay line, as the room's own line ends at x = 10.
  EXPECT_EQ(x2, 100);
  EXPECT_EQ(y2, 50);
  EXPECT_NE(main.undo, 1);
}

TEST_F(UnderlayTest, CommandsRegisteredUnderTheirCodes) {
  Import_RegisterUnderlayCommands();
  for (short code : {10, 59, 60}) {
    auto cmd = Cmd_CreateCommand(code);
    ASSERT_NE(cmd, nullptr) << code;
    EXPECT_FALSE(cmd->bInterrupt);
    EXPECT_FALSE(cmd->bContinue);
  }
  // The temporary that owns the command lives until the comparison ends, so the raw pointer is
  // compared with null and not kept.
  EXPECT_NE(dynamic_cast<clsCmdBaseRRotate*>(Cmd_CreateCommand(59).get()), nullptr);
  EXPECT_NE(dynamic_cast<clsCmdBaseLRotate*>(Cmd_CreateCommand(60).get()), nullptr);
  EXPECT_NE(dynamic_cast<clsCmdImageRotate*>(Cmd_CreateCommand(10).get()), nullptr);
}

// The three commands as the menus start them: by code through the manager.
TEST_F(UnderlayTest, CommandManagerRunsTheCommandsByCode) {
  Import_RegisterUnderlayCommands();
  // 59: finishes at once, the underlay turned right, the stack empty again
  plan.AddLine(0, 0, 100, 50);
  Cmd_Execute(59);
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_EQ(main.text, kIdlePromptStart);
  EXPECT_EQ(main.rotate, 1);  // no room: the turns stay offered
  double x1, y1, x2, y2;
  ASSERT_TRUE(plan.DrawElement(onlyOfType(cad::ElmType::Line)).GetArea(x1, y1, x2, y2));
  EXPECT_NEAR(x1, 25, 1e-9);
  EXPECT_NEAR(y2, 75, 1e-9);
  // one undo step takes the whole turn back
  ASSERT_TRUE(plan.Undo());
  ASSERT_TRUE(plan.DrawElement(onlyOfType(cad::ElmType::Line)).GetLineData(x1, y1, x2, y2));
  EXPECT_NEAR(x2, 100, 1e-9);
  EXPECT_NEAR(y2, 50, 1e-9);
  // 60: the counter-clockwise turn
  Cmd_Execute(60);
  // The same box as after 59: a left and a right turn about one centre differ by 180 degrees,
  // which maps the box onto itself.
  ASSERT_TRUE(plan.DrawElement(onlyOfType(cad::ElmType::Line)).GetArea(x1, y1, x2, y2));
  EXPECT_NEAR(x1, 25, 1e-9);
  EXPECT_NEAR(y1, -25, 1e-9);
  EXPECT_EQ(Cmd_GetCount(), 0);

  // 10: stays active; the clicks reach it through the view's button events
  const int32_t img = plan.AddBitmap(picture, 200, 0, 300, 50);
  ASSERT_GT(img, 0);
  Com_InitLayerState(plan);
  Cmd_Execute(10);
  ASSERT_EQ(Cmd_GetCount(), 1);
  EXPECT_EQ(Cmd_GetTopCode(), 10);
  EXPECT_EQ(main.text, QStringLiteral("回転するビットマップを選択して下さい。"));
  Cmd_OnButtonDown(1, 250, 25);
  EXPECT_EQ(main.text, QStringLiteral("回転の基準となる点を指定して下さい。"));
  Cmd_OnButtonDown(1, 200, 0);
  EXPECT_EQ(main.text, QStringLiteral("傾きを補正する点を指定して下さい。"));
  // the reference point lies at 358 degrees from the base point: +2
  const double r = -2 * M_PI / 180;
  // r is negative, so the click lies at about (100.06, 3.49), above the base point (200, 0), and
  // the direction towards the base point falls by 2 degrees.
  Cmd_OnButtonDown(1, 200 - 100 * std::cos(r), -100 * std::sin(r));
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_EQ(main.text, kIdlePromptEnded);
  EXPECT_NEAR(bitmapAngle(onlyOfType(cad::ElmType::Bitmap)), 2, 1e-6);
  EXPECT_FALSE(pickable("Read"));
  ASSERT_TRUE(plan.Undo());
  EXPECT_NEAR(bitmapAngle(onlyOfType(cad::ElmType::Bitmap)), 0, 1e-6);

  // Esc in the middle ends it without a turn; with a room 59 is refused and
  // the turns are no longer offered
  Cmd_Execute(10);
  Cmd_OnButtonDown(1, 250, 25);
  Cmd_OnButtonDown(1, 200, 0);
  EXPECT_EQ(plan.rubberKind(), 1);
  EXPECT_TRUE(Cmd_Cancel());
  EXPECT_EQ(Cmd_GetCount(), 0);
  EXPECT_EQ(plan.rubberKind(), 0);
  EXPECT_NEAR(bitmapAngle(onlyOfType(cad::ElmType::Bitmap)), 0, 1e-6);
  // Taken before addRoom, which adds a second line. A turn would give the element a new number, so
  // finding it under this one shows it was left alone.
  const int32_t underlayLine = onlyOfType(cad::ElmType::Line);
  addRoom();
  Cmd_Execute(59);
  EXPECT_TRUE(plan.DrawElement(underlayLine).GetArea(x1, y1, x2, y2));  // not moved, same number
  // 25 is where the turn by 60 left the line.
  EXPECT_NEAR(x1, 25, 1e-9);
  EXPECT_EQ(main.rotate, 0);
  for (const char* c : {"clsCmdImageRotate", "clsCmdBaseRRotate", "clsCmdBaseLRotate"})
    Cmd_RegisterClass(QString::fromLatin1(c), {});
}

}  // namespace
}  // namespace qdmx
