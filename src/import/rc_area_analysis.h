#pragma once

// Room areas of one floor of a structural (RC) drawing, run on the preview
// control of the RC import once it shows only that floor. Rooms are traced
// between the hidden centre lines of the wall groups ("8#..."), every traced
// area is cut back to the faces of the walls it overlaps and small notches
// are smoothed. The centre lines, traced areas, wall outlines and results
// are drawn on the work layer 255. Works on a control without a window.

#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::rcarea {

inline constexpr int kWorkLayer = 255;
inline constexpr char kWallGroupPrefix[] = "8#";
inline constexpr double kSameLineTol = 0.1;
inline constexpr double kCrossMerge = 0.1;
inline constexpr double kOnEdgeTol = 0.1;
inline constexpr double kOnEndTol = 0.5;
inline constexpr double kSeedMinExtent = 10;
inline constexpr double kSeedOffset = 10;
inline constexpr double kRepeatTol = 0.01;
inline constexpr double kMinDirLength = 0.0001;
inline constexpr double kNotchEdge = 500;
inline constexpr double kMergeTol = 0.001;
// A result smaller than this (mm²) is no room.
inline constexpr double kMinRoomArea = 1.0;

class RcAreaAnalysis {
public:
    // The size range bounds both the width and the height of an area (mm).
    RcAreaAnalysis(cad::CadControl& view, double minSize, double maxSize);

    // Runs the whole analysis; the count of result polylines.
    int AnalRCArea();
    const std::vector<int32_t>& resultElements() const { return results_; }

    // Areas traced between the wall centre lines (polylines on layer 255).
    int FindWallCentreAreas(std::vector<int32_t>& out);
    // Wall outlines rebuilt from each wall's centre line and width.
    int GetWallOutlines(std::vector<int32_t>& out);
    // Splits the closed area W along the closed outline O into parts A and B
    // (both closed); false when W has no corner outside O, or no crossing or
    // outline edge is found.
    bool SplitPolygon(int nW, const std::vector<double>& XW, const std::vector<double>& YW, int nO,
                      const std::vector<double>& XO, const std::vector<double>& YO, int& nA,
                      std::vector<double>& XA, std::vector<double>& YA, int& nB, std::vector<double>& XB,
                      std::vector<double>& YB) const;
    // Pulls corners between two short edges onto the crossing of their
    // neighbour edges and merges the points this leaves; closed list in and out.
    void RemoveNotches(int& n, std::vector<double>& X, std::vector<double>& Y) const;
    bool IsPointOnPolygon(double x, double y, int n, const std::vector<double>& X,
                          const std::vector<double>& Y) const;
    bool IsPointOnSegment(double x, double y, double x1, double y1, double x2, double y2) const;

private:
    cad::CadControl& view_;
    double minSize_;
    double maxSize_;
    std::vector<int32_t> results_;
};

}  // namespace qdmx::rcarea
