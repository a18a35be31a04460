#pragma once

// Tracing of the smallest closed outline around a seed point, bounded by the
// pickable line elements of a control. The common engine of the automatic
// room detections of the CAD and RC imports. Every operation works through
// the control given: no element is added, changed or deleted, and the
// selection is left cleared.

#include <cstdint>
#include <memory>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx::region {

// The direction in which the trace arrived at the current point.
struct Direction {
    double dx = 0;
    double dy = 0;
};

// Reach of the vertical and horizontal probes through the seed, either way.
inline constexpr double kProbeHalfLength = 100000;
// Steps a trace may take before it is given up.
inline constexpr int kStepLimit = 101;
inline constexpr double kVisitedTol = 0.05;
inline constexpr double kPathTol = 0.05;
inline constexpr double kStraightTol = -0.1;
inline constexpr double kEndTol = 0.01;
inline constexpr int kMaxIntersections = 9;

// The closed outline around (x, y), first point = last. False when no start
// line lies on either probe (count 0), a step finds no crossing it may take,
// or the outline does not come back to its start line within the step limit.
bool Region_TraceArea(cad::CadControl& view, double x, double y, int& count, std::vector<double>& X,
                      std::vector<double>& Y);
// The start line: the nearest line on the vertical probe, else on the
// horizontal one; the horizontal one wins only when strictly nearer.
bool Region_GetNearLine(cad::CadControl& view, double x, double y, int32_t& elm);
// One step from the current point along the current line to the crossing
// whose way turns most to the left.
bool Region_TraceStep(cad::CadControl& view, int visitedCount, const std::vector<double>& visitedX,
                      const std::vector<double>& visitedY, int32_t current, double cx, double cy,
                      const Direction& dir, int32_t& next, int& pathCount, std::vector<double>& pathX,
                      std::vector<double>& pathY);
// Length from (x0, y0) to (x1, y1) and the side (0 left or straight, 1
// right) of the second point seen along the direction; false for an element
// that is no line.
bool Region_GetPathLength(cad::CadControl& view, int32_t elm, double x0, double y0, double x1, double y1,
                          const Direction& dir, double& length, int& side);
// Signed turn (degrees, left positive) from the direction onto the line at
// (x, y): at an end the way to the other end, inside the line the leftmost
// of its two ways; 0 for an element that is no line.
double Region_GetTurnAngle(cad::CadControl& view, const Direction& dir, double x, double y, int32_t elm);
bool Region_SetLinePath(double x0, double y0, double x1, double y1, int& count, std::vector<double>& X,
                        std::vector<double>& Y);

// Region_TraceArea over lines that stay as they are while it lives: each
// line's crossings are asked of the control once and kept, so tracing many
// seeds on one network (every room of a plan) does not ask again for the
// lines of each outline. The outlines, point order and failures are those
// of Region_TraceArea. Elements other than lines may come and go meanwhile.
class TraceNetwork {
public:
    explicit TraceNetwork(cad::CadControl& view);
    ~TraceNetwork();
    TraceNetwork(const TraceNetwork&) = delete;
    TraceNetwork& operator=(const TraceNetwork&) = delete;
    bool TraceArea(double x, double y, int& count, std::vector<double>& X, std::vector<double>& Y);
    // The lines that cross the line elm, when the caller already knows
    // them: every line element the control's crossing search would give,
    // in ascending numbers. Saves that search; the points are worked out
    // as before.
    void KnowCrossingLines(int32_t elm, std::vector<int32_t> lines);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qdmx::region
