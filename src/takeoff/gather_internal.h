#pragma once
// Small helpers shared by the take-off routines.
namespace qdmx {

// View mode of the drawing window (1 development display) and its active
// view (1 the elevation view CB); 0 without a drawing window.
short gatherViewMode();
short gatherActiveCB();

// The scale of the count mark: 1 / drawing scale, 1 for a scale below 1e-5.
double Gather_CountScale();

}  // namespace qdmx

#include <QString>

#include <vector>
namespace qdmx {
struct GatherState;
// A formula's value as the take-off evaluates it (on the plan view).
double Gather_Evaluate(const QString& text);
// Appends the strips of the first n ranges xs..xe to the item record's points.
void Gather_AppendStrips(GatherState& s, const std::vector<double>& xs, const std::vector<double>& xe, int n);
// The offset length (fills the engine's hooks).
void Gather_InstallOffset();
// The warning once an item's area formula grows beyond 950 characters.
void Gather_WarnFormulaLength(const QString& cFormula);
}  // namespace qdmx
