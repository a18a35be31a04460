// Printing the plan (to PDF files read back with the program's PDF reader),
// the room list report and the export to DXF, JWC and SXF files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>

#include "cad/document/element_shape.h"
#include "cad/io/io_common.h"
#include "cad/view/cad_control.h"
#include "core/cmd_command.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "data/commands/clsCmdExport.h"
#include "data/commands/clscmdPrintOut.h"
#include "data/frmCmdExport.h"
#include "data/frmCmdPrintOut.h"
#include "data/io_records.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "import/pdfio_lib.h"
#include "rooms/rptRoomList.h"
#include "support/fake_windows.h"
#include "support/qt_print.h"
#include "support/scripted_ui.h"
#include "test_lifecycle_fixture.h"

using namespace qdmx;
using qdmx::test::ScriptedUi;

namespace {

// A plan as the program sets one up, with rooms on "Room": each an outline
// of four lines, a room-name text and its record.
struct Plan {
  // The context gets the addresses of main and form in the constructor, so a Plan has to stay
  // where it was built: a copy or a move would leave the context pointing at the old windows.
  test::LifecycleEnv env;
  test::FakeMainWindow main;
  test::FakeVertView form;
  QTemporaryDir work;

  // Both windows are entered in the context before the settings and the code tables are loaded.
  // The three texts are stored in the plan itself, and the room list tests look for exactly these
  // in the header of the report.
  Plan() {
    env.context->frmMain = &main;
    env.context->VertView = &form;
    IO_ReadIniFile(env.plan);
    Com_InitCB(env.plan);
    env.plan.SetUserAreaStr(VMP_SYSTEM_CONSTRUCTION, QStringLiteral("工事A"));
    env.plan.SetUserAreaStr(VMP_SYSTEM_FILENAME, QStringLiteral("一階平面"));
    env.plan.SetUserAreaStr(VMP_SYSTEM_MEMO, QStringLiteral("改修案"));
  }
  cad::CadControl& plan() { return env.plan; }
  // The folder is deleted together with the Plan, so a printed or exported file has to be read
  // back while the Plan is still alive.
  QString path(const QString& name) const { return work.filePath(name); }

  // Draws a rectangle of 3000 by 2000 units and stores a matching record: 3.00*2.00 gives the area
  // 6 and (3.00+2.00)*2 the length 10. These figures are constants, so they have to be changed
  // along with the rectangle. The group is current while the lines and the name are drawn, which
  // makes them its members.
  void addRoom(const QString& group, short number, const QString& name, double x, double y, bool fixed = false) {
    cad::CadControl& p = plan();
    Com_SetLayer(p, QStringLiteral("Room"));
    p.SetCurrentGroup(group);
    p.SetLineColor(5);
    // Each edge starts where the one before it ends, running right, up, left and down again. A
    // braced list is evaluated from left to right, so the element numbers follow this order.
    const int32_t outline[4] = {p.AddLine(x, y, x + 3000, y), p.AddLine(x + 3000, y, x + 3000, y + 2000),
                                p.AddLine(x + 3000, y + 2000, x, y + 2000), p.AddLine(x, y + 2000, x, y)};
    // The edges carry their place in the outline, 1 to 4, at offset 0 of their own user areas; the
    // record's nElmNum of 4 goes with them.
    for (int i = 0; i < 4; ++i) p.SetElmUserAreaInt(outline[i], 0, int16_t(i + 1));
    p.SetTextHeightD(300);
    p.SetTextWidthD(200);
    p.AddString(1, x + 1500, y + 1000, name);
    // Without clearing the current group, whatever a test draws next would become part of this
    // room.
    p.SetCurrentGroup(QString());
    RoomData d;
    d.cStair = QStringLiteral("1F");
    d.nRoomNo = number;
    d.cRoomName = name;
    d.dFloorArea = 6;
    d.dRoomLength = 10;
    d.cFormulaArea = QStringLiteral("3.00*2.00");
    d.cFormulaLength = QStringLiteral("(3.00+2.00)*2");
    d.nElmNum = 4;
    d.bRoomFixed = fixed;
    // A pale colour that is neither black nor white, so the printing test can tell the room paint
    // from the outline and from the white name box.
    d.nRoomColor = 0x00FFC0C0;
    // A failed ASSERT leaves just this method, and the test that called it runs on. The macro is
    // also the reason why the method returns void.
    ASSERT_TRUE(IO_SetRoomData(p, p.groupElementNo(group), d));
  }

  // Every element as it stands, to compare after a print.
  std::vector<cad::ElementRecord> records() {
    // The records are copied, so the list keeps the old state even when the plan changes
    // afterwards.
    std::vector<cad::ElementRecord> out;
    plan().forEachRecord([&out](const cad::ElementRecord& r) { out.push_back(r); });
    return out;
  }

