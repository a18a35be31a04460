#pragma once
// 印刷モード選択: how the plan is printed. The area (a scale 1/N from a
// picked origin, or the visible part fitted to the paper), the colours
// (monochrome or colour) and the options room colours and room list.
// Both programs print through it.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qdmx {

class frmCmdPrintOut : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdPrintOut(QWidget* parent = nullptr);

  // The colour mode (0 monochrome, 1 colour, -1 cancelled), whether the
  // scale is given (縮尺指定) and the scale N of 1/N (1 when the text is no
  // number).
  void PrintMode(short& nColorMode, bool& bScaleMode, double& dScale) const;
  // Whether 部屋色 and 部屋一覧 are ticked.
  void GetPrintOption(bool& bRoomPaint, bool& bRoomList) const;
  // True when the text of cmbScale is a number above 0 (印刷 confirms only then).
  bool ScaleIsValid() const;

  // True when 印刷 closed the dialog.
  bool g_bDiaRet = false;

  QRadioButton* optArea[2] = {nullptr, nullptr};  // 縮尺指定, 表示領域
  QComboBox* cmbScale = nullptr;
  QRadioButton* OptMode[2] = {nullptr, nullptr};  // モノクロ, カラー
  QGroupBox* fraOption = nullptr;  // the room options; the measuring program has no rooms
  QCheckBox* chkRoomPaint = nullptr;
  QCheckBox* chkRoomList = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  void reject() override;  // the window box counts as ｷｬﾝｾﾙ

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void print();
  void cancel();
  short nColorMode_ = -1;
};

// The entries of the scale list, in order.
inline const QStringList kPrintScales = {QStringLiteral("1"),   QStringLiteral("2"),   QStringLiteral("10"),
                                         QStringLiteral("50"),  QStringLiteral("100"), QStringLiteral("200"),
                                         QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
                                         QStringLiteral("600")};

}  // namespace qdmx
