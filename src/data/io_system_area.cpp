/*
 * Gives typed access to the fixed byte layout of a drawing's user area and upgrades areas of the
 * older layout in place. SystemArea keeps just the document pointer and reads or writes the area
 * on each call, so nothing has to be flushed. The upgrade copies the old fields out, makes sure
 * that System.Ini exists, and then writes the new fields, partly from the copy and partly through
 * the key table of the settings store.
 */
#include "data/io_system_area.h"

#include "cad/document/cad_document.h"
#include "data/io_settings.h"
#include "data/io_user_area.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

#include <cmath>
#include <optional>

namespace qdmx {

namespace {

// Made anew for each access; the document has to outlive the SystemArea that points to it.
UserAreaRef area(cad::CadDocument* doc) { return UserAreaRef(*doc, 0); }

}  // namespace

uint32_t SystemArea::color(int offset) const { return static_cast<uint32_t>(area(doc_).getLong(offset)); }
bool SystemArea::setColor(int offset, uint32_t rgb) { return area(doc_).setLong(offset, static_cast<int32_t>(rgb)); }
int16_t SystemArea::integer(int offset) const { return area(doc_).getInt(offset); }
bool SystemArea::setInteger(int offset, int16_t v) { return area(doc_).setInt(offset, v); }

LineStyle SystemArea::lineStyle(int offset) const {
  const UserAreaRef a = area(doc_);
  LineStyle s;
  s.nColor = static_cast<uint32_t>(a.getLong(offset));
  s.nPlanType = a.getInt(offset + 4);
  s.nPlanWidth = a.getInt(offset + 6);
  s.nElvType = a.getInt(offset + 8);
  s.nElvWidth = a.getInt(offset + 10);
  return s;
}

// The writes are chained with &&, so the first failure stops the rest; fields written before it
// keep their new values.
bool SystemArea::setLineStyle(int offset, const LineStyle& s) {
  const UserAreaRef a = area(doc_);
  return a.setLong(offset, static_cast<int32_t>(s.nColor)) && a.setInt(offset + 4, s.nPlanType) &&
         a.setInt(offset + 6, s.nPlanWidth) && a.setInt(offset + 8, s.nElvType) &&
         a.setInt(offset + 10, s.nElvWidth);
}

HatchStyle SystemArea::hatchStyle(int offset) const {
  const UserAreaRef a = area(doc_);
  HatchStyle s;
  s.cName = a.getStr(offset, kSysHatchNameRoom);
  s.nDensity = a.getInt(offset + 32);
  s.nAngle = a.getInt(offset + 34);
  s.nFrame = a.getInt(offset + 36);
  return s;
}

bool SystemArea::setHatchStyle(int offset, const HatchStyle& s) {
  const UserAreaRef a = area(doc_);
  // Checked before the first write, so a name that is too long leaves density, angle and frame
  // untouched as well.
  if (!IO_TextFitsRoom(s.cName, kSysHatchNameRoom)) return false;
  return a.setStr(offset, kSysHatchNameRoom, s.cName) && a.setInt(offset + 32, s.nDensity) &&
         a.setInt(offset + 34, s.nAngle) && a.setInt(offset + 36, s.nFrame);
}

QString SystemArea::formulaFont() const { return area(doc_).getStr(VMP_SYSTEM_FORMULA_FONT, kSysFontRoom); }
bool SystemArea::setFormulaFont(const QString& font) {
  return area(doc_).setStr(VMP_SYSTEM_FORMULA_FONT, kSysFontRoom, font);
}
QString SystemArea::systemFont() const { return area(doc_).getStr(VMP_SYSTEM_FONT, kSysFontRoom); }
bool SystemArea::setSystemFont(const QString& font) { return area(doc_).setStr(VMP_SYSTEM_FONT, kSysFontRoom, font); }

double SystemArea::scale() const { return area(doc_).getDouble(VMP_SYSTEM_SCALE); }
bool SystemArea::setScale(double v) { return area(doc_).setDouble(VMP_SYSTEM_SCALE, v); }
double SystemArea::roomHeight() const { return area(doc_).getDouble(VMP_SYSTEM_ROOMHEIGHT); }
bool SystemArea::setRoomHeight(double v) { return area(doc_).setDouble(VMP_SYSTEM_ROOMHEIGHT, v); }
QString SystemArea::constructionName() const { return area(doc_).getStr(VMP_SYSTEM_CONSTRUCTION, kSysNameRoom); }
bool SystemArea::setConstructionName(const QString& s) {
  return area(doc_).setStr(VMP_SYSTEM_CONSTRUCTION, kSysNameRoom, s);
}
QString SystemArea::fileName() const { return area(doc_).getStr(VMP_SYSTEM_FILENAME, kSysNameRoom); }
bool SystemArea::setFileName(const QString& s) { return area(doc_).setStr(VMP_SYSTEM_FILENAME, kSysNameRoom, s); }
QString SystemArea::memo() const { return area(doc_).getStr(VMP_SYSTEM_MEMO, kSysMemoRoom); }
bool SystemArea::setMemo(const QString& s) { return area(doc_).setStr(VMP_SYSTEM_MEMO, kSysMemoRoom, s); }

int SystemArea::size() const { return doc_->GetUserAreaSize(); }

// The size alone decides: 2500 bytes still count as the older layout, 2501 as the current one.
bool IO_IsNewSystemArea(const cad::CadDocument& plan) { return plan.GetUserAreaSize() > kOldSystemAreaMaxSize; }

// The results are in 0x00BBGGRR order, so code 9 gives 0xFF, pure red. Slot 0 just keeps the codes
// usable as indexes; codes such as 0, -1 or 16 give black.
uint32_t IO_ConvOldColor(int code) {
  static constexpr uint32_t table[16] = {0,        0xC0,     0xA00000, 0xC000C0, 0xC000,   0xC0C000,
                                         0xC0C0,   0xCCCCCC, 0xC0C0C0, 0xFF,     0xFF0000, 0xFF00FF,
                                         0x32CD32, 0xFFFF00, 0xFFFF,   0xFFFFFF};
  return (code >= 1 && code <= 15) ? table[code] : 0;
}

// The index is the palette number, so the order must stay as it is. A line style can stand here by
// its own offset because its first 4 bytes are the colour.
const std::array<int, 21>& systemPaletteOffsets() {
  static const std::array<int, 21> offsets = {
      VMP_SYSTEM_COLOR_BACK,      VMP_SYSTEM_COLOR_RUBBER,    VMP_SYSTEM_COLOR_CURSOR, VMP_SYSTEM_COLOR_SELECT,
      VMP_SYSTEM_COLOR_CANDIDATE, VMP_SYSTEM_LINE_ROOM,       VMP_SYSTEM_LINE_LENG,    VMP_SYSTEM_LINE_AREA,
      VMP_SYSTEM_LINE_FLOOR,      VMP_SYSTEM_LINE_WOODS,      VMP_SYSTEM_LINE_WALL,    VMP_SYSTEM_LINE_CEILING,
      VMP_SYSTEM_LINE_CORNICE,    VMP_SYSTEM_LINE_BEAM,       VMP_SYSTEM_LINE_FITS,    VMP_SYSTEM_COLOR_ROOM_WORK,
      VMP_SYSTEM_COLOR_ROOM_DONE, VMP_SYSTEM_COLOR_PAINT,     VMP_SYSTEM_LINE_DEPTH,   VMP_SYSTEM_COLOR_IMPORT,
      VMP_SYSTEM_COLOR_TEXT};
  return offsets;
}

// ---- the upgrade of the older layout ----------------------------------------------

namespace {

// Fields of the older layout.
struct OldArea {
  // Colours are small codes here and become RGB values through IO_ConvOldColor.
  int16_t colRoom, colLeng, colArea, colBack, colRubber, colCursor, colSelect;
  // One type and one width per line, without separate values for plan and elevation.
  int16_t typeRoom, typeLeng, widthRoom, widthLeng;
  int16_t dec[4];
  // The reciprocal of the scale that the current layout stores.
  double scale;
  QString construction, fileName;
  double roomHeight, hatchAngle;
  // Density is a word in this layout, not a number; densityOf translates it.
  QString hatchDensity, hatchName, memo;
  int16_t mode;
};

// Takes a full copy because the two layouts overlap: the old scale at 34 to 41, for instance, lies
// inside the new length style at 32 to 43. Reading a field after the new ones are written would
// return mixed bytes.
OldArea readOld(const UserAreaRef& a) {
  OldArea o;
  o.colRoom = a.getInt(0);
  o.colLeng = a.getInt(2);
  o.colArea = a.getInt(4);
  o.colBack = a.getInt(6);
  o.colRubber = a.getInt(8);
  o.colCursor = a.getInt(10);
  o.colSelect = a.getInt(12);
  o.typeRoom = a.getInt(14);
  o.typeLeng = a.getInt(16);
  o.widthRoom = a.getInt(20);
  o.widthLeng = a.getInt(22);
  for (int i = 0; i < 4; ++i) o.dec[i] = a.getInt(26 + 2 * i);
  o.scale = a.getDouble(34);
  // Each text's room is the gap to the next field.
  o.construction = a.getStr(50, 40);
  o.fileName = a.getStr(90, 40);
  o.roomHeight = a.getDouble(130);
  o.hatchAngle = a.getDouble(138);
  o.hatchDensity = a.getStr(146, 8);
  o.hatchName = a.getStr(154, 10);
  o.memo = a.getStr(164, 86);
  o.mode = a.getInt(250);
  return o;
}

// Blanks around the word are ignored. Any other text, the empty one included, counts as fine (2).
int16_t densityOf(const QString& text) {
  const QString t = text.trimmed();
  if (t == QStringLiteral("粗い")) return 0;
  if (t == QStringLiteral("普通")) return 1;
  return 2;
}

// Infinite values, NaN and angles from 360 up become 0. Negative angles are kept as they are, -45
// staying -45, unless they fall below the 16-bit range.
int16_t angleOf(double old) {
  if (!std::isfinite(old) || old >= 360) return 0;
  const double r = roundHalfEven(old);
  if (r < -32768 || r > 32767) return 0;
  return static_cast<int16_t>(r);
}

}  // namespace

bool IO_ConvOldSystemArea(cad::CadDocument& plan) {
  MsgBox(QStringLiteral("図面のデータを変更するため、元のアプリケーションで不都合が起きる場合があります。"), vbOKOnly);
  UserAreaRef a(plan, 0);
  // Has to come before the first write below, which starts overwriting the old fields at offset 0.
  const OldArea o = readOld(a);

  // Looked up before anything is written, so a missing file leaves the old area whole.
  const QString path = findFileNoCase(IO_GetAppPath(), QStringLiteral("system.ini"));
  if (path.isEmpty()) {
    MsgBox(QStringLiteral("図面情報を保存している「system.ini」が見付かりません。図面情報の取得に失敗しました。"), vbOKOnly);
    Com_TraceError(QStringLiteral("IO_ConvOldSystemArea system.ini FileNotFound"));
    return false;
  }
  IniDocument ini;
  ini.load(path);
  const auto& fields = systemIniFields();
  auto iniText = [&](int key) {
    return ini.string(QString::fromLatin1(kSystemIniSection), QString::number(key), QString(), 256);
  };
  // Writes one key's field from its INI text, with an optional default in place of the table's.
  // The entry is copied first, since the table is shared with the other readers of System.Ini.
  auto apply = [&](int key, std::optional<int64_t> def = std::nullopt) {
    SysIniField f = fields[static_cast<size_t>(key)];
    if (def) f.defInt = *def;
    IO_ApplySystemIniValue(plan, f, iniText(key));
  };

  SystemArea s(plan);
  s.setColor(VMP_SYSTEM_COLOR_BACK, IO_ConvOldColor(o.colBack));
  s.setColor(VMP_SYSTEM_COLOR_RUBBER, IO_ConvOldColor(o.colRubber));
  s.setColor(VMP_SYSTEM_COLOR_CURSOR, IO_ConvOldColor(o.colCursor));
  s.setColor(VMP_SYSTEM_COLOR_SELECT, IO_ConvOldColor(o.colSelect));
  // The candidate colour has no counterpart in the older layout, so it comes from the INI file.
  apply(4);
  // The single old type and width serve both plan and elevation: type 2 and width 3 become 2, 3,
  // 2, 3.
  s.setLineStyle(VMP_SYSTEM_LINE_ROOM, {IO_ConvOldColor(o.colRoom), o.typeRoom, o.widthRoom, o.typeRoom, o.widthRoom});
  s.setLineStyle(VMP_SYSTEM_LINE_LENG, {IO_ConvOldColor(o.colLeng), o.typeLeng, o.widthLeng, o.typeLeng, o.widthLeng});
  s.setLineStyle(VMP_SYSTEM_LINE_AREA, {IO_ConvOldColor(o.colArea), 0, 0, 0, 0});
  // Area hatch: the frame width comes from key 23 (default 0).
  HatchStyle h;
  h.cName = IO_CutToRoom(o.hatchName, kSysHatchNameRoom);
  h.nDensity = densityOf(o.hatchDensity);
  h.nAngle = angleOf(o.hatchAngle);
  s.setHatchStyle(VMP_SYSTEM_HATCH_AREA, h);
  // Must follow setHatchStyle, which has just written the frame as 0. The default is 0 here, where
  // the table has 2.
  apply(23, 0);
  // Floor to fittings styles have no old fields and come from the INI file. Key 38 falls back to
  // black instead of the table's white.
  for (int key = 24; key <= 74; ++key) {
    if (key == 38) apply(key, 0);  // wall colour
    else apply(key);
  }
  // These are the fields of keys 75 to 78; the drawing keeps its own decimals, and the INI values
  // are not consulted.
  for (int i = 0; i < 4; ++i) s.setInteger(VMP_SYSTEM_DEC_AREA + 2 * i, o.dec[i]);
  for (int key = 79; key <= 83; ++key) apply(key);

  double scale = 0;
  // An old scale of 0.01 becomes 100. A magnitude below 0.0001, or a value that is not finite, has
  // no usable reciprocal, so the scale reported by GetDrawArea is taken instead.
  if (std::isfinite(o.scale) && std::abs(o.scale) >= 1e-4) {
    scale = 1.0 / o.scale;
  } else {
    double x1, y1, x2, y2;
    plan.GetDrawArea(x1, y1, x2, y2, scale);
  }
  s.setScale(scale);
  s.setRoomHeight(o.roomHeight);
  // The cut is needed because the setters refuse a text that exceeds its room and would write
  // nothing.
  s.setConstructionName(IO_CutToRoom(o.construction, kSysNameRoom));
  s.setFileName(IO_CutToRoom(o.fileName, kSysNameRoom));
  s.setMode(o.mode);
  s.setMemo(IO_CutToRoom(o.memo, kSysMemoRoom));
  // The fields from offset 2732 on have no old counterpart. Ascending order also writes the depth
  // colour, key 93, before key 94, which shares two of its bytes.
  for (int key = 84; key <= 99; ++key) apply(key);
  return true;
}

}  // namespace qdmx
