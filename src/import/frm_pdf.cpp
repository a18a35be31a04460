/*
 * Reads PDF pages into up to four drawing views and saves the chosen page as a drawing file.
 * readFile loads the document, fixes the mode in gnMode and sets nFirstPage; LoadPDFPages then
 * builds a separate document for each page through buildPage and swaps them into the views. View i
 * shows page nFirstPage + i, and nSelView marks the one that onOK saves. beginRead and endRead
 * bracket the reads that can be cancelled. gnLoad tells whether pages were read, gnRet whether OK
 * was given. PDFIO_ReadPageDrawing drives the form and skips the dialog for a document of one
 * page.
 */
#include "import/frm_pdf.h"

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "data/io_dialog_state.h"
#include "import/image_conv.h"
#include "import/pdfio_helpers.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "core/cmd_keys.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "core/commands/wait_cursor.h"
#include "core/frm_status.h"
#include "core/program_context.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>
#include <new>
#include <vector>

namespace qdmx {

namespace {

// The designed geometry, in pixels (15 twips each).
constexpr int kViewW = 447, kViewH = 277;
// View i takes column i % 2 and row i / 2, so view 3 lies at 464, 376.
constexpr int kViewLeft[2] = {8, 464};
constexpr int kViewTop[2] = {92, 376};
constexpr int kSelBorder = 2;
// 49 steps give 50 points, the size of the X and Y buffers in buildPageDocument; the two must be
// changed together.
constexpr int kBezierSteps = 49;

const QString kHeavyMessage = QStringLiteral(
    "要素数が、20万以上存在します。\n読込を行うと、CAD操作が重くなる可能性があります。\n"
    "読込を続行しても宜しいですか？");

}  // namespace

// The hooks in the profile may be empty, so callers test one before using it and otherwise take
// the common routine.
PdfReaderProfile& PDFIO_ReaderProfile() { return ctx().part<PdfReaderProfile>(); }

frmPDF::frmPDF(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPDF"));
  setWindowTitle(QStringLiteral("PDF読込"));
  // The controls must exist before buildControls, which hands each one to its view widget and
  // connects to its signals.
  for (int i = 0; i < kViews; ++i) views[i] = std::make_unique<cad::CadControl>();
  buildControls();
  gnLoad = 1;
  gnRet = 0;
  gcReadFile.clear();
  selectView(0);
  lib.PDFInitialize();
  // A long read shows the progress window after a moment; its cancel stops
  // the read, and what the views showed stays.
  lib.setCancelCheck([this] {
    // The clock is valid just between beginRead and endRead, so a load outside them cannot be
    // cancelled here. Reads shorter than half a second finish without a progress window.
    if (!readClock.isValid() || readClock.elapsed() < 500) return false;
    if (!frmStatus_Instance()) {
      frmStatus_Load();
      // Remembers that this form opened the window, so endRead leaves one opened elsewhere alone.
      ownStatus = true;
    }
    short cancel = 0;
    frmStatus_UpDateStatus(static_cast<short>(readPercent), cancel);
    return cancel != 0;
  });
  for (int i = 0; i < kViews; ++i) {
    cad::CadControl& v = CB(i);
    v.SetInitFlag204(false);
    if (PDFIO_ReaderProfile().initView) PDFIO_ReaderProfile().initView(v);
    else Com_InitCB(v);
    // A preview is never undone: its pages load without an undo record.
    v.setUndoRecording(false);
  }
  // Paired with the call in the destructor, which passes false to the same hook or routine.
  if (PDFIO_ReaderProfile().formSetting) PDFIO_ReaderProfile().formSetting(true, this);
  else PDFIO_FormSetting(true, this);
}

frmPDF::~frmPDF() {
  // Takes down a progress window this form may still own; it does no harm when no read is running.
  endRead();
  lib.PDFTerminate();
  if (PDFIO_ReaderProfile().formSetting) PDFIO_ReaderProfile().formSetting(false, this);
  else PDFIO_FormSetting(false, this);
  // The widgets go before the controls they show.
  for (cad::CadView* w : viewWidgets) delete w;
}

void frmPDF::buildControls() {
  resize(920, 662);
  auto* lblFile = new QLabel(QStringLiteral("FileName:"), this);
  lblFile->setGeometry(8, 10, 64, 20);
  txtFileName = new QLineEdit(this);
  txtFileName->setObjectName(QStringLiteral("txtFileName"));
  txtFileName->setGeometry(72, 8, 420, 22);
  auto* cmdFileFind = new QPushButton(QStringLiteral("..."), this);
  cmdFileFind->setObjectName(QStringLiteral("cmdFileFind"));
  cmdFileFind->setGeometry(496, 8, 28, 22);
  connect(cmdFileFind, &QPushButton::clicked, this, &frmPDF::onFileFind);
  auto* cmdLoad = new QPushButton(QStringLiteral("Read PDF File"), this);
  cmdLoad->setObjectName(QStringLiteral("CmdPDFLoad"));
  cmdLoad->setGeometry(530, 8, 110, 22);
  connect(cmdLoad, &QPushButton::clicked, this, [this] { readFile(); });

  auto* frame = new QGroupBox(QStringLiteral("読み込みモード選択"), this);
  frame->setObjectName(QStringLiteral("fraMode"));
  frame->setGeometry(8, 34, 520, 50);
  const QString captions[3] = {QStringLiteral("全頁読込"), QStringLiteral("頁切り替え毎読込(4P毎）"),
                               QStringLiteral("頁指定読み込み（１枚）")};
  const int lefts[3] = {8, 110, 300};
  for (int i = 0; i < 3; ++i) {
    optMode[i] = new QRadioButton(captions[i], frame);
    optMode[i]->setObjectName(QStringLiteral("optMode(%1)").arg(i));
    optMode[i]->setGeometry(lefts[i], 20, i == 0 ? 96 : 186, 22);
    connect(optMode[i], &QRadioButton::clicked, this, [this] { followMode(); });
  }
  optMode[0]->setChecked(true);

  lblSelPage = new QLabel(QStringLiteral("Page："), this);
  lblSelPage->setObjectName(QStringLiteral("lblSelPage"));
  lblSelPage->setGeometry(536, 56, 44, 22);
  txtSelPage = new QLineEdit(this);
  txtSelPage->setObjectName(QStringLiteral("txtSelPage"));
  txtSelPage->setGeometry(580, 56, 48, 22);
  lblAllPg = new QLabel(QStringLiteral("0"), this);
  lblAllPg->setObjectName(QStringLiteral("lblAllPg"));
  lblAllPg->setGeometry(632, 56, 48, 22);

  auto* lblPage = new QLabel(QStringLiteral("Page"), this);
  lblPage->setGeometry(650, 10, 36, 20);
  txtPage = new QLabel(this);
  txtPage->setObjectName(QStringLiteral("txtPage"));
  txtPage->setGeometry(688, 10, 70, 20);
  for (int i = 0; i < 2; ++i) {
    cmdUpdate[i] = new QPushButton(i == 0 ? QStringLiteral("<<") : QStringLiteral(">>"), this);
    cmdUpdate[i]->setObjectName(QStringLiteral("cmdUpdate(%1)").arg(i));
    cmdUpdate[i]->setGeometry(760 + 40 * i, 8, 36, 22);
    cmdUpdate[i]->setEnabled(false);
    connect(cmdUpdate[i], &QPushButton::clicked, this, [this, i] { onUpdate(i); });
  }
  auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(700, 50, 96, 30);
  cmdOK->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, &frmPDF::onOK);
  auto* cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setGeometry(804, 50, 96, 30);
  cmdCancel->setAutoDefault(false);
  connect(cmdCancel, &QPushButton::clicked, this, &frmPDF::onCancel);

