#include "measure/measure_register.h"

#include <memory>

#include "measure/cmd_manager.h"
#include "measure/commands/clsCmdArea.h"
#include "measure/commands/clsCmdBaseDataSet.h"
#include "measure/commands/clsCmdBaseLRotate.h"
#include "measure/commands/clsCmdBaseRRotate.h"
#include "measure/commands/clsCmdDelete.h"
#include "measure/commands/clsCmdDxfout.h"
#include "measure/commands/clsCmdEnvSet.h"
#include "measure/commands/clsCmdFileClipboardPaste.h"
#include "measure/commands/clscmdFileOpen.h"
#include "measure/commands/clsCmdFileOpenNEW.h"
#include "measure/commands/clsCmdFileOpenVMP.h"
#include "measure/commands/clsCmdFileSave.h"
#include "measure/commands/clsCmdImageRotate.h"
#include "measure/commands/clsCmdLength.h"
#include "measure/commands/clsCmdPart.h"
#include "measure/commands/clsCmdScaleCom.h"
#include "measure/commands/clscmdPrintOut.h"
#include "measure/commands/clsCmdWall.h"
#include "measure/commands/clsCmdZoomFit.h"
#include "measure/commands/clsCmdZoomIn.h"
#include "measure/commands/clsCmdZoomOut.h"
#include "measure/measure_pdf.h"

namespace qdmx::measure {

namespace {

// A stand-in registered before the start (tests, the session driver) stays.
template <class T>
void add(const char* name) {
  const QString n = QString::fromLatin1(name);
  if (!Cmd_IsRegistered(n)) Cmd_RegisterClass(n, [] { return std::make_shared<T>(); });
}

}  // namespace

void Measure_RegisterAll() {
  // Each command class of the table registers here once it is built; codes
  // without a class do nothing.
  add<clscmdFileOpen>("clscmdFileOpen");
  add<clsCmdBaseDataSet>("clsCmdBaseDataSet");
  add<clsCmdFileSave>("clsCmdFileSave");
  add<clsCmdFileOpenVMP>("clsCmdFileOpenVMP");
  add<clsCmdFileOpenNEW>("clsCmdFileOpenNEW");
  add<clsCmdFileClipboardPaste>("clsCmdFileClipboardPaste");
  add<clsCmdLength>("clsCmdLength");
  add<clsCmdArea>("clsCmdArea");
  add<clsCmdWall>("clsCmdWall");
  add<clsCmdPart>("clsCmdPart");
  add<clsCmdScaleCom>("clsCmdScaleCom");
  add<clsCmdZoomIn>("clsCmdZoomIn");
  add<clsCmdZoomOut>("clsCmdZoomOut");
  add<clsCmdZoomFit>("clsCmdZoomFit");
  add<clsCmdDelete>("clsCmdDelete");
  add<clscmdPrintOut>("clscmdPrintOut");
  add<clsCmdEnvSet>("clsCmdEnvSet");
  add<clsCmdDxfout>("clsCmdDxfout");
  add<clsCmdBaseRRotate>("clsCmdBaseRRotate");
  add<clsCmdBaseLRotate>("clsCmdBaseLRotate");
  add<clsCmdImageRotate>("clsCmdImageRotate");
  // The PDF page reader opened from this program behaves as this program's views do.
  Measure_InstallPdfReader();
}

}  // namespace qdmx::measure
