#pragma once
// Jw_cad drawings (JWW and JWC) to and from a drawing document.
//
// Loading adds the file's elements to the document in real-size millimetres:
// lines, arcs, circles, ellipses, points, texts (type 11), length dimensions,
// solids (as paints), with block inserts exploded (nested up to
// jww::kMaxBlockDepth). Pen colours become the nearest visible palette entry,
// line types and widths the document's numbers. The whole file is read and
// converted before anything is added, so a failure leaves the document as it
// was. Nothing throws.
#include "cad/io/jww_model.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qdmx::cad {

class CadDocument;
struct ElementRecord;

// Loads a .JWW or .JWC file (decided by its signature, whatever the name).
bool LoadJwcFile(CadDocument& doc, const QString& path, QString* error = nullptr);

// Writes JWC when the name ends in ".jwc" (any case), JWW otherwise, through
// the safe write. With the drawing's exchange layer map set
// (SetDXFImportLayer) only the mapped layers are written, under their target
// names; otherwise every layer. Hidden elements are not written.
bool SaveJWCFile(CadDocument& doc, const QString& path, QString* error = nullptr);
// The same with an explicit export map: only the layers named in
// `sourceLayers` ("*" for all), each under the name at the same place of
// `targetLayers`.
bool SaveJWCFile(CadDocument& doc, const QString& path, const QStringList& sourceLayers,
                 const QStringList& targetLayers, QString* error = nullptr);

// The import layer map: entry n is the document layer (0..255) that file layer
// n (layer group * 16 + layer) goes to. Fewer than 256 entries leave the rest
// on their own numbers. False (and the map unchanged) for an entry out of
// range or more than 256 entries. Without a map each file layer lands on the
// document layer of the same number, or on a free layer when that one has
// another name, and the layer takes the file's name (prefixed "G-L " with the
// file's group and layer when another layer has the name already).
bool SetJWCImportLayer(CadDocument& doc, const std::vector<int>& map);
// The form with the upper index of the list (255 for a full table).
bool SetJWCImportLayer(CadDocument& doc, int upperIndex, const std::vector<int>& map);
void ClearJWCImportLayer(CadDocument& doc);

namespace jww {

struct ImportStats {
  int added = 0;
  int temporaryPoints = 0;   // not drawn in Jw_cad either; left out
  int controlTexts = 0;      // "^@" texts and program settings; left out
  int missingBlocks = 0;     // inserts of a definition the file lacks
};

// The document elements of a drawing, for `doc`'s palette and import map.
// False with a message when blocks nest too deep or explode too far.
bool buildRecords(const Drawing& d, const CadDocument& doc, std::vector<ElementRecord>& out,
                  QString* error, ImportStats* stats = nullptr);

// The drawing of a document's visible elements. Empty `sourceLayers` writes
// every layer under its own name.
Drawing drawingFromDocument(const CadDocument& doc, const QStringList& sourceLayers = {},
                            const QStringList& targetLayers = {});

}  // namespace jww

}  // namespace qdmx::cad