  shpSel = new QFrame(this);
  shpSel->setObjectName(QStringLiteral("shpSel"));
  shpSel->setStyleSheet(QStringLiteral("QFrame#shpSel { border: %1px solid red; }").arg(kSelBorder));
  // The frame is raised above the views, so it has to let mouse events through to them.
  shpSel->setAttribute(Qt::WA_TransparentForMouseEvents);

  for (int i = 0; i < kViews; ++i) {
    viewWidgets[i] = new cad::CadView(views[i].get(), this);
    viewWidgets[i]->setObjectName(QStringLiteral("CB(%1)").arg(i));
    viewWidgets[i]->setGeometry(viewRect(i));
    connectView(i);
  }
  // setChecked emits no clicked signal, so the page fields are brought in line with the preset
  // mode here, once they exist.
  followMode();
}

QRect frmPDF::viewRect(int i) const {
  return QRect(kViewLeft[i % 2], kViewTop[i / 2], kViewW, kViewH);
}

// An index out of range falls back to view 0, whereas CBView answers null for it.
cad::CadControl& frmPDF::CB(int i) { return *views[static_cast<size_t>(i < 0 || i >= kViews ? 0 : i)]; }

cad::CadView* frmPDF::CBView(int i) const {
  return i >= 0 && i < kViews ? viewWidgets[static_cast<size_t>(i)] : nullptr;
}

