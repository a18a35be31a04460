/*
 * Edits the display settings of a drawing: colours, line types and widths, hatches, decimals,
 * formula style and fonts. setData loads the controls from the plan's system area; the confirm
 * button turns them into 100 strings indexed by key, which WriteIniFile either writes to
 * System.Ini as master values or applies to the open drawing. The tables at the top tie controls
 * to records and keep loading and saving in step. The hatch previews share one paint colour, held
 * by a hidden colour button.
 */
#include "data/frmEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

#include "cad/view/cad_control.h"
#include "core/com_combo.h"
#include "core/program_context.h"
#include "core/tor_services.h"
#include "data/io_settings.h"
#include "data/io_settings_view.h"
#include "data/io_system_area.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "rooms/com_room_paint.h"
#include "rooms/frmHatchSelect.h"

namespace qdmx {

namespace {

// A settings row of line styles: its label, colour button, plan and
// elevation combo/box indices and its record in the system area.
struct LineRow {
  const char* label;
  // colour is an index into cmdColor; plan and elv each index both imcLineType and imnLineWidth.
  // Over the whole table plan and elv use every number from 0 to 21 once, so each combo and width
  // box made in the constructor finds its place in the grid.
  int colour, plan, elv, offset;
};
// In the order the rows are shown (and filled, the room outline first).
constexpr LineRow kLineRows[] = {
    {"長さ拾い：", 1, 1, 11, VMP_SYSTEM_LINE_LENG},       {"面積拾い：", 2, 2, 12, VMP_SYSTEM_LINE_AREA},
    {"床・屋根：", 3, 3, 13, VMP_SYSTEM_LINE_FLOOR},      {"巾木・屋根周長：", 4, 4, 14, VMP_SYSTEM_LINE_WOODS},
    {"壁 ：", 5, 5, 15, VMP_SYSTEM_LINE_WALL},            {"天井 ：", 6, 6, 16, VMP_SYSTEM_LINE_CEILING},
    {"廻り縁 ：", 7, 7, 17, VMP_SYSTEM_LINE_CORNICE},     {"梁型 ：", 8, 8, 18, VMP_SYSTEM_LINE_BEAM},
    {"建具 ：", 9, 9, 19, VMP_SYSTEM_LINE_FITS},          {"奥行き：", 18, 20, 21, VMP_SYSTEM_LINE_DEPTH},
    {"部屋基本色：", 0, 0, 10, VMP_SYSTEM_LINE_ROOM},
};
// Positions in kLineRows, used by GetUserAreaData and IniValues. Moving a row in the table means
// changing its number here, or a row would be loaded and saved under another record.
constexpr int kRowRoom = 10, kRowLeng = 0, kRowArea = 1, kRowFloor = 2, kRowWoods = 3, kRowWall = 4,
              kRowCeiling = 5, kRowCornice = 6, kRowBeam = 7, kRowFits = 8, kRowDepth = 9;

struct HatchFrame {
  const char* label;
  int offset;
};
// The position here is also the index into picHatch, sldHatch, imnAng and imnFrame, and the number
// passed to the hatch lambdas below.
constexpr HatchFrame kHatchFrames[] = {
    {"面積拾い", VMP_SYSTEM_HATCH_AREA}, {"床・屋根", VMP_SYSTEM_HATCH_FLOOR}, {"壁", VMP_SYSTEM_HATCH_WALL},
    {"天井", VMP_SYSTEM_HATCH_CEILING}, {"梁型", VMP_SYSTEM_HATCH_BEAM},     {"巾木", VMP_SYSTEM_HATCH_WOODS},
};

struct SingleColour {
  const char* label;
  int button, offset;
};
// The order sets only the place on screen. The button numbers, together with those in kLineRows
// and kPaintButton, cover 0 to 20 without a gap, which the click connections in the constructor
// rely on.
constexpr SingleColour kSingles[] = {
    {"部屋仕掛色：", 15, VMP_SYSTEM_COLOR_ROOM_WORK}, {"部屋拾い完了：", 16, VMP_SYSTEM_COLOR_ROOM_DONE},
    {"背景色 ：", 10, VMP_SYSTEM_COLOR_BACK},         {"ラバー ：", 11, VMP_SYSTEM_COLOR_RUBBER},
    {"カーソル ：", 12, VMP_SYSTEM_COLOR_CURSOR},     {"選択図形 ：", 13, VMP_SYSTEM_COLOR_SELECT},
    {"選択候補 ：", 14, VMP_SYSTEM_COLOR_CANDIDATE},  {"インポート表示色：", 19, VMP_SYSTEM_COLOR_IMPORT},
    {"文字：", 20, VMP_SYSTEM_COLOR_TEXT},
};
constexpr int kPaintButton = 17;  // the hidden hatch paint colour

constexpr int kMaxWidth = 255;  // the widths the pen width table has
// Bounds for the angle and formula height boxes, -32768 to 32767, so that an entry fits a 16-bit
// integer.
constexpr int16_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int16_t kInt16Max = std::numeric_limits<int16_t>::max();

QSpinBox* spin(const QString& name, int lo, int hi, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  // The range also limits values set by code: a stored width of 300 would show as 255 in a box
  // that ends at kMaxWidth.
  s->setRange(lo, hi);
  s->setMinimumWidth(56);
  return s;
}

void selectClamped(QComboBox* combo, int index) {
  // With no items the upper bound would be -1, below the lower bound 0, and std::clamp is
  // undefined for that. Otherwise a stray index goes to the nearest end: in a list of three, 7
  // selects 2 and -1 selects 0.
  if (combo->count() == 0) return;
  combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
}

// The stored font, matched without regard to case; else the first item. A
// drawing's font is a Windows name ("ＭＳ　ゴシック") that the views map to an
// installed face, so a name the screen list lacks goes first in the list:
// 確定 without a change then keeps the drawing's font.
void selectFont(QComboBox* combo, const QString& font) {
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).compare(font, Qt::CaseInsensitive) == 0) {
      combo->setCurrentIndex(i);
      return;
    }
  // Inserting before the current item leaves that item current, so index 0 has to be selected
  // explicitly afterwards. An empty font name adds nothing and falls to the first item.
  if (!font.isEmpty()) combo->insertItem(0, font);
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

}  // namespace

