#pragma once
// Fitting placement in an elevation drawing (code 52, 建具配置 while the
// drawing is an elevation): on a wall area item drawn on the elevation
// itself; Enter stores the records there and deducts the fittings from the
// wall. No skirting and no plan side.
#include "elevation/commands/fits_elev_placement.h"

namespace qdmx {

class clsCmdFitsAddElevation2 : public FitsElevPlacement {
 public:
  clsCmdFitsAddElevation2() : FitsElevPlacement(false, "clsCmdFitsAddElevation2") {}
};

}  // namespace qdmx
