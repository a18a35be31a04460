/*
 * Edits the hatch of one item: SetHatchInfo fills the controls, the user changes them, and IsOK
 * and GetHatchInfo report the outcome. The pattern name travels in the Tag of the preview picture,
 * where the picker replaces it. Density is held as a slider step, so a scale is turned into a step
 * on the way in and the step into a scale on the way out.
 */
#include "rooms/frmCmdEditHatch.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "core/tor_groups.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "rooms/frmHatchSelect.h"

namespace qdmx {

QString EditHatch_CategoryLabel(short nCategory) {
  static const char* const kLabels[] = {"部屋", "面積", "長さ", "床・屋根", "巾木・屋根周長", "壁", "天井",
                                        "廻り縁", "梁", "通芯", "建具", "深さ", "文字"};
  // The table is indexed directly, so the range 0 to 12 has to be checked first.
  if (nCategory < 0 || nCategory > 12) return QString();
  return QString::fromUtf8(kLabels[nCategory]);
}

bool HatchForm_ShowPattern(HatchPicture& pic, const QString& cName) {
  pic.setBackground(Qt::white);
  // Set before the picture is loaded, because GetHatchInfo reads the pattern name from here
  // whether or not a picture was found.
  pic.Tag = cName;
  QPixmap p;
  if (!Hatch_LoadPicture(cName, p)) {
    pic.clearPicture();
    return false;
  }
  pic.setPicture(p);
  return true;
}

// With a drawing scale of 0.01 the steps stand for 50, 30 and 10, so a dScale of 30.05 gives step
// 1, while 40 is near none of them and gives 0.
short EditHatch_DensityStep(double dScale, double dDrawingScale) {
  static constexpr double kPitch[] = {0.5, 0.3, 0.1};
  // Written as a negated comparison so that NaN is turned away too; it also keeps the division
  // below from running with zero or a negative scale.
  if (!(dDrawingScale >= 1e-5)) return 0;
  for (short i = 0; i < 3; ++i)
    if (std::fabs(dScale - kPitch[i] / dDrawingScale) < 0.1) return i;
  return 0;
}

frmCmdEditHatch::frmCmdEditHatch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdEditHatch"));
  setWindowTitle(QStringLiteral("ハッチング編集"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* lay = new QVBoxLayout(this);

  auto* partRow = new QHBoxLayout;
  Label1 = new QLabel(QStringLiteral("選択部位　：　"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  lblPart = new QLabel(this);
  lblPart->setObjectName(QStringLiteral("lblPart"));
  lblPart->setMinimumWidth(110);
  partRow->addWidget(Label1);
  partRow->addWidget(lblPart, 1);
  lay->addLayout(partRow);

  auto* body = new QHBoxLayout;
  auto* frame = new QGroupBox(QStringLiteral("パターン"), this);
  auto* fl = new QVBoxLayout(frame);
  picHatch = new HatchPicture(QStringLiteral("picHatch"), frame);
  picHatch->setFixedSize(64, 64);
  fl->addWidget(picHatch, 0, Qt::AlignCenter);
  body->addWidget(frame);

  auto* values = new QGridLayout;
  imnAng = new QSpinBox(this);
  imnAng->setObjectName(QStringLiteral("imnAng"));
  imnAng->setRange(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  imnAng->setSuffix(QStringLiteral(" °"));
  imnFrame = new QSpinBox(this);
  imnFrame->setObjectName(QStringLiteral("imnFrame"));
  imnFrame->setRange(0, 255);  // the widths the pen width table has
  values->addWidget(new QLabel(QStringLiteral("角度"), this), 0, 0);
  values->addWidget(imnAng, 0, 1);
  values->addWidget(new QLabel(QStringLiteral("枠太さ"), this), 1, 0);
  values->addWidget(imnFrame, 1, 1);
  auto* density = new QHBoxLayout;
  density->addWidget(new QLabel(QStringLiteral("粗い"), this));
  sldHatch = new QSlider(Qt::Horizontal, this);
  sldHatch->setObjectName(QStringLiteral("sldHatch"));
  sldHatch->setRange(0, 2);
  // The default page step of 10 would jump from one end of the three steps to the other.
  sldHatch->setPageStep(1);
  sldHatch->setTickPosition(QSlider::TicksBelow);
  sldHatch->setTickInterval(1);
  sldHatch->setMinimumWidth(90);
  density->addWidget(sldHatch);
  density->addWidget(new QLabel(QStringLiteral("細かい"), this));
  values->addLayout(density, 2, 0, 1, 2);
  body->addLayout(values);
  lay->addLayout(body);

  Hatch_AddButtons(*this, *lay, cmdRet, QStringLiteral("OK"), QStringLiteral("キャンセル"));

  connect(picHatch, &QAbstractButton::clicked, this, [this] { onPicture(); });
  connect(cmdRet[0], &QPushButton::clicked, this, [this] {
    // IsOK reports this flag, so it is set before done ends the dialog.
    bOK_ = true;
    hide();
    QDialog::done(QDialog::Accepted);
  });
  connect(cmdRet[1], &QPushButton::clicked, this, [this] {
    bOK_ = false;
    hide();
    QDialog::done(QDialog::Rejected);
  });
}

void frmCmdEditHatch::SetHatchInfo(const QString& cName, int32_t, double dAngle, double dScale, int nFrame,
                                   short nCategory) {
  HatchForm_ShowPattern(*picHatch, cName);
  // A NaN or infinite angle becomes 0, as converting it to int would be undefined; 22.5 becomes 22
  // and 23.5 becomes 24.
  imnAng->setValue(static_cast<int>(std::isfinite(dAngle) ? roundHalfEven(dAngle) : 0));
  // Without an open view the scale stays 0, for which the density step is 0.
  double s = 0;
  if (cad::CadControl* plan = ctx().CBView) s = SystemArea(*plan).scale();
  sldHatch->setValue(EditHatch_DensityStep(dScale, s));
  imnFrame->setValue(nFrame);
  const QString label = EditHatch_CategoryLabel(nCategory);
  // An unknown category leaves the label as it was.
  if (!label.isEmpty()) lblPart->setText(label);
}

bool frmCmdEditHatch::GetHatchInfo(QString& cName, int32_t& nColor, double& dAngle, double& dScale,
                                   int& nFrame) const {
  cName = picHatch->Tag;
  nColor = -1;
  dAngle = imnAng->value();
  // The scale is rebuilt from the slider step, so a scale that matched no step on the way in is
  // not handed back unchanged.
  dScale = Tor_GetHatchScale(static_cast<short>(sldHatch->value()));
  // A scale below 0.1 is traced but still returned, and the result stays true.
  if (dScale < 0.1) Com_TraceError(QStringLiteral("frmCmdEditHatch.GetHatchInfo dScale ReturnZero"));
  nFrame = imnFrame->value();
  return true;
}

void frmCmdEditHatch::onPicture() {
  frmHatchSelect dlg(this);
  dlg.setData(picHatch->Tag, 0);
  ShowModal(&dlg);
  QString name;
  int32_t colour = 0;
  // Leaving the picker without a choice keeps the present pattern; a colour it returns is not
  // used.
  if (!dlg.GetData(name, colour)) return;
  HatchForm_ShowPattern(*picHatch, name);
}

}  // namespace qdmx
