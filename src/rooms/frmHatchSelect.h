#pragma once
// The hatch pattern picker "ハッチングパターン" and what every hatch dialog
// shares: the pattern names of HATCH.INI, their preview pictures (BMP folder
// of the program folder) and the clickable preview box. The settings dialog
// and the hatching edit open the picker.
#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollBar;

namespace qdmx {

inline const QString kHatchNameSection = QStringLiteral("ハッチングパターン名");
inline const QString kHatchPaintName = QStringLiteral("ペイント");
inline const QString kHatchNoneName = QStringLiteral("なし");

// The names under keys "0" to "100" of section "ハッチングパターン名" of
// HATCH.INI in the program folder, up to the first empty or missing value.
QStringList Hatch_ReadNames();
// The preview picture of a pattern: "<name>.bmp" in the folder "BMP" of the
// program folder, both found without regard to case. A name that could reach
// outside that folder ("/", "\", "..") gets none. False when there is none.
bool Hatch_LoadPicture(const QString& name, QPixmap& out);

// The foot of a hatch dialog: buttons cmdRet0 (cOk) and cmdRet1 (cCancel) on
// the right, neither a default button, and the dialog held at its laid-out size.
void Hatch_AddButtons(QDialog& dlg, QBoxLayout& lay, QPushButton* (&cmdRet)[2], const QString& cOk,
                      const QString& cCancel);

// A preview box: a picture on a background colour inside a sunken frame; a
// click is a button click. Tag holds the pattern name it shows.
class HatchPicture : public QAbstractButton {
  Q_OBJECT
 public:
  explicit HatchPicture(const QString& objectName, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {52, 52}; }

  void setPicture(const QPixmap& picture);
  void clearPicture();
  bool hasPicture() const { return !picture_.isNull(); }
  void setBackground(const QColor& colour);
  QColor background() const { return background_; }
  QString Tag;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap picture_;
  QColor background_ = Qt::white;
};

class frmHatchSelect : public QDialog {
  Q_OBJECT
 public:
  explicit frmHatchSelect(QWidget* parent = nullptr);

  // Shows the name as chosen, keeps the colour, scroll bar at 50; True.
  bool setData(const QString& cName, int32_t nColor);
  // The chosen name and the colour passed in; the OK flag.
  bool GetData(QString& cName, int32_t& nColor) const;
  // Reads the name list again.
  void HatchNumber();
  // The page of a scroll value: 0 up to 50, 1 for 51 to 100, ... 8 for 401 to 450.
  static int pageOf(int value);
  int page() const;
  const QStringList& names() const { return names_; }

  HatchPicture* picHatch[6] = {};
  QScrollBar* hsc1 = nullptr;
  QLabel* txtHatch = nullptr;
  QPushButton* cmdRet[2] = {nullptr, nullptr};

 private:
  void showPage();
  void onPicture(int i);
  void onOk();

  QStringList names_;
  int32_t nColor_ = 0;
  bool bOK_ = false;
};

}  // namespace qdmx
