/*
 * Brings a base file (CAD data, bitmap, multi-page image or PDF) into the plan drawing as the
 * background to work on. IO_ImportFile is the main path: it selects the "Read" layer, derives the
 * kind from the file ending, locks drawing, calls the loader for that kind, fits the scale for CAD
 * data and stores the construction name. Elements added by a failed import are removed again by
 * comparing element numbers with the last one before the load. PDF is the exception, because its
 * page replaces the whole drawing instead of being added to it. Converted pages pass through
 * temporary files, which are deleted here after use.
 */
#include "data/io_base_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "cad/io/dxf_io.h"
#include "cad/io/jww_io.h"
#include "cad/io/sxf_io.h"
#include "cad/view/cad_control.h"
#include "data/io_lifecycle.h"
#include "data/io_system_area.h"
#include "import/frm_image_select.h"
#include "import/frm_pdf.h"
#include "import/image_conv.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

// Keeps the replaceable page chooser in the program context; null means that the dialog is used.
struct PageChooserLink {
  ImagePageChooser chooser = nullptr;
};
// Returns a reference, so that the setter and choosePage work on the same slot.
ImagePageChooser& pageChooser() { return ctx().part<PageChooserLink>().chooser; }

// Bitmaps are placed from the origin with this width and height, whatever their size in pixels.
constexpr double kSheetW = 841;
constexpr double kSheetH = 594;

// Returns false in every case, so a caller can show the message and fail in one statement.
bool refuseUnreadable() {
  MsgBox(kImageUnreadableMessage, vbOKOnly | vbExclamation, QStringLiteral("エラー"));
  return false;
}

// A single page of an image, converted to a BMP in the private folder and
// placed over the sheet; the converted file goes at once.
bool addImagePage(cad::CadControl& plan, const QString& source) {
  const QString bmp = IO_GetTempFileName(source) + QStringLiteral(".BMP");
  if (bmp.isEmpty() || !ImageConv(source, 0, bmp)) {
    Com_TraceError(QStringLiteral("IO_ImportFile ImageConv FuncFail"));
    return false;
  }
  // An element number of 0 means that nothing was added. The converted file is removed before that
  // is looked at, so it goes on failure too.
  const int32_t no = plan.AddBitmap(bmp, 0, 0, kSheetW, kSheetH);
  QFile::remove(bmp);
  if (!no) Com_TraceError(QStringLiteral("IO_ImportFile AddBitmap MethodFail"));
  return no != 0;
}

// The page chooser for a multi-page image; the chosen page's file is ours to delete.
bool choosePage(const QString& source, QString& pageFile, QWidget* parent) {
  // An installed chooser replaces the dialog entirely, and its answer is taken as it is.
  if (pageChooser()) return pageChooser()(source, pageFile);
  frmImageSelect chooser(parent);
  chooser.SetImageFile(source);
  ShowModal(&chooser);
  return chooser.GetImageFileName(pageFile) && !pageFile.isEmpty();
}

}  // namespace

// Passing null brings the dialog back.
void IO_SetImagePageChooser(ImagePageChooser chooser) { pageChooser() = chooser; }

void IO_DeleteAddedSince(cad::CadDocument& doc, int32_t before) {
  // Numbers only grow while adding.
  std::vector<int32_t> nos;
  // The numbers are collected first and deleted after the walk, so the records do not change while
  // they are being visited. With before = 120, element 120 stays and 121 onwards go.
  doc.forEachRecord([&](const cad::ElementRecord& r) {
    if (r.elmNo > before) nos.push_back(r.elmNo);
  });
  if (!nos.empty()) doc.Delete(static_cast<int>(nos.size()), nos);
}

bool IO_ImportImageFrames(cad::CadControl& view, const QString& fileName, QWidget* parent) {
  // Two or more pages go through the chooser, exactly one is converted directly, and any other
  // count is reported as unreadable.
  const long pages = GetFrameCount(fileName);
  if (pages >= 2) {
    MsgBox(kImageMultiPageMessage, vbOKOnly | vbInformation);
    QString pageFile;
    if (!choosePage(fileName, pageFile, parent)) return false;
    const bool ok = view.AddBitmap(pageFile, 0, 0, kSheetW, kSheetH) != 0;
    QFile::remove(pageFile);
    return ok;
  }
  if (pages == 1) return addImagePage(view, fileName);
  return refuseUnreadable();
}

