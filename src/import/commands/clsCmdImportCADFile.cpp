#include "import/commands/clsCmdImportCADFile.h"

#include <QApplication>
#include <QFileInfo>

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "core/commands/wait_cursor.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "data/frm_file_data.h"
#include "data/io_lifecycle.h"
#include "data/io_records.h"
#include "data/io_settings.h"
#include "data/io_system_area.h"
#include "data/io_user_area.h"
#include "import/frm_cmd_import_cad.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/area_draw.h"
#include "rooms/area_formula.h"
#include "rooms/area_merge.h"
#include "rooms/frm_room_data.h"
#include "takeoff/gather_file.h"

namespace qdmx {

namespace {

const QString kInitFailed = QStringLiteral("アプリケーションの初期化に失敗しました");
constexpr double kImportScale = 0.02;

void trace(const QString& what) { Com_TraceError(QStringLiteral("clsCmdImportCADFile ") + what); }

// The plan view emptied and set up for a new drawing; a failure ends the program.
bool initPlan() {
  if (IO_InitFileLoad(0)) return true;
  MsgBox(kInitFailed);
  QApplication::exit(1);
  return false;
}

// Turns the closed outline so that it starts at its point of largest y (the
// smallest x among equals): the room's first line then starts at its top
// left corner, whatever corner the tracing began at.
void startAtTopLeft(std::vector<double>& X, std::vector<double>& Y, int n) {
  const int corners = n - 1;
  if (corners < 2 || static_cast<int>(X.size()) < n || static_cast<int>(Y.size()) < n) return;
  int best = 0;
  for (int i = 1; i < corners; ++i)
    if (Y[i] > Y[best] || (Y[i] == Y[best] && X[i] < X[best])) best = i;
  if (best == 0) return;
  std::vector<double> nx(static_cast<size_t>(n)), ny(static_cast<size_t>(n));
  for (int i = 0; i < corners; ++i) {
    nx[i] = X[(best + i) % corners];
    ny[i] = Y[(best + i) % corners];
  }
  nx[corners] = nx[0];
  ny[corners] = ny[0];
  X = std::move(nx);
  Y = std::move(ny);
}

}  // namespace

QString ImportCad_FileFilter() {
  QStringList pats;
  for (const char* e : {"DXF", "JWC", "JWW", "SFC", "P21"}) {
    const QString up = QString::fromLatin1(e);
    pats << QStringLiteral("*.") + up << QStringLiteral("*.") + up.toLower();
  }
  return QStringLiteral("図面ファイル(DXF,JWC,JWW,SFC,P21) (%1)").arg(pats.join(u' '));
}

QString ImportCad_ConstructionName(const QString& cFileName) {
  const QString path = toNativeSlashes(cFileName);
  QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const int dot = name.lastIndexOf(u'.');
  if (dot >= 0) name = name.left(dot);
  return IO_CutToRoom(name, kSysNameRoom);
}

clsCmdImportCADFile::clsCmdImportCADFile() {
  bInterrupt = false;
  bContinue = false;
  dlg_ = std::make_unique<frmCmdImportCADFile>(dynamic_cast<QWidget*>(ctx().frmMain));
}

clsCmdImportCADFile::~clsCmdImportCADFile() = default;

bool clsCmdImportCADFile::Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) {
  return true;
}

bool clsCmdImportCADFile::GetCADFileName(QString& cFileName) {
  for (;;) {
    const QString file = GetOpenFileName(QStringLiteral("開く"), QString(), ImportCad_FileFilter());
    if (file.isEmpty()) return false;
    if (!QFileInfo(file).isFile()) {
      MsgBox(file + kFileMissingText, vbOKOnly, QStringLiteral("エラー"));
      continue;
    }
    cFileName = file;
    return true;
  }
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
  dlg_->SaveImportData(tmpFile);
  ShowModal(dlg_.get());
  if (!dlg_->IsOK()) return true;

  frmCmdImportCADFile2 floor(dynamic_cast<QWidget*>(ctx().frmMain));
  ShowModal(&floor);
  QString cStair;
  if (!floor.GetStair(cStair)) return true;
  cStair = IO_CutToRoom(cStair, RoomData::kStairRoom);

  {
    WaitCursor wait;
    QCoreApplication::processEvents();
    if (!CADFileLoad(Form, tmpFile)) trace(QStringLiteral("CADFileLoad FuncFail"));
  }
  if (!SystemArea(*plan).setConstructionName(ImportCad_ConstructionName(file)))
    trace(QStringLiteral("VMP_SYSTEM_CONSTRUCTION MethodFail"));
  ctx().g_cFileName.clear();
  if (!frmFileData_Show(Form)) {
    initPlan();
    return true;
  }
  // The rooms of a new drawing are numbered from the start.
  ctx().GroupCounters.fill(0);
  Tor_GetGroupMaxValue(*plan);
  for (int i = 0; i < dlg_->GetAreaCount(); ++i) {
    int n = 0;
    std::vector<double> X, Y;
    if (!dlg_->GetAreaData(i, n, X, Y)) continue;
    AddRoomFromArea(Form, n, std::move(X), std::move(Y), cStair, QStringLiteral("Room_#") + QString::number(i + 1));
  }
  MergeRooms();
  plan->ReDraw();
  // The drawing as made is where its history starts.
  cmdForgetChanges();
  cmdUpdateRotateMenus();
  // not saved yet: closing asks to save it
  return true;
}

