/*
 * Moves room, take-off, fitting and depth records between their structs and the user area bytes of
 * group elements. A getter checks that the element is a group and then reads at fixed offsets
 * through UserAreaRef; a setter makes its checks on element, texts and points first and only then
 * writes, so a refused record leaves the area as it was. Stored point counts decide how far the
 * coordinates run and, in take-off items, where the memo starts. Getter and setter of a record
 * repeat the same offsets and have to be changed together, or saved drawings are misread.
 */
#include "data/io_records.h"

#include "cad/document/cad_document.h"
#include "data/io_user_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/program_context.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace qdmx {

namespace {

void trace(const char* proc, const QString& what, const char* kind) {
  Com_TraceError(QString::fromLatin1(proc) + QLatin1Char(' ') + what + QLatin1Char(' ') + QString::fromLatin1(kind));
}

// The group element nElm of the view, with the checks every record operation makes.
bool checkGroupElm(cad::CadDocument& view, int32_t nElm, const char* proc, bool beep = false) {
  // The number is tested before the view is asked for the record, and the type only once a record
  // is there.
  if (nElm <= 0) {
    trace(proc, QStringLiteral("nElm"), "ArgFail");
    if (beep) Beep();
    return false;
  }
  const cad::ElementRecord* r = view.record(nElm);
  if (!r) {
    // This refusal stays silent even when beep is set; only a bad number or a wrong element type
    // sounds.
    trace(proc, QStringLiteral("elmGrp"), "Is Nothing");
    return false;
  }
  if (r->type() != cad::ElmType::Group) {
    trace(proc, QStringLiteral("elmGrp"), "ElmTypeFail");
    if (beep) Beep();
    return false;
  }
  return true;
}

// One text to be checked, with the name that goes into the trace line. It points to the caller's
// string without owning it, so it may be used only while that record lives.
struct TextField {
  const char* name;
  const QString* text;
  int room;
};

// Every text must fit its room before anything is written.
bool checkTexts(const char* proc, std::initializer_list<TextField> fields) {
  for (const TextField& f : fields) {
    if (!IO_TextFitsRoom(*f.text, f.room)) {
      trace(proc, QString::fromLatin1(f.name), "ArgFail");
      return false;
    }
  }
  return true;
}

bool checkPoints(const char* proc, int n, const std::vector<double>& x, const std::vector<double>& y) {
  // The vectors may be longer than n; only their first n entries are written. Shorter ones are
  // refused here because writePoints indexes them without a check.
  if (n < 0 || static_cast<int>(x.size()) < n || static_cast<int>(y.size()) < n) {
    trace(proc, QStringLiteral("nPCnt"), "ArgFail");
    return false;
  }
  return true;
}

// The number of points an area can hold from `first` on; a count read from
// the drawing never runs past it.
int boundedPointCount(const char* proc, const UserAreaRef& a, int first, int n) {
  // A point takes 16 bytes, two doubles. An area of 4340 bytes with first at 4267 has 73 bytes
  // left and so room for 4 points. An area that ends before first would give a negative count, and
  // std::clamp needs an upper bound not below its lower one.
  const int fit = std::max(0, (a.size() - first) / 16);
  if (n < 0 || n > fit) {
    trace(proc, QStringLiteral("nPCnt"), "ArgFail");
    return std::clamp(n, 0, fit);
  }
  return n;
}

// The vectors are resized to exactly n, so nothing of an earlier record stays. Coordinates
// alternate in the area: with first at 4267, point 2 has its x at 4299 and its y at 4307.
void readPoints(const UserAreaRef& a, int first, int n, std::vector<double>& x, std::vector<double>& y) {
  x.assign(static_cast<size_t>(n), 0.0);
  y.assign(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    x[static_cast<size_t>(i)] = a.getDouble(first + 16 * i);
    y[static_cast<size_t>(i)] = a.getDouble(first + 16 * i + 8);
  }
}

void writePoints(const UserAreaRef& a, int first, int n, const std::vector<double>& x, const std::vector<double>& y) {
  for (int i = 0; i < n; ++i) {
    a.setDouble(first + 16 * i, x[static_cast<size_t>(i)]);
    a.setDouble(first + 16 * i + 8, y[static_cast<size_t>(i)]);
  }
}

// Holds the installed query as a part of the program context; it stays null until
// IO_SetElvModeQuery is called.
struct ElvModeLink {
  ElvModeQuery q = nullptr;
};
// Returns a reference so that the same accessor serves installing and asking.
ElvModeQuery& elvModeQuery() { return ctx().part<ElvModeLink>().q; }

}  // namespace

