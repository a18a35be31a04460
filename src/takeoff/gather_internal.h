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
namespace qdmx {
// The warning once an item's area formula grows beyond 950 characters.
void Gather_WarnFormulaLength(const QString& cFormula);
}  // namespace qdmx