// Looks at the last four characters only, ignoring case: "PLAN.JWW" is Jwc, but "photo.jpeg" ends
// in "jpeg" without the dot and is Unknown.
BaseFileKind IO_BaseFileKind(const QString& fileName) {
  const QString end = fileName.right(4).toLower();
  if (end == QLatin1String(".dxf")) return BaseFileKind::Dxf;
  if (end == QLatin1String(".jwc") || end == QLatin1String(".jww")) return BaseFileKind::Jwc;
  if (end == QLatin1String(".sfc")) return BaseFileKind::Sxf;
  if (end == QLatin1String(".bmp")) return BaseFileKind::Bitmap;
  if (end == QLatin1String(".pdf")) return BaseFileKind::Pdf;
  if (end == QLatin1String(".tif") || end == QLatin1String(".jpg")) return BaseFileKind::Image;
  if (end == QLatin1String(".xdw")) return BaseFileKind::Xdw;
  return BaseFileKind::Unknown;
}

// Builds a name in the private folder without creating a file; the result is empty when there is
// no such folder. Dots become underscores, so "plan.tif" gives "plan_tif" and "plan.jpg" gives
// "plan_jpg", and the two do not collide once an ending is appended.
QString IO_GetTempFileName(const QString& path) {
  const QString dir = privateTempDir();
  if (dir.isEmpty()) return QString();
  const QString p = toNativeSlashes(path);
  const int slash = p.lastIndexOf(u'/');
  if (slash < 0) return dir + u'/';
  QString name = p.mid(slash + 1);
  name.replace(u'.', u'_');
  return dir + u'/' + name;
}

// Makes the extent of the drawing's elements the new draw area and adapts the scale to it. Returns
// true when there is nothing to measure, so such a file still counts as imported.
bool IO_ImportVectorScale() {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  // Corners that Com_GetElmArea does not fill stay NaN, the differences below become NaN as well,
  // and the isfinite tests then leave area and scale alone.
  const double unset = std::nan("");
  double box[4] = {unset, unset, unset, unset};
  Com_GetElmArea(*plan, box);
  double x1, y1, x2, y2, s;
  if (!plan->GetDrawArea(x1, y1, x2, y2, s)) {
    Com_TraceError(QStringLiteral("IO_ImportVectorScale GetDrawArea MethodFail"));
    return false;
  }
  const double wA = std::fabs(x2 - x1), hA = std::fabs(y2 - y1);
  const double wB = box[2] - box[0], hB = box[3] - box[1];
  double r = 0;
  // The larger ratio wins, so that both directions fit. With a draw area of 841 x 594 and elements
  // covering 84100 x 29700 the ratios are 100 and 50, r is 100 and the scale becomes 0.01.
  if (std::isfinite(wB) && std::isfinite(hB) && wA > 0 && hA > 0) r = std::max(wB / wA, hB / hA);
  // Nothing to measure: the area and scale stay; the correction follows anyway.
  if (!std::isfinite(r) || !(r > 1e-12)) {
    Com_TraceError(QStringLiteral("IO_ImportVectorScale r ReturnZero"));
    return true;
  }
  if (!plan->SetDrawArea(box[0], box[1], box[2], box[3], 1.0 / r)) {
    Com_TraceError(QStringLiteral("IO_ImportVectorScale SetDrawArea MethodFail"));
    return false;
  }
  // The system area keeps its own copy of the scale, which has to match the one just given to the
  // view.
  if (!SystemArea(*plan).setScale(1.0 / r)) {
    Com_TraceError(QStringLiteral("IO_ImportVectorScale VMP_SYSTEM_SCALE MethodFail"));
    return false;
  }
  return true;
}

bool IO_LoadPDFFile(const QString& fileName, QString& cPage) {
  return IO_LoadPDFFile(fileName, cPage, dynamic_cast<QWidget*>(ctx().frmMain), {});
}

// The chosen page is first turned into a drawing file, which is then loaded in place of the
// current drawing. A given setUp runs instead of IO_InitFileLoad, so such a caller must do its own
// initialising.
bool IO_LoadPDFFile(const QString& fileName, QString& cPage, QWidget* parent,
                    const std::function<void(cad::CadControl&)>& setUp) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  QString drawing;
  if (!PDFIO_ReadPageDrawing(fileName, drawing, cPage, parent)) {
    Com_TraceError(QStringLiteral("IO_LoadPDFFile PDFIO_ReadPageDrawing FuncFail"));
    return false;
  }
  // the load replaces the drawing whole, and a failed one leaves it as it was
  const bool loaded = plan->LoadFile(drawing);
  // Deleted before the result is tested, so the temporary drawing goes on both paths.
  QFile::remove(drawing);
  if (!loaded) {
    Com_TraceError(QStringLiteral("IO_LoadPDFFile LoadFile MethodFail"));
    return false;
  }
  plan->ZoomFit();
  if (setUp) setUp(*plan);
  else IO_InitFileLoad(1);
  return true;
}