bool clsCmdImportCADFile::CADFileLoad(VertViewIf*, const QString& cFileName) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  if (!initPlan()) return false;
  const int32_t nLast = plan->lastElmNo();
  plan->PushAttr();
  bool loaded = false;
  {
    StatusWindowScope status;
    loaded = plan->LoadFile(cFileName);
  }
  if (!loaded) {
    trace(QStringLiteral("LoadFile MethodFail ") + plan->LastFileError());
    MsgBox(cFileName + kLoadFailedText);
    if (!initPlan()) return false;
  }
  plan->PopAttr();
  if (!IO_ReadIniFile(*plan)) {
    trace(QStringLiteral("CADFileLoad IO_ReadIniFile FuncFail"));
    return false;
  }
  if (!Com_InitCB(*plan)) {
    trace(QStringLiteral("CADFileLoad Com_InitCB FuncFail"));
    return false;
  }
  Com_InitLayerState(*plan);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, scale = 0;
  plan->GetDrawArea(x1, y1, x2, y2, scale);
  plan->SetDrawArea(x1, y1, x2, y2, kImportScale);
  if (!SystemArea(*plan).setScale(kImportScale)) trace(QStringLiteral("CADFileLoad VMP_SYSTEM_SCALE MethodFail"));
  ConvertImportedElements(nLast);
  return true;
}

bool clsCmdImportCADFile::ConvertImportedElements(int32_t nLastElmNo) {
  cad::CadControl& v = *ctx().CBView;
  v.SetColorPallet(kImportPaletteNo, kImportPaletteRgb);
  const QString read = QStringLiteral("Read");
  const int nRead = Com_GetLayerNo(v, read);
  v.ZoomFit();
  std::vector<int32_t> paints, texts, dims;
  const cad::ElementList all = v.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const int32_t no = all.ElmNo(i);
    if (no <= nLastElmNo) continue;
    const cad::ElementRecord* r = v.record(no);
    if (!r) continue;
    switch (r->type()) {
      case cad::ElmType::Paint: paints.push_back(no); break;
      case cad::ElmType::String: texts.push_back(no); break;
      case cad::ElmType::Dimension: dims.push_back(no); break;
      default: v.ChangeElmAttr(no, kImportPaletteNo, -1, -1, nRead); break;
    }
  }
  if (!paints.empty()) v.Delete(static_cast<int>(paints.size()), paints);

  // Texts and dimensions are made again grey, and on "Read" like the rest:
  // a file layer that shares a number with a program layer must not carry
  // file elements into it.
  v.PushAttr();
  for (const int32_t no : texts) {
    if (!v.SetElmAttr(no)) continue;
    Com_SetLayer(v, read);
    v.SetTextColor(kImportPaletteNo);
    v.SetTextArrowColor(kImportPaletteNo);
    v.SetTextFrameColor(kImportPaletteNo);
    int n = 0;
    std::vector<double> X, Y;
    QString text;
    if (!v.GetTextStringData(no, n, 10, X, Y, text)) continue;
    v.Delete(1, no);
    if (v.AddString(n, X, Y, text) <= 0) trace(QStringLiteral("ConvertImportedElements AddString MethodFail"));
  }
  v.PopAttr();
  v.PushAttr();
  for (const int32_t no : dims) {
    if (!v.SetElmAttr(no)) continue;
    Com_SetLayer(v, read);
    v.SetDimSlineColor(kImportPaletteNo);
    v.SetDimArrowColor(kImportPaletteNo);
    v.SetDimTextColor(kImportPaletteNo);
    int kind = 0;
    if (!v.GetDimKind(no, kind)) continue;
    if (static_cast<unsigned>(kind) > 2) {
      v.Delete(1, no);
      continue;
    }
    int na = 0, nb = 0;
    std::vector<double> Xa, Ya, Xb, Yb;
    QString text;
    if (v.GetDimData(no, kind, na, 10, Xa, Ya, nb, 10, Xb, Yb, text)) {
      if (v.AddLenDim(kind, na, Xa, Ya, nb, Xb, Yb, text) <= 0)
        trace(QStringLiteral("ConvertImportedElements AddLenDim MethodFail"));
    }
    // the loaded dimension stays, but on "Read" as well
    v.ChangeElmAttr(no, -1, -1, -1, nRead);
  }
  v.PopAttr();
  return true;
}

