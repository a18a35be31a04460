/*
 * Fits the shared PDF page reader to this program by filling its profile with callbacks. The
 * profile is one object reached through PDFIO_ReaderProfile, so Measure_InstallPdfReader has to
 * run before the reader is opened for the settings to take effect.
 */
#include "measure/measure_pdf.h"

#include <QPoint>
#include <QWidget>

#include "cad/view/cad_control.h"
#include "data/io_dialog_state.h"
#include "import/frm_pdf.h"
#include "measure/cmd_manager.h"
#include "measure/frm_cad_view.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"

namespace qdmx::measure {

int PDFIO_ViewKeyDown(cad::CadControl& view, int KeyCode, int) {
  if (KeyCode != 33 && KeyCode != 34 && (KeyCode < 37 || KeyCode > 40)) return 0;
  double x1, y1, x2, y2;
  if (!view.GetViewArea(x1, y1, x2, y2)) return 0;
  const double w = x2 - x1, h = y2 - y1, cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  switch (KeyCode) {
    // Reaching 0.4 of the size to each side of the centre leaves 0.8 of it: x from 0 to 100
    // becomes 10 to 90. PageDown gives -10 to 110.
    case 33: view.SetViewArea(cx - 0.4 * w, cy - 0.4 * h, cx + 0.4 * w, cy + 0.4 * h); break;
    case 34: view.SetViewArea(cx - 0.6 * w, cy - 0.6 * h, cx + 0.6 * w, cy + 0.6 * h); break;
    case 37: view.SetViewArea(x1 - w / 10, y1, x2 - w / 10, y2); break;
    case 39: view.SetViewArea(x1 + w / 10, y1, x2 + w / 10, y2); break;
    case 38: view.SetViewArea(x1, y1 + h / 10, x2, y2 + h / 10); break;
    case 40: view.SetViewArea(x1, y1 - h / 10, x2, y2 - h / 10); break;
  }
  view.ReDraw();
  return 0;
}

bool PDFIO_FormSetting(bool bRead, QWidget* form) {
  if (!form) return false;
  const QString path = Measure_AppFile(kSystemIniFile);
  // The command code is part of the section name, so each command keeps its own placement of the
  // same form.
  const QString section = form->windowTitle() + QLatin1Char('(') + form->objectName() + QStringLiteral(")-ID:") +
                          QString::number(Cmd_State().g_nLastCmdID);
  return PDFIO_FormSettingIn(bRead, form, path, section, [](const QWidget& f) {
    const QWidget* v = Measure_Run().view;
    // Without a drawing window the size counts as 0, which centres the form on the point 0, 0.
    const int vw = v ? v->width() : 0, vh = v ? v->height() : 0;
    return QPoint(vw / 2 - f.width() / 2, vh / 2 - f.height() / 2);
  });
}

void Measure_InstallPdfReader() {
  PdfReaderProfile& p = PDFIO_ReaderProfile();
  p.initView = [](cad::CadControl& v) { Com_InitCB(v); };
  p.viewKeyDown = [](cad::CadControl& v, int key, int shift) { PDFIO_ViewKeyDown(v, key, shift); };
  p.bWheelTowardsUserZoomsIn = true;
  p.formSetting = [](bool bRead, QWidget* form) { return PDFIO_FormSetting(bRead, form); };
}

}  // namespace qdmx::measure
