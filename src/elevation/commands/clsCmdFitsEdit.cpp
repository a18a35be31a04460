/*
 * Replaces a clicked fitting by a newly chosen one and updates the parent's area formula.
 * SelPointFits must find exactly one fitting group; editAt then shows the dialog, draws the new
 * group and writes its record. The old group is deleted last, because its label is needed to take
 * the old term out of the formula. No pick state is kept between events, so each click is a
 * complete edit.
 */
#include "elevation/commands/clsCmdFitsEdit.h"

#include <QStringList>

#include <vector>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/cmd_view_calls.h"
#include "core/com_attr.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "core/sel_select.h"
#include "core/tor_groups.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "elevation/attr_scope.h"
#include "elevation/fits_add.h"
#include "elevation/fits_edit.h"
#include "elevation/frm_cmd_add_fits.h"
#include "elevation/tor_fits_habaki.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"

namespace qdmx {

namespace {

constexpr int kTypePoly = 5;
constexpr int kTypeString = 11;
constexpr int kTypePaint = 17;

const QString kPromptPick = QStringLiteral("建具情報を変更する建具を選択して下さい");
const QString kPromptDialog = QStringLiteral("配置する建具/開口部を選択・設定してください。");

void trace(const char* what) {
  Com_TraceError(QStringLiteral("clsCmdFitsEdit Eventaction ") + QString::fromLatin1(what) +
                 QStringLiteral(" FuncFail"));
}

}  // namespace

clsCmdFitsEdit::clsCmdFitsEdit() {
  bInterrupt = false;
  bContinue = true;
}

clsCmdFitsEdit::~clsCmdFitsEdit() { Cmd_SetMouseEvent(0); }

bool clsCmdFitsEdit::Execute(VertViewIf*) {
  IO_ReadMasterFile();
  Cmd_SetMessage(kPromptPick);
  Cmd_SetMouseEvent(1);
  return false;
}

// "_A_B_F1" splits into an empty part, "A", "B" and "F1", so the fourth part decides and the
// result is true. "_A_B" has three parts and is refused.
bool clsCmdFitsEdit::IsFits(const QString& cGroup) {
  if (cGroup.isEmpty()) return false;
  const QStringList parts = cGroup.split(u'_');
  return parts.size() > 3 && parts[3].startsWith(u'F');
}

// Finds elements at the point, reduces them to distinct group names and selects the group if one
// name remains. cSelGrp is filled only after that selection succeeds.
bool clsCmdFitsEdit::SelPointFits(cad::CadControl& view, double x, double y, QString& cSelGrp) {
  cSelGrp.clear();
  QStringList names;
  {
    view.PushAttr();
    Com_InitLayerState(view);
    Com_SetLayer(view, QStringLiteral("Fits"));
    view.ClearElementMask();
    // Row 1 limits the search to outlines, paints and texts, row 2 to layer "Fits", so a click on
    // the label finds the fitting too.
    view.SetElementMask(1, 3, {kTypePoly, kTypePaint, kTypeString});
    view.SetElementMask(2, 1, {static_cast<int>(Com_GetLayerNo(view, QStringLiteral("Fits")))});
    Sel_SetMode(view, 0, x, y, x, y);
    view.MaskedSelect(false, x, y, x, y);
    view.ClearElementMask();
    Sel_RestoreMode(view);
    const cad::SelectList sel = view.SelectElements();
    // The numbers are copied out so the loop does not walk the selection while AddCandidate works
    // on the view.
    std::vector<int32_t> picked;
    for (int i = 0; i < sel.Count(); ++i) picked.push_back(sel.ElmNo(i));
    for (const int32_t e : picked) {
      const QString g = view.GetGroup(e);
      if (!g.isEmpty() && IsFits(g)) {
        if (!names.contains(g)) names << g;
      } else {
        view.AddCandidate(e);
      }
    }
    view.PopAttr();
  }
  // Two overlapping fittings are refused just like an empty spot; several elements of one fitting
  // gave a single name above.
  if (names.size() != 1) {
    view.ClearSelect();
    return false;
  }
  if (!Sel_SelGroup(view, names.front())) return false;
  cSelGrp = names.front();
  return true;
}

// False means that no single fitting was found or the new group could not be set up. A dialog left
// without a choice returns true, as a finished edit does.
bool clsCmdFitsEdit::editAt(VertViewIf* Form, cad::CadControl& view, double x, double y) {
  QString cOld;
  if (!SelPointFits(view, x, y, cOld)) {
    Beep();
    return false;
  }
  view.ClearSelect();

  frmCmdAddFits dlg(Form ? Form->widget() : nullptr);
  dlg.ShowCount(true);
  Cmd_SetMessage(kPromptDialog);
  ShowModal(&dlg);
  const FitsChoice f = FitsAdd_ChoiceFromDialog(dlg);
  // An empty mark means nothing was chosen; no drawing or record has been changed at this point.
  if (f.cMark.isEmpty()) return true;

  // The face around the click; a code outside the table keeps the plain rectangle.
  std::vector<double> X, Y;
  short n = 0;
  const short type = f.nType >= 0 && f.nType <= 13 ? f.nType : 0;
  FitsAdd_GetElevPolygonEx(type, f.dW, f.dH, f.dC, f.dD, X, Y, n);
  // The points are shifted from the origin to the click. With a click at (5000, 3000), a corner
  // returned as (-400, -1000) becomes (4600, 2000), and the record below stores these shifted
  // values.
  for (short i = 0; i < n; ++i) {
    X[i] += x;
    Y[i] += y;
  }

  const QString cParent = FitsEdit_ParentName(cOld);

  QString cNew;
  {
    AttrScope attr(view);
    Com_InitLayerState(view);
    // Both early returns in this block come before the old fitting is touched, so its group,
    // record and term remain.
    if (!Com_SetLayer(view, QStringLiteral("Fits")) || !Com_SetElmAttr(view, kPartFits)) {
      trace("Com_SetLayer");
      return false;
    }
    if (!Tor_GetNewGroupName(&view, kGroupFits, cParent, 0, cNew) || cNew.isEmpty()) {
      trace("Tor_GetNewGroupName");
      return false;
    }
    // The current group must be set before drawing, so that the paint, outline and text become one
    // group that can be found by cNew.
    view.SetCurrentGroup(cNew);
    view.AddPaintPoly(n, X, Y, view.ColorPallet(0));
    view.AddPoly(n, X, Y);
    // The text sits on the fitting's centre, as in the development view.
    view.SetTextAngle(0);
    view.SetTextPosition(4);
    view.AddString(1, x, y, FitsAdd_DrawnLabel(f));
  }

  // If the parent cannot be read, the fitting is still replaced, but the formula is left alone.
  int32_t nParentElm = 0;
  GatherData parent;
  const bool parentRead = FitsAdd_ReadItem(view, cParent, nParentElm, parent);
  if (!parentRead) trace("IO_GetGatherData");

  FitsData old;
  int32_t nOldElm = 0;
  if (Com_GetGroupElm(view, cOld, nOldElm)) IO_GetFitsData(view, nOldElm, old);

  FitsData rec;
  rec.nFitsFlag = Tor_GetFitsFlag(Form, rec);
  // Rounded to two decimals by way of text: 1.5984 becomes "1.60" and is stored as 1.6.
  rec.dArea = vbVal(vbFormat(FitsAdd_GetFitsArea(f, 0.0), QStringLiteral("0.00")));
  rec.cMark = f.cMark;
  rec.cLabel = FitsAdd_DeductionTermPlain(f);
  rec.nWallDetailNum = parentRead ? parent.nDetailNum : 0;
  // The count and both coordinate lists must agree, so exactly n points are taken even if the
  // vectors are longer.
  rec.nPCnt = n;
  rec.dPolyX.assign(X.begin(), X.begin() + n);
  rec.dPolyY.assign(Y.begin(), Y.begin() + n);
  int32_t nNewElm = 0;
  if (!Com_GetGroupElm(view, cNew, nNewElm) || !IO_SetFitsData(view, nNewElm, rec)) trace("IO_SetFitsData");

  view.ClearSelect();
  view.ReDraw();
  if (parentRead) {
    // The old fitting's term leaves the formula as the new one comes in.
    QString formula = parent.cAreaFormula;
    // Works on a copy of the formula. If the old term is not removed, this is traced and the new
    // term is still added.
    if (!FitsEdit_RemoveTerm(formula, old.cLabel)) trace("FitsEdit_RemoveTerm");
    // A fitting without a label adds no term.
    if (!rec.cLabel.isEmpty()) formula += FitsEdit_BracketedTerm(rec.cLabel);
    FitsEdit_StoreAreaFormula(view, cParent, nParentElm, parent, formula, rec.cMark);
    if (Form) Form->SetSpreadData();
  }

  // The old group goes only now, after its record has been read and the new one written.
  if (!Com_DeleteGroup(view, cOld)) trace("Com_DeleteGroup");
  cmdEndChange();
  return true;
}

bool clsCmdFitsEdit::Eventaction(VertViewIf* Form, short nEvtID, const QString&, double, int, short nButton,
                                 double dX, double dY) {
  cad::CadControl* pv = ctx().CBView;
  if (!pv) return true;
  // There is no candidate choice to step back from, so that event just beeps; keys fall through to
  // the default and change nothing.
  switch (nEvtID) {
    case kEvtButtonDown:
      if (nButton != 1) return false;
      return editAt(Form, *pv, dX, dY);
    case kEvtStepBack:
      Beep();
      return false;
    case kEvtCancel:
      pv->ClearSelect();
      return true;
    default:
      return false;
  }
}

}  // namespace qdmx
