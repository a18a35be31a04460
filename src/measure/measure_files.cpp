/*
 * Asks for a source file, clears the drawing for it and loads it with a matching scale.
 * IO_ImportFile picks the loader by the kind of file; for vector files IO_ImportVectorScale then
 * derives the scale from the loaded lines and arcs, so it has to run after the load. The
 * attributes are pushed and drawing is locked around the load, and the exits after that undo what
 * was set. A scale is written both to the drawing area and to the system area, so that the two
 * agree.
 */
#include "measure/measure_files.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

#include "cad/io/dxf_io.h"
#include "cad/io/jww_io.h"
#include "cad/io/sxf_io.h"
#include "cad/view/cad_control.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "data/io_base_import.h"
#include "data/io_system_area.h"
#include "measure/frm_main.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

namespace qdmx::measure {

namespace {

constexpr double kSheetW = 841;
constexpr double kSheetH = 594;

// Each pattern in upper and lower case: Linux file names are case-sensitive.
QString bothCases(const QString& caption, const QStringList& endings) {
  QStringList pats;
  for (const QString& e : endings) pats << QStringLiteral("*.") + e.toUpper() << QStringLiteral("*.") + e.toLower();
  return QStringLiteral("%1 (%2)").arg(caption, pats.join(u' '));
}

// Keeps the closing slash: "/a/b.dxf" gives "/a/". Without a slash lastIndexOf gives -1, so the
// result is empty.
QString folderOf(const QString& path) {
  const QString p = toNativeSlashes(path);
  return p.left(p.lastIndexOf(u'/') + 1);
}

QWidget* mainWindow() { return Measure_Run().main; }

}  // namespace

QString Measure_SourceFilter() {
  return bothCases(QStringLiteral("元図ファイル(BMP・DXF・JWC・JWW・SFC・TIF・JPG・PDF・XDW)"),
                   {QStringLiteral("BMP"), QStringLiteral("DXF"), QStringLiteral("JWC"), QStringLiteral("JWW"),
                    QStringLiteral("SFC"), QStringLiteral("TIF"), QStringLiteral("JPG"), QStringLiteral("PDF"),
                    QStringLiteral("XDW")});
}

QString Measure_DrawingFilter() { return bothCases(QStringLiteral("図面ファイル(VMP)"), {QStringLiteral("VMP")}); }

QString Measure_AskSourceFile(bool bFolderAtOnce) {
  RunState& r = Measure_Run();
  for (;;) {
    const QString file = toNativeSlashes(GetOpenFileName(QStringLiteral("開く"), r.g_cSourceFolder, Measure_SourceFilter()));
    if (file.isEmpty()) return QString();
    // With bFolderAtOnce even a file refused below moves the folder, and the dialog reopens there.
    if (bFolderAtOnce) r.g_cSourceFolder = folderOf(file);
    if (!QFileInfo(file).isFile()) {
      MsgBox(kFileMissing);
      continue;
    }
    const QString name = file.mid(file.lastIndexOf(u'/') + 1);
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && name.contains(u' ')) {
      MsgBox(kPdfBlankRefused);
      continue;
    }
    r.g_cSourceFolder = folderOf(file);
    return file;
  }
}

void Measure_ClearForSource(cad::CadControl& view) {
  Com_InitLayers(view);
  view.SetLayerNameInfo(QStringLiteral("Read"), true, true, true);
  view.Clear();
  // Works on the program's drawing view, not on the argument, so view has to be that drawing.
  Com_FitDrawArea();
  IO_ReadIniFile(view);
}

bool Measure_IsVectorSource(const QString& path) {
  const QString end = path.right(3).toUpper();
  return end == QLatin1String("DXF") || end == QLatin1String("JWC") || end == QLatin1String("JWW") ||
         end == QLatin1String("SFC");
}

void Measure_SetVectorScale(cad::CadControl& view) {
  view.ZoomFit();
  double x1, y1, x2, y2, s;
  if (!view.GetDrawArea(x1, y1, x2, y2, s)) {
    Com_TraceError(QStringLiteral("Measure_SetVectorScale GetDrawArea MethodFail"));
    return;
  }
  // The fitted corners stay as they are; the scale read with them is dropped for 0.01.
  SystemArea(view).setScale(0.01);
  view.SetDrawArea(x1, y1, x2, y2, 0.01);
}

