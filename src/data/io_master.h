#pragma once
// The finish master ZABMst.Dat of the data folder (kept as its raw lines in
// the program context, FinishMaster) and the parts file Check.Prt of the
// program folder.
//
// Master rows are TAB-separated, field 0 a kind letter: "A" part, "B" finish,
// "C" floor, "D" finish class, "E" wall part, "F" fitting, "G" skirting part,
// "I" floor part, "J" ceiling part, "K" cornice part; "H" and "Z" are not read.
#include <QString>
#include <QStringList>

namespace qdmx::cad {
class CadDocument;
}

namespace qdmx {

inline constexpr const char* kMasterFileName = "ZABMst.Dat";
inline constexpr const char* kPartFileName = "Check.Prt";

// Empties FinishMaster, then reads ZABMst.Dat of the data folder (g_cDataFolder,
// with or without its trailing separator) line by line. A missing file shows
// "物件データフォルダにZABMST.DAT がありません。" and returns false with the
// list empty; an empty file gives no lines and true.
bool IO_ReadMasterFile();

// The master lines now held (the program context's FinishMaster).
const QStringList& IO_MasterLines();

// Field i of a master line (0 = the kind letter); empty when the row is
// shorter. Fields are returned as they are, blanks included.
QString IO_MasterField(const QString& line, int i);
// The line split at TAB, padded with empty fields to at least minFields.
QStringList IO_MasterFields(const QString& line, int minFields = 0);

// Loads Check.Prt of the program folder into the view. False after a trace
// line when the file is missing (the view keeps its built-in "Check").
bool IO_LoadPartFile(cad::CadDocument& view);

}  // namespace qdmx
