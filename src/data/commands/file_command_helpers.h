#pragma once
// What several drawing-file commands share: the plan view, the file test,
// the base drawing's elements and forgetting the drawing's name.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::file_cmd {

cad::CadControl* plan();

bool fileExists(const QString& path);

// The elements of layer "Read", the base drawing.
std::vector<int32_t> readElements(cad::CadControl& view);

// A new drawing is being made: the old name must not survive, or a save
// would write the new content over the old file.
void forgetDrawingName();

}  // namespace qdmx::file_cmd
