#pragma once
// The batch renumbering dialog: every room of every drawing of the data
// folder and of the open drawing in one grid, sorted, numbered and typed
// over, then written back on 更新 into each drawing whose numbers changed.
// Other drawings are read and written through a hidden control; the open
// drawing is taken from the plan view, so unsaved rooms are listed too.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QPushButton;

namespace qdmx::cad {
class CadControl;
class CadDocument;
}  // namespace qdmx::cad

namespace qdmx {

class SpreadGrid;
class VertViewIf;

// One room of the grid.
struct RoomNoBatchRow {
  QString cFilePath;   // the drawing's file
  bool bOpen = false;  // of the open drawing (the plan view)
  int16_t nRoomType = 0;
  int16_t nOldNo = 0;
  int16_t nNewNo = 0;
  int16_t nFinishClassCode = 0;
  QString cRoomName;
  QString cStair;
  int16_t nPartCount = 0;
  int32_t nElm = 0;    // the room's group element in its drawing
  QString cGroupName;
};

// 0 inner ("内"), 1 outer (floor "GG", "外"), 2 misc (floor "ZZ", "雑").
int RoomNoBatch_Kind(const QString& cStair);

class frmCmdRoomNoBatchEdit : public QDialog {
  Q_OBJECT
 public:
  // Loads the rows (hourglass while it runs).
  explicit frmCmdRoomNoBatchEdit(VertViewIf* Form, QWidget* parent = nullptr);
  ~frmCmdRoomNoBatchEdit() override;

  const std::vector<RoomNoBatchRow>& rows() const { return rows_; }

  // The regular *.VMP files (any case) directly in the folder, in the order
  // the folder lists them; links and folders are left out.
  static QStringList RoomNoBatch_ListFiles(const QString& cFolder);

  // Sort keys: 0 new number, 1 room name; -1 the initial sort (kind, number, floor).
  void RoomNoBatch_Sort(int nKey);
  // 一括採番 / 範囲採番.
  void RoomNoBatch_NumberAll();
  void RoomNoBatch_NumberRange();
  // 更新: writes and saves; the texts of what failed, empty when all succeeded.
  QStringList RoomNoBatch_Update();
  // The numbers of the changed rows of one drawing into the view; the count written.
  int RoomNoBatch_WriteNumbers(cad::CadDocument& view, bool bOpen, const QString& cPath);

  SpreadGrid* vaSpread = nullptr;
  QPushButton* cmdNameSort = nullptr;
  QPushButton* cmdNoSort = nullptr;
  QPushButton* cmdNumberAll = nullptr;
  QPushButton* cmdNumberRange = nullptr;
  QPushButton* cmdUpdate = nullptr;
  QPushButton* cmdCancel = nullptr;

 public slots:
  void done(int r) override;  // every close removes the room highlight

 private:
  void setupGrid();
  void RoomNoBatch_Collect();
  void RoomNoBatch_CollectFile(cad::CadDocument& view, const QString& cPath, bool bOpen);
  // A hidden control with the file loaded; null when it cannot be loaded.
  std::unique_ptr<cad::CadControl> loadHidden(const QString& cPath);
  void fillGrid();
  void setRowNumber(int row, int16_t n);
  void onClicked(int col, int row);
  void onChanged(int col, int row);
  void highlightRow(int row);
  void sortButton(int nKey);
  void update();

  VertViewIf* Form_ = nullptr;
  std::vector<RoomNoBatchRow> rows_;
  int nSortKey_ = 0;  // 0 number, 1 name
  int nSortDir_ = 0;  // 0 ascending, 1 descending
  int nHighlightRow_ = 0;
  bool filling_ = false;
};

}  // namespace qdmx