// Passing nullptr takes the query out again, and the mode then reads 0.
void IO_SetElvModeQuery(ElvModeQuery query) { elvModeQuery() = query; }

short IO_CurrentElvMode() { return elvModeQuery() ? elvModeQuery()() : 0; }

// ---- RoomData ---------------------------------------------------------------------

constexpr int kRoomNoOffset = 7;

bool IO_GetRoomData(cad::CadDocument& view, int32_t nElm, RoomData& d) {
  if (!checkGroupElm(view, nElm, "IO_GetRoomData", true)) return false;
  const UserAreaRef a(view, nElm);
  // The fields are packed without padding: cStair starts at 2 and takes 5 bytes, so nRoomNo sits
  // at the odd offset 7. Laying a C++ struct over the area would not match this layout.
  d.nFinishClassCode = a.getInt(0);
  d.cStair = a.getStr(2, RoomData::kStairRoom);
  d.nRoomNo = a.getInt(kRoomNoOffset);
  d.cRoomName = a.getStr(9, RoomData::kRoomNameRoom);
  d.cPlaceName = a.getStr(137, RoomData::kPlaceNameRoom);
  d.nPartCount = a.getInt(265);
  d.dFloorArea = a.getDouble(267);
  d.dRoomLength = a.getDouble(275);
  d.dCeilingHeight = a.getDouble(283);
  d.dWoodsHeight = a.getDouble(291);
  d.nRoomType = a.getInt(299);
  d.cFormulaArea = a.getStr(301, RoomData::kFormulaAreaRoom);
  d.cFormulaLength = a.getStr(1325, RoomData::kFormulaLengthRoom);
  d.nElmNum = a.getInt(3168);
  d.bRoomFixed = a.getInt(3170) != 0;
  d.nRoomColor = a.getLong(3172);
  return true;
}

bool IO_GetRoomNumber(cad::CadDocument& view, int32_t nElm, int16_t& nRoomNo) {
  // Traces under the name IO_GetRoomData on purpose of equal log lines: a refused element reads
  // the same whichever of the two functions was called.
  if (!checkGroupElm(view, nElm, "IO_GetRoomData", true)) return false;
  nRoomNo = UserAreaRef(view, nElm).getInt(kRoomNoOffset);
  return true;
}

bool IO_SetRoomData(cad::CadDocument& view, int32_t nElm, const RoomData& d) {
  constexpr const char* proc = "IO_SetRoomData";
  if (!checkGroupElm(view, nElm, proc)) return false;
  if (!checkTexts(proc, {{"cStair", &d.cStair, RoomData::kStairRoom},
                         {"cRoomName", &d.cRoomName, RoomData::kRoomNameRoom},
                         {"cPlaceName", &d.cPlaceName, RoomData::kPlaceNameRoom},
                         {"cFormulaArea", &d.cFormulaArea, RoomData::kFormulaAreaRoom},
                         {"cFormulaLength", &d.cFormulaLength, RoomData::kFormulaLengthRoom}}))
    return false;
  // In offset order: a text that fills its room is followed at once by the next field.
  const UserAreaRef a(view, nElm);
  a.setInt(0, d.nFinishClassCode);
  a.setStr(2, RoomData::kStairRoom, d.cStair);
  a.setInt(kRoomNoOffset, d.nRoomNo);
  a.setStr(9, RoomData::kRoomNameRoom, d.cRoomName);
  a.setStr(137, RoomData::kPlaceNameRoom, d.cPlaceName);
  a.setInt(265, d.nPartCount);
  a.setDouble(267, d.dFloorArea);
  a.setDouble(275, d.dRoomLength);
  a.setDouble(283, d.dCeilingHeight);
  a.setDouble(291, d.dWoodsHeight);
  a.setInt(299, d.nRoomType);
  a.setStr(301, RoomData::kFormulaAreaRoom, d.cFormulaArea);
  a.setStr(1325, RoomData::kFormulaLengthRoom, d.cFormulaLength);
  a.setInt(3168, d.nElmNum);
  // Normalised to 1 or 0, so a record read with another non-zero value here comes back as 1 once
  // it is written.
  a.setInt(3170, d.bRoomFixed ? 1 : 0);
  a.setLong(3172, d.nRoomColor);
  return true;
}

// ---- GatherData -------------------------------------------------------------------