void frmPDF::connectView(int i) {
  cad::CadControl* v = views[i].get();
  connect(v, &cad::CadControl::OnButtonDown, this, [this, i, v](int button, double x, double y, int) {
    if (button == 1) selectView(i);
    // The press is the anchor of a pan; the release moves the view by the distance between the two
    // points.
    if (button == 2) rightDown = QPointF(x, y);
    (void)v;
  });
  connect(v, &cad::CadControl::OnButtonUp, this, [this, v](int button, double x, double y, int) {
    if (button != 2) return;
    // A right click that hardly moved is no pan: the horizontal and vertical distances together
    // must exceed 1.
    if (std::abs(x - rightDown.x()) + std::abs(y - rightDown.y()) <= 1) return;
    if (!Com_MoveView(*v, rightDown.x(), rightDown.y(), x, y))
      Com_TraceError(QStringLiteral("frmPDF.CB_MouseUp Com_MoveView FuncFail"));
  });
  connect(v, &cad::CadControl::OnDblClick, this, [this] { onOK(); });
  connect(v, &cad::CadControl::OnKeyDown, this, [this, v](int key, int shift) {
    if (v->InputMode() == 2) return;
    // Only the view keys (zoom, pan) go to the common handling: Esc and the
    // function keys there would cancel or drive the command that opened the
    // reader. Esc closes the reader as its Cancel button does.
    if (key == kVkEscape) {
      onCancel();
      return;
    }
    // A hook receives every key that gets this far, while the common handling below is limited to
    // the paging and arrow keys.
    if (PDFIO_ReaderProfile().viewKeyDown) {
      PDFIO_ReaderProfile().viewKeyDown(*v, key, shift);
      return;
    }
    // The four arrow keys have consecutive codes, left, up, right and down, so one range test
    // covers them.
    if (key == kVkPrior || key == kVkNext || (key >= kVkLeft && key <= kVkDown))
      Cmd_OnKeyDown(v, static_cast<short>(key), static_cast<short>(shift));
  });
  connect(v, &cad::CadControl::OnMouseWheel, this, [v](int delta, int, double, double) {
    if (v->InputMode() == 2) return;
    const PdfReaderProfile& p = PDFIO_ReaderProfile();
    if (p.bWheelTowardsUserZoomsIn) {
      // The delta may arrive as an unsigned 16-bit word: -120 is then 65416, which is positive but
      // has bit 0x8000 set. Both forms count as negative.
      const int key = (delta & 0x8000) || delta < 0 ? kVkPrior : kVkNext;
      if (p.viewKeyDown) p.viewKeyDown(*v, key, 0);
      else Cmd_OnKeyDown(v, static_cast<short>(key), 0);
      return;
    }
    // Here the direction is the opposite of the branch above: a negative delta gives kVkNext.
    Cmd_OnKeyDown(v, delta < 1 ? kVkNext : kVkPrior, 0);
  });
}

