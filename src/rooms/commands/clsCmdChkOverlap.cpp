/*
 * Finds duplicate or overlapping outline elements, or rooms whose outlines coincide, and
 * highlights them on the plan until the user cancels. The dialog's answer is kept in nRet_, which
 * picks the check and later tells the event handler how to take the highlight away. Results stay
 * in the member lists between the two calls. Starting returns True when the dialog gives a
 * negative answer and False while a highlight waits for the cancel event.
 */
#include "rooms/commands/clsCmdChkOverlap.h"

#include <cmath>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/area_merge.h"
#include "rooms/area_outline.h"
#include "rooms/dlg_overlap.h"

namespace qdmx {

namespace {

constexpr int kTypeLine = 2;
constexpr int kTypeArc = 4;
// Tolerance in drawing units, used both for summed coordinate differences and for the distance of
// a point from a figure.
constexpr double kTwin = 0.1;

// Sum of the x and y differences; it is never smaller than the straight distance, so a test
// against kTwin is slightly stricter.
double l1(double x1, double y1, double x2, double y2) { return std::fabs(x1 - x2) + std::fabs(y1 - y2); }

// The same line in either direction, or the same arc.
bool isTwin(cad::CadDocument& view, int32_t e1, int32_t e2) {
  const int t = view.DrawElement(e1).Type();
  if (t != view.DrawElement(e2).Type()) return false;
  if (t == kTypeLine) {
    double a[4], b[4];
    view.GetLineData(e1, a[0], a[1], a[2], a[3]);
    view.GetLineData(e2, b[0], b[1], b[2], b[3]);
    // Both pairings of the ends are tried: (0,0)-(10,0) against (10,0)-(0,0) gives 20 directly but
    // 0 crosswise, so it is a twin.
    return l1(a[0], a[1], b[0], b[1]) + l1(a[2], a[3], b[2], b[3]) < kTwin ||
           l1(a[0], a[1], b[2], b[3]) + l1(a[2], a[3], b[0], b[1]) < kTwin;
  }
  if (t == kTypeArc) {
    double a[5], b[5];
    view.GetArcData(e1, a[0], a[1], a[2], a[3], a[4]);
    view.GetArcData(e2, b[0], b[1], b[2], b[3], b[4]);
    double sum = 0;
    // One allowance covers centre, radius and angles together: 0.05 off in x and 0.06 in the
    // radius make 0.11, which is no twin.
    for (int k = 0; k < 5; ++k) sum += std::fabs(a[k] - b[k]);
    return sum < kTwin;
  }
  return false;
}

// Statuses of the four feet: the second figure's start and end on the first,
// then the first's start and end on the second; False when a point lies
// off the other figure's line or circle.
bool feet(cad::CadDocument& view, int32_t e1, int32_t e2, const double p1[4], const double p2[4], int s[4]) {
  const struct {
    int32_t on;
    double x, y;
  } q[4] = {{e1, p2[0], p2[1]}, {e1, p2[2], p2[3]}, {e2, p1[0], p1[1]}, {e2, p1[2], p1[3]}};
  for (int k = 0; k < 4; ++k) {
    double fx = 0, fy = 0;
    const int st = view.GetOnPointElm(q[k].on, q[k].x, q[k].y, fx, fy);
    if (st < 0 || view.Get2PDist(q[k].x, q[k].y, fx, fy) >= kTwin) return false;
    // The callers read 0 as a foot within the figure and 1 as a foot beyond its ends.
    s[k] = st == 0 ? 0 : 1;
  }
  return true;
}

bool linesOverlap(cad::CadDocument& view, int32_t e1, int32_t e2) {
  double a[4], b[4];
  view.GetLineData(e1, a[0], a[1], a[2], a[3]);
  view.GetLineData(e2, b[0], b[1], b[2], b[3]);
  int s[4];
  if (!feet(view, e1, e2, a, b, s)) return false;
  const int sum = s[0] + s[1] + s[2] + s[3];
  // Fewer than two feet outside is an overlap, more than two is none. Exactly two is ambiguous: on
  // one axis, 0-10 with 5-15 gives two, and so does 0-10 with 10-20, which merely touches. The end
  // comparisons below sort out the touching pairs.
  if (sum != 2) return sum < 2;
  // only touching end to end
  auto same = [](double x1, double y1, double x2, double y2) { return l1(x1, y1, x2, y2) < kTwin; };
  auto apart = [](double x1, double y1, double x2, double y2) { return l1(x1, y1, x2, y2) > kTwin; };
  if (same(a[0], a[1], b[0], b[1]) && apart(a[2], a[3], b[2], b[3])) return false;
  if (same(a[0], a[1], b[2], b[3]) && apart(a[2], a[3], b[0], b[1])) return false;
  if (same(a[2], a[3], b[0], b[1]) && apart(a[0], a[1], b[2], b[3])) return false;
  if (same(a[2], a[3], b[2], b[3]) && apart(a[0], a[1], b[0], b[1])) return false;
  return true;
}

bool arcsOverlap(cad::CadDocument& view, int32_t e1, int32_t e2) {
  double a[5], b[5];
  view.GetArcData(e1, a[0], a[1], a[2], a[3], a[4]);
  view.GetArcData(e2, b[0], b[1], b[2], b[3], b[4]);
  // Centre and radius must agree exactly, with no tolerance; only then do the angles alone decide.
  if (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) != 0) return false;
  double p1[4], p2[4];
  // feet works on points, so the start and end angles are first turned into positions on the
  // circle.
  view.GetAngPos(a[0], a[1], a[3], a[2], p1[0], p1[1]);
  view.GetAngPos(a[0], a[1], a[4], a[2], p1[2], p1[3]);
  view.GetAngPos(b[0], b[1], b[3], b[2], p2[0], p2[1]);
  view.GetAngPos(b[0], b[1], b[4], b[2], p2[2], p2[3]);
  int s[4];
  if (!feet(view, e1, e2, p1, p2, s)) return false;
  // One foot on the other arc is enough: 0 to 90 against 45 to 135 has two, while arcs lying apart
  // have none.
  return !(s[0] && s[1] && s[2] && s[3]);
}

// The progress window in tens of percent over n outer items.
class Progress {
 public:
  explicit Progress(int n) : step_(static_cast<int>(std::lround(n / 10.0))) {}
  // For 50 items the step is 5, so item 6 reports 10 percent and item 11 reports 20. Below 5 items
  // the step rounds to 0 and each item after the first reports. Values stop at 90, and the cancel
  // answer is not used.
  void before(int i) {
    if (step_ * c_ < i) {
      short cancel = 0;
      if (c_ < 10) frmStatus_UpDateStatus(static_cast<short>(c_ * 10), cancel);
      ++c_;
    }
  }