bool IO_ImportVectorScale() {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return false;
  // NaN marks a box not filled in: corners that Com_GetElmArea leaves untouched fail the isfinite
  // test below.
  const double unset = std::nan("");
  double box[4] = {unset, unset, unset, unset};
  Com_GetElmArea(*view, box);
  double x1, y1, x2, y2, s;
  if (!view->GetDrawArea(x1, y1, x2, y2, s)) {
    Com_TraceError(QStringLiteral("IO_ImportVectorScale GetDrawArea MethodFail"));
    return false;
  }
  const double bw = box[2] - box[0], bh = box[3] - box[1];
  const double dw = std::fabs(x2 - x1), dh = std::fabs(y2 - y1);
  // No ratio without a width and a height on both sides.
  if (!std::isfinite(bw) || !std::isfinite(bh) || !(bw > 0) || !(bh > 0) || !(dw > 0) || !(dh > 0)) {
    Com_TraceError(QStringLiteral("IO_ImportVectorScale Extent ReturnZero"));
    return false;
  }
  // The larger ratio decides, so that both directions fit. A box of 84100 by 29700 on an area of
  // 841 by 594 gives 100 and 50, so r is 100 and the scale 0.01.
  const double r = std::max(bw / dw, bh / dh);
  if (!std::isfinite(r) || !(r > 0) || !view->SetDrawArea(box[0], box[1], box[2], box[3], 1.0 / r)) {
    Com_TraceError(QStringLiteral("IO_ImportVectorScale SetDrawArea MethodFail"));
    return false;
  }
  // Stored only after SetDrawArea has succeeded, so a failure leaves the old scale in both places.
  SystemArea(*view).setScale(1.0 / r);
  return true;
}

bool IO_ImportFile(const QString& pathIn) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return false;
  const QString path = toNativeSlashes(pathIn);
  const BaseFileKind kind = IO_BaseFileKind(path);
  if (kind == BaseFileKind::Unknown) {
    Com_TraceError(QStringLiteral("IO_ImportFile %1 TypeFail").arg(path));
    return false;
  }
  // From here on each return needs a PopAttr; the returns above come before the push.
  view->PushAttr();
  // The && keeps this call to DXF files; the wildcard sends all their layers to "Read".
  if (kind == BaseFileKind::Dxf && !cad::SetDXFImportLayer(*view, {QStringLiteral("*")}, {QStringLiteral("Read")})) {
    Com_TraceError(QStringLiteral("IO_ImportFile SetDXFImportLayer MethodFail"));
    view->PopAttr();
    return false;
  }
  // Every layer of a JWC or JWW file onto layer 0, "Read".
  if (kind == BaseFileKind::Jwc && !cad::SetJWCImportLayer(*view, 255, std::vector<int>(256, 0))) {
    Com_TraceError(QStringLiteral("IO_ImportFile SetJWCImportLayer MethodFail"));
    view->PopAttr();
    return false;
  }
  // Marks the end of the existing elements, so that a failed load can delete just what came after
  // it.
  const int32_t before = view->lastElmNo();
  view->SetDrawLock(true);
  bool ok = false;
  QString error;
  {
    // Lives only for this block, so it is gone before the scaling and the error handling begin.
    StatusWindowScope status;
    switch (kind) {
      case BaseFileKind::Dxf: ok = cad::LoadDXFFile(*view, path, &error); break;
      case BaseFileKind::Jwc: ok = cad::LoadJwcFile(*view, path, &error); break;
      case BaseFileKind::Sxf: ok = cad::LoadSXFFile(*view, path, &error); break;
      // AddBitmap gives 0 on failure; the picture is placed from the origin at the fixed sheet
      // size, whatever its own proportions.
      case BaseFileKind::Bitmap: ok = view->AddBitmap(path, 0, 0, kSheetW, kSheetH) != 0; break;
      case BaseFileKind::Pdf: {
        QString page;
        ok = IO_LoadPDFFile(path, page, mainWindow(), [](cad::CadControl& v) { Com_InitCB(v); });
        break;
      }
      case BaseFileKind::Image:
      case BaseFileKind::Xdw: ok = IO_ImportImageFrames(*view, path, mainWindow()); break;
      case BaseFileKind::Unknown: break;
    }
  }
  // A vector file that loads but yields no usable extent, such as one without lines or arcs,
  // counts as failed and is removed again below.
  if (ok && Measure_IsVectorSource(path) && !IO_ImportVectorScale()) ok = false;
  if (!ok) {
    Com_TraceError(QStringLiteral("IO_ImportFile %1 FuncFail %2").arg(path, error));
    // A PDF page replaces the drawing whole; nothing else of a failed file stays.
    if (kind != BaseFileKind::Pdf) IO_DeleteAddedSince(*view, before);
    view->SetDrawLock(false);
    view->PopAttr();
    view->ReDraw();
    return false;
  }
  const QString base = path.mid(path.lastIndexOf(u'/') + 1);
  // Drops a dot and three letters: "plan.dxf" becomes "plan". A name of four characters or fewer
  // gives an empty text.
  QString name = base.size() > 4 ? base.chopped(4) : QString();
  name = cp932Left(cp932PreMap(name), kSysNameRoom);
  // A name that CP932 cannot hold is left empty rather than stored damaged. Neither this nor a
  // failed write of the field fails the import.
  if (!isCp932Encodable(name)) name.clear();
  if (!SystemArea(*view).setConstructionName(name))
    Com_TraceError(QStringLiteral("IO_ImportFile VMP_SYSTEM_CONSTRUCTION MethodFail"));
  view->ZoomFit();
  view->SetDrawLock(false);
  view->PopAttr();
  view->ReDraw();
  return true;
}

void Measure_SetCaption(const QString& text) {
  // Does nothing while there is no main window.
  if (frmMain* m = Measure_Run().main) m->setWindowTitle(kMainCaption + QStringLiteral("[") + text + QStringLiteral("]"));
}

}  // namespace qdmx::measure
