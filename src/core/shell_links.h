#pragma once
// Operations of the other subsystems that the main window and the drawing
// window call (drawing lifecycle, take-off list and data file, development
// view). Each subsystem installs its function here when it starts; an empty
// slot means "not available" and the caller goes on as a failed step would.
#include <QString>

#include <functional>

#include "data/io_records.h"

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class VertViewIf;
class SpreadGrid;

struct ShellLinks {
  // Reads the command line (Main_CommandLine), loads that drawing into the
  // plan view and checks it; true when the drawing was opened.
  std::function<bool()> IO_ReadCmdLine;
  // Prepares the plan view for a drawing to come (keep flag 0 clears it).
  std::function<bool(short nKeep)> IO_InitFileLoad;
  // The base data dialog of a drawing that has no file name yet, as the save
  // command asks it; true when confirmed (g_cFileName is set then).
  std::function<bool(VertViewIf* Form)> IO_AskBaseDataForSave;

  // Take-off: elevation flag, finish grid, quantity queries, data file.
  std::function<void(short nMode)> Gather_SetElvMode;
  std::function<bool(VertViewIf* Form, SpreadGrid& grid)> Gather_InitSpreadView;
  std::function<bool(VertViewIf* Form, SpreadGrid& grid, const QString& cGroup)>
      Gather_SetSpreadView;
  std::function<bool(SpreadGrid& grid, int col, int row, QString& cGroup)> Gather_GetRowGroup;
  std::function<bool(const QString& cPartsCode)> Gather_IsPartKindG;
  // Commits the memo (column 7) or formula (column 8) of a row to the item,
  // as the take-off list does; false when the text is refused.
  std::function<bool(SpreadGrid& grid, int col, int row)> Gather_CommitCell;
  std::function<bool(VertViewIf* Form, cad::CadControl& view)> Gather_CalcFileOut;

  // Development view: wall-number labels and the plan elements' visibility,
  // and the plan's file written without them (the drawing saves call it
  // while the development view is shown).
  std::function<bool()> Tor_DeleteWallNum;
  std::function<bool()> Tor_SetRoomVisible;
  std::function<bool(cad::CadControl& plan, const QString& path)> Tor_SaveDevViewDrawing;
};

// The links of the program context in force (a fresh context has none).
ShellLinks& shellLinks();

}  // namespace qdmx
