#include "import/commands/underlay_commands.h"

#include "cad/view/cad_control.h"
#include "import/commands/clsCmdBaseLRotate.h"
#include "import/commands/clsCmdBaseRRotate.h"
#include "import/commands/clsCmdImageRotate.h"
#include "import/commands/clsCmdImportCADFile.h"
#include "core/cmd_manager.h"

#include <memory>

namespace qdmx {

void Import_RegisterUnderlayCommands() {
  Cmd_RegisterClass(QStringLiteral("clsCmdImageRotate"), [] { return std::make_shared<clsCmdImageRotate>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdBaseRRotate"), [] { return std::make_shared<clsCmdBaseRRotate>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdBaseLRotate"), [] { return std::make_shared<clsCmdBaseLRotate>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdImportCADFile"), [] { return std::make_shared<clsCmdImportCADFile>(); });
}

void Import_SendReadToBack(cad::CadControl& view, bool bRedraw) {
  int nLayer = 0;
  bool w = false, s = false, p = false;
  if (!view.GetLayerNameInfo(QStringLiteral("Read"), nLayer, w, s, p)) return;
  view.ClearElementMask();
  view.SetElementMask(2, 1, nLayer);
  const cad::ElementList elms = view.MaskedElements();
  view.ClearElementMask();
  for (int i = 0; i < elms.Count(); ++i) view.SetZOrder(elms.ElmNo(i), 2);
  if (bRedraw) view.ReDraw();
}

}  // namespace qdmx