  // Passes a key to the command as the view would. The result is true when the command has ended
  // and false while it still waits for input.
  bool key(clsCmd& cmd, const QString& text) { return cmd.Eventaction(&form, kEvtKey, text, 0, 0, 0, 0, 0); }
};

// What a PDF file holds, as the program's reader sees it.
struct PdfRead {
  long pages = 0;
  std::vector<PdfPage> page;
  // The texts of a page joined in reading order.
  QString text(size_t i) const {
    // The pieces are joined without a separator, so a word that was printed in several text
    // objects can still be found. A page index out of range throws from at().
    QString out;
    for (const PdfObject& o : page.at(i).objects)
      if (o.kind == kPdfText) out += o.text;
    return out;
  }
  // The height (mm from the bottom) of the text object in which the word starts.
  double yOf(size_t i, const QString& word) const {
    // Tries each text object as the start of the word. From object k it joins following texts
    // until there is room for the word to begin at the last character of that object. With the
    // texts "N" and "五番室", k = 0 gives "N五番室" and the word at 1, which is past the single
    // character of "N", so the object is passed over; k = 1 finds the word at 0 and returns that
    // object's height.
    const std::vector<PdfObject>& objs = page.at(i).objects;
    for (size_t k = 0; k < objs.size(); ++k) {
      if (objs[k].kind != kPdfText) continue;
      // The text may come a character or a run at a time.
      QString run;
      for (size_t j = k; j < objs.size() && run.size() < word.size() + objs[k].text.size(); ++j)
        if (objs[j].kind == kPdfText) run += objs[j].text;
      const qsizetype at = run.indexOf(word);
      if (at >= 0 && at < objs[k].text.size()) return objs[k].pt[1];
    }
    // A comparison with NaN is false, so a word that is missing makes the height checks of the
    // callers fail instead of slipping through.
    return NAN;
  }
};

// An ASSERT cannot be used in a function that returns a value. A file that does not load is
// therefore reported with ADD_FAILURE and gives a result of 0 pages, which the page count checks
// in the tests then catch.
PdfRead readPdf(const QString& path) {
  PdfRead r;
  PdfLibrary lib;
  EXPECT_TRUE(lib.PDFInitialize());
  QString error;
  if (!lib.PDFLoadFile(path, &error)) {
    ADD_FAILURE() << path.toStdString() << ": " << error.toStdString();
    return r;
  }
  r.pages = lib.PDFGetPageCount();
  for (long i = 0; i < r.pages; ++i) {
    EXPECT_TRUE(lib.PDFLoadPage(i));
    EXPECT_TRUE(lib.PDFSetCurrentPage(i));
    const PdfPage* p = lib.currentPage();
    // Size and objects are copied out because the library object, which owns the current page,
    // ends with this function. The other members are filled with constants and say nothing about
    // the file.
    r.page.push_back(PdfPage{p->widthMm, p->heightMm, p->objects, {}, {}, true});
  }
  return r;
}

std::vector<PdfObject> ofKind(const PdfPage& p, int kind) {
  std::vector<PdfObject> out;
  for (const PdfObject& o : p.objects)
    if (o.kind == kind) out.push_back(o);
  return out;
}

}  // namespace

// ---- the dialog ---------------------------------------------------------------------------------------

TEST(PrintDialog, StartsWithScale50MonochromeAndConfirmsOnlyAPositiveNumber) {
  frmCmdPrintOut dlg;
  EXPECT_EQ(dlg.windowTitle(), "印刷モード選択");
  EXPECT_TRUE(dlg.optArea[0]->isChecked());
  EXPECT_TRUE(dlg.OptMode[0]->isChecked());
  EXPECT_EQ(dlg.cmbScale->currentText(), "50");
  QStringList items;
  for (int i = 0; i < dlg.cmbScale->count(); ++i) items << dlg.cmbScale->itemText(i);
  EXPECT_EQ(items, kPrintScales);
  // The second area choice fits the visible window to the paper, so a typed scale has no meaning
  // there and the box is locked until the first choice comes back.
  dlg.optArea[1]->setChecked(true);
  EXPECT_FALSE(dlg.cmbScale->isEnabled());
  dlg.optArea[0]->setChecked(true);
  EXPECT_TRUE(dlg.cmbScale->isEnabled());

  // Not a number, zero, below zero, beyond the numbers: 印刷 does nothing.
  for (const char* t : {"abc", "", "0", "-5", "1E999", "1/50"}) {
    // The text has to be a number as a whole: "1/50" is refused although it begins with one, and
    // "1E999" is refused because it exceeds the range of a double.
    dlg.cmbScale->setEditText(QString::fromUtf8(t));
    dlg.btnPrint->click();
    EXPECT_FALSE(dlg.g_bDiaRet) << t;
  }
  dlg.cmbScale->setEditText("100");
  dlg.OptMode[1]->setChecked(true);
  dlg.chkRoomList->setChecked(true);
  dlg.btnPrint->click();
  EXPECT_TRUE(dlg.g_bDiaRet);
  // The variables start with values that differ from the expected ones, so a getter that leaves
  // one of them unwritten is noticed.
  short mode = -2;
  bool scaled = false, paint = true, list = false;
  double scale = 0;
  dlg.PrintMode(mode, scaled, scale);
  dlg.GetPrintOption(paint, list);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(scaled);
  EXPECT_EQ(scale, 100);
  EXPECT_FALSE(paint);
  EXPECT_TRUE(list);

  // Cancelling takes back the earlier confirmation as well: the mode becomes -1 and g_bDiaRet,
  // which was true a moment ago, is false again.
  dlg.btnCancel->click();
  dlg.PrintMode(mode, scaled, scale);
  EXPECT_EQ(mode, -1);
  EXPECT_FALSE(dlg.g_bDiaRet);
}

