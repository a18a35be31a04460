#include "measure/commands/clsCmdFileClipboardPaste.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "measure/frm_cad_view.h"
#include "measure/measure_files.h"
#include "measure/measure_settings.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "platform/safe_write.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

void Measure_ClipboardPictureSize(int wPixels, int hPixels, double& w, double& h) {
  w = 25.4 * wPixels / 96.0;
  h = 25.4 * hPixels / 96.0;
  const double f = std::min({1.0, 841.0 / w, 594.0 / h});
  w = std::min(841.0, std::round(w * f));
  h = std::min(594.0, std::round(h * f));
}

bool clsCmdFileClipboardPaste::Execute(frmCADView* Form) {
  RunState& r = Measure_Run();
  r.g_bNeedBaseData = false;
  r.g_bNeedScale = false;
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return true;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QImage picture = clipboard ? clipboard->image() : QImage();
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
    MsgBox(kClipboardEmpty, vbExclamation);
    return true;
  }
  auto failed = [] {
    Com_TraceError(QStringLiteral("clsCmdFileClipboardPaste FuncFail"));
    MsgBox(kClipboardFailed, vbExclamation);
    return true;
  };
  if (Form && Form->picClip) Form->picClip->setPixmap(QPixmap::fromImage(picture));
  // Nothing is saved over the old drawing until the new one has a name.
  Dev_UnlockFile();
  r.g_cLoadedName.clear();
  r.g_cZumenName.clear();
  view->Clear();
  Com_FitDrawArea();
  IO_ReadIniFile(*view);
  const QString file = tempPath(QStringLiteral("cliptmp.bmp"));
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    if (file.isEmpty() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) return failed();
  }
  if (!safeWriteFile(file, bytes)) return failed();
  view->PushAttr();
  Com_InitLayers(*view);
  int n = 0;
  bool w0 = false, s0 = false, p0 = false;
  view->GetLayerNameInfo(QStringLiteral("Read"), n, w0, s0, p0);
  view->SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
  double w, h;
  Measure_ClipboardPictureSize(picture.width(), picture.height(), w, h);
  const int32_t no = view->AddBitmap(file, 0, 0, w, h);
  view->SetLayerNameInfo(QStringLiteral("Read"), w0, s0, p0);
  view->PopAttr();
  QFile::remove(file);
  if (Form && Form->picClip) Form->picClip->clear();
  if (!no) return failed();
  view->SetDrawLock(false);
  view->ZoomFit();
  r.g_bNeedScale = true;
  r.g_bNeedBaseData = true;
  Com_LoadCheckPart(*view);
  return true;
}

}  // namespace qdmx::measure
