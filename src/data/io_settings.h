#pragma once
// The settings store: System.Ini in the program folder holds the master copy
// of the settings block of the system area (keys "0" to "99" of section
// "System"), plus the profile routines every INI file of the program goes
// through.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace qdmx::cad {
class CadDocument;
class CadControl;
}

namespace qdmx {

class IniDocument;

// ---- profile routines --------------------------------------------------------
// One key's value (empty default, 256-character buffer, trailing blanks
// removed); empty for an empty file, section or key name and when nothing is
// read. The file name is found without regard to letter case.
QString IO_GetIniString(const QString& file, const QString& section, const QString& key);
// Writes one key; false without writing for an empty file, section, key or
// value, and when the write fails.
bool IO_PutIniString(const QString& file, const QString& section, const QString& key, const QString& value);

// ---- the key table -----------------------------------------------------------
enum class SysFieldType { Color, Int16, Text };

struct SysIniField {
  int key;           // "0" .. "99"
  int offset;        // in the system area
  SysFieldType type;
  int64_t defInt;    // default of a number field
  const char* defText;  // default of a text field (UTF-8)
  int room;          // bytes of a text field
};

// Keys 0 to 99 in key order.
const std::array<SysIniField, 100>& systemIniFields();

inline constexpr const char* kSystemIniName = "System.Ini";
inline constexpr const char* kSystemIniSection = "System";

// The path of System.Ini in the program folder (found without regard to case).
QString IO_SystemIniPath();

// Writes one key's field into the area from its INI text: a number field
// takes the text when it is numeric and fits, a text field when it is not
// empty (cut to its room on a character boundary); otherwise the default.
bool IO_ApplySystemIniValue(cad::CadDocument& plan, const SysIniField& field, const QString& text);

// Fills the settings block of the drawing's area from System.Ini. A missing
// file: the message, a trace line, false, area unchanged.
bool IO_ReadIniFile(cad::CadDocument& plan);

// The INI text of every key's field as the drawing holds it (key order).
QStringList IO_SystemIniValues(const cad::CadDocument& plan);

// Master mode: writes the 100 values (index = key) into section "system" of
// System.Ini in one safe write; empty values are not written. False, file
// untouched, when the write fails or values does not hold 100 entries.
bool IO_WriteSystemIni(const QStringList& values);

// Section "Wheel", key "UPDOWN": pulling the wheel towards the user zooms in.
bool IO_GetWheelUpDown();
bool IO_PutWheelUpDown(bool pullZoomsIn);

// Applies the drawing's settings held in plan to target (palette entries 0
// to 20 and 31, the text font). Always true.
bool IO_SetEnvDataDocument(const cad::CadDocument& plan, cad::CadDocument& target);

}  // namespace qdmx