// ---- colour buttons ------------------------------------------------------------

QColor Env_ToQColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The inverse of Env_ToQColor, with red in the lowest byte: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023. Alpha is dropped.
uint32_t Env_FromQColor(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

ColorButton::ColorButton(const QString& objectName, QWidget* parent) : QPushButton(parent) {
  setObjectName(objectName);
  setAutoDefault(false);
  setFixedSize(36, 20);
}

void ColorButton::setColour(uint32_t bgr) {
  // Keeps the 24 colour bits only, so the decimal number that IniValues writes is at most
  // 16777215.
  bgr_ = bgr & 0xFFFFFF;
  update();
}

// Draws only the button's bevel in the current style, so the pressed look remains, and then lays
// the colour over it in place of a caption.
void ColorButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
  p.fillRect(rect().adjusted(4, 4, -4, -4), Env_ToQColor(bgr_));
  p.setPen(QColor(90, 90, 90));
  // A one-pixel outline reaches one pixel further right and down than its rectangle, hence -5 here
  // against -4 above. On the 36 by 20 button both the patch and its frame cover 28 by 12 pixels.
  p.drawRect(rect().adjusted(4, 4, -5, -5));
}

// Asks a new, empty document for its line types, counting up until the first number it does not
// know. The icons stand in that same order, so an index in a line type combo is the line type
// number that is stored.
QList<QIcon> Env_LineTypeImages() {
  QList<QIcon> out;
  cad::CadDocument doc;
  for (int i = 0;; ++i) {
    int n = 0;
    std::vector<double> pattern;
    QString name;
    if (!doc.GetLineTypeInfo(i, n, pattern, name)) break;
    QPixmap pm(60, 12);
    pm.fill(Qt::white);
    QPainter p(&pm);
    QPen pen(Qt::black, 1.5);
    if (!pattern.empty()) {
      QList<qreal> dashes;
      // Qt counts dashes in pen widths, here 1.5 px: a pattern value of 3 becomes 3 * 2 / 1.5 = 4
      // units, which is 6 px. The floor of 0.5 keeps a zero-length dot visible.
      for (double d : pattern) dashes << std::max(d * 2.0 / 1.5, 0.5);  // about 2 px a millimetre
      pen.setDashPattern(dashes);
    }
    p.setPen(pen);
    p.drawLine(QPointF(2, 6), QPointF(58, 6));
    // The painter must release the pixmap before the icon takes it.
    p.end();
    out << QIcon(pm);
  }
  return out;
}

