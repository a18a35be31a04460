#pragma once
// Fitting placement in the development view (code 30, 建具立面配置 / the pane
// button 建具立面): on a wall strip of the developed room, a fitting on the
// floor sliding along it; Enter stores the records in the strip, deducts the
// fittings from the wall and the skirting under them and gives each its plan
// symbol and record.
#include "elevation/commands/fits_elev_placement.h"

namespace qdmx {

class clsCmdFitsAddElevation : public FitsElevPlacement {
 public:
  clsCmdFitsAddElevation() : FitsElevPlacement(true, "clsCmdFitsAddElevation") {}
};

}  // namespace qdmx
