/*
 * Ties the room commands to the command manager by class name, so that a command object can be
 * made from its name alone. Each registration pairs a name with a small factory, and the manager's
 * side decides when the factory runs. The same function also hands over two function pointers: the
 * room edit dialog goes to the painting code and the report start to the room list. In this way
 * those two callers reach the dialog and the report through a pointer instead of calling them
 * directly.
 */
#include "rooms/rooms_register.h"

#include <memory>

#include "rooms/commands/clsCmdEditHatch.h"
#include "rooms/commands/clsCmdRoomDataSetCoarse.h"
#include "rooms/commands/clsCmdRoomDataSetIn.h"
#include "rooms/commands/clsCmdRoomDataSetOut.h"
#include "rooms/commands/clsCmdChkOverlap.h"
#include "rooms/commands/clsCmdPlusMinus.h"
#include "rooms/commands/clsCmdRoomDataEdit.h"
#include "rooms/commands/clsCmdRoomDelete.h"
#include "rooms/commands/clsCmdRoomNoBatchEdit.h"
#include "rooms/commands/clsCmdStringAdd.h"
#include "rooms/commands/clsCmdStringDel.h"
#include "rooms/commands/clsCmdStringEdit.h"
#include "rooms/commands/clsCmdCopyRoom.h"
#include "rooms/commands/clsCmdCopyRoomPaste.h"
#include "rooms/commands/clsCmdMoveRoom.h"
#include "rooms/commands/clsCmdMoveRoomGrab.h"
#include "rooms/commands/clsCmdRoomList.h"
#include "rooms/com_room_paint.h"
#include "rooms/frmCmdRoomDataEdit.h"
#include "rooms/room_list_report_link.h"
#include "rooms/rptRoomList.h"
#include "core/cmd_manager.h"

namespace qdmx {

// Only factories are handed over here; no command object is built while this runs. The lambdas
// capture nothing, so they stay valid after the function has returned.
void Rooms_RegisterCommands() {
  // The text is the lookup key and is not checked against the class by the compiler, so renaming a
  // class means changing both. Each call of the factory makes a new shared object, with no state
  // carried over from an earlier one.
  Cmd_RegisterClass(QStringLiteral("clsCmdRoomDataSetIn"),
                    [] { return std::make_shared<clsCmdRoomDataSetIn>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRoomDataSetOut"),
                    [] { return std::make_shared<clsCmdRoomDataSetOut>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRoomDataSetCoarse"),
                    [] { return std::make_shared<clsCmdRoomDataSetCoarse>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdPlusMinus"), [] { return std::make_shared<clsCmdPlusMinus>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRoomDataEdit"),
                    [] { return std::make_shared<clsCmdRoomDataEdit>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdChkOverlap"), [] { return std::make_shared<clsCmdChkOverlap>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdEditHatch"), [] { return std::make_shared<clsCmdEditHatch>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRoomDelete"), [] { return std::make_shared<clsCmdRoomDelete>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRoomNoBatchEdit"),
                    [] { return std::make_shared<clsCmdRoomNoBatchEdit>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdStringAdd"), [] { return std::make_shared<clsCmdStringAdd>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdStringEdit"), [] { return std::make_shared<clsCmdStringEdit>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdStringDel"), [] { return std::make_shared<clsCmdStringDel>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdCopyRoom"), [] { return std::make_shared<clsCmdCopyRoom>(); });
  // Copy and paste are separate classes with separate names, as are the two move commands below;
  // registering one does not bring in the other.
  Cmd_RegisterClass(QStringLiteral("clsCmdCopyRoomPaste"),
                    [] { return std::make_shared<clsCmdCopyRoomPaste>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdMoveRoomGrab"),
                    [] { return std::make_shared<clsCmdMoveRoomGrab>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdMoveRoom"), [] { return std::make_shared<clsCmdMoveRoom>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdRoomList"), [] { return std::make_shared<clsCmdRoomList>(); });
  // the room paste asks for the pasted room's record in the room edit dialog
  Com_SetRoomEditDialog(&RoomEdit_ShowDialog);
  // 印刷 of the room list starts the room list report
  RoomList_SetReportStart(&rptRoomList_Show);
}

}  // namespace qdmx
