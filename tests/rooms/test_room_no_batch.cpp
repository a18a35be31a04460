// Batch renumbering: the rooms of a data folder listed, sorted and numbered
// in one grid, and written back only into the drawings whose numbers changed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/tor_groups.h"
#include "rooms/commands/clsCmdRoomNoBatchEdit.h"
#include "rooms/frmCmdRoomNoBatchEdit.h"
#include "test_room_def_support.h"
#include "widgets/spread_grid.h"

namespace qdmx::test {
namespace {

// Builds small drawings in a temporary folder, opens one of them in the plan view, and drives the
// renumbering grid and its command over that folder. The grid is filled while the dialog is
// constructed, so the folder and the open drawing must be ready before that. Numbers changed in
// the grid stay in the dialog until RoomNoBatch_Update or the update button writes them out. The
// checks then compare three places: the grid columns, the records of the open plan, and the files
// on disk, read back through a separate control or as raw bytes.
struct RoomSpec {
  QString group;
  int16_t no;
  QString name;
  QString stair = QStringLiteral("1F");
};

class RoomNoBatchTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // folder.
    ASSERT_TRUE(dir.isValid());
    // The trailing slash matters: file names are appended to folder directly.
    folder = dir.path() + QLatin1Char('/');
    ctx().g_cDataFolder = folder;
    // the room dialog of an added room reads the master of the data folder
    ASSERT_TRUE(QFile::copy(QStringLiteral(QDMX_FIXTURES "/master/ZABMst.Dat"), folder + QStringLiteral("ZABMst.Dat")));
  }

