#pragma once
// 外部出力 of the measuring program: the export dialog both programs share,
// with the save dialog of "..." starting at the drive root.
#include "data/frmCmdExport.h"

namespace qdmx::measure {

class frmCmdDxfout : public frmCmdExport {
  Q_OBJECT
 public:
  explicit frmCmdDxfout(QWidget* parent = nullptr);
};

}  // namespace qdmx::measure
