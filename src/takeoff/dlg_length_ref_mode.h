#pragma once
// Tool window "対象図形指定" of the reference length: which figures may be
// picked (下絵, 境界線, 拾いの線分) or the offset take-off (オフセット), each
// with its sub-options. Esc sends the cancel event to the running command.
#include <QDialog>

class QGroupBox;
class QRadioButton;

namespace qdmx {

class dlgLengthRefMode : public QDialog {
  Q_OBJECT
 public:
  explicit dlgLengthRefMode(QWidget* parent = nullptr);
  ~dlgLengthRefMode() override;

  // The newest open window (nullptr when none).
  static dlgLengthRefMode* current();

  void GetSelectOption(bool& bSketch, bool& bRoomLine, bool& bGatherLine, bool& bOwnRoom) const;
  bool offsetChosen() const;

  QRadioButton* OptSketchLine = nullptr;
  QRadioButton* OptRoomLine = nullptr;
  QRadioButton* OptGatherLine = nullptr;
  QRadioButton* optOffset = nullptr;
  QRadioButton* optBOwnRoom = nullptr;
  QRadioButton* optBOtherRoom = nullptr;
  QRadioButton* optGOwnRoom = nullptr;
  QRadioButton* optGOtherRoom = nullptr;
  QRadioButton* optRoomAreaLine = nullptr;
  QRadioButton* optGatherAreaLine = nullptr;
  QRadioButton* optBaseLine = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void mainClicked(int index);
  void enableSubOptions();
};

// The options the reference-line picks follow: those of the open window,
// else room lines of the own room.
struct RefSelectOption;
RefSelectOption Gather_RefSelectOption();

}  // namespace qdmx
