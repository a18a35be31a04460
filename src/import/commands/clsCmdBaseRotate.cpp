#include "import/commands/clsCmdBaseRotate.h"

#include "cad/view/cad_control.h"
#include "import/commands/underlay_commands.h"
#include "core/com_room_helpers.h"
#include "core/program_context.h"
#include "platform/trace.h"

#include <algorithm>
#include <vector>

namespace qdmx {

clsCmdBaseRotate::clsCmdBaseRotate(double angle) : dAngle(angle) {
  bInterrupt = false;
  bContinue = false;
}

bool clsCmdBaseRotate::Execute(VertViewIf* Form) {
  int nRooms = 0;
  QStringList names;
  Com_GetRoomGroupList(Form, nRooms, names);
  cad::CadControl* view = ctx().CBView;
  if (nRooms >= 1 || !view) return true;

  int nLayer = 0;
  bool w = false, s = false, p = false;
  if (!view->GetLayerNameInfo(QStringLiteral("Read"), nLayer, w, s, p)) {
    Com_TraceError(QStringLiteral("clsCmdBaseRotate.Execute GetLayerNameInfo NotFound"));
    return true;
  }
  const cad::ElementList elms = view->LayerElements(nLayer);
  std::vector<int32_t> taken;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < elms.Count(); ++i) {
    const cad::Element e = elms.Item(i);
    const int type = e.Type();
    if (type == static_cast<int>(cad::ElmType::Group) || type == static_cast<int>(cad::ElmType::PartDef))
      continue;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!e.GetArea(x1, y1, x2, y2)) continue;
    if (taken.empty()) {
      minX = x1, minY = y1, maxX = x2, maxY = y2;
    } else {
      minX = std::min(minX, x1), minY = std::min(minY, y1);
      maxX = std::max(maxX, x2), maxY = std::max(maxY, y2);
    }
    taken.push_back(e.ElmNo());
  }
  if (!taken.empty()) {
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    if (!view->EditMove(static_cast<int>(taken.size()), taken, cx, cy, dAngle, 1.0, false, cx, cy))
      Com_TraceError(QStringLiteral("clsCmdBaseRotate.Execute EditMove MethodFail"));
  }
  Import_SendReadToBack(*view, true);
  if (ctx().frmMain) ctx().frmMain->setUndoMenuEnabled(true);
  view->BeginCmd();
  return true;
}

bool clsCmdBaseRotate::Eventaction(VertViewIf*, short, const QString&, double, int, short, double,
                                   double) {
  return true;
}

}  // namespace qdmx
