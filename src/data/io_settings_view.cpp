/*
 * Runs the document-level settings operations on the plan view of the program context. The
 * wrappers share one null check and pass the view on to the overload that takes a document.
 */
#include "data/io_settings_view.h"

#include "cad/view/cad_control.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

cad::CadDocument* planView(const char* proc) {
  cad::CadControl* v = ctx().CBView;
  if (!v) Com_TraceError(QString::fromLatin1(proc) + QStringLiteral(" CBView Is Nothing"));
  return v;
}

}  // namespace

bool IO_ReadIniFile() {
  cad::CadDocument* v = planView("IO_ReadIniFile");
  // The && keeps a null view from being dereferenced.
  return v && IO_ReadIniFile(*v);
}

bool IO_IsNewSystemArea() {
  cad::CadDocument* v = planView("IO_IsNewSystemArea");
  return v && IO_IsNewSystemArea(*v);
}

bool IO_ConvOldSystemArea() {
  cad::CadDocument* v = planView("IO_ConvOldSystemArea");
  return v && IO_ConvOldSystemArea(*v);
}

bool IO_SetEnvData(cad::CadControl& view) {
  const cad::CadDocument& plan = ctx().CBView ? *ctx().CBView : view;
  IO_SetEnvDataDocument(plan, view);
  // These numbers index palette entries 0 to 3, which the call above has just filled.
  view.SetBackColorNo(0);
  view.SetRubberColorNo(1);
  view.SetCursorColorNo(2);
  view.SetSelectColorNo(3);
  return true;
}

}  // namespace qdmx