  // A drawing as the program saves it: settings, layer table, rooms with
  // their outlines and records, its own file name.
  void makeDrawing(const QString& file, const std::vector<RoomSpec>& rooms) {
    // A control of its own, so that writing a drawing leaves the plan view's content alone.
    cad::CadControl v;
    for (const SysIniField& f : systemIniFields()) IO_ApplySystemIniValue(v, f, QString());
    Com_InitLayer(v);
    Com_SetLayer(v, QStringLiteral("Room"));
    // Rooms are 1000 squares set 2000 apart, so neighbours have a gap of 1000 and share no side.
    double x = 0;
    for (const RoomSpec& r : rooms) {
      // The group must be current while the outline and name are added, for that is how they join
      // it; it is cleared afterwards, before the record is written.
      v.SetCurrentGroup(r.group);
      v.AddLine(x, 0, x + 1000, 0);
      v.AddLine(x + 1000, 0, x + 1000, 1000);
      v.AddLine(x + 1000, 1000, x, 1000);
      v.AddLine(x, 1000, x, 0);
      v.AddString(1, x + 500, 500, r.name);
      v.SetCurrentGroup(QString());
      RoomData d;
      d.nRoomNo = r.no;
      d.cRoomName = r.name;
      d.cStair = r.stair;
      d.nRoomType = static_cast<int16_t>(RoomNoBatch_Kind(r.stair));
      d.nPartCount = 1;
      // Four counts the outline's lines; the name text in the same group is not included.
      d.nElmNum = 4;
      // A failed ASSERT leaves this helper only. The calling test is marked failed but carries on,
      // possibly without the file.
      ASSERT_TRUE(IO_SetRoomData(v, v.groupElementNo(r.group), d));
      x += 2000;
    }
    SystemArea(v).setFileName(QFileInfo(file).completeBaseName());
    ASSERT_TRUE(v.SaveFile(folder + file));
  }
  // A open in the plan view as the open command leaves it.
  void openA() {
    ASSERT_TRUE(plan.LoadFile(folder + QStringLiteral("A.VMP")));
    // The name is set by hand because LoadFile is called on the plan directly. With an empty name
    // the update refuses to write the drawing, as the failure test shows.
    ctx().g_cFileName = QStringLiteral("A.VMP");
    Tor_GetGroupMaxValue(plan);
  }
  // The numbers interleave across the files: A holds 1 and 3, B holds 2, so a grid sorted by
  // number reads A, B, A. Both drawings have a group _R1, so a group name alone does not identify
  // a row.
  void standardFolder() {
    makeDrawing(QStringLiteral("A.VMP"), {{QStringLiteral("_R1"), 1, QStringLiteral("居間")},
                                          {QStringLiteral("_R2"), 3, QStringLiteral("寝室")}});
    makeDrawing(QStringLiteral("B.VMP"), {{QStringLiteral("_R1"), 2, QStringLiteral("台所")}});
    openA();
  }
  // Raw content rather than records, so that a change shows even where the room numbers stay the
  // same.
  QByteArray bytes(const QString& file) {
    QFile f(folder + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The room numbers of a saved drawing, by group.
  std::map<QString, int> numbersIn(const QString& file) {
    // Loading into a fresh control shows what reached the disk, whatever the plan holds in memory.
    // A drawing that fails to load gives an empty map.
    cad::CadControl v;
    std::map<QString, int> out;
    if (!v.LoadFile(folder + file)) return out;
    return numbersOf(v);
  }
  static std::map<QString, int> numbersOf(cad::CadDocument& v) {
    std::map<QString, int> out;
    for (const QString& g : v.groupNames()) {
      RoomData d;
      // One underscore marks a room such as _R1; a child such as _R1_A1 has two and is passed
      // over. Groups whose record cannot be read are left out of the map.
      if (g.count(QLatin1Char('_')) == 1 && IO_GetRoomData(v, v.groupElementNo(g), d)) out[g] = d.nRoomNo;
    }
    return out;
  }
  static QStringList gridColumn(frmCmdRoomNoBatchEdit& dlg, int col) {
    QStringList out;
    // Grid rows count from 1, and text takes the column before the row.
    for (int r = 1; r <= dlg.vaSpread->maxRows(); ++r) out << dlg.vaSpread->text(col, r);
    return out;
  }

  // The folder and its content are removed when the fixture is destroyed, so drawings do not leak
  // from one test into the next.
  QTemporaryDir dir;
  QString folder;
};

TEST_F(RoomNoBatchTest, ListsSortsAndRenumbersThroughTheCommand) {
  standardFolder();
  const QByteArray b = bytes(QStringLiteral("B.VMP"));
  {
    // This dialog is sorted but not updated, and is gone at the end of the block, so the command
    // below starts from the numbers 1, 2, 3 still on disk.
    frmCmdRoomNoBatchEdit dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("部屋No.一括編集"));
    EXPECT_EQ(gridColumn(dlg, 1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(gridColumn(dlg, 7), (QStringList{"A", "B", "A"}));
    EXPECT_EQ(gridColumn(dlg, 2), (QStringList{"内", "内", "内"}));
    EXPECT_EQ(gridColumn(dlg, 4), (QStringList{"居間", "台所", "寝室"}));
    EXPECT_TRUE(dlg.vaSpread->text(3, 1).isEmpty());
    EXPECT_EQ(dlg.vaSpread->backColor(2, 1), QColor(255, 255, 192));
    // The name in column 4 is read-only, while the number in column 1 can be typed over.
    EXPECT_TRUE(dlg.vaSpread->isLocked(4, 1));
    EXPECT_FALSE(dlg.vaSpread->isLocked(1, 1));
    // the first number sort after loading runs descending, the next ascending
    dlg.cmdNoSort->click();
    EXPECT_EQ(gridColumn(dlg, 1), (QStringList{"3", "2", "1"}));
    dlg.cmdNoSort->click();
    EXPECT_EQ(gridColumn(dlg, 1), (QStringList{"1", "2", "3"}));
    // The name sort's first click runs ascending, although the number sort's first click ran
    // descending.
    dlg.cmdNameSort->click();  // character-code order: 台 < 寝 < 居
    EXPECT_EQ(gridColumn(dlg, 4), (QStringList{"台所", "寝室", "居間"}));
    dlg.cmdNameSort->click();
    EXPECT_EQ(gridColumn(dlg, 4), (QStringList{"居間", "寝室", "台所"}));
  }

  clsCmdRoomNoBatchEdit cmd;
  // The presses are queued before Execute, which runs the dialog. The sort gives 3, 2, 1, that is
  // _R2 of A, B's room, _R1 of A; numbering from the top then makes them 1, 2, 3. A's two rooms
  // swap numbers and B's room keeps 2.
  ui.queueDialog(QStringLiteral("frmCmdRoomNoBatchEdit"))
      .press(QStringLiteral("cmdNoSort"))
      .press(QStringLiteral("cmdNumberAll"))
      .press(QStringLiteral("cmdUpdate"));
  ui.queueAnswer(vbOK, QStringLiteral("部屋番号の更新が完了しました。"));
  EXPECT_TRUE(cmd.Execute(nullptr));
  ASSERT_FALSE(ui.messageBoxes().isEmpty());
  EXPECT_EQ(ui.messageBoxes().back().title, QStringLiteral("更新"));

  const std::map<QString, int> swapped = {{QStringLiteral("_R1"), 3}, {QStringLiteral("_R2"), 1}};
  // The open plan and its saved file must agree, or a later save of the plan would bring the old
  // numbers back.
  EXPECT_EQ(numbersOf(plan), swapped);
  EXPECT_EQ(numbersIn(QStringLiteral("A.VMP")), swapped);
  // B's number came out as it was, so its file is not rewritten and no take-off file appears for
  // it.
  EXPECT_EQ(bytes(QStringLiteral("B.VMP")), b);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("ZABDataB.dat")));
  // the open drawing's take-off file follows its save
  QFile calc(folder + QStringLiteral("ZABDataA.dat"));
  ASSERT_TRUE(calc.open(QIODevice::ReadOnly));
  EXPECT_TRUE(calc.readAll().startsWith("H\t0\t1F\t3\t"));
  // only the number changed in the record
  RoomData d;
  ASSERT_TRUE(IO_GetRoomData(plan, plan.groupElementNo(QStringLiteral("_R1")), d));
  EXPECT_EQ(d.cRoomName, QStringLiteral("居間"));
  EXPECT_EQ(d.nElmNum, 4);
}

TEST_F(RoomNoBatchTest, RowsOfADrawingWhoseNameEndsLikeTheOpenOneGoToTheirOwnFile) {
  standardFolder();
  // XA holds the same element numbers as A: only the file tells the rows apart
  makeDrawing(QStringLiteral("XA.VMP"), {{QStringLiteral("_R1"), 5, QStringLiteral("倉庫")},
                                         {QStringLiteral("_R2"), 6, QStringLiteral("納戸")}});
  // Taken before the dialog changes anything, as the reference for files that must stay as they
  // are.
  const QByteArray a = bytes(QStringLiteral("A.VMP"));
  const QByteArray b = bytes(QStringLiteral("B.VMP"));
  frmCmdRoomNoBatchEdit dlg(nullptr);
  // The rows run by number 1, 2, 3, 5, 6, so grid rows 4 and 5 are XA's.
  ASSERT_EQ(gridColumn(dlg, 7), (QStringList{"A", "B", "A", "XA", "XA"}));
  // scriptSetCell takes the row first and then the column, the reverse of text: this is row 4,
  // column 1.
  ASSERT_TRUE(dlg.vaSpread->scriptSetCell(4, 1, QStringLiteral("50")));
  ASSERT_TRUE(dlg.vaSpread->scriptSetCell(5, 1, QStringLiteral("60")));
  // The result lists the drawings that could not be written, so empty means success. Calling it
  // directly skips the update button and its message box.
  EXPECT_TRUE(dlg.RoomNoBatch_Update().isEmpty());

  EXPECT_EQ(numbersIn(QStringLiteral("XA.VMP")),
            (std::map<QString, int>{{QStringLiteral("_R1"), 50}, {QStringLiteral("_R2"), 60}}));
  const std::map<QString, int> untouched = {{QStringLiteral("_R1"), 1}, {QStringLiteral("_R2"), 3}};
  EXPECT_EQ(numbersOf(plan), untouched);
  EXPECT_EQ(bytes(QStringLiteral("A.VMP")), a);
  EXPECT_EQ(bytes(QStringLiteral("B.VMP")), b);
  // the saved drawing's take-off file carries its own name
  QFile calc(folder + QStringLiteral("ZABDataXA.dat"));
  ASSERT_TRUE(calc.open(QIODevice::ReadOnly));
  EXPECT_TRUE(calc.readAll().contains("\t50\t"));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("ZABDataA.dat")));
}

