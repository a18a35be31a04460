/*
 * Edits the drawing settings kept in the open drawing's system area. The constructor builds the
 * controls, fills the line-type lists and then loads the values, in that order because a stored
 * line type can be selected only once its list has entries. EnvSet_LoadControls and EnvSet_Save
 * share one set of offsets, so a field is read from where it is written. Changes live in the
 * controls and in the Tag of picHatch until CmdOK_Click saves them and applies them to the view.
 */
#include "measure/frmCmdEnvSet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

#include "cad/view/cad_control.h"
#include "core/com_combo.h"
#include "data/frmEnvironment.h"
#include "data/io_system_area.h"
#include "data/io_user_area.h"
#include "measure/measure_settings.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/frmHatchSelect.h"

namespace qdmx::measure {

namespace {

// Offsets in the system area of what the dialog edits.
constexpr int kColorOffsets[5] = {32, 44, 0, 4, 8};
// Types and widths interleave as 16-bit values: plan type 36, plan width 38, elevation type 40,
// elevation width 42. Index 0 is plan and 1 elevation in both tables.
constexpr int kLineTypeOffsets[2] = {36, 40};
constexpr int kLineWidthOffsets[2] = {38, 42};
constexpr int kDecimalOffsets[4] = {VMP_SYSTEM_DEC_AREA, VMP_SYSTEM_DEC_AREA_CALC, VMP_SYSTEM_DEC_LENG,
                                    VMP_SYSTEM_DEC_LENG_CALC};
constexpr int kHatchName = VMP_SYSTEM_HATCH_AREA;
constexpr int kHatchDensity = 88;
constexpr int kHatchAngle = 90;
constexpr int kHatchFrame = 92;
constexpr int kMaxWidth = 255;  // the widths the pen width table has

// Used in place of an empty stored name on loading and of an empty Tag on saving.
const QString kDefaultPattern = QStringLiteral("横線");

// The box is editable, so it can hold text outside its three items; CmdOK_Click checks it before
// saving.
QComboBox* decimalBox(const QString& name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  c->setMinimumWidth(56);
  return c;
}

QSpinBox* spin(const QString& name, int lo, int hi, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(lo, hi);
  s->setMinimumWidth(64);
  return s;
}

// The order must match kDecimalOffsets and the labels in the constructor, since all three are
// walked with the same index. i must be 0 to 3.
QComboBox* decimals(frmCmdEnvSet& f, int i) {
  QComboBox* boxes[4] = {f.cmbAreaBeam, f.cmbAreaCalBeam, f.cmbLengthBeam, f.cmbLengthCalBeam};
  return boxes[i];
}

}  // namespace

frmCmdEnvSet::frmCmdEnvSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdEnvSet"));
  setWindowTitle(kEnvSetCaption);
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lay->addLayout(top);