// ---- the command --------------------------------------------------------------------------------------

TEST(Print, CancelInTheDialogOrThePrinterDialogPrintsNothing) {
  Plan p;
  ScriptedUi ui;
  {
    clscmdPrintOut cmd;
    ui.queueDialog("frmCmdPrintOut").press("btnCancel");
    // True from Execute means that the command is finished. A command that still wants a point
    // from the user returns false, as the tests with a scale show.
    EXPECT_TRUE(cmd.Execute(&p.form));
    EXPECT_EQ(p.main.prompt(), kPrintPromptSetup);
  }
  {
    clscmdPrintOut cmd;
    ui.queueDialog("frmCmdPrintOut").press("btnPrint");
    ui.queuePrinter(false);
    EXPECT_TRUE(cmd.Execute(&p.form));
    // Giving up in the printer dialog must not leave the paper frame hanging on the cursor.
    EXPECT_FALSE(p.plan().dragActive());
  }
  EXPECT_TRUE(ui.log().contains(R"(printer "印刷" -> cancel)")) << ui.log().join('\n').toStdString();
}

TEST(Print, Scale100DragsThePaperAndEnterPrintsOnePageFromTheOrigin) {
  Plan p;
  p.plan().AddLine(0, 0, 5000, 0);  // 50 mm on paper at 1:100
  ScriptedUi ui;
  clscmdPrintOut cmd;
  const QString pdf = p.path("plan.pdf");
  // The answers are queued before Execute because both dialogs open and close inside that call.
  // The print goes to a PDF file instead of a device, so the result can be measured.
  ui.queueDialog("frmCmdPrintOut").set("cmbScale", "100").press("btnPrint");
  ui.queuePrinterPdf(pdf);
  ASSERT_FALSE(cmd.Execute(&p.form));
  EXPECT_EQ(p.main.prompt(), kPrintPromptOrigin);

  double w = 0, h = 0;
  ASSERT_TRUE(cmd.DeviceInfo(w, h));
  // DeviceInfo reports the printable area in millimetres, which is the sheet without its margins,
  // so it is compared with paintRect and not with the paper size.
  const QRectF paint = cmd.printer()->pageLayout().paintRect(QPageLayout::Millimeter);
  EXPECT_NEAR(w, paint.width(), 1e-6);
  EXPECT_NEAR(h, paint.height(), 1e-6);
  EXPECT_GT(w, h);  // A4 landscape
  ASSERT_TRUE(p.plan().dragActive());
  // The mouse move brings the paper frame to a known place. At 1:100 one millimetre of paper
  // covers 100 drawing units, so a printable width of 280 mm would give a frame 28000 units wide.
  p.plan().inputMouseMove({1000, 2000}, 0, false);
  const std::vector<cad::ElementRecord>& drag = p.plan().dragPreview();
  ASSERT_EQ(drag.size(), 1u);
  const auto box = cad::bboxOf(drag[0]);
  EXPECT_NEAR(box.x2 - box.x1, 100 * w, 1e-6);
  EXPECT_NEAR(box.y2 - box.y1, 100 * h, 1e-6);
  EXPECT_NEAR(box.x1, 1000, 1e-6);  // the lower-left corner on the cursor
  EXPECT_NEAR(box.y1, 2000, 1e-6);

  // A right click and other keys are not an origin.
  EXPECT_FALSE(cmd.Eventaction(&p.form, kEvtButtonDown, QString(), 0, 0, 2, 10, 10));
  EXPECT_FALSE(p.key(cmd, "x"));
  // Nothing may have been written up to here, since the origin is still open.
  EXPECT_FALSE(QFile::exists(pdf));

  EXPECT_TRUE(p.key(cmd, "\r"));
  EXPECT_FALSE(p.plan().dragActive());
  const PdfRead r = readPdf(pdf);
  ASSERT_EQ(r.pages, 1);
  EXPECT_NEAR(r.page[0].widthMm, 297, 0.5);
  EXPECT_NEAR(r.page[0].heightMm, 210, 0.5);
  // The drawing's origin at the lower left of the printable area.
  const QMarginsF m = cmd.printer()->pageLayout().margins(QPageLayout::Millimeter);
  const auto lines = ofKind(r.page[0], kPdfLine);
  ASSERT_FALSE(lines.empty());
  // The flag is needed because a loop in which no line matches would otherwise pass without having
  // checked anything.
  bool found = false;
  for (const PdfObject& l : lines) {
    // Picks out the test line by its length on paper: 5000 units at 1:100 are 50 mm. The absolute
    // value allows for its ends coming in either order.
    if (std::fabs(std::fabs(l.pt[2] - l.pt[0]) - 50) > 0.3) continue;
    found = true;
    EXPECT_NEAR(std::min(l.pt[0], l.pt[2]), m.left(), 0.3);
    EXPECT_NEAR(l.pt[1], m.bottom(), 0.3);
  }
  EXPECT_TRUE(found);
}

