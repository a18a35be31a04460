/*
 * Shows and checks the base data of the open drawing. The constructor builds and connects the
 * controls before it calls Form_Load, which fills them from the system area and the run state and
 * locks what may no longer change. CmdOK_Click stops at the first refusal, and on success puts the
 * name into the run state and the window caption. Height, memo and mode are not written to the
 * drawing here: they stay readable in txtHeight, memoText and pb_nDrawingMode, with pb_bOK telling
 * whether the dialog was confirmed.
 */
#include "measure/frmCmdBaseDataSet.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cad/view/cad_control.h"
#include "data/io_system_area.h"
#include "measure/frm_main.h"
#include "measure/measure_files.h"
#include "measure/measure_settings.h"
#include "measure/measure_state.h"
#include "platform/cp932.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "widgets/text_box.h"

namespace qdmx::measure {

namespace {

// A drawing without the layer counts as nothing measured, the same as an empty layer.
bool roomHas(cad::CadControl& view) {
  int n = 0;
  bool w, s, p;
  return view.GetLayerNameInfo(QStringLiteral("Room"), n, w, s, p) && view.LayerElements(n).Count() > 0;
}

// The comparison is strict and counts CP932 bytes, not characters: with a room of 40, a text of 39
// bytes passes and one of 40 is refused. A kanji takes two bytes.
bool fits(const QString& text, int room) { return isCp932Encodable(text) && cp932Length(text) < room; }

}  // namespace

frmCmdBaseDataSet::frmCmdBaseDataSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCmdBaseDataSet"));
  setWindowTitle(QStringLiteral("基本情報"));
  auto* lay = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  auto label = [&](const char* text) { grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, 0); };

  label("工事名称");
  txtConstructionName = new QLineEdit(this);
  txtConstructionName->setObjectName(QStringLiteral("txtConstructionName"));
  txtConstructionName->setEnabled(false);
  txtConstructionName->setMinimumWidth(260);
  grid->addWidget(txtConstructionName, row++, 1, 1, 2);

  label("図面名");
  txtDrawName = new TextBox(QStringLiteral("txtDrawName"), this);
  // The longest name plus the four bytes of the ending comes to kSysNameRoom - 1, which is still
  // below the room.
  txtDrawName->setMaxBytes(kSysNameRoom - 5);  // room for ".VMP" in the file name
  txtDrawName->setCp932Only(true);
  txtDrawName->setRefuseTabAndLineBreaks(true);
  grid->addWidget(txtDrawName, row++, 1, 1, 2);

  label("階高");
  txtHeight = new QLineEdit(this);
  txtHeight->setObjectName(QStringLiteral("txtHeight"));
  txtHeight->setAlignment(Qt::AlignRight);
  grid->addWidget(txtHeight, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("mm"), this), row++, 2);

  label("備考");
  txtMemo = new QPlainTextEdit(this);
  txtMemo->setObjectName(QStringLiteral("txtMemo"));
  txtMemo->setTabChangesFocus(true);
  txtMemo->setFixedHeight(txtMemo->fontMetrics().lineSpacing() * 4 + 12);
  grid->itemAtPosition(row, 0)->setAlignment(Qt::AlignTop);
  grid->addWidget(txtMemo, row++, 1, 1, 2);
  lay->addLayout(grid);

  fraDrawing = new QGroupBox(QStringLiteral("図面モード"), this);
  fraDrawing->setObjectName(QStringLiteral("fraDrawing"));
  auto* fl = new QHBoxLayout(fraDrawing);
  optPlane = new QRadioButton(QStringLiteral("平面図モード"), fraDrawing);
  optPlane->setObjectName(QStringLiteral("optPlane"));
  optElevational = new QRadioButton(QStringLiteral("立面図モード"), fraDrawing);
  optElevational->setObjectName(QStringLiteral("optElevational"));
  fl->addWidget(optPlane);
  fl->addWidget(optElevational);
  lay->addWidget(fraDrawing);
  // A change of mode fires toggled on both buttons; only the one switched on may set the mode.
  connect(optPlane, &QRadioButton::toggled, this, [this](bool on) {
    if (on) pb_nDrawingMode = 0;
  });
  connect(optElevational, &QRadioButton::toggled, this, [this](bool on) {
    if (on) pb_nDrawingMode = 1;
  });

  auto* buttons = new QHBoxLayout;
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // With no default button, Enter in a field does not close the dialog.
  for (QPushButton* b : {CmdOK, cmdCancel}) b->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(CmdOK);
  buttons->addWidget(cmdCancel);
  lay->addLayout(buttons);
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  lay->setSizeConstraint(QLayout::SetFixedSize);
  Form_Load();
}

