#pragma once
// The hand-over files the estimating host reads to learn which drawing of
// which construction was worked on last: Zumen01.Dat in the program folder
// and the "前回" section of VEDIDO.INI on the program's drive.
#include <QString>

namespace qdmx {

inline constexpr const char* kZumenFileName = "Zumen01.Dat";
inline const QString kVedidoIniWindowsPath = QStringLiteral("\\ZAB5\\QD\\SYSTEM\\VEDIDO.INI");
inline const QString kVedidoSection = QStringLiteral("前回");

// A data folder as the program keeps it: "/" separators, blanks trimmed, a
// trailing "/" (an empty text stays empty).
QString IO_NormaliseDataFolder(const QString& folder);
// The construction name of a data folder: its last folder name.
QString IO_ConstNameOf(const QString& dataFolder);

// True when text may stand as a key or value of VEDIDO.INI: not empty and
// without "=", "[", "]" or line breaks.
bool IO_IsSafeIniText(const QString& text);

QString IO_ZumenFilePath();
QString IO_VedidoIniPath();

// The drawing name handed over: g_cFileName less its last four characters
// when it is longer than four, else the plan drawing's stored name.
QString IO_HandOverDrawingName();

// Writes Zumen01.Dat (construction name, drawing name, each ended by CR LF,
// CP932) and then the VEDIDO.INI entry. False when Zumen01.Dat could not be
// written; a refused or failed VEDIDO.INI write only leaves a trace line.
bool IO_WriteZumenFile();

// IO_WriteZumenFile for callers that go on when it fails: a failure shows
// the warning below and is traced; the caller's step still succeeds.
void IO_WriteZumenFileOrWarn(const QString& caller);
inline const QString kHandOverWarning = QStringLiteral("引継ぎファイルの書き込みに失敗しました。");

}  // namespace qdmx
