#pragma once
// The RC import dialog "RCファイルインポート": a structural drawing in a
// preview, the floor to import (named by the floor table 階情報.CSV beside
// the file) and the size range of room areas; afterwards, on the preview
// reduced to that floor, the room area analysis (rc_area_analysis.h) and its
// answer (AnalRCArea, GetAreaData). Its inputs are remembered in
// Formdata.ini.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qdmx::cad {
class CadControl;
class CadView;
}  // namespace qdmx::cad

namespace qdmx {

class NumberBox;

class frmCmdImportRCFile : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kFirstFloorLayer = 5;
  static constexpr int kLastFloorLayer = 197;

  // Form load: OK flag off, インポート disabled.
  explicit frmCmdImportRCFile(QWidget* parent = nullptr);
  ~frmCmdImportRCFile() override;

  // Loads the drawing (the program's own format) into the preview, shows
  // only layers 0 to 3, lists the floors and restores the remembered inputs.
  // False when the file does not load (empty preview and floor list).
  bool SetFileName(const QString& cFileName);
  bool IsOK() const { return bOK_; }
  // The chosen floor's layer and entry text; False without a choice.
  bool GetLayerNo(int& nLayerNo, QString& cLayerName) const;
  // The floor code of a floor layer: its name before the first "_"; empty
  // when the name holds none.
  QString GetStair(int nLayerNo) const;
  // The floor name of a code from the floor table beside the file (first
  // line of 3 fields or more whose second field is the code); the code
  // itself without a table or a match.
  QString GetStairName(const QString& cStair) const;
  // Leaves only layers 0 to 3 and the floor's layers n - 1 and n in the
  // preview and saves it in the program's own format; a failed save leaves
  // no file of that name, so the load after it fails and is told.
  bool SaveImportData(const QString& cFileName, int nLayerNo);
  // The room areas of the reduced preview with the size range taken at
  // インポート; their count.
  int AnalRCArea();
  int GetAreaCount() const { return static_cast<int>(areas_.size()); }
  bool GetAreaData(int nIndex, int& nPCnt, std::vector<double>& dPolyX, std::vector<double>& dPolyY) const;

  void SaveSettings();
  void LoadSettings();

  // The preview's events (also called by tests in place of the user).
  void previewMouseMove(double x, double y);
  void previewWheel(int delta);
  void keyDown(int vk);

  cad::CadControl& CBTmp() { return *tmp_; }
  double minAreaSize() const { return dMinAreaSize_; }
  double maxAreaSize() const { return dMaxAreaSize_; }

  // The controls, by the names the dialog has always had.
  cad::CadView* CBTmpView = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cmbFloorList = nullptr;
  NumberBox* imMinAreaSize = nullptr;
  NumberBox* imMaxAreaSize = nullptr;
  NumberBox* imnHeightMinAreaSize = nullptr;
  NumberBox* imnHeightMaxAreaSize = nullptr;
  NumberBox* imnWidthMinAreaSize = nullptr;
  NumberBox* imnWidthMaxAreaSize = nullptr;
  QPushButton* cmdImport = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* lblCoord = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildControls();
  void onFloorChosen();
  void onImport();
  void onCancel();
  // Layers 0 to 3 and the given ones shown and pickable, all others not;
  // names and working flags stay.
  void showLayers(int floorLayer);

  std::unique_ptr<cad::CadControl> tmp_;
  bool bOK_ = false;
  QString cFileName_;
  double dMinAreaSize_ = 0;
  double dMaxAreaSize_ = 0;
  std::vector<int32_t> areas_;
};

}  // namespace qdmx
