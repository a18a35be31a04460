#pragma once
// Tool window "入力方法指定" of the area take-off: 面配置 (placed figure, the
// start choice) or 計測 (measured), and below the visible part a 矩形 / 点列
// pair (矩形 chosen; 点列 never enabled). Events to the active command
// through Cmd_EventAction:
//   window activated: event 3, "a", nButton 0
//   optArea_0 / optArea_1 clicked: event 3, "a", nButton 0 (面配置) / 1 (計測)
//   optRect_0 / optRect_1 clicked: event 3, "d", nButton 0 / 1
//   Esc on any control: event 999
#include "rooms/dlg_tool_window.h"

class QRadioButton;

namespace qdmx {

class dlgAreaType : public dlgToolWindow {
  Q_OBJECT
 public:
  explicit dlgAreaType(QWidget* parent = nullptr);
  ~dlgAreaType() override;

  static dlgAreaType* current();

  // All four options off.
  void SetDisable();
  // Both area options on; 矩形 on only while 計測 is chosen.
  void SetEnable();

  int areaMethod() const;  // 0 面配置, 1 計測
  int rectMethod() const;  // 0 矩形, 1 点列
  QRadioButton* optArea(int i) const { return optArea_[i]; }
  QRadioButton* optRect(int i) const { return optRect_[i]; }

 protected:
  bool event(QEvent* e) override;

 private:
  void areaClicked(int index);

  QRadioButton* optArea_[2] = {};
  QRadioButton* optRect_[2] = {};
};

}  // namespace qdmx
