/*
 * Walks two parsed drawings in step and reports the first place where they differ, as a path with
 * both values. The walk goes from the header values through layers and line types to the entities,
 * and brings each member down to a comparison of one number, integer or text. The helpers share
 * one result string: once it is set, later differences are ignored, so the order of the calls
 * decides which one is reported. Lists take a callback for their items, which is also how entities
 * nested in entities are reached.
 */
#pragma once
// Two DXF drawings field by field, numbers by their bits: for the checks that
// a parse in chunks on several threads gives exactly what one thread gives.
// Header only, so that the fuzz target shares it.
#include "cad/io/dxf_model.h"

#include <cstring>
#include <string>
#include <vector>

namespace qdmx::cad::dxf::testutil {

class DrawingDiff {
 public:
  // The first difference as a path ("entities[12].points[3].x: ..."), or ""
  // when the two are the same.
  static std::string between(const Drawing& a, const Drawing& b) {
    DrawingDiff d;
    d.drawing(a, b);
    return d.diff_;
  }

 private:
  bool done() const { return !diff_.empty(); }
  // Keeps the first difference only. Callers therefore need not stop after a mismatch; what they
  // compare next can't overwrite it.
  void differ(const std::string& what, const std::string& x, const std::string& y) {
    if (!done()) diff_ = what + ": " + x + " / " + y;
  }
  // Comparing bytes is stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits
  // are equal. The report prints six decimals, so two values that differ further down can look the
  // same in it.
  void num(const std::string& what, double x, double y) {
    if (std::memcmp(&x, &y, sizeof x) != 0) differ(what, std::to_string(x), std::to_string(y));
  }
  // Both arguments must have the same type. Enums are cast to int by the caller, since
  // std::to_string takes numbers only; a bool is printed as 0 or 1.
  template <class I>
  void integer(const std::string& what, I x, I y) {
    if (x != y) differ(what, std::to_string(x), std::to_string(y));
  }
  void text(const std::string& what, const QString& x, const QString& y) {
    if (x != y) differ(what, x.toStdString(), y.toStdString());
  }
  template <class T, class F>
  void list(const std::string& what, const std::vector<T>& x, const std::vector<T>& y, F each) {
    // Must come before the loop: with unequal sizes it sets the result, done() is then true and no
    // item is read past the end of the shorter list.
    integer(what + ".size", x.size(), y.size());
    for (std::size_t i = 0; i < x.size() && !done(); ++i) each(what + "[" + std::to_string(i) + "]", x[i], y[i]);
  }
  void point(const std::string& what, const Point& x, const Point& y) {
    num(what + ".x", x.x, y.x);
    num(what + ".y", x.y, y.y);
  }
  void color(const std::string& what, const Color& x, const Color& y) {
    integer(what + ".aci", x.aci, y.aci);
    integer(what + ".rgb", x.rgb, y.rgb);
  }
  void points(const std::string& what, const std::vector<Point>& x, const std::vector<Point>& y) {
    list(what, x, y, [this](const std::string& w, const Point& p, const Point& q) { point(w, p, q); });
  }
  void entity(const std::string& w, const Entity& x, const Entity& y) {
    integer(w + ".kind", static_cast<int>(x.kind), static_cast<int>(y.kind));
    integer(w + ".layer", x.layer, y.layer);
    color(w + ".color", x.color, y.color);
    integer(w + ".lineType", x.lineType, y.lineType);
    num(w + ".lineWeightMm", x.lineWeightMm, y.lineWeightMm);
    // All four points are compared whatever the kind of entity, so a value left in a point the
    // kind does not use counts as a difference too.
    for (int i = 0; i < 4; ++i) point(w + ".p" + std::to_string(i), x.p[i], y.p[i]);
    num(w + ".radius", x.radius, y.radius);
    num(w + ".startAngle", x.startAngle, y.startAngle);
    num(w + ".endAngle", x.endAngle, y.endAngle);
    num(w + ".ratio", x.ratio, y.ratio);
    integer(w + ".closed", x.closed, y.closed);
    points(w + ".points", x.points, y.points);
    list(w + ".loops", x.loops, y.loops,
         [this](const std::string& v, const std::vector<Point>& p, const std::vector<Point>& q) { points(v, p, q); });
    text(w + ".text", x.text, y.text);
    num(w + ".height", x.height, y.height);
    num(w + ".rotation", x.rotation, y.rotation);
    num(w + ".widthFactor", x.widthFactor, y.widthFactor);
    integer(w + ".hAlign", x.hAlign, y.hAlign);
    integer(w + ".vAlign", x.vAlign, y.vAlign);
    integer(w + ".dimType", x.dimType, y.dimType);
    num(w + ".measurement", x.measurement, y.measurement);
    // Calls entity again for each part, to any depth, with the path growing on the way, as in
    // "entities[2].parts[0].p1.x".
    list(w + ".parts", x.parts, y.parts,
         [this](const std::string& v, const Entity& p, const Entity& q) { entity(v, p, q); });
  }
  void drawing(const Drawing& a, const Drawing& b) {
    text("version", a.version, b.version);
    text("codePage", a.codePage, b.codePage);
    integer("insUnits", a.insUnits, b.insUnits);
    num("unitToMm", a.unitToMm, b.unitToMm);
    list("layers", a.layers, b.layers, [this](const std::string& w, const Layer& x, const Layer& y) {
      text(w + ".name", x.name, y.name);
      color(w + ".color", x.color, y.color);
      text(w + ".lineType", x.lineType, y.lineType);
      num(w + ".lineWeightMm", x.lineWeightMm, y.lineWeightMm);
      integer(w + ".off", x.off, y.off);
      integer(w + ".frozen", x.frozen, y.frozen);
    });
    list("lineTypes", a.lineTypes, b.lineTypes, [this](const std::string& w, const LineType& x, const LineType& y) {
      text(w + ".name", x.name, y.name);
      text(w + ".description", x.description, y.description);
      list(w + ".pattern", x.pattern, y.pattern,
           [this](const std::string& v, double p, double q) { num(v, p, q); });
    });
    list("entities", a.entities, b.entities,
         [this](const std::string& w, const Entity& x, const Entity& y) { entity(w, x, y); });
    integer("skippedCount", a.skippedCount, b.skippedCount);
    // The contents are compared, but only the sizes are printed, so a report such as "skipped: 3 /
    // 3" means the same number of entries with different contents.
    if (a.skipped != b.skipped) differ("skipped", std::to_string(a.skipped.size()), std::to_string(b.skipped.size()));
  }

  // Empty means no difference so far. It is both the result and the sign for the loops to stop.
  std::string diff_;
};

}  // namespace qdmx::cad::dxf::testutil
