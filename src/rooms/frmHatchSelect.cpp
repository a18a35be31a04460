/*
 * Lets the user pick a hatch pattern by its preview and gives the shared helpers for names,
 * pictures and dialog buttons. Names come from HATCH.INI into names_; the scroll value picks a
 * page, showPage puts that page's names and bitmaps into the six boxes, and a click copies a name
 * into txtHatch. That label is itself the selection: setData fills it before the dialog is shown,
 * onOk tests it and GetData reads it back. The list is read again on each scroll and each click,
 * so the page and the names must be worked out together.
 */
#include "rooms/frmHatchSelect.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "cad/view/hatch_patterns.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/ui_seam.h"

namespace qdmx {

namespace {

constexpr int kMaxHatchKey = 100;
constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;
constexpr int kPageNames = 2;  // each scroll step moves the view by two names

}  // namespace

// Reading stops at the first gap, so a name's index in the list equals its key: with keys 0, 1 and
// 3 present only two names come back. A file that is not found or not read gives an empty list.
QStringList Hatch_ReadNames() {
  QStringList names;
  const QString path = findFileNoCase(IO_GetAppPath(), QStringLiteral("HATCH.INI"));
  if (path.isEmpty()) return names;
  // the drawing views read the same file under the same limits
  QByteArray bytes;
  if (!readRegularFile(path, cad::HatchPatternFile::kMaxFileBytes, bytes)) return names;
  const IniDocument ini = IniDocument::fromBytes(bytes);
  for (int key = 0; key <= kMaxHatchKey; ++key) {
    QString v = ini.string(kHatchNameSection, QString::number(key), QString(), 256);
    while (!v.isEmpty() && v.back().isSpace()) v.chop(1);
    // Trailing blanks are cut first, so a value of blanks alone also ends the list.
    if (v.isEmpty()) break;
    names << v;
  }
  return names;
}

// lay must already be installed in dlg, because dlg.layout() is used without a test. The buttons
// belong to the dialog; the caller gets the pointers and connects them itself.
void Hatch_AddButtons(QDialog& dlg, QBoxLayout& lay, QPushButton* (&cmdRet)[2], const QString& cOk,
                      const QString& cCancel) {
  auto* buttons = new QHBoxLayout;
  cmdRet[0] = new QPushButton(cOk, &dlg);
  cmdRet[1] = new QPushButton(cCancel, &dlg);
  for (int i = 0; i < 2; ++i) {
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet%1").arg(i));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    cmdRet[i]->setAutoDefault(false);
  }
  buttons->addStretch();
  buttons->addWidget(cmdRet[0]);
  buttons->addWidget(cmdRet[1]);
  lay.addLayout(buttons);
  dlg.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// out is written only after the file has been decoded, so the earlier failures leave the caller's
// pixmap as it was.
bool Hatch_LoadPicture(const QString& name, QPixmap& out) {
  // pictures come only from inside the picture folder
  if (!isSafeBaseName(name) || name.contains(QStringLiteral(".."))) return false;
  const QString folder = findFileNoCase(IO_GetAppPath(), QStringLiteral("BMP"));
  if (folder.isEmpty()) return false;
  const QString file = findFileNoCase(folder, name + QStringLiteral(".bmp"));
  if (file.isEmpty()) return false;
  QByteArray bytes;
  if (!readRegularFile(file, kMaxPictureBytes, bytes)) return false;
  QImage image;
  // The format is forced, so a file of another image type under a .bmp name is refused.
  if (!image.loadFromData(bytes, "BMP")) return false;
  out = QPixmap::fromImage(image);
  return !out.isNull();
}

// ---- the preview box ---------------------------------------------------------------

HatchPicture::HatchPicture(const QString& objectName, QWidget* parent) : QAbstractButton(parent) {
  setObjectName(objectName);
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(44, 44);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HatchPicture::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void HatchPicture::clearPicture() {
  picture_ = QPixmap();
  update();
}

void HatchPicture::setBackground(const QColor& colour) {
  background_ = colour;
  update();
}

void HatchPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The inset of 2 pixels matches the frame's line width below, so the frame drawn last does not
  // cover the picture.
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  p.fillRect(inner, background_);
  if (!picture_.isNull()) {
    // The picture is scaled up or down to fit and then centred. In a 64 by 64 box the inner area
    // is 60 by 60, so a 32 by 16 picture becomes 60 by 30 and is drawn at x 2, y 17.
    const QPixmap scaled = picture_.scaled(inner.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    p.drawPixmap(inner.x() + (inner.width() - scaled.width()) / 2,
                 inner.y() + (inner.height() - scaled.height()) / 2, scaled);
  }
  QStyleOptionFrame opt;
  opt.initFrom(this);
  opt.frameShape = QFrame::Panel;
  opt.state |= QStyle::State_Sunken;
  opt.lineWidth = 2;
  opt.midLineWidth = 0;
  style()->drawPrimitive(QStyle::PE_Frame, &opt, &p, this);
}

// ---- the picker --------------------------------------------------------------------

frmHatchSelect::frmHatchSelect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHatchSelect"));
  setWindowTitle(QStringLiteral("ハッチングパターン"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* lay = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral("設定"), this);
  auto* fl = new QVBoxLayout(frame);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    picHatch[i] = new HatchPicture(QStringLiteral("picHatch%1").arg(i), frame);
    picHatch[i]->setFixedSize(64, 64);
    grid->addWidget(picHatch[i], i % 2, i / 2);  // 0, 2, 4 on top; 1, 3, 5 below
    connect(picHatch[i], &QAbstractButton::clicked, this, [this, i] { onPicture(i); });
  }
  fl->addLayout(grid);
  hsc1 = new QScrollBar(Qt::Horizontal, frame);
  hsc1->setObjectName(QStringLiteral("hsc1"));
  // Steps of 50 from 50 to 450 give nine stops, one for each page from 0 to 8.
  hsc1->setRange(50, 450);
  hsc1->setSingleStep(50);
  hsc1->setPageStep(50);
  hsc1->setValue(50);
  fl->addWidget(hsc1);
  txtHatch = new QLabel(frame);
  txtHatch->setObjectName(QStringLiteral("txtHatch"));
  txtHatch->setFrameShape(QFrame::Panel);
  txtHatch->setFrameShadow(QFrame::Sunken);
  txtHatch->setMinimumHeight(22);
  fl->addWidget(txtHatch);
  lay->addWidget(frame);

  Hatch_AddButtons(*this, *lay, cmdRet, QStringLiteral("確定"), QStringLiteral("中止"));

  // Connected after the first setValue, so the constructor fills the boxes once, by the calls at
  // its end.
  connect(hsc1, &QScrollBar::valueChanged, this, [this] {
    HatchNumber();
    showPage();
  });
  connect(cmdRet[0], &QPushButton::clicked, this, [this] { onOk(); });
  connect(cmdRet[1], &QPushButton::clicked, this, [this] {
    bOK_ = false;
    hide();
    QDialog::done(QDialog::Rejected);
  });

  HatchNumber();
  showPage();
}

// The colour is only carried through to GetData. The name is shown as given, without a look-up in
// the list, and the page does not move to it. When the bar already stands at 50 no signal comes
// and the boxes stay as they are.
bool frmHatchSelect::setData(const QString& cName, int32_t nColor) {
  txtHatch->setText(cName);
  nColor_ = nColor;
  hsc1->setValue(50);
  return true;
}

// Name and colour are filled in whatever the result, so the caller must test the return value
// before using them.
bool frmHatchSelect::GetData(QString& cName, int32_t& nColor) const {
  cName = txtHatch->text();
  nColor = nColor_;
  return bOK_;
}

void frmHatchSelect::HatchNumber() { names_ = Hatch_ReadNames(); }

// Dragging can stop between the steps: 51 gives 50 / 50 = 1, 100 gives 99 / 50 = 1 and 101 gives
// 2.
int frmHatchSelect::pageOf(int value) { return value <= 50 ? 0 : (value - 1) / 50; }

int frmHatchSelect::page() const { return pageOf(hsc1->value()); }

// Pages overlap by four names: page 0 shows indexes 0 to 5, page 1 shows 2 to 7. The last page
// starts at 16 and hides its sixth box, so the picker ends at index 20.
void frmHatchSelect::showPage() {
  const int pg = page();
  const bool last = pg >= 8;
  const int first = last ? 16 : kPageNames * pg;
  for (int i = 0; i < 6; ++i) {
    HatchPicture* box = picHatch[i];
    box->setBackground(Qt::white);
    box->Tag.clear();
    box->clearPicture();
    if (last && i == 5) {
      box->setVisible(false);
      continue;
    }
    box->setVisible(true);
    const int n = first + i;
    // A box past the end of the list stays visible but blank, with an empty Tag.
    if (n >= names_.size()) continue;
    box->Tag = names_[n];
    QPixmap pic;
    // A name without a picture keeps its Tag and can still be chosen.
    if (Hatch_LoadPicture(names_[n], pic)) box->setPicture(pic);
  }
}

// The index is worked out as in showPage and must stay in step with it. Clicking a box past the
// end empties the label, which onOk then refuses.
void frmHatchSelect::onPicture(int i) {
  HatchNumber();
  showPage();
  const int n = (page() >= 8 ? 16 : kPageNames * page()) + i;
  txtHatch->setText(n < names_.size() ? names_[n] : QString());
}

void frmHatchSelect::onOk() {
  if (txtHatch->text().isEmpty()) {
    MsgBox(QStringLiteral("ハッチングパターンを選択して下さい"), vbOKOnly);
    return;
  }
  bOK_ = true;
  hide();
  QDialog::done(QDialog::Accepted);
}

}  // namespace qdmx
