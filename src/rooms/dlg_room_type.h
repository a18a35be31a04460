#pragma once
// Tool window "入力方法指定" of the room commands: the input method 矩形 or
// 点列 and the 円弧 switch of a point sequence. It is shown modeless; its
// choices reach the active command as events through Cmd_EventAction:
//   optRect_0 / optRect_1 clicked: event 3, "d", nButton 0 (矩形) / 1 (点列)
//   chkArc changed (by the user or the program): event 3, "_arc_ck_"
//   Esc on any control: event 999
// The newest open window is current(); outline entry uses it to end arc mode
// and to lock the method while a figure is being entered.
#include "rooms/dlg_tool_window.h"

class QPushButton;
class QRadioButton;

namespace qdmx {

class dlgRoomType : public dlgToolWindow {
  Q_OBJECT
 public:
  explicit dlgRoomType(QWidget* parent = nullptr);
  ~dlgRoomType() override;

  static dlgRoomType* current();

  // Both method options on / off.
  void SetEnable();
  void SetDisable();

  // 0 矩形, 1 点列.
  int method() const;
  void setMethod(int index);  // checks the option without sending an event
  bool arcChecked() const;
  void setArcChecked(bool on);  // sends "_arc_ck_" when the value changes
  void setArcEnabled(bool on);
  bool arcEnabled() const;

  // Places the window below the main window's toolbar: top + toolbar height
  // + 780 twips, left + 90 twips.
  void placeBelow(const QWidget* mainWindow, int toolbarHeightPx);

 protected:

 private:
  void optionClicked(int index);

  QRadioButton* optRect_[2] = {};
  QPushButton* chkArc_ = nullptr;
};

}  // namespace qdmx
