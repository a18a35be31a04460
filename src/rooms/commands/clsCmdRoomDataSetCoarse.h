#pragma once
// 雑領域定義, misc area "ZZ" (code 14).
#include "rooms/commands/clsCmdRoomDataSet.h"
#include "core/tor_groups.h"

namespace qdmx {

class clsCmdRoomDataSetCoarse : public clsCmdRoomDataSet {
 public:
  clsCmdRoomDataSetCoarse() : clsCmdRoomDataSet(kGroupRoomCoarse, 2, QStringLiteral("clsCmdRoomDataSetCoarse")) {}
};

}  // namespace qdmx
