/*
 * Moves settings between system.ini, the system area stored in the drawing and the live view.
 * IO_ReadIniFile writes the file's values into the area by way of the field table, and
 * IO_SetEnvData and Com_ApplyDrawSettings carry them on to the view, so the reading has to come
 * first. IO_ConvOldSystemArea rewrites an area of the older layout in place. The rest sets up the
 * layer table and finds the measured elements through it.
 */
#include "measure/measure_settings.h"

#include <QStringList>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "data/io_system_area.h"
#include "data/io_user_area.h"
#include "measure/frm_cad_view.h"
#include "measure/frm_main.h"
#include "measure/measure_state.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

namespace {

std::vector<SysIniField> buildFields() {
  const auto& shared = systemIniFields();
  // Takes the first 90 shared fields, so the shared table must hold at least that many.
  // IO_ConvOldSystemArea reads entry 23 as key 23, so position and key have to stay equal in this
  // part.
  std::vector<SysIniField> f(shared.begin(), shared.begin() + 90);
  // After key "89" QDMX32 numbers its own way: the depth colour and three
  // integers after it, then the text colour.
  f.push_back({90, VMP_SYSTEM_LINE_DEPTH, SysFieldType::Color, 0, "", 0});
  f.push_back({91, 2790, SysFieldType::Int16, 0, "", 0});
  f.push_back({92, 2792, SysFieldType::Int16, 0, "", 0});
  f.push_back({93, 2796, SysFieldType::Int16, 0, "", 0});
  // Key 94 is left out, so from here on the position in the table no longer equals the key.
  f.push_back({95, VMP_SYSTEM_COLOR_TEXT, SysFieldType::Color, 0, "", 0});
  return f;
}

// system.ini of the program folder, read whole; false (with the message)
// when it is missing.
bool loadSystemIni(IniDocument& ini, const QString& caller) {
  const QString path = findFileNoCase(Measure_GetAppPath(), kSystemIniFile);
  if (path.isEmpty()) {
    MsgBox(kSystemIniMissing, vbOKOnly);
    Com_TraceError(caller + QStringLiteral(" system.ini FileNotFound"));
    return false;
  }
  if (!ini.load(path)) {
    Com_TraceError(caller + QStringLiteral(" system.ini FuncFail"));
    return false;
  }
  return true;
}

// A missing key gives an empty text. The value ends at the first NUL, and trailing blanks go, so
// that padded entries read like plain ones.
QString keyText(const IniDocument& ini, int key) {
  QString v = ini.string(QStringLiteral("System"), QString::number(key), QString(), 256);
  const int nul = v.indexOf(QChar(0));
  if (nul >= 0) v.truncate(nul);
  while (!v.isEmpty() && v.back().isSpace()) v.chop(1);
  return v;
}

void writeTable(cad::CadDocument& view, const IniDocument& ini) {
  for (const SysIniField& f : Measure_SystemIniFields()) IO_ApplySystemIniValue(view, f, keyText(ini, f.key));
}

// Any other text, an empty one included, counts as 2, the fine hatch.
int16_t densityOf(const QString& name) {
  if (name == QStringLiteral("粗い")) return 0;
  if (name == QStringLiteral("普通")) return 1;
  return 2;
}

int16_t roundedAngle(double a) {
  // Beyond the 16-bit range, or not a number, the angle becomes 0 instead of overflowing the cast.
  // 45.5 gives 46, as lround rounds halves away from zero.
  if (!std::isfinite(a) || std::fabs(a) > 32767) return 0;
  return static_cast<int16_t>(std::lround(a));
}

}  // namespace

const std::vector<SysIniField>& Measure_SystemIniFields() {
  static const std::vector<SysIniField> fields = buildFields();
  return fields;
}

cad::CadControl* Measure_DrawingView() { return ctx().CBView; }

bool IO_ReadIniFile(cad::CadDocument& view) {
  IniDocument ini;
  if (!loadSystemIni(ini, QStringLiteral("IO_ReadIniFile"))) return false;
  writeTable(view, ini);
  return true;
}

