#pragma once
// 外部領域定義, outer area "GG" (code 13).
#include "rooms/commands/clsCmdRoomDataSet.h"
#include "core/tor_groups.h"

namespace qdmx {

class clsCmdRoomDataSetOut : public clsCmdRoomDataSet {
 public:
  clsCmdRoomDataSetOut() : clsCmdRoomDataSet(kGroupRoomOut, 1, QStringLiteral("clsCmdRoomDataSetOut")) {}
};

}  // namespace qdmx