void clsCmdImportCADFile::AddRoomFromArea(VertViewIf* Form, int nPCnt, std::vector<double> dPolyX,
                                          std::vector<double> dPolyY, const QString& cStair,
                                          const QString& cRoomName) {
  cad::CadControl& v = *ctx().CBView;
  if (nPCnt < 2 || static_cast<int>(dPolyX.size()) < nPCnt || static_cast<int>(dPolyY.size()) < nPCnt) {
    trace(QStringLiteral("AddRoomFromArea nPCnt ArgFail"));
    return;
  }
  v.PushAttr();
  Com_InitLayerState(v);
  Com_SetLayer(v, QStringLiteral("Room"));
  Com_SetElmAttr(v, 0);
  QString name;
  Tor_GetNewGroupName(&v, 1, QString(), 0, name);
  v.SetCurrentGroup(name);
  Area_SortStartPoint(dPolyX, dPolyY, static_cast<short>(nPCnt));
  startAtTopLeft(dPolyX, dPolyY, nPCnt);
  std::vector<int32_t> elms;
  const std::vector<short> arcs(static_cast<size_t>(nPCnt), 0);
  if (!Area_DrawPoint(v, dPolyX, dPolyY, static_cast<short>(nPCnt), elms, arcs))
    trace(QStringLiteral("AddRoomFromArea Area_DrawPoint FuncFail"));

  RoomData d;
  double width = 0, depth = 0;
  bool formulas = false;
  if (Gather_GetRectSize(v, name, width, depth))
    formulas = Area_FormulaRect(Form, {0, width}, {0, depth}, d.dFloorArea, d.dRoomLength, d.cFormulaArea,
                                d.cFormulaLength);
  else
    formulas = Area_FormulaPoint(Form, dPolyX, dPolyY, static_cast<short>(nPCnt), d.dFloorArea, d.dRoomLength,
                                 d.cFormulaArea, d.cFormulaLength);
  if (!formulas) trace(QStringLiteral("AddRoomFromArea Area_Formula FuncFail"));

  double mx = 0, my = 0;
  for (int i = 0; i < nPCnt - 1; ++i) {
    mx += dPolyX[i];
    my += dPolyY[i];
  }
  mx /= nPCnt - 1;
  my /= nPCnt - 1;
  if (v.AddString(1, mx, my, cRoomName) <= 0) trace(QStringLiteral("AddRoomFromArea AddString MethodFail"));

  int32_t group = 0;
  Com_GetGroupElm(v, name, group);
  int16_t roomNo = 0;
  Tor_GetRoomNumber(Form, roomNo);
  d.cRoomName = cRoomName;
  d.cStair = cStair;
  d.nRoomNo = roomNo;
  d.nRoomType = 0;
  d.nPartCount = 1;
  d.dCeilingHeight = 3000;
  d.dWoodsHeight = 100;
  d.nElmNum = static_cast<int16_t>(nPCnt - 1);
  if (!IO_SetRoomData(v, group, d)) trace(QStringLiteral("AddRoomFromArea IO_SetRoomData FuncFail"));
  v.SetCurrentGroup(QString());
  v.PopAttr();
}

void clsCmdImportCADFile::MergeRooms() {
  cad::CadControl& v = *ctx().CBView;
  // Every merging pass leaves one room fewer, so there are never more
  // passes than rooms; the bound keeps a merge that fails to shrink the
  // list from running for ever.
  const qsizetype limit = Area_GetRoomGroupNames(v).size();
  for (qsizetype pass = 0; pass < limit; ++pass) {
    const QStringList names = Area_GetRoomGroupNames(v);
    const qsizetype c = names.size();
    const double h = roundHalfEven(static_cast<double>(c) / 10.0);
    bool merged = false;
    {
      StatusWindowScope status;
      int p = 1;
      for (qsizetype k = 0; k < c && !merged; ++k) {
        if (static_cast<double>(k) > h * p) {
          if (p < 10) {
            short cancel = 0;
            frmStatus_UpDateStatus(static_cast<short>(p * 10), cancel);
          }
          ++p;
        }
        for (qsizetype j = 0; j < c && !merged; ++j) {
          if (names[j] == names[k]) continue;
          merged = Area_MergeRoom(v, names[k], names[j]);
        }
      }
    }
    if (!merged) return;
  }
}

}  // namespace qdmx
