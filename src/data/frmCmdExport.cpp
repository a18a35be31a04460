/*
 * Collects the file name and format of an export and leaves them in public members for the caller.
 * OK, cancel and the window box each set g_bResult before the dialog closes, so the caller reads
 * it, g_nFormat and txtFileName afterwards. The "..." button fills the name from a save dialog and
 * remembers it in the program context, which outlives this dialog object.
 */
#include "data/frmCmdExport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/program_context.h"
#include "platform/paths.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

// The name the save dialog last gave, offered again the next time (the
// dialog of the main window keeps it from one export to the next).
struct ExportDialogState {
  QString cLastRef;
};

}  // namespace

frmCmdExport::frmCmdExport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdExport"));
  setWindowTitle(kExportCaption);
  auto* lay = new QVBoxLayout(this);

  auto* name = new QGroupBox(QStringLiteral("ファイル名(拡張子は省略して下さい)"), this);
  auto* nl = new QHBoxLayout(name);
  txtFileName = new QLineEdit(name);
  txtFileName->setObjectName(QStringLiteral("txtFileName"));
  txtFileName->setMinimumWidth(320);
  cmdRef = new QPushButton(QStringLiteral("..."), name);
  cmdRef->setObjectName(QStringLiteral("cmdRef"));
  cmdRef->setFixedWidth(cmdRef->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
  nl->addWidget(txtFileName, 1);
  nl->addWidget(cmdRef);
  lay->addWidget(name);

  auto* format = new QGroupBox(QStringLiteral("フォーマット"), this);
  auto* fl = new QHBoxLayout(format);
  optDXF = new QRadioButton(QStringLiteral("DXF形式"), format);
  optDXF->setObjectName(QStringLiteral("optDXF"));
  optJWC = new QRadioButton(QStringLiteral("JWC形式"), format);
  optJWC->setObjectName(QStringLiteral("optJWC"));
  optSxf = new QRadioButton(QStringLiteral("SXF形式"), format);
  optSxf->setObjectName(QStringLiteral("optSxf"));
  for (QRadioButton* o : {optDXF, optJWC, optSxf}) fl->addWidget(o);
  fl->addStretch();
  // Checked before the handlers below are connected, so no handler runs here; g_nFormat already
  // has 0, the value for DXF.
  optDXF->setChecked(true);
  // A change of format fires toggled twice, once for the button going off and once for the one
  // going on. The test on lets only the new choice write g_nFormat.
  connect(optDXF, &QRadioButton::toggled, this, [this](bool on) { if (on) g_nFormat = 0; });
  connect(optJWC, &QRadioButton::toggled, this, [this](bool on) { if (on) g_nFormat = 1; });
  connect(optSxf, &QRadioButton::toggled, this, [this](bool on) { if (on) g_nFormat = 2; });
  lay->addWidget(format);

  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Otherwise Return in the name field would press one of these buttons, as Qt makes dialog
  // buttons auto-default.
  for (QPushButton* b : {cmdRef, cmdOK, cmdCancel}) b->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  lay->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &frmCmdExport::ok);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCmdExport::cancel);
  connect(cmdRef, &QPushButton::clicked, this, &frmCmdExport::reference);
}

void frmCmdExport::ok() {
  // Blanks alone count as no name. The trimming serves this test only; the field keeps its text as
  // typed.
  if (txtFileName->text().trimmed().isEmpty()) {
    MsgBox(kExportNoNameMessage, vbOKOnly, QStringLiteral("Check"));
    txtFileName->setFocus();
    return;
  }
  g_bResult = true;
  hide();
  done(QDialog::Accepted);
}

void frmCmdExport::cancel() {
  g_bResult = false;
  hide();
  done(QDialog::Rejected);
}

void frmCmdExport::reject() {
  // Escape also ends here. The flag is cleared again because an earlier showing of the same object
  // may have left it true.
  g_bResult = false;
  QDialog::reject();
}

void frmCmdExport::reference() {
  // A reference into the context, so the assignment further down changes the remembered name
  // itself.
  QString& last = ctx().part<ExportDialogState>().cLastRef;
  // The earlier name without its extension, so the format chosen now decides it.
  static const QRegularExpression ext(QStringLiteral(R"(\.[^./\\]{1,3}$)"));
  QString offered = last;
  // Cuts a last dot followed by one to three characters: "plan.dxf" is offered as "plan", while
  // "plan.jpeg" stays whole. Slashes are excluded from the match, so a dot in a folder name does
  // not count.
  offered.remove(ext);
  const QString chosen = GetSaveFileName(kExportRefTitle, driveRoot() + cRefFolder, kExportFilter, offered);
  // A cancelled save dialog changes neither the field nor the remembered name.
  if (chosen.isEmpty()) return;
  last = chosen;
  txtFileName->setText(chosen);
}

}  // namespace qdmx