// Draws the red frame around the view as it is placed now, so a view must be resized before this
// call. View 0 at 8, 92 with 447 x 277 gets a frame at 6, 90 with 455 x 285.
void frmPDF::selectView(int i) {
  if (i < 0 || i >= kViews) return;
  nSelView = i;
  const QRect r = viewWidgets[i]->geometry();
  shpSel->setGeometry(r.left() - kSelBorder, r.top() - kSelBorder, r.width() + 4 * kSelBorder,
                      r.height() + 4 * kSelBorder);
  shpSel->raise();
}

int frmPDF::checkedMode() const {
  for (int i = 0; i < 3; ++i)
    if (optMode[i]->isChecked()) return i;
  return 0;
}

// The page number counts in the single-page mode alone, so its field and labels are enabled just
// for that mode.
void frmPDF::followMode() {
  const bool single = checkedMode() == 2;
  txtSelPage->setEnabled(single);
  lblSelPage->setEnabled(single);
  lblAllPg->setEnabled(single);
}

void frmPDF::LoadPDFFile(const QString& cFileName) {
  txtFileName->setText(cFileName);
  readFile();
}

void frmPDF::beginRead() {
  // A stop asked for during an earlier read would otherwise still be pending and end the new one.
  lib.resetStop();
  readClock.start();
  readPercent = 0;
}

void frmPDF::endRead() {
  // An invalid clock switches the cancel check off. The call may be repeated, since ownStatus is
  // cleared after the window is unloaded.
  readClock.invalidate();
  if (ownStatus) frmStatus_Unload();
  ownStatus = false;
}

void frmPDF::tellPageFailure() {
  // A page refused for its cost is told; a merely damaged one shows what could be read.
  const QString why = lib.lastError();
  if (!lib.lastWasCancel() && (why == kPdfTimeMessage || why == kPdfMemoryMessage)) MsgBox(why);
}

// Empties the views and the page count first, so after a failure onOK has no page to hand back.
// Every way out after beginRead must call endRead, or the cancel check and the progress window
// would outlive the read.
void frmPDF::readFile() {
  for (auto& v : views) v->Clear();
  nPageCount = 0;
  bStop = false;
  bCancelled = false;
  const QString path = txtFileName->text();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    MsgBox(QStringLiteral("ファイルが見つかりません"));
    lblAllPg->setText(QStringLiteral("0"));
    gnLoad = 0;
    return;
  }
  WaitCursor wait;
  beginRead();
  QString why;
  if (!lib.PDFLoadFile(path, &why)) {
    endRead();
    lblAllPg->setText(QStringLiteral("0"));
    gnLoad = 0;
    bCancelled = lib.lastWasCancel();
    // the user who stopped the read knows why
    if (!bCancelled) MsgBox(why);
    return;
  }
  nPageCount = lib.PDFGetPageCount();
  lblAllPg->setText(QString::number(nPageCount));
  // The mode is fixed at the read. Clicking another option later changes the page fields, but
  // paging keeps its step until the next read.
  gnMode = checkedMode();
  followMode();

  // Undoes the enlargement of view 0 that an earlier single-page read may have left.
  for (int i = 0; i < kViews; ++i) viewWidgets[i]->setGeometry(viewRect(i));
  if (gnMode == 0) {
    // Page -1 stands for the whole document; buildPageDocument therefore loads no single pages in
    // mode 0. A stop ends the read, while another failure is reported and the pages are built from
    // what is there.
    if (!lib.PDFLoadPage(-1)) {
      if (lib.stopRequested()) {
        endRead();
        bCancelled = true;
        gnLoad = 0;
        return;
      }
      tellPageFailure();
    }
    nFirstPage = 1;
  } else if (gnMode == 1) {
    nFirstPage = 1;
  } else {
    const QRect r = viewRect(0);
    // The single page covers the area of all four views: 2 * 447 + 16 = 910 wide and 2 * 277 + 16
    // = 570 high.
    viewWidgets[0]->setGeometry(r.left(), r.top(), 2 * r.width() + 2 * r.left(),
                                2 * r.height() + 2 * r.left());
    if (txtSelPage->text().trimmed().isEmpty()) txtSelPage->setText(QStringLiteral("1"));
    const QString t = txtSelPage->text().trimmed();
    // Text that is not a number becomes 0 and is refused below, as is a fraction such as 2.5.
    const double page = vbIsNumeric(t) ? vbVal(t) : 0;
    // Only an existing page: 0 or a page beyond the document is refused.
    if (page != std::floor(page) || page < 1 || page > nPageCount) {
      endRead();
      Beep();
      Com_TraceError(QStringLiteral("frmPDF.readFile txtSelPage ArgFail"));
      gnLoad = 0;
      showPageLabel();
      enableButtons();
      return;
    }
    nFirstPage = static_cast<int>(page);
  }
  // Must be set before LoadPDFPages, because a declined heavy page sets it back to 0 in there.
  gnLoad = 1;
  showPageLabel();
  enableButtons();
  // False means the read was cancelled. A declined heavy page gives true with bStop set, so the
  // two reasons stay apart for PDFIO_ReadPageDrawing.
  if (!LoadPDFPages()) {
    bCancelled = true;
    gnLoad = 0;
  }
  endRead();
  selectView(0);
}

