/*
 * Carries SXF drawings into and out of a CadDocument. Loading parses the file into a Drawing,
 * plans its layers, turns each figure into an element record and commits the records together
 * within a bulk load; the parse takes the first half of the progress, the rest the second. Saving
 * goes the other way: visible elements on exported layers become figures with codes for colour,
 * line type and width, symbols are split into lines and arcs, and the extent gathered on the way
 * picks the sheet size.
 */
#include "cad/io/sxf_io.h"

#include "cad/document/cad_document.h"
#include "cad/document/large_arrays.h"
#include "cad/document/native_file.h"
#include "cad/io/io_common.h"
#include "platform/trace.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qdmx::cad {

namespace {

using sxf::Drawing;
using sxf::Figure;

// Each of the three colour bytes may differ by up to 40, and the top byte is ignored: 000000 and
// 282828 are alike, 000000 and 292929 are not.
bool looksLike(std::uint32_t a, std::uint32_t b) {
  for (int s : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 40) return false;
  return true;
}

// Turns the figures of one Drawing into records of the document. With `own` set, a run empties the
// geometry of the drawing, so an importer is good for one run.
class Importer {
 public:
  // `own`: the drawing is the importer's to empty, its geometry moves into the records.
  Importer(CadDocument& doc, const Drawing& d, int from, Drawing* own = nullptr)
      : doc_(doc), d_(d), own_(own), from_(from) {
    for (int i = 0; i < 32; ++i) palette_[i] = doc.palette()[i];
    // Worked out from the copied palette, so it has to follow the loop.
    foreground_ = io::foregroundPaletteIndex(palette_);
  }
  bool run(QString* error);

 private:
  // A colour close to palette entry 0 goes to the foreground entry, any other to the nearest
  // entry. The answer is kept per code, so the palette is searched once per colour and not once
  // per figure.
  int colourOf(int code) {
    auto it = colours_.constFind(code);
    if (it != colours_.constEnd()) return it.value();
    const std::uint32_t rgb = d_.rgbOf(code);
    // Black on paper (or white on screen) is the foreground, whichever
    // shows on this drawing's background.
    const int idx = looksLike(rgb, io::bgrToRgb(palette_[0])) ? foreground_ : io::nearestPaletteIndex(rgb, palette_);
    colours_.insert(code, idx);
    return idx;
  }
  void planLayers();

