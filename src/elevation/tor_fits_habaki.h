#pragma once
// Fittings and the skirtings they interrupt: the skirting take-off under a
// new fitting, the fitting's term taken off its length, and the flag every
// new fitting record carries.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qdmx::cad {
class CadControl;
}

namespace qdmx {

class VertViewIf;
struct FitsData;

// The skirting take-off item that a window over the box of the footprint
// points picks: layer "Leng" on the plan view CBView, "Area" on the
// development view. Only length items ("_L" last) of the room cRoomGroup
// (such as _R12; empty: any room) whose part is a skirting count; the first
// picked wins. True with its group name when one was found.
bool Tor_FindHabakiGather(cad::CadControl& view, const std::vector<double>& X, const std::vector<double>& Y,
                          int n, const QString& cRoomGroup, QString& cGroup);

// Appends "-" and the term to the length formula of each listed skirting
// item and evaluates it again (marks valued as lengths), rounded to the
// length decimals. Items without record, or of another part, are passed
// over; so is a term with which the formula would no longer evaluate. True.
bool Tor_AddFitsToHabaki(cad::CadControl& view, const QStringList& cNames, int nCount, const QString& cLabel);

// The flag of every new fitting or opening record: True (-1).
int16_t Tor_GetFitsFlag(VertViewIf* Form, const FitsData& data);

}  // namespace qdmx
