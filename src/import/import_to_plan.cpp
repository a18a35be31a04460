/*
 * Loads a drawing file into the plan view, turns its elements into an underlay on the layer
 * "Read", and builds rooms from closed outlines. Import_LoadIntoPlan initialises the plan, notes
 * the last element number, loads the file, sets up settings, layers and scale, and then calls
 * Import_ConvertImportedElements, which uses that number to tell file elements from earlier ones.
 * Import_AddRoomFromArea draws an outline in a group of its own and stores the room data with it.
 * They work on a shared control, so drawing attributes are changed between PushAttr and PopAttr.
 */
#include "import/import_to_plan.h"

#include <QApplication>
#include <QFileInfo>

#include "cad/view/cad_control.h"
#include "core/com_attr.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "data/io_lifecycle.h"
#include "data/io_records.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "data/io_user_area.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_draw.h"
#include "rooms/area_formula.h"
#include "rooms/frm_room_data.h"
#include "takeoff/gather_file.h"

namespace qdmx {

namespace {

const QString kInitFailed = QStringLiteral("アプリケーションの初期化に失敗しました");
// Given to both the control's drawing area and the system area, so that the two hold the same
// scale.
constexpr double kImportScale = 0.02;

// Turns the closed outline so that it starts at its point of largest y (the
// smallest x among equals): the room's first line then starts at its top
// left corner, whatever corner the tracing began at.
void startAtTopLeft(std::vector<double>& X, std::vector<double>& Y, int n) {
  // The last point repeats the first, so a rectangle comes as 5 points with 4 corners. The
  // rotation runs over the corners only, and the closing point is made again afterwards.
  const int corners = n - 1;
  if (corners < 2 || static_cast<int>(X.size()) < n || static_cast<int>(Y.size()) < n) return;
  int best = 0;
  for (int i = 1; i < corners; ++i)
    if (Y[i] > Y[best] || (Y[i] == Y[best] && X[i] < X[best])) best = i;
  if (best == 0) return;
  std::vector<double> nx(static_cast<size_t>(n)), ny(static_cast<size_t>(n));
  // Rotating keeps the direction of the outline. For (0,0), (4,0), (4,3), (0,3) best is 3, and the
  // result runs (0,3), (0,0), (4,0), (4,3), (0,3).
  for (int i = 0; i < corners; ++i) {
    nx[i] = X[(best + i) % corners];
    ny[i] = Y[(best + i) % corners];
  }
  nx[corners] = nx[0];
  ny[corners] = ny[0];
  X = std::move(nx);
  Y = std::move(ny);
}

// "Read" becomes the working layer, its other flags kept.
void workOnRead(cad::CadControl& v) {
  int n = 0;
  bool working = false, shown = false, pickable = false;
  // The flags are read first because the setter takes all of them together; without a layer "Read"
  // nothing changes.
  if (v.GetLayerNameInfo(QStringLiteral("Read"), n, working, shown, pickable))
    v.SetLayerNameInfo(QStringLiteral("Read"), true, shown, pickable);
}

}  // namespace

bool Import_AskSourceFile(const QString& filter, QString& cFileName) {
  // Asks again until an existing file is chosen or the dialog is cancelled; on cancel cFileName
  // keeps its old value.
  for (;;) {
    const QString file = GetOpenFileName(QStringLiteral("開く"), QString(), filter);
    if (file.isEmpty()) return false;
    if (!QFileInfo(file).isFile()) {
      MsgBox(file + kFileMissingText, vbOKOnly, QStringLiteral("エラー"));
      continue;
    }
    cFileName = file;
    return true;
  }
}

bool Import_InitPlan() {
  if (IO_InitFileLoad(0)) return true;
  MsgBox(kInitFailed);
  // exit only tells the event loop to end and then returns, so callers must still stop on the
  // false below.
  QApplication::exit(1);
  return false;
}

QString Import_ConstructionName(const QString& cFileName) {
  const QString path = toNativeSlashes(cFileName);
  QString name = path.mid(path.lastIndexOf(u'/') + 1);
  // Only the last extension goes: plan.v2.dxf becomes plan.v2. The rest is then cut to the room of
  // the name field.
  const int dot = name.lastIndexOf(u'.');
  if (dot >= 0) name = name.left(dot);
  return IO_CutToRoom(name, kSysNameRoom);
}

bool Import_LoadIntoPlan(const QString& cFileName, const QString& traceName, const ImportStyle& style) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  if (!Import_InitPlan()) return false;
  // Must be taken after the initialisation and before the load, since the conversion treats higher
  // numbers as the file's elements.
  const int32_t nLast = plan->lastElmNo();
  plan->PushAttr();
  bool loaded = false;
  {
    // Lives for the load alone, so it is gone before the failure message can open.
    StatusWindowScope status;
    loaded = plan->LoadFile(cFileName);
  }
  if (!loaded) {
    Com_TraceError(traceName + QStringLiteral(" LoadFile MethodFail ") + plan->LastFileError());
    MsgBox(cFileName + kLoadFailedText);
    if (!Import_InitPlan()) return false;
  }
  plan->PopAttr();
  if (!IO_ReadIniFile(*plan)) {
    Com_TraceError(traceName + QStringLiteral(" IO_ReadIniFile FuncFail"));
    return false;
  }
  if (!Com_InitCB(*plan)) {
    Com_TraceError(traceName + QStringLiteral(" Com_InitCB FuncFail"));
    return false;
  }
  Com_InitLayerState(*plan);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, scale = 0;
  // The corners are read back and passed on unchanged; only the scale is replaced.
  plan->GetDrawArea(x1, y1, x2, y2, scale);
  plan->SetDrawArea(x1, y1, x2, y2, kImportScale);
  if (!SystemArea(*plan).setScale(kImportScale))
    Com_TraceError(traceName + QStringLiteral(" VMP_SYSTEM_SCALE MethodFail"));
  Import_ConvertImportedElements(*plan, nLast, style, traceName);
  return true;
}

