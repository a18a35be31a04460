#pragma once
// What both SXF readers share: figures collected in file order, composite
// curves, hatches as their boundaries, sub-figure definitions and their
// placements, exploded at the end into real-size figures.
#include "cad/document/large_arrays.h"
#include "cad/io/sxf_model.h"

#include <QHash>

namespace qdmx::cad::sxf {

struct Placement {
  QString name;
  double x = 0, y = 0, angle = 0, rx = 1, ry = 1;
};

// One line family of a hatching: colour, line type, width, a point of the
// first line, the spacing and the angle (degrees), in figure coordinates.
struct HatchLine {
  int colour = 1, lineType = 1, width = 1;
  double x = 0, y = 0, spacing = 0, angle = 0;
};

// How a fill shows: its boundaries only, a paint in a colour code, or a
// hatch of line families.
struct FillStyle {
  enum class Kind { Boundary, Paint, Hatch };
  Kind kind = Kind::Boundary;
  int colour = -1;  // the paint's; for boundaries, < 0 keeps the curves' own
  std::vector<HatchLine> lines;
};

// The pattern of the program's hatch pattern file nearest to the families,
// and the angle that turns it onto them.
QString nearestHatchPattern(const std::vector<HatchLine>& lines, double* angle);
// The directions of a pattern's line families (one horizontal family for a
// pattern not known here).
std::vector<double> hatchPatternAngles(const QString& name);

class Builder {
 public:
  explicit Builder(Drawing& d) : d_(d) {}

  void add(Figure f) { scope_.figures.push_back(std::move(f)); }
  // Room for about n figures, for a reader that knows its feature count.
  void expect(size_t n) { reserveLarge(scope_.figures, n); }
  // A piece of the composite curve that the next closeComposite ends.
  void addSegment(Figure f) { segments_.push_back(std::move(f)); }
  void closeComposite(int colour, int lineType, int width, bool visible);
  int compositeCount() const { return static_cast<int>(composites_.size()); }
  // A fill of composite curves (1-based numbers, the outer boundary first):
  // visible curves take the fill's layer. A paint or hatch becomes one figure
  // holding the boundaries; otherwise the boundaries of invisible curves
  // become figures on the fill's layer.
  void fill(int layer, const FillStyle& style, const std::vector<int>& compositeNos);
  // The paint or hatch figure of boundaries (loops[0] the outer one).
  static Figure fillFigure(int layer, const FillStyle& style, std::vector<Loop> loops);
  // The boundary of a curve made of these pieces, as edges running on.
  static Loop loopOf(const std::vector<Figure>& segments);
  void place(const Placement& p) { scope_.placements.push_back(p); }
  // Everything collected since the previous definition becomes the
  // definition of `name`. kind: 1, 2 drawing sub-figures, 3 groups, 4 parts.
  void closeSubfigure(const QString& name, int kind);
  // Explodes the sheet into the drawing's figures.
  bool finish(QString* error);

 private:
  struct Scope {
    std::vector<Figure> figures;
    std::vector<Placement> placements;
  };
  struct Def {
    Scope scope;
    int kind = 1;
  };
  struct Composite {
    std::vector<Figure> segments;
    int colour = 1, lineType = 1, width = 1;
    bool visible = true;
    int generation = 0;         // the scope its visible pieces went to
    size_t begin = 0, end = 0;  // ... and where
  };
  // Figures the scope explodes to, without exploding it; -1 when nesting
  // goes deeper than allowed.
  double countOf(const Scope& s, int depth, QString* deepName);
  QHash<QString, double> counts_;
  // `once`: no other placement reaches s, so its figures move instead of being copied.
  bool explode(Scope& s, const Affine& m, bool identity, bool once, int depth, QString* error);
  QHash<QString, int> placedTimes_;  // placements of each name in the sheet and the live definitions
  double sheetScale_ = 1;

  Drawing& d_;
  Scope scope_;
  int generation_ = 0;
  std::vector<Figure> segments_;
  std::vector<Composite> composites_;
  QHash<QString, Def> defs_;
  bool tooBig_ = false;  // fills copied more boundaries than kMaxFigures
  std::size_t fillPoints_ = 0;     // boundary edges the fills copied
  std::size_t explodedPoints_ = 0; // vertices and edges of the exploded figures
};

}  // namespace qdmx::cad::sxf
