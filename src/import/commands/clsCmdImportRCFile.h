#pragma once
// 新規作成 › RC取り込み (command 47): a new drawing from one floor of a
// structural (RC) drawing. The file is shown in the RC import dialog, where
// the user picks the floor and the size range of rooms; the preview is cut
// down to that floor and saved as RC.Tmp, which becomes the grey underlay
// of the plan view; after the base data dialog the room areas between the
// walls' faces become inner rooms (never merged). All of it happens in
// Execute.
#include <QString>

#include <memory>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class frmCmdImportRCFile;

class clsCmdImportRCFile : public clsCmd {
 public:
  clsCmdImportRCFile();
  ~clsCmdImportRCFile() override;

  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  // The open dialog, again after a name that does not exist; False when cancelled.
  bool GetRCFileName(QString& cFileName);
  // The prepared floor into the emptied plan view, set up as a new drawing
  // at scale 0.02 with its elements restyled in colour 19.
  bool RCFileLoad(VertViewIf* Form, const QString& cFileName);
  // One inner room from a closed area outline; the floor text is cStair cut
  // to its room, or "1F" when empty.
  void AddRoomFromArea(VertViewIf* Form, int nPCnt, std::vector<double> dPolyX, std::vector<double> dPolyY,
                       const QString& cStair, const QString& cRoomName);
  // Every element above nLastElmNo restyled in colour 19 (palette kept),
  // polylines drawn again as lines on "Read".
  bool ConvertImportedElements(int32_t nLastElmNo);

  // The dialog of this run; null before Execute made it.
  frmCmdImportRCFile* dialog() { return dlg_.get(); }

 private:
  std::unique_ptr<frmCmdImportRCFile> dlg_;
};

// The file filter of the open dialog: both letter cases of each ending.
QString ImportRc_FileFilter();

}  // namespace qdmx
