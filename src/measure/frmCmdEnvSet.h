#pragma once
// 環境設定 of the measuring program: the colours of the view and of the
// measured figures, the line types and widths of plan and elevation
// drawings, the hatch of measured areas and the rounding decimals, as the
// open drawing's system area holds them. OK writes them back and applies
// them to the view at once; ｷｬﾝｾﾙ stores nothing.
#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace qdmx {
class ColorButton;
class HatchPicture;
}  // namespace qdmx

namespace qdmx::measure {

class frmCmdEnvSet : public QDialog {
  Q_OBJECT
 public:
  // The load event: line-type lists filled, controls from the drawing.
  explicit frmCmdEnvSet(QWidget* parent = nullptr);

  // 0 長さ拾い, 1 面積拾い, 2 背景色, 3 ラバー, 4 カーソル.
  ColorButton* cmdColor[5] = {};
  // 0 plan, 1 elevation.
  QComboBox* imcLineType[2] = {};
  QSpinBox* imnLineWidth[2] = {};
  QComboBox* cmbAreaBeam = nullptr;
  QComboBox* cmbAreaCalBeam = nullptr;
  QComboBox* cmbLengthBeam = nullptr;
  QComboBox* cmbLengthCalBeam = nullptr;
  HatchPicture* picHatch = nullptr;  // its Tag: the pattern name
  QSlider* sldHatch = nullptr;
  QSpinBox* imnAng = nullptr;
  QSpinBox* imnFrame = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;

 private:
  void cmdColor_Click(int index);
  void picHatch_Click();
  void CmdOK_Click();
};

// Both line-type lists emptied and filled with the control's line types.
void EnvSet_InitLineTypes(frmCmdEnvSet& form);
// Every control from the drawing's system area.
void EnvSet_LoadControls(frmCmdEnvSet& form);
// The sample of a pattern: its picture on white with the density slider
// on, or for "ペイント" the area colour alone with the slider off. The
// sample's tag becomes the name. True.
bool EnvSet_DrawHatchSample(frmCmdEnvSet& form, HatchPicture& pic, const QString& cName);
// Every control into the drawing's system area, then the colours, palette
// and font onto the view.
void EnvSet_Save(frmCmdEnvSet& form);
// Whether a decimal box's text is one of the listed digits ("2", "3", "4").
bool EnvSet_IsDecimalText(const QString& text);

inline const QString kEnvSetCaption = QStringLiteral("環境設定");
inline const QString kEnvSetDecimalMessage = QStringLiteral("小数桁は 2、3、4 のいずれかを指定して下さい");

}  // namespace qdmx::measure