bool IO_GetGatherData(cad::CadDocument& view, int32_t nElm, GatherData& d) {
  constexpr const char* proc = "IO_GetGatherData";
  if (!checkGroupElm(view, nElm, proc)) return false;
  const UserAreaRef a(view, nElm);
  d.nDetailNum = a.getInt(0);
  d.cPartsCode = a.getStr(2, GatherData::kPartsCodeRoom);
  d.cFinishCode = a.getStr(6, GatherData::kFinishCodeRoom);
  d.bRect = a.getInt(17);
  d.cReserve1 = a.getStr(19, GatherData::kReserve1Room);
  d.nCount = a.getInt(69);
  d.dArea = a.getDouble(71);
  d.dLeng = a.getDouble(79);
  d.cReserve2 = a.getStr(87, GatherData::kReserve2Room);
  d.cAreaFormula = a.getStr(1111, GatherData::kAreaFormulaRoom);
  d.cLengFormula = a.getStr(3239, GatherData::kLengFormulaRoom);
  d.nElmNum = a.getInt(4263);
  // The stored count is limited to what the area can hold before it is used for reading points or
  // placing the memo.
  const int n = boundedPointCount(proc, a, GatherData::kPointsOffset, a.getInt(4265));
  // Reports the limited count, so nPCnt agrees with the sizes of dPolyX and dPolyY and the record
  // passes checkPoints when it is written back.
  d.nPCnt = static_cast<int16_t>(n);
  readPoints(a, GatherData::kPointsOffset, n, d.dPolyX, d.dPolyY);
  // The memo follows the last point: with 4 points it starts at 4267 + 64 = 4331.
  d.cMemo = a.getStr(GatherData::memoOffset(n), kRoomToEnd);
  return true;
}

bool IO_SetGatherData(cad::CadDocument& view, int32_t nElm, const GatherData& d) {
  constexpr const char* proc = "IO_SetGatherData";
  if (!checkGroupElm(view, nElm, proc)) return false;
  if (!checkTexts(proc, {{"cPartsCode", &d.cPartsCode, GatherData::kPartsCodeRoom},
                         {"cFinishCode", &d.cFinishCode, GatherData::kFinishCodeRoom},
                         {"cReserve1", &d.cReserve1, GatherData::kReserve1Room},
                         {"cReserve2", &d.cReserve2, GatherData::kReserve2Room},
                         {"cAreaFormula", &d.cAreaFormula, GatherData::kAreaFormulaRoom},
                         {"cLengFormula", &d.cLengFormula, GatherData::kLengFormulaRoom},
                         {"cMemo", &d.cMemo, kRoomToEnd}}))
    return false;
  // Has to pass before any write, since nPCnt also fixes where the memo goes.
  if (!checkPoints(proc, d.nPCnt, d.dPolyX, d.dPolyY)) return false;
  const UserAreaRef a(view, nElm);
  a.setInt(0, d.nDetailNum);
  a.setStr(2, GatherData::kPartsCodeRoom, d.cPartsCode);
  a.setStr(6, GatherData::kFinishCodeRoom, d.cFinishCode);
  a.setInt(17, d.bRect);
  a.setStr(19, GatherData::kReserve1Room, d.cReserve1);
  a.setInt(69, d.nCount);
  a.setDouble(71, d.dArea);
  a.setDouble(79, d.dLeng);
  a.setStr(87, GatherData::kReserve2Room, d.cReserve2);
  a.setStr(1111, GatherData::kAreaFormulaRoom, d.cAreaFormula);
  a.setStr(3239, GatherData::kLengFormulaRoom, d.cLengFormula);
  a.setInt(4263, d.nElmNum);
  a.setInt(4265, d.nPCnt);
  writePoints(a, GatherData::kPointsOffset, d.nPCnt, d.dPolyX, d.dPolyY);
  // Going from 4 points to 3 moves the memo from 4331 to 4315. To change the points, read the
  // whole record, alter it and write it all back; a new count alone would make the memo start
  // inside old coordinates.
  a.setStr(GatherData::memoOffset(d.nPCnt), kRoomToEnd, d.cMemo);
  return true;
}

// ---- FitsData ---------------------------------------------------------------------

bool IO_FitsHasTwoPolygons(const QString& groupName) {
  // The empty part before a leading "_" counts too: "_R1_L2_F3" splits into 4 parts and means one
  // polygon, while "_R1_R2_L2_F3" splits into 5 and means two.
  return !groupName.isEmpty() && groupName.split(QLatin1Char('_')).size() >= 5;
}

