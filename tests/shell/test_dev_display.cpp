/*
 * Drives the real main and drawing windows through the development display of a room: entering it,
 * using its pane buttons, returning to the plan and closing with a save. SetUp prepares the
 * drawing first and shows the window last, since the tests read widget visibility and positions.
 * The display marks and hides elements in the same document that gets saved, so the last test
 * loads the file into a second document and counts what was written. Commands started by buttons
 * are recorded, not run.
 */
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "elevation/tor_dev_view.h"
#include "shell/frm_fixture.h"
#include "shell/frm_vert_view.h"

namespace qdmx::test {
namespace {

// The real drawing window around a developed room _R1 (4 x 3 m).
struct DevDisplay : MainWindowFixture {
  // The base class has already built the main window when these members are initialised.
  frmVertView* vv = main->VertView();
  cad::CadControl& plan = *ctx().CBView;
  QTemporaryDir dir;

  void SetUp() override {
    Com_InitLayer(plan);
    SystemArea(plan).setScale(0.01);
    ctx().g_cDataFolder = dir.path() + "/";
    ctx().g_cFileName = QStringLiteral("plan.VMP");
    // The fixture's context starts with empty shell links, so the window reaches these two
    // functions through the entries made here.
    shellLinks().Tor_DeleteWallNum = [] { return Tor_DeleteWallNum(); };
    shellLinks().Tor_SetRoomVisible = [] { return Tor_SetRoomVisible(); };
    room(QStringLiteral("_R1"), 0, 0, 4000, 3000);
    room(QStringLiteral("_R2"), 4000, 0, 7000, 1000);
    main->resize(1200, 800);
    main->show();
    QApplication::processEvents();
  }
  void room(const QString& g, double x0, double y0, double x1, double y1) {
    plan.PushAttr();
    Com_SetLayer(plan, QStringLiteral("Room"));
    // The current group takes in the lines that follow. It is emptied again below so that later
    // elements stay outside the room.
    plan.SetCurrentGroup(g);
    // A braced list is evaluated from left to right, so the sides are created in outline order.
    const std::vector<int32_t> e{plan.AddLine(x0, y0, x1, y0), plan.AddLine(x1, y0, x1, y1),
                                 plan.AddLine(x1, y1, x0, y1), plan.AddLine(x0, y1, x0, y0)};
    IO_SetLineElmData(plan, e, 4);
    plan.SetCurrentGroup(QString());
    plan.PopAttr();
    RoomData d;
    d.dCeilingHeight = 2400;
    ASSERT_TRUE(IO_SetRoomData(plan, plan.groupElementNo(g), d));
  }
  int wallLabels(cad::CadDocument& doc) {
    int n = 0;
    const cad::ElementList all = doc.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      n += all.Item(i).Type() == 11 && doc.GetElmUserAreaStr(all.ElmNo(i), 2) == QStringLiteral("&WALLNUM&");
    return n;
  }
  int hidden(cad::CadDocument& doc) {
    int n = 0;
    const cad::ElementList all = doc.DrawElements();
    // Type 16 is left out whether it is visible or not.
    for (int i = 0; i < all.Count(); ++i) n += all.Item(i).Type() != 16 && !all.Item(i).Visible();
    return n;
  }
};

TEST_F(DevDisplay, PanesAndButtonsFollowTheDisplay) {
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R1")));
  vv->SetPaneButtonsVisible(true);
  QApplication::processEvents();
  for (QPushButton* b : vv->cmdButton) EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
  for (QGroupBox* f : {vv->fraPlan, vv->fraVert, vv->fraGather}) EXPECT_TRUE(f->isVisible());
  // The buttons stand above the frames, the horizontal splitter at two thirds.
  EXPECT_LE(vv->cmdButton[0]->geometry().bottom(), vv->fraPlan->geometry().top());
  // The splitter may be 3 pixels off two thirds of the window height.
  EXPECT_NEAR(vv->ImgSplitter2->y(), vv->height() * 2 / 3, 3);
  EXPECT_EQ(vv->GetViewMode(), 1);

  // The right end of the strip belongs to no wall.
  short n = 0;
  double X[5], Y[5];
  // The walls lie end to end: 4000 + 3000 + 4000 + 3000 = 14000. The last wall therefore holds
  // 13999, while 14000 is already outside.
  EXPECT_TRUE(vv->GetWallArea(13999, 0, n, X, Y));
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(vv->GetWallArea(14000, 0, n, X, Y));

  ASSERT_TRUE(Tor_ReturnToPlan(vv));
  QApplication::processEvents();
  for (QPushButton* b : vv->cmdButton) EXPECT_FALSE(b->isVisible());
  EXPECT_FALSE(vv->fraVert->isVisible());
  EXPECT_EQ(vv->GetViewMode(), 0);
}

TEST_F(DevDisplay, PaneButtonsStartTheirCommands) {
  QStringList elv;
  shellLinks().Gather_SetElvMode = [&elv](short n) { elv << QString::number(n); };
  for (int i = 0; i < 4; ++i) {
    vv->cmdButton_Click(i);
    // A started recorder waits for events, so it is cancelled before the next button is tried.
    Cmd_CancelAll();
  }
  // Buttons 0 and 2 start the same class; the mode passed through the link tells them apart.
  EXPECT_EQ(elv, (QStringList{"0", "1"}));
  const QStringList log = commands.take();
  EXPECT_EQ(log.filter(QStringLiteral("exec ")),
            (QStringList{"exec clsCmdGatherMsr", "exec clsCmdFitsAddPlane", "exec clsCmdGatherMsr",
                         "exec clsCmdFitsAddElevation"}));
}

TEST_F(DevDisplay, CloseWithSaveStoresNeitherLabelsNorHiddenRooms) {
  vv->UpdateElmInfo();
  ASSERT_TRUE(Tor_ModeChange(QStringLiteral("_R1")));
  ASSERT_EQ(wallLabels(plan), 4);
  ASSERT_GT(hidden(plan), 0);
  ui.queueAnswer(vbYes, QStringLiteral("現在の図面を保存しますか?"));
  EXPECT_TRUE(vv->QueryUnload());
  cad::CadDocument saved;
  // Reading the file back checks what was stored, not what the window still holds.
  ASSERT_TRUE(saved.LoadFile(dir.filePath("plan.VMP")));
  EXPECT_EQ(wallLabels(saved), 0);
  EXPECT_EQ(hidden(saved), 0);
  EXPECT_FALSE(Tor_DeleteWallNum());
}

}  // namespace
}  // namespace qdmx::test
