#pragma once
// 部屋線重複確認 (code 57): finds room outlines drawn twice, whole rooms or
// single lines and arcs of layer "Room" lying fully or partly on each other,
// and highlights them on the plan view until Esc. The drawing is not changed.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdChkOverlap : public clsCmd {
 public:
  // True (finished) when the dialog was cancelled; otherwise the findings
  // stay highlighted until Esc.
  bool Execute(VertViewIf* Form) override;
  // Everything but the cancel event (Esc, or another command starting) is ignored.
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue, int nValue,
                   short nButton, double dX, double dY) override;

  bool ChkOverlap_Start(VertViewIf* Form);
  // Rooms whose every outline element has a twin in another room's outline.
  bool ChkOverlap_CheckRoom(VertViewIf* Form);
  // Outline lines and arcs fully (nRet 0) or partly (nRet 1) on each other.
  bool ChkOverlap_CheckElm(VertViewIf* Form);

  short mode() const { return nRet_; }
  const QStringList& flaggedRooms() const { return cNames_; }
  const std::vector<int32_t>& flaggedElements() const { return nElms_; }

 private:
  short nRet_ = -1;           // -1 cancelled, 0 full, 1 partial, 2 rooms
  QStringList cNames_;         // room mode
  std::vector<int32_t> nElms_;  // figure modes
};

}  // namespace qdmx
