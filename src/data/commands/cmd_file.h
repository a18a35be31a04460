#pragma once
// The drawing-file commands: new drawing from a base file (1), open (2),
// save (3), delete (8), base data (11), base figure delete (53), base
// drawing reload (54), copy (55) and new drawing from the clipboard (67).
#include <QString>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

inline const QString kNewFilter = QStringLiteral(
    "元図ファイル(BMP・DXF・JWC・JWW・SFC・TIF・JPG・PDF・XDW)|*.BMP;*.DXF;*.JWC;*.JWW;*.SFC;*.TIF;*.JPG;*.PDF;*.XDW;|");
inline const QString kOpenFilter = QStringLiteral("図面ファイル(VMP)|*.VMP;|");
inline const QString kReloadFilter =
    QStringLiteral("元図ファイル(BMP・DXF・JWC・JWW・SXF)|*.BMP;*.DXF;*.JWC;*.JWW;*.SFC;|");
inline const QString kDeleteFilter = QStringLiteral("図面ファイル(*.VMP)|*.vmp");

class clsCmdNew : public clsCmd {
 public:
  clsCmdNew();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

 private:
  bool bSave_ = false;
};

class clsCmdOpen : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

class clsCmdSave : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

class clsCmdFileData : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

class clsCmdFileCopy : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

class clsCmdFileDelete : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

class clsCmdFileReload : public clsCmd {
 public:
  ~clsCmdFileReload() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;
  int state() const { return nState_; }

 private:
  int nState_ = 0;
  double dBaseX_ = 0, dBaseY_ = 0;
  std::vector<int32_t> nElms_;
};

class clsCmdImportFileDel : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;
  int state() const { return nState_; }

 private:
  bool deleteAndEnd(const std::vector<int32_t>& nos);
  int nState_ = 0;
  double dX1_ = 0, dY1_ = 0;
};

class clsCmdFileClipboardPaste : public clsCmd {
 public:
  clsCmdFileClipboardPaste();
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

 private:
  bool bSave_ = false;
};

// The size a clipboard picture of w x h pixels is placed at (mm over the sheet).
void IO_ClipboardPictureSize(int wPixels, int hPixels, double& w, double& h);

// Registers the commands above and the scale command with the command
// manager, and installs the lifecycle operations in the shell links
// (IO_ReadCmdLine, IO_InitFileLoad, IO_AskBaseDataForSave). The program
// calls it once at start.
void Data_RegisterFileCommands();

}  // namespace qdmx
