/*
 * Drives the import of a CAD file from the choice of the file to finished rooms, with dialogs,
 * questions and file requests answered from a script. A test queues the answers in the order they
 * will be asked for, runs the command, and reads the result back from the plan as room records,
 * outline lines and grey elements on the layer "Read". The command tests share one fixture whose
 * plan and main window are registered in the program context. A second fixture, derived from it,
 * works the import dialog directly and looks at its preview control. Drawings come from fixture
 * files or are written by the test itself.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

#include "cad/io/jww_model.h"
#include "cad/io/jww_writer.h"
#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/data_fixture.h"
#include "data/io_dialog_state.h"
#include "data/io_settings.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "import/commands/clsCmdImportCADFile.h"
#include "import/frm_cmd_import_cad.h"
#include "platform/ini_file.h"
#include "platform/temp_files.h"
#include "rooms/area_merge.h"
#include "support/fake_windows.h"
#include "support/scripted_ui.h"
#include "widgets/number_box.h"

namespace qdmx {
namespace {

QString fixture(const char* name) { return QStringLiteral(QDMX_FIXTURES "/import/") + QString::fromLatin1(name); }

// The base data dialog of a new drawing refuses its cancel; a user who
// closes it anyway is played by a host that rejects it unseen.
class RejectBaseData : public test::ScriptedUi {
 public:
  int execDialog(QDialog* d) override {
    // Zero is QDialog::Rejected. The script queue is not consulted, so a test using this host must
    // not queue a base data dialog; queueImport leaves it out when baseData is false.
    if (d->objectName() == u"frmFileData") return 0;
    return ScriptedUi::execDialog(d);
  }
};

// Lets a test decide whether the drawing counts as changed. It starts unchanged, so imports run
// without the question about saving unless a test raises the flag.
class UpdatedView : public test::FakeVertView {
 public:
  bool IsUpdated() const override { return updated; }
  bool updated = false;
};

// Gives each test a fresh program folder, plan and context. GoogleTest builds a new fixture object
// for every test, so settings written by one do not reach the next.
class CadImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile ini(QStringLiteral(QDMX_SOURCE_DIR "/samples/program/System.Ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The sample settings are copied into the test's own program folder, so the sample itself is
    // only read.
    program.writeBytes(QStringLiteral("System.Ini"), ini.readAll());
    // The context is given the addresses of fixture members, so the code under test works on the
    // same plan that the tests inspect afterwards.
    ctx().CBView = &plan;
    ctx().frmMain = &main;
    // Records are a kind letter, a tab and a value. The three C rows are what the floor dialog
    // offers, in this order; the A row does not appear there.
    ctx().FinishMaster = QStringList{QStringLiteral("A\tx"), QStringLiteral("C\tB1F"), QStringLiteral("C\t1F"),
                                     QStringLiteral("C\t2F")};
    Com_InitLayer(plan);
  }

  // Queues one whole import: the file, the dialog filled with the fills
  // before 変換, the floor and the base data.
  void queueImport(test::ScriptedUi& ui, const QString& file, const QList<QPair<QString, QString>>& fills,
                   bool baseData = true) {
    // The queue has to follow the order in which the command asks. The fills are set before
    // CmdConvert is pressed because the conversion works with the values in the dialog at that
    // moment.
    ui.queueFile(file);
    DialogScript& d = ui.queueDialog(QStringLiteral("frmCmdImportCADFile"));
    for (const auto& f : fills) d.set(f.first, f.second);
    d.press(QStringLiteral("CmdConvert")).press(QStringLiteral("CmdOK"));
    ui.queueDialog(QStringLiteral("frmCmdImportCADFile2")).set(QStringLiteral("cmbStair"), QStringLiteral("1F")).press(QStringLiteral("CmdOK"));
    // Left out for the host that rejects this dialog by itself and so never uses up its script.
    if (baseData)
      ui.queueDialog(QStringLiteral("frmFileData")).set(QStringLiteral("imtDraw"), QStringLiteral("図面1")).press(QStringLiteral("cmdRet0"));
  }
  // Takes the height maximum first, then the width maximum; both minima are 1000. The four
  // switches are on, but their lists stay empty unless a test adds to them, and an empty list
  // excludes nothing.
  static QList<QPair<QString, QString>> limits(const QString& hMax, const QString& wMax) {
    return {{QStringLiteral("chkUse(0)"), QStringLiteral("1")},
            {QStringLiteral("chkUse(1)"), QStringLiteral("1")},
            {QStringLiteral("chkUse(2)"), QStringLiteral("1")},
            {QStringLiteral("chkUse(3)"), QStringLiteral("1")},
            {QStringLiteral("imMinLength"), QStringLiteral("0")},
            {QStringLiteral("imnHeightMinAreaSize"), QStringLiteral("1000")},
            {QStringLiteral("imnHeightMaxAreaSize"), hMax},
            {QStringLiteral("imnWidthMinAreaSize"), QStringLiteral("1000")},
            {QStringLiteral("imnWidthMaxAreaSize"), wMax}};
  }

  QStringList roomNames() { return Area_GetRoomGroupNames(plan); }
  // The checks here do not stop the test. A missing room gives back whatever RoomData holds by
  // default, so the caller's own comparisons run and may fail as well.
  RoomData room(const QString& name) {
    RoomData d;
    int32_t g = 0;
    EXPECT_TRUE(Com_GetGroupElm(plan, name, g));
    EXPECT_TRUE(IO_GetRoomData(plan, g, d));
    return d;
  }
  // The room's outline lines in outline order, and its texts.
  std::vector<std::array<double, 4>> outline(const QString& name) {
    // Pairs a line with the number in its user area 0, which is its place in the outline. Group
    // members without line data, such as the room's name text, are skipped.
    std::vector<std::pair<int, std::array<double, 4>>> lines;
    const cad::ElementList m = plan.GroupElements(name);
    for (int i = 0; i < m.Count(); ++i) {
      std::array<double, 4> l{};
      if (plan.GetLineData(m.ElmNo(i), l[0], l[1], l[2], l[3]))
        lines.push_back({plan.GetElmUserAreaInt(m.ElmNo(i), 0), l});
    }
    // The order of the group list is not relied on. std::sort is not stable, so the result is
    // defined only as long as the numbers within a room differ.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::array<double, 4>> out;
    for (const auto& l : lines) out.push_back(l.second);
    return out;
  }
  // Searches the whole plan whatever the layer, so an element left behind on an unexpected layer
  // is found too.
  std::vector<int32_t> ofType(cad::ElmType t) {
    std::vector<int32_t> out;
    const cad::ElementList all = plan.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (plan.record(all.ElmNo(i))->type() == t) out.push_back(all.ElmNo(i));
    return out;
  }

  // Declared first, so it is built before the other members and destroyed after them; the plan,
  // the windows and the base class of the dialog tests live entirely within this context.
  ScopedProgramContext context;
  test::ProgramFolder program;
  cad::CadControl plan;
  test::FakeMainWindow main;
  UpdatedView form;
  // Scratch files of a test go here and disappear with the fixture.
  QTemporaryDir files;
};

TEST_F(CadImportTest, RectangleBecomesOneRoomOnAGreyUnderlayAtScale002) {
  // whatever the drawing held before is replaced
  plan.AddLine(-100, -100, 100, 100);
  // Set to something other than the 0.02 checked at the end, so that the final value must come
  // from the import.
  SystemArea(plan).setScale(0.01);
  test::ScriptedUi ui;
  queueImport(ui, fixture("1F.dxf"), limits(QStringLiteral("10000"), QStringLiteral("10000")));
  clsCmdImportCADFile cmd;
  EXPECT_TRUE(cmd.Execute(&form));

  const QStringList rooms = roomNames();
  ASSERT_EQ(rooms.size(), 1);
  const RoomData d = room(rooms[0]);
  EXPECT_EQ(d.cRoomName, u"Room_#1");
  EXPECT_EQ(d.cStair, u"1F");
  EXPECT_EQ(d.nRoomType, 0);
  EXPECT_EQ(d.nPartCount, 1);
  EXPECT_EQ(d.nRoomNo, 1);
  EXPECT_EQ(d.dCeilingHeight, 3000);
  EXPECT_EQ(d.dWoodsHeight, 100);
  EXPECT_EQ(d.nElmNum, 4);
  // The formulas are in metres while the drawing is in millimetres: a rectangle of 5000 by 4000
  // gives 5.00*4.00 = 20 for the area and (5.00+4.00)*2 = 18 for the length.
  EXPECT_EQ(d.cFormulaArea, u"5.00*4.00");
  EXPECT_EQ(d.cFormulaLength, u"(5.00+4.00)*2");
  EXPECT_DOUBLE_EQ(d.dFloorArea, 20);
  EXPECT_DOUBLE_EQ(d.dRoomLength, 18);
  const auto lines = outline(rooms[0]);
  ASSERT_EQ(lines.size(), 4u);
  // The outline begins at the top left corner, x = 0 and y = 4000.
  EXPECT_EQ(lines[0][0], 0);
  EXPECT_EQ(lines[0][1], 4000);
  int n = 0;
  std::vector<double> X, Y;
  QString text;
  bool found = false;
  for (const int32_t s : ofType(cad::ElmType::String)) {
    if (plan.GetTextStringData(s, n, 10, X, Y, text) && text == u"Room_#1") {
      found = true;
      // The name stands in the middle of the room, at half of 5000 and half of 4000, and belongs
      // to the room's group.
      EXPECT_EQ(X[0], 2500);
      EXPECT_EQ(Y[0], 2000);
      EXPECT_EQ(plan.record(s)->group, rooms[0]);
    }
  }
  EXPECT_TRUE(found);

  // the underlay: the four walls grey on "Read", nothing of the old drawing
  const int read = Com_GetLayerNo(plan, QStringLiteral("Read"));
  const cad::ElementList under = plan.LayerElements(read);
  // Four, not five: the line drawn before the import must be gone.
  ASSERT_EQ(under.Count(), 4);
  for (int i = 0; i < under.Count(); ++i) {
    int c = 0, t = 0, w = 0, l = 0;
    double r = 0;
    plan.GetAttr(under.ElmNo(i), c, t, w, r, l);
    EXPECT_EQ(c, 31);
  }
  // Colour 31 is an index into the palette, so the entry is checked as well. Its three components
  // are equal, which makes it a grey.
  EXPECT_EQ(plan.ColorPallet(31), 0x00C8C8C8u);
  EXPECT_EQ(SystemArea(plan).constructionName(), u"1F");
  EXPECT_DOUBLE_EQ(SystemArea(plan).scale(), 0.02);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, s = 0;
  plan.GetDrawArea(x1, y1, x2, y2, s);
  EXPECT_EQ((std::array<double, 5>{x1, y1, x2, y2, s}), (std::array<double, 5>{0, 0, 841, 594, 0.02}));
  // The file name is the drawing name typed into the base data dialog with the extension added.
  EXPECT_EQ(ctx().g_cFileName, u"図面1.VMP");
  EXPECT_TRUE(QFileInfo::exists(tempPath(QStringLiteral("CAD.Tmp"))));
  EXPECT_EQ(main.rotate, 0);  // rooms exist: no quarter turns
}

TEST_F(CadImportTest, ZeroMaximaGiveNoRoomAndAnInnerRectangleIsMergedAway) {
  {
    test::ScriptedUi ui;
    // A maximum of zero is taken literally and does not mean unlimited: with a minimum of 1000 no
    // size fits. The walls still arrive as the underlay.
    queueImport(ui, fixture("1F.dxf"), limits(QStringLiteral("0"), QStringLiteral("0")));
    clsCmdImportCADFile cmd;
    cmd.Execute(&form);
    EXPECT_EQ(cmd.dialog().GetAreaCount(), 0);
    EXPECT_TRUE(roomNames().isEmpty());
    EXPECT_EQ(plan.LayerElements(Com_GetLayerNo(plan, QStringLiteral("Read"))).Count(), 4);
  }
  {
    test::ScriptedUi ui;
    queueImport(ui, fixture("nested.dxf"), limits(QStringLiteral("10000"), QStringLiteral("10000")));
    clsCmdImportCADFile cmd;
    cmd.Execute(&form);
    // Two areas are found but only one room remains below, so the inner one disappears in the
    // merge and not in the detection. The dialog goes on answering for its areas after the import
    // has ended.
    EXPECT_EQ(cmd.dialog().GetAreaCount(), 2);
    int n = 0;
    std::vector<double> X, Y;
    EXPECT_TRUE(cmd.dialog().GetAreaData(1, n, X, Y));
    // A rectangle has five points because the outline repeats its first point at the end. Valid
    // indices here are 0 and 1; both 2 and -1 are refused.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(static_cast<int>(X.size()), n);
    EXPECT_FALSE(cmd.dialog().GetAreaData(2, n, X, Y));
    EXPECT_FALSE(cmd.dialog().GetAreaData(-1, n, X, Y));
    const QStringList rooms = roomNames();
    ASSERT_EQ(rooms.size(), 1);
    const RoomData d = room(rooms[0]);
    EXPECT_EQ(d.cFormulaArea, u"5.00*4.00");
    // The box starts inside out, so the first line replaces all four values. The result 0, 0,
    // 5000, 4000 shows that the outer rectangle is the one that survived.
    double box[4] = {1e9, 1e9, -1e9, -1e9};
    for (const auto& l : outline(rooms[0])) {
      box[0] = std::min({box[0], l[0], l[2]});
      box[1] = std::min({box[1], l[1], l[3]});
      box[2] = std::max({box[2], l[0], l[2]});
      box[3] = std::max({box[3], l[1], l[3]});
    }
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 5000, 4000}));
  }
}

TEST_F(CadImportTest, FirstRunWritesTheSectionAndTheNextRunRestoresWhatFits) {
  // The settings file must not exist yet, or the checks below could read values of some other
  // origin.
  ASSERT_FALSE(QFileInfo::exists(program.path() + "Formdata.ini"));
  {
    test::ScriptedUi ui;
    ui.queueFile(fixture("1F.dxf"));
    DialogScript& d = ui.queueDialog(QStringLiteral("frmCmdImportCADFile"));
    for (int i = 0; i < 4; ++i) d.set(QStringLiteral("chkUse(%1)").arg(i), QStringLiteral("1"));
    // The script picks by position here: 2 is the third entry, shown as color:3, and 31 is the
    // last, shown as color:32. The settings store the shown numbers, hence 3,32 under key 4.
    d.set(QStringLiteral("cmbSelColor"), QStringLiteral("2"))
        .press(QStringLiteral("cmdAddCol"))
        .set(QStringLiteral("cmbSelColor"), QStringLiteral("31"))
        .press(QStringLiteral("cmdAddCol"))
        .set(QStringLiteral("cmbSelThk"), QStringLiteral("0"))
        .press(QStringLiteral("cmdAddThk"))
        .set(QStringLiteral("cmbSelLay"), QStringLiteral("L"))
        .press(QStringLiteral("cmdAddLay"))
        .set(QStringLiteral("imMinLength"), QStringLiteral("150"))
        .set(QStringLiteral("imnHeightMinAreaSize"), QStringLiteral("1000"))
        .set(QStringLiteral("imnHeightMaxAreaSize"), QStringLiteral("10000"))
        .set(QStringLiteral("imnWidthMinAreaSize"), QStringLiteral("500"))
        .set(QStringLiteral("imnWidthMaxAreaSize"), QStringLiteral("8000"))
        .press(QStringLiteral("CmdConvert"))
        .press(QStringLiteral("CmdOK"));
    // Cancelling at the floor does not undo the settings: the section is checked as written
    // although the import went no further.
    ui.queueDialog(QStringLiteral("frmCmdImportCADFile2")).press(QStringLiteral("CmdCancel"));
    clsCmdImportCADFile cmd;
    cmd.Execute(&form);
    EXPECT_EQ(cmd.dialog().lstCol->item(0)->text(), u"color:3");
    EXPECT_EQ(cmd.dialog().lstCol->item(1)->text(), u"color:32");
  }
  const QString ini = program.path() + "Formdata.ini";
  const QString sec = QString::fromLatin1(kFormCadImport);
  // Keys 0 to 3 are the switches, 4 to 7 the lists of colours, line types, widths and layers
  // joined with commas, 8 the minimum length, and 11 to 14 the height and width limits, minimum
  // before maximum.
  const char* want[][2] = {{"0", "1"},     {"1", "1"},   {"2", "1"},    {"3", "1"},      {"4", "3,32"},
                           {"5", ""},      {"6", "0"},   {"7", "L"},    {"8", "150"},    {"9", "0"},
                           {"10", "0"},    {"11", "1000"}, {"12", "10000"}, {"13", "500"}, {"14", "8000"}};
  for (const auto& kv : want)
    EXPECT_EQ(IO_GetIniString(ini, sec, QString::fromLatin1(kv[0])), QString::fromLatin1(kv[1])) << kv[0];
  // Reading a missing key also gives an empty string, so the loop above cannot tell the two apart.
  // This check shows that an empty list leaves no key at all.
  EXPECT_FALSE(GetPrivateProfileKeyNames(sec, ini).contains(QStringLiteral("5")));

  // No line types were kept, so the lists do not restore; switches and numbers do.
  frmCmdImportCADFile again;
  ASSERT_TRUE(again.SetFileName(fixture("1F.dxf")));
  again.SaveImportData(files.filePath(QStringLiteral("CAD.Tmp")));
  EXPECT_EQ(again.lstCol->count() + again.lstThk->count() + again.lstLay->count(), 0);
  EXPECT_EQ(again.imMinLength->value(), 150);
  EXPECT_EQ(again.imnWidthMaxAreaSize->value(), 8000);

  // With a line type as well everything comes back; a colour number out of
  // 1..32 or a layer the file lacks empties all four lists.
  const struct {
    const char* colors;
    const char* layers;
    // True where the line type and layer lists both get their one entry back. The row 3,33 counts
    // as restored, with color:3 in front, while a list starting with 0 or -5 does not.
    bool restored;
  } cases[] = {{"3,32", "L", true}, {"3,33", "L", true}, {"0,3", "L", false}, {"-5", "L", false},
               {"3", "NOPE", false}};
  for (const auto& c : cases) {
    IO_PutIniString(ini, sec, QStringLiteral("4"), QString::fromLatin1(c.colors));
    IO_PutIniString(ini, sec, QStringLiteral("5"), QStringLiteral("CONTINUOUS"));
    IO_PutIniString(ini, sec, QStringLiteral("7"), QString::fromLatin1(c.layers));
    frmCmdImportCADFile d;
    ASSERT_TRUE(d.SetFileName(fixture("1F.dxf")));
    // The name of a line type is taken from the dialog's own choices once the file is loaded, then
    // stored, and LoadSettings is called again to read it. A name absent from the choices would
    // make the case depend on something other than colour and layer.
    const QString type = d.cmbSelTyp->itemText(0);
    IO_PutIniString(ini, sec, QStringLiteral("5"), type);
    d.LoadSettings();
    EXPECT_EQ(d.lstLay->count() == 1, c.restored) << c.colors << " " << c.layers;
    EXPECT_EQ(d.lstTyp->count() == 1, c.restored) << c.colors;
    if (c.restored) {
      EXPECT_EQ(d.lstCol->item(0)->text(), u"color:3");
    }
  }
}

TEST_F(CadImportTest, AFailedSaveLeavesNoEarlierImportsFile) {
  const QString tmp = files.filePath(QStringLiteral("CAD.Tmp"));
  {
    frmCmdImportCADFile earlier;
    ASSERT_TRUE(earlier.SetFileName(fixture("1F.dxf")));
    earlier.SaveImportData(tmp);
  }
  // Makes sure there is an earlier file to remove; otherwise the last check would hold without
  // proving anything.
  ASSERT_TRUE(QFileInfo::exists(tmp));
  frmCmdImportCADFile d;
  ASSERT_TRUE(d.SetFileName(fixture("1F.dxf")));
  // a preview the writer refuses: the load after it must fail, not find the earlier file
  d.CBTmp().SetDimTextWidth(std::nan(""));
  d.SaveImportData(tmp);
  EXPECT_FALSE(QFileInfo::exists(tmp));
}

TEST_F(CadImportTest, FileChoiceAndRefusedFiles) {
  test::ScriptedUi ui;
  const QString missing = files.filePath(QStringLiteral("nothere.dxf"));
  // A missing file brings a message and then the file question again, so two answers are queued.
  // The empty name ends the loop, and GetCADFileName returns false.
  ui.queueFile(missing);
  ui.queueAnswer(vbOK, missing + QStringLiteral(" 指定したファイルは存在しません"));
  ui.queueFile(QString());
  clsCmdImportCADFile cmd;
  QString chosen;
  EXPECT_FALSE(cmd.GetCADFileName(chosen));
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, u"エラー");
  EXPECT_TRUE(ui.lastFileRequest().filter.contains(u"*.dxf"));
  EXPECT_TRUE(ui.lastFileRequest().filter.contains(u"*.P21"));

  const QString dwg = files.filePath(QStringLiteral("x.DWG"));
  // The copy has the content of a file that loads elsewhere in these tests; only its extension
  // differs. The refusal therefore rests on the name, and the same content under .dxf is accepted
  // below.
  QFile::copy(fixture("1F.dxf"), dwg);
  ui.queueAnswer(vbOK, QStringLiteral("ファイルの読み込みに失敗しました。"));
  frmCmdImportCADFile d;
  EXPECT_FALSE(d.SetFileName(dwg));
  EXPECT_EQ(ui.messageBoxes().last().title, u"エラー");
  EXPECT_FALSE(d.CmdConvert->isEnabled());
  EXPECT_FALSE(d.CmdOK->isEnabled());
  const QString lower = files.filePath(QStringLiteral("x.dxf"));
  QFile::copy(fixture("1F.dxf"), lower);
  EXPECT_TRUE(d.SetFileName(lower));
  EXPECT_TRUE(d.CmdConvert->isEnabled());
  // Loading alone does not release OK. This is why the import scripts press CmdConvert before
  // CmdOK.
  EXPECT_FALSE(d.CmdOK->isEnabled());
}

TEST_F(CadImportTest, CancelsLeaveTheDrawingOrEmptyIt) {
  plan.AddLine(0, 0, 10, 10);
  const int before = plan.elementCount();
  {
    // the save question comes first when the drawing has changes; Cancel ends it
    form.updated = true;
    test::ScriptedUi ui;
    ui.queueAnswer(vbCancel, QStringLiteral("現在の図面を保存しますか?"));
    clsCmdImportCADFile cmd;
    // Execute returns true even when the user cancels at the save question, so its result does not
    // tell whether anything was imported.
    EXPECT_TRUE(cmd.Execute(&form));
    form.updated = false;
  }
  {
    // the import dialog cancelled, then the floor dialog cancelled
    test::ScriptedUi ui;
    ui.queueFile(fixture("1F.dxf"));
    ui.queueDialog(QStringLiteral("frmCmdImportCADFile")).press(QStringLiteral("cmdCancel"));
    clsCmdImportCADFile cmd;
    cmd.Execute(&form);
    // The second script is queued only after the first command has ended, and the same host serves
    // both. Neither cancel may touch the plan.
    ui.queueFile(fixture("1F.dxf"));
    ui.queueDialog(QStringLiteral("frmCmdImportCADFile")).press(QStringLiteral("CmdConvert")).press(QStringLiteral("CmdOK"));
    ui.queueDialog(QStringLiteral("frmCmdImportCADFile2")).press(QStringLiteral("CmdCancel"));
    clsCmdImportCADFile cmd2;
    cmd2.Execute(&form);
  }
  EXPECT_EQ(plan.elementCount(), before);
  {
    RejectBaseData ui;
    queueImport(ui, fixture("1F.dxf"), limits(QStringLiteral("10000"), QStringLiteral("10000")), false);
    clsCmdImportCADFile cmd;
    cmd.Execute(&form);
    // At the base data the old drawing has already been replaced, so a cancel here leaves the plan
    // empty: both the imported elements and the line drawn at the start are gone.
    EXPECT_EQ(plan.elementCount(), 0);
    EXPECT_TRUE(roomNames().isEmpty());
  }
}

TEST_F(CadImportTest, FloorDialogOffersTheMasterFloorsAndWaitsForAChoice) {
  frmCmdImportCADFile2 d;
  ASSERT_EQ(d.cmbStair->count(), 3);
  EXPECT_EQ(d.cmbStair->itemText(0), u"B1F");
  EXPECT_FALSE(d.CmdOK->isEnabled());
  // Filled beforehand to show that GetStair empties its argument when no floor has been chosen,
  // rather than leaving it alone.
  QString stair = QStringLiteral("x");
  EXPECT_FALSE(d.GetStair(stair));
  EXPECT_TRUE(stair.isEmpty());
  d.cmbStair->setCurrentIndex(2);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex. The test sends
  // it itself, since that signal is what releases the OK button.
  emit d.cmbStair->activated(2);
  EXPECT_TRUE(d.CmdOK->isEnabled());
  d.CmdOK->click();
  EXPECT_TRUE(d.GetStair(stair));
  EXPECT_EQ(stair, u"2F");
}

// The merge shows its progress in tenths of the room list; four rooms that
// do not overlap make one pass that steps 10, 20, 30 percent.
TEST_F(CadImportTest, MergeOfRoomsThatDoNotOverlapStepsByTenths) {
  class Steps : public test::ScriptedUi {
   public:
    // Takes the place of a visible progress display and keeps the values in the order they arrive,
    // so skipped or repeated steps would show.
    void progressShown(QWidget*, int percent) override { seen.push_back(percent); }
    std::vector<int> seen;
  } ui;
  clsCmdImportCADFile cmd;
  for (int i = 0; i < 4; ++i) {
    // Rooms 1000 wide stand 2000 apart, which leaves 1000 between neighbours. The outlines are
    // closed: the fifth point repeats the first.
    const double x = i * 2000;
    cmd.AddRoomFromArea(&form, 5, {x, x + 1000, x + 1000, x, x}, {0, 0, 1000, 1000, 0}, QStringLiteral("1F"),
                        QStringLiteral("Room_#%1").arg(i + 1));
  }
  ASSERT_EQ(roomNames().size(), 4);
  cmd.MergeRooms();
  EXPECT_EQ(roomNames().size(), 4);
  EXPECT_EQ(ui.seen, (std::vector<int>{10, 20, 30}));
  // each room is numbered after the last and starts at its top left corner
  EXPECT_EQ(room(roomNames()[3]).nRoomNo, 4);
  // The points were given from (2000, 0), the bottom left, yet the first outline line starts at
  // (2000, 1000). AddRoomFromArea thus brings the outline to its own starting corner.
  EXPECT_EQ(outline(roomNames()[1])[0][0], 2000);
  EXPECT_EQ(outline(roomNames()[1])[0][1], 1000);
}

// ---- restyling ----------------------------------------------------------------

TEST_F(CadImportTest, RestylingDropsPaintsAndOddDimensionsAndKeepsProgramLayersFree) {
  clsCmdImportCADFile cmd;
  // Noted before anything is drawn, so the elements added below have later numbers and are the
  // ones handed over for conversion.
  const int32_t last = plan.lastElmNo();
  // file elements on the numbers of "Room" and of the work layer
  for (const int layer : {100, 255}) {
    plan.SetLayerNoInfo(layer, layer == 100 ? QStringLiteral("Room") : QString(), true, true, true);
    plan.SetLineColor(5);
    plan.AddLine(0, 0, 1000, 0);
    plan.SetTextColor(4);
    plan.AddString(1, 10.0, 20.0, QStringLiteral("居間"));
    plan.AddPaintPoly(4, {0, 10, 10, 0}, {0, 0, 10, 10}, 0x0000FF);
    // Draws one dimension of each of three kinds on either layer, six in all, of which the two of
    // kind 3 are expected to go.
    for (const int kind : {0, 1, 3}) plan.AddLenDim(kind, 2, {0, 1000}, {0, 0}, 1, {500}, {-300}, QStringLiteral("1000"));
  }
  ASSERT_TRUE(cmd.ConvertImportedElements(last));
  EXPECT_TRUE(ofType(cad::ElmType::Paint).empty());
  const int read = Com_GetLayerNo(plan, QStringLiteral("Read"));
  // The layers the program uses for itself must hold nothing from the file, even where the file
  // had elements on the same numbers.
  for (const int layer : {100, 101, 102, 103, 104, 105, 106, 255}) EXPECT_EQ(plan.LayerElements(layer).Count(), 0) << layer;
  EXPECT_EQ(ofType(cad::ElmType::Line).size(), 2u);
  EXPECT_EQ(ofType(cad::ElmType::String).size(), 2u);
  // kinds 0 and 1 twice each (the loaded one and its grey copy), kind 3 dropped
  const std::vector<int32_t> dims = ofType(cad::ElmType::Dimension);
  // Two layers times two kept kinds times two copies make eight. The copies are told apart by the
  // colour of their text, so half of them, four, are grey.
  ASSERT_EQ(dims.size(), 8u);
  int grey = 0;
  for (const int32_t d : dims) {
    int kind = -1;
    ASSERT_TRUE(plan.GetDimKind(d, kind));
    EXPECT_LE(kind, 1);
    EXPECT_EQ(plan.record(d)->layer, read);
    if (std::get<cad::DimensionGeom>(plan.record(d)->geom).textColor == 31) ++grey;
  }
  EXPECT_EQ(grey, 4);
  for (const int32_t s : ofType(cad::ElmType::String)) {
    EXPECT_EQ(plan.record(s)->layer, read);
    EXPECT_EQ(plan.record(s)->color, 31);
  }
  for (const int32_t l : ofType(cad::ElmType::Line)) EXPECT_EQ(plan.record(l)->color, 31);
}

// ---- the dialog --------------------------------------------------------------

class CadDialogTest : public CadImportTest {
 protected:
  // The base set-up comes first, then the preview gets 256 unnamed layers with only layer 0 open
  // for writing. Tests that load no file start from this state.
  void SetUp() override {
    CadImportTest::SetUp();
    cad::CadControl& v = dlg.CBTmp();
    for (int n = 0; n < 256; ++n) v.SetLayerNoInfo(n, QString(), n == 0, true, true);
  }
  int32_t line(double x1, double y1, double x2, double y2, int color = 1, int width = 0, int layer = 0, int type = 0) {
    cad::CadControl& v = dlg.CBTmp();
    QString name;
    bool w, s, p;
    // The current name is read first and passed back, because SetLayerNoInfo sets name and
    // switches together. Opening layer 8 for writing would otherwise wipe the name WALL given by a
    // test.
    v.GetLayerNoInfo(layer, name, w, s, p);
    v.SetLayerNoInfo(layer, name, true, true, true);
    v.SetLineColor(color);
    v.SetLineWidth(width);
    v.SetLineType(type);
    return v.AddLine(x1, y1, x2, y2);
  }
  // Returns the lit elements in drawing order. Expected lists must be written in that order too,
  // since the vectors are compared position by position.
  std::vector<int32_t> highlighted() {
    std::vector<int32_t> out;
    const cad::ElementList all = dlg.CBTmp().DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (dlg.CBTmp().displayOverride(all.ElmNo(i))) out.push_back(all.ElmNo(i));
    return out;
  }
  // Built together with the fixture, before SetUp runs. Its constructor therefore works before
  // System.Ini is in the program folder and before the plan is registered.
  frmCmdImportCADFile dlg;
};

TEST_F(CadDialogTest, LoadFillsTheChoicesAndExplodesPolylines) {
  EXPECT_EQ(dlg.cmbSelColor->count(), 32);
  EXPECT_EQ(dlg.cmbSelThk->count(), 21);
  EXPECT_EQ(dlg.cmbSelThk->itemText(20), u"20");
  EXPECT_GT(dlg.cmbSelTyp->count(), 1);
  EXPECT_EQ(dlg.imMaxAreaSize->value(), 10000);
  for (QCheckBox* c : dlg.chkUse) EXPECT_TRUE(c->isChecked());
  ASSERT_TRUE(dlg.SetFileName(fixture("polyline.dxf")));
  cad::CadControl& v = dlg.CBTmp();
  int polys = 0, lines = 0, paints = 0;
  const cad::ElementList all = v.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const auto t = v.record(all.ElmNo(i))->type();
    polys += t == cad::ElmType::Poly;
    lines += t == cad::ElmType::Line;
    paints += t == cad::ElmType::Paint;
  }
  // the closed outline of 5 points and the open one of 5 points: 4 lines each
  EXPECT_EQ(polys, 2);
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(paints, 1);
  // The dialog remembers the last element after exploding, so the added lines fall within what was
  // loaded.
  EXPECT_EQ(dlg.loadedLastElement(), v.lastElmNo());
  QStringList layers;
  for (int i = 0; i < dlg.cmbSelLay->count(); ++i) layers << dlg.cmbSelLay->itemText(i);
  EXPECT_TRUE(layers.contains(u"OUT") && layers.contains(u"OPEN") && layers.contains(u"TEXT")) << layers.join(u',').toStdString();
}

TEST_F(CadDialogTest, UnnamedLayerIsListedAsLayerNoAndFiltersMakeTheirMask) {
  cad::CadControl& v = dlg.CBTmp();
  const int32_t a = line(0, 0, 1000, 0, 0, 0, 7);  // palette 0, width 0, unnamed layer 7
  const int32_t b = line(0, 100, 1000, 100, 4, 1, 7);
  v.SetLayerNoInfo(8, QStringLiteral("WALL"), false, true, true);
  const int32_t c = line(0, 200, 1000, 200, 4, 3, 8);
  const int32_t s = line(0, 300, 150, 300, 4, 3, 8);
  v.AddString(1, 0.0, 0.0, QStringLiteral("x"));
  // No file is loaded here, so the list has to be filled by hand after drawing. Only the two
  // layers with elements appear, not the other 254.
  dlg.FillLayerChoice();
  ASSERT_EQ(dlg.cmbSelLay->count(), 2);
  // The substitute name counts from one: layer number 7 is listed as LayerNo8, beside the real
  // layer 8, which has a name of its own.
  EXPECT_EQ(dlg.cmbSelLay->itemText(0), u"LayerNo8");
  EXPECT_EQ(dlg.cmbSelLay->itemText(1), u"WALL");
  // An empty list sets no condition, so a case shows the effect of just the field it fills. The
  // text drawn above must not appear in lit under any case.
  struct Case {
    std::vector<int> colors;
    QStringList widths, layers;
    double minLength;
    std::vector<int32_t> lit;
  };
  const Case cases[] = {
      {{}, {}, {}, 0, {a, b, c, s}},
      {{1}, {}, {}, 0, {a}},                         // color:1 is palette 0
      {{}, {QStringLiteral("0")}, {}, 0, {a, b}},    // 0 stands for 0 and 1
      {{}, {QStringLiteral("1")}, {}, 0, {a, b}},
      {{}, {QStringLiteral("3")}, {}, 0, {c, s}},
      {{}, {}, {QStringLiteral("WALL")}, 0, {c, s}},
      {{}, {}, {QStringLiteral("LayerNo8")}, 0, {a, b}},
      {{}, {}, {}, 150, {a, b, c}},                  // exactly the minimum is not enough
  };
  // The lists are emptied for every case because the dialog is shared and entries would pile up.
  // The line type list is never filled in this test and needs no clearing.
  for (const Case& k : cases) {
    dlg.lstCol->clear();
    dlg.lstThk->clear();
    dlg.lstLay->clear();
    for (int n : k.colors) ASSERT_TRUE(dlg.AddColorItem(n));
    dlg.lstThk->addItems(k.widths);
    dlg.lstLay->addItems(k.layers);
    dlg.imMinLength->setValue(k.minLength);
    dlg.ShowSelectLines();
    EXPECT_EQ(highlighted(), k.lit) << k.minLength;
  }
  // switched off, a list makes no condition
  dlg.lstLay->addItem(QStringLiteral("WALL"));
  dlg.imMinLength->setValue(0);
  // Index 3 is the layer condition. Its list still holds WALL, so lighting all four lines proves
  // that the switch overrules the entry.
  dlg.chkUse[3]->setChecked(false);
  EXPECT_FALSE(dlg.frmSettings[3]->isEnabled());
  dlg.ShowSelectLines();
  EXPECT_EQ(highlighted(), (std::vector<int32_t>{a, b, c, s}));
}

TEST_F(CadDialogTest, ListButtonsSampleLineAndRange) {
  ASSERT_TRUE(dlg.SetFileName(fixture("nested.dxf")));
  // text lists ignore case for duplicates; colours by key
  dlg.cmbSelLay->setCurrentIndex(dlg.cmbSelLay->findText(QStringLiteral("L")));
  dlg.cmdAddLay->click();
  // Put in directly, since the button would refuse it as a duplicate. Pressing the button again
  // leaves two entries, and deleting the selected L then removes the lower-case one as well.
  dlg.lstLay->addItem(QStringLiteral("l"));
  dlg.cmdAddLay->click();
  EXPECT_EQ(dlg.lstLay->count(), 2);
  dlg.lstLay->setCurrentRow(0);
  dlg.lstLay->item(0)->setSelected(true);
  dlg.cmdDelLay->click();
  EXPECT_EQ(dlg.lstLay->count(), 0);
  dlg.cmbSelColor->setCurrentIndex(4);
  dlg.cmdAddCol->click();
  dlg.cmdAddCol->click();
  ASSERT_EQ(dlg.lstCol->count(), 1);
  EXPECT_EQ(dlg.lstCol->item(0)->text(), u"color:5");
  // AddColorItem takes shown numbers from 1 to 32 and reports false for one already listed and for
  // the values just outside that range.
  EXPECT_FALSE(dlg.AddColorItem(5));
  EXPECT_FALSE(dlg.AddColorItem(33));
  EXPECT_FALSE(dlg.AddColorItem(0));
  dlg.lstCol->clear();

  // a sample line fills all four lists, and a second pick of it adds nothing
  cad::CadControl& v = dlg.CBTmp();
  for (int i = 0; i < 2; ++i) {
    dlg.chkRef->setChecked(true);
    EXPECT_TRUE(dlg.referencing());
    // The switch is disabled while a pick is awaited, and a successful pick releases and clears
    // it. The second round can therefore start in the same way as the first.
    EXPECT_FALSE(dlg.chkRef->isEnabled());
    // The middle of the top side of the outer rectangle, which reaches from 0 to 5000 at y = 4000.
    dlg.previewButtonDown(1, 2500, 4000);
    EXPECT_FALSE(dlg.referencing());
    EXPECT_FALSE(dlg.chkRef->isChecked());
    EXPECT_TRUE(dlg.chkRef->isEnabled());
  }
  int c = 0, t = 0, w = 0, l = 0;
  double r = 0;
  const cad::ElementList layerL = v.LayerElements(Com_GetLayerNo(v, QStringLiteral("L")));
  v.GetAttr(layerL.ElmNo(0), c, t, w, r, l);
  ASSERT_EQ(dlg.lstCol->count(), 1);
  // Attributes hold colours counted from zero, the list shows them counted from one.
  EXPECT_EQ(dlg.lstCol->item(0)->text(), QStringLiteral("color:%1").arg(c + 1));
  EXPECT_EQ(dlg.lstTyp->count(), 1);
  EXPECT_EQ(dlg.lstThk->count(), 1);
  ASSERT_EQ(dlg.lstLay->count(), 1);
  EXPECT_EQ(dlg.lstLay->item(0)->text(), u"L");
  // The sample matches the sides of both rectangles, four and four.
  EXPECT_EQ(highlighted().size(), 8u);
  // a pick of nothing keeps waiting
  dlg.chkRef->setChecked(true);
  dlg.previewButtonDown(1, 90000, 90000);
  EXPECT_TRUE(dlg.referencing());
  // Key code 27 is Escape. It ends the waiting that the missed pick left in place.
  dlg.keyDown(27);
  EXPECT_FALSE(dlg.referencing());

  // a range around the inner rectangle lights only what it touches
  dlg.chkArea->setChecked(true);
  // The state goes from 1, waiting for the first corner, to 2, waiting for the opposite one, and
  // back to 0 when the range is complete.
  EXPECT_EQ(dlg.rangeState(), 1);
  dlg.previewButtonDown(1, 900, 900);
  EXPECT_EQ(dlg.rangeState(), 2);
  EXPECT_EQ(v.rubberKind(), 7);
  dlg.previewButtonDown(1, 3100, 3100);
  EXPECT_EQ(dlg.rangeState(), 0);
  EXPECT_EQ(v.marks().size(), 4u);
  // The range from 900 to 3100 reaches none of the outer sides, which lie at 0, 4000 and 5000, so
  // only the four inner ones light up.
  EXPECT_EQ(highlighted().size(), 4u);
  // corners 10 apart in x are no range: the whole drawing again
  dlg.chkArea->setChecked(false);
  dlg.chkArea->setChecked(true);
  dlg.previewButtonDown(1, 900, 900);
  dlg.previewButtonDown(1, 910, 3100);
  EXPECT_EQ(highlighted().size(), 8u);
}

TEST_F(CadDialogTest, KeysWheelAndCoordinates) {
  ASSERT_TRUE(dlg.SetFileName(fixture("1F.dxf")));
  cad::CadControl& v = dlg.CBTmp();
  ASSERT_TRUE(v.SetViewArea(0, 0, 1000, 1000));
  double x1, y1, x2, y2;
  // The view is read back instead of assuming 1000 by 1000, because later distances are measured
  // against the area the control really shows.
  v.GetViewArea(x1, y1, x2, y2);
  const double w = x2 - x1, h = y2 - y1, cx = (x1 + x2) / 2;
  // Key codes 39 and 37 are the right and left arrows. One press moves the view by a tenth of its
  // width, and the opposite press brings it back, so the zoom below can be checked around the old
  // centre.
  dlg.keyDown(39);
  double a1, b1, a2, b2;
  v.GetViewArea(a1, b1, a2, b2);
  EXPECT_NEAR(a1 - x1, w / 10, 1e-6);
  dlg.keyDown(37);
  dlg.previewWheel(-120);  // towards the user: wider by 1.2
  v.GetViewArea(a1, b1, a2, b2);
  EXPECT_NEAR(a2 - a1, w * 1.2, 1e-6);
  EXPECT_NEAR(b2 - b1, h * 1.2, 1e-6);
  EXPECT_NEAR((a1 + a2) / 2, cx, 1e-6);
  dlg.previewWheel(120);
  v.GetViewArea(a1, b1, a2, b2);
  // Zooming in multiplies by 0.8, which is not the inverse of 1.2: one step out and one step in
  // leave 0.96 of the first width.
  EXPECT_NEAR(a2 - a1, w * 1.2 * 0.8, 1e-6);
  dlg.previewMouseMove(1234.56, -0.04);
  // One decimal is shown. 1234.56 becomes 1234.6, while -0.04 rounds to zero and appears without
  // sign or leading digit.
  EXPECT_EQ(dlg.lblCoord->text(), u"X=1234.6 Y=.0");
}

// ---- real forms ---------------------------------------------------------------

TEST_F(CadImportTest, PlanInMetresGivesTheRoomsOfThePlanInMillimetres) {
  auto importPlan = [&](const char* name) {
    test::ScriptedUi ui;
    auto fills = limits(QStringLiteral("20000"), QStringLiteral("20000"));
    // Queued by hand because the layer must be chosen and then added with its button before the
    // conversion, a step queueImport has no place for.
    fills.append({QStringLiteral("cmbSelLay"), QStringLiteral("WALL")});
    ui.queueFile(fixture(name));
    DialogScript& d = ui.queueDialog(QStringLiteral("frmCmdImportCADFile"));
    for (const auto& f : fills) d.set(f.first, f.second);
    d.press(QStringLiteral("cmdAddLay"));
    d.press(QStringLiteral("CmdConvert")).press(QStringLiteral("CmdOK"));
    ui.queueDialog(QStringLiteral("frmCmdImportCADFile2")).set(QStringLiteral("cmbStair"), QStringLiteral("1F")).press(QStringLiteral("CmdOK"));
    ui.queueDialog(QStringLiteral("frmFileData")).set(QStringLiteral("imtDraw"), QStringLiteral("図面1")).press(QStringLiteral("cmdRet0"));
    clsCmdImportCADFile cmd;
    cmd.Execute(&form);
    QStringList out;
    for (const QString& r : roomNames()) {
      const RoomData d2 = room(r);
      out << d2.cFormulaArea + u' ' + d2.cFormulaLength;
    }
    // Sorted so that the comparison does not depend on the order in which the rooms were found.
    out.sort();
    return out;
  };
  // Two rooms of 4 x 5 m; the bridged door gap leaves a corner point in the
  // middle wall, so they are measured as point sequences.
  const QStringList mm = importPlan("plan_mm.dxf");
  // The split wall still adds up to its full length, 2.10+2.90 in one room and 2.00+3.00 in the
  // other, both 5.00. Either way the area stays at 20.00.
  EXPECT_EQ(mm, (QStringList{QStringLiteral("20.00 2.10+2.90+4.00+5.00+4.00"),
                             QStringLiteral("20.00 5.00+4.00+2.00+3.00+4.00")}))
      << mm.join(u'|').toStdString();
  // The second import runs on the same plan and replaces the first, so its rooms are not added to
  // those already there.
  EXPECT_EQ(importPlan("plan_metres.dxf"), mm);
}

// A Jw_cad plan: the outer walls on layer 外壁 of group 1階 (1:100), the
// partition on layer 間仕切 of group 2 (1:50), a table on an unnamed layer.
TEST_F(CadImportTest, JwwPlanWithWallsOnLayersOfTwoGroups) {
  cad::jww::Drawing d;
  d.groups[0].name = QStringLiteral("1階");
  d.groups[0].scale = 100;
  d.groups[0].layers[1].name = QStringLiteral("外壁");
  d.groups[2].scale = 50;
  d.groups[2].layers[4].name = QStringLiteral("間仕切");
  auto line = [&](int group, int layer, double x1, double y1, double x2, double y2) {
    cad::jww::Entity e;
    e.kind = cad::jww::Kind::Line;
    e.attr.group = group;
    e.attr.layer = layer;
    const double s = d.groups[group].scale;
    // Coordinates are stored divided by the scale of their group. The wall end at 8000 becomes 80
    // in group 0, and the partition at 4000 also becomes 80 in group 2; the rooms fit only if each
    // group is scaled back by its own factor.
    e.p[0] = {x1 / s, y1 / s};
    e.p[1] = {x2 / s, y2 / s};
    d.entities.push_back(e);
  };
  for (const auto& w : std::vector<std::array<double, 4>>{{0, 0, 8000, 0}, {8000, 0, 8000, 5000},
                                                         {8000, 5000, 0, 5000}, {0, 5000, 0, 0}})
    line(0, 1, w[0], w[1], w[2], w[3]);
  line(2, 4, 4000, 0, 4000, 5000);
  line(0, 7, 1000, 1000, 3000, 1000);
  line(0, 7, 1000, 1000, 1000, 2000);
  const QString path = files.filePath(QStringLiteral("plan.jww"));
  {
    // The inner block destroys the QFile before the import starts, which closes it and writes out
    // buffered data.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cad::jww::writeJww(d));
  }
  test::ScriptedUi ui;
  ui.queueFile(path);
  DialogScript& dlg = ui.queueDialog(QStringLiteral("frmCmdImportCADFile"));
  for (const auto& f : limits(QStringLiteral("20000"), QStringLiteral("20000"))) dlg.set(f.first, f.second);
  // The choice holds one layer at a time, so each one is added with its button before the next is
  // selected. The unnamed layer is not added, which keeps the table out of the conversion.
  dlg.set(QStringLiteral("cmbSelLay"), QStringLiteral("外壁")).press(QStringLiteral("cmdAddLay"));
  dlg.set(QStringLiteral("cmbSelLay"), QStringLiteral("間仕切")).press(QStringLiteral("cmdAddLay"));
  dlg.press(QStringLiteral("CmdConvert")).press(QStringLiteral("CmdOK"));
  ui.queueDialog(QStringLiteral("frmCmdImportCADFile2")).set(QStringLiteral("cmbStair"), QStringLiteral("1F")).press(QStringLiteral("CmdOK"));
  ui.queueDialog(QStringLiteral("frmFileData")).set(QStringLiteral("imtDraw"), QStringLiteral("図面1")).press(QStringLiteral("cmdRet0"));
  clsCmdImportCADFile cmd;
  cmd.Execute(&form);
  QStringList layers;
  for (int i = 0; i < cmd.dialog().cmbSelLay->count(); ++i) layers << cmd.dialog().cmbSelLay->itemText(i);
  // The table's layer 7 is offered under its counted name even though it was not chosen.
  EXPECT_TRUE(layers.contains(u"LayerNo8")) << layers.join(u',').toStdString();
  QStringList rooms;
  for (const QString& r : roomNames()) {
    const RoomData rd = room(r);
    rooms << rd.cFormulaArea + u' ' + rd.cFormulaLength;
  }
  // The partition at x = 4000 divides 8000 by 5000 into two equal rooms, which gives the same
  // formulas twice and makes their order irrelevant.
  EXPECT_EQ(rooms, (QStringList{QStringLiteral("4.00*5.00 (4.00+5.00)*2"), QStringLiteral("4.00*5.00 (4.00+5.00)*2")}))
      << rooms.join(u'|').toStdString();
}

}  // namespace
}  // namespace qdmx
