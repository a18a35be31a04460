#pragma once
// What the CAD exchange readers and writers (DXF, JWW/JWC, SXF) share: the
// AutoCAD colour index, the mapping of file colours onto the drawing's 32
// entry palette, the control's named line-type table and its width numbers,
// and text decoding helpers for CP932 files.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace qdmx::cad {
class CadDocument;
struct ElementRecord;
}

namespace qdmx::cad::io {

// ---- colours ---------------------------------------------------------------

// RGB of an AutoCAD colour index 1..255 as 0x00RRGGBB; 0 and 256 (BYBLOCK,
// BYLAYER) and out-of-range values give white.
std::uint32_t aciToRgb(int aci);
// The colour index 1..255 nearest to an RGB value (0x00RRGGBB).
int rgbToAci(std::uint32_t rgb);

// The drawing palette holds 0x00BBGGRR values; entry 0 is the background.
using Palette = std::array<std::uint32_t, 32>;
std::uint32_t bgrToRgb(std::uint32_t bgr);
std::uint32_t rgbToBgr(std::uint32_t rgb);

// The palette index 1..31 nearest to an RGB value. Entry 0 is never chosen,
// nor any entry that looks the same as the background, so an element never
// disappears; when every entry does, 1 is returned.
int nearestPaletteIndex(std::uint32_t rgb, const Palette& palette);

// Colour index 7 means "the foreground": white on a dark background, black on
// a light one. This picks the palette entry for it.
int foregroundPaletteIndex(const Palette& palette);

// ---- line types --------------------------------------------------------------

// The named line-type table of the control. Files name their own line types;
// readers map each onto one of these, writers write these names.
enum LineKind : int {
  kLineSolid = 0,
  kLineDashed = 1,
  kLineDotted = 2,
  kLineDashDot = 3,
  kLineDashDotDot = 4,
  kLineKindCount = 5,
};
struct LineTypeDef {
  const char* name;         // name written to exchange files
  const char* description;  // shown text, ASCII art as DXF likes it
  std::array<double, 6> pattern;  // mm: positive dash, negative gap, 0 dot
  int patternCount;
};
const LineTypeDef& lineTypeDef(int kind);
// Maps a file's line type (name, and pattern when the name says nothing) onto
// the table above. Unknown names with no pattern are solid.
int lineKindFor(QStringView name, const std::vector<double>& pattern = {});

// ---- widths ----------------------------------------------------------------

// Width numbers are tenths of a millimetre of pen width, 0 the thinnest pen;
// they run 0..20 like the width lists of the import dialog.
inline constexpr int kMaxWidthNo = 20;
int widthNoFromMm(double mm);   // mm < 0 (default/unknown) gives 0
double widthMmFromNo(int widthNo);

// ---- layer maps --------------------------------------------------------------

// Source layer names to target layer names. "*" as a source stands for every
// layer. Used for import (file layer → drawing layer) and export (drawing layer
// → file layer, only mapped layers are written).
struct LayerMap {
  bool set = false;
  QStringList source;
  QStringList target;
  // The target of a source layer; false when the map does not name it.
  bool lookup(const QString& sourceName, QString* targetName) const;
};

// The layer map of a drawing (SetDXFImportLayer), kept with the drawing so
// that every exchange reader and writer of it sees the same map. Unset until
// a caller sets one.
LayerMap exchangeLayerMap(const CadDocument& doc);
void setExchangeLayerMap(CadDocument& doc, const LayerMap& map);

// The file layer each drawing layer is written to, nullopt for one not
// written. With the exchange layer map set: the named layers it maps. Without:
// every layer in use, an unnamed one as "LAYER<n>" and unnamed layer 0 as
// unnamedZero.
std::vector<std::optional<QString>> exportLayerNames(const CadDocument& doc, const QString& unnamedZero);

// ---- importing into a drawing --------------------------------------------------

// Where a file's layers go in a drawing. layerNo[i] is the drawing layer of
// file layer i (the working layer when no layer is left for it); newNames are
// the unused drawing layers the import is to name.
struct LayerPlan {
  std::vector<int> layerNo;
  std::vector<std::pair<int, QString>> newNames;
};
// names: the file's layer names; used: which of them hold something to import.
// The drawing's exchange layer map renames them; a name the drawing has goes to
// that layer, a new one to the first unnamed empty layer. With emptyToWorking
// an empty name stays on the working layer instead of taking a free one.
// Nothing in the drawing changes here.
LayerPlan planImportLayers(CadDocument& doc, const std::vector<QString>& names,
                           const std::vector<bool>& used, bool emptyToWorking);
// Names the plan's new layers (shown, pickable) and inserts the records,
// reporting progress at each 10 %. Records with non-finite geometry are
// refused by the drawing (counted in `refused`); the rest go in. False when a
// progress handler cancelled (the caller's bulk load then takes it all back).
// Progress runs from `from` to `to`.
bool commitRecords(CadDocument& doc, std::vector<ElementRecord>& records,
                   const std::vector<std::pair<int, QString>>& newLayerNames, size_t* refused = nullptr,
                   int from = 0, int to = 100);

// ---- text --------------------------------------------------------------------

// CP932 bytes to Unicode; invalid bytes become U+FFFD. Empty input is "".
QString decodeCp932(std::string_view bytes);
// Unicode to CP932. Characters CP932 cannot hold are passed to 'fallback'
// (which appends its replacement bytes), or become '?' without one.
QByteArray encodeCp932(QStringView text, void (*fallback)(char32_t, QByteArray&) = nullptr);
// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Calls f with the bytes of the file at `path`: mapped where the file system
// allows it (no copy of a file of many megabytes), else read. False with a
// message when the file cannot be opened or read; else what f answers.
bool withFileBytes(const QString& path, QString* error, const std::function<bool(std::string_view)>& f);

}  // namespace qdmx::cad::io
