#pragma once
// Start-up of QDMX31: the single-instance check, the main window, and the
// system start-up that opens the drawing of the command line.
#include <QString>
#include <QStringList>

#include <memory>

namespace qdmx {

class frmMain;

// The name the running copy is known by (its single-instance lock).
inline constexpr const char* kProgramName = "QDMX31";

// Main: a second running copy shows "このアプリケーションを多重起動する事は出来ません"
// and gets nullptr; otherwise the main window is created, shown and loaded
// (Form_Load runs the system start-up). The caller runs the event loop.
std::unique_ptr<frmMain> Main(const QStringList& commandLine);

// Opens the drawing of the command line (IO_ReadCmdLine) and applies the
// layer table, else starts command 1; then reads the finish master.
void Tor_InitSystem();

// Stand-in for IO_ReadCmdLine while the drawing lifecycle is not linked in:
// data folder and drawing file from the command line, the drawing loaded into
// the plan view as it is; true when it was loaded.
bool Main_OpenCommandLineDrawing();

}  // namespace qdmx