TEST(Print, AClickIsTheOriginF8ShowsTheDialogAgainEscEnds) {
  Plan p;
  p.plan().AddLine(1000, 1000, 2000, 1000);
  ScriptedUi ui;
  {
    // Each case has a command of its own and its own PDF name, so a file that should not exist can
    // be traced to the case that wrote it.
    clscmdPrintOut cmd;
    ui.queueDialog("frmCmdPrintOut").set("cmbScale", "10").press("btnPrint");
    ui.queuePrinterPdf(p.path("a.pdf"));
    ASSERT_FALSE(cmd.Execute(&p.form));
    // F8: the dialog again; its cancel ends the command without a drag.
    ui.queueDialog("frmCmdPrintOut").press("btnCancel");
    EXPECT_TRUE(cmd.Eventaction(&p.form, kEvtStepBack, QString(), 0, 0, 0, 0, 0));
    EXPECT_FALSE(p.plan().dragActive());
  }
  {
    clscmdPrintOut cmd;
    ui.queueDialog("frmCmdPrintOut").set("cmbScale", "10").press("btnPrint");
    ui.queuePrinterPdf(p.path("b.pdf"));
    ASSERT_FALSE(cmd.Execute(&p.form));
    // Esc ends the command at once, and the frame has to go with it. The printer was already
    // chosen at that point, yet no file may come of it.
    EXPECT_TRUE(cmd.Eventaction(&p.form, kEvtCancel, QString(), 0, 0, 0, 0, 0));
    EXPECT_FALSE(p.plan().dragActive());
  }
  EXPECT_FALSE(QFile::exists(p.path("a.pdf")));
  EXPECT_FALSE(QFile::exists(p.path("b.pdf")));
  {
    clscmdPrintOut cmd;
    ui.queueDialog("frmCmdPrintOut").set("cmbScale", "10").press("btnPrint");
    ui.queuePrinterPdf(p.path("c.pdf"));
    ASSERT_FALSE(cmd.Execute(&p.form));
    // The line from (1000, 1000) clicked as origin: on the paper's lower edge, 100 mm long.
    EXPECT_TRUE(cmd.Eventaction(&p.form, kEvtButtonDown, QString(), 0, 0, 1, 1000, 1000));
  }
  const PdfRead r = readPdf(p.path("c.pdf"));
  ASSERT_EQ(r.pages, 1);
  bool found = false;
  for (const PdfObject& l : ofKind(r.page[0], kPdfLine))
    found = found || std::fabs(std::fabs(l.pt[2] - l.pt[0]) - 100) < 0.3;
  EXPECT_TRUE(found);
}

TEST(Print, TheVisibleWindowIsFittedToThePaperAndCentred) {
  Plan p;
  // A window far wider than the paper: fitted to the paper's width.
  p.plan().SetViewArea(0, 0, 40000, 5000);
  double x1, y1, x2, y2;
  p.plan().GetViewArea(x1, y1, x2, y2);
  const double midY = (y1 + y2) / 2;
  p.plan().AddLine(x1, midY, x2, midY);
  ScriptedUi ui;
  clscmdPrintOut cmd;
  ui.queueDialog("frmCmdPrintOut").set("optArea_1", "1").press("btnPrint");
  ui.queuePrinterPdf(p.path("fit.pdf"));
  // Fitting the window needs no origin from the user, so the page is printed inside Execute and
  // the command is finished when it returns.
  EXPECT_TRUE(cmd.Execute(&p.form));
  const QRectF paint = cmd.printer()->pageLayout().paintRect(QPageLayout::Millimeter);
  const PdfRead r = readPdf(p.path("fit.pdf"));
  ASSERT_EQ(r.pages, 1);
  const double pageH = r.page[0].heightMm;
  bool found = false;
  for (const PdfObject& l : ofKind(r.page[0], kPdfLine)) {
    if (std::fabs(std::fabs(l.pt[2] - l.pt[0]) - paint.width()) > 0.5) continue;
    found = true;
    // Across the printable width, half way up the printable height.
    EXPECT_NEAR(std::min(l.pt[0], l.pt[2]), paint.left(), 0.5);
    // paintRect measures downwards from the top of the sheet and the PDF reader upwards from the
    // bottom, hence the subtraction. A centre 100 mm below the top of a sheet 210 mm high lies at
    // 110.
    EXPECT_NEAR(l.pt[1], pageH - paint.center().y(), 0.5);
  }
  EXPECT_TRUE(found);
}

