// Order numbers of outline elements and the copy of whole element user areas.
#include "data/io_records.h"

#include "cad/document/cad_document.h"
#include "platform/trace.h"

#include <cmath>

namespace qdmx {

namespace {

// Joins the parts with blanks into one trace line, for example "IO_SetLineElmData nElm(3)
// ArgFail".
void trace(const char* proc, const QString& what, const char* kind) {
  Com_TraceError(QString::fromLatin1(proc) + QLatin1Char(' ') + what + QLatin1Char(' ') + QString::fromLatin1(kind));
}

// The list entry i as a numbered element of the view; traces the failure.
bool checkLineElm(cad::CadDocument& view, const std::vector<int32_t>& list, int i, const char* proc) {
  // Element numbers start at 1, so an entry of 0 or below is refused like an index past the end.
  // The bound is tested first, because the second operand reads list[i].
  if (i >= static_cast<int>(list.size()) || list[static_cast<size_t>(i)] < 1) {
    trace(proc, QStringLiteral("nElm(%1)").arg(i), "ArgFail");
    return false;
  }
  if (!view.record(list[static_cast<size_t>(i)])) {
    trace(proc, QStringLiteral("elmArea"), "Is Nothing");
    return false;
  }
  return true;
}

struct Ends {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The two end points of a line, or of an arc (outlines mix both).
bool endsOf(cad::CadDocument& view, int32_t elm, Ends& e) {
  // The line read comes first; only when it is refused is the element tried as an arc, and an
  // element that is neither gives false.
  if (view.GetLineData(elm, e.x1, e.y1, e.x2, e.y2)) return true;
  double cx, cy, r, sa, ea;
  if (!view.GetArcData(elm, cx, cy, r, sa, ea)) return false;
  // Arc angles arrive in degrees, while std::cos and std::sin take radians. Centre (0, 0), r 100,
  // sa 0 and ea 90 give the ends (100, 0) and (0, 100).
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  e.x1 = cx + r * std::cos(sa * kDeg);
  e.y1 = cy + r * std::sin(sa * kDeg);
  e.x2 = cx + r * std::cos(ea * kDeg);
  e.y2 = cy + r * std::sin(ea * kDeg);
  return true;
}

// Adds the two offsets instead of taking the straight distance: 0.6 in both x and y makes 1.2 and
// is not near, though the points are only about 0.85 apart.
bool near1mm(double ax, double ay, double bx, double by) { return std::abs(ax - bx) + std::abs(ay - by) < 1.0; }

}  // namespace

bool IO_SetLineElmData(cad::CadDocument& view, const std::vector<int32_t>& nElm, int count) {
  for (int i = 0; i < count; ++i) {
    // A refused entry ends the run, but the elements before it keep the numbers just written;
    // nothing is rolled back.
    if (!checkLineElm(view, nElm, i, "IO_SetLineElmData")) return false;
    view.SetElmUserAreaInt(nElm[static_cast<size_t>(i)], 0, static_cast<int16_t>(i + 1));
  }
  return true;
}

// Walks the list once, with k as the position in the current loop. Two loops of 4 and 3 elements
// get 1, 2, 3, 4, 101, 102, 103, with loopLengths {4, 3} and loopCount 2. The list must follow the
// outline, and numbers stay distinct only while a loop has at most 100 elements.
bool IO_SetLineElmDataAry(cad::CadDocument& view, const std::vector<int32_t>& nElm, int count,
                          std::vector<int>& loopLengths, int& loopCount) {
  loopLengths.clear();
  loopCount = 0;
  int loop = 0;
  int k = 0;
  Ends first;
  for (int i = 0; i < count; ++i) {
    if (!checkLineElm(view, nElm, i, "IO_SetLineElmDataAry")) return false;
    const int32_t elm = nElm[static_cast<size_t>(i)];
    Ends e;
    const bool hasEnds = endsOf(view, elm, e);
    view.SetElmUserAreaInt(elm, 0, static_cast<int16_t>(loop * 100 + k + 1));
    if (k == 0) first = e;
    bool closes = false;
    // The second element normally shares a corner with the first, so testing it would close the
    // loop after two. All four pairings of ends are compared because elements may run in either
    // direction.
    if (k >= 2 && hasEnds) {
      closes = near1mm(e.x1, e.y1, first.x1, first.y1) || near1mm(e.x1, e.y1, first.x2, first.y2) ||
               near1mm(e.x2, e.y2, first.x1, first.y1) || near1mm(e.x2, e.y2, first.x2, first.y2);
    }
    if (closes) {
      loopLengths.push_back(k + 1);
      ++loop;
      k = 0;
    } else {
      ++k;
    }
  }
  loopCount = loop;
  return true;
}

bool IO_SetLineElmDataRectAry(cad::CadDocument& view, const std::vector<int32_t>& nElm,
                              const std::vector<int>& loopLengths, int loopCount) {
  int i = 0;
  for (int j = 0; j < loopCount && j < static_cast<int>(loopLengths.size()); ++j) {
    // i runs on through the whole list while k restarts with each loop, so lengths {4, 3} give the
    // fifth element 101.
    for (int k = 0; k < loopLengths[static_cast<size_t>(j)]; ++k, ++i) {
      if (!checkLineElm(view, nElm, i, "IO_SetLineElmDataRectAry")) return false;
      view.SetElmUserAreaInt(nElm[static_cast<size_t>(i)], 0, static_cast<int16_t>(j * 100 + k + 1));
    }
  }
  return true;
}

bool IO_CopyUserData(cad::CadDocument& source, cad::CadDocument& target, int32_t nElmOrg, int32_t nElmCopy) {
  constexpr const char* proc = "IO_CopyUserData";
  if (nElmOrg <= 0) {
    trace(proc, QStringLiteral("nElmOrg"), "ArgFail");
    return false;
  }
  if (nElmCopy <= 0) {
    trace(proc, QStringLiteral("nElmCopy"), "ArgFail");
    return false;
  }
  if (!source.record(nElmOrg)) {
    trace(proc, QStringLiteral("elmOrg"), "Is Nothing");
    return false;
  }
  if (!target.record(nElmCopy)) {
    trace(proc, QStringLiteral("elmCopy"), "Is Nothing");
    return false;
  }
  // Rounded up so that an odd last byte is copied too: 25 bytes make 13 words.
  const int words = (source.GetElmUserAreaSize(nElmOrg) + 1) / 2;
  for (int w = 0; w < words; ++w)
    target.SetElmUserAreaInt(nElmCopy, 2 * w, source.GetElmUserAreaInt(nElmOrg, 2 * w));
  return true;
}

}  // namespace qdmx