bool Import_ConvertImportedElements(cad::CadControl& v, int32_t nLastElmNo, const ImportStyle& style,
                                    const QString& traceName) {
  if (style.setPalette) v.SetColorPallet(style.colour, kImportPaletteRgb);
  const QString read = QStringLiteral("Read");
  const int nRead = Com_GetLayerNo(v, read);
  v.ZoomFit();
  // The element numbers are sorted into lists first, because the steps below delete and add
  // elements and must work on the loaded ones alone.
  std::vector<int32_t> paints, texts, dims, polys;
  const cad::ElementList all = v.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const int32_t no = all.ElmNo(i);
    if (no <= nLastElmNo) continue;
    const cad::ElementRecord* r = v.record(no);
    if (!r) continue;
    switch (r->type()) {
      case cad::ElmType::Paint: paints.push_back(no); break;
      case cad::ElmType::String: texts.push_back(no); break;
      case cad::ElmType::Dimension: dims.push_back(no); break;
      case cad::ElmType::Poly:
        if (style.explodePolylines) {
          polys.push_back(no);
          break;
        }
        // Without explodePolylines a polyline is treated like the other elements: recoloured and
        // moved to "Read" in one piece.
        [[fallthrough]];
      default: v.ChangeElmAttr(no, style.colour, -1, -1, nRead); break;
    }
  }
  if (!paints.empty()) v.Delete(static_cast<int>(paints.size()), paints);

  // A polyline stays as it came, on its own layer; its pieces are the underlay.
  for (const int32_t no : polys) {
    int n = 0;
    std::vector<double> X, Y;
    if (!v.GetPolyData(no, n, 0, X, Y) || !v.GetPolyData(no, n, n, X, Y)) continue;
    v.PushAttr();
    // Takes over the polyline's own attributes for its pieces. Group, layer and colour are
    // replaced after this call, as it would otherwise bring back those of the file.
    v.SetElmAttr(no);
    // the pieces are underlay, not members of the polyline's group
    v.SetCurrentGroup(QString());
    workOnRead(v);
    v.SetLineColor(style.colour);
    // n points give n - 1 lines, so a closed rectangle of 5 points becomes 4. With 0 or 1 points
    // nothing is drawn.
    for (int k = 0; k + 1 < n; ++k)
      if (v.AddLine(X[k], Y[k], X[k + 1], Y[k + 1]) <= 0)
        Com_TraceError(traceName + QStringLiteral(" ConvertImportedElements AddLine MethodFail"));
    v.PopAttr();
  }

  // Texts and dimensions are made again in the import colour, and on "Read"
  // like the rest: a file layer that shares a number with a program layer
  // must not carry file elements into it.
  v.PushAttr();
  if (style.resetLayerStates) Com_InitLayerState(v);
  for (const int32_t no : texts) {
    if (!v.SetElmAttr(no)) continue;
    Com_SetLayer(v, read);
    v.SetTextColor(style.colour);
    v.SetTextArrowColor(style.colour);
    v.SetTextFrameColor(style.colour);
    int n = 0;
    std::vector<double> X, Y;
    QString text;
    // The content has to be fetched before the original is deleted; if that fails, the text stays
    // as it was loaded.
    if (!v.GetTextStringData(no, n, 10, X, Y, text)) continue;
    v.Delete(1, no);
    if (v.AddString(n, X, Y, text) <= 0)
      Com_TraceError(traceName + QStringLiteral(" ConvertImportedElements AddString MethodFail"));
  }
  v.PopAttr();
  // A new pair of PushAttr and PopAttr keeps the attributes of the last text out of the
  // dimensions.
  v.PushAttr();
  if (style.resetLayerStates) Com_InitLayerState(v);
  for (const int32_t no : dims) {
    if (!v.SetElmAttr(no)) continue;
    Com_SetLayer(v, read);
    v.SetDimSlineColor(style.colour);
    v.SetDimArrowColor(style.colour);
    v.SetDimTextColor(style.colour);
    int kind = 0;
    if (!v.GetDimKind(no, kind)) continue;
    // The cast turns a negative kind into a very large number, so one comparison lets only 0, 1
    // and 2 through; a dimension of another kind is deleted.
    if (static_cast<unsigned>(kind) > 2) {
      v.Delete(1, no);
      continue;
    }
    int na = 0, nb = 0;
    std::vector<double> Xa, Ya, Xb, Yb;
    QString text;
    if (v.GetDimData(no, kind, na, 10, Xa, Ya, nb, 10, Xb, Yb, text)) {
      if (v.AddLenDim(kind, na, Xa, Ya, nb, Xb, Yb, text) <= 0)
        Com_TraceError(traceName + QStringLiteral(" ConvertImportedElements AddLenDim MethodFail"));
    }
    // the loaded dimension stays, but on "Read" as well
    v.ChangeElmAttr(no, -1, -1, -1, nRead);
  }
  v.PopAttr();
  return true;
}