void frmPDF::showPageLabel() {
  txtPage->setText(QStringLiteral("%1/%2").arg(nFirstPage).arg(nPageCount));
}

// Forward paging needs a page at the start of the next group: with 9 pages in fours, first page 5
// allows it because 5 + 4 = 9, and first page 9 does not.
void frmPDF::enableButtons() {
  const int step = gnMode == 2 ? 1 : 4;
  const bool more = gnMode == 2 ? nFirstPage < nPageCount : nFirstPage + step <= nPageCount;
  cmdUpdate[1]->setEnabled(more);
  cmdUpdate[0]->setEnabled(nFirstPage > 1);
}

void frmPDF::onUpdate(int index) {
  const int step = gnMode == 2 ? 1 : 4;
  const int before = nFirstPage;
  if (index == 1 && nFirstPage < nPageCount) nFirstPage += step;
  // Going back never passes page 1, even when fewer pages than a full step lie before.
  if (index == 0 && nFirstPage > 1) nFirstPage = std::max(1, nFirstPage - step);
  beginRead();
  // A stopped paging stays on the pages shown.
  if (!LoadPDFPages()) nFirstPage = before;
  endRead();
  enableButtons();
  showPageLabel();
}

// Works in two passes, first building documents and then filling views. Returns false for a
// cancelled read alone; a page that fails for another reason leaves its document empty and its
// view blank, and the rest still load.
bool frmPDF::LoadPDFPages() {
  WaitCursor wait;
  const int handled = gnMode == 2 ? 1 : kViews;
  // Every page is read before any view changes, so that a stop leaves them all as they were.
  std::vector<std::unique_ptr<cad::CadDocument>> built(static_cast<size_t>(handled));
  for (int i = 0; i < handled && !bStop; ++i) {
    // Counts finished views: while the third of four is built it shows 50.
    readPercent = 100 * i / handled;
    if (!buildPage(i, nFirstPage + i, built[static_cast<size_t>(i)])) {
      if (bStop || lib.stopRequested()) return bStop;
    }
  }
  if (bStop) return true;
  for (int i = 0; i < handled; ++i) {
    cad::CadControl& v = CB(i);
    const long page = nFirstPage + i;
    // A view past the last page is hidden: with 5 pages and first page 5, view 0 remains and the
    // other three disappear.
    viewWidgets[i]->setVisible(page <= nPageCount);
    // Holds back drawing while the content is exchanged, so that no half-filled state is painted;
    // the lock must be released in both branches.
    v.SetDrawLock(true);
    if (built[static_cast<size_t>(i)]) {
      v.Clear();
      v.replaceContent(*built[static_cast<size_t>(i)]);
    } else {
      v.Clear();
    }
    v.SetDrawLock(false);
    v.ZoomFit();
  }
  return true;
}

