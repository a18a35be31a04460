/*
 * Builds the main window around the drawing window: a row of coloured buttons, the menus, a prompt
 * line and a status bar. The constructor creates the widgets, and Form_Load, called afterwards,
 * loads the drawing window and starts the command system. Buttons and menu items both go through
 * the command table and then hand the focus to the plan view. Two maps carry the state: items_
 * finds menu actions by name, and buttonShown_ holds which buttons are wanted, which layoutToolBar
 * turns into what fits the window width.
 */
#include "shell/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "platform/vb_number.h"
#include "core/cmd_manager.h"
#include "core/com_view_helpers.h"
#include "shell/frm_vert_view.h"
#include "shell/main_startup.h"
#include "core/tor_services.h"
#include "core/twips.h"

namespace qdmx {

namespace {

// A colour as the forms write it: &H00BBGGRR.
QColor vbColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// One tool button. The index is its fixed identity for clicks and lookups, while its place on
// screen comes from the row's position in the table; shown is only the state at start.
struct ButtonRow {
  int index;
  const char* caption;
  uint32_t color;
  int widthTwips;
  bool shown;
};

// Left to right.
constexpr ButtonRow kButtons[] = {
    {18, "図面保存", 0x00C0C0FF, 615, true},
    {12, "環境設定", 0x00C0C0FF, 615, true},
    {1, "縮尺補正", 0x00C0C0FF, 615, true},
    {0, "基本情報", 0x00C0C0FF, 615, false},
    {19, "画像回転", 0x00C0C0FF, 615, true},
    {2, "内部部屋定義", 0x00C0E0FF, 855, true},
    {3, "外部領域定義", 0x00C0E0FF, 855, true},
    {4, "雑領域 定義", 0x00C0E0FF, 855, true},
    {10, "部屋一覧", 0x00FFFFC0, 630, true},
    {5, "部屋情報", 0x00FFFFC0, 615, true},
    {6, "部屋増減", 0x00FFFFC0, 615, true},
    {7, "部屋削除", 0x00FFFFC0, 615, true},
    {8, "拾い一覧", 0x00C0FFC0, 615, true},
    {9, "拾い設定", 0x00C0FFC0, 615, true},
    {11, "建具", 0x00C0FFC0, 615, true},
    {100, "展開画面表示", 0x00FFC0C0, 1335, true},
    {15, "全表示", 0x00FFC0FF, 615, true},
    {16, "拡大", 0x00FFC0FF, 615, true},
    {17, "縮小", 0x00FFC0FF, 615, true},
    {13, "異常文字削除", 0x00FFFF00, 615, false},
};

constexpr int kButtonHeightTwips = 555;
constexpr int kToolBarHeightTwips = 1095;

// Menu states of SetMenuVisible: per item one letter for the states 0 to 3,
// S shown, H hidden, D shown but disabled, - left as it is.
struct MenuStateRow {
  // Each name must match one given to addMenu, addItem or addSeparator; SetMenuVisible passes over
  // a name it cannot find.
  const char* names;  // blank-separated
  const char* states;
};

// Each state string needs four letters, since the state number is used as an index into it. For
// example "-DHD" leaves mnuEditUndo alone in state 0, shows it disabled in states 1 and 3, and
// hides it in state 2.
constexpr MenuStateRow kMenuStates[] = {
    {"mnuFile", "SSHS"},
    {"mnuFileNew mnuPic mnuCAD mnuRC mnuFileOpen mnuClipboardPaste", "SSSS"},
    {"mnuFileReload", "HHHH"},
    {"mnuFileCopy mnuFileSave mnuExport mnuEnvironment", "HSSS"},
    {"mnuProperty mnuMaster", "-SSS"},
    {"mnuFilePrint", "HSSS"},
    {"mnuFileDelete mnuFileExit", "SSSS"},
    {"mnuSepFileCopy mnuSepExport mnuSepEnvironment", "H---"},
    {"mnuInit", "HSHS"},
    {"mnuFileDataEdit mnuScale mnuRotate", "-SSS"},
    {"mnuRoom", "HSHS"},
    {"mnuRoomIn mnuRoomOut mnuRoomCoarse mnuRoomList mnuRoomInfo mnuRoomPM mnuRoomDelete "
     "mnuOverlap",
     "-SSS"},
    {"mnuGather", "HSSS"},
    {"mnuGatherSet", "-SSS"},
    {"mnuGatherView", "-SHS"},
    {"mnuGatherElv", "-HSH"},
    {"mnuBeam", "-SSH"},
    {"mnuFits", "HSSS"},
    {"mnuFitsPlan mnuFitsDelete", "-SSS"},
    {"mnuFitsVert", "-HSH"},
    {"mnuFitsDouble", "-SHH"},
    {"mnuFitsMove mnuFitsCopy mnuFitsData", "-HHS"},
    {"mnuDepth", "HHHS"},
    {"mnuAddDepth mnuDelDepth", "-SSS"},
    {"mnuEdit", "HSSS"},
    {"mnuEditUndo", "-DHD"},
    {"mnuRedo", "-HHH"},
    {"mnuSepRedo", "-SH-"},
    {"mnuStringAdd mnuStringEdit mnuStringDelete mnuHatchEdit", "-SSS"},
    {"mnuDelete", "-HHH"},
    {"mnuView", "HSSS"},
    {"mnuZoomFit mnuZoomIn mnuZoomOut", "-SSS"},
    {"mnuHelp", "HHHS"},
    {"mnuHelpAbout", "-SSS"},
};

}  // namespace

// ---- frmMain ------------------------------------------------------------------------------

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("ZAB/QD7-MX 仕上図面入力"));
  setFont(programFont(9));
  ctx().frmMain = this;

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Creates picToolBar, so it has to come before the layout takes that widget in.
  buildToolBar();
  layout->addWidget(picToolBar);
  vertView_ = new frmVertView(this, central);
  layout->addWidget(vertView_, 1);
  setCentralWidget(central);
  buildMenus();
  // Creates the three panels, which the caption lines below write to.
  buildStatusBar();
  // The drawing window fills the frame and shows no caption of its own: its
  // caption (the open drawing's path) is read in panel 1.
  panels_[0]->setText(vertView_->windowTitle());
  // The signal reports later changes only, which is why the present title is copied once
  // beforehand.
  connect(vertView_, &QWidget::windowTitleChanged, panels_[0], &QLabel::setText);
}