 private:
  StatusWindowScope window_;
  int step_;
  int c_ = 1;
};

}  // namespace

bool clsCmdChkOverlap::Execute(VertViewIf* Form) { return ChkOverlap_Start(Form); }

bool clsCmdChkOverlap::ChkOverlap_Start(VertViewIf* Form) {
  Cmd_SetMessage(QStringLiteral("重複確認の設定を行って下さい"));
  {
    dlgOverlap dlg(Form ? Form->widget() : nullptr);
    ShowModal(&dlg);
    dlg.GetRet(nRet_);
  }
  // A negative answer ends the command with nothing checked or highlighted.
  if (nRet_ < 0) return true;
  if (nRet_ == 2)
    ChkOverlap_CheckRoom(Form);
  else
    ChkOverlap_CheckElm(Form);
  Cmd_SetMouseEvent(1);
  Cmd_SetMessage(QStringLiteral("ESC:ハイライト表示終了"));
  return false;
}

bool clsCmdChkOverlap::ChkOverlap_CheckRoom(VertViewIf*) {
  cNames_.clear();
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("ChkOverlap_CheckRoom CBView Is Nothing"));
    return true;
  }
  const QStringList names = Area_GetRoomGroupNames(*plan);
  const int n = static_cast<int>(names.size());
  // every outline read once; an unreadable one is passed over
  std::vector<std::vector<int32_t>> outline(n);
  std::vector<bool> readable(n, false);
  for (int i = 0; i < n; ++i) {
    short count = 0;
    readable[i] = Area_GetLineElm(*plan, names[i], outline[i], count);
    outline[i].resize(readable[i] ? count : 0);
  }
  Progress progress(n);
  for (int i = 0; i < n; ++i) {
    progress.before(i);
    if (!readable[i]) continue;
    for (int k = 0; k < n; ++k) {
      if (names[i] == names[k] || !readable[k]) continue;
      // The test runs one way: each piece of outline i needs a twin somewhere in outline k, in any
      // order, and extra pieces in k do not matter. The reverse case is met when the loops swap
      // the two rooms.
      bool match = true;
      for (int32_t e : outline[i]) {
        bool twin = false;
        for (int32_t f : outline[k])
          if ((twin = isTwin(*plan, e, f))) break;
        if (!(match = twin)) break;
      }
      if (!match) continue;
      // A room can match several others, so cNames_ makes sure it is highlighted once.
      for (const QString& g : {names[i], names[k]}) {
        if (cNames_.contains(g)) continue;
        Com_GroupHighLight(g);
        cNames_ << g;
      }
    }
  }
  return true;
}

