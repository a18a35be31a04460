#pragma once
// Writes a jww::Drawing as a JWW file of data version drawing.version
// (3.51 and later; 6.00 by default, which has no image section), with the
// settings of a new Jw_cad drawing where the model holds none; and as JWC
// (Jw_cad for DOS) as far as that format holds the drawing.
#include "cad/io/jww_model.h"

#include <QByteArray>
#include <QString>

namespace qdmx::cad::jww {

QByteArray writeJww(const Drawing& drawing);

// JWC holds lines, arcs, texts and points only: blocks must be exploded and
// dimensions and solids given as those before (the document writer does).
// Notes on what was left out go to `notes` when given.
QByteArray writeJwc(const Drawing& drawing, QString* notes = nullptr);

}  // namespace qdmx::cad::jww
