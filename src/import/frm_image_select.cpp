/*
 * Shows the frames of an image as clickable thumbnails and hands back the chosen one as a BMP.
 * SetImageFile counts the frames, names a page file for each and lays out the panels; showScreen
 * then converts the frames of the current screen that have no file yet and displays them. A
 * panel's frame index is kPanels * nScreen + i, and nSelect holds the chosen index across paging.
 * Mouse and key events of the panels come through eventFilter to choosePanel and zoomPanel. onOK
 * converts the chosen frame from the source and puts the BMP into cPages, where GetImageFileName
 * finds it once bOK is set.
 */
#include "import/frm_image_select.h"

#include "import/image_conv.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace qdmx {

namespace {

// The designed rectangle of panel 0 (pixels of 15 twips).
constexpr int kL = 8, kT = 8, kW = 852, kH = 600;
constexpr int kGap = 2;    // 30 twips
// The inner box starts 1 pixel in and is 4 pixels smaller than its panel, so 1 pixel at the left
// and top and 3 at the right and bottom show the panel's colour, which turns red for the chosen
// frame.
constexpr int kInset = 1;  // 10 twips
constexpr int kShrink = 4; // 60 twips
constexpr double kMaxWidthFactor = 2.5;
constexpr double kZoom = 1.2;

}  // namespace

frmImageSelect::frmImageSelect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImageSelect"));
  setWindowTitle(QStringLiteral("イメージ選択"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(868, 678);
  for (int i = 0; i < kPanels; ++i) {
    picBack[i] = new QFrame(this);
    picBack[i]->setObjectName(QStringLiteral("picBack(%1)").arg(i));
    picBack[i]->setAutoFillBackground(true);
    PicBase[i] = new QWidget(picBack[i]);
    PicBase[i]->setObjectName(QStringLiteral("PicBase(%1)").arg(i));
    PicBase[i]->setFocusPolicy(Qt::ClickFocus);
    PicImage[i] = new QLabel(PicBase[i]);
    PicImage[i]->setObjectName(QStringLiteral("PicImage(%1)").arg(i));
    PicImage[i]->setFrameShape(QFrame::Box);
    PicImage[i]->setScaledContents(true);
    PicImage[i]->installEventFilter(this);
    // Both widgets are filtered: clicks are taken from the picture, while key presses arrive at
    // the box, which holds the focus.
    PicBase[i]->installEventFilter(this);
    HScroll[i] = new QScrollBar(Qt::Horizontal, PicBase[i]);
    HScroll[i]->setObjectName(QStringLiteral("HScroll(%1)").arg(i));
    VScroll[i] = new QScrollBar(Qt::Vertical, PicBase[i]);
    VScroll[i]->setObjectName(QStringLiteral("VScroll(%1)").arg(i));
    connect(HScroll[i], &QScrollBar::valueChanged, this, [this, i](int v) {
      PicImage[i]->move(-v, PicImage[i]->y());
      // With the focus on the box, the next Page Up or Page Down reaches eventFilter and zooms
      // this panel.
      PicBase[i]->setFocus();
    });
    connect(VScroll[i], &QScrollBar::valueChanged, this, [this, i](int v) {
      PicImage[i]->move(PicImage[i]->x(), -v);
      PicBase[i]->setFocus();
    });
  }
  CmdForePage = new QPushButton(QStringLiteral("<<"), this);
  CmdForePage->setObjectName(QStringLiteral("CmdForePage"));
  CmdForePage->setGeometry(8, 630, 60, 30);
  connect(CmdForePage, &QPushButton::clicked, this, [this] {
    if (nScreen > 0) {
      --nScreen;
      showScreen();
    }
  });
  CmdNextPage = new QPushButton(QStringLiteral(">>"), this);
  CmdNextPage->setObjectName(QStringLiteral("CmdNextPage"));
  CmdNextPage->setGeometry(76, 630, 60, 30);
  connect(CmdNextPage, &QPushButton::clicked, this, [this] {
    if (nScreen < nScreens - 1) {
      ++nScreen;
      showScreen();
    }
  });
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(660, 630, 96, 30);
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &frmImageSelect::onOK);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setGeometry(764, 630, 96, 30);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &frmImageSelect::onCancel);
  CmdForePage->setEnabled(false);
  CmdNextPage->setEnabled(false);
  for (QFrame* f : picBack) {
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::white);
    f->setPalette(pal);
    f->hide();
  }
}

// With bOK set, the entry at nSelect is already the BMP, so that index is spared; -1 matches no
// index and spares nothing.
frmImageSelect::~frmImageSelect() {
  // Page files nobody took; the chosen frame's BMP stays for the caller.
  deletePageFiles(bOK ? nSelect : -1);
}

