/*
 * Names rooms and their items from one running counter per kind, and fits a drawing to the fixed
 * layer table. GroupKindLetter, the counters in the program context and the scan in
 * Tor_GetGroupMaxValue share the kind numbers 1 to 8. A loaded drawing has to be scanned before
 * new names are asked for; otherwise a counter could hand out a number the drawing already uses.
 */
#include "core/tor_groups.h"

#include <QStringList>

#include <limits>

#include "cad/document/cad_document.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/program_context.h"

namespace qdmx {

namespace {

constexpr int kTypeGroup = 16;
constexpr char kLetters[] = "ROCALPFD";  // kinds 1 to 8

}  // namespace

char GroupKindLetter(short nKind) {
  return nKind >= 1 && nKind <= 8 ? kLetters[nKind - 1] : '\0';
}

bool Tor_GetNewGroupName(cad::CadControl* view, short nKind, const QString& cParent,
                         int nReserved, QString& cName) {
  (void)view;
  (void)nReserved;
  const char letter = GroupKindLetter(nKind);
  if (!letter) return true;
  int32_t& counter = ctx().GroupCounters[nKind];
  // Checked before the increment, which would overflow at the limit.
  if (counter == std::numeric_limits<int32_t>::max()) {
    Com_TraceError(QStringLiteral("Tor_GetNewGroupName GroupCounter ArgFail"));
    return false;
  }
  ++counter;
  const QString own = QStringLiteral("_") + QLatin1Char(letter) + QString::number(counter);
  // With parent "_R3", kind 4 and the counter going from 7 to 8, the name is "_R3_A8"; a room kind
  // ignores the parent.
  cName = nKind <= kGroupRoomCoarse ? own : cParent + own;
  return true;
}

bool Tor_GetGroupMaxValue(cad::CadDocument& plan) {
  plan.ClearElementMask();
  plan.SetElementMask(1, 1, kTypeGroup);
  const cad::ElementList groups = plan.MaskedElements();
  plan.ClearElementMask();
  for (int i = 0; i < groups.Count(); ++i) {
    const QString name = groups.Item(i).GetGroupData();
    const QString last = name.split(u'_').last();
    if (last.size() < 2) continue;
    const char* at = nullptr;
    for (const char* p = kLetters; *p; ++p)
      if (last[0] == QLatin1Char(*p)) at = p;
    if (!at) continue;
    const QStringView digits = QStringView(last).mid(1);
    // toLongLong would also take a sign, as in "R+5", so the characters are tested first.
    bool allDigits = true;
    for (QChar c : digits) allDigits = allDigits && c >= u'0' && c <= u'9';
    if (!allDigits) continue;  // not a name the program made
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n > std::numeric_limits<int32_t>::max()) continue;
    // The index is turned back into a kind: A at 3 gives 4, so "_R3_A12" raises only counter 4, to
    // 12 at least.
    int32_t& counter = ctx().GroupCounters[at - kLetters + 1];
    if (n > counter) counter = static_cast<int32_t>(n);
  }
  return true;
}

QString LayerTable(int nLayer) {
  switch (nLayer) {
    case 0: return QStringLiteral("Read");
    case 1: return QStringLiteral("Rc1");
    case 2: return QStringLiteral("Rc2");
    case 3: return QStringLiteral("Rc3");
    case 100: return QStringLiteral("Room");
    case 101: return QStringLiteral("Area");
    case 102: return QStringLiteral("Leng");
    case 103: return QStringLiteral("Part");
    case 104: return QStringLiteral("Fits");
    case 105: return QStringLiteral("Depth");
    case 106: return QStringLiteral("String");
    default: return QString();
  }
}

bool Tor_InitLayer(cad::CadDocument& plan) {
  bool warned = false;
  for (int n = 0; n < 256; ++n) {
    const QString name = LayerTable(n);
    if (name.isEmpty()) {
      plan.SetLayerNoInfo(n, QString(), false, false, false);
      continue;
    }
    QString stored;
    bool working = false, shown = false, pickable = false;
    plan.GetLayerNoInfo(n, stored, working, shown, pickable);
    if (stored != name && !warned) {
      MsgBox(QStringLiteral("図面の画層名を変更するため、元のアプリケーションで不都合が起きる場合があります。"),
             vbOKOnly);
      warned = true;
    }
    // Table layers end up shown but not pickable, whatever was stored; the others are left unnamed
    // with every flag off.
    plan.SetLayerNoInfo(n, name, false, true, false);
  }
  return true;
}

double Tor_GetHatchScale(const cad::CadDocument& plan, short nDensity) {
  const double s = plan.GetUserAreaDouble(VMP_SYSTEM_SCALE);
  // Written as a negation so that a NaN scale is refused too.
  if (!(s >= 1e-5)) {
    Com_TraceError(QStringLiteral("Tor_GetHatchScale VMP_SYSTEM_SCALE ZeroReturn"));
    return 0;
  }
  const double factor = nDensity == 0 ? 0.5 : nDensity == 2 ? 0.1 : 0.3;
  // A scale of 0.01 at density 2 gives 100 x 0.1 = 10.
  return (1 / s) * factor;
}

}  // namespace qdmx