bool frmPDF::buildPage(int i, long page, std::unique_ptr<cad::CadDocument>& out) {
  out.reset();
  // A page outside the document is no failure; the empty result makes LoadPDFPages clear that
  // view.
  if (page < 1 || page > nPageCount) return true;
  try {
    return buildPageDocument(i, page, out);
  } catch (const std::bad_alloc&) {
    // Drops the half-built document at once to give its memory back. The caller goes on with a
    // blank view, as nothing was stopped.
    out.reset();
    Com_TraceError(QStringLiteral("frmPDF.buildPage %1 MemoryFail").arg(page));
    return false;
  }
}

bool frmPDF::buildPageDocument(int i, long page, std::unique_ptr<cad::CadDocument>& out) {
  cad::CadControl& v = CB(i);
  double ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0, scale = 1;
  v.GetDrawArea(ax1, ay1, ax2, ay2, scale);
  long count = 0;
  // Pages count from 1 here and from 0 in the library, hence page - 1.
  if (gnMode != 0 && !lib.PDFLoadPage(page - 1)) {
    tellPageFailure();
    return false;
  }
  if (lib.PDFSetCurrentPage(page - 1)) count = lib.PDFGetObjectCount();
  // A one-page document is asked about here because PDFIO_ReadPageDrawing saves it without the
  // dialog. For longer documents onOK asks, and just about the chosen page.
  if (count > kHeavyCount && nPageCount == 1 &&
      MsgBox(kHeavyMessage, vbOKCancel | vbInformation) == vbCancel) {
    bStop = true;
    gnLoad = 0;
    return false;
  }
  // The page is built in a document of its own and swapped into the view at
  // once: the view then indexes it in one pass instead of element by element.
  out = std::make_unique<cad::CadDocument>();
  cad::CadDocument& d = *out;
  d.setUndoRecording(false);
  d.numberAfter(v);
  d.reserveElements(static_cast<size_t>(std::max(0L, count)));
  // Layers, palette, drawing area, attributes and part definitions are copied from the view before
  // any element is added, so the page is built under the settings it will be shown with.
  for (int k = 0; k < cad::kLayerCount; ++k) d.setLayer(k, v.layer(k));
  for (int k = 0; k < cad::kPaletteSize; ++k) d.SetColorPallet(k, v.ColorPallet(k));
  d.SetDrawArea(ax1, ay1, ax2, ay2, scale);
  d.setCurrentAttr(v.currentAttr());
  d.setSystemArea(v.systemArea());
  for (const auto& def : v.partDefinitions()) d.setPartDefinition(def.second);
  uint32_t lastColor = 0;
  bool haveColor = false;
  auto setColor = [&](uint32_t c) {
    // Runs of objects in one colour set it once. haveColor is needed because the first colour may
    // be 0, the starting value of lastColor.
    if (haveColor && c == lastColor) return;
    SetPDFColor(d, c);
    lastColor = c;
    haveColor = true;
  };
  d.PushAttr();
  d.SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
  // Maps an object's index to the number of the element made from it, with 0 for none. Paint
  // objects look up their outlines and owners here.
  std::vector<int32_t> made(static_cast<size_t>(count), 0);
  std::vector<double> pts, X(50), Y(50);
  QByteArray image;
  for (long j = 0; j < count; ++j) {
    // Asks for a stop once in 4096 objects, first at j = 4095, to keep the check cheap. The
    // partial document is thrown away, so its pushed attributes need no PopAttr.
    if ((j & 4095) == 4095 && lib.stopRequested()) {
      out.reset();
      return false;
    }
    uint32_t color = 0;
    double w = 0;
    int32_t no = 0;
    switch (lib.PDFGetObjectType(j)) {
      case kPdfLine: {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!lib.PDFGetLineObject(j, color, w, x1, y1, x2, y2)) break;
        setColor(color);
        no = d.AddLine(x1, y1, x2, y2);
        break;
      }
      case kPdfBezier: {
        double c[8] = {};
        if (!lib.PDFGetBezierObject(j, color, w, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7])) break;
        setColor(color);
        // The points come as x, y pairs in one list: k = 49 reads pts[98] and pts[99].
        PDFIO_GetBezierPoints(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], kBezierSteps, pts);
        for (int k = 0; k <= kBezierSteps; ++k) {
          X[static_cast<size_t>(k)] = pts[static_cast<size_t>(2 * k)];
          Y[static_cast<size_t>(k)] = pts[static_cast<size_t>(2 * k + 1)];
        }
        no = d.AddPoly(kBezierSteps + 1, X, Y);
        break;
      }
      case kPdfText: {
        double x = 0, y = 0, h = 0, cw = 0, angle = 0;
        QString text;
        if (!lib.PDFGetTextObject(j, color, x, y, h, cw, angle, text)) break;
        setColor(color);
        // Height and width are multiplied by the scale of the drawing area. The angle comes in
        // radians and is set in degrees, so 1.5708 becomes about 90.
        d.SetTextHeightD(h * scale);
        d.SetTextWidthD(cw * scale);
        d.SetTextAngle(angle * 180 / 3.141592654);
        no = d.AddString(1, x, y, text);
        break;
      }
      case kPdfImage: {
        int kind = 0, pw = 0, ph = 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!lib.PDFGetImageObject(j, kind, pw, ph, x1, y1, x2, y2)) break;
        // A JPEG goes into the drawing as it is stored; it is smaller than
        // the bitmap and loses nothing. Others come decoded as a BMP.
        if (lib.PDFImageBytes(j, image))
          no = kind == kPdfImageJpeg ? d.AddBitmapData(image, QString(), 0, 0, x1, y1, x2, y2)
                                     : d.AddBitmapData(image, QStringLiteral("bmp"), pw, ph, x1, y1, x2, y2);
        break;
      }
      case kPdfPaint: {
        long first = 0, n = 0;
        if (!lib.PDFGetPaintObject(j, color, first, n)) break;
        // The outline is a run of earlier objects: a fill after four lines with first = 0 and n =
        // 4 takes made[0] to made[3]. It works because outlines come before their fill and made is
        // filled in object order.
        std::vector<int32_t> list(made.begin() + first, made.begin() + first + n);
        no = d.AddPaintElm(static_cast<int>(n), list, color);
        // A further subpath of the same fill becomes a loop of the first
        // paint, which fills even-odd: holes stay open.
        const long owner = lib.PDFGetPaintOwner(j);
        // The owner is an object index, negative for none, and made turns it into an element
        // number. If object 9 is a hole in the fill of object 4, outer is made[4].
        const int32_t outer = owner >= 0 ? made[static_cast<size_t>(owner)] : 0;
        if (no > 0 && outer > 0) {
          const cad::ElementRecord* inner = d.record(no);
          const cad::ElementRecord* base = d.record(outer);
          if (inner && base) {
            // The loops are added to a copy, so the stored paint stays unchanged until
            // replaceRecord accepts the whole new record.
            cad::ElementRecord joined = *base;
            auto& loops = std::get<cad::PaintGeom>(joined.geom).loops;
            const auto& more = std::get<cad::PaintGeom>(inner->geom).loops;
            loops.insert(loops.end(), more.begin(), more.end());
            // The inner paint is deleted after its loops have been taken over, and no becomes 0 so
            // that made does not point to a deleted element.
            if (d.replaceRecord(joined) && d.Delete(1, no)) no = 0;
          }
        }
        break;
      }
      default:
        break;
    }
    // Stored for objects that gave nothing as well, so that the index of made stays the object
    // index.
    made[static_cast<size_t>(j)] = no;
  }
  d.PopAttr();
  return true;
}

