/*
 * Starts a new drawing from the clipboard picture by way of a temporary BMP file placed on layer
 * "Read". Execute first makes sure there is a picture and settles the question of saving, then
 * resets the drawing, inserts the bitmap and asks for the base data. When it returns false, the
 * scale correction is open and Eventaction passes the events on to it.
 */
#include "data/commands/clsCmdFileClipboardPaste.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cmath>

#include "cad/view/cad_control.h"
#include "data/commands/file_command_helpers.h"
#include "data/frm_file_data.h"
#include "data/io_lifecycle.h"
#include "data/scale_correction.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

using namespace file_cmd;

void IO_ClipboardPictureSize(int wPixels, int hPixels, double& w, double& h) {
  // The picture's size in hundredths of a millimetre at 96 dpi, taken through
  // the same formula as always, halves to even.
  const double W = std::round(wPixels * 2540.0 / 96.0);
  const double H = std::round(hPixels * 2540.0 / 96.0);
  // A picture of 96 x 48 pixels gives W = 2540 and H = 1270, and so a size of 672 x 336.
  w = std::nearbyint(25.4 * W / 96.0);
  h = std::nearbyint(25.4 * H / 96.0);
  // One side over its limit sets both sides: 192 x 48 pixels comes to 1344 x 336 and is placed at
  // 841 x 594, without keeping the proportions.
  if (w > 841 || h > 594) {
    w = 841;
    h = 594;
  }
}

// Decided at construction, before Execute resets anything; a plan with at most one element is
// replaced without asking.
clsCmdFileClipboardPaste::clsCmdFileClipboardPaste() { bSave_ = plan() && plan()->elementCount() > 1; }

bool clsCmdFileClipboardPaste::Execute(VertViewIf* Form) {
  cad::CadControl* view = plan();
  if (!view) return true;
  const QImage picture = QGuiApplication::clipboard()->image();
  if (picture.isNull()) {
    MsgBox(QStringLiteral("クリップボードにデータが存在しません。"), vbExclamation);
    return true;
  }
  if (bSave_ && !IO_SavePrompt(Form, true)) return true;
  IO_InitFileLoad(0);
  forgetDrawingName();
  const QString file = tempPath(QStringLiteral("cliptmp.bmp"));
  // Returns true so that Execute can report the failure and end the command in one statement.
  auto failed = [] {
    MsgBox(QStringLiteral("クリップボード読込に失敗しました。"), vbExclamation);
    IO_SetMenuState(0);
    return true;
  };
  if (file.isEmpty() || !picture.save(file, "BMP")) return failed();
  view->PushAttr();
  int n;
  bool w0, s0, p0;
  view->GetLayerNameInfo(QStringLiteral("Read"), n, w0, s0, p0);
  // The layer is opened for the insertion, and its earlier flags are put back right after it.
  view->SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
  double w, h;
  IO_ClipboardPictureSize(picture.width(), picture.height(), w, h);
  const int32_t no = view->AddBitmap(file, 0, 0, w, h);
  view->SetLayerNameInfo(QStringLiteral("Read"), w0, s0, p0);
  view->PopAttr();
  view->ZoomFit();
  QFile::remove(file);
  // Tested only after the layer flags, the attributes and the temporary file have been dealt with,
  // so a failed insertion leaves none of them behind.
  if (!no) return failed();
  if (!frmFileData_Show(Form)) return true;
  Com_SetFirstScale();
  if (!Com_InitScale()) {
    Com_TraceError(QStringLiteral("clsCmdFileClipboardPaste Com_InitScale FuncFail"));
    return true;
  }
  return false;
}

bool clsCmdFileClipboardPaste::Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue,
                                           double dValue, int nValue, short nButton, double dX, double dY) {
  return Com_ScaleEventAction(Form, nEvtID, cValue, dValue, nValue, nButton, dX, dY);
}

}  // namespace qdmx