frmMain::~frmMain() {
  // Cleared only while it still points here, so destroying this window cannot unhook another one
  // registered since.
  if (ctx().frmMain == this) ctx().frmMain = nullptr;
}

void frmMain::buildToolBar() {
  picToolBar = new QWidget(this);
  picToolBar->setObjectName(QStringLiteral("picToolBar"));
  picToolBar->setFixedHeight(twipsToPx(kToolBarHeightTwips));
  picToolBar->setAutoFillBackground(true);

  // Buttons that start hidden are created as well, so a later lookup by index finds them.
  for (const ButtonRow& row : kButtons) {
    auto* b = new CommandButton(row.index, QString::fromUtf8(row.caption), vbColor(row.color),
                                picToolBar);
    b->setFont(programFont(9));
    b->setFixedSize(twipsToPx(row.widthTwips), twipsToPx(kButtonHeightTwips));
    b->setVisible(row.shown);
    // The wish is kept apart from the widget's own visibility, because layoutToolBar also hides
    // wanted buttons that do not fit.
    buttonShown_.insert(row.index, row.shown);
    const int index = row.index;
    connect(b, &QAbstractButton::clicked, this, [this, index] { cmdButton_Click(index); });
    buttons_.insert(row.index, b);
  }

  cmdOverflow = new QToolButton(picToolBar);
  cmdOverflow->setObjectName(QStringLiteral("cmdOverflow"));
  cmdOverflow->setText(QStringLiteral("»"));
  cmdOverflow->setFocusPolicy(Qt::NoFocus);
  cmdOverflow->setPopupMode(QToolButton::InstantPopup);
  cmdOverflow->setFixedSize(twipsToPx(300), twipsToPx(kButtonHeightTwips));
  auto* more = new QMenu(cmdOverflow);
  more->setObjectName(QStringLiteral("mnuOverflow"));
  cmdOverflow->setMenu(more);
  cmdOverflow->hide();
  // The menu is filled anew each time it opens, so captions, colours and enabled states are those
  // of the moment and need no syncing. An entry calls cmdButton_Click with the same index as the
  // button it stands for.
  connect(more, &QMenu::aboutToShow, this, [this, more] {
    more->clear();
    for (int index : overflowed_) {
      CommandButton* b = buttons_.value(index);
      // overflowed_ also lists buttons that are not wanted at present; they get no entry.
      if (!b || !buttonShown_.value(index)) continue;
      QPixmap swatch(12, 12);
      swatch.fill(b->backColor());
      QAction* a = more->addAction(QIcon(swatch), b->text());
      a->setEnabled(b->isEnabled());
      connect(a, &QAction::triggered, this, [this, index] { cmdButton_Click(index); });
    }
  });

  txtMsg = new QLineEdit(QStringLiteral("コマンドを選択して下さい。"), picToolBar);
  txtMsg->setObjectName(QStringLiteral("txtMsg"));
  txtMsg->setReadOnly(true);
  txtMsg->setFocusPolicy(Qt::NoFocus);
  txtMsg->setFont(programFont(14.25, true));
  QPalette pal = txtMsg->palette();
  pal.setColor(QPalette::Text, vbColor(0x00800000));
  txtMsg->setPalette(pal);
  txtMsg->setFixedHeight(twipsToPx(435));

  Label1 = new QLabel(QStringLiteral("図面モード表示"), picToolBar);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(programFont(10.5, true));
  // Comes last, since the layout moves every widget created above.
  layoutToolBar();
}