  CadDocument& doc_;
  const Drawing& d_;
  Drawing* own_ = nullptr;
  int from_ = 0;  // progress of the load before the elements go in
  io::Palette palette_{};
  int foreground_ = 1;
  QHash<int, int> colours_;
  io::LayerPlan plan_;
};

void Importer::planLayers() {
  std::vector<bool> used(d_.layers.size(), false);
  // A layer number outside the file's list marks nothing; run() puts such figures on the working
  // layer.
  for (const Figure& f : d_.figures)
    if (f.layer >= 0 && f.layer < static_cast<int>(used.size())) used[f.layer] = true;
  std::vector<QString> names;
  names.reserve(d_.layers.size());
  // Names stay in the order of d_.layers, because plan_.layerNo is indexed by the file's layer
  // numbers.
  for (const auto& l : d_.layers) names.push_back(l.name);
  plan_ = io::planImportLayers(doc_, names, used, true);
}

bool Importer::run(QString* error) {
  // The state of this layer is read before the commit, which may add elements to it.
  const int workingLayer = doc_.currentAttr().layer;
  // an unused working layer (a fresh drawing's) is hidden until something uses it
  const bool workingUnused = doc_.layer(workingLayer).name.isEmpty() && doc_.LayerElements(workingLayer).Count() == 0;
  planLayers();
  std::vector<ElementRecord> records;
  reserveLarge(records, d_.figures.size());
  // Marks the document layers this load names itself; the clamp keeps every index inside the
  // table.
  std::vector<bool> made(kLayerCount, false);
  for (const auto& [n, name] : plan_.newNames) made[static_cast<size_t>(std::clamp(n, 0, kLayerCount - 1))] = true;
  for (size_t i = 0; i < d_.figures.size(); ++i) {
    const Figure& f = d_.figures[i];
    ElementRecord r;
    const bool known = f.layer >= 0 && f.layer < static_cast<int>(plan_.layerNo.size());
    r.layer = known ? plan_.layerNo[f.layer] : workingLayer;
    // a layer of the file's own carries its hiding; one the drawing had
    // keeps its flags, so the figure hides itself
    r.visible = !known || d_.layers[f.layer].shown || made[static_cast<size_t>(std::clamp(r.layer, 0, kLayerCount - 1))];
    r.color = colourOf(f.colour);
    r.lineType = d_.lineKindOf(f.lineType);
    r.lineWidth = io::widthNoFromMm(d_.widthMm(f.width));
    // When own_ is set, f refers to the same drawing, so f.geom is spent after this line. The code
    // below works on r.geom and reads just the colour from f.
    r.geom = own_ ? std::move(own_->figures[i].geom) : f.geom;
    // A dimension carries three colours of its own, which would not follow r.color by themselves.
    if (auto* dim = std::get_if<DimensionGeom>(&r.geom)) dim->textColor = dim->slineColor = dim->arrowColor = r.color;
    // r.color is merely the nearest palette entry; the paint keeps the file's exact colour, with
    // its bytes turned to the document's order.
    if (auto* paint = std::get_if<PaintGeom>(&r.geom)) paint->rgb = io::rgbToBgr(d_.rgbOf(f.colour));
    // hatches draw with the drawing's own pattern file
    if (auto* hatch = std::get_if<HatchGeom>(&r.geom)) hatch->setting.patternFile = doc_.currentAttr().hatch.patternFile;
    records.push_back(std::move(r));
  }
  const bool onWorking = std::any_of(records.begin(), records.end(), [&](const ElementRecord& r) { return r.layer == workingLayer; });
  // Progress goes on from from_ to 100, and a false result is reported as a cancel.
  if (!io::commitRecords(doc_, records, plan_.newNames, nullptr, from_, 100)) {
    if (error) *error = native::cancelledMessage();
    return false;
  }
  // Applies just to a working layer that was unnamed and empty before the load and received
  // figures; one already in use keeps its flags.
  if (workingUnused && onWorking) doc_.SetLayerNoInfo(workingLayer, doc_.layer(workingLayer).name, false, true, true);
  // A layer the load made shows and picks as the file says.
  for (const auto& [n, name] : plan_.newNames) {
    // Several file layers may be planned onto one number; the first hidden one among them settles
    // it.
    for (size_t i = 0; i < d_.layers.size(); ++i) {
      if (i < plan_.layerNo.size() && plan_.layerNo[i] == n && !d_.layers[i].shown) {
        doc_.SetLayerNoInfo(n, name, false, false, false);
        break;
      }
    }
  }
  return true;
}

// ---- export ------------------------------------------------------------------

class Exporter {
 public:
  // One exporter serves one export: run() moves the drawing out, and the colour, font and layer
  // tables belong to that drawing.
  explicit Exporter(const CadDocument& doc) : doc_(doc) {}
  Drawing run();

 private:
  int colourCode(int paletteIndex) { return rgbCode(io::bgrToRgb(doc_.palette()[std::clamp(paletteIndex, 0, 31)])); }
  int rgbCode(std::uint32_t rgb) {
    auto it = colourCodes_.constFind(rgb);
    if (it != colourCodes_.constEnd()) return it.value();
    // Codes start at 1, so 0 can stand for not found, and the loop ends at the first match.
    int code = 0;
    const auto& pre = sxf::predefinedColours();
    for (int i = 0; i < sxf::kPredefinedColours && !code; ++i)
      if (pre[i].rgb == rgb) code = i + 1;
    // Once the user table is full, further new colours get code 1 and no entry in the cache.
    if (!code) {
      // 32 palette entries and the paints' own colours
      if (d_.userColours.size() >= size_t(sxf::kMaxColourCode - sxf::kPredefinedColours)) return 1;
      d_.userColours.push_back(rgb);
      // Taken after the push, so the first user colour gets the code right after the predefined
      // ones.
      code = sxf::kPredefinedColours + static_cast<int>(d_.userColours.size());
    }
    colourCodes_.insert(rgb, code);
    return code;
  }
  // A line type without a case here goes out as continuous.
  static int lineTypeCode(int lineType) {
    switch (lineType) {
      case io::kLineDashed: case 5: case 6: return 2;    // dashed
      case io::kLineDotted: case 7: return 7;            // dotted
      case io::kLineDashDot: return 8;                   // chain
      case io::kLineDashDotDot: return 9;                // chain double dash
      default: return 1;                                 // continuous
    }
  }
  int widthCode(int widthNo) {
    // Anything thinner than 0.13 mm, zero included, goes out as 0.13.
    const double mm = std::max(io::widthMmFromNo(widthNo), 0.13);
    for (int c = 1; c <= sxf::kPredefinedWidths; ++c)
      if (std::fabs(sxf::predefinedWidth(c) - mm) < 1e-9) return c;
    // Widths are compared with a tolerance because they are doubles. Index 0 gives the same code
    // as the push below gives the first user width, kPredefinedWidths + 1.
    for (size_t i = 0; i < d_.userWidths.size(); ++i)
      if (std::fabs(d_.userWidths[i] - mm) < 1e-9) return sxf::kPredefinedWidths + 1 + static_cast<int>(i);
    if (d_.userWidths.size() < size_t(sxf::kMaxWidthCode - sxf::kPredefinedWidths)) {
      d_.userWidths.push_back(mm);
      return sxf::kPredefinedWidths + static_cast<int>(d_.userWidths.size());
    }
    // With no room for another user width, the nearest predefined one is used; a tie keeps the
    // lower code.
    int best = 1;
    for (int c = 2; c <= sxf::kPredefinedWidths; ++c)
      if (std::fabs(sxf::predefinedWidth(c) - mm) < std::fabs(sxf::predefinedWidth(best) - mm)) best = c;
    return best;
  }
  void add(const ElementRecord& r);
  void font(const TextAttr& a) {
    const QString name = a.font.isEmpty() ? QStringLiteral("ＭＳ ゴシック") : a.font;
    // The set keeps names unique, while d_.fonts keeps them in the order of first use.
    if (!fonts_.contains(name)) {
      fonts_.insert(name);
      d_.fonts.push_back(name);
    }
  }