TEST_F(RoomNoBatchTest, RangeNumbersOnlySelectedRowsAndOpenChangesSaveOnlyTheOpenDrawing) {
  standardFolder();
  const QByteArray a = bytes(QStringLiteral("A.VMP"));
  const QByteArray b = bytes(QStringLiteral("B.VMP"));
  frmCmdRoomNoBatchEdit dlg(nullptr);
  dlg.cmdNumberRange->click();  // nothing selected: nothing changes
  EXPECT_EQ(gridColumn(dlg, 1), (QStringList{"1", "2", "3"}));
  // With no number changed the update succeeds without writing even the open drawing or its
  // take-off file.
  EXPECT_TRUE(dlg.RoomNoBatch_Update().isEmpty());
  EXPECT_EQ(bytes(QStringLiteral("A.VMP")), a);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("ZABDataA.dat")));

  // rows 1 and 3 (both of A): the first keeps its number, the next follows it
  ASSERT_TRUE(dlg.vaSpread->scriptSetCell(1, 1, QStringLiteral("7.6")));
  // Runs pending events before the cell is read, so that queued handling of the typed 7.6 is
  // finished; the cell then shows it rounded to 8.
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg.vaSpread->text(1, 1), QStringLiteral("8"));
  ASSERT_TRUE(dlg.vaSpread->scriptSelectRows(QStringLiteral("1,3")));
  dlg.cmdNumberRange->click();
  // Row 1 holds 8 and row 3 follows with 9; the unselected row 2 between them keeps 2 and uses up
  // no number.
  EXPECT_EQ(gridColumn(dlg, 1), (QStringList{"8", "2", "9"}));
  EXPECT_TRUE(dlg.RoomNoBatch_Update().isEmpty());
  EXPECT_EQ(bytes(QStringLiteral("B.VMP")), b);
  EXPECT_EQ(numbersIn(QStringLiteral("A.VMP")),
            (std::map<QString, int>{{QStringLiteral("_R1"), 8}, {QStringLiteral("_R2"), 9}}));
}