// Needs the plan view in ctx().CBView and a closed outline whose last point repeats the first. The
// arrays are taken by value because the start point is moved here. Once the arguments pass, a
// failing step is traced and the rest still runs, so the room data is attempted even when drawing
// or formulas fail.
void Import_AddRoomFromArea(VertViewIf* Form, int nPCnt, std::vector<double> dPolyX, std::vector<double> dPolyY,
                            const QString& cStair, const QString& cRoomName, const QString& traceName) {
  cad::CadControl& v = *ctx().CBView;
  auto trace = [&traceName](const QString& what) { Com_TraceError(traceName + QStringLiteral(" ") + what); };
  if (nPCnt < 2 || static_cast<int>(dPolyX.size()) < nPCnt || static_cast<int>(dPolyY.size()) < nPCnt) {
    trace(QStringLiteral("AddRoomFromArea nPCnt ArgFail"));
    return;
  }
  v.PushAttr();
  Com_InitLayerState(v);
  Com_SetLayer(v, QStringLiteral("Room"));
  Com_SetElmAttr(v, 0);
  QString name;
  Tor_GetNewGroupName(&v, 1, QString(), 0, name);
  // Must be current before the outline is drawn, as the size and the group element are looked up
  // by this name below.
  v.SetCurrentGroup(name);
  Area_SortStartPoint(dPolyX, dPolyY, static_cast<short>(nPCnt));
  // Runs after Area_SortStartPoint and so has the last word on the starting corner.
  startAtTopLeft(dPolyX, dPolyY, nPCnt);
  std::vector<int32_t> elms;
  const std::vector<short> arcs(static_cast<size_t>(nPCnt), 0);
  if (!Area_DrawPoint(v, dPolyX, dPolyY, static_cast<short>(nPCnt), elms, arcs))
    trace(QStringLiteral("AddRoomFromArea Area_DrawPoint FuncFail"));

  RoomData d;
  double width = 0, depth = 0;
  bool formulas = false;
  // An outline recognised as a rectangle gets its formulas from width and depth, other shapes from
  // their points.
  if (Gather_GetRectSize(v, name, width, depth))
    formulas = Area_FormulaRect(Form, {0, width}, {0, depth}, d.dFloorArea, d.dRoomLength, d.cFormulaArea,
                                d.cFormulaLength);
  else
    formulas = Area_FormulaPoint(Form, dPolyX, dPolyY, static_cast<short>(nPCnt), d.dFloorArea, d.dRoomLength,
                                 d.cFormulaArea, d.cFormulaLength);
  if (!formulas) trace(QStringLiteral("AddRoomFromArea Area_Formula FuncFail"));

  double mx = 0, my = 0;
  // Averages the corners without the closing point, which would count the first one twice. For
  // (0,0), (4,0), (4,2), (0,2) the name goes to (2,1). The check for 2 points above keeps the
  // divisor at 1 or more.
  for (int i = 0; i < nPCnt - 1; ++i) {
    mx += dPolyX[i];
    my += dPolyY[i];
  }
  mx /= nPCnt - 1;
  my /= nPCnt - 1;
  if (v.AddString(1, mx, my, cRoomName) <= 0) trace(QStringLiteral("AddRoomFromArea AddString MethodFail"));

  int32_t group = 0;
  Com_GetGroupElm(v, name, group);
  int16_t roomNo = 0;
  Tor_GetRoomNumber(Form, roomNo);
  d.cRoomName = cRoomName;
  d.cStair = cStair;
  d.nRoomNo = roomNo;
  d.nRoomType = 0;
  d.nPartCount = 1;
  d.dCeilingHeight = 3000;
  d.dWoodsHeight = 100;
  // Counts sides, not points: a rectangle of 5 points stores 4.
  d.nElmNum = static_cast<int16_t>(nPCnt - 1);
  if (!IO_SetRoomData(v, group, d)) trace(QStringLiteral("AddRoomFromArea IO_SetRoomData FuncFail"));
  // Leaves the room's group, so that what is drawn next does not join it.
  v.SetCurrentGroup(QString());
  v.PopAttr();
}

}  // namespace qdmx
