#pragma once
// The system's records in the user areas of group elements, byte for byte at
// fixed offsets (no header, key or version), and the order numbers of
// outline elements. Texts are QString here and CP932 only in the area; a
// setter refuses (false, trace line, nothing written) a text that does not
// fit its room in CP932 bytes or holds a character CP932 lacks.
#include <QString>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

class VertViewIf;

// Room on the group element of "_R", "_O" or "_C" groups; 3,176 bytes.
struct RoomData {
  int16_t nFinishClassCode = 0;  // 0
  QString cStair;                // 2, 5 bytes ("GG" outer areas, "ZZ" misc areas)
  int16_t nRoomNo = 0;           // 7
  QString cRoomName;             // 9, 128
  QString cPlaceName;            // 137, 128
  int16_t nPartCount = 0;        // 265
  double dFloorArea = 0;         // 267, m²
  double dRoomLength = 0;        // 275, m
  double dCeilingHeight = 0;     // 283, mm
  double dWoodsHeight = 0;       // 291, mm
  int16_t nRoomType = 0;         // 299: 0 inner room, 1 outer area, 2 misc area
  QString cFormulaArea;          // 301, 1024
  QString cFormulaLength;        // 1325, 1843
  int16_t nElmNum = 0;           // 3168
  bool bRoomFixed = false;       // 3170, any non-zero reads true
  int32_t nRoomColor = 0;        // 3172, RGB

  static constexpr int kStairRoom = 5;
  static constexpr int kRoomNameRoom = 128;
  static constexpr int kPlaceNameRoom = 128;
  static constexpr int kFormulaAreaRoom = 1024;
  static constexpr int kFormulaLengthRoom = 1843;
  static constexpr int kSize = 3176;
};

// Take-off item on the group element of "_A", "_L" or "_P" groups.
struct GatherData {
  int16_t nDetailNum = 0;       // 0
  QString cPartsCode;           // 2, 4
  QString cFinishCode;          // 6, 11
  int16_t bRect = 0;            // 17
  QString cReserve1;            // 19, 50
  int16_t nCount = 0;           // 69
  double dArea = 0;             // 71
  double dLeng = 0;             // 79
  QString cReserve2;            // 87, 1024
  QString cAreaFormula;         // 1111, 2128
  QString cLengFormula;         // 3239, 1024
  int16_t nElmNum = 0;          // 4263
  int16_t nPCnt = 0;            // 4265, N
  std::vector<double> dPolyX;   // 4267 + 16i
  std::vector<double> dPolyY;   // 4275 + 16i
  QString cMemo;                // 4267 + 16N, to the end

  static constexpr int kPartsCodeRoom = 4;
  static constexpr int kFinishCodeRoom = 11;
  static constexpr int kReserve1Room = 50;
  static constexpr int kReserve2Room = 1024;
  static constexpr int kAreaFormulaRoom = 2128;
  static constexpr int kLengFormulaRoom = 1024;
  static constexpr int kPointsOffset = 4267;
  static int memoOffset(int n) { return kPointsOffset + 16 * n; }
};

// Fitting or opening on the group element of a "_F" group.
struct FitsData {
  int16_t nFitsFlag = 0;         // 0
  double dArea = 0;              // 2
  QString cMark;                 // 10, 10 ("&OPENMARK&" for an opening)
  int16_t nReserve = 0;          // 20
  int16_t nWallDetailNum = 0;    // 22
  QString cLabel;                // 24, 1024
  int16_t nPCnt = 0;             // 1048, points per polygon N
  std::vector<double> dPolyX;    // 1050 + 16i; N points, or 2N in a shared wall
  std::vector<double> dPolyY;    // 1058 + 16i

  static constexpr int kMarkRoom = 10;
  static constexpr int kLabelRoom = 1024;
  static constexpr int kPointsOffset = 1050;
};

// Depth on the group element of a "_D" group.
struct DepthData {
  int16_t nDepthFlag = 1;        // 0
                                 // 2-3 reserved, never written
  int16_t nWallDetailNum = 0;    // 4
  double dLeng = 0;              // 6, m
  double dDepth = 0;             // 14, m
  int16_t bRect = 0;             // 22
  QString cFormula;              // 24, to the end
};

// The room record of the drawing window: read from the elevation view CB
// while the development view is shown and the take-off works in it, else
// from the plan view CBView (both from the program context).
bool IO_GetRoomData(VertViewIf* form, int32_t nElm, RoomData& data);
// The same on a given view.
bool IO_GetRoomData(cad::CadDocument& view, int32_t nElm, RoomData& data);
// The same on a view given by the caller (a hidden control holding another
// drawing of the folder), with the same refusals.
inline bool IO_GetRoomData2(cad::CadDocument& view, int32_t nElm, RoomData& data) {
  return IO_GetRoomData(view, nElm, data);
}
// The room number alone, with IO_GetRoomData's refusals: the room dialog
// asks it of every room each time it opens, and decodes no text for it.
bool IO_GetRoomNumber(cad::CadDocument& view, int32_t nElm, int16_t& nRoomNo);
bool IO_SetRoomData(cad::CadDocument& view, int32_t nElm, const RoomData& data);
bool IO_GetGatherData(cad::CadDocument& view, int32_t nElm, GatherData& data);
bool IO_SetGatherData(cad::CadDocument& view, int32_t nElm, const GatherData& data);
bool IO_GetFitsData(cad::CadDocument& view, int32_t nElm, FitsData& data);
bool IO_SetFitsData(cad::CadDocument& view, int32_t nElm, const FitsData& data);
bool IO_GetDepthData(cad::CadDocument& view, int32_t nElm, DepthData& data);
bool IO_SetDepthData(cad::CadDocument& view, int32_t nElm, const DepthData& data);

// True when a fitting group's own name ("_R1_L2_F3") marks a wall shared by
// two rooms: five or more "_"-separated parts.
bool IO_FitsHasTwoPolygons(const QString& groupName);

// The elevation take-off flag that IO_GetRoomData (form) consults. The
// take-off engine installs its Gather_GetElvMode here; none installed reads 0.
using ElvModeQuery = short (*)();
void IO_SetElvModeQuery(ElvModeQuery query);
short IO_CurrentElvMode();

// ---- order numbers of outline elements (Int16 at offset 0) ---------------------
// Element i of the list gets i + 1.
bool IO_SetLineElmData(cad::CadDocument& view, const std::vector<int32_t>& nElm, int count);
// Numbers a sequence that may hold several closed loops, loop j position k
// as j * 100 + k + 1; a loop closes when, from its third element on, an end
// lies less than 1 mm (|dx| + |dy|) from an end of its first element.
// Elements after the last closing form an unclosed loop that is not counted.
bool IO_SetLineElmDataAry(cad::CadDocument& view, const std::vector<int32_t>& nElm, int count,
                          std::vector<int>& loopLengths, int& loopCount);
// Numbers loops already known: loop j has loopLengths[j] elements, taken in turn.
bool IO_SetLineElmDataRectAry(cad::CadDocument& view, const std::vector<int32_t>& nElm,
                              const std::vector<int>& loopLengths, int loopCount);
// The same in the elevation view CB of the drawing window.
bool IO_SetLineElmDataRectAry(VertViewIf* form, const std::vector<int32_t>& nElm,
                              const std::vector<int>& loopLengths, int loopCount);

// Copies the whole user area of one element onto another (either view), in
// 2-byte words; the target's bytes beyond the copied words stay.
bool IO_CopyUserData(cad::CadDocument& source, cad::CadDocument& target, int32_t nElmOrg, int32_t nElmCopy);

}  // namespace qdmx
