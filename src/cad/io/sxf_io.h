#pragma once
// SXF drawings (SFC feature comment files and P21 files) on the drawing
// document. Loading adds the file's figures in real-size millimetres with
// sub-figures exploded; the file is read and converted completely before the
// document changes, so a failure leaves it as it was. Saving writes SFC
// through the safe write, honouring the exchange layer map
// (SetDXFImportLayer). Nothing throws.
#include "cad/io/sxf_model.h"

#include <QString>

#include <vector>

namespace qdmx::cad {

class CadDocument;
struct ElementRecord;

// SFC or P21, told apart by content (whatever the file is called).
bool LoadSXFFile(CadDocument& doc, const QString& path, QString* error = nullptr);
// Writes SFC, whatever the extension (".SFC" or ".SXF").
bool SaveSXFFile(CadDocument& doc, const QString& path, QString* error = nullptr);

namespace sxf {

// The two halves of the above.
// Progress from `from` to 100.
bool addDrawing(CadDocument& doc, const Drawing& d, QString* error = nullptr, int from = 0);
// The same for a drawing nobody needs after: its geometry moves into the
// elements instead of being copied, and is gone from `d`.
bool addDrawing(CadDocument& doc, Drawing&& d, QString* error = nullptr, int from = 0);
Drawing drawingOf(const CadDocument& doc);

}  // namespace sxf

}  // namespace qdmx::cad