TEST(Print, MonochromeWithRoomColoursLeavesNoTraceInThePlan) {
  Plan p;
  p.addRoom(QStringLiteral("_R1"), 1, QStringLiteral("居間"), 0, 0);
  // One width is set by the test itself, so putting back a fixed table in place of the plan's own
  // widths can show up in the comparison.
  p.plan().SetLineWidthSize(3, 7);
  // Closes the step in which the room was drawn. The same call after the print returns false if
  // nothing has changed since, which shows that the temporary paint and colours left no undo step
  // behind.
  p.plan().BeginCmd();
  const std::vector<cad::ElementRecord> before = p.records();
  // Monochrome printing works by changing the palette of the plan for a while, so the state is
  // noted in full before the print: records, colours, widths and the system area.
  std::array<uint32_t, 32> palette{};
  for (int i = 0; i < 32; ++i) palette[size_t(i)] = p.plan().ColorPallet(i);
  std::array<int, 256> widths{};
  for (int i = 0; i < 256; ++i) widths[size_t(i)] = p.plan().LineWidthSize(i);
  const QByteArray system = p.plan().systemArea();

  ScriptedUi ui;
  clscmdPrintOut cmd;
  ui.queueDialog("frmCmdPrintOut").set("cmbScale", "100").set("chkRoomPaint", "1").press("btnPrint");
  ui.queuePrinterPdf(p.path("mono.pdf"));
  ASSERT_FALSE(cmd.Execute(&p.form));
  EXPECT_TRUE(p.key(cmd, "\r"));

  for (int i = 0; i < 32; ++i) EXPECT_EQ(p.plan().ColorPallet(i), palette[size_t(i)]) << i;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(p.plan().LineWidthSize(i), widths[size_t(i)]) << i;
  EXPECT_EQ(p.records(), before);  // no white box, no paint, no order change
  EXPECT_EQ(p.plan().systemArea(), system);
  EXPECT_FALSE(p.plan().BeginCmd());  // no undo step

  // On paper: the outline in black, the room paint, a white box under the name.
  const PdfRead r = readPdf(p.path("mono.pdf"));
  ASSERT_EQ(r.pages, 1);
  const std::vector<PdfObject>& objs = r.page[0].objects;
  // A paint object names its outline as a run of entries in the same list, from first over count
  // entries. These are marked so that they are not taken for drawn lines: first 2 and count 4 mark
  // the entries 2 to 5. The second condition keeps the run inside the list.
  std::vector<bool> outlineOfPaint(objs.size());
  bool roomPaint = false, white = false;
  for (const PdfObject& o : objs) {
    if (o.kind != kPdfPaint) continue;
    // Black applies to the lines, while the paint of the room keeps its own colour even in a
    // monochrome print.
    roomPaint = roomPaint || o.color == 0x00FFC0C0;
    white = white || o.color == 0x00FFFFFF;
    for (long k = o.first; k < o.first + o.count && k < long(objs.size()); ++k) outlineOfPaint[size_t(k)] = true;
  }
  int drawn = 0;
  for (size_t k = 0; k < objs.size(); ++k) {
    if (objs[k].kind != kPdfLine || outlineOfPaint[k]) continue;
    ++drawn;
    EXPECT_EQ(objs[k].color, 0u);
  }
  // The four edges are the least that must appear. The number is not fixed, as the page may hold
  // further line objects.
  EXPECT_GE(drawn, 4);
  EXPECT_TRUE(roomPaint);
  EXPECT_TRUE(white);
  EXPECT_TRUE(r.text(0).contains("居間"));
}

TEST(Print, NameBoxesGoUnderEveryRoomTextAndAreTakenAwayAgain) {
  Plan p;
  p.addRoom(QStringLiteral("_R1"), 1, QStringLiteral("居間"), 0, 0);
  p.addRoom(QStringLiteral("_R2"), 2, QStringLiteral("台所"), 4000, 0);
  // Elements added later get higher numbers, so this number separates the temporary boxes from the
  // plan's own elements.
  const int32_t last = p.plan().lastElmNo();
  clscmdPrintOut cmd;
  // The step is called directly, without dialog or printer, because a complete print removes the
  // boxes again before a test could look at them.
  ASSERT_TRUE(cmd.SetRoomNamePaint(p.plan()));
  int boxes = 0;
  p.plan().forEachRecord([&](const cad::ElementRecord& r) {
    if (r.elmNo <= last) return;
    ++boxes;
    EXPECT_EQ(r.type(), cad::ElmType::Paint);
    EXPECT_EQ(p.plan().GetPaintColor(r.elmNo), 0xFFFFFFu);
    EXPECT_EQ(r.layer, Com_GetLayerNo(p.plan(), QStringLiteral("Room")));
  });
  EXPECT_EQ(boxes, 2);
  // Each name in front of its box.
  p.plan().forEachRecord([&](const cad::ElementRecord& r) {
    if (r.type() == cad::ElmType::String) EXPECT_GT(r.zOrder, p.plan().record(p.plan().lastElmNo())->zOrder);
  });
  // The two calls belong together: without the second the white boxes would stay in the drawing.
  // The highest element number falling back to its old value shows that both boxes are gone.
  ASSERT_TRUE(cmd.ResetRoomNamePaint(p.plan()));
  EXPECT_EQ(p.plan().lastElmNo(), last);

  // The palette helpers: all black, then back.
  const uint32_t c5 = p.plan().ColorPallet(5);
  // If the entry were black from the start, neither the blackening nor the restoring below could
  // be told from doing nothing.
  ASSERT_NE(c5, 0u);
  cmd.funcColorChange(p.plan());
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p.plan().ColorPallet(i), 0u);
  cmd.funcColorReset(p.plan());
  EXPECT_EQ(p.plan().ColorPallet(5), c5);
}

