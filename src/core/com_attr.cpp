/*
 * Loads a view's current attributes from settings stored in the drawing. Com_SetElmAttr and
 * Com_SetHatchAttr find a row of offsets for the category, pick the plan or elevation column by
 * VMP_SYSTEM_MODE, read the values there and hand them to the view, both ending in setHatch. The
 * settings come from the plan drawing even when another view receives the attributes. Where both
 * functions are used on one view, the later call decides line type, width and hatch.
 */
#include "core/com_attr.h"

#include <QString>

#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "core/tor_services.h"

namespace qdmx {

namespace {

// The color is passed on as it stands, while the other numbers are offsets to read from. A row's
// position in kElm is its category, so the rows must keep the order of PartCategory.
struct ElmRow {
  short color;
  int typePlan, typeElev, widthPlan, widthElev;
  int hatchName, hatchAngle, hatchDensity;  // 0: no hatch
};

// Offsets of the settings in the drawing's system area, per category 0 to 11.
// The floor's plan width is its plain line width (a hatched floor gets its
// frame width from Com_SetHatchAttr afterwards).
constexpr ElmRow kElm[12] = {
    {5, 24, 24, 26, 26, 0, 0, 0},
    {7, 48, 52, 92, 92, 56, 90, 88},
    {6, 36, 40, 38, 42, 0, 0, 0},
    {8, 98, 102, 100, 104, 106, 140, 138},
    {9, 148, 152, 150, 2786, 2750, 2784, 2782},
    {10, 160, 164, 162, 204, 168, 202, 200},
    {11, 210, 214, 254, 216, 218, 252, 250},
    {12, 260, 264, 262, 266, 0, 0, 0},
    {13, 272, 276, 316, 316, 280, 314, 312},
    {14, 322, 326, 324, 328, 0, 0, 0},
    {14, 322, 326, 324, 328, 0, 0, 0},
    {18, 2790, 2794, 2792, 2796, 0, 0, 0},
};

struct HatchRow {
  short category;
  int typePlan, typeElev, widthPlan, widthElev;
  int hatchName, hatchAngle, hatchDensity;
};

// Rows are found by their category field, so their order is free. Some widths differ from kElm:
// category 1 reads 50 or 54 here, but 92 there.
constexpr HatchRow kHatch[] = {
    {1, 48, 52, 50, 54, 56, 90, 88},         {3, 98, 102, 100, 104, 106, 140, 138},
    {4, 148, 152, 150, 154, 2750, 2784, 2782}, {5, 160, 164, 162, 166, 168, 202, 200},
    {6, 210, 214, 212, 216, 218, 252, 250},  {8, 272, 276, 274, 278, 280, 314, 312},
};

constexpr int kFontOffset = 408;

// The settings live in the plan drawing.
cad::CadControl& settings(cad::CadControl& view) {
  // Without a plan view the target view's own settings are used.
  cad::CadControl* plan = ctx().CBView;
  return plan ? *plan : view;
}

// An offset of 0 is not read: the name stays empty, or the angle or density 0.
void setHatch(cad::CadControl& view, int nameAt, int angleAt, int densityAt) {
  cad::CadControl& s = settings(view);
  const QString file = appFilePath(QStringLiteral("Hatch.ini"));
  const QString name = nameAt ? s.GetUserAreaStr(nameAt) : QString();
  const short angle = angleAt ? s.GetUserAreaInt(angleAt) : 0;
  const short density = densityAt ? s.GetUserAreaInt(densityAt) : 0;
  const double scale = Tor_GetHatchScale(s, density);
  if (scale < 0.1) Com_TraceError(QStringLiteral("Com_SetHatchAttr Tor_GetHatchScale ReturnZero"));
  // An empty name goes through even at scale 0, as it has no pattern to repeat. A scale above 0
  // but below 0.1 is traced and still used.
  if (scale <= 0 && !name.isEmpty()) {
    // A pattern at scale 0 would never end: leave the figure without one.
    view.SetHatchInfo(file, QString(), 0, 0);
    return;
  }
  view.SetHatchInfo(file, name, angle, scale);
}

}  // namespace

double Com_TextSize(const cad::CadControl& view, double units) {
  const cad::CadControl* plan = ctx().CBView ? ctx().CBView : &view;
  double s = plan->GetUserAreaDouble(VMP_SYSTEM_SCALE);
  // Written as a negation so that NaN fails the test too; the fallback also keeps the division
  // below from a zero scale. At 0.01, 80 units become 80 * 0.05 / 0.01 = 400.
  if (!(s >= 1e-5) || !std::isfinite(s)) s = 0.01;
  return units * kTextUnitPaperMm / s;
}

void Com_SetTextSize(cad::CadControl& view, double heightUnits, double widthUnits) {
  view.SetTextHeightD(Com_TextSize(view, heightUnits));
  view.SetTextWidthD(Com_TextSize(view, widthUnits));
}

bool Com_SetElmAttr(cad::CadControl& view, short nCategory) {
  cad::CadControl& s = settings(view);
  const bool elev = s.GetUserAreaInt(VMP_SYSTEM_MODE) != 0;
  // Must come before kElm is indexed. kPartText (12) ends here, keeping the view's colour and line
  // settings.
  if (nCategory < 0 || nCategory > 11) {
    view.SetTextAngle(0);
    setHatch(view, 0, 0, 0);
    return true;
  }
  const ElmRow& r = kElm[nCategory];
  view.SetLineColor(r.color);
  view.SetLineType(s.GetUserAreaInt(elev ? r.typeElev : r.typePlan));
  view.SetLineWidth(s.GetUserAreaInt(elev ? r.widthElev : r.widthPlan));
  // Other categories leave the view's text colour, font and size as they were, even grid lines,
  // which share the fittings' row.
  if (nCategory == kPartRoom || nCategory == kPartFits) {
    const bool room = nCategory == kPartRoom;
    view.SetTextColor(r.color);
    view.SetTextFrameColor(r.color);
    view.SetTextFrameType(room ? 4 : 0);
    view.SetTextFont(s.GetUserAreaStr(kFontOffset));
    Com_SetTextSize(view, room ? 80 : 50, 50);
    view.SetTextPosition(4);
  }
  view.SetTextAngle(0);
  setHatch(view, r.hatchName, r.hatchAngle, r.hatchDensity);
  return true;
}

bool Com_SetHatchAttr(cad::CadControl& view, short nCategory) {
  for (const HatchRow& r : kHatch) {
    if (r.category != nCategory) continue;
    cad::CadControl& s = settings(view);
    const bool elev = s.GetUserAreaInt(VMP_SYSTEM_MODE) != 0;
    view.SetLineType(s.GetUserAreaInt(elev ? r.typeElev : r.typePlan));
    view.SetLineWidth(s.GetUserAreaInt(elev ? r.widthElev : r.widthPlan));
    // Other categories keep the line colour the view already has.
    if (nCategory == kPartArea) view.SetLineColor(7);
    setHatch(view, r.hatchName, r.hatchAngle, r.hatchDensity);
    return true;
  }
  return false;
}

}  // namespace qdmx
