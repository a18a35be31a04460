/*
 * Builds the room list report and shows it in a preview dialog that can also print. ReportStart
 * turns the room records into text lines, and layout wraps those lines and divides them into pages
 * for a given paper size. PaintPage draws one page from that layout, both for the preview image in
 * showPage and for the printer in PrintOn. The layout is worked out anew on each call from the
 * lines and header texts, so nothing has to be refreshed when the paper size changes. ReportStart
 * has to run before the pages hold any rooms.
 */
#include "rooms/rptRoomList.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "cad/view/cad_control.h"
#include "cad/view/font_map.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

// The page is laid out in tenths of a millimetre.
constexpr double kU = 10;
// Character sizes are given in layout units, not device pixels. PaintPage scales the painter as a
// whole, so text and cells grow together.
constexpr int kBodyPx = 30;   // 3 mm characters
constexpr int kTitlePx = 50;  // 5 mm
constexpr double kPad = 8;    // inside a cell
// The column order is shared by the captions, shares and alignment flags here and by the texts
// array in layout. A new column has to be added in all of them at the same position.
constexpr int kColumns = 9;
constexpr std::array<const char*, kColumns> kHeads = {"階",   "部屋番号", "色",         "部屋名", "面積",
                                                  "面積計算式", "周長", "周長計算式", "済み"};
// Shares of the width, after the room list's own columns.
constexpr std::array<double, kColumns> kShares = {6, 7, 5, 16, 8, 26, 8, 26, 4};
// Numbers stand to the right of their cells.
constexpr std::array<bool, kColumns> kRight = {false, true, false, false, true, false, true, false, false};
// This column carries a colour box and no text: layout skips it when wrapping and PaintPage draws
// it separately.
constexpr int kColourColumn = 2;

