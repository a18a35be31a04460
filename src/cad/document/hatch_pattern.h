#pragma once

// Hatch patterns: their definitions in the pattern file, and the pattern
// lines of a hatch element clipped to its boundary (for display and print).
//
// The pattern file is HATCH.INI of the program folder. Its section
// "ハッチングパターン名" lists the names (keys "0", "1", ...). The definitions
// are ours: section "HatchPatternDefs", one key per pattern name, the value
// a list of line families separated by ";", each
//     angle, originX, originY, shift, spacing[, dash, gap, dash, gap ...]
// in millimetres at hatch scale 1 and degrees: parallel lines at `angle`
// through the origin, one every `spacing` across them, each shifted by
// `shift` along them; dash entries that are positive draw, negative ones
// leave a gap and 0 is a dot. A name without a definition gets a built-in
// family chosen from the name; "なし" has no lines.

#include "cad/document/element.h"

#include <QString>

#include <vector>

namespace qdmx::cad {

struct HatchFamily {
    double angle = 45;
    double ox = 0, oy = 0;
    double shift = 0;
    double spacing = 10;
    std::vector<double> dashes;  // empty = solid
    friend bool operator==(const HatchFamily&, const HatchFamily&) = default;
};

struct HatchPattern {
    QString name;
    std::vector<HatchFamily> families;  // empty = no lines
};

inline constexpr const char* kHatchDefsSection = "HatchPatternDefs";

// The pattern of that name from the file (read once per file version), or
// the built-in one.
HatchPattern hatchPattern(const QString& patternFile, const QString& name);
// Parses one definition value; false on a malformed value (nothing used).
bool parseHatchDefinition(const QString& value, std::vector<HatchFamily>& out);
// The built-in pattern for a name.
HatchPattern builtinHatchPattern(const QString& name);

// The outline and island loops as closed point lists (arcs as short chords).
std::vector<std::vector<Pt>> loopPolygons(const std::vector<Loop>& loops);

// The pattern's lines inside the hatch (outline minus islands, even-odd),
// turned by the hatch angle, scaled by its scale, from its reference point.
// A scale <= 0 gives nothing. At most `maxSegments` segments.
std::vector<LineGeom> hatchLines(const HatchGeom& hatch, const HatchPattern& pattern,
                                 size_t maxSegments = 200000);

}  // namespace qdmx::cad