// Frame 0 of "C:\scan\plan.v2.tif" becomes "plan_v2_tif_1.JPG" in the temporary folder. Without a
// separator cut is -1 and mid(0) keeps the whole name.
QString frmImageSelect::PageFileName(const QString& cSource, long nFrame) {
  QString name = cSource;
  const int cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
  name = name.mid(cut + 1).replace(QLatin1Char('.'), QLatin1Char('_'));
  return tempPath(name + QLatin1Char('_') + QString::number(nFrame + 1) + QStringLiteral(".JPG"));
}

// Guards every deletion: a single-frame image is its own page, so cPages can hold the user's file.
bool frmImageSelect::isOwnFile(const QString& path) const {
  return !path.isEmpty() && QFileInfo(path).absoluteFilePath() != QFileInfo(cSource).absoluteFilePath();
}

bool frmImageSelect::SetImageFile(const QString& cImageFileName) {
  cSource = cImageFileName;
  nFrames = GetFrameCount(cImageFileName);
  if (nFrames <= 0) return false;
  cPages.clear();
  if (nFrames == 1) {
    cPages << cSource;
  } else {
    for (long a = 0; a < nFrames; ++a) {
      const QString page = PageFileName(cSource, a);
      // A file left under this name must go first, because showScreen converts a frame only when
      // its page file is missing and would otherwise show the old picture.
      if (isOwnFile(page) && QFileInfo::exists(page)) QFile::remove(page);
      cPages << page;
    }
  }
  // Rounds up to whole screens: 9 frames give (9 + 3) / 4 = 3.
  nScreens = static_cast<int>((nFrames + kPanels - 1) / kPanels);
  nScreen = 0;
  layoutPanels(nFrames <= 2 ? 2 : 4);
  showScreen();
  return false;
}

// Two panels use the full height, four share it in two rows. The width is 852 / 2 - 2 = 424, so
// the second column starts at 8 + 426 = 434; the heights are 600 or 298.
void frmImageSelect::layoutPanels(int panels) {
  for (QFrame* f : picBack) f->hide();
  const int w = kW / 2 - kGap;
  const int h = panels == 2 ? kH : kH / 2 - kGap;
  for (int i = 0; i < panels; ++i) {
    const int col = i % 2, row = i / 2;
    picBack[i]->setGeometry(kL + col * (w + kGap), kT + row * (h + kGap), w, h);
    const int bw = w - kShrink, bh = h - kShrink;
    PicBase[i]->setGeometry(kInset, kInset, bw, bh);
    PicImage[i]->setGeometry(0, 0, bw, bh);
    const int sb = HScroll[i]->sizeHint().height(), vb = VScroll[i]->sizeHint().width();
    HScroll[i]->setGeometry(0, bh - sb, bw - vb, sb);
    VScroll[i]->setGeometry(bw - vb, 0, vb, bh - sb);
    picBack[i]->show();
  }
}

void frmImageSelect::showScreen() {
  for (QLabel* p : PicImage) p->clear();
  for (int i = 0; i < kPanels; ++i) {
    natural[i] = QSize();
    const long a = static_cast<long>(kPanels) * nScreen + i;
    if (a >= nFrames) continue;
    const QString page = cPages[static_cast<int>(a)];
    // Paging back reuses the file made earlier. A frame that cannot be converted leaves its panel
    // blank and the others are still shown.
    if (!QFileInfo::exists(page) && !ImageConv(cSource, a, page)) continue;
    QImageReader r(page);
    // Must be set before read(), so that the size taken below is that of the picture already
    // turned by its orientation tag.
    r.setAutoTransform(true);
    const QImage img = r.read();
    if (img.isNull()) continue;
    PicImage[i]->setPixmap(QPixmap::fromImage(img));
    natural[i] = img.size();
    QSize s = img.size();
    const int box = PicBase[i]->width();
    // Limits the starting size to 2.5 box widths and keeps the proportions: in a box of 420 the
    // limit is 1050, so 2100 x 2970 gets the factor 0.5 and becomes 1050 x 1485.
    if (s.width() > kMaxWidthFactor * box) {
      const double f = kMaxWidthFactor * box / s.width();
      s = QSize(static_cast<int>(std::lround(s.width() * f)), static_cast<int>(std::lround(s.height() * f)));
    }
    PicImage[i]->setGeometry(0, 0, s.width(), s.height());
    // The scroll bars are siblings of the picture in the same box; lowering it keeps them visible
    // and usable.
    PicImage[i]->lower();
  }
  setScrollRanges();
  CmdForePage->setEnabled(nScreen > 0);
  CmdNextPage->setEnabled(nScreen < nScreens - 1);
}

