/*
 * Holds the shared steps of the fitting commands: reading the choice from the dialog, working out
 * areas, texts and outlines, dragging the outline and deducting the fittings from walls and
 * skirtings. A deduction runs in a fixed order. FitsAdd_ExtendWalls builds the longer formulas in
 * FitsRunWall and checks that they fit, FitsAdd_EvaluateWalls calculates them, and only then does
 * FitsAdd_StoreWalls write them, to the given view and to the copy in the development view. The
 * outlines are built around (0, 0), so that a caller can shift them to any click.
 */
#include "elevation/fits_add.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "cad/view/cad_control.h"
#include "core/calc_formula.h"
#include "core/cmd_manager.h"
#include "core/com_attr.h"
#include "core/com_geometry.h"
#include "core/com_precision.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_services.h"
#include "data/io_records.h"
#include "elevation/frm_cmd_add_fits.h"
#include "elevation/tor_fits_habaki.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_formula.h"
#include "takeoff/gather_engine.h"
#include "takeoff/gather_master.h"

namespace qdmx {

namespace {
constexpr double kSymbolDepth = 100;
constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
}  // namespace

// Gives 0, the plain rectangle, for text that is empty, not a number, not whole or outside the
// range of short. So "2.5" and "40000" both give 0, while " 13 " gives 13.
short FitsAdd_TypeCode(const QString& cType) {
  const QString t = cType.trimmed();
  if (t.isEmpty() || !vbIsNumeric(t)) return 0;
  const double v = vbVal(t);
  if (v != std::floor(v) || v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max())
    return 0;
  return static_cast<short>(v);
}

FitsChoice FitsAdd_ChoiceFromDialog(const frmCmdAddFits& dlg) {
  FitsChoice f;
  f.cMark = dlg.gcMark;
  f.dW = dlg.gdW;
  f.dH = dlg.gdH;
  f.dC = dlg.gdC;
  f.dD = dlg.gdD;
  f.nType = FitsAdd_TypeCode(dlg.gcType);
  f.nHaba = dlg.gnHaba;
  f.nCount = dlg.gnFitCount;
  f.cWText = QStringLiteral("W") + vbStr(f.dW);
  f.cHText = QStringLiteral("H") + vbStr(f.dH);
  return f;
}

// The choice is read whatever way the dialog was closed, so callers have to check it; an empty
// cMark stands for no choice.
FitsChoice FitsAdd_AskChoice(QWidget* parent, bool bCount) {
  frmCmdAddFits dlg(parent);
  if (bCount) dlg.ShowCount(true);
  Cmd_SetMessage(QStringLiteral("配置する建具/開口部を選択・設定してください、個数も同時に指定できます。"));
  ShowModal(&dlg);
  return FitsAdd_ChoiceFromDialog(dlg);
}

// Sizes are divided by 1000 before they are multiplied. For a fitting on the floor (nHaba 1), the
// strip below the wall's lowest point covers no wall and is left out: 900 by 2000 with a wall
// bottom of 100 gives 0.9 * 1.9 = 1.71 instead of 1.8. An unknown type gives 0.
double FitsAdd_GetFitsArea(const FitsChoice& f, double dWallBottom) {
  const double W = f.dW / 1000, H = f.dH / 1000, C = f.dC / 1000, D = f.dD / 1000;
  const double a = dWallBottom / 1000;
  const bool floor = f.nHaba == 1;
  switch (f.nType) {
    case 0:
      return floor ? W * (H - a) : W * H;
    case 1:
    case 4:
    case 5:
      return floor ? W * (H - a) - C * (D - a) : W * H - C * D;
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
      return floor ? W * (H - a) - C * D : W * H - C * D;
    case 9:
      // The lower part, C wide and D high, is the one that stands on the floor, so the height
      // below the wall is taken from D.
      return floor ? W * (H - D) + C * (D - a) : W * (H - D) + C * D;
    case 10:
    case 12:
      return floor ? (W - C) * (H - a) + C * D : (W - C) * H + C * D;
    case 11:
      return floor ? W * (H - D - a) + C * D : W * (H - D) + C * D;
    case 13:
      // As in the outline, dW is the radius: 600 gives 3.14 * 0.6 * 0.6 = 1.1304.
      return 3.14 * W * W;
    default:
      return 0;
  }
}

// The lowest Y of the wall's stored polygon. A missing group, record or polygon gives 0, which
// means no strip to leave out.
double FitsAdd_GetWallBottom(cad::CadDocument& view, const QString& cWallGroup) {
  int32_t nElm = 0;
  GatherData d;
  const cad::Element ge = view.GroupElement(cWallGroup);
  if (ge.isNothing()) return 0;
  nElm = ge.ElmNo();
  if (!IO_GetGatherData(view, nElm, d)) return 0;
  // Limits the stored count to the points really present, so the search can't run past the array.
  const int n = std::min<int>(std::max<int>(0, d.nPCnt), static_cast<int>(d.dPolyY.size()));
  if (n < 1) return 0;
  return *std::min_element(d.dPolyY.begin(), d.dPolyY.begin() + n);
}

double FitsAdd_GetFitsArea(const FitsChoice& f, cad::CadDocument& view, const QString& cWallGroup) {
  return FitsAdd_GetFitsArea(f, FitsAdd_GetWallBottom(view, cWallGroup));
}

// The text that is subtracted in a formula. An opening is written by its size, so 900 by 2000 with
// a count of 2 gives "0.90*2.00*2"; a fitting is written by its mark. A count of 1 adds nothing.
QString FitsAdd_DeductionTerm(const FitsChoice& f) {
  const QString times = f.nCount != 1 ? QStringLiteral("*") + QString::number(f.nCount) : QString();
  if (f.isOpening())
    return vbFormat(f.dW / 1000, QStringLiteral("0.00")) + QStringLiteral("*") +
           vbFormat(f.dH / 1000, QStringLiteral("0.00")) + times;
  return f.cMark + times;
}

// Differs from the formula term for openings only, which show their undivided sizes behind W and
// H.
QString FitsAdd_DrawnLabel(const FitsChoice& f) {
  if (!f.isOpening()) return FitsAdd_DeductionTerm(f);
  const QString times = f.nCount != 1 ? QStringLiteral("*") + QString::number(f.nCount) : QString();
  return f.cWText + QStringLiteral("*") + f.cHText + times;
}

// As FitsAdd_DeductionTerm, but the sizes of an opening aren't forced to two decimals.
QString FitsAdd_DeductionTermPlain(const FitsChoice& f) {
  if (!f.isOpening()) return FitsAdd_DeductionTerm(f);
  const QString times = f.nCount != 1 ? QStringLiteral("*") + QString::number(f.nCount) : QString();
  return vbStr(f.dW / 1000) + QStringLiteral("*") + vbStr(f.dH / 1000) + times;
}

// Turns text that would stand on its head by half a turn: 180 becomes 0 and 270 becomes 90, while
// 90 stays.
double FitsAdd_LabelAngle(double dAngle) { return dAngle > 90 && dAngle <= 270 ? dAngle - 180 : dAngle; }

// Builds a closed rectangle, dW along the angle and kSymbolDepth across it, centred on (cx, cy).
// At angle 0 with dW 800 around (0, 0) the corners are (-400, 50), (400, 50), (400, -50) and
// (-400, -50), then the first again.
bool FitsAdd_GetPlanSymbol(const cad::CadDocument& view, double dW, double dAngle, double cx, double cy,
                           std::vector<double>& X, std::vector<double>& Y, short& nCount) {
  X.assign(5, 0);
  Y.assign(5, 0);
  double px = 0, py = 0;
  view.GetAngPos(cx, cy, dAngle + 90, kSymbolDepth / 2, px, py);
  view.GetAngPos(px, py, dAngle, -dW / 2, X[0], Y[0]);
  view.GetAngPos(X[0], Y[0], dAngle, dW, X[1], Y[1]);
  view.GetAngPos(cx, cy, dAngle + 90, -kSymbolDepth / 2, px, py);
  view.GetAngPos(px, py, dAngle, dW / 2, X[2], Y[2]);
  view.GetAngPos(X[2], Y[2], dAngle, -dW, X[3], Y[3]);
  X[4] = X[0];
  Y[4] = Y[0];
  nCount = 5;
  return true;
}

// Outlines of the face around its centre, with the first point repeated at the end. C and D size
// the cut or the step: type 5 with H 2000, C 600 and D 400 has a notch from x -300 to 300, rising
// from -1000 to -600. The result is True even for an unknown type, when X, Y and nCount stay as
// they were.
bool FitsAdd_GetElevPolygonEx(short nType, double W, double H, double C, double D, std::vector<double>& X,
                              std::vector<double>& Y, short& nCount) {
  const double w = W / 2, h = H / 2, c = C / 2, d = D / 2;
  std::vector<std::pair<double, double>> p;
  switch (nType) {
    case 0:
      p = {{-w, -h}, {-w, h}, {w, h}, {w, -h}, {-w, -h}};
      break;
    case 1:
      p = {{-w, -h}, {-w, h}, {w, h}, {w, h - D}, {w - C, h - D}, {w - C, -h}, {-w, -h}};
      break;
    case 2:
      p = {{-w, -h}, {-w, h}, {w - C, h}, {w - C, h - D}, {w, h - D}, {w, -h}, {-w, -h}};
      break;
    case 3:
      p = {{-w, -h}, {-w, h - D}, {-w + C, h - D}, {-w + C, h}, {w, h}, {w, -h}, {-w, -h}};
      break;
    case 4:
      p = {{-w, -h + D}, {-w, h}, {w, h}, {w, -h}, {-w + C, -h}, {-w + C, -h + D}, {-w, -h + D}};
      break;
    case 5:
      p = {{-w, -h}, {-w, h}, {w, h}, {w, -h}, {c, -h}, {c, -h + D}, {-c, -h + D}, {-c, -h}, {-w, -h}};
      break;
    case 6:
      p = {{-w, -h}, {-w, h}, {w, h}, {w, d}, {w - C, d}, {w - C, -d}, {w, -d}, {w, -h}, {-w, -h}};
      break;
    case 7:
      p = {{-w, -h}, {-w, h}, {-c, h}, {-c, h - D}, {c, h - D}, {c, h}, {w, h}, {w, -h}, {-w, -h}};
      break;
    case 8:
      p = {{-w, -h}, {-w, -d}, {-w + C, -d}, {-w + C, d}, {-w, d}, {-w, h}, {w, h}, {w, -h}, {-w, -h}};
      break;
    case 9:
      p = {{-w, -h + D}, {-w, h}, {w, h}, {w, -h + D}, {c, -h + D}, {c, -h}, {-c, -h}, {-c, -h + D}, {-w, -h + D}};
      break;
    case 10:
      p = {{-w, -h}, {-w, h}, {w - C, h}, {w - C, d}, {w, d}, {w, -d}, {w - C, -d}, {w - C, -h}, {-w, -h}};
      break;
    case 11:
      p = {{-w, -h}, {-w, h - D}, {-c, h - D}, {-c, h}, {c, h}, {c, h - D}, {w, h - D}, {w, -h}, {-w, -h}};
      break;
    case 12:
      p = {{-w, -d}, {-w, d}, {-w + C, d}, {-w + C, h}, {w, h}, {w, -h}, {-w + C, -h}, {-w + C, -d}, {-w, -d}};
      break;
    case 13: {
      std::vector<double> cx, cy;
      if (!Com_ArcToPoints(0, 0, W, W, 0, 0, 6.283185308, 30, cx, cy)) return true;
      // The last point lands on the first: the outline is closed.
      cx.back() = cx.front();
      cy.back() = cy.front();
      X = std::move(cx);
      Y = std::move(cy);
      nCount = static_cast<short>(X.size());
      return true;
    }
    default:
      return true;
  }
  X.resize(p.size());
  Y.resize(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    X[i] = p[i].first;
    Y[i] = p[i].second;
  }
  nCount = static_cast<short>(p.size());
  return true;
}

// Finds the angles of a band dW long, centred on the point of the arc nearest to the click. Both
// ends are measured along the arc, half of dW each way from that foot point. False means that the
// element gave no arc data.
bool FitsAdd_GetArcBand(cad::CadDocument& view, int32_t nArcElm, double dX, double dY, double dW,
                        FitsArcBand& band) {
  double sa = 0, ea = 0;
  if (!view.GetArcData(nArcElm, band.cx, band.cy, band.r, sa, ea)) return false;
  view.GetOnPointElm(nArcElm, dX, dY, band.footX, band.footY);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Area_GetArcPointAtDist(view, band.footX, band.footY, nArcElm, dW / 2, x0, y0);
  Area_GetArcPointAtDist(view, band.footX, band.footY, nArcElm, -dW / 2, x1, y1);
  double a0 = view.GetVectAngle(x0 - band.cx, y0 - band.cy);
  double a1 = view.GetVectAngle(x1 - band.cx, y1 - band.cy);
  // A length that differs from dW by more than 1 shows that the angles run the long way round, so
  // they are swapped. With 10 and 350 the swap gives 350 and 10, and a1 becomes 370 to stay above
  // a0.
  if (std::abs(Area_GetArcLengthByAngle(view, band.cx, band.cy, band.r, a0, a1) - dW) > 1) {
    std::swap(a0, a1);
    if (a1 < a0) a1 += 360;
  }
  band.a0 = a0;
  band.a1 = a1;
  return true;
}

// The order is outer and inner at a0, then outer and inner at a1. It isn't a walk round the
// outline: FitsAdd_DrawArcBand joins the points in these pairs as the two end lines.
void FitsAdd_ArcBandCorners(const cad::CadDocument& view, const FitsArcBand& b, std::vector<double>& X,
                            std::vector<double>& Y) {
  X.assign(4, 0);
  Y.assign(4, 0);
  view.GetAngPos(b.cx, b.cy, b.a0, b.r + 50, X[0], Y[0]);
  view.GetAngPos(b.cx, b.cy, b.a0, b.r - 50, X[1], Y[1]);
  view.GetAngPos(b.cx, b.cy, b.a1, b.r + 50, X[2], Y[2]);
  view.GetAngPos(b.cx, b.cy, b.a1, b.r - 50, X[3], Y[3]);
}

std::vector<int32_t> FitsAdd_DrawArcBand(cad::CadDocument& view, const FitsArcBand& b) {
  std::vector<double> X, Y;
  FitsAdd_ArcBandCorners(view, b, X, Y);
  std::vector<int32_t> out;
  out.push_back(view.AddLine(X[0], Y[0], X[1], Y[1]));
  out.push_back(view.AddArc2(b.cx, b.cy, b.r - 50, b.a0, b.a1));
  out.push_back(view.AddLine(X[2], Y[2], X[3], Y[3]));
  out.push_back(view.AddArc2(b.cx, b.cy, b.r + 50, b.a0, b.a1));
  return out;
}

// Both "_R1_L3" and "R1_L3" give "_R1".
QString FitsAdd_RoomOfWall(const QString& cWall) {
  const QStringList parts = cWall.split(u'_');
  return QStringLiteral("_") + (cWall.startsWith(u'_') ? parts.value(1) : parts.value(0));
}

// nElm is already set when the group exists but its record can't be read, so only a True result
// makes both outputs usable.
bool FitsAdd_ReadItem(cad::CadDocument& view, const QString& cGroup, int32_t& nElm, GatherData& d) {
  const cad::Element ge = view.GroupElement(cGroup);
  if (ge.isNothing()) return false;
  nElm = ge.ElmNo();
  return IO_GetGatherData(view, nElm, d);
}

bool FitsAdd_DevViewShown() { return Tor_GetViewMode() < 0 && ctx().CB; }

// Keeps the copy in the development view equal to the record just written. Without that view, or
// without the group in it, nothing happens.
void FitsAdd_WriteTwin(const QString& cGroup, const GatherData& d) {
  if (!FitsAdd_DevViewShown()) return;
  const cad::Element ge = ctx().CB->GroupElement(cGroup);
  if (!ge.isNothing()) IO_SetGatherData(*ctx().CB, ge.ElmNo(), d);
}

// Appends the term once per fitting: "5.00*2.40" with two fittings of "0.90*2.00" becomes
// "5.00*2.40-0.90*2.00-0.90*2.00". The checks run on copies, so False leaves all stored records
// unchanged. The skirtings are only checked here; their formulas aren't handed back.
bool FitsAdd_ExtendWalls(cad::CadDocument& skirtView, std::vector<FitsRunWall>& walls, int nFits,
                         const QString& cTerm, const QStringList& skirtings) {
  for (FitsRunWall& w : walls) {
    w.cFormula = w.data.cAreaFormula;
    for (int i = 0; i < nFits; ++i) w.cFormula += QStringLiteral("-") + cTerm;
    GatherData probe = w.data;
    probe.cAreaFormula = w.cFormula;
    if (!Gather_CheckRecordRoom(probe)) return false;
  }
  std::map<QString, int> perSkirting;
  // Several fittings may interrupt the same skirting, so its record must have room for all their
  // terms together.
  for (const QString& s : skirtings) ++perSkirting[s];
  for (const auto& [name, n] : perSkirting) {
    int32_t e = 0;
    GatherData d;
    if (!FitsAdd_ReadItem(skirtView, name, e, d)) continue;
    for (int i = 0; i < n; ++i) d.cLengFormula += QStringLiteral("-") + cTerm;
    if (!Gather_CheckRecordRoom(d)) return false;
  }
  return true;
}

// Needs the formulas from FitsAdd_ExtendWalls. It stops at the first one that can't be calculated,
// tells the user the mark and stores nothing.
bool FitsAdd_EvaluateWalls(cad::CadControl& view, std::vector<FitsRunWall>& walls, const QString& cMark) {
  for (FitsRunWall& w : walls)
    if (!Calc_GetCalcValue(&view, w.cFormula, 0, kCalcArea, w.dValue)) {
      MsgBox(QStringLiteral("建具記号を計算できません：") + cMark);
      return false;
    }
  return true;
}

// Relies on cFormula and dValue from the two steps before. A failed write is only traced, and the
// remaining walls are still stored.
void FitsAdd_StoreWalls(cad::CadControl& view, std::vector<FitsRunWall>& walls) {
  for (FitsRunWall& w : walls) {
    w.data.cAreaFormula = w.cFormula;
    w.data.dArea = Com_RoundByPrecision(w.dValue, VMP_SYSTEM_DEC_AREA);
    if (!IO_SetGatherData(view, w.nElm, w.data))
      Com_TraceError(QStringLiteral("FitsAdd_StoreWalls IO_SetGatherData FuncFail"));
    FitsAdd_WriteTwin(w.cGroup, w.data);
  }
}

// The full list, repeats included, goes to Tor_AddFitsToHabaki. Afterwards each different skirting
// is read back from the plan and copied to the development view once.
void FitsAdd_DeductSkirtings(cad::CadControl& plan, const QStringList& skirtings, const QString& cTerm) {
  Tor_AddFitsToHabaki(plan, skirtings, static_cast<int>(skirtings.size()), cTerm);
  QStringList done;
  for (const QString& name : skirtings) {
    if (done.contains(name)) continue;
    done << name;
    int32_t e = 0;
    GatherData d;
    if (FitsAdd_ReadItem(plan, name, e, d)) FitsAdd_WriteTwin(name, d);
  }
}

// Puts the label on the ray through the band's middle, dOff outside the arc, and turns it along
// the tangent. A ray at 300 gives 390, reduced to 30; one at 90 gives 180, turned to 0 for
// reading.
void FitsAdd_ArcBandLabel(const cad::CadDocument& view, const FitsArcBand& band, double dOff, double& dAngle,
                          double& dX, double& dY) {
  const double radial = view.GetVectAngle(band.footX - band.cx, band.footY - band.cy);
  dAngle = FitsAdd_LabelAngle(std::fmod(radial + 90, 360.0));
  view.GetAngPos(band.cx, band.cy, radial, band.r + dOff, dX, dY);
}

// Draws the outline on layer "Fits" and hangs it on the cursor by (0, 0), its centre. On failure
// the figure is deleted and nDrag is 0, so the caller has no element to clean up.
bool FitsAdd_StartDrag(cad::CadControl& view, const std::vector<double>& X, const std::vector<double>& Y,
                       short nCount, int32_t& nDrag) {
  view.PushAttr();
  Com_InitLayerState(view);
  Com_SetLayer(view, QStringLiteral("Fits"));
  Com_SetElmAttr(view, kPartFits);
  nDrag = view.AddPoly(nCount, X, Y);
  view.PopAttr();
  if (nDrag < 1 || !view.SetDrag(1, {nDrag}, 0, 0, 0, 1, false)) {
    if (nDrag > 0) view.Delete(1, nDrag);
    nDrag = 0;
    return false;
  }
  // The element itself lies around the drawing's origin, so it is hidden during the drag.
  view.SetVisible(nDrag, false);
  view.ReDraw();
  return true;
}

// Undoes FitsAdd_StartDrag and the angle lock. The caller's nDrag and bAngleHeld are reset, so a
// repeated call neither deletes an element twice nor gives back a hold that isn't held.
void FitsAdd_EndPlacing(cad::CadControl& view, int32_t& nDrag, bool& bAngleHeld) {
  if (nDrag > 0) view.Delete(1, nDrag);
  nDrag = 0;
  view.SetAngleMode(false);
  if (bAngleHeld) Cmd_AngleHoldOff();
  bAngleHeld = false;
  view.ResetDrag();
  view.ClearSelect();
  view.ReDraw();
}

// Returns the lines and arcs on layer "Leng" at the point that are walls: the last part of the
// group name begins with L and the record is of part kind E. Ungrouped figures never count. The
// others become candidates, and an empty result means that no wall was hit.
std::vector<int32_t> FitsAdd_PickPlanWalls(cad::CadControl& view, double x, double y) {
  view.ClearElementMask();
  view.SetElementMask(1, 2, {kTypeArc, kTypeLine});
  view.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(view, QStringLiteral("Leng")))});
  Sel_SetMode(view, 0, x, y, x, y);
  view.MaskedSelect(false, x, y, x, y);
  view.ClearElementMask();
  Sel_RestoreMode(view);

  const cad::SelectList sel = view.SelectElements();
  std::vector<int32_t> picked;
  for (int i = 0; i < sel.Count(); ++i) picked.push_back(sel.ElmNo(i));
  std::vector<int32_t> walls;
  for (const int32_t e : picked) {
    const QString g = view.GetGroup(e);
    int32_t nGroupElm = 0;
    GatherData d;
    const bool wall = !g.isEmpty() && g.split(u'_').last().startsWith(u'L') &&
                      FitsAdd_ReadItem(view, g, nGroupElm, d) && Gather_IsPartKindE(d.cPartsCode);
    if (wall)
      walls.push_back(e);
    else
      view.AddCandidate(e);
  }
  return walls;
}

}  // namespace qdmx
