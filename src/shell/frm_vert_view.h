#pragma once
// The drawing window: the plan view CBView, the elevation view CB of one
// developed room, the finish grid spGather of that room's take-off items,
// and the two splitters between them. It routes the views' events to the
// command manager and the status bar, keeps the developed room's record and
// wall table, commits memo and formula edits of the grid, and asks to save
// a changed drawing when it is closed.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "data/io_records.h"
#include "core/program_context.h"

class QFrame;
class QGroupBox;
class QPushButton;

namespace qdmx::cad {
class CadControl;
class CadView;
}  // namespace qdmx::cad

namespace qdmx {

class SpreadGrid;
class frmMain;

// Switches the input method of a window off (formula cells take no kana).
void Gen_ImeOff(QWidget* window);

class frmVertView : public QWidget, public VertViewIf {
  Q_OBJECT
 public:
  // Finish grid columns used here.
  static constexpr int kColPart = 1;
  static constexpr int kColMemo = 7;
  static constexpr int kColFormula = 8;
  static constexpr int kColValue = 9;
  static constexpr int kMemoBytes = 20;

  frmVertView(frmMain* main, QWidget* parent = nullptr);
  ~frmVertView() override;

  // Form_Load: elevation view emptied and set up, plan view prepared, snapshot.
  void Form_Load();

  // ---- VertViewIf ----------------------------------------------------------------
  void CBEnable() override;
  short GetActiveCB() const override;
  short GetViewMode() const override { return nViewMode_; }
  void SetFocus() override;
  void SetCaption(const QString& caption) override { setWindowTitle(caption); }
  QWidget* widget() override { return this; }

  // ---- display ---------------------------------------------------------------------
  // 0 plan display, 1 development display.
  void SetViewMode(short nMode) { nViewMode_ = nMode; }
  // Shows or hides CB, the splitters, the finish grid and their frames, then
  // lays the window out again.
  void SetDevControlsVisible(bool bVisible);
  void ShowPlanDisplay() { SetDevControlsVisible(false); }
  void ShowDevDisplay(bool bDev) override;
  void SetPaneButtonsVisible(bool bVisible) override;
  // The pane buttons: 0 拾い設定 and 2 拾い立面 start the take-off (code 21) in
  // the plan or the strip, 1 建具 and 3 建具立面 the fitting placements 29 and 30.
  void cmdButton_Click(int index);
  void Form_Resize();
  // Development layout with the vertical splitter at x and the horizontal at y (twips).
  void SizeControls(int nSplitX, int nSplitY);
  void FocusPlanView();
  void FocusElevView();

  // ---- the developed room ------------------------------------------------------------
  bool SetRoomData(const RoomData& data) override;  // the fixed flag and colour are not kept
  bool GetRoomData(RoomData& data) const override;
  void SetWallData(const std::vector<int32_t>& nRoom, short nCnt, const std::vector<double>& dWall,
                   short nWallCnt, double dWallHeight, const QString& cGroup) override;
  void GetRoomGroup(QString& cGroup) const { cGroup = cGroup_; }
  QString GetRoomGroup() const override { return cGroup_; }
  // The wall holding dX; its rectangle as five closed points (arrays of 5).
  bool GetWallArea(double dX, double dY, short& nArea, double* dAreaX, double* dAreaY) const override;
  // Fills the finish grid for the developed room.
  void SetSpreadData() override;

  // ---- change snapshot -----------------------------------------------------------------
  void UpdateElmInfo() override;
  // True when elements were added or deleted, or a record, the drawing's
  // own area or an element's layer, group or attributes changed since the snapshot.
  bool IsUpdated() const override;

  // ---- closing -----------------------------------------------------------------------------
  // Form_QueryUnload: true when the window may close (saved, not saved by
  // choice, or unchanged); false keeps it (and the program) open.
  bool QueryUnload();

  // A plan click in the development display with no command: the clicked
  // wall of the developed room fills the elevation view.
  void MoveSelectPosition(double x, double y);

  // ---- finish grid -----------------------------------------------------------------------
  void spGather_EnterCell(int col, int row);
  void spGather_EditChange(int col, int row);
  // Commits a memo or formula cell as Enter does; false when the input is
  // refused (the editor stays open).
  bool spGather_Commit(int col, int row);
  bool IsItemRow(int row) const;

  // ---- controls ------------------------------------------------------------------------------
  cad::CadControl* CBView = nullptr;
  cad::CadControl* CB = nullptr;
  cad::CadView* CBViewWidget = nullptr;
  cad::CadView* CBWidget = nullptr;
  QGroupBox* fraPlan = nullptr;
  QGroupBox* fraVert = nullptr;
  QGroupBox* fraGather = nullptr;
  QFrame* imgSplitter = nullptr;
  QFrame* ImgSplitter2 = nullptr;
  QFrame* picSplitter = nullptr;
  QFrame* picSplitter2 = nullptr;
  SpreadGrid* spGather = nullptr;
  QPushButton* cmdButton[4] = {nullptr, nullptr, nullptr, nullptr};

  int splitXTwips() const { return splitX_; }
  int splitYTwips() const { return splitY_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void connectPlanView();
  void connectElevView();
  void onButtonDown(cad::CadControl* view, int button, double x, double y, int shift);
  void onButtonUp(cad::CadControl* view, int button, double x, double y, int shift);
  void onKeyDown(cad::CadControl* view, int key, int shift);
  void onKeyPress(cad::CadControl* view, int ascii);
  void onGotFocus(short nActive);
  void onCurrentCellChanged(int newCol, int newRow, int oldCol, int oldRow);
  bool findItem(int row, QString& cGroup, int32_t& nElm, GatherData& data) const;
  void showPrompt(const QString& text);
  QByteArray contentDigest() const;

  frmMain* main_ = nullptr;
  short nViewMode_ = 0;
  short nActiveCB_ = 0;
  double dPanX_ = 0, dPanY_ = 0;
  bool bSplitDrag_ = false, bSplitDrag2_ = false;
  int dragOffset_ = 0;
  int splitX_ = 0, splitY_ = 0;  // twips

  RoomData room_;
  std::vector<int32_t> nRoom_;
  short nCnt_ = 0;
  std::vector<double> dWall_;
  short nWallCnt_ = 0;
  double dWallHeight_ = 0;
  QString cGroup_;

  int snapshotCount_ = 0;
  int32_t snapshotLast_ = 0;
  QByteArray snapshotDigest_;
};

}  // namespace qdmx
