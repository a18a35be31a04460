#pragma once
// 外部出力: the file name and the format (DXF, JWC or SXF) of an export of
// the plan. Both programs export through it.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qdmx {

class frmCmdExport : public QDialog {
  Q_OBJECT
 public:
  explicit frmCmdExport(QWidget* parent = nullptr);

  // True when OK closed the dialog with a file name.
  bool g_bResult = false;
  // 0 DXF, 1 JWC, 2 SXF.
  short g_nFormat = 0;
  // Where the save dialog of "..." starts, below the drive root.
  QString cRefFolder = QStringLiteral("ZAB5/");

  QLineEdit* txtFileName = nullptr;
  QPushButton* cmdRef = nullptr;
  QRadioButton* optDXF = nullptr;
  QRadioButton* optJWC = nullptr;
  QRadioButton* optSxf = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

 public slots:
  void reject() override;  // the window box counts as キャンセル

 private:
  void ok();
  void cancel();
  void reference();
};

inline const QString kExportCaption = QStringLiteral("外部出力");
inline const QString kExportNoNameMessage = QStringLiteral("ファイル名を入力して下さい");
inline const QString kExportRefTitle = QStringLiteral("保存先の指定");
// The save dialog's filter: every extension an export may carry, either case.
inline const QString kExportFilter =
    QStringLiteral("図面ファイル (*.JWC *.DXF *.SXF *.SFC *.jwc *.dxf *.sxf *.sfc)");

}  // namespace qdmx
