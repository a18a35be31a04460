/*
 * Leaves the copying to IO_FileCopy, traces a failure and ends the command either way.
 */
#include "data/commands/clsCmdFileCopy.h"

#include "data/io_file_copy.h"
#include "platform/trace.h"

namespace qdmx {

bool clsCmdFileCopy::Execute(VertViewIf* Form) {
  if (!IO_FileCopy(Form)) Com_TraceError(QStringLiteral("clsCmdFileCopy IO_FileCopy FuncFail"));
  return true;
}

}  // namespace qdmx
