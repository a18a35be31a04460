/*
 * Lets the user choose drawing files, asks once for the whole selection and passes the folder and
 * names on for deletion. An empty choice or any answer but OK ends the command with nothing
 * deleted.
 */
#include "data/commands/clsCmdFileDelete.h"

#include "core/com_view_helpers.h"
#include "data/io_file_copy.h"
#include "data/io_lifecycle.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

const QString kDeleteFilter = QStringLiteral("図面ファイル(*.VMP)|*.vmp");

}  // namespace

bool clsCmdFileDelete::Execute(VertViewIf* Form) {
  (void)Form;
  const QString answer = GetOpenFileNames(QStringLiteral("削除ファイル選択"), QString(), IO_QtFilter(kDeleteFilter));
  if (answer.isEmpty()) return true;
  QString folder;
  QStringList names;
  IO_SplitFileAnswer(answer, folder, names);
  if (names.isEmpty()) return true;
  const int ok = MsgBox(IO_DeleteConfirmText(names), vbOKCancel);
  // Done before the answer is looked at, so the view gets the focus back after a cancel too.
  Com_SetFocusView();
  if (ok != vbOK) return true;
  IO_DeleteDrawingFiles(folder, names);
  return true;
}

}  // namespace qdmx