TEST(Print, TheRoomListFollowsSortedByNumberUnderTheDrawingsHeader) {
  Plan p;
  p.addRoom(QStringLiteral("_R1"), 5, QStringLiteral("五番室"), 0, 0, true);
  p.addRoom(QStringLiteral("_R2"), 2, QStringLiteral("二番室"), 4000, 0);
  p.addRoom(QStringLiteral("_O1"), 9, QStringLiteral("九番庭"), 8000, 0);
  ScriptedUi ui;
  clscmdPrintOut cmd;
  // The window mode lets the plan print without asking for an origin, so plan and room list both
  // run within the one Execute call.
  ui.queueDialog("frmCmdPrintOut").set("optArea_1", "1").set("OptMode_1", "1").set("chkRoomList", "1").press("btnPrint");
  ui.queuePrinterPdf(p.path("plan.pdf"));
  ui.queueDialog("rptRoomList").press("btnPrint").press("btnClose");
  // The report asks for a printer of its own. The queued PDF files are taken in the order of
  // printing, first the plan and then the list.
  ui.queuePrinterPdf(p.path("rooms.pdf"));
  EXPECT_TRUE(cmd.Execute(&p.form));

  EXPECT_EQ(readPdf(p.path("plan.pdf")).pages, 1);
  const PdfRead r = readPdf(p.path("rooms.pdf"));
  ASSERT_EQ(r.pages, 1);
  EXPECT_NEAR(r.page[0].widthMm, 297, 0.5);  // landscape
  EXPECT_NEAR(r.page[0].heightMm, 210, 0.5);
  // "済" can come from the first room, which is marked fixed, and "未" from the other two.
  const QString text = r.text(0);
  for (const char* t : {"部屋一覧", "工事A", "一階平面", "改修案", "3.00*2.00", "済", "未"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in " << text.toStdString();
  // Top down: 2, 5, 9.
  const double y2 = r.yOf(0, "二番室"), y5 = r.yOf(0, "五番室"), y9 = r.yOf(0, "九番庭");
  EXPECT_GT(y2, y5);
  EXPECT_GT(y5, y9);
  // The construction name belongs to the header and has to stand above the first row.
  EXPECT_GT(r.yOf(0, "工事A"), y2);
}

TEST(RoomListReport, LinesSortedPagesOnAnyDeviceAndLongFormulasWrapped) {
  Plan p;
  // Drawing order 5, 2, 9, 2: equal numbers keep a place each.
  p.addRoom(QStringLiteral("_R1"), 5, QStringLiteral("A"), 0, 0, true);
  p.addRoom(QStringLiteral("_R2"), 2, QStringLiteral("B"), 4000, 0);
  p.addRoom(QStringLiteral("_R3"), 9, QStringLiteral("C"), 8000, 0);
  p.addRoom(QStringLiteral("_C1"), 2, QStringLiteral("D"), 12000, 0);
  rptRoomList rpt;
  rpt.m_fView = &p.form;
  ASSERT_TRUE(rpt.ReportStart());
  QStringList numbers, fixed;
  for (const RoomListReportLine& l : rpt.lines()) {
    numbers << l.fldNumber;
    fixed << l.fldFixed;
  }
  EXPECT_EQ(numbers, QStringList({"2", "2", "5", "9"}));
  EXPECT_EQ(fixed.count("済"), 1);
  // Room 5 was drawn first and comes third after sorting, so its mark has to move along with the
  // number.
  EXPECT_EQ(rpt.lines()[2].fldFixed, "済");
  EXPECT_EQ(rpt.lines()[0].fldArea, "6.00");  // the drawing's two area decimals
  EXPECT_EQ(rpt.lines()[0].nColor, 0x00FFC0C0u);
  EXPECT_EQ(rpt.construction(), "工事A");

  // Many rooms: more than one page, the header on each; a long formula is
  // printed whole over several lines of its cell.
  for (int i = 0; i < 60; ++i)
    p.addRoom(QStringLiteral("_R%1").arg(10 + i), short(100 + i), QStringLiteral("室%1").arg(i), 0, 3000.0 * (i + 1));
  // 60 times five characters and four more make 304, which the record can hold. The different
  // ending "9.99" shows whether the tail of the text was lost.
  const QString longFormula = QStringLiteral("1.00+").repeated(60) + QStringLiteral("9.99");
  RoomData d;
  // The whole record is read, changed in one field and written back, so that number, name and the
  // other values of the room stay as they were.
  ASSERT_TRUE(IO_GetRoomData(p.plan(), p.plan().groupElementNo("_R10"), d));
  d.cFormulaArea = longFormula;
  ASSERT_TRUE(IO_SetRoomData(p.plan(), p.plan().groupElementNo("_R10"), d));
  // The first call made its lines before the extra rooms existed; the report has to be started
  // again to take in the rooms and the long formula.
  ASSERT_TRUE(rpt.ReportStart());
  QPdfWriter pdf(p.path("list.pdf"));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setResolution(600);
  ASSERT_TRUE(rpt.PrintOn(pdf));
  const PdfRead r = readPdf(p.path("list.pdf"));
  // The page count depends on the printable size, so PageCount gets the area of this very device.
  // Its result must match the pages that PrintOn really produced.
  const QSizeF pageMm = pdf.pageLayout().paintRect(QPageLayout::Millimeter).size();
  EXPECT_EQ(r.pages, rpt.PageCount(pageMm));
  ASSERT_GE(r.pages, 2);
  QString all;
  for (long i = 0; i < r.pages; ++i) {
    EXPECT_TRUE(r.text(size_t(i)).contains("工事A")) << i;
    EXPECT_TRUE(r.text(size_t(i)).contains(QStringLiteral("%1 / %2").arg(i + 1).arg(r.pages))) << i;
    all += r.text(size_t(i));
  }
  QString digits = all;
  // Dropping everything but digits, dots and plus signs removes whatever the wrapping put between
  // the pieces. The search works as long as the lines of one cell are printed one after the other;
  // digits of another cell in between would break the match.
  digits.remove(QRegularExpression(QStringLiteral("[^0-9.+]")));
  EXPECT_TRUE(digits.contains(QString(longFormula).remove(' '))) << "the long formula is printed whole";
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(all.contains(QStringLiteral("室%1").arg(i))) << i;

  // The preview pages through the same pages.
  EXPECT_EQ(rpt.lblPage->text(), QStringLiteral("1 / %1").arg(rpt.PageCount({kReportPreviewWidthMm, kReportPreviewHeightMm})));
  // The preview starts on the first page, so there is nothing to go back to. The label counts from
  // 1 but currentPage from 0, which is why one step forward gives 1.
  EXPECT_FALSE(rpt.btnPrev->isEnabled());
  rpt.btnNext->click();
  EXPECT_EQ(rpt.currentPage(), 1);
}

TEST(RoomListReport, AnEmptyPlanGivesOneHeaderPage) {
  Plan p;
  rptRoomList rpt;
  ASSERT_TRUE(rpt.ReportStart());
  EXPECT_TRUE(rpt.lines().empty());
  // No rows still make one page, since the header has to be printed somewhere. The size is A4
  // landscape less 10 mm on each side.
  EXPECT_EQ(rpt.PageCount({277, 190}), 1);
}

// ---- export -------------------------------------------------------------------------------------------

TEST(Export, TargetPaths) {
  Plan p;
  const QString zab5 = p.env.driveRoot() + "ZAB5/";
  struct Case {
    const char* typed;
    short format;
    QString want;
  };
  // Formats 0, 1 and 2 stand for DXF, JWC and SFC. A bare name goes to ZAB5 and a name with a
  // folder keeps it, a relative one too. Backslashes become slashes and "C:" the drive root. An
  // extension of the chosen format stays as typed in either case, with sxf accepted for format 2;
  // one of another format is replaced. An unknown one such as ".v1" is part of the name, and a dot
  // in a folder name does not count.
  const Case cases[] = {
      {"plan01", 0, zab5 + "plan01.DXF"},
      {"plan01", 1, zab5 + "plan01.JWC"},
      {"plan01", 2, zab5 + "plan01.SFC"},
      {"/w/plan01", 2, "/w/plan01.SFC"},
      {"plan01.DXF", 0, zab5 + "plan01.DXF"},
      {"/w/plan01.dxf", 0, "/w/plan01.dxf"},
      {"/w/plan01.sxf", 2, "/w/plan01.sxf"},
      {"/w/plan01.sfc", 2, "/w/plan01.sfc"},
      {"/w/plan01.DXF", 1, "/w/plan01.JWC"},
      {"/w/plan.v1", 0, "/w/plan.v1.DXF"},
      {"/w.d/plan", 0, "/w.d/plan.DXF"},
      {"C:\\work\\plan01", 0, p.env.driveRoot() + "work/plan01.DXF"},
      {"sub\\plan01", 0, "sub/plan01.DXF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Export_TargetPath(QString::fromUtf8(c.typed), c.format), c.want) << c.typed;
}

TEST(Export, DxfIntoTheDrivesZab5LoadsBackWithTheShownLayers) {
  Plan p;
  p.addRoom(QStringLiteral("_R1"), 1, QStringLiteral("居間"), 0, 0);
  Com_SetLayer(p.plan(), QStringLiteral("Leng"));
  p.plan().AddLine(0, 5000, 1000, 5000);
  p.plan().SetLayerNameInfo(QStringLiteral("Leng"), false, false, false);  // hidden: left out
  const auto before = p.records();
  ScriptedUi ui;
  ui.queueDialog("frmCmdExport").set("txtFileName", "plan01").press("cmdOK");
  ui.queueAnswer(vbOK, kExportDoneMessage);
  clsCmdExport cmd;
  EXPECT_TRUE(cmd.Execute(&p.form));
  EXPECT_EQ(p.main.prompt(), kExportPrompt);
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, "外部出力");
  // The bare name typed in the dialog has gone through the same path rules as above.
  const QString file = p.env.driveRoot() + "ZAB5/plan01.DXF";
  ASSERT_TRUE(QFileInfo(file).isFile());
  EXPECT_FALSE(cad::io::exchangeLayerMap(p.plan()).set);  // a later load is not filtered
  EXPECT_EQ(p.records(), before);

  // Reading into a fresh control makes sure that what is found comes from the file and not from
  // the plan that was exported.
  cad::CadControl back;
  ASSERT_TRUE(back.LoadDXFFile(file));
  int n = 0;
  bool w, s, pk;
  ASSERT_TRUE(back.GetLayerNameInfo("Room", n, w, s, pk));
  EXPECT_EQ(back.LayerElements(n).Count(), 5);  // four lines and the name
  EXPECT_FALSE(back.GetLayerNameInfo("Leng", n, w, s, pk));
}

TEST(Export, SxfIntoAFolderLeavesItsOtherFilesAlone) {
  Plan p;
  p.addRoom(QStringLiteral("_R1"), 1, QStringLiteral("居間"), 0, 0);
  const QString log = p.path("out.log");
  {
    // The inner block closes the file, so its text is on disk before the export runs in the same
    // folder.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  ScriptedUi ui;
  ui.queueDialog("frmCmdExport").set("txtFileName", p.path("plan01")).set("optSxf", "1").press("cmdOK");
  ui.queueAnswer(vbOK, kExportDoneMessage);
  clsCmdExport cmd;
  EXPECT_TRUE(cmd.Execute(&p.form));
  EXPECT_TRUE(QFileInfo(p.path("plan01.SFC")).isFile());
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "keep");
  cad::CadControl back;
  EXPECT_TRUE(back.LoadSXFFile(p.path("plan01.SFC")));

  // JWC beside it, named with its extension already.
  ui.queueDialog("frmCmdExport").set("txtFileName", p.path("plan02.jwc")).set("optJWC", "1").press("cmdOK");
  ui.queueAnswer(vbOK, kExportDoneMessage);
  // The command object is used a second time, so no state of the first export may get in the way
  // of the next one.
  EXPECT_TRUE(cmd.Execute(&p.form));
  EXPECT_TRUE(QFileInfo(p.path("plan02.jwc")).isFile());
  EXPECT_FALSE(QFile::exists(p.path("plan02.jwc.JWC")));
}

TEST(Export, EmptyNameCancelAndAFailedWrite) {
  Plan p;
  p.addRoom(QStringLiteral("_R1"), 1, QStringLiteral("居間"), 0, 0);
  ScriptedUi ui;
  clsCmdExport cmd;
  // An empty name is refused and the dialog stays; キャンセル writes nothing.
  ui.queueDialog("frmCmdExport").set("txtFileName", "  ").press("cmdOK").press("cmdCancel");
  ui.queueAnswer(vbOK, kExportNoNameMessage);
  EXPECT_TRUE(cmd.Execute(&p.form));
  ASSERT_EQ(ui.messageBoxes().size(), 1);
  EXPECT_EQ(ui.messageBoxes()[0].title, "Check");
  // The folder is not created ahead of time, merely because the dialog was opened.
  EXPECT_FALSE(QDir(p.env.driveRoot() + "ZAB5").exists());

  // A folder that is not there (or a file in its place): the error, never the completion.
  {
    QFile f(p.path("afile"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The two names fail for different reasons: the first has no folder to go into, and in the
  // second an ordinary file stands where the folder should be.
  for (const QString& name : {p.path("missing/plan01"), p.path("afile/plan01")}) {
    ui.queueDialog("frmCmdExport").set("txtFileName", name).press("cmdOK");
    ui.queueAnswer(vbOK, kExportFailedMessage);
    EXPECT_TRUE(cmd.Execute(&p.form));
    EXPECT_EQ(ui.messageBoxes().last().title, "外部出力");
    // Just the beginning is compared, as further text may follow the message.
    EXPECT_TRUE(ui.messageBoxes().last().text.startsWith(kExportFailedMessage));
    // The layer filter has to be lifted after a failed export too, or it would still act on the
    // next file that is loaded.
    EXPECT_FALSE(cad::io::exchangeLayerMap(p.plan()).set);
  }
}

TEST(Export, TheSaveDialogOffersZab5AndTheEarlierNameWithoutItsExtension) {
  Plan p;
  ScriptedUi ui;
  frmCmdExport dlg;
  ui.queueFile(p.path("plan01.DXF"));
  dlg.cmdRef->click();
  EXPECT_EQ(dlg.txtFileName->text(), p.path("plan01.DXF"));
  EXPECT_EQ(ui.lastFileRequest().title, kExportRefTitle);
  EXPECT_EQ(ui.lastFileRequest().kind, FileDialogRequest::Save);
  EXPECT_EQ(ui.lastFileRequest().directory, p.env.driveRoot() + "ZAB5/");
  EXPECT_TRUE(ui.lastFileRequest().filter.contains("*.SFC"));
  EXPECT_TRUE(ui.lastFileRequest().fileName.isEmpty());

  // A second dialog object still knows the earlier name, so that name is kept outside the dialog.
  // The extension is left off, which lets the format chosen this time supply it.
  frmCmdExport again;
  ui.queueFile("");
  again.cmdRef->click();
  EXPECT_EQ(ui.lastFileRequest().fileName, p.path("plan01"));
  EXPECT_TRUE(again.txtFileName->text().isEmpty());  // cancelled: nothing put in
}
