#pragma once
// The settings dialog "環境設定": colours, line types and widths, hatches,
// decimals, formula texts, fonts, room colours and the mouse wheel of the
// drawing. Filled from the open drawing's system area in both modes; 確定
// writes the drawing (property values) or System.Ini (master values).
#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace qdmx {

class HatchPicture;
class VertViewIf;

// A button that shows a colour (0x00BBGGRR) as its face.
class ColorButton : public QPushButton {
  Q_OBJECT
 public:
  explicit ColorButton(const QString& objectName, QWidget* parent = nullptr);
  uint32_t colour() const { return bgr_; }
  void setColour(uint32_t bgr);
  QSize sizeHint() const override { return {36, 20}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  uint32_t bgr_ = 0xFFFFFF;
};

// 0x00BBGGRR and back.
QColor Env_ToQColor(uint32_t bgr);
uint32_t Env_FromQColor(const QColor& c);

// The pictures of the drawing control's line types, first type first.
QList<QIcon> Env_LineTypeImages();

class frmEnvironment : public QDialog {
  Q_OBJECT
 public:
  explicit frmEnvironment(QWidget* parent = nullptr);

  // False: property values (the drawing); True: master values (System.Ini).
  void setData(bool bMode);
  bool mode() const { return bMode_; }
  void GetUserAreaData();
  bool WriteIniFile();
  // Shows a pattern in preview i; False (name kept, preview empty) when its
  // picture cannot be loaded.
  bool SetHatchType(int i, const QString& cName);
  bool SetImage();
  bool SetFontList();
  // The INI text of every key 0 to 99 as the controls hold it.
  QStringList IniValues() const;

  ColorButton* cmdColor[21] = {};
  QComboBox* imcLineType[22] = {};
  QSpinBox* imnLineWidth[22] = {};
  HatchPicture* picHatch[6] = {};
  QSlider* sldHatch[6] = {};
  QSpinBox* imnAng[6] = {};
  QSpinBox* imnFrame[6] = {};
  QComboBox* cmbDec[4] = {};
  QCheckBox* chkFormula = nullptr;
  QSpinBox* imnFormlaHeight = nullptr;
  QComboBox* cmbFormulaFrame = nullptr;
  QComboBox* cmbFont = nullptr;
  QComboBox* cmbSysFont = nullptr;
  QGroupBox* fraRoomColor = nullptr;
  QRadioButton* optRoomColor[2] = {nullptr, nullptr};
  QCheckBox* ChkRoomColorDisp = nullptr;
  QGroupBox* Frame7 = nullptr;
  QCheckBox* Check1 = nullptr;
  QPushButton* cmdRet[2] = {nullptr, nullptr};

 private:
  void onColour(int i);
  void onPicture(int i);
  void onFormula();
  void onRet(int i);

  bool bMode_ = false;
};

}  // namespace qdmx