TEST_F(RoomNoBatchTest, TypedNumbersOutsideTheCellsRangeAreRefused) {
  standardFolder();
  frmCmdRoomNoBatchEdit dlg(nullptr);
  // A refused entry leaves both the cell and the row data at the old 2. rows() counts from 0, so
  // rows()[1] is grid row 2.
  for (const char* bad : {"10000", "-1", "abc"}) {
    dlg.vaSpread->scriptSetCell(2, 1, QString::fromLatin1(bad));
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.vaSpread->text(1, 2), QStringLiteral("2")) << bad;
    EXPECT_EQ(dlg.rows()[1].nNewNo, 2) << bad;
  }
  // Zero is accepted, unlike -1, so it lies within the cell's range.
  ASSERT_TRUE(dlg.vaSpread->scriptSetCell(2, 1, QStringLiteral("0")));
  EXPECT_EQ(dlg.rows()[1].nNewNo, 0);
  // the same number twice is written twice; a room numbered 0 drops out of the list
  ASSERT_TRUE(dlg.vaSpread->scriptSetCell(1, 1, QStringLiteral("5")));
  ASSERT_TRUE(dlg.vaSpread->scriptSetCell(3, 1, QStringLiteral("5")));
  EXPECT_TRUE(dlg.RoomNoBatch_Update().isEmpty());
  EXPECT_EQ(numbersIn(QStringLiteral("A.VMP")),
            (std::map<QString, int>{{QStringLiteral("_R1"), 5}, {QStringLiteral("_R2"), 5}}));
  EXPECT_EQ(numbersIn(QStringLiteral("B.VMP"))[QStringLiteral("_R1")], 0);
  // A new dialog reads the folder again. B's room is now numbered 0 and gets no row, which leaves
  // A's two rooms.
  frmCmdRoomNoBatchEdit again(nullptr);
  EXPECT_EQ(gridColumn(again, 7), (QStringList{"A", "A"}));
}