void frmCmdBaseDataSet::Form_Load() {
  const RunState& r = Measure_Run();
  pb_nDrawingMode = Com_GetDrawMode();
  (pb_nDrawingMode == 1 ? optElevational : optPlane)->setChecked(true);
  cad::CadControl* view = Measure_DrawingView();
  // Without a view nothing counts as measured, and both modes stay open to choice.
  const bool measured = view && roomHas(*view);
  optPlane->setEnabled(!measured);
  optElevational->setEnabled(!measured);
  txtConstructionName->setText(r.g_cConstName);
  QString name, memo;
  double height = 0;
  if (view) {
    const SystemArea a(*view);
    name = a.fileName();
    height = a.roomHeight();
    memo = a.memo();
  }
  // A new drawing waiting for its scale has no name yet.
  if (r.g_bNeedScale) name.clear();
  else if (name.trimmed().isEmpty()) name = r.g_cZumenName;
  // By now the name is empty while the scale is pending, otherwise the stored one, or g_cZumenName
  // if that was blank. Whatever is not blank here locks the name box and the mode below.
  txtDrawName->setText(name);
  txtHeight->setText(vbStr(height));
  // The edit box works with a bare LF; memoText turns it back into CR LF.
  memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtMemo->setPlainText(memo);
  // A named drawing keeps its name and mode.
  if (!name.trimmed().isEmpty()) {
    txtDrawName->setEnabled(false);
    fraDrawing->setEnabled(false);
  }
  pb_bOK = false;
}

QString frmCmdBaseDataSet::memoText() const {
  QString memo = txtMemo->toPlainText();
  memo.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return memo;
}

void frmCmdBaseDataSet::CmdOK_Click() {
  auto refuse = [](QWidget* box, const QString& text) {
    MsgBox(text, vbOKOnly, QStringLiteral("Check"));
    box->setFocus();
  };
  const QString name = txtDrawName->text();
  if (name.trimmed().isEmpty()) return refuse(txtDrawName, kBaseDataNameMissing);
  // The name becomes the drawing's file name.
  if (!Measure_IsSafeDrawingName(name) || !fits(name, kSysNameRoom)) return refuse(txtDrawName, kBaseDataNameRefused);
  // The blank test comes before the numeric one so that an empty box gets the message about the
  // missing height.
  if (txtHeight->text().trimmed().isEmpty()) return refuse(txtHeight, kBaseDataHeightMissing);
  if (!vbIsNumeric(txtHeight->text())) return refuse(txtHeight, kBaseDataHeightNotNumber);
  // The memo is measured as it is stored, so a line break costs two bytes: "ab", a break and "cd"
  // count 6.
  if (!fits(memoText(), kSysMemoRoom)) return refuse(txtMemo, kBaseDataMemoTooLong);
  RunState& r = Measure_Run();
  r.g_cLoadedName = name;
  r.g_cZumenName = name;
  Measure_SetCaption(r.g_cDataFolder + r.g_cLoadedName);
  // done() does not pass through reject(), so the flag survives the closing.
  pb_bOK = true;
  hide();
  done(QDialog::Accepted);
}

void frmCmdBaseDataSet::reject() {
  pb_bOK = false;
  QDialog::reject();
}

}  // namespace qdmx::measure