// ---- the dialog ----------------------------------------------------------------------

frmEnvironment::frmEnvironment(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEnvironment"));
  setWindowTitle(QStringLiteral("環境設定"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* top = new QHBoxLayout(this);

  // settings rows
  auto* left = new QVBoxLayout;
  auto* fraSet = new QGroupBox(QStringLiteral("設定"), this);
  auto* grid = new QGridLayout(fraSet);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  const char* heads[] = {"色設定", "平面線種設定", "平面線幅", "立面線種設定", "立面線幅"};
  for (int c = 0; c < 5; ++c)
    grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), fraSet), 0, c + 1, Qt::AlignCenter);
  // Made before any row is laid out, because the rows pick their controls by index and not in
  // sequence; the depth row, for one, takes 20 and 21.
  for (int i = 0; i < 22; ++i) {
    imcLineType[i] = new QComboBox(fraSet);
    imcLineType[i]->setObjectName(QStringLiteral("imcLineType%1").arg(i));
    imcLineType[i]->setIconSize(QSize(60, 12));
    imcLineType[i]->setMinimumWidth(96);
    imnLineWidth[i] = spin(QStringLiteral("imnLineWidth%1").arg(i), 0, kMaxWidth, fraSet);
  }
  // Row 0 holds the headings.
  int row = 1;
  for (const LineRow& r : kLineRows) {
    grid->addWidget(new QLabel(QString::fromUtf8(r.label), fraSet), row, 0, Qt::AlignRight);
    cmdColor[r.colour] = new ColorButton(QStringLiteral("cmdColor%1").arg(r.colour), fraSet);
    grid->addWidget(cmdColor[r.colour], row, 1, Qt::AlignCenter);
    grid->addWidget(imcLineType[r.plan], row, 2);
    grid->addWidget(imnLineWidth[r.plan], row, 3);
    grid->addWidget(imcLineType[r.elv], row, 4);
    grid->addWidget(imnLineWidth[r.elv], row, 5);
    ++row;
  }
  left->addWidget(fraSet);
  auto* fraColours = new QGroupBox(QStringLiteral("色"), this);
  auto* cg = new QGridLayout(fraColours);
  cg->setVerticalSpacing(3);
  int k = 0;
  for (const SingleColour& s : kSingles) {
    // Five entries to a column pair, label and button side by side: the seventh entry, k = 6,
    // lands in row 1 with its label in column 2 and its button in column 3.
    const int r = k % 5, c = (k / 5) * 2;
    cg->addWidget(new QLabel(QString::fromUtf8(s.label), fraColours), r, c, Qt::AlignRight);
    cmdColor[s.button] = new ColorButton(QStringLiteral("cmdColor%1").arg(s.button), fraColours);
    cg->addWidget(cmdColor[s.button], r, c + 1);
    ++k;
  }
  // Never shown or placed in a layout; it serves as the store of the paint colour. onPicture
  // writes it, SetHatchType reads it for the previews, and it is loaded and saved like the other
  // colours.
  cmdColor[kPaintButton] = new ColorButton(QStringLiteral("cmdColor%1").arg(kPaintButton), fraColours);
  cmdColor[kPaintButton]->setToolTip(QStringLiteral("ペイント色"));
  cmdColor[kPaintButton]->hide();
  left->addWidget(fraColours);
  left->addStretch();
  top->addLayout(left);

  // hatches
  auto* fraHatch = new QGroupBox(QStringLiteral("ハッチング"), this);
  auto* hg = new QGridLayout(fraHatch);
  for (int i = 0; i < 6; ++i) {
    auto* sub = new QGroupBox(QString::fromUtf8(kHatchFrames[i].label), fraHatch);
    auto* sl = new QGridLayout(sub);
    sl->setVerticalSpacing(3);
    picHatch[i] = new HatchPicture(QStringLiteral("picHatch%1").arg(i), sub);
    picHatch[i]->setFixedSize(52, 52);
    sl->addWidget(picHatch[i], 0, 0, 3, 1, Qt::AlignTop);
    auto* dens = new QHBoxLayout;
    dens->addWidget(new QLabel(QStringLiteral("粗い"), sub));
    sldHatch[i] = new QSlider(Qt::Horizontal, sub);
    sldHatch[i]->setObjectName(QStringLiteral("sldHatch%1").arg(i));
    sldHatch[i]->setRange(0, 2);
    sldHatch[i]->setPageStep(1);
    sldHatch[i]->setTickPosition(QSlider::TicksBelow);
    sldHatch[i]->setTickInterval(1);
    sldHatch[i]->setMinimumWidth(60);
    dens->addWidget(sldHatch[i]);
    dens->addWidget(new QLabel(QStringLiteral("細かい"), sub));
    sl->addLayout(dens, 0, 1, 1, 2);
    imnAng[i] = spin(QStringLiteral("imnAng%1").arg(i), kInt16Min, kInt16Max, sub);
    imnFrame[i] = spin(QStringLiteral("imnFrame%1").arg(i), 0, kMaxWidth, sub);
    sl->addWidget(new QLabel(QStringLiteral("角度"), sub), 1, 1, Qt::AlignRight);
    sl->addWidget(imnAng[i], 1, 2);
    sl->addWidget(new QLabel(QStringLiteral("枠太さ"), sub), 2, 1, Qt::AlignRight);
    sl->addWidget(imnFrame[i], 2, 2);
    hg->addWidget(sub, i / 2, i % 2);
    connect(picHatch[i], &QAbstractButton::clicked, this, [this, i] { onPicture(i); });
  }
  auto* middle = new QVBoxLayout;
  middle->addWidget(fraHatch);
  middle->addStretch();
  top->addLayout(middle);

  // decimals, formula, fonts, room colours, wheel, buttons
  auto* right = new QVBoxLayout;
  auto* fraDec = new QGroupBox(QStringLiteral("小数桁設定"), this);
  auto* dg = new QGridLayout(fraDec);
  const char* decLabels[] = {"面積", "面積計算", "周長", "周長計算"};
  for (int i = 0; i < 4; ++i) {
    cmbDec[i] = new QComboBox(fraDec);
    cmbDec[i]->setObjectName(QStringLiteral("cmbDec%1").arg(i));
    // The item index is the number of decimals less 2. Loading depends on that, while saving
    // writes the item's text, so a new entry must keep the sequence.
    cmbDec[i]->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    dg->addWidget(new QLabel(QString::fromUtf8(decLabels[i]), fraDec), i, 0, Qt::AlignRight);
    dg->addWidget(cmbDec[i], i, 1);
    dg->addWidget(new QLabel(QStringLiteral("桁"), fraDec), i, 2);
  }
  right->addWidget(fraDec);

  auto* fraFormula = new QGroupBox(QStringLiteral("計算式"), this);
  auto* fg = new QGridLayout(fraFormula);
  chkFormula = new QCheckBox(QStringLiteral("計算式"), fraFormula);
  chkFormula->setObjectName(QStringLiteral("chkFormula"));
  fg->addWidget(chkFormula, 0, 0, 1, 2);
  imnFormlaHeight = spin(QStringLiteral("imnFormlaHeight"), 1, kInt16Max, fraFormula);
  fg->addWidget(new QLabel(QStringLiteral("高さ"), fraFormula), 1, 0, Qt::AlignRight);
  fg->addWidget(imnFormlaHeight, 1, 1);
  cmbFormulaFrame = new QComboBox(fraFormula);
  cmbFormulaFrame->setObjectName(QStringLiteral("cmbFormulaFrame"));
  cmbFormulaFrame->addItems({QStringLiteral("無し"), QStringLiteral("四角"), QStringLiteral("長円")});
  fg->addWidget(new QLabel(QStringLiteral("枠"), fraFormula), 2, 0, Qt::AlignRight);
  fg->addWidget(cmbFormulaFrame, 2, 1);
  cmbFont = new QComboBox(fraFormula);
  cmbFont->setObjectName(QStringLiteral("cmbFont"));
  cmbFont->setMaximumWidth(200);
  cmbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbFont->setMinimumContentsLength(14);
  fg->addWidget(new QLabel(QStringLiteral("フォント名"), fraFormula), 3, 0, Qt::AlignRight);
  fg->addWidget(cmbFont, 3, 1);
  right->addWidget(fraFormula);

  auto* fraSysFont = new QGroupBox(QStringLiteral("フォント(部屋名等)"), this);
  auto* sfl = new QVBoxLayout(fraSysFont);
  cmbSysFont = new QComboBox(fraSysFont);
  cmbSysFont->setObjectName(QStringLiteral("cmbSysFont"));
  cmbSysFont->setMaximumWidth(220);
  cmbSysFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbSysFont->setMinimumContentsLength(16);
  sfl->addWidget(cmbSysFont);
  right->addWidget(fraSysFont);

  fraRoomColor = new QGroupBox(QStringLiteral("部屋色"), this);
  fraRoomColor->setObjectName(QStringLiteral("fraRoomColor"));
  auto* rcl = new QVBoxLayout(fraRoomColor);
  optRoomColor[0] = new QRadioButton(QStringLiteral("基本色→完了色"), fraRoomColor);
  optRoomColor[1] = new QRadioButton(QStringLiteral("仕掛色→完了色"), fraRoomColor);
  for (int i = 0; i < 2; ++i) {
    optRoomColor[i]->setObjectName(QStringLiteral("optRoomColor%1").arg(i));
    rcl->addWidget(optRoomColor[i]);
  }
  // Hidden, yet its two buttons are still loaded from the drawing and written back under key 87,
  // so the setting survives a confirm.
  fraRoomColor->hide();
  right->addWidget(fraRoomColor);

  auto* fraPaint = new QGroupBox(QStringLiteral("部屋の色"), this);
  auto* pl = new QVBoxLayout(fraPaint);
  ChkRoomColorDisp = new QCheckBox(QStringLiteral("部屋色で表示"), fraPaint);
  ChkRoomColorDisp->setObjectName(QStringLiteral("ChkRoomColorDisp"));
  pl->addWidget(ChkRoomColorDisp);
  right->addWidget(fraPaint);

  Frame7 = new QGroupBox(QStringLiteral("ﾏｳｽﾎｲｰﾙ"), this);
  Frame7->setObjectName(QStringLiteral("Frame7"));
  auto* wl = new QVBoxLayout(Frame7);
  Check1 = new QCheckBox(QStringLiteral("手前に引くと拡大"), Frame7);
  Check1->setObjectName(QStringLiteral("Check1"));
  wl->addWidget(Check1);
  right->addWidget(Frame7);
  right->addStretch();

  auto* buttons = new QHBoxLayout;
  cmdRet[0] = new QPushButton(QStringLiteral("確定"), this);
  cmdRet[1] = new QPushButton(QStringLiteral("取り消し"), this);
  for (int i = 0; i < 2; ++i) {
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet%1").arg(i));
    cmdRet[i]->setAutoDefault(false);
    buttons->addWidget(cmdRet[i]);
    connect(cmdRet[i], &QPushButton::clicked, this, [this, i] { onRet(i); });
  }
  right->addLayout(buttons);
  top->addLayout(right);

  // Every one of the 21 colour buttons must exist by now, including the hidden one, since each
  // pointer is used without a test.
  for (int i = 0; i < 21; ++i) connect(cmdColor[i], &QPushButton::clicked, this, [this, i] { onColour(i); });
  connect(chkFormula, &QCheckBox::toggled, this, [this] { onFormula(); });

  // The lists have to be filled before setData is called: selectClamped does nothing on an empty
  // combo, and selectFont looks for the drawing's font among the items.
  SetImage();
  SetFontList();
  // The box starts unticked and has sent no toggled signal, so the dependent controls are disabled
  // by hand.
  onFormula();
}

