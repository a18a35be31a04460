// 新規作成 › RC取り込み end to end on structural drawings written with the
// program's own writer: the floor list and its table, the reduction to one
// floor, the remembered inputs, the rooms between the wall faces and the
// refusals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <array>
#include <functional>
#include <numeric>

#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/data_fixture.h"
#include "data/io_dialog_state.h"
#include "data/io_records.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "import/commands/clsCmdImportRCFile.h"
#include "import/frm_cmd_import_rc.h"
#include "import/import_to_plan.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "rooms/area_merge.h"
#include "support/fake_windows.h"
#include "support/rc_drawing.h"
#include "support/scripted_ui.h"
#include "widgets/number_box.h"

namespace qdmx {
namespace {

using test::RcWall;

// Its flag stands for unsaved changes: false by default, so an import goes straight to the file
// dialog. Set to true, it brings up the save question first.
class UpdatedView : public test::FakeVertView {
 public:
  bool IsUpdated() const override { return updated; }
  bool updated = false;
};

// The base data dialog of a new drawing refuses its cancel; a user who
// closes it anyway is played by a host that rejects it unseen.
class RejectBaseData : public test::ScriptedUi {
 public:
  // Matches the dialog by object name and returns 0, Qt's rejected result, without touching the
  // script. Nothing may therefore be queued for frmFileData when this host is used; other dialogs
  // run through the script as usual.
  int execDialog(QDialog* d) override {
    if (d->objectName() == u"frmFileData") return 0;
    return ScriptedUi::execDialog(d);
  }
};

// Gives each test its own program folder, an empty plan that the global context points at, and a
// temporary folder for the drawings and floor tables it writes.
class RcImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample is copied into the test's program folder, so a test can delete or do without
    // System.Ini and leave the source tree as it was.
    QFile ini(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/System.Ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    program.writeBytes(QStringLiteral("System.Ini"), ini.readAll());
    ctx().CBView = &plan;
    ctx().frmMain = &main;
    Com_InitLayer(plan);
  }

  // A structural drawing in the files folder: fill draws into the writer.
  QString writeRc(const QString& name, const std::function<void(cad::CadControl&)>& fill) {
    cad::CadControl w;
    // Layers start unnamed, shown and pickable, with layer 0 working. A layer counts as a floor
    // only through its name, so fill has to name those it wants listed.
    for (int n = 0; n < cad::kLayerCount; ++n) w.SetLayerNoInfo(n, QString(), n == 0, true, true);
    fill(w);
    const QString path = files.filePath(name);
    EXPECT_TRUE(w.SaveFile(path));
    return path;
  }
  void writeTable(const QString& name, const QStringList& lines) {
    ASSERT_TRUE(writeCp932Lines(files.filePath(name), lines));
  }
  // The four walls of (0,0)-(6000,4000) on floor layer 7 in the given order,
  // a grid line on layer 1, a text on layer 6 and a floor above on layer 9.
  QString writeBox(const QString& layerName, const std::array<int, 4>& order = {0, 1, 2, 3}) {
    // The file name is fixed, so a second call in the same test overwrites the first drawing. The
    // stem RC1 is also what the import test expects as construction name.
    return writeRc(QStringLiteral("RC1.HZP"), [&](cad::CadControl& w) {
      test::rcWorkOn(w, 1, QString());
      w.AddLine(-1000, 0, 7000, 0);
      test::rcWorkOn(w, 6, QString());
      w.AddString(1, 3000.0, -500.0, QStringLiteral("X1"));
      test::rcWorkOn(w, 7, layerName);
      const std::vector<RcWall> box = test::rcRectangle(0, 0, 6000, 4000);
      // The group name follows the wall, not its place in the order: with {2,0,1,3} the first
      // group written is 8#3. Permuting the order changes only the sequence of the records.
      for (int i : order) EXPECT_TRUE(test::addRcWall(w, QStringLiteral("8#%1").arg(i + 1), box[i]));
      // The second floor is smaller, 3000 x 3000, and has its four walls in one group. If it
      // leaked into an import of layer 7, the room count or the sizes would change.
      test::rcWorkOn(w, 9, QStringLiteral("2F_壁"));
      for (const RcWall& wall : test::rcRectangle(0, 0, 3000, 3000))
        EXPECT_TRUE(test::addRcWall(w, QStringLiteral("8#2F"), wall));
    });
  }
  // Queues the answers in the order the command asks for them: file, import dialog, base data. The
  // default range 1000 to 10000 lets the 6000 x 4000 box through; pass baseData = false when the
  // host rejects that dialog by itself.
  void queueImport(test::ScriptedUi& ui, const QString& file, const QString& floor, bool baseData = true,
                   const QString& minSize = QStringLiteral("1000"), const QString& maxSize = QStringLiteral("10000")) {
    ui.queueFile(file);
    ui.queueDialog(QStringLiteral("frmCmdImportRCFile"))
        .set(QStringLiteral("cmbFloorList"), floor)
        .set(QStringLiteral("imMinAreaSize"), minSize)
        .set(QStringLiteral("imMaxAreaSize"), maxSize)
        .press(QStringLiteral("cmdImport"));
    if (baseData)
      ui.queueDialog(QStringLiteral("frmFileData")).set(QStringLiteral("imtDraw"), QStringLiteral("図面1")).press(QStringLiteral("cmdRet0"));
  }

