#pragma once
// The drawing's own user area: its display and quantity settings and its
// identity, at fixed byte offsets. Colours are 4-byte values 0x00BBGGRR.
//
// The settings block mirrors System.Ini keys "0" to "99" (io_settings.h);
// the identity fields (1432 to 2731) have no key.
#include <QString>

#include <array>
#include <cstdint>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

// ---- offsets -------------------------------------------------------------------
enum SystemAreaOffset : int {
  VMP_SYSTEM_COLOR_BACK = 0,        // 背景色
  VMP_SYSTEM_COLOR_RUBBER = 4,      // ラバー
  VMP_SYSTEM_COLOR_CURSOR = 8,      // カーソル
  VMP_SYSTEM_COLOR_SELECT = 12,     // 選択図形
  VMP_SYSTEM_COLOR_CANDIDATE = 16,  // 選択候補
  VMP_SYSTEM_LINE_ROOM = 20,        // LineStyle 部屋基本色
  VMP_SYSTEM_LINE_LENG = 32,        // LineStyle 長さ拾い
  VMP_SYSTEM_LINE_AREA = 44,        // LineStyle 面積拾い
  VMP_SYSTEM_HATCH_AREA = 56,       // HatchStyle
  VMP_SYSTEM_LINE_FLOOR = 94,       // LineStyle 床・屋根
  VMP_SYSTEM_HATCH_FLOOR = 106,
  VMP_SYSTEM_LINE_WOODS = 144,      // LineStyle 巾木・屋根周長
  VMP_SYSTEM_LINE_WALL = 156,       // LineStyle 壁
  VMP_SYSTEM_HATCH_WALL = 168,
  VMP_SYSTEM_LINE_CEILING = 206,    // LineStyle 天井
  VMP_SYSTEM_HATCH_CEILING = 218,
  VMP_SYSTEM_LINE_CORNICE = 256,    // LineStyle 廻り縁
  VMP_SYSTEM_LINE_BEAM = 268,       // LineStyle 梁型
  VMP_SYSTEM_HATCH_BEAM = 280,
  VMP_SYSTEM_LINE_FITS = 318,       // LineStyle 建具
  VMP_SYSTEM_DEC_AREA = 330,
  VMP_SYSTEM_DEC_AREA_CALC = 332,
  VMP_SYSTEM_DEC_LENG = 334,
  VMP_SYSTEM_DEC_LENG_CALC = 336,
  VMP_SYSTEM_FORMULA_SHOW = 338,
  VMP_SYSTEM_FORMULA_HEIGHT = 340,
  VMP_SYSTEM_FORMULA_FRAME = 342,
  VMP_SYSTEM_FORMULA_FONT = 344,    // string, 64
  VMP_SYSTEM_FONT = 408,            // string, 64
  VMP_SYSTEM_SCALE = 1432,          // double
  VMP_SYSTEM_ROOMHEIGHT = 1440,     // double, mm
  VMP_SYSTEM_CONSTRUCTION = 1448,   // string, 128
  VMP_SYSTEM_FILENAME = 1576,       // string, 128
  VMP_SYSTEM_MODE = 1704,           // 0 plan drawing, 1 elevation drawing
  VMP_SYSTEM_MEMO = 1708,           // string, 1024
  VMP_SYSTEM_COLOR_ROOM_WORK = 2732,  // 部屋仕掛色
  VMP_SYSTEM_COLOR_ROOM_DONE = 2736,  // 部屋拾い完了
  VMP_SYSTEM_COLOR_PAINT = 2740,      // ペイント色
  VMP_SYSTEM_ROOM_COLOR_MODE = 2744,  // 0 基本色→完了色, 1 仕掛色→完了色
  VMP_SYSTEM_COLOR_IMPORT = 2746,     // インポート表示色
  VMP_SYSTEM_HATCH_WOODS = 2750,      // HatchStyle 巾木
  VMP_SYSTEM_LINE_DEPTH = 2788,       // LineStyle 奥行き (colour shares 2790-2791 with the plan type)
  VMP_SYSTEM_COLOR_TEXT = 2798,       // 文字
  VMP_SYSTEM_PAINT = 2802,            // 部屋色で表示 0/1
};

