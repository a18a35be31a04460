#pragma once

// Element records as the shapes of the plane geometry, and their boxes.

#include "cad/document/element.h"
#include "cad/document/geometry.h"

#include <map>
#include <optional>
#include <vector>

namespace qdmx::cad {

// The shape the geometry services see: points, lines, circles, arcs and
// polylines as they are; hatches and paints as their outline; other types
// have none.
std::optional<geom::Shape> shapeOf(const ElementRecord& rec);

// The element's box. Empty for group elements and part definitions.
// Texts are measured from their size, anchor and angle; parts from their
// definition when it is known.
geom::Bbox bboxOf(const ElementRecord& rec, const std::map<QString, PartDefGeom>* parts = nullptr);

// The four corners of a text's box (counter-clockwise from the lower left).
std::vector<Pt> textCorners(Pt anchor, const QString& text, const TextAttr& attr);

// Whether every coordinate, size and angle of the record is a finite number.
bool geometryFinite(const ElementRecord& rec);

// Length dimensions. Kinds: 0 horizontal, 1 along the measured points
// (aligned), 2 vertical; other kinds are drawn as 0. The first list holds
// the two measured points; the second either one point the dimension line
// passes through, or the line's two ends (the feet of the measured points),
// which then fix its direction whatever the kind, so that imported
// dimensions at any angle keep it. The feet d0, d1 come back; false with
// fewer than two measured points.
bool dimensionLine(const DimensionGeom& g, Pt& d0, Pt& d1);
// The kind that names a dimension line from d0 to d1: 0 or 2 when it is
// horizontal or vertical, else 1.
int dimensionKindOf(Pt d0, Pt d1);

geom::Piece pieceOf(const Edge& e);
Edge edgeOf(const geom::Piece& p);

}  // namespace qdmx::cad
