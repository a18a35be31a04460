#pragma once
// Room paste (code 63): the copied room comes from the element clipboard
// hidden at the origin and follows the cursor, turned with F10, mirrored
// with F9 or turned by a typed angle; a click places it there, Enter on the
// copied room's own place. The placed copy is a new room (new name, the next
// number) with its child groups renamed after it, and the room dialog asks
// for its record: Cancel there, Esc, or a failure leaves the drawing as it
// was before the paste.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "rooms/room_drag.h"
#include "core/cmd_command.h"

namespace qdmx {

namespace cad {
class CadControl;
class CadDocument;
}  // namespace cad

class clsCmdCopyRoomPaste : public clsCmd {
 public:
  clsCmdCopyRoomPaste();
  ~clsCmdCopyRoomPaste() override;
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf* Form, short nEvtID, const QString& cValue, double dValue,
                   int nValue, short nButton, double dX, double dY) override;

  const RoomDragAngle& drag() const { return drag_; }
  double baseX() const { return dBaseX_; }
  double baseY() const { return dBaseY_; }
  int16_t nextRoomNo() const { return nRoomNo_; }
  const std::vector<int32_t>& pasted() const { return nPasteElm_; }

 private:
  // Mode 0 pastes (True when something came); mode -1 deletes what was pasted.
  bool Paste_FromClipboard(int nMode);
  void Paste_DragMode(int nMode, double dAngle);
  // True when a room was placed (and its dialog, when it has a name text, accepted).
  bool Paste_Place(double dX, double dY);
  int16_t Paste_GetMaxRoomNo();
  // Ends the command: drag display off, the pasted elements deleted.
  bool finish(bool bPlaced);

  int16_t nRoomNo_ = 1;
  std::vector<int32_t> nPasteElm_;  // newest first
  std::vector<bool> bVisible_;      // each one's visibility when pasted
  std::vector<int32_t> nDragElm_;   // the pasted elements on layer "Room"
  double dBaseX_ = 0, dBaseY_ = 0;  // the copied room's base point
  RoomDragAngle drag_;
  struct SavedLayer {
    int n = 0;
    QString name;
    bool working = false, shown = false, pickable = false;
  };
  std::vector<SavedLayer> layers_;  // the layer flags before the paste
  // The clipboard read on its own: the records of the copied groups, also
  // where the drawing already has groups of the same names.
  std::unique_ptr<cad::CadDocument> copy_;
};

// The base point of a marker text: every "CLIPBORD_COPY_POINT=" (any case)
// taken out, the rest split at ","; True when the first two parts are finite
// numbers.
bool Paste_ReadMarker(const QString& cText, double& dX, double& dY);

}  // namespace qdmx