bool frmEnvironment::SetImage() {
  const QList<QIcon> imgType = Env_LineTypeImages();
  for (QComboBox* combo : imcLineType) {
    // An empty icon list counts as a failure. The loop stops at the first combo that fails, and
    // the ones after it stay without items.
    if (imgType.isEmpty() || !Com_SetImage(*combo, imgType)) {
      Com_TraceError(QStringLiteral("frmEnvironment.SetImage Com_SetImage FuncFail"));
      return false;
    }
  }
  return true;
}

bool frmEnvironment::SetFontList() {
  cmbSysFont->clear();
  cmbFont->clear();
  // The second list is filled only if the first succeeded.
  return SetFont(*cmbSysFont) && SetFont(*cmbFont);
}

void frmEnvironment::setData(bool bMode) {
  // Must be set before the load, which uses it to show the wheel option. True means the master
  // values of System.Ini are edited, false the open drawing; the controls are filled from the plan
  // in both cases.
  bMode_ = bMode;
  GetUserAreaData();
}

// Fills every control from the plan's system area. Without a plan the controls keep what they had
// and only a trace is written.
void frmEnvironment::GetUserAreaData() {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("frmEnvironment.GetUserAreaData CBView Is Nothing"));
    return;
  }
  const SystemArea area(*plan);
  const SystemArea* a = &area;
  // Buttons 10 to 14 belong to five colours stored 4 apart from offset 0: button 10 reads offset 0
  // and button 14 reads offset 16.
  for (int i = 0; i < 5; ++i) cmdColor[10 + i]->setColour(a->color(4 * i));
  // Has to come before the hatches, because SetHatchType colours a paint preview from this button.
  cmdColor[kPaintButton]->setColour(a->color(VMP_SYSTEM_COLOR_PAINT));
  cmdColor[0]->setColour(a->color(VMP_SYSTEM_LINE_ROOM));
  cmdColor[15]->setColour(a->color(VMP_SYSTEM_COLOR_ROOM_WORK));
  cmdColor[16]->setColour(a->color(VMP_SYSTEM_COLOR_ROOM_DONE));
  optRoomColor[a->roomColorMode() == 0 ? 0 : 1]->setChecked(true);

  // An ordinary record has the colour at +0, then plan type, plan width, elevation type and
  // elevation width at +4, +6, +8 and +10. In the depth record these four sit 2 lower, at +2, +4,
  // +6 and +8. Types outside the list are clamped to it.
  auto lineRow = [&](int r) {
    const LineRow& row = kLineRows[r];
    // the depth record's plan type shares the colour's upper half
    const int types = row.offset == VMP_SYSTEM_LINE_DEPTH ? row.offset + 2 : row.offset + 4;
    cmdColor[row.colour]->setColour(a->color(row.offset));
    selectClamped(imcLineType[row.plan], a->integer(types));
    imnLineWidth[row.plan]->setValue(a->integer(types + 2));
    selectClamped(imcLineType[row.elv], a->integer(types + 4));
    imnLineWidth[row.elv]->setValue(a->integer(types + 6));
  };
  // An empty stored name is replaced before it reaches SetHatchType, so after a load the Tag of a
  // preview is not empty.
  auto hatch = [&](int i) {
    const HatchStyle h = a->hatchStyle(kHatchFrames[i].offset);
    const QString name = h.cName.isEmpty() ? QStringLiteral("横線") : h.cName;
    // A missing picture leaves the preview empty; the rest still comes from the drawing.
    if (!SetHatchType(i, name))
      Com_TraceError(QStringLiteral("frmEnvironment.GetUserAreaData SetHatchType FuncFail"));
    sldHatch[i]->setValue(h.nDensity);
    imnAng[i]->setValue(h.nAngle);
    imnFrame[i]->setValue(h.nFrame);
  };
  // From here the calls follow the key order of IniValues, which makes it easy to compare loading
  // with saving.
  lineRow(kRowRoom);
  lineRow(kRowLeng);
  lineRow(kRowArea);
  hatch(0);
  lineRow(kRowFloor);
  hatch(1);
  lineRow(kRowWoods);
  lineRow(kRowWall);
  hatch(2);
  lineRow(kRowCeiling);
  hatch(3);
  lineRow(kRowCornice);
  lineRow(kRowBeam);
  hatch(4);
  lineRow(kRowFits);

  const int decOffsets[] = {VMP_SYSTEM_DEC_AREA, VMP_SYSTEM_DEC_AREA_CALC, VMP_SYSTEM_DEC_LENG,
                            VMP_SYSTEM_DEC_LENG_CALC};
  // Three decimals select index 1. A stored value outside 2 to 4 goes to the nearest end, so 5
  // shows as 4.
  for (int i = 0; i < 4; ++i) selectClamped(cmbDec[i], a->decimals(decOffsets[i]) - 2);
  // Only the value 1 ticks this box, whereas the room colour box further down is ticked by
  // anything but 0.
  chkFormula->setChecked(a->integer(VMP_SYSTEM_FORMULA_SHOW) == 1);
  imnFormlaHeight->setValue(a->formulaHeight());
  selectClamped(cmbFormulaFrame, a->formulaFrame());

  selectFont(cmbFont, a->formulaFont());
  selectFont(cmbSysFont, a->systemFont());

  cmdColor[19]->setColour(a->color(VMP_SYSTEM_COLOR_IMPORT));
  hatch(5);
  lineRow(kRowDepth);
  cmdColor[20]->setColour(a->color(VMP_SYSTEM_COLOR_TEXT));
  ChkRoomColorDisp->setChecked(a->integer(VMP_SYSTEM_PAINT) != 0);

  Frame7->setVisible(bMode_);
  // The wheel direction is not part of the drawing's system area, so it is fetched separately and
  // only when master values are edited.
  if (bMode_) Check1->setChecked(IO_GetWheelUpDown());
  // setChecked sends toggled only on a change, so the enabled state is set again here in case the
  // box kept its value.
  onFormula();
}