  QStringList roomNames() { return Area_GetRoomGroupNames(plan); }
  // A failed lookup is reported but does not stop the test; the caller then compares against a
  // default RoomData.
  RoomData room(const QString& name) {
    RoomData d;
    int32_t g = 0;
    EXPECT_TRUE(Com_GetGroupElm(plan, name, g));
    EXPECT_TRUE(IO_GetRoomData(plan, g, d));
    return d;
  }
  // The bounding box of a room's outline lines.
  std::array<double, 4> box(const QString& name) {
    // The box starts inside out so that the first line sets all four sides. A group without lines
    // returns these start values, which no expected box matches.
    std::array<double, 4> b{1e9, 1e9, -1e9, -1e9};
    const cad::ElementList m = plan.GroupElements(name);
    for (int i = 0; i < m.Count(); ++i) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      // Members of the group that are not lines, for which GetLineData fails, do not widen the
      // box.
      if (!plan.GetLineData(m.ElmNo(i), x1, y1, x2, y2)) continue;
      b = {std::min({b[0], x1, x2}), std::min({b[1], y1, y2}), std::max({b[2], x1, x2}), std::max({b[3], y1, y2})};
    }
    return b;
  }
  // Collects the layers that hold at least one record, without repeats and sorted. A layer that is
  // merely named or shown does not appear.
  std::vector<int> layersOf(const cad::CadDocument& doc) {
    std::vector<int> out;
    doc.forEachRecord([&](const cad::ElementRecord& r) {
      if (std::find(out.begin(), out.end(), r.layer) == out.end()) out.push_back(r.layer);
    });
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared first and so destroyed last: the context outlives the plan and the main window whose
  // addresses SetUp stores in it.
  ScopedProgramContext context;
  test::ProgramFolder program;
  cad::CadControl plan;
  test::FakeMainWindow main;
  UpdatedView form;
  QTemporaryDir files;
};

// ---- the floor list and its table ----------------------------------------------

TEST_F(RcImportTest, FloorListNamesFloorsFromTheTableBesideTheFile) {
  // Of these five layers only 7 meets the conditions together: odd number, "_" in the name,
  // something drawn on it, and within the floor range. The others each miss one, so the list must
  // hold a single entry.
  const QString path = writeRc(QStringLiteral("RC1.HZP"), [](cad::CadControl& w) {
    test::rcWorkOn(w, 7, QStringLiteral("R_壁"));
    w.AddLine(0, 0, 1000, 0);
    test::rcWorkOn(w, 9, QStringLiteral("2F"));  // no "_": no floor
    w.AddLine(0, 0, 1000, 0);
    test::rcWorkOn(w, 8, QStringLiteral("4F_x"));  // even: no floor
    w.AddLine(0, 0, 1000, 0);
    w.SetLayerNoInfo(11, QStringLiteral("3F_x"), false, true, true);  // empty: no floor
    test::rcWorkOn(w, 199, QStringLiteral("9F_x"));  // beyond the floor layers
    w.AddLine(0, 0, 1000, 0);
  });
  // An entry is the floor's name, "階/", the part of the layer name before "_", and "G". For R with
  // the table row 屋上 this gives 屋上階/RG; without a usable row R itself serves as the name, giving
  // R階/RG.
  const struct {
    QStringList table;  // empty: no table
    const char* entry;
  } cases[] = {
      {{QStringLiteral("屋上\tR\t-")}, "屋上階/RG"},
      {{QStringLiteral("屋上\tR")}, "R階/RG"},  // two fields: not used
      {{}, "R階/RG"},
      // no header handling, exact case, first match wins
      {{QStringLiteral("階名\t階\t備考"), QStringLiteral("r\tr\t-"), QStringLiteral("屋上\tR\t-"),
        QStringLiteral("塔屋\tR\t-")},
       "屋上階/RG"},
  };
  for (const auto& c : cases) {
    // Clears the table of the previous case; otherwise the case without a table would still find
    // 屋上.
    QFile::remove(files.filePath(QStringLiteral("階情報.csv")));
    // found whatever the case of its name
    if (!c.table.isEmpty()) writeTable(QStringLiteral("階情報.csv"), c.table);
    frmCmdImportRCFile d;
    ASSERT_TRUE(d.SetFileName(path));
    ASSERT_EQ(d.cmbFloorList->count(), 1) << c.entry;
    EXPECT_EQ(d.cmbFloorList->itemText(0), QString::fromUtf8(c.entry));
    // The item data carries the layer number, so the floor is found again without parsing the
    // entry text.
    EXPECT_EQ(d.cmbFloorList->itemData(0).toInt(), 7);
    EXPECT_EQ(d.GetStair(7), u"R");
    // Layer 9 is named 2F without "_", so there is no part to cut out and the result is empty.
    EXPECT_EQ(d.GetStair(9), u"");
    int n = 0;
    QString text;
    // A filled list is not yet a choice: until a floor is picked there is no layer number and the
    // import button stays off.
    EXPECT_FALSE(d.GetLayerNo(n, text));
    EXPECT_FALSE(d.cmdImport->isEnabled());
  }
  // a path without a folder has no table
  frmCmdImportRCFile d;
  // No SetFileName has been called, so there is no folder to search and the floor code comes back
  // unchanged.
  EXPECT_EQ(d.GetStairName(QStringLiteral("R")), u"R");
}

TEST_F(RcImportTest, ChoosingAFloorShowsItAloneAndTheSavedFileHoldsOnlyIt) {
  const QString path = writeBox(QStringLiteral("1F_壁"));
  frmCmdImportRCFile d;
  ASSERT_TRUE(d.SetFileName(path));
  cad::CadControl& v = d.CBTmp();
  // A layer is listed if it is shown or pickable, so one that was only half switched off would
  // still turn up in the comparison.
  auto shown = [&v] {
    std::vector<int> out;
    for (int n = 0; n < cad::kLayerCount; ++n) {
      QString name;
      bool w = false, s = false, p = false;
      v.GetLayerNoInfo(n, name, w, s, p);
      if (s || p) out.push_back(n);
    }
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(d.cmbFloorList->count(), 2);
  EXPECT_EQ(d.cmbFloorList->itemText(0), u"1F階/1FG");
  d.cmbFloorList->setCurrentIndex(0);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent by
  // hand to make the dialog react.
  emit d.cmbFloorList->activated(0);
  // Choosing layer 7 adds the floor layer and the one just below it, 6, to the base layers 0 to 3.
  // Layer 9 stays hidden.
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 6, 7}));
  EXPECT_TRUE(d.cmdImport->isEnabled());
  int n = 0;
  QString text;
  ASSERT_TRUE(d.GetLayerNo(n, text));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(text, u"1F階/1FG");

  const QString tmp = files.filePath(QStringLiteral("RC.Tmp"));
  ASSERT_TRUE(d.SaveImportData(tmp, 7));
  // Saving reduces the preview itself, not just the file: the floor on layer 9 is gone from v as
  // well. Layers 0, 2 and 3 are missing because nothing was drawn on them.
  EXPECT_EQ(layersOf(v), (std::vector<int>{1, 6, 7}));
  cad::CadControl back;
  ASSERT_TRUE(back.LoadFile(tmp));
  EXPECT_EQ(layersOf(back), (std::vector<int>{1, 6, 7}));
}

