/*
 * Keeps one callable in the program context: setting it replaces the former one, and starting runs
 * a copy with the given window or answers false when none is installed.
 */
#include "rooms/room_list_report_link.h"

#include <utility>

#include "core/program_context.h"

namespace qdmx {

namespace {

struct RoomListReportLink {
  RoomListReportFn start;
};

RoomListReportFn& reportStart() { return ctx().part<RoomListReportLink>().start; }

}  // namespace

void RoomList_SetReportStart(RoomListReportFn fn) { reportStart() = std::move(fn); }

bool RoomList_StartReport(VertViewIf* Form) {
  const RoomListReportFn fn = reportStart();  // a copy: the start may install another
  if (!fn) return false;
  fn(Form);
  return true;
}

}  // namespace qdmx
