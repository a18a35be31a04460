#pragma once

// Hatch patterns of the control, read from the pattern file (HATCH.INI in the
// program folder). The programs read only the name list of that file; the
// pattern sections are ours.
//
// File format (an INI file, CP932 or UTF-8 with a byte-order mark):
//
//   [ハッチングパターン名]        ; the names the pickers list, keys 0, 1, 2 ...
//   0=なし
//   1=横線
//
//   [横線]                        ; one section per pattern, named after it
//   Line1=0, 0, 0, 0, 10          ; line families Line1, Line2 ... (up to 16)
//
// A family is "angle, x, y, dx, dy[, dash, dash ...]", as in the classic CAD
// pattern files:
// - angle: direction of the family's lines in degrees, added to the hatch's
//   own angle;
// - x, y: a point the first line passes through, relative to the hatch's
//   reference point;
// - dx, dy: the step from one line to the next, measured along the line (dx)
//   and across it (dy); dy must not be 0;
// - dashes: lengths along a line, drawn when positive, a gap when negative, a
//   dot when 0; no dashes means a solid line.
// Every length is multiplied by the hatch scale and then is in drawing
// millimetres. A pattern without families ("なし", or a name the file does
// not define) draws no lines.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qdmx::cad {

struct HatchFamily {
    double angle = 0;
    double x = 0, y = 0;
    double dx = 0, dy = 10;
    std::vector<double> dashes;
};

struct HatchPattern {
    QString name;
    std::vector<HatchFamily> families;
};

class HatchPatternFile {
public:
    // Parses file text. Bad families are skipped, never fatal.
    static HatchPatternFile parse(const QByteArray& bytes);
    // The parsed file at `path`, cached and re-read when the file changes.
    // Only a regular file of at most kMaxFileBytes is read; a missing file,
    // a device, a FIFO or a larger file gives an empty set and a trace line.
    static std::shared_ptr<const HatchPatternFile> load(const QString& path);
    // The pattern file a drawing names: only its base name counts (drawings
    // saved before stored a full path), looked up in the program folder.
    static QString pathForDrawing(const QString& stored);
    static std::shared_ptr<const HatchPatternFile> loadForDrawing(const QString& stored);

    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    const HatchPattern* find(const QString& name) const;
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
    std::vector<HatchPattern> patterns_;
};

}  // namespace qdmx::cad