// Both layouts use the same user area, so all old fields are read into locals before the first
// write; a field read later could already hold a new value. If system.ini cannot be loaded the
// function returns before writing, and the old area stays whole.
bool IO_ConvOldSystemArea(cad::CadControl& view) {
  const UserAreaRef a(view, 0);
  // The old layout's fields; each text's room is the gap to the next field.
  int16_t oldInt[17];
  for (int i = 0; i < 17; ++i) oldInt[i] = a.getInt(2 * i);
  const double denominator = a.getDouble(34);
  const double roomHeight = a.getDouble(130);
  const double hatchAngle = a.getDouble(138);
  const QString construction = a.getStr(50, 40);
  const QString fileName = a.getStr(90, 40);
  const QString density = a.getStr(146, 8);
  const QString hatchName = a.getStr(154, 10);
  const QString memo = a.getStr(164, 86);
  const int16_t mode = a.getInt(250);
  // Takes a byte offset in the old layout, even and from 0 to 32: old(14) is oldInt[7].
  auto old = [&](int offset) { return oldInt[offset / 2]; };
  auto colour = [&](int offset) { return static_cast<int32_t>(IO_ConvOldColor(old(offset))); };

  IniDocument ini;
  if (!loadSystemIni(ini, QStringLiteral("IO_ConvOldSystemArea"))) return false;
  // Fills the table's fields from system.ini first; the old drawing's own values then go over
  // them, so this cannot move further down.
  writeTable(view, ini);

  // Pairs of new offset and old offset: the old 16-bit colour at 6 is converted and stored as a
  // long at 0.
  const int colourOffsets[][2] = {{0, 6}, {4, 8}, {8, 10}, {12, 12}, {20, 0}, {32, 2}, {44, 4}};
  for (const auto& c : colourOffsets) a.setLong(c[0], colour(c[1]));
  // One old value feeds two new fields here and in the lines below: the one at 14 goes to 24 and
  // 28.
  a.setInt(24, old(14));
  a.setInt(28, old(14));
  a.setInt(26, old(20));
  a.setInt(30, old(20));
  a.setInt(36, old(16));
  a.setInt(40, old(16));
  a.setInt(38, old(22));
  a.setInt(42, old(22));
  for (int off : {48, 50, 52, 54}) a.setInt(off, 0);
  a.setStr(VMP_SYSTEM_HATCH_AREA, kSysHatchNameRoom, IO_CutToRoom(hatchName, kSysHatchNameRoom));
  a.setInt(88, densityOf(density.trimmed()));
  a.setInt(90, roundedAngle(hatchAngle));
  // A copy, so that the changed default does not reach the shared table.
  SysIniField frame = Measure_SystemIniFields()[23];
  frame.defInt = 0;  // the old layout had no frame: 0 unless system.ini says otherwise
  IO_ApplySystemIniValue(view, frame, keyText(ini, 23));
  // The old values at 26, 28, 30 and 32 move to 330, 332, 334 and 336.
  for (int i = 0; i < 4; ++i) a.setInt(330 + 2 * i, old(26 + 2 * i));
  double scale = 0;
  if (std::fabs(denominator) < 1e-4 || !std::isfinite(denominator)) {
    // No old scale: the drawing area's scale is the drawing's scale.
    double x1, y1, x2, y2;
    view.GetDrawArea(x1, y1, x2, y2, scale);
  } else {
    // The old layout keeps the denominator: 100 becomes the scale 0.01.
    scale = 1.0 / denominator;
  }
  a.setDouble(VMP_SYSTEM_SCALE, scale);
  a.setDouble(VMP_SYSTEM_ROOMHEIGHT, roomHeight);
  a.setStr(VMP_SYSTEM_CONSTRUCTION, kSysNameRoom, IO_CutToRoom(construction, kSysNameRoom));
  a.setStr(VMP_SYSTEM_FILENAME, kSysNameRoom, IO_CutToRoom(fileName, kSysNameRoom));
  a.setInt(VMP_SYSTEM_MODE, mode);
  a.setStr(VMP_SYSTEM_MEMO, kSysMemoRoom, IO_CutToRoom(memo, kSysMemoRoom));
  return true;
}

bool IO_SetEnvData(cad::CadControl& view) {
  IO_SetEnvDataDocument(view, view);
  view.SetBackColorNo(0);
  view.SetRubberColorNo(1);
  view.SetCursorColorNo(2);
  view.SetSelectColorNo(3);
  return true;
}

// Sets up any view of the program, PDF previews included. Results of the steps are not checked, so
// a missing system.ini still gives true, with its message already shown.
bool Com_InitCB(cad::CadControl& view) {
  IO_ReadIniFile(view);
  IO_SetEnvData(view);
  view.SetDrawArea(0, 0, 400, 280, 1.0);
  view.SetViewArea(0, 0, 400, 280);
  view.SetInitFlag204(false);
  view.SetPickSize(20);
  view.SetBackColorNo2(view.BackColorNo());
  view.SetInitMode235(3);
  double x1, y1, x2, y2;
  // Shifts the visible area to start at 0, 0 and keeps its size: x from -50 to 450 becomes 0 to
  // 500.
  if (view.GetViewArea(x1, y1, x2, y2)) view.SetViewArea(0, 0, x2 - x1, y2 - y1);
  Com_FocusView();
  Com_InitLayers(view);
  // The part file goes into the program's drawing, even when view is a preview.
  if (cad::CadControl* drawing = Measure_DrawingView()) Com_LoadCheckPart(*drawing);
  return true;
}