bool IO_ImportFile(const QString& fileNameIn) {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  const QString fileName = toNativeSlashes(fileNameIn);
  Com_InitLayerState(*plan);
  if (!Com_SetLayer(*plan, QStringLiteral("Read"))) {
    Com_TraceError(QStringLiteral("IO_ImportFile Com_SetLayer FuncFail"));
    return false;
  }
  QCoreApplication::processEvents();
  const BaseFileKind kind = IO_BaseFileKind(fileName);
  // Refused before the lock and the load, so there is nothing to undo yet.
  if (kind == BaseFileKind::Unknown) {
    Com_TraceError(QStringLiteral("IO_ImportFile %1 TypeFail").arg(fileName));
    return false;
  }
  const short readNo = Com_GetLayerNo(*plan, QStringLiteral("Read"));
  // Both layer maps must be set before the loaders run. They send the layers of the file to
  // "Read": DXF by the pattern "*", JWC by 256 entries that all hold the same layer number.
  if (kind == BaseFileKind::Dxf &&
      !cad::SetDXFImportLayer(*plan, {QStringLiteral("*")}, {QStringLiteral("Read")})) {
    Com_TraceError(QStringLiteral("IO_ImportFile SetDXFImportLayer MethodFail"));
    return false;
  }
  if (kind == BaseFileKind::Jwc && !cad::SetJWCImportLayer(*plan, std::vector<int>(256, readNo))) {
    Com_TraceError(QStringLiteral("IO_ImportFile SetJWCImportLayer MethodFail"));
    return false;
  }

  // The previous lock state is remembered and put back on both exits below, so a caller that had
  // already locked the view keeps its lock.
  const bool wasLocked = plan->DrawLock();
  plan->SetDrawLock(true);
  // Taken right before the load; IO_DeleteAddedSince uses it as the border between old and new
  // elements.
  const int32_t before = plan->lastElmNo();
  bool ok = false;
  QString error;
  {
    // Lives until the end of this block, so it is gone before the scaling and the clean-up.
    StatusWindowScope status;
    switch (kind) {
      case BaseFileKind::Dxf: ok = cad::LoadDXFFile(*plan, fileName, &error); break;
      case BaseFileKind::Jwc: ok = cad::LoadJwcFile(*plan, fileName, &error); break;
      case BaseFileKind::Sxf: ok = cad::LoadSXFFile(*plan, fileName, &error); break;
      case BaseFileKind::Bitmap:
        ok = plan->AddBitmap(fileName, 0, 0, kSheetW, kSheetH) != 0;
        break;
      case BaseFileKind::Pdf: {
        QString page;
        ok = IO_LoadPDFFile(fileName, page);
        break;
      }
      case BaseFileKind::Image:
        ok = IO_ImportImageFrames(*plan, fileName, dynamic_cast<QWidget*>(ctx().frmMain));
        break;
      // The ending is recognised only so that the user gets a message; nothing is loaded.
      case BaseFileKind::Xdw: ok = refuseUnreadable(); break;
      case BaseFileKind::Unknown: break;
    }
  }
  const bool cad = kind == BaseFileKind::Dxf || kind == BaseFileKind::Jwc || kind == BaseFileKind::Sxf;
  // A failed scaling counts as a failed import, so the elements already added are deleted below.
  if (ok && cad && !IO_ImportVectorScale()) ok = false;
  if (!ok) {
    Com_TraceError(QStringLiteral("IO_ImportFile %1 FuncFail %2").arg(fileName, error));
    // Nothing of a failed file stays behind (a PDF replaced the drawing whole).
    if (kind != BaseFileKind::Pdf) IO_DeleteAddedSince(*plan, before);
    Com_InitLayerState(*plan);
    plan->SetDrawLock(wasLocked);
    plan->ReDraw();
    return false;
  }
  const QString base = fileName.mid(fileName.lastIndexOf(u'/') + 1);
  // Four characters cover every ending accepted above: "Plan.dxf" gives "Plan", while a bare
  // ".dxf" gives an empty name.
  QString name = base.size() > 4 ? base.chopped(4) : QString();
  // Mapped before the cut, so that the length is measured on the final characters. A name that
  // still cannot be encoded is stored as empty, and a failed store is only traced: the import
  // stands.
  name = cp932Left(cp932PreMap(name), kSysNameRoom);
  if (!isCp932Encodable(name)) name.clear();
  if (!SystemArea(*plan).setConstructionName(name))
    Com_TraceError(QStringLiteral("IO_ImportFile VMP_SYSTEM_CONSTRUCTION MethodFail"));
  plan->ZoomFit();
  plan->SetDrawLock(wasLocked);
  plan->ReDraw();
  Com_InitLayerState(*plan);
  return true;
}

}  // namespace qdmx
