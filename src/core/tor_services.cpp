/*
 * Answers which mode the drawing is in, sets the main window's buttons and label to match, and
 * offers lookups on elements and walls. The mode comes from the VMP_SYSTEM_MODE user area of the
 * plan and, in Tor_GetViewMode, also from the development view. The element functions work on the
 * control they are given, while Tor_FindWallArea is plain arithmetic on its arguments.
 */
#include "core/tor_services.h"

#include <algorithm>
#include <limits>

#include "cad/view/cad_control.h"
#include "core/program_context.h"

namespace qdmx {

namespace {
constexpr int kTypeString = 11;
constexpr int kTypePaint = 17;

// A layer the control does not know gives -1, which callers must test before asking for its
// elements.
int layerNo(cad::CadControl& view, const QString& name) {
  int n = -1;
  bool w = false, s = false, p = false;
  return view.GetLayerNameInfo(name, n, w, s, p) ? n : -1;
}
}  // namespace

short Tor_GetViewMode() {
  const ProgramContext& c = ctx();
  // The elevation test comes first, so an elevation drawing reports 1 even while the development
  // view is shown.
  if (c.CBView && c.CBView->GetUserAreaInt(VMP_SYSTEM_MODE) != 0) return 1;
  if (c.VertView && c.VertView->GetViewMode() == 1) return -1;
  return 0;
}

short Tor_SetModeCaption(short nFlg) {
  MainWindowIf* w = ctx().frmMain;
  if (!w) return 0;
  const bool elevationDrawing = ctx().CBView && ctx().CBView->GetUserAreaInt(VMP_SYSTEM_MODE) != 0;
  // An elevation drawing overrules nFlg: with nFlg 1 its buttons 1 to 12, 18 and 19 stay visible,
  // and only button 100 is hidden in addition to button 0.
  const bool development = !elevationDrawing && nFlg == 1;
  w->setToolButtonVisible(0, false);
  for (int b : {15, 16, 17}) w->setToolButtonVisible(b, true);
  for (int b = 1; b <= 12; ++b) w->setToolButtonVisible(b, !development);
  for (int b : {18, 19}) w->setToolButtonVisible(b, !development);
  w->setToolButtonVisible(100, !elevationDrawing);
  w->setModeLabel(elevationDrawing ? QStringLiteral("図面：立面モード")
                                   : QStringLiteral("図面：平面モード"));
  return 0;
}

void Tor_RestackLayers(cad::CadControl& view) {
  // The order of bringing each to the front; only what is out of place moves,
  // so a restack after one more room costs that room, not the drawing.
  // It walks every room and take-off element after each room: one look at
  // each record, no handle per element.
  std::vector<int32_t> order;
  const int room = layerNo(view, QStringLiteral("Room"));
  if (room >= 0) {
    const cad::ElementList elms = view.LayerElements(room);
    const std::vector<int32_t>& nos = elms.numbers();
    std::vector<int32_t> rest;
    order.reserve(nos.size());
    rest.reserve(nos.size());
    // Paints go straight into order and the others wait in rest, so one pass keeps the sequence
    // within both groups. A number without a record lands in rest.
    for (int32_t no : nos) {
      const cad::ElementRecord* r = view.record(no);
      (r && r->typeCode() == kTypePaint ? order : rest).push_back(no);
    }
    order.insert(order.end(), rest.begin(), rest.end());
  }
  for (const char* name : {"Area", "Leng", "Fits"}) {
    const int n = layerNo(view, QString::fromLatin1(name));
    if (n < 0) continue;
    const cad::ElementList elms = view.LayerElements(n);
    order.insert(order.end(), elms.numbers().begin(), elms.numbers().end());
  }
  view.bringToFront(order);
  view.ReDraw();
}

bool Tor_GetGroupTextElm(cad::CadControl& view, const QString& cGroupName, int32_t& nElm) {
  nElm = -1;
  const cad::ElementList members = view.GroupElements(cGroupName);
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).Type() == kTypeString) {
      nElm = members.ElmNo(i);
      return true;
    }
  return false;
}

bool Tor_GetElmsCenter(cad::CadControl& view, const std::vector<int32_t>& nElms, int nCount,
                       double& dX, double& dY) {
  // The limits start inverted, so minX still above maxX after the loop means that no element gave
  // an area.
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  const int n = std::min<int>(nCount, static_cast<int>(nElms.size()));
  for (int i = 0; i < n; ++i) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!view.DrawElement(nElms[i]).GetArea(x1, y1, x2, y2)) continue;
    // Both corners enter both the minimum and the maximum, so their order does not matter. Boxes
    // (0,0)-(10,4) and (20,2)-(30,8) combine to (0,0)-(30,8), with the centre at (15,4).
    minX = std::min({minX, x1, x2});
    minY = std::min({minY, y1, y2});
    maxX = std::max({maxX, x1, x2});
    maxY = std::max({maxY, y1, y2});
  }
  if (minX > maxX) return true;  // nothing measurable: the point is left as it was
  dX = (minX + maxX) / 2;
  dY = (minY + maxY) / 2;
  return true;
}

bool Tor_FindWallArea(const std::vector<double>& dWall, short nWallCnt, double dHeight, double dX, short& nArea,
                      double* dAreaX, double* dAreaY) {
  // Walls lie between neighbouring entries, so n walls need n + 1 entries; an empty table gives -1
  // and the loop does not run. With {0, 3, 7}, dX = 3 belongs to wall 2 and dX = 7 to none.
  const int walls = std::min<int>(nWallCnt, static_cast<int>(dWall.size()) - 1);
  for (int i = 0; i < walls; ++i) {
    if (dWall[i] <= dX && dX < dWall[i + 1]) {
      nArea = static_cast<short>(i + 1);
      const double xs[5] = {dWall[i], dWall[i + 1], dWall[i + 1], dWall[i], dWall[i]};
      const double ys[5] = {dHeight, dHeight, 0, 0, dHeight};
      for (int k = 0; k < 5; ++k) {
        dAreaX[k] = xs[k];
        dAreaY[k] = ys[k];
      }
      return true;
    }
  }
  return false;
}

}  // namespace qdmx
