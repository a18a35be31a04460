/*
 * Small lookups that file commands share; the view and the drawing's name both come from the one
 * program context.
 */
#include "data/commands/file_command_helpers.h"

#include <QFileInfo>

#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "platform/paths.h"

namespace qdmx::file_cmd {

cad::CadControl* plan() { return ctx().CBView; }

bool fileExists(const QString& path) { return QFileInfo(toNativeSlashes(path)).isFile(); }

std::vector<int32_t> readElements(cad::CadControl& view) {
  std::vector<int32_t> nos;
  // The number is looked up by layer name on each call, so the result follows the view passed in.
  const short n = Com_GetLayerNo(view, QStringLiteral("Read"));
  const cad::ElementList list = view.LayerElements(n);
  for (int i = 0; i < list.Count(); ++i) nos.push_back(list.ElmNo(i));
  return nos;
}

void forgetDrawingName() {
  ctx().g_cFileName.clear();
}

}  // namespace qdmx::file_cmd
