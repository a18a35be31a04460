#pragma once
// The room dialog of the room definition commands, with the remembered
// defaults for the next room, the next room number and the finish-class
// lookups of the finish master ("D" rows: code, name; "C" rows: floors).
//
// Every text the dialog hands back fits its room of the room record in CP932
// bytes and holds no TAB, CR or LF (the host's files are TAB and line
// separated); the number fits the record's Int16 field (1 .. 9999) and the
// count too (1 .. 32767).
#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qdmx {

class VertViewIf;
class NumberBox;
class TextBox;
struct RoomData;

// Dialog results.
enum RoomFormResult : short {
  kRoomFormAdd = 0,       // 加算
  kRoomFormSubtract = 1,  // 減算
  kRoomFormGather = 2,    // 仕上拾い
  kRoomFormOK = 3,
  kRoomFormCancel = 4,    // キャンセル or the close box
  kRoomFormValueEdit = 5  // 値の修正
};

// Room kinds as the dialog sees them.
enum RoomKind : short { kRoomInner = 0, kRoomOuter = 1, kRoomMisc = 2 };

inline constexpr int kRoomNoMax = 9999;
inline constexpr int kRoomCountMax = 32767;

// The record fields the dialog shows and hands back.
struct RoomFormFields {
  int16_t nFinClass = 0;
  QString cStair;
  int16_t nRoomNo = 0;
  QString cRoomName;
  int16_t nCount = 1;
  QString cPlace;
  double dCeiling = 0;
  double dWood = 0;
  double dArea = 0;
  double dLeng = 0;
  QString cAreaFormula;
  QString cLengFormula;

  static RoomFormFields fromRecord(const RoomData& data);
  void toRecord(RoomData& data) const;
};

class frmRoomData : public QDialog {
  Q_OBJECT
 public:
  explicit frmRoomData(QWidget* parent = nullptr);
  ~frmRoomData() override;

  bool setData(VertViewIf* Form, const RoomFormFields& fields, short nKind);
  short GetData(RoomFormFields& fields);

  short kind() const { return nKind_; }
  short result() const { return nRet_; }

  // The input checks in their order; a failure shows its message ("Check")
  // and gives False.
  bool RoomData_CheckInput();

 protected:
  void reject() override;  // Esc and the close box: キャンセル

 private:
  void onRet(int index);
  void onPlusMinusToggled(bool on);
  bool checkText(const QString& text, int room, const QString& label);

  short nKind_ = kRoomInner;
  short nRet_ = kRoomFormCancel;

 public:
  // Controls, named as the dialog's own.
  QComboBox* cmbFinClass = nullptr;
  QComboBox* cmbStair = nullptr;
  TextBox* cmbStairEdit = nullptr;
  NumberBox* imnRoomNo = nullptr;
  QLabel* lblNumber = nullptr;
  TextBox* cmbRoomName = nullptr;
  QLabel* lblName = nullptr;
  NumberBox* imnCount = nullptr;
  TextBox* imtPlace = nullptr;
  NumberBox* imnCeiling = nullptr;
  NumberBox* imnWood = nullptr;
  NumberBox* imnArea = nullptr;
  TextBox* imtAreaFormula = nullptr;
  NumberBox* imnLeng = nullptr;
  TextBox* imtLengFormula = nullptr;
  QCheckBox* chkPlusMinus = nullptr;
  QRadioButton* optPlusMinus[2] = {};
  QPushButton* cmdRet[5] = {};
};

// Loads the dialog, fills it, shows it modally and reads it back; the kind
// comes from the group name ("_R" inner, "_O" outer, else misc), and an inner
// room's ceiling is the drawing's floor height every time. Returns the result.
short Tor_ShowRoomDataForm(VertViewIf* Form, const QString& cGroupName, RoomFormFields& fields);

// The mean of points 0 .. nCount-2 of a closed point list.
bool Tor_RoomNameCoord(const std::vector<double>& dX, const std::vector<double>& dY, int nCount,
                       double& dOutX, double& dOutY);

// Remembered defaults for the next room; "GG" and "ZZ" are kept as "".
void Tor_SetLastRoomData(int16_t nRoomNo, int16_t nFinClass, const QString& cStair, double dWood);
void Tor_GetLastStair(QString& cStair);
void Tor_GetLastWoods(double& dWood);
int16_t Tor_GetLastRoomNo();
int16_t Tor_GetLastFinClass();

// The next room number: one above the largest in the plan drawing, or above
// the remembered one when that is larger; at most 9999. False when a room
// record does not read.
bool Tor_GetRoomNumber(VertViewIf* Form, int16_t& nRoomNo);

// Name of the remembered finish class; out value unchanged when none matches.
bool Tor_GetFinClassStr(QString& cName);
// Code of a finish-class name; out value unchanged when none matches.
bool Tor_GetFinClassCode(const QString& cName, int16_t& nCode);

// Whether a text is a whole number in lo .. hi.
bool Room_IsWholeIn(const QString& text, double lo, double hi);

// Whether a text fits a record field of `room` CP932 bytes and holds no TAB,
// CR or LF and no character outside CP932 (the host's take-off files are
// TAB and line separated). A refusal shows its message under the title.
bool Room_CheckRecordText(const QString& text, int room, const QString& label, const QString& title);

}  // namespace qdmx