// The range is the part of the picture that does not fit: 1050 in a box of 420 gives 630, with
// steps of 126 and 63. When a range shrinks below the current value, the bar clamps it and its
// valueChanged moves the picture along.
void frmImageSelect::setScrollRanges() {
  for (int i = 0; i < kPanels; ++i) {
    auto range = [](QScrollBar* bar, int picture, int box) {
      const int max = std::max(0, picture - box);
      bar->setRange(0, max);
      if (max > 5) bar->setPageStep(static_cast<int>(std::lround(max / 5.0)));
      if (max > 10) bar->setSingleStep(static_cast<int>(std::lround(max / 10.0)));
    };
    range(HScroll[i], PicImage[i]->width(), PicBase[i]->width());
    range(VScroll[i], PicImage[i]->height(), PicBase[i]->height());
  }
}

void frmImageSelect::choosePanel(int i) {
  if (i < 0 || i >= kPanels) return;
  const long a = static_cast<long>(kPanels) * nScreen + i;
  // Panels after the last frame are empty and cannot be chosen.
  if (a >= nFrames) return;
  nSelect = static_cast<int>(a);
  for (int k = 0; k < kPanels; ++k) {
    QPalette pal = picBack[k]->palette();
    const bool red = nSelect == kPanels * nScreen + k;
    pal.setColor(QPalette::Window, red ? QColor(255, 0, 0) : QColor(255, 255, 255));
    picBack[k]->setPalette(pal);
  }
}

// Scaled contents stretch the pixmap to the label, so resizing the label is the zoom. The scroll
// ranges must be renewed afterwards, as keyPressEvent does.
void frmImageSelect::zoomPanel(int i, bool enlarge) {
  if (i < 0 || i >= kPanels) return;
  QLabel* p = PicImage[i];
  const double f = enlarge ? kZoom : 1.0 / kZoom;
  p->resize(static_cast<int>(std::lround(p->width() * f)), static_cast<int>(std::lround(p->height() * f)));
}

bool frmImageSelect::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < kPanels; ++i) {
    if (watched != PicImage[i] && watched != PicBase[i]) continue;
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) nMousePanel = i;
    if (event->type() == QEvent::MouseButtonPress && watched == PicImage[i]) choosePanel(i);
    if (event->type() == QEvent::KeyPress) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      // Reporting the key as handled keeps it from reaching the dialog as well, which would zoom a
      // second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmImageSelect::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_PageUp) zoomPanel(nMousePanel, true);
  if (e->key() == Qt::Key_PageDown) zoomPanel(nMousePanel, false);
  setScrollRanges();
  // Escape alone is passed on and ends in reject(); other keys, such as Enter, do not reach the
  // dialog's default handling.
  if (e->key() == Qt::Key_Escape) QDialog::keyPressEvent(e);
}

void frmImageSelect::deletePageFiles(int keep) {
  for (int k = 0; k < cPages.size(); ++k)
    if (k != keep && isOwnFile(cPages[k])) QFile::remove(cPages[k]);
}

void frmImageSelect::onOK() {
  if (nSelect < 0) {
    MsgBox(QStringLiteral("イメージを選択して下さい。"));
    return;
  }
  // The BMP comes from the source's own frame, not from the JPEG preview,
  // and lies beside the page files whatever the source's name is.
  QString page = PageFileName(cSource, nSelect);
  const QString bmp = page.left(page.size() - 4) + QStringLiteral(".BMP");
  // On failure the dialog stays open with its page files, so another frame can be chosen.
  if (!ImageConv(cSource, nSelect, bmp)) {
    Com_TraceError(QStringLiteral("frmImageSelect.cmdOK_Click ImageConv FuncFail"));
    MsgBox(kImageUnreadableMessage);
    return;
  }
  // The JPEG has to be removed before its entry is overwritten, since deletePageFiles finds files
  // through cPages alone.
  if (isOwnFile(cPages[nSelect])) QFile::remove(cPages[nSelect]);
  cPages[nSelect] = bmp;
  deletePageFiles(nSelect);
  bOK = true;
  done(QDialog::Accepted);
}

void frmImageSelect::onCancel() {
  deletePageFiles(-1);
  bOK = false;
  done(QDialog::Rejected);
}

void frmImageSelect::reject() { onCancel(); }

void frmImageSelect::closeEvent(QCloseEvent* e) {
  // Closing the window takes the same path as Cancel; onCancel itself ends the dialog through
  // done().
  e->ignore();
  onCancel();
}

bool frmImageSelect::GetImageFileName(QString& cFileName) const {
  if (!bOK || nSelect < 0 || nSelect >= cPages.size()) return false;
  cFileName = cPages[nSelect];
  return true;
}

}  // namespace qdmx