TEST_F(RcImportTest, AFailedSaveLeavesNoEarlierFileAndTheLoadIsTold) {
  const QString tmp = files.filePath(QStringLiteral("RC.Tmp"));
  {
    // Puts a good RC.Tmp in place first. Were it to survive the failed save below, the load would
    // quietly bring in the 1F drawing instead of the chosen 2F.
    frmCmdImportRCFile earlier;
    ASSERT_TRUE(earlier.SetFileName(writeBox(QStringLiteral("1F_壁"))));
    ASSERT_TRUE(earlier.SaveImportData(tmp, 7));
  }
  ASSERT_TRUE(QFileInfo::exists(tmp));
  frmCmdImportRCFile d;
  ASSERT_TRUE(d.SetFileName(writeBox(QStringLiteral("2F_壁"))));
  // a preview the writer refuses
  d.CBTmp().SetDimTextWidth(std::nan(""));
  EXPECT_FALSE(d.SaveImportData(tmp, 7));
  EXPECT_FALSE(QFileInfo::exists(tmp));

  // Something to lose: the count of 0 at the end shows that the plan was emptied even though the
  // load then failed.
  plan.AddLine(0, 0, 10, 10);
  test::ScriptedUi ui;
  ui.queueAnswer(vbOK, tmp + QStringLiteral(" ファイルの読み込みに失敗しました"));
  clsCmdImportRCFile cmd;
  // The result is true although no drawing was read; the user learns of the failure from the
  // message box. A missing System.Ini, in the next test, returns false instead.
  EXPECT_TRUE(cmd.RCFileLoad(&form, tmp));
  EXPECT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(plan.elementCount(), 0);
}