// Works in two passes: the first gives each button a position as if the window were wide enough,
// the second places those that fit and sends the rest to the overflow menu. The mode label and the
// prompt line then take what room is left. Every change of width, wanted buttons or label text has
// to end here, as no Qt layout manages these widgets.
void frmMain::layoutToolBar() {
  // A call before buildToolBar has nothing to place.
  if (!picToolBar) return;
  // Buttons of one colour stand together; a small gap between colours.
  int x = twipsToPx(60);
  const int top = twipsToPx(30);
  const int right = width() - twipsToPx(60);
  QColor last;
  std::vector<std::pair<CommandButton*, int>> placed;
  for (const ButtonRow& row : kButtons) {
    CommandButton* b = buttons_.value(row.index);
    if (row.index == 0 || row.index == 13) continue;  // never shown by design
    // The first button has no predecessor, so an invalid colour adds no gap.
    if (last.isValid() && b->backColor() != last) x += 6;
    // Buttons that are not wanted keep their place too, so hiding one does not shift its
    // neighbours.
    placed.emplace_back(b, x);
    x += b->width() + 1;
    last = b->backColor();
  }
  // A window too narrow for them all: the buttons from the first that does
  // not fit on go into the overflow menu at the end of the row.
  overflowed_.clear();
  // x - 1 is the right edge of the last button. With right = 1000, a row ending at 1040 and an
  // overflow button 20 wide, the limit drops to 978; a row ending at 1000 or less needs no
  // overflow button and keeps the full width.
  const int limit = x - 1 > right ? right - cmdOverflow->width() - 2 : right;
  for (const auto& [b, bx] : placed) {
    // Once one button fails, all after it fail too, so a narrow later button cannot jump ahead and
    // break the order.
    const bool fits = overflowed_.isEmpty() && bx + b->width() <= limit;
    b->move(bx, top);
    b->setVisible(buttonShown_.value(b->index()) && fits);
    if (!fits) {
      overflowed_ << b->index();
      // Brings x back to the left edge of the first button that did not fit, where the overflow
      // button goes.
      x = std::min(x, bx);
    }
  }
  // When none of the overflowed buttons is wanted, the menu would be empty, so its button stays
  // hidden.
  const bool more = std::any_of(overflowed_.begin(), overflowed_.end(),
                                [this](int index) { return buttonShown_.value(index); });
  cmdOverflow->setVisible(more);
  if (more) {
    cmdOverflow->move(x, top);
    x += cmdOverflow->width() + 1;
  }
  // Buttons 0 and 13 take no part in the row: 0 shares the place of button 1, and 13 stands past
  // the end. Their visibility is not touched here.
  buttons_.value(0)->move(buttons_.value(1)->pos());
  buttons_.value(13)->move(x + 6, top);
  // The label has to take the size of its present text before its width is used below.
  Label1->adjustSize();
  const int margin = twipsToPx(60);
  int promptWidth = width() - 2 * margin;
  // The label keeps its usual column unless the row reaches further, and then stands 16 pixels
  // after it.
  const int labelX = std::max(twipsToPx(13470), x + 16);
  if (labelX + Label1->width() <= width() - margin) {
    Label1->move(labelX, twipsToPx(180));
  } else {
    // A narrow screen: the mode label goes to the right end of the prompt line's row.
    promptWidth -= Label1->width() + margin;
    // With a width of 1000, a margin of 4 and a label of 120, the label starts at 876 and the
    // prompt is cut from 992 to 868, so it ends at 872. The second argument centres the label on
    // the prompt line's height.
    Label1->move(width() - margin - Label1->width(),
                 twipsToPx(600) + (twipsToPx(435) - Label1->height()) / 2);
  }
  txtMsg->move(margin, twipsToPx(600));
  // The minimum keeps the width from going to zero or below in a very narrow window.
  txtMsg->setFixedWidth(std::max(100, promptWidth));
}

void frmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  layoutToolBar();
}

// Without a parent the menu goes on the menu bar. What items_ stores is the menu's action, so
// hiding it hides the whole menu.
QMenu* frmMain::addMenu(QMenu* parent, const QString& name, const QString& caption) {
  QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  items_.insert(name, m->menuAction());
  return m;
}

// An empty action leaves the item unconnected here; the command table loop at the end of
// buildMenus may connect it. Names must be unique, as a second item of the same name would replace
// the first in items_.
QAction* frmMain::addItem(QMenu* menu, const QString& name, const QString& caption,
                          std::function<void()> action) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  if (action) connect(a, &QAction::triggered, this, [action] { action(); });
  items_.insert(name, a);
  return a;
}

QAction* frmMain::addSeparator(QMenu* menu, const QString& name) {
  QAction* a = menu->addSeparator();
  a->setObjectName(name);
  items_.insert(name, a);
  return a;
}

void frmMain::buildMenus() {
  QMenu* file = addMenu(nullptr, "mnuFile", "ﾌｧｲﾙ(&F)");
  QMenu* fileNew = addMenu(file, "mnuFileNew", "新規作成(&N)");
  addItem(fileNew, "mnuPic", "画像ファイル(&P)...");
  addItem(fileNew, "mnuCAD", "CAD図面(&C)...");
  addItem(fileNew, "mnuRC", "RC取り込み(&R)...");
  addItem(file, "mnuFileOpen", "開く(&O)...")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  addItem(file, "mnuClipboardPaste", "クリップボード読込(&C)");
  addItem(file, "mnuFileReload", "元図再読み込み(&R)...");
  addItem(file, "mnuFileCopy", "図面コピー(&C)...");
  addSeparator(file, "mnuSepFileCopy");
  addItem(file, "mnuFileSave", "図面保存(&S)");
  addItem(file, "mnuExport", "外部出力(&E)...");
  addSeparator(file, "mnuSepExport");
  QMenu* env = addMenu(file, "mnuEnvironment", "環境設定(&I)");
  addItem(env, "mnuProperty", "物件基準値(&F)...");
  addItem(env, "mnuMaster", "マスター基準値(&M)...");
  addSeparator(file, "mnuSepEnvironment");
  addItem(file, "mnuFilePrint", "印刷(&P)...");
  addSeparator(file, "mnuSepFilePrint");
  for (int i = 1; i <= 3; ++i)
    addItem(file, QStringLiteral("mnuFileMRU%1").arg(i), QString())->setVisible(false);
  addSeparator(file, "mnuSepFileMRU")->setVisible(false);
  addItem(file, "mnuFileDelete", "ファイル削除(&D)...");
  addSeparator(file, "mnuSepFileDelete");
  // Goes through closeEvent, so the drawing window can still refuse.
  addItem(file, "mnuFileExit", "終了(&X)", [this] { close(); });

  QMenu* init = addMenu(nullptr, "mnuInit", "初期設定(&I)");
  addItem(init, "mnuFileDataEdit", "基本情報(&F)...");
  addItem(init, "mnuScale", "縮尺補正(&S)");
  addItem(init, "mnuRotate", "画像回転(&R)");
  addItem(init, "mnuRRotate", "右90°回転");
  addItem(init, "mnuLRotate", "左90°回転");

  QMenu* room = addMenu(nullptr, "mnuRoom", "部屋(&R)");
  addItem(room, "mnuRoomIn", "内部部屋定義(&I)");
  addItem(room, "mnuRoomOut", "外部領域定義(&O)");
  addItem(room, "mnuRoomCoarse", "雑領域定義(&C)");
  addSeparator(room, "mnuSepRoomCoarse");
  addItem(room, "mnuRoomList", "部屋一覧(&L)...");
  addItem(room, "mnuRoomInfo", "部屋情報(&I)");
  addItem(room, "mnuRoomPM", "部屋増減(&P)");
  addItem(room, "mnuRoomDelete", "部屋削除(&D)");
  addSeparator(room, "mnuSepRoomDelete");
  addItem(room, "mnuRoomCopy", "部屋コピー");
  addItem(room, "mnuRoomPaste", "部屋貼り付け");
  addItem(room, "mnuRoomRotate", "部屋回転");
  addItem(room, "mnuRoomMove", "部屋移動");
  addSeparator(room, "mnuSepRoomMove");
  addItem(room, "mnuRoomNoBatchEdit", "部屋NO一括編集");
  addSeparator(room, "mnuSepRoomNoBatchEdit");
  addItem(room, "mnuOverlap", "部屋線重複確認(&O)...");

  QMenu* g = addMenu(nullptr, "mnuGather", "拾い(&G)");
  addItem(g, "mnuGatherView", "拾い一覧(&V)");
  addItem(g, "mnuGatherSet", "拾い設定(&S)");
  addItem(g, "mnuGatherElv", "拾い立面(&E)");
  addItem(g, "mnuBeam", "梁型計測(&B)...");

  QMenu* fits = addMenu(nullptr, "mnuFits", "建具(&F)");
  addItem(fits, "mnuFitsPlan", "建具配置(&P)");
  addItem(fits, "mnuFitsVert", "建具立面配置(&V)");
  addItem(fits, "mnuFitsDouble", "建具複数壁配置(&D)");
  addItem(fits, "mnuFitsMove", "建具移動(&M)");
  addItem(fits, "mnuFitsCopy", "建具コピー(&C)");
  addItem(fits, "mnuFitsDelete", "建具削除(&D)");
  addItem(fits, "mnuFitsData", "建具情報修正(&D)");
  addItem(fits, "mnuAperture", "開口配置(&A)");

  QMenu* depth = addMenu(nullptr, "mnuDepth", "奥行き(&D)");
  addItem(depth, "mnuAddDepth", "奥行き設定(&A)");
  addItem(depth, "mnuDelDepth", "奥行き削除(&D)");

  QMenu* edit = addMenu(nullptr, "mnuEdit", "編集(&E)");
  addItem(edit, "mnuEditUndo", "元に戻す(&U)");
  addItem(edit, "mnuRedo", "やり直し(&R)");
  addSeparator(edit, "mnuSepRedo");
  addItem(edit, "mnuStringAdd", "コメント配置(&A)...");
  addItem(edit, "mnuStringEdit", "部屋名コメント変更(移動)(&E)");
  addItem(edit, "mnuStringDelete", "コメント削除(&D)");
  addSeparator(edit, "mnuSepStringDelete");
  addItem(edit, "mnuHatchEdit", "ハッチング編集(&H)");
  addItem(edit, "mnuDelete", "図形削除(&D)");

  QMenu* view = addMenu(nullptr, "mnuView", "表示(&V)");
  addItem(view, "mnuZoomFit", "全表示(&A)");
  addItem(view, "mnuZoomIn", "拡大(&I)");
  addItem(view, "mnuZoomOut", "縮小(&O)");

  QMenu* help = addMenu(nullptr, "mnuHelp", "ﾍﾙﾌﾟ(&H)");
  addItem(help, "mnuHelpAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)");

  // What an item passes is the command table's.
  int n = 0;
  // Runs after all items exist, because a name that items_ does not know is passed over without
  // notice. An item that no row names does nothing beyond the action it was given itself.
  const CmdTableRow* rows = Cmd_TableRows(&n);
  for (int i = 0; i < n; ++i)
    for (const QString& name : Cmd_MenuItemsOf(rows[i]))
      if (QAction* a = items_.value(name))
        connect(a, &QAction::triggered, this, [this, name] {
          Cmd_StartFromMenu(name);
          // Given back on every choice, whatever Cmd_StartFromMenu did.
          focusPlanView();
        });
}

