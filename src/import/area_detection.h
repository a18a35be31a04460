#pragma once

// Automatic room areas from imported line work, run on the preview control
// of the CAD import: the lines that pass the filters are copied to the work
// layer 255, cut at their crossings, bridged across gaps such as door
// openings and cleaned of dead ends; a seed below the middle of every
// boundary line is traced (region_trace.h) and every outline that holds its
// seed, fits the size limits and is not yet known becomes an area polyline
// on layer 255. Works on a control without a window.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::area {

// What the import dialog holds when 変換 is pressed.
struct CadImportConditions {
    // Filter switches and lists. Colours are the dialog's entries n (1..32),
    // palette colour n - 1; a width of 0 or 1 stands for both.
    bool useColor = true;
    bool useLineType = true;
    bool useWidth = true;
    bool useLayer = true;
    std::vector<int> colors;
    std::vector<QString> lineTypes;
    std::vector<int> widths;
    std::vector<QString> layers;
    double minLength = 0;
    double heightMin = 0, heightMax = 0;
    double widthMin = 0, widthMax = 0;
    // The range window, in force when |x1 - x2| > 10.
    double rangeX1 = 0, rangeY1 = 0, rangeX2 = 0, rangeY2 = 0;
};

inline constexpr int kWorkLayer = 255;
inline constexpr double kRangeInForce = 10;
inline constexpr double kCrossMerge = 0.1;
inline constexpr double kFootTol = 0.1;
inline constexpr double kBridgeClearance = 1;
inline constexpr double kSeedMinExtent = 10;
inline constexpr double kSeedOffset = 10;
inline constexpr double kDuplicateTol = 10;
inline constexpr int kAreaColor = 12;
inline constexpr int kAreaWidth = 4;

// The element mask of the lines that pass the filters.
void SetSelectCondition(cad::CadControl& view, const CadImportConditions& cond);

class AreaDetection {
public:
    // progress receives 0..100 as the work goes on (the dialog's bar).
    AreaDetection(cad::CadControl& view, CadImportConditions cond,
                  std::function<void(int)> progress = {});

    void DetectAreas();
    // The boundary network on the work layer. Worked out away from the
    // control and written to it once at the end when the work layer starts
    // empty (as DetectAreas leaves it); else, and as the reference the tests
    // compare against, the steps run on the control itself
    // (PrepareBoundaryLinesStepwise). Both leave the same lines in the same
    // order.
    void PrepareBoundaryLines();
    void PrepareBoundaryLinesStepwise();
    // Crossing points of the line with the boundary lines numbered up to the
    // snapshot (all when it is 0), merged within 0.1.
    int GetCrossPoints(int32_t snapshot, int32_t elm, std::vector<double>& X, std::vector<double>& Y);
    // The point ahead of the open end (x2, y2) of the line to which it may be
    // extended.
    bool ExtendOpenEnd(int32_t snapshot, const double line[4], double& x, double& y);
    void FindAreas();

    int GetAreaCount() const { return static_cast<int>(areas_.size()); }
    // The points of area i (closed: first = last).
    bool GetAreaData(int i, int& count, std::vector<double>& X, std::vector<double>& Y) const;
    const std::vector<int32_t>& areaElements() const { return areas_; }
    int Progress() const { return progress_; }

private:
    void setProgress(int v);
    std::vector<int32_t> beginPreparation();
    // The passing lines longer than the minimum handed to add, the network's
    // extent noted, then only the work layer left on (progress to 15).
    void copyPassingLines(const std::vector<int32_t>& source, int base,
                          const std::function<void(double, double, double, double)>& add);
    void pumpEvents();
    std::vector<int32_t> workLines() const;
    int32_t snapshot() const;

    cad::CadControl& view_;
    CadImportConditions cond_;
    std::function<void(int)> onProgress_;
    int progress_ = 0;
    int64_t lastPumpMs_ = -1;
    double extent_ = 0;  // size of the boundary network, the reach of the open-end search
    std::vector<int32_t> areas_;
    // The boundary lines the preparation left and the lines crossing each
    // (ascending numbers), for the tracing that follows; taken only while
    // the work layer holds just those lines, unchanged.
    struct KnownLine {
        int32_t no;
        double x1, y1, x2, y2;
        std::vector<int32_t> crossing;
    };
    std::vector<KnownLine> known_;
};

}  // namespace qdmx::area
