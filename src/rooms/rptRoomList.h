#pragma once
// The room list report: every room of layer "Room" sorted by room number,
// one line each with its colour box, under a header with the drawing's
// construction name, file name and memo on every landscape page. One page
// painter serves the preview, printers and PDF files alike; the report
// window is the modal preview with its print button.
#include <QDialog>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QPushButton;

namespace qdmx {

class VertViewIf;

// One detail line: the fields as printed.
struct RoomListReportLine {
  QString fldFloor;
  QString fldNumber;
  uint32_t nColor = 0;  // RoomData.nRoomColor (0x00BBGGRR)
  QString fldName;
  QString fldArea;
  QString fldAreaFormula;
  QString fldLength;
  QString fldLengthFormula;
  QString fldFixed;  // "済" or "未"
};

class rptRoomList : public QDialog {
  Q_OBJECT
 public:
  explicit rptRoomList(QWidget* parent = nullptr);
  ~rptRoomList() override;

  // The drawing window whose plan is reported.
  VertViewIf* m_fView = nullptr;

  // Reads the rooms of the plan (sorted by number) and the header texts,
  // and shows the first page. False without a plan view.
  bool ReportStart();
  const std::vector<RoomListReportLine>& lines() const { return lines_; }
  // The construction name, file name and memo of the header.
  const QString& construction() const { return construction_; }
  const QString& fileName() const { return fileName_; }
  const QString& memo() const { return memo_; }

  // The pages the report takes on paper whose printable area is pageMm.
  int PageCount(QSizeF pageMm) const;
  // Paints one page (0-based) on a painter whose device's printable area is
  // pageMm, its origin at the top left of that area.
  void PaintPage(QPainter& painter, int page, QSizeF pageMm) const;
  // Every page on a printer or PDF file; False when it cannot be painted on.
  bool PrintOn(QPagedPaintDevice& device) const;

  // The preview page shown (0-based) and the preview's controls.
  int currentPage() const { return page_; }
  QLabel* imgPage = nullptr;
  QLabel* lblPage = nullptr;
  QPushButton* btnPrev = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  struct Layout;
  Layout layout(QSizeF pageMm) const;
  void showPage(int page);
  void printPressed();

  std::vector<RoomListReportLine> lines_;
  QString construction_;
  QString fileName_;
  QString memo_;
  int page_ = 0;
};

// The report start: the hourglass until the preview shows, the report
// given the drawing window, shown modally.
void rptRoomList_Show(VertViewIf* Form);

// The preview's page (A4 landscape less 10 mm all round) in mm.
inline constexpr double kReportPreviewWidthMm = 277;
inline constexpr double kReportPreviewHeightMm = 190;

inline const QString kReportTitle = QStringLiteral("部屋一覧");
inline const QString kPrintFailedMessage = QStringLiteral("印刷できませんでした。");

}  // namespace qdmx
