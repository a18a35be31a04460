#pragma once
// 内部部屋定義, inner room (code 12).
#include "rooms/commands/clsCmdRoomDataSet.h"
#include "core/tor_groups.h"

namespace qdmx {

class clsCmdRoomDataSetIn : public clsCmdRoomDataSet {
 public:
  clsCmdRoomDataSetIn() : clsCmdRoomDataSet(kGroupRoomIn, 0, QStringLiteral("clsCmdRoomDataSetIn")) {}
};

}  // namespace qdmx