TEST_F(RcImportTest, LoadWithoutSystemIniIsTracedUnderTheCommandsName) {
  const QString tmp = files.filePath(QStringLiteral("RC.Tmp"));
  {
    frmCmdImportRCFile d;
    ASSERT_TRUE(d.SetFileName(writeBox(QStringLiteral("1F_壁"))));
    ASSERT_TRUE(d.SaveImportData(tmp, 7));
  }
  // Removed only after the drawing is saved, so the failure falls in the load and not in the
  // preparation.
  ASSERT_TRUE(QFile::remove(program.path() + QStringLiteral("System.Ini")));
  test::ScriptedUi ui;
  // once when the plan is emptied, once when the loaded drawing is set up
  ui.queueAnswer(vbOK, QStringLiteral("[System.Ini]が見付かりません"));
  ui.queueAnswer(vbOK, QStringLiteral("[System.Ini]が見付かりません"));
  // Has to exist before RCFileLoad runs, since it collects the trace lines written from here on.
  TraceCapture traces;
  clsCmdImportRCFile cmd;
  EXPECT_FALSE(cmd.RCFileLoad(&form, tmp));
  EXPECT_TRUE(traces.lines().contains(QStringLiteral("clsCmdImportRCFile IO_ReadIniFile FuncFail")))
      << traces.lines().join(u'\n').toStdString();
}

// ---- the remembered inputs ------------------------------------------------------

