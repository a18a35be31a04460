/*
 * Makes a new drawing from a CAD file in one run of Execute. The import dialog loads the file and
 * a copy goes to a temporary file; the dialog's answer and the floor are collected before the plan
 * is touched. Then the copy is loaded into the plan, the base data is asked for, and the dialog's
 * areas become rooms that MergeRooms joins where they overlap. The dialog object must outlive the
 * load, because the areas are read from it afterwards.
 */
#include "import/commands/clsCmdImportCADFile.h"

#include <QApplication>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_view_calls.h"
#include "core/commands/wait_cursor.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "data/frm_file_data.h"
#include "data/io_lifecycle.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "data/io_user_area.h"
#include "import/frm_cmd_import_cad.h"
#include "import/import_to_plan.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_merge.h"

namespace qdmx {

namespace {

const QString kTraceName = QStringLiteral("clsCmdImportCADFile");

void trace(const QString& what) { Com_TraceError(kTraceName + QStringLiteral(" ") + what); }

// Shared by CADFileLoad and ConvertImportedElements, so that both restyle elements alike.
ImportStyle cadStyle() { return ImportStyle{kImportPaletteNo, true, false, false}; }

}  // namespace

QString ImportCad_FileFilter() {
  QStringList pats;
  for (const char* e : {"DXF", "JWC", "JWW", "SFC", "P21"}) {
    const QString up = QString::fromLatin1(e);
    pats << QStringLiteral("*.") + up << QStringLiteral("*.") + up.toLower();
  }
  return QStringLiteral("図面ファイル(DXF,JWC,JWW,SFC,P21) (%1)").arg(pats.join(u' '));
}

clsCmdImportCADFile::clsCmdImportCADFile() {
  bInterrupt = false;
  bContinue = false;
  // The cast gives null when frmMain is null or no widget; the dialog then simply has no parent.
  dlg_ = std::make_unique<frmCmdImportCADFile>(dynamic_cast<QWidget*>(ctx().frmMain));
}

// Defined here, where the dialog's type is complete, because unique_ptr needs the full type to
// delete it.
clsCmdImportCADFile::~clsCmdImportCADFile() = default;

bool clsCmdImportCADFile::Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) {
  return true;
}

bool clsCmdImportCADFile::GetCADFileName(QString& cFileName) {
  return Import_AskSourceFile(ImportCad_FileFilter(), cFileName);
}

bool clsCmdImportCADFile::Execute(VertViewIf* Form) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    trace(QStringLiteral("CBView Is Nothing"));
    return true;
  }
  // The drawing is about to be replaced: the same question as every other new drawing.
  if (Form && Form->IsUpdated() && !IO_SavePrompt(Form, true)) return true;
  QString file;
  if (!GetCADFileName(file)) return true;
  {
    WaitCursor wait;
    StatusWindowScope status;
    dlg_->SetFileName(file);
  }
  const QString tmpFile = tempPath(QStringLiteral("CAD.Tmp"));
  // Saved before the dialog is shown, so the copy holds the drawing as loaded and none of the
  // outlines a conversion adds to the preview.
  dlg_->SaveImportData(tmpFile);
  ShowModal(dlg_.get());
  if (!dlg_->IsOK()) return true;

  frmCmdImportCADFile2 floor(dynamic_cast<QWidget*>(ctx().frmMain));
  ShowModal(&floor);
  QString cStair;
  // This is the last exit that leaves the plan as it was; the load below replaces its content.
  if (!floor.GetStair(cStair)) return true;
  cStair = IO_CutToRoom(cStair, RoomData::kStairRoom);

  {
    WaitCursor wait;
    QCoreApplication::processEvents();
    if (!CADFileLoad(Form, tmpFile)) trace(QStringLiteral("CADFileLoad FuncFail"));
  }
  if (!SystemArea(*plan).setConstructionName(Import_ConstructionName(file)))
    trace(QStringLiteral("VMP_SYSTEM_CONSTRUCTION MethodFail"));
  ctx().g_cFileName.clear();
  // By now the old drawing is gone, so a cancel here empties the plan instead of leaving a
  // half-made import.
  if (!frmFileData_Show(Form)) {
    Import_InitPlan();
    return true;
  }
  // The rooms of a new drawing are numbered from the start.
  ctx().GroupCounters.fill(0);
  Tor_GetGroupMaxValue(*plan);
  for (int i = 0; i < dlg_->GetAreaCount(); ++i) {
    int n = 0;
    std::vector<double> X, Y;
    // An area that cannot be read is skipped but keeps its number: if the second of three fails,
    // the rooms are Room_#1 and Room_#3.
    if (!dlg_->GetAreaData(i, n, X, Y)) continue;
    AddRoomFromArea(Form, n, std::move(X), std::move(Y), cStair, QStringLiteral("Room_#") + QString::number(i + 1));
  }
  // Merging comes before cmdForgetChanges, so it is not left in the history as a step to undo.
  MergeRooms();
  plan->ReDraw();
  // The drawing as made is where its history starts.
  cmdForgetChanges();
  cmdUpdateRotateMenus();
  // not saved yet: closing asks to save it
  return true;
}

bool clsCmdImportCADFile::CADFileLoad(VertViewIf*, const QString& cFileName) {
  return Import_LoadIntoPlan(cFileName, kTraceName + QStringLiteral(" CADFileLoad"), cadStyle());
}

bool clsCmdImportCADFile::ConvertImportedElements(int32_t nLastElmNo) {
  return Import_ConvertImportedElements(*ctx().CBView, nLastElmNo, cadStyle(), kTraceName);
}

void clsCmdImportCADFile::AddRoomFromArea(VertViewIf* Form, int nPCnt, std::vector<double> dPolyX,
                                          std::vector<double> dPolyY, const QString& cStair,
                                          const QString& cRoomName) {
  Import_AddRoomFromArea(Form, nPCnt, std::move(dPolyX), std::move(dPolyY), cStair, cRoomName, kTraceName);
}

void clsCmdImportCADFile::MergeRooms() {
  cad::CadControl& v = *ctx().CBView;
  // Every merging pass leaves one room fewer, so there are never more
  // passes than rooms; the bound keeps a merge that fails to shrink the
  // list from running for ever.
  const qsizetype limit = Area_GetRoomGroupNames(v).size();
  // Four rooms that need two merges take three passes: 4 to 3, 3 to 2, and one that finds nothing
  // and returns.
  for (qsizetype pass = 0; pass < limit; ++pass) {
    const QStringList names = Area_GetRoomGroupNames(v);
    const qsizetype c = names.size();
    const double h = roundHalfEven(static_cast<double>(c) / 10.0);
    bool merged = false;
    {
      StatusWindowScope status;
      int p = 1;
      for (qsizetype k = 0; k < c && !merged; ++k) {
        // Reports progress about every tenth of the rooms. With 25 rooms h is 2 (2.5 rounds to the
        // even number), so k = 3 reports 10 and k = 5 reports 20; p stops reporting at 10.
        if (static_cast<double>(k) > h * p) {
          if (p < 10) {
            short cancel = 0;
            frmStatus_UpDateStatus(static_cast<short>(p * 10), cancel);
          }
          ++p;
        }
        for (qsizetype j = 0; j < c && !merged; ++j) {
          if (names[j] == names[k]) continue;
          // After a merge the names in this list are out of date. Both loops therefore stop, and
          // the next pass reads the names again.
          merged = Area_MergeRoom(v, names[k], names[j]);
        }
      }
    }
    if (!merged) return;
  }
}

}  // namespace qdmx
