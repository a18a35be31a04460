#pragma once
// The dimension dialog of the scale correction "縮尺補正": the measured
// length, the length it must have, and OK, キャンセル and やり直し.
#include <QDialog>

class QPushButton;

namespace qdmx {

class NumberBox;

class dlgScale : public QDialog {
  Q_OBJECT
 public:
  explicit dlgScale(QWidget* parent = nullptr);

  void setData(double dValue);
  // 0 OK (dValue := the wanted length), 1 キャンセル, 2 やり直し.
  int GetData(double& dValue) const;
  // True when the wanted length is a number above 0; otherwise the message.
  bool CheckValue();

  NumberBox* imnValue[2] = {nullptr, nullptr};
  QPushButton* cmdRet[3] = {nullptr, nullptr, nullptr};

 public slots:
  void reject() override;  // the window box counts as キャンセル

 private:
  void press(int index);
  int nRet_ = 1;
};

inline const QString kScaleValueMessage = QStringLiteral("補正値を入力して下さい");

}  // namespace qdmx