TEST_F(RcImportTest, CancelWritesNothingImportWritesTheSevenKeysAndTheNextRunRestoresThem) {
  const QString path = writeBox(QStringLiteral("1F_壁"));
  const QString ini = program.path() + QString::fromLatin1(kFormdataIniName);
  // A section of another form, there to show that cancelling leaves the file byte for byte and
  // that importing changes only its own section.
  program.write(QString::fromLatin1(kFormdataIniName), QStringLiteral("[frmBeam]\n0=5\n"));
  const QByteArray before = program.read(QString::fromLatin1(kFormdataIniName));
  {
    test::ScriptedUi ui;
    ui.queueFile(path);
    ui.queueDialog(QStringLiteral("frmCmdImportRCFile"))
        .set(QStringLiteral("cmbFloorList"), QStringLiteral("1F階/1FG"))
        .set(QStringLiteral("imMinAreaSize"), QStringLiteral("1000"))
        .press(QStringLiteral("cmdCancel"));
    clsCmdImportRCFile cmd;
    // Execute returns true for a cancelled dialog too; IsOK is what tells a cancel from an import.
    EXPECT_TRUE(cmd.Execute(&form));
    EXPECT_FALSE(cmd.dialog()->IsOK());
  }
  EXPECT_EQ(program.read(QString::fromLatin1(kFormdataIniName)), before);
  EXPECT_EQ(plan.elementCount(), 0);
  {
    frmCmdImportRCFile d;
    ASSERT_TRUE(d.SetFileName(path));
    d.cmbFloorList->setCurrentIndex(1);
    emit d.cmbFloorList->activated(1);
    // The six sizes all differ, so two keys swapped on writing or reading would show up in the
    // checks below.
    d.imMinAreaSize->setValue(1000);
    d.imMaxAreaSize->setValue(8000.5);
    d.imnHeightMinAreaSize->setValue(1);
    d.imnHeightMaxAreaSize->setValue(2);
    d.imnWidthMinAreaSize->setValue(3);
    d.imnWidthMaxAreaSize->setValue(4);
    d.cmdImport->click();
    EXPECT_TRUE(d.IsOK());
    EXPECT_EQ(d.minAreaSize(), 1000);
    EXPECT_EQ(d.maxAreaSize(), 8000.5);
  }
  const QString sec = QString::fromLatin1(kFormRcImport);
  // Key 0 keeps the floor as its entry text, not its index. Keys 1 and 2 are the area range, 3 and
  // 4 the height range, 5 and 6 the width range, minimum first.
  const char* want[][2] = {{"0", "2F階/2FG"}, {"1", "1000"}, {"2", "8000.5"}, {"3", "1"},
                           {"4", "2"},         {"5", "3"},    {"6", "4"}};
  for (const auto& kv : want)
    EXPECT_EQ(IO_GetIniString(ini, sec, QString::fromLatin1(kv[0])), QString::fromUtf8(kv[1])) << kv[0];
  EXPECT_EQ(IO_GetIniString(ini, QStringLiteral("frmBeam"), QStringLiteral("0")), u"5");

  frmCmdImportRCFile again;
  ASSERT_TRUE(again.SetFileName(path));
  // Restoring has the effect of a real choice: the entry is selected, the button is enabled, and
  // layer 9 is switched on in the preview.
  EXPECT_EQ(again.cmbFloorList->currentIndex(), 1);
  EXPECT_TRUE(again.cmdImport->isEnabled());
  QString name;
  bool w = false, s = false, p = false;
  again.CBTmp().GetLayerNoInfo(9, name, w, s, p);
  EXPECT_TRUE(s && p);
  EXPECT_EQ(again.imMaxAreaSize->value(), 8000.5);
  EXPECT_EQ(again.imnWidthMaxAreaSize->value(), 4);

  // a remembered floor the file lacks selects nothing; a size that is no number reads 0
  IO_PutIniString(ini, sec, QStringLiteral("0"), QStringLiteral("3F階/3FG"));
  IO_PutIniString(ini, sec, QStringLiteral("1"), QStringLiteral("abc"));
  frmCmdImportRCFile third;
  ASSERT_TRUE(third.SetFileName(path));
  EXPECT_EQ(third.cmbFloorList->currentIndex(), -1);
  EXPECT_FALSE(third.cmdImport->isEnabled());
  EXPECT_EQ(third.imMinAreaSize->value(), 0);
}

// ---- the whole import -------------------------------------------------------------

TEST_F(RcImportTest, FourWallsBecomeOneRoomBetweenTheirFacesInEveryOrder) {
  // Must start sorted: next_permutation stops after the last ordering, so only from the lowest one
  // does the loop visit all 4! = 24.
  std::array<int, 4> order{0, 1, 2, 3};
  int runs = 0;
  do {
    plan.AddLine(-100, -100, 100, 100);  // the drawing before is replaced
    const QString path = writeBox(QStringLiteral("1F_壁"), order);
    // The row turns floor code 1F into 1階, hence the entry 1階階/1FG picked below and the stair 1階
    // stored in the room.
    writeTable(QStringLiteral("階情報.CSV"), {QStringLiteral("1階\t1F\t-")});
    test::ScriptedUi ui;
    queueImport(ui, path, QStringLiteral("1階階/1FG"));
    clsCmdImportRCFile cmd;
    EXPECT_TRUE(cmd.Execute(&form));
    ++runs;
    const QStringList rooms = roomNames();
    ASSERT_EQ(rooms.size(), 1) << runs;
    const RoomData d = room(rooms[0]);
    EXPECT_EQ(d.cRoomName, u"Room_#1");
    EXPECT_EQ(d.cStair, u"1階");
    // The centre lines enclose 6000 x 4000 and the walls are 200 thick, so 100 goes off at both
    // ends: 5800 x 3800, written in metres. The area is 5.80 * 3.80 = 22.04 and the length (5.80 +
    // 3.80) * 2 = 19.2.
    EXPECT_EQ(d.cFormulaArea, u"5.80*3.80") << runs;
    EXPECT_EQ(d.cFormulaLength, u"(5.80+3.80)*2");
    EXPECT_NEAR(d.dFloorArea, 22.04, 1e-9);
    EXPECT_NEAR(d.dRoomLength, 19.2, 1e-9);
    EXPECT_EQ(d.nElmNum, 4);
    EXPECT_EQ(d.nRoomNo, 1);
    EXPECT_EQ(d.dCeilingHeight, 3000);
    EXPECT_EQ(d.dWoodsHeight, 100);
    const auto b = box(rooms[0]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], (std::array<double, 4>{100, 100, 5900, 3900})[i], 1e-6) << runs;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(runs, 24);

  // the drawing: scale 0.02, construction name from the file, unnamed, RC.Tmp private
  EXPECT_DOUBLE_EQ(SystemArea(plan).scale(), 0.02);
  EXPECT_EQ(SystemArea(plan).constructionName(), u"RC1");
  // The name comes from 図面1, typed into the base data dialog, and not from the imported RC1.HZP.
  EXPECT_EQ(ctx().g_cFileName, u"図面1.VMP");
  EXPECT_TRUE(QFileInfo::exists(tempPath(QStringLiteral("RC.Tmp"))));
  EXPECT_FALSE(QFileInfo::exists(program.path() + QStringLiteral("RC.Tmp")));
}

