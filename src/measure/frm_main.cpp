/*
 * Builds the main window and turns its buttons and menu items into numbered commands. Construction
 * also registers the window, the drawing window and the drawing control in the shared run state
 * and program context; the destructor takes them out again. Form_Load is a separate step after
 * construction, since it works on the finished control. Tables describe the toolbar and the menus:
 * buttons are tied to their action by index, menu items by object name. The save question is asked
 * in SaveQuestion before a drawing is replaced and in closeEvent before the program ends.
 */
#include "measure/frm_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "cad/view/cad_control.h"
#include "core/program_context.h"
#include "core/twips.h"
#include "measure/cmd_manager.h"
#include "measure/frm_cad_view.h"
#include "measure/measure_handover.h"
#include "measure/measure_settings.h"
#include "measure/measure_startup.h"
#include "measure/measure_state.h"
#include "platform/ui_seam.h"
#include "widgets/command_button.h"

namespace qdmx::measure {

namespace {

// A colour as the forms write it: &H00BBGGRR.
QColor vbColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Colours are &H00BBGGRR, so 0xC0E0FF is red FF, green E0, blue C0. Positions count from the left
// edge of the strip: buttons 615 wide and 630 apart leave 15 twips between neighbours, and larger
// steps set the groups apart. A row's place is the index that cmdButton_Click switches on, so
// moving or inserting a row changes which command a button runs.
struct ButtonRow {
  const char* caption;
  uint32_t color;
  int leftTwips;
  int widthTwips;
};

// Left to right, by index.
constexpr ButtonRow kButtons[frmMain::kButtonCount] = {
    {"図面保存", 0xC0C0FF, 0, 615},      {"基本情報", 0xC0C0FF, 630, 615},   {"縮尺補正", 0xC0C0FF, 1260, 615},
    {"画像回転", 0xC0C0FF, 1890, 615},   {"長さ　計測", 0xC0FFC0, 2700, 615}, {"面積  (床)", 0xC0FFC0, 3330, 615},
    {"面積  (壁)", 0xC0FFC0, 3960, 615}, {"個所計測", 0xC0FFC0, 4590, 615},   {"全表示", 0xFFC0FF, 10875, 730},
    {"拡大", 0xFFC0FF, 11625, 740},      {"縮小", 0xFFC0FF, 12375, 740},      {"削除", 0xC0E0FF, 13140, 735},
    {"平面モード", 0xFFFFFF, 14160, 1095},
};

constexpr int kButtonHeightTwips = 495;
constexpr int kToolBarHeightTwips = 540;

inline const QString kSaveQuestion = QStringLiteral("現在の図面を保存しますか?");

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("ZAB/QD7-MX zirararorova"));
  setFont(programFont(9));
  // Set before the child widgets are built, so code they run can already find the main window.
  Measure_Run().main = this;

  central_ = new QWidget(this);
  central_->setObjectName(QStringLiteral("mdiClient"));
  central_->setAutoFillBackground(true);
  QPalette pal = central_->palette();
  pal.setColor(QPalette::Window, vbColor(0x808080));
  central_->setPalette(pal);
  setCentralWidget(central_);
  buildToolBar();
  view_ = new frmCADView(central_);
  Measure_Run().view = view_;
  ctx().CBView = view_->Drafmo;
  buildMenus();
  buildStatusBar();
  Form_Resize();
}

frmMain::~frmMain() {
  // Each pointer is cleared only if it still names this window's object, so entries set by another
  // main window survive. view_ can still be read here, because Qt deletes the children after this
  // body has ended.
  RunState& r = Measure_Run();
  if (r.main == this) r.main = nullptr;
  if (r.view == view_) r.view = nullptr;
  if (ctx().CBView == view_->Drafmo) ctx().CBView = nullptr;
}

