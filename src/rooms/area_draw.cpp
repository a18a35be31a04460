/*
 * Draws area outlines as line and arc elements and, in the hatched variants, fills them. Each
 * outline is drawn element by element while the numbers gather in a local list, which goes to
 * IO_SetLineElmData once the shape is complete and only then to the caller with the spare 0. The
 * hatched variants set the category's element attributes, call the plain drawing function, set the
 * hatch attributes and then pass the same element numbers to AddHatchElm, in that order.
 */
#include "rooms/area_draw.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "cad/view/hatch_patterns.h"
#include "data/io_records.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/com_attr.h"

namespace qdmx {

namespace {

// Undoes a partly drawn outline. Numbers that are not positive are dropped first, and Delete is
// skipped when nothing remains, as happens when the very first line fails.
void deleteDrawn(cad::CadControl& view, const std::vector<int32_t>& drawn) {
  std::vector<int32_t> list;
  for (int32_t e : drawn)
    if (e > 0) list.push_back(e);
  if (!list.empty()) view.Delete(static_cast<int>(list.size()), list);
}

}  // namespace

bool Area_DrawRect(cad::CadControl& view, std::vector<double>& dX, std::vector<double>& dY,
                   std::vector<int32_t>& nElm) {
  // The result starts as the spare 0 alone, so on each failure below size() - 1 gives a count of
  // 0.
  nElm.assign(1, 0);
  if (dX.size() < 2 || dY.size() < 2 || std::abs(dX[0] - dX[1]) < 0.1 ||
      std::abs(dY[0] - dY[1]) < 0.1) {
    // a rectangle without width or height encloses nothing
    Com_TraceError(QStringLiteral("Area_DrawRect dRectX() dRectY() ArgFail"));
    return false;
  }
  if (dX[0] > dX[1]) std::swap(dX[0], dX[1]);
  if (dY[0] > dY[1]) std::swap(dY[0], dY[1]);
  // With X 0..100 and Y 0..50 the lines run from (0,50) to (100,50), down to (100,0), back to
  // (0,0) and up to (0,50). The fifth point repeats the first so that the loop needs no special
  // closing case.
  const double px[5] = {dX[0], dX[1], dX[1], dX[0], dX[0]};
  const double py[5] = {dY[1], dY[1], dY[0], dY[0], dY[1]};
  std::vector<int32_t> drawn;
  for (int i = 0; i < 4; ++i) {
    const int32_t e = view.AddLine(px[i], py[i], px[i + 1], py[i + 1]);
    if (e == 0) {
      Beep();
      Com_TraceError(QStringLiteral("Area_DrawRect AddLine MethodFail"));
      deleteDrawn(view, drawn);
      return false;
    }
    drawn.push_back(e);
  }
  if (!IO_SetLineElmData(view, drawn, 4)) {
    Com_TraceError(QStringLiteral("AreaDrawRect IO_SetLineElmData FuncFail"));
    deleteDrawn(view, drawn);
    return false;
  }
  nElm = drawn;
  nElm.push_back(0);
  return true;
}

bool Area_DrawPoint(cad::CadControl& view, const std::vector<double>& dX, const std::vector<double>& dY,
                    short nCount, std::vector<int32_t>& nElm, const std::vector<short>& nArc) {
  nElm.assign(1, 0);
  const int n = std::min<int>(nCount, static_cast<int>(std::min(dX.size(), dY.size())));
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += std::abs(dX[i]) + std::abs(dY[i]);
  if (n < 2 || sum < 0.1) {
    Com_TraceError(QStringLiteral("Area_DrawPoint dPtX(),dPtY() ArgFail"));
    return false;
  }
  std::vector<int32_t> drawn;
  int i = 0;
  while (i <= n - 2) {
    // The flag of an arc's pass-through point is not consulted, because i moves on by 2: flags 1,
    // 1, 0, 0 over four points give an arc through 0, 1 and 2 and then a line from 2 to 3. A flag
    // with fewer than two points after it falls back to a line.
    const bool arc = i < static_cast<int>(nArc.size()) && nArc[i] != 0 && i + 2 < n;
    int32_t e = 0;
    if (arc) {
      e = view.AddArc(dX[i], dY[i], dX[i + 1], dY[i + 1], dX[i + 2], dY[i + 2]);
    } else {
      e = view.AddLine(dX[i], dY[i], dX[i + 1], dY[i + 1]);
    }
    if (e == 0) {
      // a missing element would leave a gap in the outline
      Beep();
      Com_TraceError(arc ? QStringLiteral("Area_DrawPoint AddArc MethodFail")
                         : QStringLiteral("Area_DrawPoint AddLine MethodFail"));
      deleteDrawn(view, drawn);
      return false;
    }
    drawn.push_back(e);
    i += arc ? 2 : 1;
  }
  // A failure here is only traced, unlike in Area_DrawRect: the elements stay and the call still
  // succeeds.
  if (!IO_SetLineElmData(view, drawn, static_cast<int>(drawn.size())))
    Com_TraceError(QStringLiteral("Area_DrawPoint IO_SetLineElmData FuncFail"));
  nElm = drawn;
  nElm.push_back(0);
  return true;
}

bool Area_DrawRectHatch(cad::CadControl& view, std::vector<double>& dX, std::vector<double>& dY,
                        short nRect, short nCategory, std::vector<int32_t>& nElm,
                        std::vector<short>& nElmCount, std::vector<int32_t>& nHatch) {
  const int n = std::max<int>(0, nRect);
  // The lists are sized and zeroed before the arguments are checked, so a caller can index them
  // even after a failure.
  nElm.assign(4 * n + 1, 0);
  nElmCount.assign(n + 1, 0);
  nHatch.assign(n + 1, 0);
  if (n == 0 || static_cast<int>(dX.size()) < 2 * n || static_cast<int>(dY.size()) < 2 * n ||
      std::abs(dX[0] - dX[1]) + std::abs(dY[0] - dY[1]) < 0.1) {
    Com_TraceError(QStringLiteral("Area_DrawRectHatch dRectX() dRectY() ArgFail"));
    return false;
  }
  for (int r = 0; r < n; ++r) {
    if (!Com_SetElmAttr(view, nCategory)) {
      Com_TraceError(QStringLiteral("Area_DrawRect Com_SetElmAttr FuncFail"));
      return false;
    }
    std::vector<double> rx{dX[2 * r], dX[2 * r + 1]};
    std::vector<double> ry{dY[2 * r], dY[2 * r + 1]};
    std::vector<int32_t> lines;
    if (!Area_DrawRect(view, rx, ry, lines)) {
      Com_TraceError(QStringLiteral("Area_DrawRect Area_DrawRect FuncFail"));
      return false;
    }
    dX[2 * r] = rx[0];
    dX[2 * r + 1] = rx[1];
    dY[2 * r] = ry[0];
    dY[2 * r + 1] = ry[1];
    for (int k = 0; k < 4; ++k) nElm[4 * r + k] = lines[k];
    nElmCount[r] = 4;
    if (!Com_SetHatchAttr(view, nCategory)) {
      Com_TraceError(QStringLiteral("Area_DrawRect Com_SetHatchAttr FuncFail"));
      return false;
    }
    // Drops the spare 0 so that the hatch boundary holds just the four lines.
    lines.resize(4);
    const int32_t h = view.AddHatchElm(rx[0], ry[0], 4, lines);
    if (h == 0) {
      Com_TraceError(QStringLiteral("Area_DrawRectHatch AddHatchElm lngRet ReturnZero"));
      // The lines stay and nHatch[r] remains 0, so one refused hatch does not stop the remaining
      // rectangles.
      continue;
    }
    Area_ApplyHatchSetting(view, h);
    nHatch[r] = h;
  }
  return true;
}

bool Area_DrawPointHatch(cad::CadControl& view, const std::vector<double>& dX,
                         const std::vector<double>& dY, short nCount, short nCategory,
                         std::vector<int32_t>& nElm, std::vector<int32_t>& nHatch,
                         const std::vector<short>& nArc) {
  nHatch.assign(1, 0);
  if (nCount < 3) {
    Com_TraceError(QStringLiteral("Area_DrawPointHatch nPtCnt ArgFail"));
    return false;
  }
  if (!Com_SetElmAttr(view, nCategory)) {
    Com_TraceError(QStringLiteral("Area_DrawPointHatch Com_SetElmAttr FuncFail"));
    return false;
  }
  // nElm is first reset inside this call; the returns above leave the caller's list as it was.
  if (!Area_DrawPoint(view, dX, dY, nCount, nElm, nArc)) {
    Com_TraceError(QStringLiteral("Area_DrawPointHatch Area_DrawPoint FuncFail"));
    return false;
  }
  if (!Com_SetHatchAttr(view, nCategory)) {
    Com_TraceError(QStringLiteral("Area_DrawPointHatch Com_SetHatchAttr FuncFail"));
    return false;
  }
  const int count = static_cast<int>(nElm.size()) - 1;
  std::vector<int32_t> list(nElm.begin(), nElm.begin() + count);
  const int32_t h = view.AddHatchElm(dX[0], dY[0], count, list);
  if (h == 0) {
    Com_TraceError(QStringLiteral("Area_DrawPointHatch AddHatchElm ReturnZero"));
    return false;
  }
  Area_ApplyHatchSetting(view, h);
  nHatch[0] = h;
  return true;
}

void Area_ApplyHatchSetting(cad::CadControl& view, int32_t nHatch) {
  QString name;
  double angle = 0, scale = 0;
  const QString file = appFilePath(QStringLiteral("Hatch.ini"));
  // Only the name is used here; angle and scale are declared because the call takes all three.
  view.GetHatchInfo(file, name, angle, scale);
  if (name.compare(QStringLiteral("なし"), Qt::CaseInsensitive) == 0) {
    view.SetVisible(nHatch, false);
    view.ReDraw();
    return;
  }
  // The view draws the boundary alone for a pattern the file lacks; say why.
  if (!name.isEmpty() && !cad::HatchPatternFile::load(file)->find(name))
    Com_TraceError(QStringLiteral("Area_ApplyHatchSetting %1 NotInHatchFile").arg(name));
}

// Succeeds without touching the lists, so a caller can treat it as an ordinary step.
bool Area_SortStartPoint(std::vector<double>&, std::vector<double>&, short) { return true; }

}  // namespace qdmx
