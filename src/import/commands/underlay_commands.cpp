/*
 * Holds the underlay work that the commands share, and registers those commands by name. The
 * helpers find the underlay through the layer name "Read" and work on the view they are given.
 * They use the view's element mask, layer flags and pick mode as shared state, so each one that
 * changes them puts them back or clears them before it returns.
 */
#include "import/commands/underlay_commands.h"

#include "cad/view/cad_control.h"
#include "import/commands/clsCmdBaseLRotate.h"
#include "import/commands/clsCmdBaseRRotate.h"
#include "import/commands/clsCmdImageRotate.h"
#include "import/commands/clsCmdImportCADFile.h"
#include "import/commands/clsCmdImportRCFile.h"
#include "core/cmd_manager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/trace.h"

namespace qdmx {

void Import_RegisterUnderlayCommands() {
  // The manager gets a function that makes the command, not a command, so no dialog is built at
  // program start.
  Cmd_RegisterClass(QStringLiteral("clsCmdImageRotate"), [] { return std::make_shared<clsCmdImageRotate>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdBaseRRotate"), [] { return std::make_shared<clsCmdBaseRRotate>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdBaseLRotate"), [] { return std::make_shared<clsCmdBaseLRotate>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdImportCADFile"), [] { return std::make_shared<clsCmdImportCADFile>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdImportRCFile"), [] { return std::make_shared<clsCmdImportRCFile>(); });
}

void Import_SendReadToBack(cad::CadControl& view, bool bRedraw) {
  int nLayer = 0;
  bool w = false, s = false, p = false;
  if (!view.GetLayerNameInfo(QStringLiteral("Read"), nLayer, w, s, p)) return;
  view.ClearElementMask();
  view.SetElementMask(2, 1, nLayer);
  // The list has to be fetched while the mask is set; without the mask it would cover other layers
  // too, and they would be sent back as well.
  const cad::ElementList elms = view.MaskedElements();
  view.ClearElementMask();
  for (int i = 0; i < elms.Count(); ++i) view.SetZOrder(elms.ElmNo(i), 2);
  if (bRedraw) view.ReDraw();
}

int Import_TurnUnderlay(cad::CadControl& view, double angle) {
  int nLayer = 0;
  bool w = false, s = false, p = false;
  if (!view.GetLayerNameInfo(QStringLiteral("Read"), nLayer, w, s, p)) {
    Com_TraceError(QStringLiteral("Import_TurnUnderlay GetLayerNameInfo NotFound"));
    return 0;
  }
  const cad::ElementList elms = view.LayerElements(nLayer);
  std::vector<int32_t> taken;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < elms.Count(); ++i) {
    const cad::Element e = elms.Item(i);
    const int type = e.Type();
    // Groups and part definitions count neither for the box nor for the turn.
    if (type == static_cast<int>(cad::ElmType::Group) || type == static_cast<int>(cad::ElmType::PartDef))
      continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!e.GetArea(x1, y1, x2, y2)) continue;
    // The first box starts the extent. Beginning from the zeros above would pull the origin in: a
    // single element from x = 10 to 20 would get its centre at 10 instead of 15.
    if (taken.empty()) {
      minX = x1, minY = y1, maxX = x2, maxY = y2;
    } else {
      minX = std::min(minX, x1), minY = std::min(minY, y1);
      maxX = std::max(maxX, x2), maxY = std::max(maxY, y2);
    }
    taken.push_back(e.ElmNo());
  }
  if (taken.empty()) return 0;
  const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  // The centre is passed as both base and target point, so the elements turn in place without
  // being shifted.
  if (!view.EditMove(static_cast<int>(taken.size()), taken, cx, cy, angle, 1.0, false, cx, cy)) {
    Com_TraceError(QStringLiteral("Import_TurnUnderlay EditMove MethodFail"));
    return 0;
  }
  return static_cast<int>(taken.size());
}

int32_t Import_PickImage(cad::CadControl& view, double x, double y) {
  const int savedMode = view.SelectMode();
  view.SetSelectMode(0);
  view.ClearElementMask();
  view.SetElementMask(1, 1, static_cast<int>(cad::ElmType::Bitmap));
  view.PushAttr();
  // Images on layers that cannot be picked are picked all the same; every
  // flag opened here is closed again.
  std::vector<int> opened;
  for (int i = 0; i < view.GetLayerCount(); ++i) {
    QString name;
    bool working = false, shown = false, pickable = false;
    // Only layers that were closed to picking are opened and noted; the others must not be closed
    // afterwards.
    if (!view.GetLayerNoInfo(i, name, working, shown, pickable) || pickable) continue;
    if (view.SetLayerNoInfo(i, name, working, shown, true)) opened.push_back(i);
  }
  const int hits = view.MaskedSelect(false, x, y, x, y);
  // The number is taken before the flags, the mask and the pick mode are put back, while the
  // selection still belongs to this pick.
  const int32_t first = hits > 0 ? view.SelectElements().ElmNo(0) : 0;
  view.PopAttr();
  for (int i : opened) {
    QString name;
    bool working = false, shown = false, pickable = false;
    // The layer's data is read again, so that only the pickable flag changes and name, working and
    // shown keep their present values.
    if (view.GetLayerNoInfo(i, name, working, shown, pickable) && pickable)
      view.SetLayerNoInfo(i, name, working, shown, false);
  }
  view.ClearElementMask();
  view.SetSelectMode(savedMode);
  return first;
}

}  // namespace qdmx