// Shows hatch cName in preview i and returns false for a bad index or a picture that cannot be
// loaded. The name goes into Tag before the picture is tried, so a hatch without a picture still
// keeps its name when the settings are saved.
bool frmEnvironment::SetHatchType(int i, const QString& cName) {
  if (i < 0 || i > 5) return false;
  HatchPicture* pic = picHatch[i];
  pic->Tag = cName;
  if (cName == kHatchPaintName) {
    const QColor paint = Env_ToQColor(cmdColor[kPaintButton]->colour());
    pic->clearPicture();
    pic->setBackground(paint);
    // A solid fill has no line density. The slider keeps its value while disabled, and IniValues
    // still writes it.
    sldHatch[i]->setEnabled(false);
    // There is one paint colour for all frames, so every other preview that shows paint is given
    // the same background.
    for (HatchPicture* other : picHatch)
      if (other->Tag == kHatchPaintName) other->setBackground(paint);
    return true;
  }
  pic->setBackground(Qt::white);
  sldHatch[i]->setEnabled(true);
  QPixmap p;
  if (!Hatch_LoadPicture(cName, p)) {
    // Removes the picture of the previous hatch, which would otherwise stay beside the new name.
    pic->clearPicture();
    return false;
  }
  pic->setPicture(p);
  return true;
}

