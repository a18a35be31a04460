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

geom::Piece pieceOf(const Edge& e);
Edge edgeOf(const geom::Piece& p);

}  // namespace qdmx::cad