TEST_F(RcImportTest, UnderlayIsColour19OnReadAndTheWallsAreLinesThere) {
  // Noted before the import, to show afterwards that this palette entry has kept its colour.
  const uint32_t palette31 = plan.ColorPallet(31);
  const QString path = writeBox(QStringLiteral("1F_壁"));
  test::ScriptedUi ui;
  queueImport(ui, path, QStringLiteral("1F階/1FG"));
  clsCmdImportRCFile cmd;
  cmd.Execute(&form);
  EXPECT_EQ(plan.ColorPallet(31), palette31);
  // The underlay layer is looked up by name, so the test does not depend on its number.
  const int read = Com_GetLayerNo(plan, QStringLiteral("Read"));
  int polys = 0, readLines = 0, texts = 0;
  plan.forEachRecord([&](const cad::ElementRecord& r) {
    if (r.type() == cad::ElmType::Poly && r.layer == 7) ++polys;
    if (r.type() == cad::ElmType::Line && r.layer == read) {
      ++readLines;
      EXPECT_EQ(r.color, 19);
    }
    if (r.type() == cad::ElmType::String && r.layer == read) {
      ++texts;
      EXPECT_EQ(r.color, 19);
    }
    EXPECT_NE(r.layer, 9);  // the floor above is gone
  });
  // the four wall rectangles stay on their layer and come again as 16 lines,
  // with the grid line and the four centre lines
  EXPECT_EQ(polys, 4);
  EXPECT_EQ(readLines, 16 + 1 + 4);
  // The text X1 from layer 6, the layer below the floor, is carried over with the walls.
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(roomNames().size(), 1);
}

TEST_F(RcImportTest, FloorNamesAreCutToTheirRoomAndAnEmptyOneIs1F) {
  // 地下1階 takes 7 bytes in CP932 and is shortened to 地下1, 5 bytes, in the room, while the list
  // entry shows it whole. A layer name starting with "_" gives an empty floor, which the room
  // stores as 1F.
  const struct {
    const char* layer;
    QStringList table;
    const char* entry;
    const char* stair;
  } cases[] = {
      {"B1_壁", {QStringLiteral("地下1階\tB1\t-")}, "地下1階階/B1G", "地下1"},
      {"_壁", {}, "階/G", "1F"},
  };
  for (const auto& c : cases) {
    // The second case has no table and must not find the one written for the first.
    QFile::remove(files.filePath(QStringLiteral("階情報.CSV")));
    if (!c.table.isEmpty()) writeTable(QStringLiteral("階情報.CSV"), c.table);
    const QString path = writeBox(QString::fromUtf8(c.layer));
    test::ScriptedUi ui;
    queueImport(ui, path, QString::fromUtf8(c.entry));
    clsCmdImportRCFile cmd;
    cmd.Execute(&form);
    const QStringList rooms = roomNames();
    ASSERT_EQ(rooms.size(), 1) << c.layer;
    EXPECT_EQ(room(rooms[0]).cStair, QString::fromUtf8(c.stair));
  }
}

