#include "elevation/tor_dev_save.h"

#include <QByteArray>

#include <unordered_map>

#include "cad/document/cad_document.h"
#include "cad/document/native_file.h"
#include "core/program_context.h"
#include "elevation/tor_dev_view.h"
#include "platform/trace.h"

namespace qdmx {

namespace {

constexpr int kTypePartDef = 13;
constexpr int kTypeGroup = 16;
constexpr int kTypeMeta = 19;

bool fail(const QString& line) {
  Com_TraceError(line);
  return false;
}

}  // namespace

bool Tor_SaveDevViewDrawing(cad::CadDocument& plan, const QString& path) {
  const QString me = QStringLiteral("Tor_SaveDevViewDrawing ");
  // The copy is read from the plan's own file bytes, so it holds the
  // elements in the same order as the plan's element list.
  QByteArray bytes;
  QString error;
  if (!cad::native::writeDrawing(plan, bytes, error)) return fail(me + QStringLiteral("writeDrawing MethodFail"));
  cad::CadDocument copy;
  copy.setUndoRecording(false);
  if (!cad::native::readDrawing(bytes, copy, error)) return fail(me + QStringLiteral("readDrawing MethodFail"));
  const cad::ElementList from = plan.DrawElements();
  const cad::ElementList to = copy.DrawElements();
  if (from.Count() != to.Count()) return fail(me + QStringLiteral("DrawElements NotEqual"));

  // The visibility saved at the entry, as the return to the plan puts it back.
  const DevVisibleSave& saved = Tor_VisibleSave();
  std::unordered_map<int32_t, bool> visible;
  for (int32_t i = 0; i < saved.nCount && static_cast<size_t>(i) < saved.nElm.size(); ++i)
    visible[saved.nElm[static_cast<size_t>(i)]] = saved.bVisible[static_cast<size_t>(i)];
  for (int i = 0; i < from.Count(); ++i) {
    const auto it = visible.find(from.ElmNo(i));
    if (it == visible.end()) continue;
    const int t = from.Item(i).Type();
    if (t == kTypePartDef || t == kTypeGroup || t == kTypeMeta) continue;
    copy.SetVisible(to.ElmNo(i), it->second);
  }
  VertViewIf* form = ctx().VertView;
  if (form) Tor_DeleteWallNumIn(copy, form->GetRoomGroup());

  if (!copy.SaveFile(path)) {
    cad::native::setLastFileError(plan, cad::LastFileError(copy));
    return fail(me + QStringLiteral("SaveFile MethodFail"));
  }
  cad::native::setLastFileError(plan, QString());
  return true;
}

}  // namespace qdmx