TEST_F(RoomNoBatchTest, AnUnsavedRoomOfTheOpenDrawingIsListedAndRenumbered) {
  standardFolder();
  // This room exists in the plan alone, not in A.VMP, so its row can come only from the open
  // drawing.
  const QString added = rectRoom(5000, 0, 6000, 1000, QStringLiteral("廊下"));
  RoomData d = record(added);
  // Number 4 puts the new room last in the first listing and at the top after the descending sort.
  d.nRoomNo = 4;
  ASSERT_TRUE(IO_SetRoomData(plan, plan.groupElementNo(added), d));
  frmCmdRoomNoBatchEdit dlg(nullptr);
  ASSERT_EQ(gridColumn(dlg, 4), (QStringList{"居間", "台所", "寝室", "廊下"}));
  dlg.cmdNoSort->click();
  // From the top the rows are 廊下, 寝室, 台所, 居間, which become 1, 2, 3, 4. Saving A also puts the
  // added room on disk for the first time.
  dlg.cmdNumberAll->click();
  EXPECT_TRUE(dlg.RoomNoBatch_Update().isEmpty());
  EXPECT_EQ(numbersIn(QStringLiteral("A.VMP"))[added], 1);
  EXPECT_EQ(numbersIn(QStringLiteral("B.VMP"))[QStringLiteral("_R1")], 3);
}

TEST_F(RoomNoBatchTest, FailuresAreListedAndNothingUnsavableIsWritten) {
  standardFolder();
  const QByteArray a = bytes(QStringLiteral("A.VMP"));
  {
    frmCmdRoomNoBatchEdit dlg(nullptr);
    // The rows already read 1, 2, 3, so this numbering changes nothing; the swap comes from the
    // sort and the second numbering.
    dlg.cmdNumberAll->click();
    dlg.cmdNoSort->click();
    dlg.cmdNumberAll->click();  // 3 2 1: A's two swapped, B stays 2
    // Row 2 is B's room. Its number has to differ from 2, or the update would have no reason to
    // touch B and meet the damaged file.
    ASSERT_TRUE(dlg.vaSpread->scriptSetCell(2, 1, QStringLiteral("5")));
    // B turns unreadable while the dialog is open
    QFile f(folder + QStringLiteral("B.VMP"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a drawing");
    f.close();
    // The answer must be queued before the click, since the click itself brings up the message
    // box.
    ui.queueAnswer(vbOK, QStringLiteral("B.VMP（読み込みに失敗しました）"));
    dlg.cmdUpdate->click();
    ASSERT_FALSE(ui.messageBoxes().isEmpty());
    EXPECT_FALSE(ui.messageBoxes().back().text.contains(QStringLiteral("完了")));
    // The dialog closes as accepted even though one drawing failed, because the other was written.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // what could be saved was saved
    EXPECT_NE(bytes(QStringLiteral("A.VMP")), a);
    EXPECT_EQ(bytes(QStringLiteral("B.VMP")), QByteArray("not a drawing"));
  }
  // an unreadable drawing gives no rows
  frmCmdRoomNoBatchEdit dlg(nullptr);
  EXPECT_EQ(gridColumn(dlg, 7), (QStringList{"A", "A"}));

  // a drawing without a file name cannot be saved: its numbers are not written
  ctx().g_cFileName.clear();
  const std::map<QString, int> before = numbersOf(plan);
  frmCmdRoomNoBatchEdit unnamed(nullptr);
  unnamed.cmdNoSort->click();
  unnamed.cmdNumberAll->click();
  const QStringList failed = unnamed.RoomNoBatch_Update();
  ASSERT_EQ(failed.size(), 1);
  EXPECT_TRUE(failed[0].contains(QStringLiteral("ファイル名")));
  // The records in memory keep their old numbers too, so the plan does not show a change that was
  // not saved.
  EXPECT_EQ(numbersOf(plan), before);
}

TEST_F(RoomNoBatchTest, TheListingTakesOnlyPlainDrawingFilesOfTheFolder) {
  makeDrawing(QStringLiteral("B.VMP"), {{QStringLiteral("_R1"), 2, QStringLiteral("台所")}});
  // The extension is matched without regard to case, so c.vmp is listed. The link, the directory
  // named D.VMP and the file in the subfolder are not.
  ASSERT_TRUE(QFile::copy(folder + QStringLiteral("B.VMP"), folder + QStringLiteral("c.vmp")));
  ASSERT_TRUE(QFile::link(folder + QStringLiteral("B.VMP"), folder + QStringLiteral("L.VMP")));
  ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("D.VMP")));
  ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("sub")));
  ASSERT_TRUE(QFile::copy(folder + QStringLiteral("B.VMP"), folder + QStringLiteral("sub/E.VMP")));
  QStringList names;
  for (const QString& p : frmCmdRoomNoBatchEdit::RoomNoBatch_ListFiles(folder)) names << QFileInfo(p).fileName();
  // Sorted here so that the check does not depend on the order in which the files are found.
  names.sort();
  EXPECT_EQ(names, (QStringList{"B.VMP", "c.vmp"}));
}