TEST_F(RcImportTest, TwoRoomsAreNumberedInTheAnalysisOrderAndNeverMerged) {
  const QString path = writeRc(QStringLiteral("two.hz6"), [](cad::CadControl& w) {
    test::rcWorkOn(w, 5, QStringLiteral("1F_壁"));
    // walls end at junctions: each piece of the outer walls gives a seed
    const std::vector<RcWall> walls{{0, 0, 3000, 0},       {3000, 0, 6000, 0},    {6000, 0, 6000, 4000},
                                    {6000, 4000, 3000, 4000}, {3000, 4000, 0, 4000}, {0, 4000, 0, 0},
                                    {3000, 0, 3000, 4000}};
    int i = 0;
    for (const RcWall& wall : walls) EXPECT_TRUE(test::addRcWall(w, QStringLiteral("8#%1").arg(++i), wall));
  });
  test::ScriptedUi ui;
  queueImport(ui, path, QStringLiteral("1F階/1FG"));
  clsCmdImportRCFile cmd;
  cmd.Execute(&form);
  const QStringList rooms = roomNames();
  ASSERT_EQ(rooms.size(), 2);
  // Sorted because the order in which the room groups are listed need not be the order of their
  // numbers.
  QStringList names{room(rooms[0]).cRoomName, room(rooms[1]).cRoomName};
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Room_#1"), QStringLiteral("Room_#2")}));
  // Each bay is 3000 x 4000 between centre lines; half a wall of 100 off both ends leaves 2800 x
  // 3800.
  for (const QString& r : rooms) EXPECT_EQ(room(r).cFormulaArea, u"2.80*3.80");
  EXPECT_EQ(SystemArea(plan).constructionName(), u"two");
}

TEST_F(RcImportTest, AShaftInsideARoomStaysARoomOfItsOwn) {
  // a 400 x 300 shaft of 200 walls inside the room: the merge of the CAD
  // import would swallow it, this import keeps both
  const QString path = writeRc(QStringLiteral("shaft.HZP"), [](cad::CadControl& w) {
    test::rcWorkOn(w, 5, QStringLiteral("1F_壁"));
    std::vector<RcWall> walls = test::rcRectangle(0, 0, 6000, 4000);
    for (const RcWall& s : test::rcRectangle(1000, 1000, 1400, 1300)) walls.push_back(s);
    int i = 0;
    for (const RcWall& wall : walls) EXPECT_TRUE(test::addRcWall(w, QStringLiteral("8#%1").arg(++i), wall));
  });
  test::ScriptedUi ui;
  // The minimum is lowered to 100 because the shaft measures only 400 x 300 between its centre
  // lines and would fall below the usual 1000.
  queueImport(ui, path, QStringLiteral("1F階/1FG"), true, QStringLiteral("100"));
  clsCmdImportRCFile cmd;
  cmd.Execute(&form);
  const QStringList rooms = roomNames();
  ASSERT_EQ(rooms.size(), 2);
  QStringList formulas{room(rooms[0]).cFormulaArea, room(rooms[1]).cFormulaArea};
  formulas.sort();
  // The shaft shrinks by 200 each way to 200 x 100. The room around it keeps the full 5.80*3.80:
  // the shaft is not deducted from it.
  EXPECT_EQ(formulas, (QStringList{QStringLiteral("0.20*0.10"), QStringLiteral("5.80*3.80")}));
}

TEST(RcImportNames, ConstructionNameDropsFolderAndExtensionAndFitsItsRoom) {
  // The long name is cut to 64 of these two-byte characters, which is 128 bytes, and not to 128
  // characters.
  const QString longName(100, QChar(0x5efa));  // 建 x 100: 200 bytes
  const struct {
    QString path, name;
  } cases[] = {
      {QStringLiteral("/data/RC1.HZP"), QStringLiteral("RC1")},
      {QStringLiteral("C:\\図面\\本社.hz6"), QStringLiteral("本社")},
      {QStringLiteral("/data.old/RC図面"), QStringLiteral("RC図面")},  // no extension: nothing cut
      {QStringLiteral("/data/") + longName + QStringLiteral(".HZP"), QString(64, QChar(0x5efa))},
  };
  // Both slash and backslash end the folder part, and a dot counts as an extension only after it:
  // the one in /data.old/ cuts nothing.
  for (const auto& c : cases) EXPECT_EQ(Import_ConstructionName(c.path), c.name) << c.path.toStdString();
}

