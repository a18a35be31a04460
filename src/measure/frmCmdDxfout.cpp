/*
 * Sets up the shared export dialog with an empty reference folder.
 */
#include "measure/frmCmdDxfout.h"

namespace qdmx::measure {

frmCmdDxfout::frmCmdDxfout(QWidget* parent) : frmCmdExport(parent) {
  setObjectName(QStringLiteral("frmCmdDxfout"));
  cRefFolder.clear();
}

}  // namespace qdmx::measure