  auto* left = new QVBoxLayout;
  auto* fraColor = new QGroupBox(QStringLiteral("色"), this);
  auto* cg = new QGridLayout(fraColor);
  const char* colorLabels[5] = {"長さ拾い", "面積拾い", "背景色", "ラバー", "カーソル"};
  for (int i = 0; i < 5; ++i) {
    cmdColor[i] = new ColorButton(QStringLiteral("cmdColor_%1").arg(i), fraColor);
    cg->addWidget(new QLabel(QString::fromUtf8(colorLabels[i]), fraColor), i, 0);
    cg->addWidget(cmdColor[i], i, 1);
    // i is captured by value, so each button keeps its own index after the loop has ended.
    connect(cmdColor[i], &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });
  }
  left->addWidget(fraColor);

  auto* fraLine = new QGroupBox(QStringLiteral("線種・線幅"), this);
  auto* lg = new QGridLayout(fraLine);
  const char* typeLabels[2] = {"平面線種", "立面線種"};
  const char* widthLabels[2] = {"平面線幅", "立面線幅"};
  for (int i = 0; i < 2; ++i) {
    imcLineType[i] = new QComboBox(fraLine);
    imcLineType[i]->setObjectName(QStringLiteral("imcLineType_%1").arg(i));
    imcLineType[i]->setIconSize(QSize(60, 12));
    imcLineType[i]->setMinimumWidth(96);
    imnLineWidth[i] = spin(QStringLiteral("imnLineWidth_%1").arg(i), 0, kMaxWidth, fraLine);
    // Two grid rows for each drawing mode: i = 1 puts the type in row 2 and the width in row 3.
    lg->addWidget(new QLabel(QString::fromUtf8(typeLabels[i]), fraLine), 2 * i, 0);
    lg->addWidget(imcLineType[i], 2 * i, 1);
    lg->addWidget(new QLabel(QString::fromUtf8(widthLabels[i]), fraLine), 2 * i + 1, 0);
    lg->addWidget(imnLineWidth[i], 2 * i + 1, 1);
  }
  left->addWidget(fraLine);
  left->addStretch();
  top->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* fraHatch = new QGroupBox(QStringLiteral("面積拾い"), this);
  auto* hg = new QGridLayout(fraHatch);
  picHatch = new HatchPicture(QStringLiteral("picHatch"), fraHatch);
  picHatch->setFixedSize(64, 64);
  hg->addWidget(picHatch, 0, 0, 3, 1, Qt::AlignTop);
  auto* dens = new QHBoxLayout;
  dens->addWidget(new QLabel(QStringLiteral("粗い"), fraHatch));
  sldHatch = new QSlider(Qt::Horizontal, fraHatch);
  sldHatch->setObjectName(QStringLiteral("sldHatch"));
  sldHatch->setRange(0, 2);
  sldHatch->setPageStep(1);
  sldHatch->setTickPosition(QSlider::TicksBelow);
  sldHatch->setTickInterval(1);
  sldHatch->setMinimumWidth(72);
  dens->addWidget(sldHatch);
  dens->addWidget(new QLabel(QStringLiteral("細かい"), fraHatch));
  hg->addLayout(dens, 0, 1, 1, 2);
  // The range is that of int16_t, the type the angle is stored in, so the cast in EnvSet_Save
  // cannot change a value the box allows.
  imnAng = spin(QStringLiteral("imnAng"), std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(),
                fraHatch);
  imnFrame = spin(QStringLiteral("imnFrame"), 0, kMaxWidth, fraHatch);
  hg->addWidget(new QLabel(QStringLiteral("角度"), fraHatch), 1, 1, Qt::AlignRight);
  hg->addWidget(imnAng, 1, 2);
  hg->addWidget(new QLabel(QStringLiteral("枠太さ"), fraHatch), 2, 1, Qt::AlignRight);
  hg->addWidget(imnFrame, 2, 2);
  connect(picHatch, &QAbstractButton::clicked, this, [this] { picHatch_Click(); });
  right->addWidget(fraHatch);

  auto* fraDec = new QGroupBox(QStringLiteral("小数桁設定"), this);
  auto* dg = new QGridLayout(fraDec);
  cmbAreaBeam = decimalBox(QStringLiteral("cmbAreaBeam"), fraDec);
  cmbAreaCalBeam = decimalBox(QStringLiteral("cmbAreaCalBeam"), fraDec);
  cmbLengthBeam = decimalBox(QStringLiteral("cmbLengthBeam"), fraDec);
  cmbLengthCalBeam = decimalBox(QStringLiteral("cmbLengthCalBeam"), fraDec);
  const char* decLabels[4] = {"面積 (桁)", "面積計算", "周長", "周長計算"};
  for (int i = 0; i < 4; ++i) {
    // Two pairs of label and box in a row: i = 3 gives row 1, label column 2, box column 3.
    dg->addWidget(new QLabel(QString::fromUtf8(decLabels[i]), fraDec), i / 2, (i % 2) * 2);
    dg->addWidget(decimals(*this, i), i / 2, (i % 2) * 2 + 1);
  }
  right->addWidget(fraDec);
  right->addStretch();
  top->addLayout(right);

  auto* buttons = new QHBoxLayout;
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  CmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
  for (QPushButton* b : {CmdOK, CmdCancel}) {
    // Keeps Enter in a spin or combo box from pressing either button.
    b->setAutoDefault(false);
    b->setMinimumWidth(88);
  }
  buttons->addStretch();
  buttons->addWidget(CmdOK);
  buttons->addWidget(CmdCancel);
  lay->addLayout(buttons);
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
  connect(CmdCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

  EnvSet_InitLineTypes(*this);
  EnvSet_LoadControls(*this);
  setFixedSize(sizeHint());
}

void frmCmdEnvSet::cmdColor_Click(int index) {
  QColor c = Env_ToQColor(cmdColor[index]->colour());
  if (!ShowColorDialog(c)) return;  // cancelled: the colour stays
  cmdColor[index]->setColour(Env_FromQColor(c));
  // The paint sample shows the area colour.
  if (index == 1 && picHatch->Tag == kHatchPaintName) EnvSet_DrawHatchSample(*this, *picHatch, picHatch->Tag);
}

void frmCmdEnvSet::picHatch_Click() {
  frmHatchSelect picker(this);
  picker.setData(picHatch->Tag, static_cast<int32_t>(cmdColor[1]->colour()));
  ShowModal(&picker);
  QString name;
  int32_t colour = 0;
  if (!picker.GetData(name, colour)) return;
  // The colour goes onto the button before the sample is drawn, because the paint sample reads it
  // from there.
  cmdColor[1]->setColour(static_cast<uint32_t>(colour));
  EnvSet_DrawHatchSample(*this, *picHatch, name);
}

// All four boxes are checked before anything is stored, so a refusal leaves the drawing as it was
// and the dialog open at the first wrong box.
void frmCmdEnvSet::CmdOK_Click() {
  // The measuring commands format their values with these digits.
  for (int i = 0; i < 4; ++i) {
    QComboBox* box = decimals(*this, i);
    if (!EnvSet_IsDecimalText(box->currentText())) {
      MsgBox(kEnvSetDecimalMessage, vbExclamation, QStringLiteral("Check"));
      box->setFocus();
      return;
    }
  }
  EnvSet_Save(*this);
  Com_ApplyDrawSettings();
  done(QDialog::Accepted);
}