void frmMain::buildStatusBar() {
  sbStatusBar = new QStatusBar(this);
  sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
  sbStatusBar->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(sbStatusBar);
    panels_[i]->setObjectName(QStringLiteral("sbStatusBarPanel%1").arg(i + 1));
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
  }
  // Panel 1 takes all spare width; panels 2 and 3 stay at the right end with the fixed widths set
  // below.
  sbStatusBar->addWidget(panels_[0], 1);
  sbStatusBar->addPermanentWidget(panels_[1]);
  sbStatusBar->addPermanentWidget(panels_[2]);
  setPanelWidthTwips(2, 700);
  setPanelWidthTwips(3, 3600);
  setStatusBar(sbStatusBar);
}

// Separate from the constructor, so it runs on a complete window. The drawing window is loaded
// before its view mode is set and before the command system starts.
void frmMain::Form_Load() {
  vertView_->Form_Load();
  vertView_->SetViewMode(0);
  vertView_->ShowPlanDisplay();
  if (QScreen* s = screen() ? screen() : QApplication::primaryScreen())
    setGeometry(s->availableGeometry());
  // No menu state here: the start-up sets it. Hiding for no drawing first
  // would drop the file menu's separators, which no later state shows again.
  Cmd_Init();
  Tor_InitSystem();
  // Leaves the distance read-out off and panel 2 empty and narrow.
  ResetDist();
}

