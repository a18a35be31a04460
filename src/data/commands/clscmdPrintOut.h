#pragma once
// Command 6 "印刷": the plan on one printer page, at a scale 1/N from an
// origin picked in the plan view or as the visible part fitted to the paper,
// monochrome or in colour, optionally with the room colours, then optionally
// the room list report. The palette and room-name helpers work on any view,
// so both programs print through them.
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/cmd_command.h"

class QPrinter;

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class clscmdPrintOut : public clsCmd {
 public:
  clscmdPrintOut();
  ~clscmdPrintOut() override;

  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The printable width and height of the chosen printer's page, in mm.
  bool DeviceInfo(double& dWidth, double& dHeight) const;
  // The same for any printer (false for none or an empty page).
  static bool DeviceInfo(const QPrinter* printer, double& dWidth, double& dHeight);
  // Saves the view's 32 palette colours and sets them all to black.
  bool funcColorChange(cad::CadControl& view);
  // Writes the saved colours back and redraws the view.
  bool funcColorReset(cad::CadControl& view);
  // A white filled box under every text of layer "Room" (the room names),
  // the texts brought to the front.
  bool SetRoomNamePaint(cad::CadControl& view);
  // Deletes the boxes SetRoomNamePaint put there.
  bool ResetRoomNamePaint(cad::CadControl& view);

  // The printer of this run, once the printer dialog has been answered.
  QPrinter* printer() const { return printer_.get(); }

 private:
  // The plan with the origin (dX, dY) at the lower left of the paper;
  // False when nothing could be printed.
  bool printAt(VertViewIf* Form, double dX, double dY);
  // Prints under the hourglass, then the room list report when asked for;
  // a print that failed says so.
  void printAndReport(VertViewIf* Form, double dX, double dY);

  short nColorMode_ = -1;  // 0 monochrome, 1 colour, -1 cancelled
  bool bScaleMode_ = true;
  double dScale_ = 1;      // drawing mm per paper mm (N of 1/N)
  bool bRoomPaint_ = false;
  bool bRoomList_ = false;
  std::unique_ptr<QPrinter> printer_;
  double dPaperW_ = 0;
  double dPaperH_ = 0;
  std::array<uint32_t, 32> savedColors_{};
  std::vector<int32_t> whitePaints_;  // at each room-name text's place; 0 where none was added
};

// The drawing of a view as a drawing of its own for one print (layers,
// palette, drawing area, system area, parts, elements, attributes, pen
// widths), without undo: whatever a print changes is done to the copy, so
// the drawing keeps no trace of it.
void Print_CopyDrawing(const cad::CadControl& from, cad::CadControl& to);

inline const QString kPrintPromptSetup = QStringLiteral("印刷の設定を行います。");
inline const QString kPrintPromptOrigin = QStringLiteral("印刷の基準点を入力してください。 Enter : 原点");
inline const QString kPrintDialogTitle = QStringLiteral("印刷");

}  // namespace qdmx