void Com_ApplyDrawSettings() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  const UserAreaRef a(*view, 0);
  const double angle = a.getInt(90);
  double s = a.getDouble(VMP_SYSTEM_SCALE);
  // The scale is a divisor below, so 0, a tiny value or NaN is replaced by the drawing area's own
  // scale, which is also stored for the next call.
  if (!std::isfinite(s) || std::fabs(s) < 1e-5) {
    double x1, y1, x2, y2;
    view->GetDrawArea(x1, y1, x2, y2, s);
    a.setDouble(VMP_SYSTEM_SCALE, s);
  }
  const int16_t d = a.getInt(88);
  const QString density = d == 0 ? QStringLiteral("粗い") : d == 2 ? QStringLiteral("細かい") : QStringLiteral("普通");
  // The pitch grows as the scale shrinks, so the hatch keeps its look on the sheet: at 0.01 the
  // normal 0.3 becomes 30.
  const double pitch = (1.0 / s) * Com_HatchPitch(density);
  view->SetHatchInfo(Measure_AppFile(QStringLiteral("HATCH.INI")), a.getStr(VMP_SYSTEM_HATCH_AREA, kSysHatchNameRoom),
                     angle, pitch);
  // Keeps the sheet at 400 by 280: at the scale 0.01 the area is 40000 by 28000.
  view->SetDrawArea(0, 0, 400 / s, 280 / s, s);
  IO_SetEnvData(*view);
  if (frmMain* m = Measure_Run().main) m->SetModeCaption(a.getInt(VMP_SYSTEM_MODE) != 0);
}

double Com_HatchPitch(const QString& cDensity) {
  if (cDensity == QStringLiteral("普通")) return 0.3;
  if (cDensity == QStringLiteral("粗い")) return 0.5;
  if (cDensity == QStringLiteral("細かい")) return 0.1;
  return 0;
}

void Com_InitLayers(cad::CadDocument& view) {
  static const struct {
    int n;
    const char* name;
  } named[] = {{0, "Read"},   {1, "Rc1"},   {2, "Rc2"},   {3, "Rc3"},   {100, "Room"}, {101, "Area"},
               {102, "Leng"}, {103, "Part"}, {104, "Fits"}, {105, "Depth"}, {106, "String"}};
  // Resets all 256 layers before naming the known ones; the other way round the names would be
  // wiped. The named layers end up shown but not pickable, and a command that needs more switches
  // it on itself.
  for (int n = 0; n < 256; ++n) view.SetLayerNoInfo(n, QString(), false, false, false);
  for (const auto& l : named) view.SetLayerNoInfo(l.n, QString::fromLatin1(l.name), false, true, false);
}

void Com_InitLayers() {
  if (cad::CadControl* view = Measure_DrawingView()) Com_InitLayers(*view);
}

short Com_GetDrawMode() {
  cad::CadControl* view = Measure_DrawingView();
  // Without a view, or with any stored value other than 1, the mode is 0.
  return view && view->GetUserAreaInt(VMP_SYSTEM_MODE) == 1 ? 1 : 0;
}

void Com_LoadCheckPart(cad::CadDocument& view) {
  const QString path = findFileNoCase(Measure_GetAppPath(), QStringLiteral("Check.PRT"));
  if (path.isEmpty() || !view.LoadPartFile(path))
    Com_TraceError(QStringLiteral("Com_LoadCheckPart Check.PRT MethodFail"));
}

void Com_FitDrawArea() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  double x1, y1, x2, y2, s;
  // Despite the name the corners stay; only the scale becomes 1.
  if (view->GetDrawArea(x1, y1, x2, y2, s)) view->SetDrawArea(x1, y1, x2, y2, 1.0);
}

bool Com_GetMeasureElms(cad::CadDocument& view, int& nCount, std::vector<int32_t>& nElms) {
  nCount = 0;
  nElms.clear();
  view.ClearElementMask();
  std::vector<int> layers;
  for (const char* name : {"Room", "Area", "Leng", "Part"}) {
    int n = 0;
    bool w, s, p;
    if (view.GetLayerNameInfo(QString::fromLatin1(name), n, w, s, p)) layers.push_back(n);
  }
  // Without any of the four layers there is nothing to mask by, so the list stays empty; this is
  // no failure.
  if (layers.empty()) return true;
  view.SetElementMask(2, static_cast<int>(layers.size()), layers);
  // Read while the mask is still set, since the mask is what limits the list to the measured
  // layers. It is cleared afterwards so that later queries see the whole drawing.
  const cad::ElementList list = view.MaskedElements();
  for (int i = 0; i < list.Count(); ++i) nElms.push_back(list.ElmNo(i));
  nCount = static_cast<int>(nElms.size());
  view.ClearElementMask();
  return true;
}

}  // namespace qdmx::measure
