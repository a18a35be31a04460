#pragma once
// Dialog "重複確認設定" of the overlap check: what to compare, whole rooms
// (the start choice) or single outline figures lying fully or partly on
// each other. Read back with GetRet after it closed.
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace qdmx {

class dlgOverlap : public QDialog {
  Q_OBJECT
 public:
  explicit dlgOverlap(QWidget* parent = nullptr);

  // 2 rooms, 0 figures fully on each other, 1 figures partly; -1 cancelled.
  void GetRet(short& nRet) const { nRet = nRet_; }

  QRadioButton* optMode[3] = {};
  QPushButton* cmdRet[2] = {};

 private:
  void cmdRetClicked(int index);

  short nRet_ = -1;
};

}  // namespace qdmx
