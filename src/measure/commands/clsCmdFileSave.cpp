#include "measure/commands/clsCmdFileSave.h"

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/measure_settings.h"
#include "measure/measure_startup.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

bool clsCmdFileSave::Execute(frmCADView*) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return true;
  const QString name = SystemArea(*view).fileName();
  if (name.trimmed().isEmpty()) {
    MsgBox(kSaveNeedsName);
    return true;
  }
  // A failed save has told why; it is never reported as saved.
  if (Measure_SaveDrawingAs(name)) MsgBox(kSaveDone);
  return true;
}

}  // namespace qdmx::measure