// ---- refusals and cancels ------------------------------------------------------------

TEST_F(RcImportTest, FileChoiceRefusalsAndCancelsLeaveTheDrawing) {
  plan.AddLine(0, 0, 10, 10);
  const int before = plan.elementCount();
  {
    test::ScriptedUi ui;
    const QString missing = files.filePath(QStringLiteral("nothere.HZP"));
    // A missing file brings a message and then the file dialog again, so a second answer is
    // queued; the empty name is the cancel that ends the command.
    ui.queueFile(missing);
    ui.queueAnswer(vbOK, missing + QStringLiteral(" 指定したファイルは存在しません"));
    ui.queueFile(QString());
    clsCmdImportRCFile cmd;
    EXPECT_TRUE(cmd.Execute(&form));
    ASSERT_EQ(ui.messageBoxes().size(), 1);
    EXPECT_EQ(ui.messageBoxes()[0].title, u"エラー");
    EXPECT_TRUE(ui.lastFileRequest().filter.contains(u"*.HZP"));
    EXPECT_TRUE(ui.lastFileRequest().filter.contains(u"*.hz6"));
  }
  {
    // a file not in the program's own format
    test::ScriptedUi ui;
    ui.queueFile(QStringLiteral(QDMX_FIXTURES "/import/1F.dxf"));
    ui.queueAnswer(vbOK, QStringLiteral("このファイルは読み込めません。"));
    clsCmdImportRCFile cmd;
    EXPECT_TRUE(cmd.Execute(&form));
    ASSERT_EQ(ui.messageBoxes().size(), 1);
    EXPECT_EQ(ui.messageBoxes()[0].title, u"エラー");
  }
  {
    // the save question first; Cancel ends it before the file dialog
    form.updated = true;
    test::ScriptedUi ui;
    ui.queueAnswer(vbCancel, QStringLiteral("現在の図面を保存しますか?"));
    clsCmdImportRCFile cmd;
    EXPECT_TRUE(cmd.Execute(&form));
    // The import dialog is not created until the save question is answered, so after Cancel there
    // is none to ask for.
    EXPECT_EQ(cmd.dialog(), nullptr);
    // Reset so that the last block is not stopped by the save question, for which it queues no
    // answer.
    form.updated = false;
  }
  // Checked before the last block on purpose: up to here the old line must survive, while a
  // rejected base data dialog comes after the plan has been emptied.
  EXPECT_EQ(plan.elementCount(), before);
  {
    // the base data dialog not confirmed: an empty new drawing, no rooms
    RejectBaseData ui;
    queueImport(ui, writeBox(QStringLiteral("1F_壁")), QStringLiteral("1F階/1FG"), false);
    clsCmdImportRCFile cmd;
    cmd.Execute(&form);
    EXPECT_EQ(plan.elementCount(), 0);
    EXPECT_TRUE(roomNames().isEmpty());
  }
}

TEST_F(RcImportTest, PreviewKeysMoveAndZoomAndTheCursorIsShown) {
  frmCmdImportRCFile d;
  ASSERT_TRUE(d.SetFileName(writeBox(QStringLiteral("1F_壁"))));
  cad::CadControl& v = d.CBTmp();
  ASSERT_TRUE(v.SetViewArea(0, 0, 1000, 1000));
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The area is read back and not assumed to be the 1000 x 1000 asked for; the expected shift and
  // zoom are worked out from this actual width.
  v.GetViewArea(x1, y1, x2, y2);
  const double w = x2 - x1;
  d.keyDown(39);
  double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
  v.GetViewArea(a1, b1, a2, b2);
  // Key 39 shifts the view by a tenth of its width towards larger x.
  EXPECT_NEAR(a1 - x1, w / 10, 1e-6);
  d.previewWheel(-120);  // towards the user: wider
  v.GetViewArea(a1, b1, a2, b2);
  // One wheel step widens the view by a factor of 1.2. Comparing with the first width w also shows
  // that the key moved the view without resizing it.
  EXPECT_NEAR(a2 - a1, w * 1.2, 1e-6);
  d.previewMouseMove(12.34, -5);
  // Coordinates are shown with one decimal, also for whole numbers: 12.34 becomes 12.3 and -5
  // becomes -5.0.
  EXPECT_EQ(d.lblCoord->text(), u"X=12.3 Y=-5.0");
}

}  // namespace
}  // namespace qdmx