// ---- MainWindowIf --------------------------------------------------------------------------

void frmMain::setPrompt(const QString& text) { txtMsg->setText(text); }
QString frmMain::prompt() const { return txtMsg->text(); }

void frmMain::setRotateMenusEnabled(bool enabled) {
  for (const char* n : {"mnuRRotate", "mnuLRotate"})
    if (QAction* a = items_.value(QString::fromLatin1(n))) a->setEnabled(enabled);
}

// The Undo command switches the item off here after each step, and SetMenuVisible does so in its D
// states.
void frmMain::setUndoMenuEnabled(bool enabled) {
  if (QAction* a = items_.value(QStringLiteral("mnuEditUndo"))) a->setEnabled(enabled);
}

void frmMain::setToolButtonVisible(int index, bool visible) {
  // An unknown index must not enter buttonShown_, since no button would answer to it.
  if (!buttons_.contains(index)) return;
  buttonShown_.insert(index, visible);
  // The layout leaves these two alone, so they are switched directly. Any other button may have to
  // go to the overflow menu, which only a new layout can decide.
  if (index == 0 || index == 13) buttons_.value(index)->setVisible(visible);
  else layoutToolBar();
}

void frmMain::setModeLabel(const QString& text) {
  Label1->setText(text);
  // A new text changes the label's width, which can move it to the prompt line's row and shorten
  // the prompt.
  layoutToolBar();
}

// ---- menus and buttons ----------------------------------------------------------------------

void frmMain::SetMenuVisible(short nFlg) {
  // The state indexes four-letter strings, so any other value has to stop here.
  if (nFlg < 0 || nFlg > 3) return;
  for (const MenuStateRow& row : kMenuStates) {
    const char s = row.states[nFlg];
    if (s == '-') continue;
    for (const QString& name : QString::fromLatin1(row.names).split(u' ', Qt::SkipEmptyParts)) {
      QAction* a = items_.value(name);
      if (!a) continue;
      a->setVisible(s != 'H');
      // Only D touches the enabled state: S shows an item without enabling it, so one disabled
      // earlier stays disabled until other code enables it.
      if (s == 'D') a->setEnabled(false);
    }
  }
}

QAction* frmMain::menuItem(const QString& name) const { return items_.value(name); }

CommandButton* frmMain::cmdButton(int index) const { return buttons_.value(index); }

// Gives the buttons in table order, including hidden and overflowed ones.
QList<CommandButton*> frmMain::cmdButtons() const {
  QList<CommandButton*> out;
  for (const ButtonRow& row : kButtons) out << buttons_.value(row.index);
  return out;
}