void frmPDF::onOK() {
  // Nothing read, or a view beyond the last page: there is no page to hand back.
  if (gnLoad == 0 || nPageCount <= 0 || nFirstPage + nSelView > nPageCount) {
    Beep();
    return;
  }
  cad::CadControl& v = CB(nSelView);
  if (v.DrawElements().Count() > kHeavyCount &&
      MsgBox(kHeavyMessage, vbOKCancel | vbInformation) == vbCancel)
    return;
  // The name is the same for each page and is also used by PDFIO_ReadPageDrawing, so a saved page
  // must be taken over before the next one is written.
  const QString file = tempPath(QStringLiteral("tmp.hzp"));
  if (file.isEmpty() || !v.SaveFile(file)) {
    // Never report a page that was not written.
    Com_TraceError(QStringLiteral("frmPDF.cmdOK_Click SaveFile FuncFail"));
    Beep();
    return;
  }
  // Set after the file is written, so the caller never sees success without a drawing; a failed
  // save leaves the dialog open.
  gnRet = 1;
  gcReadFile = file;
  gcPage = PageName(txtFileName->text(), nFirstPage + nSelView);
  done(QDialog::Accepted);
}

void frmPDF::onCancel() {
  gnRet = 0;
  done(QDialog::Rejected);
}