// Builds the list that both ways of saving use, where the position is the System.Ini key. A line
// row takes five keys (colour, plan type and width, elevation type and width) and a hatch takes
// four (name, density, angle, frame width). For example, the floor row fills 24 to 28 and its
// hatch 29 to 32.
QStringList frmEnvironment::IniValues() const {
  QStringList v;
  // The list gets its full length first, because the lambdas assign by index and an index past the
  // end is not allowed. The calls below then fill all keys from 0 to 99.
  for (int i = 0; i < 100; ++i) v << QString();
  auto colour = [&](int key, int button) { v[key] = QString::number(cmdColor[button]->colour()); };
  auto line = [&](int key, int r) {
    const LineRow& row = kLineRows[r];
    colour(key, row.colour);
    // A combo without items reports -1, which is written as 0, the first line type.
    v[key + 1] = QString::number(std::max(imcLineType[row.plan]->currentIndex(), 0));
    v[key + 2] = QString::number(imnLineWidth[row.plan]->value());
    v[key + 3] = QString::number(std::max(imcLineType[row.elv]->currentIndex(), 0));
    v[key + 4] = QString::number(imnLineWidth[row.elv]->value());
  };
  auto hatch = [&](int key, int i) {
    v[key] = picHatch[i]->Tag.isEmpty() ? QStringLiteral("縦線") : picHatch[i]->Tag;
    v[key + 1] = QString::number(sldHatch[i]->value());
    v[key + 2] = QString::number(imnAng[i]->value());
    v[key + 3] = QString::number(imnFrame[i]->value());
  };
  for (int i = 0; i < 5; ++i) colour(i, 10 + i);
  line(5, kRowRoom);
  line(10, kRowLeng);
  line(15, kRowArea);
  hatch(20, 0);
  line(24, kRowFloor);
  hatch(29, 1);
  line(33, kRowWoods);
  line(38, kRowWall);
  hatch(43, 2);
  line(47, kRowCeiling);
  hatch(52, 3);
  line(56, kRowCornice);
  line(61, kRowBeam);
  hatch(66, 4);
  line(70, kRowFits);
  for (int i = 0; i < 4; ++i) v[75 + i] = cmbDec[i]->currentText();
  v[79] = chkFormula->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  v[80] = QString::number(imnFormlaHeight->value());
  v[81] = QString::number(std::max(cmbFormulaFrame->currentIndex(), 0));
  v[82] = cmbFont->currentText();
  v[83] = cmbSysFont->currentText();
  colour(84, 15);
  colour(85, 16);
  colour(86, kPaintButton);
  v[87] = optRoomColor[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
  colour(88, 19);
  // The sixth hatch and the depth row have their keys after the general settings, apart from the
  // other hatches and rows. Keys must keep their numbers, as the values are matched to fields by
  // key.
  hatch(89, 5);
  line(93, kRowDepth);
  colour(98, 20);
  v[99] = ChkRoomColorDisp->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  return v;
}

bool frmEnvironment::WriteIniFile() {
  const QStringList values = IniValues();
  // Master mode touches the file only; the open drawing stays as it is. The wheel setting is
  // stored only after the system values were written, since || stops at the first failure, and
  // either failure brings up the same message.
  if (bMode_) {
    if (!IO_WriteSystemIni(values) || !IO_PutWheelUpDown(Check1->isChecked())) {
      Com_TraceError(QStringLiteral("frmEnvironment.WriteIniFile IO_WriteSystemIni FuncFail"));
      MsgBox(QStringLiteral("マスター基準値を System.Ini に書き込めませんでした。"), vbExclamation);
      return false;
    }
    return true;
  }
  cad::CadControl* plan = ctx().CBView;
  if (!plan) {
    Com_TraceError(QStringLiteral("frmEnvironment.WriteIniFile CBView Is Nothing"));
    return false;
  }
  // Read before the loop overwrites it, so that a change of the paint setting can be detected
  // afterwards.
  const int16_t before = SystemArea(*plan).integer(VMP_SYSTEM_PAINT);
  // in key order: the depth plan type (94) lands on the colour written at 93
  for (const SysIniField& f : systemIniFields()) IO_ApplySystemIniValue(*plan, f, values[f.key]);
  VertViewIf* form = ctx().VertView;
  if (SystemArea(*plan).integer(VMP_SYSTEM_PAINT) != before) {
    // Sets the mode the form already has, so that it is applied again under the changed paint
    // setting. The layers are restacked after that, and both steps are skipped when the setting is
    // unchanged.
    Com_SetPaintMode(form, Com_GetPaintMode(form));
    Tor_RestackLayers(*plan);
  }
  // Comes after all values are in the system area and before the redraw, so that the views take up
  // the new settings. The second view is served only if a VertView form exists as well.
  IO_SetEnvData(*plan);
  if (form && ctx().CB) IO_SetEnvData(*ctx().CB);
  plan->ReDraw();
  return true;
}

// Changes the button alone; the drawing or the file sees the colour when the dialog is confirmed.
// Cancelling the colour dialog leaves the button as it was.
void frmEnvironment::onColour(int i) {
  QColor c = Env_ToQColor(cmdColor[i]->colour());
  if (!ShowColorDialog(c)) return;
  cmdColor[i]->setColour(Env_FromQColor(c));
}

void frmEnvironment::onPicture(int i) {
  frmHatchSelect dlg(this);
  dlg.setData(picHatch[i]->Tag, static_cast<int32_t>(cmdColor[kPaintButton]->colour()));
  ShowModal(&dlg);
  QString name;
  int32_t colour = 0;
  if (!dlg.GetData(name, colour)) return;
  // The colour must be stored before SetHatchType runs, which reads it from this button to fill
  // the paint previews.
  cmdColor[kPaintButton]->setColour(static_cast<uint32_t>(colour));
  SetHatchType(i, name);
}

void frmEnvironment::onFormula() {
  const bool on = chkFormula->isChecked();
  imnFormlaHeight->setEnabled(on);
  cmbFormulaFrame->setEnabled(on);
  cmbFont->setEnabled(on);
}

void frmEnvironment::onRet(int i) {
  // Saving runs while the dialog is still visible, so a message from WriteIniFile appears over it.
  // Any other index discards the edits, as nothing has been written before this point.
  if (i == 0) WriteIniFile();
  hide();
  QDialog::done(i == 0 ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace qdmx
