#pragma once
// The length dialog "縮尺補正" of the scale correction: the measured length
// of the reference line and the length it must have. Its buttons tell the
// command which one closed it (g_nPram) and which event follows.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qdmx::measure {

inline const QString kScaleNumberMessage = QStringLiteral("数値を入力して下さい。");

class frmScaleCom : public QDialog {
  Q_OBJECT
 public:
  explicit frmScaleCom(QWidget* parent = nullptr);

  // 3 OK, 4 やり直し, 0 ｷｬﾝｾﾙ (also after loading and after closing the window).
  int g_nPram = 0;
  // The event the closing button sends to the command: 3 (Enter) or 5 (cancel).
  short nEvent = 5;

  QLineEdit* txtSelect = nullptr;
  QLineEdit* txtInput = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdBack = nullptr;
  QPushButton* cmdCancel = nullptr;

 public slots:
  void reject() override;  // the window box counts as ｷｬﾝｾﾙ

 private:
  void cmdOK_Click();
  void finish(int nPram, short nEvt);
};

}  // namespace qdmx::measure
