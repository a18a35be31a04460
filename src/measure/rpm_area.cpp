#include "measure/rpm_area.h"

namespace qdmx::measure {

// The partial figures are not taken yet: a step waits, and Esc ends the
// command with the figure drawn so far.
bool RPM_AddArea(short, double&, double&, int32_t, const QString&, short&, short) { return false; }

bool RPM_SubtractArea(short, double&, double&, int32_t, const QString&, short&, short) { return false; }

}  // namespace qdmx::measure
