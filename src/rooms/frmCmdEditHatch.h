#pragma once
// The hatching edit dialog "ハッチング編集": pattern (a click on the preview
// opens the picker), angle, density step and frame width of one take-off
// item's hatch.
#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace qdmx {

class HatchPicture;

// The label of a part category (0 "部屋" ... 12 "文字"); empty for any other.
QString EditHatch_CategoryLabel(short nCategory);
// Shows the pattern in the preview: white background, its picture, the name
// in the tag. The name is kept when there is no picture to show (the box is
// then empty) and the result is False.
bool HatchForm_ShowPattern(HatchPicture& pic, const QString& cName);
// The first density step 0..2 whose scale (0.5, 0.3, 0.1 divided by the
// drawing scale) lies less than 0.1 from dScale; 0 when none does.
short EditHatch_DensityStep(double dScale, double dDrawingScale);

class frmCmdEditHatch : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdEditHatch(QWidget* parent = nullptr);

  // The colour is not shown; the angle is rounded to whole degrees (halves to even).
  void SetHatchInfo(const QString& cName, int32_t nColor, double dAngle, double dScale, int nFrame,
                    short nCategory);
  // Colour -1 (kept); the scale of the slider's step. True.
  bool GetHatchInfo(QString& cName, int32_t& nColor, double& dAngle, double& dScale, int& nFrame) const;
  bool IsOK() const { return bOK_; }

  QLabel* Label1 = nullptr;
  QLabel* lblPart = nullptr;
  HatchPicture* picHatch = nullptr;
  QSpinBox* imnAng = nullptr;
  QSpinBox* imnFrame = nullptr;
  QSlider* sldHatch = nullptr;
  QPushButton* cmdRet[2] = {nullptr, nullptr};

 private:
  void onPicture();
  bool bOK_ = false;
};

}  // namespace qdmx
