/*
 * Prepares a view for picking comment texts and reads back what was picked; the same layer names
 * serve to turn the layers on and to build the mask.
 */
#include "rooms/commands/comment_commands.h"

#include "cad/view/cad_control.h"

namespace qdmx {

void Comment_LayersOn(cad::CadControl& view, const QStringList& layers) {
  for (const QString& name : layers) view.SetLayerNameInfo(name, true, true, true);
}

void Comment_SetMask(cad::CadControl& view, const QStringList& layers) {
  std::vector<int> numbers;
  for (const QString& name : layers) {
    int n = 0;
    bool w = false, s = false, p = false;
    // A layer the drawing lacks adds nothing (0 would be "Read").
    if (view.GetLayerNameInfo(name, n, w, s, p)) numbers.push_back(n);
  }
  view.ClearElementMask();
  view.SetElementMask(1, 1, static_cast<int>(cad::ElmType::String));
  // With no layer found the list gets -1, so the layer condition is still set with a value to
  // compare.
  if (numbers.empty()) numbers.push_back(-1);
  view.SetElementMask(2, static_cast<int>(numbers.size()), numbers);
}

std::vector<int32_t> Comment_Selection(cad::CadControl& view) {
  std::vector<int32_t> out;
  const cad::SelectList sel = view.SelectElements();
  for (int i = 0; i < sel.Count(); ++i) out.push_back(sel.ElmNo(i));
  return out;
}

}  // namespace qdmx