// Compares text, not numbers: " 3 " passes after trimming, while "03" and "3.0" are refused.
bool EnvSet_IsDecimalText(const QString& text) {
  const QString t = text.trimmed();
  return t == QLatin1String("2") || t == QLatin1String("3") || t == QLatin1String("4");
}

void EnvSet_InitLineTypes(frmCmdEnvSet& form) {
  const QList<QIcon> imgType = Env_LineTypeImages();
  for (QComboBox* combo : form.imcLineType) {
    // Emptied first, so that a second call does not add the types twice.
    combo->clear();
    if (imgType.isEmpty() || !Com_SetImage(*combo, imgType))
      Com_TraceError(QStringLiteral("EnvSet_InitLineTypes Com_SetImage FuncFail"));
  }
}

void EnvSet_LoadControls(frmCmdEnvSet& form) {
  cad::CadControl* view = Measure_DrawingView();
  // Without a drawing the controls keep the state they were built with.
  if (!view) return;
  const UserAreaRef a = UserAreaRef::reader(*view);
  for (int i = 0; i < 5; ++i) form.cmdColor[i]->setColour(static_cast<uint32_t>(a.getLong(kColorOffsets[i])));
  for (int i = 0; i < 2; ++i) {
    QComboBox* c = form.imcLineType[i];
    const int item = a.getInt(kLineTypeOffsets[i]);
    // A stored number outside the list selects nothing: with 5 entries, 0 to 4 are taken and 5 or
    // -2 gives -1.
    c->setCurrentIndex(item >= 0 && item < c->count() ? item : -1);
    // The spin box clamps to its range: a stored 300 shows as 255, and OK then stores 255.
    form.imnLineWidth[i]->setValue(a.getInt(kLineWidthOffsets[i]));
  }
  // A stored number outside the list is shown as it is: a 5 appears in the box and has to be
  // changed before OK goes through.
  for (int i = 0; i < 4; ++i) decimals(form, i)->setEditText(QString::number(a.getInt(kDecimalOffsets[i])));
  QString name = a.getStr(kHatchName, kSysHatchNameRoom);
  if (name.isEmpty()) name = kDefaultPattern;
  // Must follow the loading of the colours, because the paint sample takes its colour from
  // cmdColor[1].
  EnvSet_DrawHatchSample(form, *form.picHatch, name);
  // The density is loaded even while the paint pattern has the slider disabled, and EnvSet_Save
  // writes it back, so it is still there when a line pattern is chosen again.
  form.sldHatch->setValue(a.getInt(kHatchDensity));
  form.imnAng->setValue(a.getInt(kHatchAngle));
  form.imnFrame->setValue(a.getInt(kHatchFrame));
}

bool EnvSet_DrawHatchSample(frmCmdEnvSet& form, HatchPicture& pic, const QString& cName) {
  if (cName == kHatchPaintName) {
    pic.clearPicture();
    pic.setBackground(Env_ToQColor(form.cmdColor[1]->colour()));
    form.sldHatch->setEnabled(false);
  } else {
    pic.setBackground(Qt::white);
    QPixmap p;
    // A pattern without a picture shows an empty white sample.
    if (Hatch_LoadPicture(cName, p)) pic.setPicture(p);
    else pic.clearPicture();
    form.sldHatch->setEnabled(true);
  }
  // The picker and EnvSet_Save take the pattern name from this Tag. It is set even when no picture
  // was found, so a name without a picture is saved back unchanged.
  pic.Tag = cName;
  return true;
}

void EnvSet_Save(frmCmdEnvSet& form) {
  cad::CadControl* view = Measure_DrawingView();
  if (!view) return;
  const UserAreaRef a(*view, 0);
  for (int i = 0; i < 5; ++i) a.setLong(kColorOffsets[i], static_cast<int32_t>(form.cmdColor[i]->colour()));
  for (int i = 0; i < 2; ++i) {
    // No selection is index -1 and is stored as 0, the first line type.
    a.setInt(kLineTypeOffsets[i], static_cast<int16_t>(std::max(form.imcLineType[i]->currentIndex(), 0)));
    a.setInt(kLineWidthOffsets[i], static_cast<int16_t>(form.imnLineWidth[i]->value()));
  }
  // Relies on the check in CmdOK_Click; another caller has to make sure first that the texts are
  // valid digits.
  for (int i = 0; i < 4; ++i)
    a.setInt(kDecimalOffsets[i], static_cast<int16_t>(vbVal(decimals(form, i)->currentText())));
  const QString name = form.picHatch->Tag.isEmpty() ? kDefaultPattern : form.picHatch->Tag;
  a.setStr(kHatchName, kSysHatchNameRoom, name);
  a.setInt(kHatchDensity, static_cast<int16_t>(form.sldHatch->value()));
  a.setInt(kHatchAngle, static_cast<int16_t>(form.imnAng->value()));
  a.setInt(kHatchFrame, static_cast<int16_t>(form.imnFrame->value()));
  // Comes last so that the view is set from the values just written.
  IO_SetEnvData(*view);
}

}  // namespace qdmx::measure
