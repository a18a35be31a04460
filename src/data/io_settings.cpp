/*
 * Moves the settings block of a drawing between its user area and System.Ini. One table of 100
 * entries ties each INI key to a byte offset, a type and a default, and both directions walk it.
 * Reading sends each INI text through IO_ApplySystemIniValue into the area; exporting builds a
 * list in key order, which is the form IO_WriteSystemIni expects. Palette and font are taken from
 * the area, not from the file, so the area has to be filled before they are applied.
 */
#include "data/io_settings.h"

#include "cad/document/cad_document.h"
#include "data/io_system_area.h"
#include "data/io_user_area.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

#include <cmath>
#include <limits>

namespace qdmx {

QString IO_GetIniString(const QString& file, const QString& section, const QString& key) {
  if (file.isEmpty() || section.isEmpty() || key.isEmpty()) return {};
  QString v = GetPrivateProfileString(section, key, QString(), resolvePathNoCase(toNativeSlashes(file)), 256);
  // Text after an embedded NUL is dropped first, so that the blank trimming below works on the
  // real end of the value.
  const int nul = v.indexOf(QChar(0));
  if (nul >= 0) v.truncate(nul);
  while (!v.isEmpty() && v.back().isSpace()) v.chop(1);
  return v;
}

bool IO_PutIniString(const QString& file, const QString& section, const QString& key, const QString& value) {
  // An empty value cannot be stored; an empty key would write a nameless line.
  if (file.isEmpty() || section.isEmpty() || key.isEmpty() || value.isEmpty()) return false;
  return WritePrivateProfileString(section, key, value, resolvePathNoCase(toNativeSlashes(file)));
}

// ---- the key table -------------------------------------------------------------

namespace {

constexpr int64_t kWhite = 0xFFFFFF;

// The counter key is both the array index and the INI key, and each helper call advances it. The
// order of the calls therefore is the key numbering.
struct TableBuilder {
  std::array<SysIniField, 100> f{};
  int key = 0;
  void color(int off, int64_t def) { f[key] = {key, off, SysFieldType::Color, def, "", 0}; ++key; }
  void int16(int off, int64_t def) { f[key] = {key, off, SysFieldType::Int16, def, "", 0}; ++key; }
  void text(int off, const char* def, int room) { f[key] = {key, off, SysFieldType::Text, 0, def, room}; ++key; }
  // Takes five keys laid out like a LineStyle: line(20) puts the colour at 20 and the four numbers
  // at 24, 26, 28 and 30.
  void line(int off) {
    color(off, kWhite);
    for (int i = 0; i < 4; ++i) int16(off + 4 + 2 * i, 0);
  }
  // Takes four keys laid out like a HatchStyle: hatch(56) puts the name at 56 and density, angle
  // and frame at 88, 90 and 92, behind the 32 bytes of the name.
  void hatch(int off, const char* name, int frame) {
    text(off, name, kSysHatchNameRoom);
    int16(off + 32, 0);
    int16(off + 34, 0);
    int16(off + 36, frame);
  }
};

// A call inserted or moved here renumbers the keys after it, and existing INI files would then be
// read into the wrong fields. The fixed array has room for exactly 100 entries.
std::array<SysIniField, 100> buildTable() {
  TableBuilder b;
  for (int off : {0, 4, 8, 12, 16}) b.color(off, kWhite);  // 0-4
  b.line(VMP_SYSTEM_LINE_ROOM);                            // 5-9
  b.line(VMP_SYSTEM_LINE_LENG);                            // 10-14
  b.line(VMP_SYSTEM_LINE_AREA);                            // 15-19
  b.hatch(VMP_SYSTEM_HATCH_AREA, "横線", 2);               // 20-23
  b.line(VMP_SYSTEM_LINE_FLOOR);                           // 24-28
  b.hatch(VMP_SYSTEM_HATCH_FLOOR, "横線", 2);              // 29-32
  b.line(VMP_SYSTEM_LINE_WOODS);                           // 33-37
  b.line(VMP_SYSTEM_LINE_WALL);                            // 38-42
  b.hatch(VMP_SYSTEM_HATCH_WALL, "横線", 2);               // 43-46
  b.line(VMP_SYSTEM_LINE_CEILING);                         // 47-51
  b.hatch(VMP_SYSTEM_HATCH_CEILING, "15", 0);              // 52-55
  b.line(VMP_SYSTEM_LINE_CORNICE);                         // 56-60
  b.line(VMP_SYSTEM_LINE_BEAM);                            // 61-65
  b.hatch(VMP_SYSTEM_HATCH_BEAM, "横線", 0);               // 66-69
  b.line(VMP_SYSTEM_LINE_FITS);                            // 70-74
  for (int off : {330, 332, 334, 336}) b.int16(off, 2);    // 75-78
  b.int16(VMP_SYSTEM_FORMULA_SHOW, 0);                     // 79
  b.int16(VMP_SYSTEM_FORMULA_HEIGHT, 25);                  // 80
  b.int16(VMP_SYSTEM_FORMULA_FRAME, 2);                    // 81
  b.text(VMP_SYSTEM_FORMULA_FONT, "ＭＳ　ゴシック", kSysFontRoom);  // 82
  b.text(VMP_SYSTEM_FONT, "ＭＳ　ゴシック", kSysFontRoom);          // 83
  b.color(VMP_SYSTEM_COLOR_ROOM_WORK, kWhite);             // 84
  b.color(VMP_SYSTEM_COLOR_ROOM_DONE, kWhite);             // 85
  b.color(VMP_SYSTEM_COLOR_PAINT, kWhite);                 // 86
  b.int16(VMP_SYSTEM_ROOM_COLOR_MODE, 0);                  // 87
  b.color(VMP_SYSTEM_COLOR_IMPORT, 0);                     // 88
  b.hatch(VMP_SYSTEM_HATCH_WOODS, "0", 0);                 // 89-92
  b.color(VMP_SYSTEM_LINE_DEPTH, 0);                       // 93
  // The numbers start 2 bytes in, at 2790, 2792, 2794 and 2796, and end where the text colour at
  // 2798 begins. Key 94 shares its bytes with the colour of key 93, so the ascending key order
  // decides which write stands.
  for (int i = 0; i < 4; ++i) b.int16(VMP_SYSTEM_LINE_DEPTH + 2 + 2 * i, 0);  // 94-97
  b.color(VMP_SYSTEM_COLOR_TEXT, 0);                       // 98
  b.int16(VMP_SYSTEM_PAINT, 0);                            // 99
  Q_ASSERT(b.key == 100);
  return b.f;
}

// The whole number a numeric INI text stands for (halves to even), when it
// fits the field; nullopt otherwise.
std::optional<int64_t> numberOf(const QString& text, int64_t lo, int64_t hi) {
  if (!vbIsNumeric(text)) return std::nullopt;
  // Rounding comes before the range test: for a 16-bit field 32767.4 becomes 32767 and is taken,
  // while 32767.5 becomes 32768 and is refused. 2.5 gives 2 and 3.5 gives 4.
  const double v = roundHalfEven(vbVal(text));
  // The test is made on the double because converting a value outside the integer's range is
  // undefined.
  if (!std::isfinite(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) return std::nullopt;
  return static_cast<int64_t>(v);
}

}  // namespace

const std::array<SysIniField, 100>& systemIniFields() {
  // Built on the first call and shared afterwards; callers that need another default must change a
  // copy of the entry.
  static const std::array<SysIniField, 100> table = buildTable();
  return table;
}

QString IO_SystemIniPath() { return appFilePath(QString::fromLatin1(kSystemIniName)); }

bool IO_ApplySystemIniValue(cad::CadDocument& plan, const SysIniField& field, const QString& text) {
  const UserAreaRef a(plan, 0);
  switch (field.type) {
    case SysFieldType::Color: {
      // A colour is its 4-byte value, written signed or unsigned.
      const int64_t v = numberOf(text, std::numeric_limits<int32_t>::min(), 0xFFFFFFFFLL).value_or(field.defInt);
      // Going through uint32_t keeps the bit pattern, so the texts -1 and 4294967295 both store
      // 0xFFFFFFFF.
      return a.setLong(field.offset, static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
    case SysFieldType::Int16: {
      const int64_t v = numberOf(text, -32768, 32767).value_or(field.defInt);
      return a.setInt(field.offset, static_cast<int16_t>(v));
    }
    case SysFieldType::Text: {
      // The cut comes before the empty test, so the default also steps in when nothing is left
      // after cutting.
      QString t = IO_CutToRoom(text, field.room);
      if (t.isEmpty()) t = QString::fromUtf8(field.defText);
      return a.setStr(field.offset, field.room, t);
    }
  }
  return false;
}

// Both failure returns come before the first write. True means that the file was loaded; the
// results of the single field writes are not collected.
bool IO_ReadIniFile(cad::CadDocument& plan) {
  const QString path = findFileNoCase(IO_GetAppPath(), QString::fromLatin1(kSystemIniName));
  if (path.isEmpty()) {
    MsgBox(QStringLiteral("図面情報を保存している[System.Ini]が見付かりません。図面情報の取得に失敗しました。"), vbOKOnly);
    Com_TraceError(QStringLiteral("IO_ReadIniFile System.Ini FileNotFound"));
    return false;
  }
  IniDocument ini;
  if (!ini.load(path)) {
    Com_TraceError(QStringLiteral("IO_ReadIniFile System.Ini FuncFail"));
    return false;
  }
  const QString section = QString::fromLatin1(kSystemIniSection);
  for (const SysIniField& f : systemIniFields()) {
    // A key absent from the file yields an empty text, which leads to the default of its field.
    QString v = ini.string(section, QString::number(f.key), QString(), 256);
    while (!v.isEmpty() && v.back().isSpace()) v.chop(1);
    IO_ApplySystemIniValue(plan, f, v);
  }
  return true;
}

QStringList IO_SystemIniValues(const cad::CadDocument& plan) {
  const UserAreaRef a = UserAreaRef::reader(plan);
  QStringList out;
  for (const SysIniField& f : systemIniFields()) {
    switch (f.type) {
      // Colours are printed unsigned: a stored -1 becomes 4294967295, which the upper limit for
      // colours accepts when it is read back.
      case SysFieldType::Color: out << QString::number(static_cast<uint32_t>(a.getLong(f.offset))); break;
      case SysFieldType::Int16: out << QString::number(a.getInt(f.offset)); break;
      case SysFieldType::Text: out << a.getStr(f.offset, f.room); break;
    }
  }
  return out;
}

// The changes are gathered in memory and saved once at the end, so an early return leaves the file
// as it was.
bool IO_WriteSystemIni(const QStringList& values) {
  if (values.size() != 100) return false;
  const QString path = appFilePath(QString::fromLatin1(kSystemIniName));
  IniDocument ini;
  // Loading first carries the other sections, such as the wheel setting, through the save.
  if (!ini.load(path)) return false;
  for (int key = 0; key < 100; ++key) {
    // Skipping an empty value leaves the key's present entry in place; it does not delete it.
    if (values[key].isEmpty()) continue;
    if (!ini.setValue(QStringLiteral("system"), QString::number(key), values[key])) return false;
  }
  QString error;
  if (!ini.save(path, &error)) {
    Com_TraceError(QStringLiteral("IO_WriteSystemIni System.Ini FuncFail"));
    return false;
  }
  return true;
}

// Anything but exactly "1" counts as false, including a missing file or key.
bool IO_GetWheelUpDown() {
  return IO_GetIniString(IO_SystemIniPath(), QStringLiteral("Wheel"), QStringLiteral("UPDOWN")) == QLatin1String("1");
}

bool IO_PutWheelUpDown(bool pullZoomsIn) {
  // False is written as "0" because IO_PutIniString refuses an empty value.
  return IO_PutIniString(IO_SystemIniPath(), QStringLiteral("Wheel"), QStringLiteral("UPDOWN"),
                         pullZoomsIn ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IO_SetEnvDataDocument(const cad::CadDocument& plan, cad::CadDocument& target) {
  const auto& offsets = systemPaletteOffsets();
  // The position in the offset list is the palette number: entry 5 takes its colour from offset
  // 20, the start of the room line style.
  for (int i = 0; i < static_cast<int>(offsets.size()); ++i)
    target.SetColorPallet(i, static_cast<uint32_t>(plan.GetUserAreaLong(offsets[static_cast<size_t>(i)])));
  // Entry 31 is a constant and does not depend on the drawing's settings.
  target.SetColorPallet(kImportPaletteNo, kImportPaletteRgb);
  target.SetTextFont(UserAreaRef::reader(plan).getStr(VMP_SYSTEM_FONT, kSysFontRoom));
  return true;
}

}  // namespace qdmx