void frmMain::buildToolBar() {
  picToolbar_ = new QWidget(central_);
  picToolbar_->setObjectName(QStringLiteral("picToolbar"));
  picToolbar_->setAutoFillBackground(true);
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonRow& row = kButtons[i];
    auto* b = new CommandButton(i, QString::fromUtf8(row.caption), vbColor(row.color), picToolbar_);
    b->setFont(programFont(9));
    b->setGeometry(twipsToPx(row.leftTwips), 0, twipsToPx(row.widthTwips), twipsToPx(kButtonHeightTwips));
    connect(b, &QAbstractButton::clicked, this, [this, i] { cmdButton_Click(i); });
    buttons_ << b;
  }
  // The mode button only shows the drawing mode.
  buttons_[kModeButton]->setObjectName(QStringLiteral("cmdModeViewer"));
  // Disabled, it sends no clicks, which fits cmdButton_Click having no case for index 12.
  buttons_[kModeButton]->setEnabled(false);
}

void frmMain::buildMenus() {
  struct Item {
    const char* menu;     // object name of the menu, set on its first item
    const char* title;
    const char* name;     // nullptr: a separator
    const char* caption;
    const char* shortcut;
  };
  static const Item items[] = {
      {"mnuFile", "ﾌｧｲﾙ(&F)", "mnuFileNew", "新規作成(&N)...", "Ctrl+N"},
      {nullptr, nullptr, "mnuFileOpen", "開く(&O)...", "Ctrl+O"},
      {nullptr, nullptr, "mnuFileClipboard", "クリップボード読込(&C)", nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
      {nullptr, nullptr, "mnuFileSave", "図面保存(&S)", nullptr},
      {nullptr, nullptr, "mnuFileEnvSet", "環境設定(&W)...", nullptr},
      {nullptr, nullptr, "mnuFileExport", "外部出力(&E)...", nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
      {nullptr, nullptr, "mnuFilePrint", "印刷(&P)...", nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
      {nullptr, nullptr, "mnuFileExit", "終了(&X)", nullptr},
      {"mnuInit", "初期設定(&I)", "mnuInitBaseData", "基本情報(&F)...", nullptr},
      {nullptr, nullptr, "mnuInitScale", "縮尺補正(&S)", nullptr},
      {nullptr, nullptr, "mnuInitImageRotate", "画像回転(&R)", nullptr},
      {nullptr, nullptr, "mnuRRotate", "右90°回転", nullptr},
      {nullptr, nullptr, "mnuLRotate", "左90°回転", nullptr},
      {"mnuMeasure", "計測(&M)", "mnuMeasureLength", "長さ計測(&L)", nullptr},
      {nullptr, nullptr, "mnuMeasureArea", "面積（床）計測(&A)", nullptr},
      {nullptr, nullptr, "mnuMeasureWall", "面積（壁）計測(&W)", nullptr},
      {nullptr, nullptr, "mnuMeasurePart", "個所計測(&P)", nullptr},
      {"mnuEdit", "編集(&E)", "mnuEditDelete", "削除(&D)", nullptr},
      {"mnuView", "表示(&V)", "mnuViewZoomFit", "全表示(&A)", nullptr},
      {nullptr, nullptr, "mnuViewZoomIn", "拡大(&I)", nullptr},
      {nullptr, nullptr, "mnuViewZoomOut", "縮小(&O)", nullptr},
  };
  QMenu* menu = nullptr;
  // A row with menu set opens a new menu, and the rows after it go into that one until the next
  // such row; the first row must therefore name a menu. Menus are kept in items_ too, so menuItem
  // finds mnuFile as well as mnuFileNew.
  for (const Item& it : items) {
    if (it.menu) {
      menu = menuBar()->addMenu(QString::fromUtf8(it.title));
      menu->setObjectName(QString::fromLatin1(it.menu));
      menu->menuAction()->setObjectName(QString::fromLatin1(it.menu));
      items_ << menu->menuAction();
    }
    if (!it.name) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(QString::fromUtf8(it.caption));
    a->setObjectName(QString::fromLatin1(it.name));
    if (it.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
    items_ << a;
  }
  // What each item passes; items that end the active commands first say so.
  auto on = [this](const char* name, auto handler) {
    // Looked up by name, so this works only once the loop above has made the items. A name that is
    // not in the table gives nullptr and no connection, so both spellings must match.
    connect(menuItem(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  // code is captured by value, since the returned handler outlives this call.
  auto cancelThen = [](short code) {
    return [code] {
      Cmd_CancelAll();
      Cmd_Execute(code);
    };
  };
  // No Cmd_CancelAll here: a zoom, for example, can be asked for while a measuring command is
  // active.
  auto plain = [](short code) { return [code] { Cmd_Execute(code); }; };
  on("mnuFileNew", [this] {
    // Asked before Cmd_CancelAll, so answering Cancel leaves the active commands as they were.
    if (!SaveQuestion()) return;
    Cmd_CancelAll();
    Cmd_Execute(94);
    startNewDrawingCodes();
  });
  on("mnuFileOpen", [this] {
    if (!SaveQuestion()) return;
    Cmd_CancelAll();
    Cmd_Execute(93);
  });
  on("mnuFileClipboard", [this] {
    if (!SaveQuestion()) return;
    Cmd_CancelAll();
    Cmd_Execute(104);
    startNewDrawingCodes();
  });
  on("mnuFileSave", cancelThen(88));
  on("mnuFileEnvSet", plain(87));
  on("mnuFileExport", cancelThen(81));
  on("mnuFilePrint", cancelThen(27));
  // close() leads to closeEvent, which asks the save question itself.
  on("mnuFileExit", [this] { close(); });
  on("mnuInitBaseData", cancelThen(83));
  on("mnuInitScale", cancelThen(80));
  on("mnuInitImageRotate", cancelThen(103));
  on("mnuRRotate", plain(59));
  on("mnuLRotate", plain(60));
  on("mnuMeasureLength", cancelThen(95));
  on("mnuMeasureArea", cancelThen(96));
  on("mnuMeasureWall", cancelThen(97));
  on("mnuMeasurePart", cancelThen(98));
  on("mnuEditDelete", plain(20));
  on("mnuViewZoomFit", plain(9));
  on("mnuViewZoomIn", plain(1));
  on("mnuViewZoomOut", plain(2));
}

void frmMain::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  // Panels count from 1 as in SetStatusPanel, so panel n is panels_[n - 1]. Panel 1 has stretch 1
  // and takes the spare width; panel 2 keeps at least 200 pixels.
  for (int i = 1; i <= 2; ++i) {
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("sbStatusBar_Panel%1").arg(i));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    if (i == 2) l->setMinimumWidth(200);
    bar->addPermanentWidget(l, i == 1 ? 1 : 0);
    panels_ << l;
  }
}

QAction* frmMain::menuItem(const QString& name) const {
  for (QAction* a : items_)
    if (a->objectName() == name) return a;
  return nullptr;
}

void frmMain::startNewDrawingCodes() {
  RunState& r = Measure_Run();
  // r is a reference and each flag is read just before its own command, so a change that command
  // 83 makes to g_bNeedScale still counts.
  if (r.g_bNeedBaseData) Cmd_Execute(83);
  if (r.g_bNeedScale) {
    Cmd_Execute(80);
    r.g_bNeedScale = false;
  }
}

void frmMain::cmdButton_Click(int index) {
  // Read before Cmd_CancelAll, so ending a command cannot alter the choice below: in mode 1 button
  // 5 runs 97 and button 6 runs 96, otherwise 96 and 97.
  const short mode = Com_GetDrawMode();
  switch (index) {
    case 0: Cmd_CancelAll(); Cmd_Execute(88); break;
    case 1: Cmd_CancelAll(); Cmd_Execute(83); break;
    case 2: Cmd_CancelAll(); Cmd_Execute(80); break;
    case 3: Cmd_CancelAll(); Cmd_Execute(103); break;
    case 4: Cmd_CancelAll(); Cmd_Execute(95); break;
    // In an elevation drawing the floor and wall buttons swap their measurements.
    case 5: Cmd_CancelAll(); Cmd_Execute(mode == 1 ? 97 : 96); break;
    case 6: Cmd_CancelAll(); Cmd_Execute(mode == 1 ? 96 : 97); break;
    case 7: Cmd_CancelAll(); Cmd_Execute(98); break;
    // Buttons 8 to 11 do not end the active commands. Button 8 calls ZoomFit on the control
    // itself, where the menu item passes command 9.
    case 8:
      if (view_->Drafmo) view_->Drafmo->ZoomFit();
      break;
    case 9: Cmd_Execute(1); break;
    case 10: Cmd_Execute(2); break;
    case 11: Cmd_Execute(20); break;
    default: return;
  }
  // The focus goes back to the drawing so that the next keys reach it and not the toolbar.
  Com_FocusView();
}

void frmMain::SetModeCaption(bool bElevation) {
  buttons_[kModeButton]->setText(bElevation ? QStringLiteral("立面モード") : QStringLiteral("平面モード"));
}

void frmMain::setRotateMenusEnabled(bool enabled) {
  for (const char* name : {"mnuRRotate", "mnuLRotate"})
    if (QAction* a = menuItem(QString::fromLatin1(name))) a->setEnabled(enabled);
}

// An n outside 1 to 2 is ignored; panelText answers an empty string for it.
void frmMain::SetStatusPanel(int n, const QString& text) {
  if (n >= 1 && n <= panels_.size()) panels_[n - 1]->setText(text);
}

QString frmMain::panelText(int n) const { return n >= 1 && n <= panels_.size() ? panels_[n - 1]->text() : QString(); }

bool frmMain::SaveQuestion() {
  // Without a loaded name there is no question and the caller goes on. Otherwise only Cancel stops
  // it: No goes on without saving, Yes after the save call.
  if (Measure_Run().g_cLoadedName.isEmpty()) return true;
  const int answer = MsgBox(kSaveQuestion, vbYesNoCancel);
  if (answer == vbCancel) return false;
  if (answer == vbYes) Com_SaveLoadedDrawing();
  return true;
}

void frmMain::closeEvent(QCloseEvent* e) {
  // Once the run is marked as ended, the window closes with no question and none of the exit steps
  // below.
  if (Measure_Run().bEnded) {
    e->accept();
    return;
  }
  const int answer = MsgBox(kSaveQuestion, vbYesNoCancel);
  if (answer == vbCancel) {
    e->ignore();
    Com_FocusView();
    return;
  }
  // A save that failed keeps the program open: the host must not take the
  // drawing for saved.
  if (answer == vbYes && !Com_SaveDrawing()) {
    e->ignore();
    Com_FocusView();
    return;
  }
  // Reached after No or a successful save. The exit file is written before the forms are unloaded,
  // and the file lock is given up last.
  Com_WriteExitFile();
  e->accept();
  Dev_UnloadAllForms();
  Dev_UnlockFile();
}

void frmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  Form_Resize();
}

void frmMain::Form_Resize() {
  // A resize can arrive before the constructor has made these. The toolbar is built before view_,
  // so a view_ that is set also means picToolbar_ exists.
  if (!central_ || !view_) return;
  const int w = central_->width();
  const int tb = twipsToPx(kToolBarHeightTwips);
  picToolbar_->setGeometry(0, 0, w, tb);
  // The strip and 50 twips at the bottom are taken off; a window too low for both gives the
  // drawing height 0 instead of a negative one.
  const int h = central_->height() - tb - twipsToPx(50);
  view_->setGeometry(0, tb, w < 1 ? 0 : w, h < 0 ? 0 : h);
}

void frmMain::Form_Load() {
  cad::CadControl* d = view_->Drafmo;
  IO_ReadIniFile(*d);
  d->SetDrawArea(0, 0, 400, 280, 1.0);
  d->SetViewArea(0, 0, 400, 280);
  d->SetInitFlag204(false);
  d->SetPickSize(20);
  d->SetInitMode235(3);
  double x1, y1, x2, y2;
  // Moves the corner to the origin and keeps the size: an area read back as -10, 0 to 410, 280
  // becomes 0, 0 to 420, 280. The four values are used only when the call succeeds.
  if (d->GetViewArea(x1, y1, x2, y2)) d->SetViewArea(0, 0, x2 - x1, y2 - y1);
  Com_FocusView();
  Com_InitLayers(*d);
  // The layers are set up before a drawing comes in, and Com_LoadCheckPart follows whichever way
  // of starting was taken.
  if (!Com_ReadCmdLine()) Cmd_Execute(25);
  Com_LoadCheckPart(*d);
}

}  // namespace qdmx::measure
