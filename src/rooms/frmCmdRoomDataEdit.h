#pragma once
// The room edit dialog: the record of an existing room, outer area or misc
// area and its progress status (the outline colour 5, 15 or 16). Shared by
// the room edit command and the room paste.
//
// The texts it hands back fit their room of the record in CP932 bytes and
// hold no TAB, CR or LF (the host's take-off files are TAB and line
// separated); the number is 1 .. 9999, the count 1 .. 32767.
#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace qdmx {

class NumberBox;
class TextBox;
struct RoomData;

// Status colours of a room outline.
inline constexpr int kRoomStatusBasic = 5;     // 基本
inline constexpr int kRoomStatusWorking = 15;  // 仕掛
inline constexpr int kRoomStatusDone = 16;     // 完了

class frmCmdRoomDataEdit : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdRoomDataEdit(QWidget* parent = nullptr);
  ~frmCmdRoomDataEdit() override;

  // Call Tor_SetLastRoomData with the room's values first: the floor shown
  // and the finish class selected are the remembered ones. False (traced)
  // when the finish class does not resolve; the dialog is still usable.
  bool setData(double dArea, double dLeng, const QString& cAreaFormula, const QString& cLengFormula,
               double dCeiling, double dWood, int16_t nCount, const QString& cStair, int16_t nRoomType,
               int16_t nRoomNo, const QString& cFinClassName, const QString& cRoomName, bool bHasGather,
               const QString& cPlace, int nColor);
  // The outputs are filled only after OK; returns pb_bOk.
  bool GetData(int16_t& nFinClass, QString& cStair, int16_t& nRoomNo, QString& cRoomName,
               int16_t& nCount, QString& cPlace, double& dCeiling, double& dWood, int& nColor);

  // Every check runs (no stop at the first failure) and shows its message
  // titled "check"; True when the input is accepted.
  bool RoomEdit_CheckInput();

  bool pb_bOk = false;

 protected:
  void reject() override;  // Esc and the close box: キャンセル

 private:
  bool checkText(const QString& text, int room, const QString& label);

  int16_t nRoomType_ = 0;
  int16_t nRoomNo_ = 0;

 public:
  QComboBox* cmbKubun = nullptr;
  QComboBox* cmbStair = nullptr;
  TextBox* cmbStairEdit = nullptr;
  NumberBox* txtRoomNo = nullptr;
  TextBox* txtRoomName = nullptr;
  NumberBox* txtPart = nullptr;
  TextBox* txtPlaceName = nullptr;
  NumberBox* txtCeilingHeight = nullptr;
  NumberBox* txtWoodHeight = nullptr;
  NumberBox* txtFloorArea = nullptr;
  TextBox* txtCulFloor = nullptr;
  NumberBox* txtAllLength = nullptr;
  TextBox* txtCulLength = nullptr;
  QRadioButton* optColor[3] = {};
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

// True when some group other than the room's own, with a name, has the
// room's second name part (ignoring case): the room has take-off, fitting or
// depth groups.
bool RoomEdit_HasGather(const QString& cGroupName);

// Shows the dialog for a record (remembered defaults set from it first) and,
// on OK, copies the eight editable fields into it. Installed as the room
// dialog of the room paste.
bool RoomEdit_ShowDialog(RoomData& data, bool bHasGather);

}  // namespace qdmx
