/*
 * Makes the elevation commands and drawing services reachable without direct calls to their
 * classes. Elevation_Register enters one factory per command class under the class name, then
 * fills the shell links with functions of the development view, and last installs the gather
 * hooks. It has to run before a command is requested by name or a link is used.
 */
#include "elevation/elevation_register.h"

#include <memory>

#include "cad/view/cad_control.h"
#include "core/cmd_manager.h"
#include "core/shell_links.h"
#include "elevation/commands/clsCmdApertureAdd.h"
#include "elevation/commands/clsCmdFitsAddDouble.h"
#include "elevation/commands/clsCmdFitsAddElevation.h"
#include "elevation/commands/clsCmdFitsAddElevation2.h"
#include "elevation/commands/clsCmdFitsAddPlane.h"
#include "elevation/commands/clsCmdFitsCopy.h"
#include "elevation/commands/clsCmdFitsDelete.h"
#include "elevation/commands/clsCmdFitsEdit.h"
#include "elevation/commands/clsCmdFitsMove.h"
#include "elevation/commands/clsCmdModeChange.h"
#include "elevation/tor_dev_save.h"
#include "elevation/tor_dev_view.h"
#include "elevation/tor_gather_elev.h"

namespace qdmx {

void Elevation_Register() {
  // The text is the key under which the command is found, so it must match the name used by the
  // caller. Each call of a factory makes a new object, so no phase or pick state passes from one
  // run to the next.
  Cmd_RegisterClass(QStringLiteral("clsCmdModeChange"), [] { return std::make_shared<clsCmdModeChange>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsAddPlane"), [] { return std::make_shared<clsCmdFitsAddPlane>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdApertureAdd"), [] { return std::make_shared<clsCmdApertureAdd>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsAddDouble"), [] { return std::make_shared<clsCmdFitsAddDouble>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsAddElevation"),
                    [] { return std::make_shared<clsCmdFitsAddElevation>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsAddElevation2"),
                    [] { return std::make_shared<clsCmdFitsAddElevation2>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsCopy"), [] { return std::make_shared<clsCmdFitsCopy>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsMove"), [] { return std::make_shared<clsCmdFitsMove>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsEdit"), [] { return std::make_shared<clsCmdFitsEdit>(); });
  Cmd_RegisterClass(QStringLiteral("clsCmdFitsDelete"), [] { return std::make_shared<clsCmdFitsDelete>(); });
  // The links are held by reference, so these assignments change the shared object and replace
  // what was set there before.
  ShellLinks& l = shellLinks();
  l.Tor_DeleteWallNum = [] { return Tor_DeleteWallNum(); };
  l.Tor_SetRoomVisible = [] { return Tor_SetRoomVisible(); };
  l.Tor_SaveDevViewDrawing = [](cad::CadControl& plan, const QString& path) {
    return Tor_SaveDevViewDrawing(plan, path);
  };
  Tor_InstallGatherHooks();
}

}  // namespace qdmx