  const CadDocument& doc_;
  Drawing d_;
  // For each document layer its index in d_.layers, or -1 when it is not exported. run() fills it
  // before add() reads it.
  std::vector<int> layerIndex_;
  QHash<std::uint32_t, int> colourCodes_;
  QSet<QString> fonts_;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  bool any_ = false;
};

void Exporter::add(const ElementRecord& r) {
  if (!r.visible || layerIndex_[r.layer] < 0) return;
  Figure f;
  f.layer = layerIndex_[r.layer];
  f.colour = colourCode(r.color);
  f.lineType = lineTypeCode(r.lineType);
  f.width = widthCode(r.lineWidth);
  double x1, y1, x2, y2;
  if (doc_.GetArea(r.elmNo, x1, y1, x2, y2)) {
    // The first area replaces the zeros; otherwise a drawing far from the origin would have its
    // extent stretched to reach it.
    if (!any_) {
      minX_ = x1, minY_ = y1, maxX_ = x2, maxY_ = y2;
      any_ = true;
    }
    minX_ = std::min(minX_, x1), minY_ = std::min(minY_, y1);
    maxX_ = std::max(maxX_, x2), maxY_ = std::max(maxY_, y2);
  }
  if (const auto* p = std::get_if<PartGeom>(&r.geom)) {
    // Symbols go out as their lines and arcs.
    auto it = doc_.partDefinitions().find(p->name);
    // A symbol without a definition adds no figures.
    if (it == doc_.partDefinitions().end()) return;
    const Affine m = Affine::editMove(0, 0, p->angle, p->scaleX, p->scaleY, false, p->x, p->y);
    // The shapes are in the symbol's own coordinates, so each is scaled, turned and moved by m,
    // then takes layer, colour, line type and width from f. An edge's direction is dropped, as it
    // does not change the line drawn.
    for (const Edge& e : it->second.shapes) {
      ElementRecord piece;
      if (e.isArc) piece.geom = e.arc;
      else piece.geom = e.line;
      transformRecord(piece, m);
      Figure g = f;
      g.geom = std::move(piece.geom);
      d_.figures.push_back(std::move(g));
    }
    return;
  }
  // A paint goes out in its own colour, not in the element's palette colour set above.
  if (const auto* paint = std::get_if<PaintGeom>(&r.geom)) f.colour = rgbCode(io::bgrToRgb(paint->rgb));
  if (const auto* s = std::get_if<StringGeom>(&r.geom)) font(s->attr);
  if (const auto* t = std::get_if<TextGeom>(&r.geom)) font(t->attr);
  if (std::holds_alternative<DimensionGeom>(r.geom)) font(TextAttr{});
  f.geom = r.geom;
  d_.figures.push_back(std::move(f));
}

Drawing Exporter::run() {
  layerIndex_.assign(kLayerCount, -1);
  const std::vector<std::optional<QString>> names = io::exportLayerNames(doc_, QStringLiteral("LAYER0"));
  QHash<QString, int> byName;
  for (int n = 0; n < kLayerCount; ++n) {
    if (!names[n]) continue;
    const QString& target = *names[n];
    // Document layers with the same export name share one file layer, and the first of them
    // decides whether it shows.
    auto it = byName.constFind(target);
    if (it != byName.constEnd()) {
      layerIndex_[n] = it.value();
      continue;
    }
    layerIndex_[n] = static_cast<int>(d_.layers.size());
    byName.insert(target, layerIndex_[n]);
    // a layer the drawing named and hid stays hidden; unnamed ones show
    d_.layers.push_back({target, doc_.layer(n).name.isEmpty() || doc_.layer(n).shown});
  }
  doc_.forEachRecord([&](const ElementRecord& r) { add(r); });
  const double s = doc_.drawArea().scale;
  // A scale that is not finite, not above 0 or larger than 1 is replaced by 1.
  d_.scale = std::isfinite(s) && s > 0 && s <= 1 ? s : 1;
  // The smallest A sheet (landscape) that holds the drawing from the origin.
  const double w = std::max(0.0, maxX_) * d_.scale, h = std::max(0.0, maxY_) * d_.scale;
  // Landscape millimetres from A0 to A4; the index is also the size code written to the sheet.
  static const double sizes[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
  // The code 9 and the measured size stand when even A0 is too small. The extent is rounded up to
  // whole millimetres and is at least 1.
  d_.sheet.size = 9;
  d_.sheet.orient = 1;
  d_.sheet.width = std::ceil(std::max(w, 1.0));
  d_.sheet.height = std::ceil(std::max(h, 1.0));
  // Runs from A4 upwards, so the first fit is the smallest. An extent of 50000 by 30000 at scale
  // 0.01 needs 500 by 300: A3 is too small, so A2 is taken, code 2.
  for (int k = 4; k >= 0; --k) {
    if (w <= sizes[k][0] && h <= sizes[k][1]) {
      d_.sheet.size = k;
      d_.sheet.width = sizes[k][0];
      d_.sheet.height = sizes[k][1];
      break;
    }
  }
  // d_ is a member, so without std::move it would be copied.
  return std::move(d_);
}

}  // namespace

namespace sxf {

namespace {
// Early returns leave the bulk load uncommitted; commit() is reached after the importer has
// succeeded.
bool addDrawingImpl(CadDocument& doc, const Drawing& d, Drawing* own, QString* error, int from) {
  CadDocument::BulkLoad bulk(doc);
  if (!doc.reportProgress(from)) {
    if (error) *error = native::cancelledMessage();
    return false;
  }
  Importer im(doc, d, from, own);
  if (!im.run(error)) return false;
  bulk.commit();
  return true;
}
}  // namespace

bool addDrawing(CadDocument& doc, const Drawing& d, QString* error, int from) {
  return addDrawingImpl(doc, d, nullptr, error, from);
}

// The same drawing is passed as source and as `own`. The importer relies on that, reading a
// figure's attributes from one and moving its geometry from the other by the same index.
bool addDrawing(CadDocument& doc, Drawing&& d, QString* error, int from) {
  return addDrawingImpl(doc, d, &d, error, from);
}

Drawing drawingOf(const CadDocument& doc) {
  Exporter ex(doc);
  return ex.run();
}

}  // namespace sxf

bool LoadSXFFile(CadDocument& doc, const QString& path, QString* error) {
  sxf::Drawing d;
  QString why;
  // the parse is the first half of the load, and a cancel stops it there
  bool cancelled = false;
  auto progress = [&](int p) {
    cancelled = !doc.reportProgress(p / 2);
    return !cancelled;
  };
  // A cancel and an unreadable file both come back as false; the flag set in the progress callback
  // tells them apart, so that a cancel gets its own message.
  if (!sxf::readSxfFile(path, d, &why, progress)) {
    if (cancelled) why = native::cancelledMessage();
    Com_TraceError(QStringLiteral("LoadSXFFile %1 %2").arg(path, why));
    if (error) *error = why;
    return false;
  }
  // Skipped features are traced but do not fail the load.
  if (d.skipped > 0)
    Com_TraceError(QStringLiteral("LoadSXFFile %1 skipped %2 features: %3").arg(path).arg(d.skipped).arg(d.skippedText()));
  return sxf::addDrawing(doc, std::move(d), error, 50);
}

bool SaveSXFFile(CadDocument& doc, const QString& path, QString* error) {
  sxf::Drawing d = sxf::drawingOf(doc);
  // completeBaseName drops just the last suffix, so plan.v2.sfc gives the sheet name plan.v2.
  d.sheet.name = QFileInfo(path).completeBaseName();
  return sxf::saveSfcFile(path, d, error);
}

}  // namespace qdmx::cad