void frmPDF::reject() { onCancel(); }

void frmPDF::closeEvent(QCloseEvent* e) {
  gnRet = 0;
  // The event is ignored because done() itself ends the dialog, with gnRet already 0.
  e->ignore();
  done(QDialog::Rejected);
}

void frmPDF::onFileFind() {
  const QString file = GetOpenFileName(QStringLiteral("PDFファイル"), QString(),
                                       QStringLiteral("PDFファイル(*.PDF) (*.PDF *.pdf)"));
  if (file.isEmpty()) return;
  txtFileName->setText(file);
  WaitCursor wait;
  QString why;
  // Loads the document just to show its page count; no page is drawn until the file is read with
  // the button. A file that cannot be loaded shows 0 and no message.
  nPageCount = lib.PDFLoadFile(file, &why) ? lib.PDFGetPageCount() : 0;
  lblAllPg->setText(QString::number(nPageCount));
}

// Page 3 of "C:\docs\plan.PDF" becomes "plan_3P"; the ending is removed in upper or lower case.
QString frmPDF::PageName(const QString& cPdfPath, long nPage) {
  QString name = cPdfPath;
  const int cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
  name = name.mid(cut + 1);
  name.remove(QStringLiteral(".pdf"), Qt::CaseInsensitive);
  return name + QLatin1Char('_') + QString::number(nPage) + QLatin1Char('P');
}

// Returns true with cDrawingFile set to the saved page. cPage is filled on the way through the
// dialog and left as it was for a document of one page.
bool PDFIO_ReadPageDrawing(const QString& cFileName, QString& cDrawingFile, QString& cPage,
                           QWidget* parent) {
  cDrawingFile.clear();
  frmPDF form(parent);
  form.LoadPDFFile(cFileName);
  // A document that cannot be read offers no page either: the user hears
  // what to do instead. A missing file and a stop on a heavy page have been
  // told already; a read the user stopped is not an error.
  const bool unreadable =
      form.gnLoad == 0 && !form.stopped() && !form.cancelled() && QFileInfo(cFileName).isFile();
  // The second condition catches a document that loaded well but holds no pages.
  if (unreadable || (form.gnLoad != 0 && form.pageCount() == 0)) {
    MsgBox(kPdfNoPageMessage, vbExclamation);
    return false;
  }
  if (form.gnLoad == 0) return false;
  // With one page there is nothing to choose, so it is saved directly from view 0.
  if (form.pageCount() == 1) {
    const QString file = tempPath(QStringLiteral("tmp.hzp"));
    if (file.isEmpty() || !form.CB(0).SaveFile(file)) {
      Com_TraceError(QStringLiteral("PDFIO_ReadPageDrawing SaveFile FuncFail"));
      return false;
    }
    cDrawingFile = file;
    return true;
  }
  ShowModal(&form);
  cPage = form.gcPage;
  if (form.gnRet == 0) return false;
  cDrawingFile = form.gcReadFile;
  return !cDrawingFile.isEmpty();
}

}  // namespace qdmx