// The pixel size is set, not the point size, because a point size would be converted with the
// device's resolution and no longer match the layout units.
QFont reportFont(int px, bool bold = false) {
  QFont f(cad::mapFontFamily(QStringLiteral("ＭＳ ゴシック")));
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// The text in lines no wider than width, broken between characters (the
// formulas have no blanks to break at); a line feed starts a new line.
QStringList wrapText(const QString& text, double width, const QFontMetricsF& fm) {
  // An empty text still gives one empty line, and a blank line inside the text keeps its height.
  // Carriage returns are dropped first, so a CR LF pair counts as one break.
  QStringList out;
  for (const QString& para : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
    QString cur;
    double w = 0;
    for (qsizetype i = 0; i < para.size(); ++i) {
      QString ch = para.mid(i, 1);
      // A character outside the basic plane takes two QChars. Both are taken together, as a break
      // between them would leave two unprintable halves.
      if (para.at(i).isHighSurrogate() && i + 1 < para.size()) ch = para.mid(i++, 2);
      const double cw = fm.horizontalAdvance(ch);
      // The test for an empty line lets a character wider than the cell stand alone instead of
      // producing empty lines. With width 100 and characters 30 wide, three fit (90) and the
      // fourth starts a new line.
      if (!cur.isEmpty() && w + cw > width) {
        out << cur;
        cur.clear();
        w = 0;
      }
      cur += ch;
      w += cw;
    }
    out << cur;
  }
  return out;
}

// The lowest byte is red. 0x00FF8000 gives red 0, green 128 and blue 255.
QColor bgrColor(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

}  // namespace

// The result of one layout run for one paper size, in layout units. cells and rowH run parallel to
// lines_, so the same index serves all three.
struct rptRoomList::Layout {
  double width = 0, height = 0;  // the printable area, in layout units
  // One more edge than there are columns: column c reaches from colX[c] to colX[c + 1], and the
  // last entry is the right border.
  std::array<double, kColumns + 1> colX{};
  double lineH = 0, ascent = 0, titleH = 0, titleAscent = 0;
  QStringList header;  // the header texts in lines
  double headerH = 0;  // title and header texts
  double headRowH = 0;
  std::vector<std::array<QStringList, kColumns>> cells;
  std::vector<double> rowH;
  std::vector<size_t> pageFirst;  // the first line of each page
};

rptRoomList::rptRoomList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("rptRoomList"));
  setWindowTitle(kReportTitle);
  auto* lay = new QVBoxLayout(this);
  imgPage = new QLabel(this);
  imgPage->setObjectName(QStringLiteral("imgPage"));
  imgPage->setAlignment(Qt::AlignCenter);
  lay->addWidget(imgPage, 1);
  auto* buttons = new QHBoxLayout;
  btnPrev = new QPushButton(QStringLiteral("前頁"), this);
  btnPrev->setObjectName(QStringLiteral("btnPrev"));
  lblPage = new QLabel(this);
  lblPage->setObjectName(QStringLiteral("lblPage"));
  lblPage->setMinimumWidth(80);
  lblPage->setAlignment(Qt::AlignCenter);
  btnNext = new QPushButton(QStringLiteral("次頁"), this);
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnPrint = new QPushButton(QStringLiteral("印刷"), this);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnClose = new QPushButton(QStringLiteral("閉じる"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  buttons->addWidget(btnPrev);
  buttons->addWidget(lblPage);
  buttons->addWidget(btnNext);
  buttons->addStretch();
  buttons->addWidget(btnPrint);
  buttons->addWidget(btnClose);
  lay->addLayout(buttons);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // one of them, perhaps starting a print.
  for (QPushButton* b : {btnPrev, btnNext, btnPrint, btnClose}) b->setAutoDefault(false);
  connect(btnPrev, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  connect(btnNext, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(btnPrint, &QPushButton::clicked, this, &rptRoomList::printPressed);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  // No rooms have been read yet, so this shows a page with captions only and sets the page label
  // and the button states.
  showPage(0);
}

rptRoomList::~rptRoomList() = default;

bool rptRoomList::ReportStart() {
  // Lines of an earlier run go first, so a start without a plan view shows an empty table instead
  // of old rooms.
  lines_.clear();
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("rptRoomList ReportStart CBView IsNothing"));
    showPage(0);
    return false;
  }
  construction_ = plan->GetUserAreaStr(VMP_SYSTEM_CONSTRUCTION);
  fileName_ = plan->GetUserAreaStr(VMP_SYSTEM_FILENAME);
  memo_ = plan->GetUserAreaStr(VMP_SYSTEM_MEMO);

  std::vector<RoomData> rooms;
  int room = 0;
  bool working = false, shown = false, pickable = false;
  // A drawing without this layer is no failure: the report then has its header and no lines, and
  // the result is still true.
  if (plan->GetLayerNameInfo(QStringLiteral("Room"), room, working, shown, pickable)) {
    plan->ClearElementMask();
    // Two conditions narrow the view's elements to group elements on the room layer. The mask is
    // state of the view itself, so it is cleared before use and again once the numbers have been
    // taken, before other calls look up elements.
    plan->SetElementMask(1, 1, static_cast<int>(cad::ElmType::Group));
    plan->SetElementMask(2, 1, room);
    const std::vector<int32_t> groups = plan->MaskedElements().numbers();
    plan->ClearElementMask();
    for (int32_t g : groups) {
      const QString name = plan->GetGroupData(g);
      if (name.isEmpty()) continue;
      int32_t elm = 0;
      RoomData data;
      // A room whose group element or record cannot be read is traced and left out; the remaining
      // rooms are still listed.
      if (!Com_GetGroupElm(*plan, name, elm) || !IO_GetRoomData(*plan, elm, data)) {
        Com_TraceError(QStringLiteral("rptRoomList IO_GetRoomData FuncFail"));
        continue;
      }
      rooms.push_back(std::move(data));
    }
  }
  // By room number: each later entry that is smaller trades places.
  std::vector<size_t> order(rooms.size());
  // Positions are sorted in place of the records, which saves moving whole records about.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Rooms with the same number may change their reading order. For 5a, 5b, 3 the 3 trades places
  // with 5a, giving 3, 5b, 5a, and the equal pair is then left as it stands.
  for (size_t j = 0; j + 1 < order.size(); ++j)
    for (size_t i = j + 1; i < order.size(); ++i)
      if (rooms[order[i]].nRoomNo < rooms[order[j]].nRoomNo) std::swap(order[i], order[j]);
  for (size_t k : order) {
    const RoomData& r = rooms[k];
    RoomListReportLine l;
    l.fldFloor = r.cStair;
    l.fldNumber = QString::number(r.nRoomNo);
    l.nColor = static_cast<uint32_t>(r.nRoomColor);
    l.fldName = r.cRoomName;
    // Area and length are rounded to text here with the drawing's own decimals, so preview and
    // print show the same figures.
    l.fldArea = Com_FormatByPrecision(*plan, r.dFloorArea, VMP_SYSTEM_DEC_AREA);
    l.fldAreaFormula = r.cFormulaArea;
    l.fldLength = Com_FormatByPrecision(*plan, r.dRoomLength, VMP_SYSTEM_DEC_LENG);
    l.fldLengthFormula = r.cFormulaLength;
    l.fldFixed = r.bRoomFixed ? QStringLiteral("済") : QStringLiteral("未");
    lines_.push_back(std::move(l));
  }
  showPage(0);
  return true;
}

rptRoomList::Layout rptRoomList::layout(QSizeF pageMm) const {
  Layout L;
  // At least 1 mm is assumed each way, because PaintPage divides by both values.
  L.width = std::max(pageMm.width(), 1.0) * kU;
  L.height = std::max(pageMm.height(), 1.0) * kU;
  double shares = 0;
  for (double s : kShares) shares += s;
  L.colX[0] = 0;
  // The shares need not add up to 100, as they are divided by their sum. They make 106 now, so on
  // the 277 mm preview the first column gets 2770 * 6 / 106, about 157 units or 15.7 mm.
  for (int c = 0; c < kColumns; ++c) L.colX[c + 1] = L.colX[c] + L.width * kShares[c] / shares;

  const QFontMetricsF fm(reportFont(kBodyPx));
  const QFontMetricsF tm(reportFont(kTitlePx, true));
  L.lineH = fm.lineSpacing();
  L.ascent = fm.ascent();
  L.titleH = tm.lineSpacing();
  L.titleAscent = tm.ascent();
  const struct {
    const char* caption;
    const QString& text;
  } fields[3] = {{"工事名称：", construction_}, {"図面名称：", fileName_}, {"備考：", memo_}};
  // Caption and text are wrapped as one string, so a long memo or one with line feeds takes more
  // header lines and leaves less room for rows on each page.
  for (const auto& f : fields) L.header << wrapText(QString::fromUtf8(f.caption) + f.text, L.width, fm);
  L.headerH = L.titleH + L.header.size() * L.lineH + L.lineH / 2;
  L.headRowH = L.lineH + 2 * kPad;

  L.cells.reserve(lines_.size());
  L.rowH.reserve(lines_.size());
  for (const RoomListReportLine& l : lines_) {
    const QString texts[kColumns] = {l.fldFloor, l.fldNumber,        QString(),   l.fldName,         l.fldArea,
                                     l.fldAreaFormula, l.fldLength, l.fldLengthFormula, l.fldFixed};
    std::array<QStringList, kColumns> cell;
    // Starting from one line keeps a row high enough for the colour box even when its texts are
    // short.
    qsizetype most = 1;
    for (int c = 0; c < kColumns; ++c) {
      if (c == kColourColumn) continue;
      // The padding is taken off on both sides, matching the place where cellText starts to draw.
      cell[c] = wrapText(texts[c], L.colX[c + 1] - L.colX[c] - 2 * kPad, fm);
      most = std::max(most, cell[c].size());
    }
    L.cells.push_back(std::move(cell));
    L.rowH.push_back(most * L.lineH + 2 * kPad);
  }

  // A line goes to the next page when it would reach below this one; a page
  // holds at least one line however tall.
  const double top = L.headerH + L.headRowH;
  // The first page exists even without rows, so the page count is at least 1 and showPage can
  // clamp to it.
  L.pageFirst.push_back(0);
  double y = top;
  for (size_t i = 0; i < L.rowH.size(); ++i) {
    // With height 1900, top 300 and rows of 900, 800 and 100, the second row would reach 2000 and
    // opens page two; the third then ends at 1200 and stays there. The second condition keeps an
    // oversized first row from being moved on and leaving an empty page behind.
    if (y + L.rowH[i] > L.height && i != L.pageFirst.back()) {
      L.pageFirst.push_back(i);
      y = top;
    }
    y += L.rowH[i];
  }
  return L;
}

int rptRoomList::PageCount(QSizeF pageMm) const { return static_cast<int>(layout(pageMm).pageFirst.size()); }

void rptRoomList::PaintPage(QPainter& p, int page, QSizeF pageMm) const {
  const Layout L = layout(pageMm);
  const int pages = static_cast<int>(L.pageFirst.size());
  // Left before the painter is saved or changed, so a page number out of range draws nothing and
  // needs no restore.
  if (page < 0 || page >= pages || !p.device()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Maps layout units to device pixels. The preview is 831 pixels wide for 2770 units, a factor of
  // 0.3.
  p.scale(p.device()->width() / L.width, p.device()->height() / L.height);
  QPen pen(Qt::black);
  pen.setWidthF(1);  // 0.1 mm
  p.setPen(pen);
  const QFont body = reportFont(kBodyPx);
  const QFont title = reportFont(kTitlePx, true);
  const QFontMetricsF fm(body);

  // Header: the title, the page, the drawing's three texts.
  p.setFont(title);
  p.drawText(QPointF(0, L.titleAscent), kReportTitle);
  p.setFont(body);
  const QString pageText = QStringLiteral("%1 / %2").arg(page + 1).arg(pages);
  p.drawText(QPointF(L.width - fm.horizontalAdvance(pageText), L.titleAscent), pageText);
  double y = L.titleH;
  for (const QString& line : L.header) {
    p.drawText(QPointF(0, y + L.ascent), line);
    y += L.lineH;
  }
  y = L.headerH;

  auto cellText = [&](int c, double top, const QStringList& lines) {
    const double x1 = L.colX[c] + kPad, x2 = L.colX[c + 1] - kPad;
    double ty = top + kPad;
    for (const QString& line : lines) {
      // Right alignment is worked out line by line, so a wrapped number keeps each of its lines
      // against the right edge.
      const double x = kRight[c] ? x2 - fm.horizontalAdvance(line) : x1;
      p.drawText(QPointF(x, ty + L.ascent), line);
      ty += L.lineH;
    }
  };

  // Column captions on grey.
  p.fillRect(QRectF(0, y, L.width, L.headRowH), QColor(224, 224, 224));
  for (int c = 0; c < kColumns; ++c) {
    const QString head = QString::fromUtf8(kHeads[c]);
    const double x = (L.colX[c] + L.colX[c + 1] - fm.horizontalAdvance(head)) / 2;
    p.drawText(QPointF(x, y + kPad + L.ascent), head);
  }
  p.drawRect(QRectF(0, y, L.width, L.headRowH));
  // The vertical rules are drawn last, from here down to the last row, since the lower end is
  // known only after the rows.
  const double gridTop = y;
  y += L.headRowH;

  const size_t first = L.pageFirst[static_cast<size_t>(page)];
  // A page ends where the next one begins; the last page has no successor and runs to the end of
  // the lines.
  const size_t end = page + 1 < pages ? L.pageFirst[static_cast<size_t>(page) + 1] : lines_.size();
  for (size_t i = first; i < end; ++i) {
    const double h = L.rowH[i];
    for (int c = 0; c < kColumns; ++c) {
      if (c == kColourColumn) {
        // The box is one text line high and stays at the top of the cell, level with the first
        // line of the other columns, however tall the row is.
        const QRectF box(L.colX[c] + kPad, y + kPad, L.colX[c + 1] - L.colX[c] - 2 * kPad, L.lineH);
        p.fillRect(box, bgrColor(lines_[i].nColor));
        p.drawRect(box);
      } else {
        cellText(c, y, L.cells[i][c]);
      }
    }
    y += h;
    p.drawLine(QPointF(0, y), QPointF(L.width, y));
  }
  for (int c = 0; c <= kColumns; ++c) p.drawLine(QPointF(L.colX[c], gridTop), QPointF(L.colX[c], y));
  p.restore();
}

bool rptRoomList::PrintOn(QPagedPaintDevice& device) const {
  QPainter p;
  if (!p.begin(&device)) return false;
  // There are 25.4 mm to the inch, so 600 dpi gives about 23.6 pixels per mm. The page size in mm
  // follows from the device's own pixel size.
  const double dpmmX = device.logicalDpiX() / 25.4, dpmmY = device.logicalDpiY() / 25.4;
  if (dpmmX <= 0 || dpmmY <= 0) return false;
  const QSizeF pageMm(device.width() / dpmmX, device.height() / dpmmY);
  const int pages = PageCount(pageMm);
  for (int i = 0; i < pages; ++i) {
    // The device already stands on its first page after begin, so a new page is asked for only
    // between pages.
    if (i > 0 && !device.newPage()) return false;
    PaintPage(p, i, pageMm);
  }
  return p.end();
}

void rptRoomList::showPage(int page) {
  const QSizeF pageMm(kReportPreviewWidthMm, kReportPreviewHeightMm);
  const int pages = PageCount(pageMm);
  // Page numbers beyond either end are brought back into range, so the two page buttons can simply
  // pass one less or one more.
  page_ = std::clamp(page, 0, pages - 1);
  constexpr double kPxPerMm = 3;
  QImage img(int(pageMm.width() * kPxPerMm), int(pageMm.height() * kPxPerMm), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is turned into a pixmap.
    QPainter p(&img);
    PaintPage(p, page_, pageMm);
  }
  imgPage->setPixmap(QPixmap::fromImage(img));
  lblPage->setText(QStringLiteral("%1 / %2").arg(page_ + 1).arg(pages));
  btnPrev->setEnabled(page_ > 0);
  btnNext->setEnabled(page_ + 1 < pages);
}

void rptRoomList::printPressed() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  // Closing the printer dialog without accepting leaves quietly and returns to the preview; only a
  // failed print is traced and reported.
  if (!ShowPrinterDialog(&printer, QStringLiteral("印刷"))) return;
  if (!PrintOn(printer)) {
    Com_TraceError(QStringLiteral("rptRoomList PrintOn FuncFail"));
    MsgBox(kPrintFailedMessage, vbExclamation);
  }
}

void rptRoomList_Show(VertViewIf* Form) {
  rptRoomList report(Form ? Form->widget() : nullptr);
  {
    // The hourglass while the rooms are read; the default again as the preview shows.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    report.m_fView = Form;
    report.ReportStart();
    QGuiApplication::restoreOverrideCursor();
  }
  ShowModal(&report);
}

}  // namespace qdmx
