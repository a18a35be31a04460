// The record operations that take the drawing window: they work on the views
// of the program context.
#include "data/io_records.h"

#include "cad/view/cad_control.h"
#include "platform/trace.h"
#include "core/program_context.h"

namespace qdmx {

// DevViewFlag and the elevation mode choose the view; form plays no part in the choice.
bool IO_GetRoomData(VertViewIf* form, int32_t nElm, RoomData& data) {
  (void)form;
  ProgramContext& c = ctx();
  // CB needs both conditions; if either fails CBView is read, even when CB is set.
  cad::CadControl* view = (c.DevViewFlag == 1 && IO_CurrentElvMode() != 0) ? c.CB : c.CBView;
  if (!view) {
    Com_TraceError(QStringLiteral("IO_GetRoomData CBView Is Nothing"));
    return false;
  }
  return IO_GetRoomData(static_cast<cad::CadDocument&>(*view), nElm, data);
}

bool IO_SetLineElmDataRectAry(VertViewIf* form, const std::vector<int32_t>& nElm,
                              const std::vector<int>& loopLengths, int loopCount) {
  (void)form;
  // Unlike the read above, this consults no mode and has no fallback: a null CB ends the call
  // before the record code runs, even when CBView exists.
  cad::CadControl* view = ctx().CB;
  if (!view) {
    Com_TraceError(QStringLiteral("IO_SetLineElmDataRectAry CB Is Nothing"));
    return false;
  }
  return IO_SetLineElmDataRectAry(static_cast<cad::CadDocument&>(*view), nElm, loopLengths, loopCount);
}

}  // namespace qdmx
