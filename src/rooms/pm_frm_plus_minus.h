#pragma once
// The dialog of the plus/minus command "部屋増減": the room's values for
// reference and the choice 加算, 減算 or 終了.
#include <QDialog>
#include <QString>

class QPushButton;

namespace qdmx {

class NumberBox;
class TextBox;

class frmPlusMinus : public QDialog {
  Q_OBJECT
 public:
  explicit frmPlusMinus(QWidget* parent = nullptr);

  bool setData(double dArea, double dLeng, const QString& cAreaFormula, const QString& cLengFormula,
               int nRoomNo, const QString& cRoomName);
  // 1 add, -1 subtract, 0 end; bArc is always False.
  short GetData(bool& bArc) const;

  short pb_nAreaPlusMinus = 0;

  NumberBox* imnNumber = nullptr;
  TextBox* imtName = nullptr;
  NumberBox* imnArea = nullptr;
  TextBox* imtAreaFormula = nullptr;
  NumberBox* imnLeng = nullptr;
  TextBox* imtLengFormula = nullptr;
  QPushButton* cmdRet[3] = {};

 protected:
  void reject() override;

 private:
  void onRet(int index);
};

}  // namespace qdmx
