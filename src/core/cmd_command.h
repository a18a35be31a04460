#pragma once
// The contract every user operation follows. The command manager creates a
// command by its code, calls Execute once and, while the command waits for
// input, hands it the view events through Eventaction.
#include <QString>

namespace qdmx {

class VertViewIf;

// View event codes carried in nEvtID.
enum CmdEvent : short {
  kEvtButtonDown = 1,  // nButton (1 left, 2 right), dX, dY
  kEvtButtonUp = 2,    // nButton, dX, dY
  kEvtKey = 3,         // cValue (a single "\r" for Enter, "x" F9, "y" F10, texts of tool windows)
  kEvtNumber = 4,      // dValue, cValue "\r"
  kEvtStepBack = 6,    // F8
  kEvtCancel = 999,    // Esc, Cmd_Cancel, Cmd_CancelAll
};

class clsCmd {
 public:
  virtual ~clsCmd() = default;

  // True: may start on top of the running commands; False: they are cancelled first.
  bool bInterrupt = false;
  // True: after a normal end (any event but 999) the command starts again.
  bool bContinue = false;

  // Called once after creation. True: finished at once; False: waits for events.
  virtual bool Execute(VertViewIf* Form) = 0;
  // Called for every event while on top. True: the command has ended.
  virtual bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                           int nValue, short nButton, double dX, double dY) = 0;

  // Extra members that the factory calls for a few codes: clsCmdEnvironment
  // (codes 44, 45) and clsCmdBeam (code 56). Other commands ignore them.
  virtual void GetMode(bool bMaster) { (void)bMaster; }
  virtual void SetMode() {}
};

}  // namespace qdmx
