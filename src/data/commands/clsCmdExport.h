#pragma once
// Command 5 "外部出力": the plan written to a DXF, JWC or SXF (.SFC) file
// for other programs, through the drawing control's own writers, with the
// shown layers under their own names.
#include <QString>

#include <array>

#include "core/cmd_command.h"

namespace qdmx {

class clsCmdExport : public clsCmd {
 public:
  bool Execute(VertViewIf* Form) override;
  bool Eventaction(VertViewIf*, short, const QString&, double, int, short, double, double) override {
    return true;
  }
};

// The file an export of that format (0 DXF, 1 JWC, 2 SXF) writes for the
// typed name: "\" and "/" both separate folders; a name without a folder
// goes into ZAB5 at the root of the program's drive; a drive letter names
// that root too. The format's extension (".DXF", ".JWC", ".SFC") is
// appended unless the name already ends in it (any case; ".SXF" counts for
// SXF), and replaces the extension of another export format.
QString Export_TargetPath(const QString& cTyped, short nFormat);
// The same with another folder below the drive root for bare names
// ("ZAB4/") and other extensions for the three formats.
QString Export_TargetPathIn(const QString& cTyped, short nFormat, const QString& cFolder,
                            const std::array<QString, 3>& extensions);

inline const QString kExportPrompt = QStringLiteral("出力するフォーマットを選んでOKボタンを押してください。");
inline const QString kExportDoneMessage = QStringLiteral("ファイルへの出力が完了しました。");
inline const QString kExportFailedMessage = QStringLiteral("ファイルへの出力に失敗しました。");

}  // namespace qdmx