// Rooms of the string fields, in bytes.
inline constexpr int kSysFontRoom = 64;
inline constexpr int kSysHatchNameRoom = 32;
inline constexpr int kSysNameRoom = 128;   // construction and drawing name
inline constexpr int kSysMemoRoom = 1024;

// An area larger than this has the current layout; a smaller one (also an
// empty one) the older layout.
inline constexpr int kOldSystemAreaMaxSize = 2500;

// 12 bytes: colour, plan type, plan width, elevation type, elevation width.
struct LineStyle {
  uint32_t nColor = 0;
  int16_t nPlanType = 0;
  int16_t nPlanWidth = 0;
  int16_t nElvType = 0;
  int16_t nElvWidth = 0;
  friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

// 38 bytes: pattern name (32), density (0 粗い, 1 普通, 2 細かい), angle, frame width.
struct HatchStyle {
  QString cName;
  int16_t nDensity = 0;
  int16_t nAngle = 0;
  int16_t nFrame = 0;
  friend bool operator==(const HatchStyle&, const HatchStyle&) = default;
};

// Typed accessors over one drawing's system area. Setters of texts refuse
// (return false, write nothing) a text that does not fit its room.
class SystemArea {
 public:
  explicit SystemArea(cad::CadDocument& doc) : doc_(&doc) {}

  uint32_t color(int offset) const;
  bool setColor(int offset, uint32_t rgb);
  int16_t integer(int offset) const;
  bool setInteger(int offset, int16_t v);

  LineStyle lineStyle(int offset) const;
  // Writes the colour first, then the rest (the depth style relies on the order).
  bool setLineStyle(int offset, const LineStyle& s);
  HatchStyle hatchStyle(int offset) const;
  bool setHatchStyle(int offset, const HatchStyle& s);

  int16_t decimals(int offset) const { return integer(offset); }  // VMP_SYSTEM_DEC_*
  bool formulaShow() const { return integer(VMP_SYSTEM_FORMULA_SHOW) != 0; }
  int16_t formulaHeight() const { return integer(VMP_SYSTEM_FORMULA_HEIGHT); }
  int16_t formulaFrame() const { return integer(VMP_SYSTEM_FORMULA_FRAME); }
  QString formulaFont() const;
  bool setFormulaFont(const QString& font);
  QString systemFont() const;
  bool setSystemFont(const QString& font);
  int16_t roomColorMode() const { return integer(VMP_SYSTEM_ROOM_COLOR_MODE); }
  bool paint() const { return integer(VMP_SYSTEM_PAINT) != 0; }

  double scale() const;
  bool setScale(double v);
  double roomHeight() const;
  bool setRoomHeight(double v);
  QString constructionName() const;
  bool setConstructionName(const QString& s);
  QString fileName() const;
  bool setFileName(const QString& s);
  int16_t mode() const { return integer(VMP_SYSTEM_MODE); }
  bool setMode(int16_t v) { return setInteger(VMP_SYSTEM_MODE, v); }
  QString memo() const;
  bool setMemo(const QString& s);

  int size() const;
  bool isNewLayout() const { return size() > kOldSystemAreaMaxSize; }

 private:
  cad::CadDocument* doc_;
};

// True when the drawing's area has the current layout (size above 2500).
bool IO_IsNewSystemArea(const cad::CadDocument& plan);

// Colour codes of the older layout: 1 to 15 as below, anything else black.
uint32_t IO_ConvOldColor(int code);

// Upgrades an older area in place from its own fields and System.Ini; shows
// the notice first. False (area unchanged) when System.Ini is missing.
bool IO_ConvOldSystemArea(cad::CadDocument& plan);

// Palette entries 0 to 20 as IO_SetEnvData fills them: the colour offsets in
// palette order (5 room outline, 6 length, ..., 19 import colour, 20 text).
const std::array<int, 21>& systemPaletteOffsets();
inline constexpr int kImportPaletteNo = 31;
inline constexpr uint32_t kImportPaletteRgb = 0x00C8C8C8;  // RGB(200, 200, 200)

}  // namespace qdmx
