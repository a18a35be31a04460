/*
 * Shows the base data dialog and ends the command whatever the answer.
 */
#include "data/commands/clsCmdFileData.h"

#include "data/frm_file_data.h"

namespace qdmx {

bool clsCmdFileData::Execute(VertViewIf* Form) {
  frmFileData_Show(Form);
  return true;
}

}  // namespace qdmx
