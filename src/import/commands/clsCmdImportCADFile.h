#pragma once
// 新規作成 › CAD図面 (command 48): a new drawing from a DXF, JWC, JWW, SFC or
// P21 file. The file is shown in the import dialog, where the user says which
// lines are walls and runs the area detection; after 確定 and a floor the
// file becomes the grey underlay of the plan view, the base data dialog
// opens, every detected area becomes an inner room and overlapping rooms are
// merged. All of it happens in Execute.
#include <QString>

#include <memory>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class frmCmdImportCADFile;

class clsCmdImportCADFile : public clsCmd {
 public:
  clsCmdImportCADFile();
  ~clsCmdImportCADFile() override;

  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The open dialog, again after a name that does not exist; False when cancelled.
  bool GetCADFileName(QString& cFileName);
  // The drawing in the program's own format into the emptied plan view, set
  // up as a new drawing at scale 0.02 with its elements restyled grey.
  bool CADFileLoad(VertViewIf* Form, const QString& cFileName);
  // One inner room from a closed area outline (last point = first).
  void AddRoomFromArea(VertViewIf* Form, int nPCnt, std::vector<double> dPolyX, std::vector<double> dPolyY,
                       const QString& cStair, const QString& cRoomName);
  // Every element above nLastElmNo: paints deleted, texts and dimensions
  // made again grey on "Read", the rest grey on "Read".
  bool ConvertImportedElements(int32_t nLastElmNo);
  // Merges overlapping rooms until a pass merges nothing.
  void MergeRooms();

  frmCmdImportCADFile& dialog() { return *dlg_; }

 private:
  std::unique_ptr<frmCmdImportCADFile> dlg_;
};

// The file filter of the open dialog: both letter cases of each ending.
QString ImportCad_FileFilter();

}  // namespace qdmx
