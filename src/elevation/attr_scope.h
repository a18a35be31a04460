#pragma once
// PushAttr ... PopAttr with the current group reset, whichever way the
// operation leaves.

#include "cad/view/cad_control.h"

namespace qdmx {

class AttrScope {
 public:
  explicit AttrScope(cad::CadControl& v) : v_(v) { v_.PushAttr(); }
  ~AttrScope() {
    v_.SetCurrentGroup(QString());
    v_.PopAttr();
  }
  AttrScope(const AttrScope&) = delete;
  AttrScope& operator=(const AttrScope&) = delete;

 private:
  cad::CadControl& v_;
};

}  // namespace qdmx