// The button's width is fixed, so a new caption needs no new layout; the overflow menu reads it
// when it next opens.
void frmMain::setToolButtonCaption(int index, const QString& caption) {
  if (CommandButton* b = buttons_.value(index)) {
    b->setText(caption);
    b->update();
  }
}

void frmMain::cmdButton_Click(int index) {
  // What a button passes is the command table's; 異常文字削除 runs no command.
  if (index == 13)
    Com_DeleteBadString();
  else if (!Cmd_StartFromButton(index))
    return;
  // Reached after button 13 and after a command that started; a refused start returns earlier and
  // leaves the focus where it was.
  focusPlanView();
}

void frmMain::focusPlanView() {
  if (vertView_) vertView_->FocusPlanView();
}

// ---- status bar read-outs --------------------------------------------------------------------

namespace {
// Groups thousands and keeps one decimal, so 12345.67 reads 12,345.7 and 0 reads 0.0.
QString num(double v) { return vbFormat(v, QStringLiteral("##,##0.0")); }
}  // namespace

// Panels are numbered from 1 here but from 0 in the arrays. The twips are stored as given, because
// the rounded pixel width could not return them exactly.
void frmMain::setPanelWidthTwips(int panel, int twips) {
  if (panel < 1 || panel > 3) return;
  panelTwips_[panel - 1] = twips;
  panels_[panel - 1]->setFixedWidth(twipsToPx(twips));
}

QString frmMain::panelText(int panel) const {
  if (panel < 1 || panel > 3) return QString();
  return panels_[panel - 1]->text();
}

int frmMain::panelWidthTwips(int panel) const {
  if (panel < 1 || panel > 3) return 0;
  return panelTwips_[panel - 1];
}

void frmMain::DispCoord(double dX, double dY) {
  panels_[2]->setText(QStringLiteral("X= ") + num(dX) + QStringLiteral("  Y= ") + num(dY));
}

// Stores the start point and switches the read-out on; until then DispDist writes nothing.
// Distance and rectangle share panel 2, so ResetDist has to end the one before SetRectCoord begins
// the other.
void frmMain::SetDistCoord(double dX, double dY) {
  dDistX_ = dX;
  dDistY_ = dY;
  setPanelWidthTwips(2, 3000);
  bDist_ = true;
}

void frmMain::ResetDist() {
  bDist_ = false;
  panels_[1]->clear();
  setPanelWidthTwips(2, 700);
}

void frmMain::DispDist(double dX, double dY) {
  if (!bDist_) return;
  const cad::CadControl* plan = ctx().CBView;
  // Without a plan view the plain straight distance is taken: from (0, 0) to (3, 4) the panel
  // reads 5.0.
  const double d = plan ? plan->Get2PDist(dDistX_, dDistY_, dX, dY)
                        : std::hypot(dX - dDistX_, dY - dDistY_);
  panels_[1]->setText(QStringLiteral("Dist : ") + num(d));
}

void frmMain::SetRectCoord(double dX, double dY) {
  dRectX_ = dX;
  dRectY_ = dY;
  setPanelWidthTwips(2, 3000);
  // Switched on last, once the corner for DispRect is stored.
  bRect_ = true;
}

void frmMain::ResetRect() {
  bRect_ = false;
  panels_[1]->clear();
  setPanelWidthTwips(2, 700);
}

void frmMain::DispRect(double dX, double dY) {
  if (!bRect_) return;
  // The differences keep their sign: from corner (100, 50) to (80, 90) the panel reads X= -20.0
  // and Y= 40.0.
  panels_[1]->setText(QStringLiteral("X= ") + num(dX - dRectX_) + QStringLiteral("  Y= ") +
                      num(dY - dRectY_));
}

// ---- window events ------------------------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent* e) {
  // The drawing window decides: it may ask to save and may keep the program open.
  if (vertView_ && !vertView_->QueryUnload()) {
    // An ignored close event keeps the window open.
    e->ignore();
    return;
  }
  e->accept();
}

void frmMain::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The event comes on losing activation as well, so isActiveWindow limits the redraw to the
  // moment this window becomes active. The elevation is redrawn only while Tor_GetViewMode is
  // negative.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && Tor_GetViewMode() < 0)
    if (cad::CadControl* elev = ctx().CB) elev->ReDraw();
}

}  // namespace qdmx
