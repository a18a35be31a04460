#pragma once
// The files through which the measuring program tells the host what
// happened: the confirmed formula (CALC/Calc.DAT), the end of the run
// (CALC/EXIT.DAT), and the open drawing (ZUMEN02.DAT in the program folder
// and the "前回" entry of VEDIDO.INI on the program's drive). CP932, CR LF,
// rewritten whole at every write.
#include <QString>

namespace qdmx::measure {

inline constexpr const char* kCalcFile = "CALC/Calc.DAT";
inline constexpr const char* kExitFile = "CALC/EXIT.DAT";
inline constexpr const char* kZumenFile = "ZUMEN02.DAT";
inline const QString kCalcFileFailed = QStringLiteral("計測結果を書き込めませんでした。");

// The formula text as the only line of Calc.DAT (the value is not written).
// A failed write shows a message and gives false: the run must not end.
bool Com_WriteCalcFile(double dValue, const QString& cFormula);
// "EXIT" as the only line of EXIT.DAT; a failed write is skipped.
bool Com_WriteExitFile();
// ZUMEN02.DAT (construction name, drawing name) and the VEDIDO.INI entry
// from the run state; a name that would break a line or the INI entry is
// not written, and a failed write is skipped.
void Com_WriteZumenFile();

QString Measure_CalcFilePath();
QString Measure_ExitFilePath();
QString Measure_ZumenFilePath();

}  // namespace qdmx::measure