bool clsCmdChkOverlap::ChkOverlap_CheckElm(VertViewIf*) {
  nElms_.clear();
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("ChkOverlap_CheckElm CBView Is Nothing"));
    return true;
  }
  plan->ClearElementMask();
  plan->SetElementMask(1, 2, std::vector<int>{kTypeLine, kTypeArc});
  // Both mask entries together leave the lines and arcs of layer "Room".
  plan->SetElementMask(2, 1, Com_GetLayerNo(*plan, QStringLiteral("Room")));
  const cad::ElementList masked = plan->MaskedElements();
  plan->ClearElementMask();
  // Hits are gathered in the view's selection, so an earlier selection would be highlighted along
  // with them.
  plan->ClearSelect();
  const int n = masked.Count();
  std::vector<int32_t> no(n);
  std::vector<int> type(n);
  std::vector<bool> flag(n);
  for (int j = 0; j < n; ++j) {
    const cad::Element e = masked.Item(j);
    no[j] = e.ElmNo();
    type[j] = e.Type();
    flag[j] = e.ElmFlag1();
  }
  Progress progress(n);
  for (int j = 0; j < n; ++j) {
    progress.before(j);
    for (int k = 0; k < n; ++k) {
      // A pair is passed over when both elements carry the flag; with one flagged element it is
      // still compared. Different types cannot match, so they are dropped before the geometry is
      // read.
      if (no[j] == no[k] || type[j] != type[k] || (flag[j] && flag[k])) continue;
      bool hit = false;
      // Answer 0 looks for identical elements, the other answers handled here for partial overlap.
      if (nRet_ == 0)
        hit = isTwin(*plan, no[j], no[k]);
      else
        hit = type[j] == kTypeLine ? linesOverlap(*plan, no[j], no[k]) : arcsOverlap(*plan, no[j], no[k]);
      if (hit) {
        plan->AddSelect(no[j]);
        plan->AddSelect(no[k]);
      }
    }
  }
  const cad::SelectList selected = plan->SelectElements();
  for (int i = 0; i < selected.Count(); ++i) {
    // The numbers are kept apart from the selection, so the cancel event can reset exactly the
    // elements whose display was changed here.
    nElms_.push_back(selected.ElmNo(i));
    plan->DispElement(selected.ElmNo(i), 3, 0, 6);
  }
  plan->ReDraw();
  return true;
}

bool clsCmdChkOverlap::Eventaction(VertViewIf*, short nEvtID, const QString&, double, int, short, double,
                                   double) {
  // Other events leave the highlight in place.
  if (nEvtID != kEvtCancel) return false;
  cad::CadControl* plan = ctx().CBView;
  // Rooms were highlighted by group and elements one by one through DispElement, so each way needs
  // its own reset. This must happen before nElms_ is emptied.
  if (nRet_ == 2) {
    Com_ClearHighLight();
  } else if (plan) {
    for (int32_t e : nElms_) plan->DispElement(e, -1, -1, -1);
  }
  nElms_.clear();
  cNames_.clear();
  if (plan) {
    plan->ClearSelect();
    plan->ReDraw();
  }
  Cmd_SetMouseEvent(0);
  return true;
}

}  // namespace qdmx
