/*
 * Makes a new drawing from one floor of an RC drawing in one run of Execute. The dialog loads the
 * file and supplies the chosen floor, and only then is the plan replaced by the saved floor. Once
 * the base data is confirmed, the same dialog finds the room areas and each readable one becomes a
 * room. The dialog is therefore used on both sides of the load and has to stay alive until the
 * last area is read.
 */
#include "import/commands/clsCmdImportRCFile.h"

#include <QCoreApplication>

#include "cad/view/cad_control.h"
#include "core/cmd_view_calls.h"
#include "core/commands/wait_cursor.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "data/frm_file_data.h"
#include "data/io_lifecycle.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "data/io_user_area.h"
#include "import/frm_cmd_import_rc.h"
#include "import/image_conv.h"
#include "import/import_to_plan.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

const QString kTraceName = QStringLiteral("clsCmdImportRCFile");
constexpr int kRcColour = 19;

void trace(const QString& what) { Com_TraceError(kTraceName + QStringLiteral(" ") + what); }

// Shared by RCFileLoad and ConvertImportedElements, so that both restyle elements alike.
ImportStyle rcStyle() { return ImportStyle{kRcColour, false, true, true}; }

}  // namespace

QString ImportRc_FileFilter() {
  return QStringLiteral("RC図面ファイル(HZP・HZ6) (*.HZP *.HZ6 *.hzp *.hz6)");
}

clsCmdImportRCFile::clsCmdImportRCFile() {
  bInterrupt = false;
  bContinue = false;
}

// Defined here, where the dialog's type is complete, because unique_ptr needs the full type to
// delete it.
clsCmdImportRCFile::~clsCmdImportRCFile() = default;

bool clsCmdImportRCFile::Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) {
  return true;
}

bool clsCmdImportRCFile::GetRCFileName(QString& cFileName) {
  return Import_AskSourceFile(ImportRc_FileFilter(), cFileName);
}

bool clsCmdImportRCFile::Execute(VertViewIf* Form) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    trace(QStringLiteral("CBView Is Nothing"));
    return true;
  }
  // The drawing is about to be replaced: the same question as every other new drawing.
  if (Form && Form->IsUpdated() && !IO_SavePrompt(Form, true)) return true;
  QString file;
  if (!GetRCFileName(file)) return true;

  // Each run gets a new dialog, which replaces the one of the run before and with it the old
  // preview. It is made only after a file was chosen.
  dlg_ = std::make_unique<frmCmdImportRCFile>(dynamic_cast<QWidget*>(ctx().frmMain));
  bool loaded = false;
  {
    WaitCursor wait;
    loaded = dlg_->SetFileName(file);
  }
  if (!loaded) {
    // not a drawing in the program's own format: nothing to choose from
    MsgBox(kImageUnreadableMessage, vbOKOnly, QStringLiteral("エラー"));
    return true;
  }
  ShowModal(dlg_.get());
  int nLayer = 0;
  QString layerText;
  // Both the confirmation and a valid floor are needed. Leaving here keeps the plan as it was,
  // since nothing has been loaded into it yet.
  if (!dlg_->IsOK() || !dlg_->GetLayerNo(nLayer, layerText)) {
    return true;
  }

  const QString tmpFile = tempPath(QStringLiteral("RC.Tmp"));
  // The dialog must write the floor before RCFileLoad reads it back from the same path.
  dlg_->SaveImportData(tmpFile, nLayer);
  {
    WaitCursor wait;
    QCoreApplication::processEvents();
    if (!RCFileLoad(Form, tmpFile)) trace(QStringLiteral("RCFileLoad FuncFail"));
  }
  if (!SystemArea(*plan).setConstructionName(Import_ConstructionName(file)))
    trace(QStringLiteral("VMP_SYSTEM_CONSTRUCTION MethodFail"));
  ctx().g_cFileName.clear();
  // The old drawing is already replaced, so a cancel here empties the plan instead of keeping an
  // underlay without base data.
  if (!frmFileData_Show(Form)) {
    Import_InitPlan();
    return true;
  }
  // The floor's name is looked up from the layer picked in the dialog; an empty name is dealt with
  // in AddRoomFromArea.
  const QString cStair = dlg_->GetStairName(dlg_->GetStair(nLayer));
  // The rooms of a new drawing are numbered from the start.
  ctx().GroupCounters.fill(0);
  Tor_GetGroupMaxValue(*plan);
  // The areas are searched only now, so a cancel in the base data dialog skips that work. The
  // count also covers areas that GetAreaData then refuses, and these leave a gap in the room
  // numbers.
  const int count = dlg_->AnalRCArea();
  for (int i = 0; i < count; ++i) {
    int n = 0;
    std::vector<double> X, Y;
    if (!dlg_->GetAreaData(i, n, X, Y)) continue;
    AddRoomFromArea(Form, n, std::move(X), std::move(Y), cStair, QStringLiteral("Room_#") + QString::number(i + 1));
  }
  plan->ReDraw();
  // The drawing as made is where its history starts.
  cmdForgetChanges();
  cmdUpdateRotateMenus();
  // not saved yet: closing asks to save it
  return true;
}

bool clsCmdImportRCFile::RCFileLoad(VertViewIf*, const QString& cFileName) {
  return Import_LoadIntoPlan(cFileName, kTraceName, rcStyle());
}

bool clsCmdImportRCFile::ConvertImportedElements(int32_t nLastElmNo) {
  // CBView is used without a test, so the plan view must exist when this is called.
  return Import_ConvertImportedElements(*ctx().CBView, nLastElmNo, rcStyle(), kTraceName);
}

void clsCmdImportRCFile::AddRoomFromArea(VertViewIf* Form, int nPCnt, std::vector<double> dPolyX,
                                         std::vector<double> dPolyY, const QString& cStair,
                                         const QString& cRoomName) {
  // the floor name comes from a table beside the file: cut to the record's room
  const QString stair = cStair.isEmpty() ? QStringLiteral("1F") : IO_CutToRoom(cStair, RoomData::kStairRoom);
  Import_AddRoomFromArea(Form, nPCnt, std::move(dPolyX), std::move(dPolyY), stair, cRoomName, kTraceName);
}

}  // namespace qdmx
