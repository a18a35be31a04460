#pragma once
// DXF on the drawing document: LoadDXFFile adds a file's elements to a
// drawing, SaveDXFFile writes a drawing, SetDXFImportLayer sets the layer map
// both use. Failures are return values with a readable reason; a failed load
// leaves the drawing as it was.
#include <QString>
#include <QStringList>

#include "cad/io/dxf_model.h"

namespace qdmx::cad {

class CadDocument;

// The layer map of a drawing, for import and export alike (also honoured by
// the other exchange writers). srcNames[i] maps to dstNames[i]; "*" as a
// source stands for every layer. False (map unchanged) when the lists differ
// in length or a target name is empty.
bool SetDXFImportLayer(CadDocument& doc, const QStringList& srcNames, const QStringList& dstNames);
// Drops the map: loads then place each file layer by its name, writers write
// every layer.
void ClearDXFImportLayer(CadDocument& doc);

// Adds the file's elements. Layers: by the map when one is set, else each
// file layer lands on the drawing layer of its name, or on a free layer that
// gets the name. Colours become palette indexes 1..31.
bool LoadDXFFile(CadDocument& doc, const QString& path, QString* error = nullptr);

// Writes the drawing as AutoCAD 2000 DXF. With a map set only the mapped
// layers are written, under their target names.
bool SaveDXFFile(CadDocument& doc, const QString& path, QString* error = nullptr);

// The two halves of the above, for callers that hold a DXF drawing already.
bool addDxfDrawing(CadDocument& doc, const dxf::Drawing& drawing, QString* error = nullptr);
dxf::Drawing dxfDrawingOf(const CadDocument& doc);

}  // namespace qdmx::cad
