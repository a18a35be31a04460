#pragma once
// The CAD import dialog "CAD図面ファイルのインポート": the file in a preview,
// the filters that say which lines are walls (colours, line types, widths,
// layers, a minimum length, a range window, a sample line), the highlight of
// the lines that pass, 変換 (the area detection, area_detection.h) and the
// answer read after it is hidden (IsOK, GetAreaCount, GetAreaData). Its
// inputs are remembered in Formdata.ini. And the floor dialog "階選択".
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "import/area_detection.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace qdmx::cad {
class CadControl;
class CadView;
}  // namespace qdmx::cad

namespace qdmx {

class NumberBox;

class frmCmdImportCADFile : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kColorItems = 32;

  // Form load: OK flag off, 変換 and 確定 disabled, the four switches on,
  // the colour, line type and width choices filled, imMaxAreaSize 10000.
  explicit frmCmdImportCADFile(QWidget* parent = nullptr);
  ~frmCmdImportCADFile() override;

  // Loads the CAD file into the preview by its ending (.DXF, .JWC/.JWW,
  // .P21/.SFC, in any case); polylines are exploded into lines and the
  // layers holding elements are listed. False (with the message) for any
  // other ending or a file the reader refuses.
  bool SetFileName(const QString& cFileName);
  // Saves the preview in the program's own format (a failed save leaves no
  // file of that name), then restores the remembered settings. Always False.
  bool SaveImportData(const QString& cFileName);

  bool IsOK() const { return bOK_; }
  int GetAreaCount() const { return static_cast<int>(areas_.size()); }
  // The points of area nIndex (closed: first = last); False outside the list
  // or when its polyline is gone.
  bool GetAreaData(int nIndex, int& nPCnt, std::vector<double>& dPolyX, std::vector<double>& dPolyY) const;

  // The conditions as the controls hold them now.
  area::CadImportConditions Conditions() const;
  void SetSelectCondition();
  // Shows the lines that pass the filters, the range and the minimum length.
  void ShowSelectLines();
  // A colour entry n (1..32): "color:" n, key "_" n. False when n is out of
  // range or listed already.
  bool AddColorItem(int n);
  void SaveSettings();
  void LoadSettings();
  // The layers that hold elements, in layer order, into 画層; an unnamed one
  // is named "LayerNo" and its number + 1 first.
  void FillLayerChoice();

  // The preview's events (also called by tests in place of the user).
  void previewButtonDown(int button, double x, double y);
  void previewMouseMove(double x, double y);
  void previewWheel(int delta);
  // Arrows move the visible window by a tenth, keypad + and - zoom to 0.8 and
  // 1.2, Esc ends picking.
  void keyDown(int vk);

  cad::CadControl& CBTmp() { return *tmp_; }
  int32_t loadedLastElement() const { return nLoadedLast_; }
  const std::vector<int32_t>& areaElements() const { return areas_; }
  bool referencing() const { return bRef_; }
  int rangeState() const { return nAreaState_; }

  // The controls, by the names the dialog has always had.
  cad::CadView* CBTmpView = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QCheckBox*, 4> chkUse{};
  std::array<QFrame*, 4> frmSettings{};
  QComboBox* cmbSelColor = nullptr;
  QComboBox* cmbSelTyp = nullptr;
  QComboBox* cmbSelThk = nullptr;
  QComboBox* cmbSelLay = nullptr;
  QListWidget* lstCol = nullptr;
  QListWidget* lstTyp = nullptr;
  QListWidget* lstThk = nullptr;
  QListWidget* lstLay = nullptr;
  QPushButton* cmdAddCol = nullptr;
  QPushButton* cmdAddTyp = nullptr;
  QPushButton* cmdAddThk = nullptr;
  QPushButton* cmdAddLay = nullptr;
  QPushButton* cmdDelCol = nullptr;
  QPushButton* cmdDelTyp = nullptr;
  QPushButton* cmdDelThk = nullptr;
  QPushButton* cmdDelLay = nullptr;
  QPushButton* chkRef = nullptr;
  QPushButton* chkArea = nullptr;
  QPushButton* cmdRedraw = nullptr;
  NumberBox* imMinLength = nullptr;
  NumberBox* imnHeightMinAreaSize = nullptr;
  NumberBox* imnHeightMaxAreaSize = nullptr;
  NumberBox* imnWidthMinAreaSize = nullptr;
  NumberBox* imnWidthMaxAreaSize = nullptr;
  NumberBox* imMinAreaSize = nullptr;
  NumberBox* imMaxAreaSize = nullptr;
  QLabel* lblCoord = nullptr;
  QProgressBar* Progress = nullptr;
  QPushButton* CmdConvert = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildControls();
  void connectPreview();
  void onConvert();
  void onOK();
  void onCancel();
  void onRefToggled(bool on);
  void onAreaToggled(bool on);
  void onRedraw();
  void onUse(int i);
  void addTextEntry(QComboBox* combo, QListWidget* list);
  void deleteTextEntry(QListWidget* list);
  void onAddColor();
  void onDeleteColor();
  void explodePolylines();
  void endPicking();
  bool rangeInForce() const;
  bool restoreTextList(const QString& stored, QComboBox* combo, QListWidget* list);
  void addColorEntry(int n);

  std::unique_ptr<cad::CadControl> tmp_;
  bool bOK_ = false;
  bool bRef_ = false;
  int nAreaState_ = 0;  // 0 none, 1 first corner, 2 second corner
  double dX1_ = 0, dY1_ = 0, dX2_ = 0, dY2_ = 0;
  int32_t nLoadedLast_ = 0;
  std::vector<int32_t> areas_;
};

// The floor dialog "階選択": the floors of the finish master ("C" rows);
// OK only after a choice.
class frmCmdImportCADFile2 : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdImportCADFile2(QWidget* parent = nullptr);
  // The chosen floor; True after OK.
  bool GetStair(QString& cStair) const;

  QComboBox* cmbStair = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;

 private:
  bool bRet_ = false;
};

}  // namespace qdmx
