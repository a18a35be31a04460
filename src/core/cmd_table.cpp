/*
 * Ties each command code to its class, flags, mode, menu items, toolbar button and start rules,
 * and finds the row by code, by menu item or by button. The command manager asks for a row first
 * and takes everything else from it: the class name leads to the factory, the flags go onto the
 * new object, and the start bits decide about cancelling and alternative codes. The rows are
 * constants that live as long as the program, so callers may keep the returned pointers and must
 * not free them. Searches stop at the first match, so codes, item names and button numbers have to
 * stay unique.
 */
#include "core/cmd_table.h"

#include <QStringList>

namespace qdmx {

namespace {

// Short names keep a row on one line. The first flag of a row lets the command start on top of
// others, the second restarts it after a normal end. The start bits can outweigh the first: code
// 15 has both flags set, yet its menu item and its button cancel the running commands before it
// starts, so it only stacks when Cmd_Execute is called directly.
constexpr bool T = true;
constexpr bool F = false;
// Codes 44, 45 and 56 are the rows with another mode. Each shares its class with a second code,
// and the mode is what tells the new object which of the two it was created for: 44 and 45 differ
// in the value passed to GetMode, while 56 gets a SetMode call that 23 does not.
constexpr CmdMode None = CmdMode::None;
// Button 0 is a real button, that of code 11, so 0 must not be used to mark a row without one.
constexpr short NB = kNoButton;
// For rows that need no special start. Codes 4, 15, 21, 22, 23 and 29 carry start bits instead. Of
// these, 23 and 29 also need an alternative code, because their bits only choose when to use it;
// with 0 there the row's own code would start in every view.
constexpr unsigned Plain = kStartPlain;

// The one command table. A code without a row here (0, 7, 25 to 28, 36, 42,
// 43, 49, 66 and the rest) is traced and does nothing. Flags: interrupts,
// continues. Codes 37 and 38 restart only because their Execute sets bContinue.
constexpr CmdTableRow kTable[] = {
    // code class                   intr cont mode  menu items                  button start                                     alt source
    {1,  "clsCmdNew",                F, F, None, "mnuPic",                     NB,  Plain,                                      0, "src/data/commands/clsCmdNew.cpp"},
    {2,  "clsCmdOpen",               F, F, None, "mnuFileOpen",                NB,  Plain,                                      0, "src/data/commands/clsCmdOpen.cpp"},
    {3,  "clsCmdSave",               F, F, None, "mnuFileSave",                18,  Plain,                                      0, "src/data/commands/clsCmdSave.cpp"},
    {4,  "clsCmdModeChange",         T, F, None, "",                           100, kStartButtonCancels,                        0, "src/elevation/commands/clsCmdModeChange.cpp"},
    {5,  "clsCmdExport",             F, F, None, "mnuExport",                  NB,  Plain,                                      0, "src/data/commands/clsCmdExport.cpp"},
    {6,  "clscmdPrintOut",           F, F, None, "mnuFilePrint",               NB,  Plain,                                      0, "src/data/commands/clscmdPrintOut.cpp"},
    {8,  "clsCmdFileDelete",         F, T, None, "mnuFileDelete",              NB,  Plain,                                      0, "src/data/commands/clsCmdFileDelete.cpp"},
    {9,  "clsCmdScale",              F, F, None, "mnuScale",                   1,   Plain,                                      0, "src/data/commands/clsCmdScale.cpp"},
    {10, "clsCmdImageRotate",        F, F, None, "mnuRotate",                  19,  Plain,                                      0, "src/import/commands/clsCmdImageRotate.cpp"},
    {11, "clsCmdFileData",           F, F, None, "mnuFileDataEdit",            0,   Plain,                                      0, "src/data/commands/clsCmdFileData.cpp"},
    {12, "clsCmdRoomDataSetIn",      F, F, None, "mnuRoomIn",                  2,   Plain,                                      0, "src/rooms/commands/clsCmdRoomDataSetIn.h"},
    {13, "clsCmdRoomDataSetOut",     F, F, None, "mnuRoomOut",                 3,   Plain,                                      0, "src/rooms/commands/clsCmdRoomDataSetOut.h"},
    {14, "clsCmdRoomDataSetCoarse",  F, F, None, "mnuRoomCoarse",              4,   Plain,                                      0, "src/rooms/commands/clsCmdRoomDataSetCoarse.h"},
    {15, "clsCmdRoomDataEdit",       T, T, None, "mnuRoomInfo",                5,   kStartMenuCancels | kStartButtonCancels,    0, "src/rooms/commands/clsCmdRoomDataEdit.cpp"},
    {16, "clsCmdPlusMinus",          F, T, None, "mnuRoomPM",                  6,   Plain,                                      0, "src/rooms/commands/clsCmdPlusMinus.cpp"},
    {17, "clsCmdRoomDelete",         F, T, None, "mnuRoomDelete",              7,   Plain,                                      0, "src/rooms/commands/clsCmdRoomDelete.cpp"},
    {18, "clsCmdRoomList",           F, F, None, "mnuRoomList",                10,  Plain,                                      0, "src/rooms/commands/clsCmdRoomList.cpp"},
    {19, "clsCmdAddDepth",           F, T, None, "mnuAddDepth",                NB,  Plain,                                      0, "src/takeoff/commands/clsCmdAddDepth.cpp"},
    {20, "clsCmdDeleteDepth",        F, T, None, "mnuDelDepth",                NB,  Plain,                                      0, "src/takeoff/commands/clsCmdDeleteDepth.cpp"},
    {21, "clsCmdGatherMsr",          F, T, None, "mnuGatherSet mnuGatherElv",  9,   kStartTakeoffMode,                          0, "src/takeoff/commands/clsCmdGatherMsr.cpp"},
    {22, "clsCmdGatherView",         T, T, None, "mnuGatherView",              8,   kStartButtonCancels,                        0, "src/takeoff/commands/clsCmdGatherView.cpp"},
    {23, "clsCmdBeam",               F, F, None, "mnuBeam",                    NB,  kStartAltInDevView,                         56, "src/takeoff/commands/clsCmdBeam.cpp"},
    {24, "clsCmdEditHatch",          F, F, None, "mnuHatchEdit",               NB,  Plain,                                      0, "src/rooms/commands/clsCmdEditHatch.cpp"},
    {29, "clsCmdFitsAddPlane",       F, T, None, "mnuFitsPlan",                11,  kStartAltOffPlan,                           52, "src/elevation/commands/clsCmdFitsAddPlane.cpp"},
    {30, "clsCmdFitsAddElevation",   F, T, None, "mnuFitsVert",                NB,  Plain,                                      0, "src/elevation/commands/clsCmdFitsAddElevation.h"},
    {31, "clsCmdFitsAddDouble",      F, T, None, "mnuFitsDouble",              NB,  Plain,                                      0, "src/elevation/commands/clsCmdFitsAddDouble.cpp"},
    {32, "clsCmdFitsCopy",           F, T, None, "mnuFitsCopy",                NB,  Plain,                                      0, "src/elevation/commands/clsCmdFitsCopy.cpp"},
    {33, "clsCmdFitsMove",           F, T, None, "mnuFitsMove",                NB,  Plain,                                      0, "src/elevation/commands/clsCmdFitsMove.cpp"},
    {34, "clsCmdFitsEdit",           F, T, None, "mnuFitsData",                NB,  Plain,                                      0, "src/elevation/commands/clsCmdFitsEdit.cpp"},
    {35, "clsCmdFitsDelete",         F, T, None, "mnuFitsDelete",              NB,  Plain,                                      0, "src/elevation/commands/clsCmdFitsDelete.cpp"},
    {37, "clsCmdStringAdd",          F, F, None, "mnuStringAdd",               NB,  Plain,                                      0, "src/rooms/commands/clsCmdStringAdd.cpp"},
    {38, "clsCmdStringEdit",         F, F, None, "mnuStringEdit",              NB,  Plain,                                      0, "src/rooms/commands/clsCmdStringEdit.cpp"},
    {39, "clsCmdStringDel",          F, T, None, "mnuStringDelete",            NB,  Plain,                                      0, "src/rooms/commands/clsCmdStringDel.cpp"},
    {40, "clsCmdUndo",               F, F, None, "mnuEditUndo",                NB,  Plain,                                      0, "src/core/commands/clsCmdUndo.cpp"},
    {41, "clsCmdRedo",               F, F, None, "mnuRedo",                    NB,  Plain,                                      0, "src/core/commands/clsCmdRedo.cpp"},
    {44, "clsCmdEnvironment",        F, F, CmdMode::Property, "mnuProperty",   12,  Plain,                                      0, "src/data/commands/clsCmdEnvironment.cpp"},
    {45, "clsCmdEnvironment",        F, F, CmdMode::Master, "mnuMaster",       NB,  Plain,                                      0, "src/data/commands/clsCmdEnvironment.cpp"},
    {46, "clsCmdZoomIn",             T, F, None, "mnuZoomIn",                  16,  Plain,                                      0, "src/core/commands/clsCmdZoomIn.cpp"},
    {47, "clsCmdImportRCFile",       F, F, None, "mnuRC",                      NB,  Plain,                                      0, "src/import/commands/clsCmdImportRCFile.cpp"},
    {48, "clsCmdImportCADFile",      F, F, None, "mnuCAD",                     NB,  Plain,                                      0, "src/import/commands/clsCmdImportCADFile.cpp"},
    {50, "clsCmdZoomFit",            F, T, None, "mnuZoomFit",                 15,  Plain,                                      0, "src/core/commands/clsCmdZoomFit.cpp"},
    {51, "clsCmdZoomOut",            T, F, None, "mnuZoomOut",                 17,  Plain,                                      0, "src/core/commands/clsCmdZoomOut.cpp"},
    {52, "clsCmdFitsAddElevation2",  F, T, None, "",                           NB,  Plain,                                      0, "src/elevation/commands/clsCmdFitsAddElevation2.h"},
    {53, "clsCmdImportFileDel",      F, T, None, "mnuDelete",                  NB,  Plain,                                      0, "src/data/commands/clsCmdImportFileDel.cpp"},
    {54, "clsCmdFileReload",         F, F, None, "mnuFileReload",              NB,  Plain,                                      0, "src/data/commands/clsCmdFileReload.cpp"},
    {55, "clsCmdFileCopy",           F, F, None, "mnuFileCopy",                NB,  Plain,                                      0, "src/data/commands/clsCmdFileCopy.cpp"},
    {56, "clsCmdBeam",               F, F, CmdMode::Development, "",           NB,  Plain,                                      0, "src/takeoff/commands/clsCmdBeam.cpp"},
    {57, "clsCmdChkOverlap",         F, F, None, "mnuOverlap",                 NB,  Plain,                                      0, "src/rooms/commands/clsCmdChkOverlap.cpp"},
    {58, "clsCmdApertureAdd",        F, T, None, "mnuAperture",                NB,  Plain,                                      0, "src/elevation/commands/clsCmdApertureAdd.cpp"},
    {59, "clsCmdBaseRRotate",        F, F, None, "mnuRRotate",                 NB,  Plain,                                      0, "src/import/commands/clsCmdBaseRRotate.h"},
    {60, "clsCmdBaseLRotate",        F, F, None, "mnuLRotate",                 NB,  Plain,                                      0, "src/import/commands/clsCmdBaseLRotate.h"},
    {61, "clsCmdRoomNoBatchEdit",    F, F, None, "mnuRoomNoBatchEdit",         NB,  Plain,                                      0, "src/rooms/commands/clsCmdRoomNoBatchEdit.cpp"},
    {62, "clsCmdCopyRoom",           F, F, None, "mnuRoomCopy",                NB,  Plain,                                      0, "src/rooms/commands/clsCmdCopyRoom.cpp"},
    {63, "clsCmdCopyRoomPaste",      F, F, None, "mnuRoomPaste",               NB,  Plain,                                      0, "src/rooms/commands/clsCmdCopyRoomPaste.cpp"},
    {64, "clsCmdMoveRoomGrab",       F, F, None, "mnuRoomRotate",              NB,  Plain,                                      0, "src/rooms/commands/clsCmdMoveRoomGrab.cpp"},
    {65, "clsCmdMoveRoom",           F, F, None, "mnuRoomMove",                NB,  Plain,                                      0, "src/rooms/commands/clsCmdMoveRoom.cpp"},
    {67, "clsCmdFileClipboardPaste", F, F, None, "mnuClipboardPaste",          NB,  Plain,                                      0, "src/data/commands/clsCmdFileClipboardPaste.cpp"},
};
// Computed from the array, so a new row is counted without a change here.
constexpr int kTableRows = sizeof(kTable) / sizeof(kTable[0]);

}  // namespace

// Searches by code because the class name is not unique: clsCmdBeam serves 23 and 56,
// clsCmdEnvironment 44 and 45. Codes 52 and 56 name no menu item or button, so the main window
// reaches them only as the alternatives of 29 and 23.
const CmdTableRow* Cmd_GetTableRow(short code) {
  for (const CmdTableRow& row : kTable)
    if (row.code == code) return &row;
  // Code 25, for example, ends here, and the caller has to test for it before it reads the row.
  return nullptr;
}

// Gives the whole table for walking through it; valid indexes run from 0 to the count less one. An
// index is not a code, because the codes have gaps: index 0 holds code 1, but index 6 holds code
// 8. A caller that does not need the count may pass nullptr.
const CmdTableRow* Cmd_TableRows(int* count) {
  if (count) *count = kTableRows;
  return kTable;
}

QStringList Cmd_MenuItemsOf(const CmdTableRow& row) {
  // Skipping empty parts gives an empty list for a row without items, such as code 4, rather than
  // a list with one empty name. The order of the names is kept and matters: Cmd_StartFromMenu
  // reads position 1 as the elevation mode, so mnuGatherElv must stay behind mnuGatherSet in row
  // 21.
  return QString::fromLatin1(row.menuItems).split(u' ', Qt::SkipEmptyParts);
}

// Compares whole names, with case, after splitting the row's text. A plain text search would be
// wrong here: "mnuRoomIn" is also the beginning of "mnuRoomInfo", and "mnuDelete" must find code
// 53 alone.
const CmdTableRow* Cmd_RowOfMenuItem(const QString& objectName) {
  // No row can match an empty name, so the walk, which splits the text of each row, is spared.
  if (objectName.isEmpty()) return nullptr;
  for (const CmdTableRow& row : kTable)
    if (Cmd_MenuItemsOf(row).contains(objectName)) return &row;
  return nullptr;
}

const CmdTableRow* Cmd_RowOfButton(int index) {
  // Needed because many rows hold this value: without the test the search would return the first
  // of them, code 1, and start a new drawing command for a button that has none.
  if (index == kNoButton) return nullptr;
  // Button numbers do not follow the codes: button 9 gives code 21 and button 100 gives code 4.
  // Buttons 13 and 14 stand in no row, so they yield nullptr and Cmd_StartFromButton returns
  // false.
  for (const CmdTableRow& row : kTable)
    if (row.button == index) return &row;
  return nullptr;
}

}  // namespace qdmx
