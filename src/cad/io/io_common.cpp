/*
 * Converts colours, line types, pen widths, layer names and text between exchange files and a
 * CadDocument, and hands imported records to it. Colour matching rests on one squared distance,
 * applied both to a colour table built once and to the drawing's palette, whose BGR values are
 * swapped to RGB first. The layer map lives as a property on the document, where import planning
 * and export naming read it back. An import calls planImportLayers first, then passes the plan's
 * newNames to commitRecords, which applies them before inserting the records.
 */
#include "cad/io/io_common.h"

#include "cad/document/cad_document.h"
#include "platform/cp932.h"

#include <QFile>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <limits>

namespace qdmx::cad::io {

// ---- colours ---------------------------------------------------------------

namespace {

std::uint32_t packRgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

// The colour index ring 10..249: 24 hues 15 degrees apart, five brightness
// steps, each at full and at half saturation.
std::array<std::uint32_t, 256> buildAciTable() {
  std::array<std::uint32_t, 256> t{};
  const std::uint32_t base[10] = {0xFFFFFF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                  0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i) t[i] = base[i];
  const double levels[5] = {255, 165, 127, 76, 38};
  // The last digit picks the shade: each pair of digits shares a level, the even one with minc 0,
  // the odd one with half of maxc. n = 30 has hue 30, so h = 0.5 and sector 0; green rises to
  // 127.5, is cut to 127, and the entry is 0xFF7F00.
  for (int n = 10; n < 250; ++n) {
    double hue = ((n / 10) - 1) * 15.0;
    int v = n % 10;
    double maxc = levels[v / 2];
    double minc = (v % 2) ? maxc / 2 : 0;
    double h = hue / 60.0;
    int sector = static_cast<int>(h) % 6;
    double f = h - std::floor(h);
    double rising = minc + (maxc - minc) * f;
    double falling = maxc - (maxc - minc) * f;
    double r = 0, g = 0, b = 0;
    switch (sector) {
      case 0: r = maxc; g = rising; b = minc; break;
      case 1: r = falling; g = maxc; b = minc; break;
      case 2: r = minc; g = maxc; b = rising; break;
      case 3: r = minc; g = falling; b = maxc; break;
      case 4: r = rising; g = minc; b = maxc; break;
      default: r = maxc; g = minc; b = falling; break;
    }
    t[n] = packRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
  }
  const int greys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) t[250 + i] = packRgb(greys[i], greys[i], greys[i]);
  return t;
}

const std::array<std::uint32_t, 256>& aciTable() {
  // Built on the first call and then kept; C++ runs this initialisation once even when threads
  // arrive together.
  static const std::array<std::uint32_t, 256> table = buildAciTable();
  return table;
}

// Perceptually weighted squared distance ("red mean" formula).
double colourDistance(std::uint32_t a, std::uint32_t b) {
  int r1 = (a >> 16) & 0xFF, g1 = (a >> 8) & 0xFF, b1 = a & 0xFF;
  int r2 = (b >> 16) & 0xFF, g2 = (b >> 8) & 0xFF, b2 = b & 0xFF;
  double rm = (r1 + r2) / 2.0;
  double dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
  // No square root is taken, so limits compared with this must be squared too. Red weighs 2 to 3
  // and blue 3 to 2 as the mean red grows, green 4.
  return (2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db;
}

double luminance(std::uint32_t rgb) {
  return 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
}

// Entries closer than this to the background cannot be told from it.
constexpr double kInvisibleDistance = 3 * 24.0 * 24.0 * 3;

}  // namespace

std::uint32_t aciToRgb(int aci) {
  if (aci < 1 || aci > 255) return 0xFFFFFF;
  return aciTable()[aci];
}

// The strict comparison lets the lowest index win a tie: 0xFF0000 gives 1, although entry 10 is
// the same red.
int rgbToAci(std::uint32_t rgb) {
  int best = 7;
  double bestD = std::numeric_limits<double>::max();
  for (int i = 1; i < 256; ++i) {
    double d = colourDistance(rgb & 0xFFFFFF, aciTable()[i]);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// Swaps the outer bytes and drops the top one, so 0xFF8000 becomes 0x0080FF. The swap is its own
// inverse, which is why rgbToBgr can call it.
std::uint32_t bgrToRgb(std::uint32_t bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}
std::uint32_t rgbToBgr(std::uint32_t rgb) { return bgrToRgb(rgb); }

int nearestPaletteIndex(std::uint32_t rgb, const Palette& palette) {
  const std::uint32_t background = bgrToRgb(palette[0]);
  int best = -1;
  double bestD = std::numeric_limits<double>::max();
  for (int i = 1; i < 32; ++i) {
    std::uint32_t c = bgrToRgb(palette[i]);
    // For two greys the weights add up to about 9, so entries up to 24 steps from a grey
    // background are skipped and 25 steps are kept.
    if (colourDistance(c, background) < kInvisibleDistance) continue;
    double d = colourDistance(rgb & 0xFFFFFF, c);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best < 0 ? 1 : best;
}

int foregroundPaletteIndex(const Palette& palette) {
  // Green counts most here: a pure green background has luminance of about 150 and is taken as
  // light, a pure red one about 76 and is taken as dark.
  bool darkBackground = luminance(bgrToRgb(palette[0])) < 128;
  return nearestPaletteIndex(darkBackground ? 0xFFFFFF : 0x000000, palette);
}

// ---- line types --------------------------------------------------------------

namespace {
// Rows must stay in LineKind order, because lineTypeDef indexes them by kind. The count is needed
// since a 0 in the pattern is a dot, not an end mark.
const LineTypeDef kLineTypes[kLineKindCount] = {
    {"CONTINUOUS", "Solid line", {0, 0, 0, 0, 0, 0}, 0},
    {"DASHED", "__ __ __ __ __", {6, -3, 0, 0, 0, 0}, 2},
    {"DOT", ". . . . . . . .", {0, -2, 0, 0, 0, 0}, 2},
    {"CENTER", "____ . ____ . ____", {12, -2, 0, -2, 0, 0}, 4},
    {"PHANTOM", "____ . . ____ . . ____", {12, -2, 0, -2, 0, -2}, 6},
};

bool containsAny(const QString& upper, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (upper.contains(QString::fromUtf8(w))) return true;
  return false;
}
}  // namespace

const LineTypeDef& lineTypeDef(int kind) {
  if (kind < 0 || kind >= kLineKindCount) kind = kLineSolid;
  return kLineTypes[kind];
}

// The name is upper-cased first, so the words compared must be upper case. The first group that
// matches decides, and the pattern is then ignored.
int lineKindFor(QStringView name, const std::vector<double>& pattern) {
  const QString u = name.toString().toUpper();
  if (u.isEmpty() || containsAny(u, {"CONTINUOUS", "SOLID", "実線", "BYLAYER", "BYBLOCK"}))
    return kLineSolid;
  // Japanese names and the usual families; two-dot before one-dot.
  if (containsAny(u, {"PHANTOM", "DIVIDE", "二点", "2点", "DASHDOTDOT", "DASH_DOT_DOT"}))
    return kLineDashDotDot;
  if (containsAny(u, {"CENTER", "DASHDOT", "DASH_DOT", "一点", "1点", "CHAIN"}))
    return kLineDashDot;
  // Must follow the two tests above: "DASHDOT" also contains both "DOT" and "DASH" and would end
  // up dotted.
  if (containsAny(u, {"DOT", "点線"})) return kLineDotted;
  if (containsAny(u, {"DASH", "HIDDEN", "破線", "隠れ"})) return kLineDashed;
  // Unknown name: judge by the pattern.
  int dashes = 0, dots = 0;
  // Gaps are not counted. {12, -2, 0, -2} has one dash and one dot and gives kLineDashDot; a
  // second dot gives kLineDashDotDot; gaps alone give a solid line.
  for (double d : pattern) {
    if (d > 1e-9) ++dashes;
    else if (std::fabs(d) <= 1e-9) ++dots;
  }
  if (pattern.empty() || (dashes == 0 && dots == 0)) return kLineSolid;
  if (dashes == 0) return kLineDotted;
  if (dots == 0) return kLineDashed;
  return dots >= 2 ? kLineDashDotDot : kLineDashDot;
}

// ---- widths ----------------------------------------------------------------

int widthNoFromMm(double mm) {
  // Written as a negation so that NaN gives 0 as well.
  if (!(mm > 0)) return 0;
  // Halves round up: 0.25 mm becomes 3, which widthMmFromNo turns back into 0.3 mm. 5 mm is held
  // at 20.
  return std::clamp(static_cast<int>(std::lround(mm * 10)), 0, kMaxWidthNo);
}

double widthMmFromNo(int widthNo) {
  return std::clamp(widthNo, 0, kMaxWidthNo) / 10.0;
}

// ---- layer maps --------------------------------------------------------------

bool LayerMap::lookup(const QString& sourceName, QString* targetName) const {
  // Lists of unequal length are used only as far as both reach.
  const int n = std::min(source.size(), target.size());
  for (int i = 0; i < n; ++i) {
    if (source[i] == sourceName) {
      *targetName = target[i];
      return true;
    }
  }
  // A second pass, so an exact name wins even when "*" stands before it in the list. With no match
  // *targetName is left untouched.
  for (int i = 0; i < n; ++i) {
    if (source[i] == QLatin1String("*")) {
      *targetName = target[i];
      return true;
    }
  }
  return false;
}

namespace {
constexpr char kLayerMapProperty[] = "qdmx_exchange_layer_map";
}

LayerMap exchangeLayerMap(const CadDocument& doc) {
  LayerMap m;
  const QVariantList v = doc.property(kLayerMapProperty).toList();
  // setExchangeLayerMap stores exactly two lists. A map set with empty lists therefore still reads
  // back as set, which differs from having no map.
  if (v.size() == 2) {
    m.set = true;
    m.source = v[0].toStringList();
    m.target = v[1].toStringList();
  }
  return m;
}

void setExchangeLayerMap(CadDocument& doc, const LayerMap& map) {
  if (!map.set) {
    doc.setProperty(kLayerMapProperty, QVariant());
    return;
  }
  doc.setProperty(kLayerMapProperty, QVariantList{map.source, map.target});
}

std::vector<std::optional<QString>> exportLayerNames(const CadDocument& doc, const QString& unnamedZero) {
  const LayerMap map = exchangeLayerMap(doc);
  std::vector<bool> used(kLayerCount, false);
  // Layer numbers index the vector unchecked, so a record's layer must lie in 0..kLayerCount-1.
  doc.forEachRecord([&](const ElementRecord& r) { used[r.layer] = true; });
  std::vector<std::optional<QString>> out(kLayerCount);
  for (int n = 0; n < kLayerCount; ++n) {
    const QString name = doc.layer(n).name;
    QString target;
    if (map.set) {
      // With a map, use does not matter: a mapped layer gets a name even when it is empty. An
      // unnamed layer is left out, even under "*".
      if (name.isEmpty() || !map.lookup(name, &target)) continue;
    } else {
      if (!used[n]) continue;
      target = name.isEmpty() ? (n == 0 ? unnamedZero : QStringLiteral("LAYER%1").arg(n)) : name;
    }
    out[n] = target;
  }
  return out;
}

// ---- importing into a drawing --------------------------------------------------

LayerPlan planImportLayers(CadDocument& doc, const std::vector<QString>& names,
                           const std::vector<bool>& used, bool emptyToWorking) {
  const LayerMap map = exchangeLayerMap(doc);
  std::vector<bool> taken(kLayerCount, false);
  // A layer is free only when it has neither name nor elements, so an import does not rename a
  // layer that already holds drawing content.
  for (int n = 0; n < kLayerCount; ++n)
    if (!doc.layer(n).name.isEmpty() || doc.LayerElements(n).Count() > 0) taken[n] = true;
  LayerPlan plan;
  plan.layerNo.assign(names.size(), doc.currentAttr().layer);
  QHash<QString, int> planned;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i >= used.size() || !used[i]) continue;
    QString target;
    // Unlike export, a name the map does not cover is kept as it is, not dropped.
    if (!map.set || !map.lookup(names[i], &target)) target = names[i];
    if (emptyToWorking && target.isEmpty()) continue;
    int n;
    bool w, s, p;
    if (doc.GetLayerNameInfo(target, n, w, s, p)) {
      plan.layerNo[i] = n;
      continue;
    }
    // The plan does not name layers in the document, so the lookup above cannot find names planned
    // in this loop. If "*" maps file layers A and B to a new X, both get the same free layer and
    // newNames holds X once.
    auto it = planned.constFind(target);
    if (it != planned.constEnd()) {
      plan.layerNo[i] = it.value();
      continue;
    }
    int free = -1;
    for (int k = 0; k < kLayerCount && free < 0; ++k)
      if (!taken[k]) free = k;
    if (free < 0) continue;  // all layers in use: the working layer takes it
    taken[free] = true;
    planned.insert(target, free);
    plan.newNames.push_back({free, target});
    plan.layerNo[i] = free;
  }
  return plan;
}

bool commitRecords(CadDocument& doc, std::vector<ElementRecord>& records,
                   const std::vector<std::pair<int, QString>>& newLayerNames, size_t* refused, int from, int to) {
  for (const auto& [n, name] : newLayerNames) {
    bool w, s, p;
    QString old;
    // Read only to carry w over unchanged; the old name, s and p are discarded.
    doc.GetLayerNoInfo(n, old, w, s, p);
    doc.SetLayerNoInfo(n, name, w, true, true);
  }
  const size_t total = records.size();
  // Comes after the naming, so new layers are named even without records, and it keeps the
  // progress division from dividing by zero.
  if (total == 0) return true;
  // the records are taken where they lie, not moved one by one
  return doc.insertRecords(std::move(records), refused, [&](size_t done) {
    // With from 40 and to 100, 50 of 200 records report 40 + 60 * 50 / 200 = 55. `total` was taken
    // before the move, and callers should treat `records` as spent.
    return doc.reportProgress(from + static_cast<int>(static_cast<long long>(to - from) * done / total));
  });
}

// ---- text --------------------------------------------------------------------

namespace {
bool isAsciiBytes(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}
}  // namespace

QString decodeCp932(std::string_view bytes) {
  // Pure ASCII skips the converter, so byte 0x5C stays a backslash.
  if (isAsciiBytes(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return fromCp932(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QByteArray encodeCp932(QStringView text, void (*fallback)(char32_t, QByteArray&)) {
  QByteArray out;
  out.reserve(text.size() * 2);
  const QString mapped = cp932PreMap(text.toString());
  // Whole code points, not UTF-16 units, so a surrogate pair reaches the fallback once as one
  // character.
  const QList<uint> ucs = mapped.toUcs4();
  for (uint u : ucs) {
    if (u < 0x80) {
      out.append(static_cast<char>(u));
      continue;
    }
    char32_t cp = static_cast<char32_t>(u);
    QByteArray bytes;
    // Converting one character at a time confines a failure to that character; its neighbours keep
    // their own bytes.
    if (toCp932(QString::fromUcs4(&cp, 1), &bytes)) out.append(bytes);
    else if (fallback) fallback(cp, out);
    else out.append('?');
  }
  return out;
}

bool isValidUtf8(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A stray continuation byte has length 0, and a sequence cut off by the end of the input also
    // fails here, before its bytes are read.
    if (len == 0 || i + len > n) return false;
    if (c == 0xC0 || c == 0xC1 || c > 0xF4) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

bool withFileBytes(const QString& path, QString* error, const std::function<bool(std::string_view)>& f) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
    return false;
  }
  const qint64 size = file.size();
  // An empty file has nothing to map and takes the read path, so f is still called, with an empty
  // view.
  if (size > 0) {
    if (uchar* map = file.map(0, size)) {
      // The view ends with the unmap below, so f must copy whatever it wants to keep. When f
      // answers false, `error` is not filled in here.
      const bool ok = f(std::string_view(reinterpret_cast<const char*>(map), static_cast<size_t>(size)));
      file.unmap(map);
      return ok;
    }
  }
  const QByteArray bytes = file.readAll();
  // readAll returns what it got without signalling failure, so only the file's error state tells a
  // broken read from a short file.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  return f(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace qdmx::cad::io
