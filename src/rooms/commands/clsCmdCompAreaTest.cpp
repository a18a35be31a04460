/*
 * Joins rooms two at a time: Execute tries pairs of different group names and, after one merge,
 * starts again from freshly read names, because the old list may hold a name that is gone.
 */
#include "rooms/commands/clsCmdCompAreaTest.h"

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "platform/trace.h"
#include "rooms/area_merge.h"

namespace qdmx {

bool clsCmdCompAreaTest::Execute(VertViewIf*) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("clsCmdCompAreaTest Execute CBView Is Nothing"));
    return true;
  }
  // every merge removes a room, so the passes end
  for (;;) {
    const QStringList names = Area_GetRoomGroupNames(*plan);
    bool merged = false;
    // Both orders of a pair are tried, (A, B) as well as (B, A).
    for (qsizetype j = 0; j < names.size() && !merged; ++j)
      for (qsizetype i = 0; i < names.size() && !merged; ++i)
        if (names[j] != names[i]) merged = Area_MergeRoom(*plan, names[j], names[i]);
    if (!merged) return true;
  }
}

bool clsCmdCompAreaTest::Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) {
  return true;
}

}  // namespace qdmx