bool IO_GetFitsData(cad::CadDocument& view, int32_t nElm, FitsData& d) {
  constexpr const char* proc = "IO_GetFitsData";
  if (!checkGroupElm(view, nElm, proc)) return false;
  const QString name = view.GetGroupData(nElm);
  // The group name tells how many polygons the area holds, so without a name the points cannot be
  // read and the record is refused.
  if (name.isEmpty()) {
    trace(proc, QStringLiteral("GetGroupData"), "MethodFail");
    return false;
  }
  const UserAreaRef a(view, nElm);
  d.nFitsFlag = a.getInt(0);
  d.dArea = a.getDouble(2);
  d.cMark = a.getStr(10, FitsData::kMarkRoom);
  d.nReserve = a.getInt(20);
  d.nWallDetailNum = a.getInt(22);
  d.cLabel = a.getStr(24, FitsData::kLabelRoom);
  const int perPolygon = a.getInt(1048);
  const int polygons = IO_FitsHasTwoPolygons(name) ? 2 : 1;
  // The stored count is per polygon, so it is multiplied before being compared with the room left
  // in the area.
  const int total = boundedPointCount(proc, a, FitsData::kPointsOffset, perPolygon * polygons);
  // When the area is too short, the points that fit are shared out evenly. A stored 4 with two
  // polygons needs 8 points; if only 7 fit, nPCnt becomes 3 and 6 points are read.
  d.nPCnt = static_cast<int16_t>(total == perPolygon * polygons ? perPolygon : total / polygons);
  readPoints(a, FitsData::kPointsOffset, d.nPCnt * polygons, d.dPolyX, d.dPolyY);
  return true;
}

bool IO_SetFitsData(cad::CadDocument& view, int32_t nElm, const FitsData& d) {
  constexpr const char* proc = "IO_SetFitsData";
  if (!checkGroupElm(view, nElm, proc)) return false;
  if (!checkTexts(proc, {{"cMark", &d.cMark, FitsData::kMarkRoom}, {"cLabel", &d.cLabel, FitsData::kLabelRoom}}))
    return false;
  // The name must already be set on the group when the record is written, because it decides how
  // many points are stored. An empty name counts as one polygon here.
  const int polygons = IO_FitsHasTwoPolygons(view.GetGroupData(nElm)) ? 2 : 1;
  // With two polygons and nPCnt 4, each vector must hold at least 8 values.
  if (!checkPoints(proc, d.nPCnt * polygons, d.dPolyX, d.dPolyY)) return false;
  const UserAreaRef a(view, nElm);
  a.setInt(0, d.nFitsFlag);
  a.setDouble(2, d.dArea);
  a.setStr(10, FitsData::kMarkRoom, d.cMark);
  a.setInt(20, d.nReserve);
  a.setInt(22, d.nWallDetailNum);
  a.setStr(24, FitsData::kLabelRoom, d.cLabel);
  a.setInt(1048, d.nPCnt);
  writePoints(a, FitsData::kPointsOffset, d.nPCnt * polygons, d.dPolyX, d.dPolyY);
  return true;
}

// ---- DepthData --------------------------------------------------------------------

bool IO_GetDepthData(cad::CadDocument& view, int32_t nElm, DepthData& d) {
  if (!checkGroupElm(view, nElm, "IO_GetDepthData")) return false;
  const UserAreaRef a(view, nElm);
  d.nDepthFlag = a.getInt(0);
  d.nWallDetailNum = a.getInt(4);
  d.dLeng = a.getDouble(6);
  d.dDepth = a.getDouble(14);
  d.bRect = a.getInt(22);
  // Read without a fixed room: the formula takes what is left of the area from offset 24.
  d.cFormula = a.getStr(24, kRoomToEnd);
  return true;
}

bool IO_SetDepthData(cad::CadDocument& view, int32_t nElm, const DepthData& d) {
  constexpr const char* proc = "IO_SetDepthData";
  if (!checkGroupElm(view, nElm, proc)) return false;
  if (!checkTexts(proc, {{"cFormula", &d.cFormula, kRoomToEnd}})) return false;
  const UserAreaRef a(view, nElm);
  a.setInt(0, d.nDepthFlag);
  a.setInt(4, d.nWallDetailNum);
  a.setDouble(6, d.dLeng);
  a.setDouble(14, d.dDepth);
  a.setInt(22, d.bRect);
  // Has to stay the last field, since its length is open and anything behind it would have no
  // fixed offset.
  a.setStr(24, kRoomToEnd, d.cFormula);
  return true;
}

}  // namespace qdmx