TEST_F(RoomNoBatchTest, ARowOfTheOpenDrawingIsHighlightedUntilTheDialogCloses) {
  standardFolder();
  // The first element of a room made by makeDrawing is an outline line, which stands for the whole
  // group here.
  const int32_t line = plan.GroupElements(QStringLiteral("_R2")).ElmNo(0);
  frmCmdRoomNoBatchEdit dlg(nullptr);
  // clicked carries the column first, then the row; emitting it stands in for a mouse click.
  emit dlg.vaSpread->clicked(4, 3);  // 寝室 of A
  ASSERT_NE(plan.displayOverride(line), nullptr);
  EXPECT_EQ(plan.displayOverride(line)->color, 3);
  emit dlg.vaSpread->clicked(4, 2);  // B's room: no highlight in the plan
  EXPECT_EQ(plan.displayOverride(line), nullptr);
  // Moving the active cell takes a second path to the highlight, without a click. Starting at row
  // 1 and passing B's row makes the last step a real change of row.
  dlg.vaSpread->setActiveCell(4, 1);
  dlg.vaSpread->setActiveCell(4, 2);
  dlg.vaSpread->setActiveCell(4, 3);  // the arrow key down onto 寝室
  EXPECT_NE(plan.displayOverride(line), nullptr);
  dlg.reject();
  EXPECT_EQ(plan.displayOverride(line), nullptr);
}

TEST(RoomRecordOfAView, RefusesWhatIsNoRoomGroupElement) {
  // A plain test without the room fixture, so it sets up its own program context and scripted
  // interface.
  ScopedProgramContext context;
  ScriptedUi ui;
  cad::CadControl v;
  v.SetCurrentGroup(QStringLiteral("_R1"));
  const int32_t line = v.AddLine(0, 0, 1, 0);
  v.SetCurrentGroup(QString());
  RoomData d;
  struct Case {
    int32_t elm;
    int beeps;
  };
  // Zero, a negative number and a line that is no group element are refused with a beep; 999,
  // which does not exist in this drawing, is refused silently.
  for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{999, 0}, Case{line, 1}}) {
    // The counter runs on through the loop, so each case looks at the difference.
    const int before = ui.beepCount();
    EXPECT_FALSE(IO_GetRoomData2(v, c.elm, d)) << c.elm;
    EXPECT_EQ(ui.beepCount() - before, c.beeps) << c.elm;
  }
  // The group element is accepted although no room record was stored on it.
  EXPECT_TRUE(IO_GetRoomData2(v, v.groupElementNo(QStringLiteral("_R1")), d));
}

}  // namespace
}  // namespace qdmx::test
