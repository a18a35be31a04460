/*
 * Lets the user enter the base data of the current drawing and writes it back to the drawing's
 * system area and the shared names in the program context. LoadData fills the controls at
 * construction and decides whether the drawing counts as new; OK then runs CheckData, SaveData and
 * the close in that order, and stops at the first refusal. The new flag locks or frees the mode
 * choice and makes reject and closeEvent refuse to leave until OK has succeeded. Callers use the
 * two functions at the end, which show the dialog modally and return its result.
 */
#include "data/frm_file_data.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cad/view/cad_control.h"
#include "data/io_handover.h"
#include "data/io_lifecycle.h"
#include "data/io_system_area.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/com_view_helpers.h"
#include "core/program_context.h"
#include "data/io_shell_calls.h"
#include "widgets/number_box.h"
#include "widgets/text_box.h"

namespace qdmx {

namespace {
// The room is compared with the CP932 length, not with the character count: a kanji takes two
// bytes there, so ten kanji need a room of 20.
bool isCp932Room(const QString& text, int room) {
  return isCp932Encodable(text) && cp932Length(text) <= room;
}
}  // namespace

// Refuses spaces at either end and ".." at any position, so "A..B" fails even though it has no
// separator. The loop adds the characters Windows forbids in file names and the control characters
// below 0x20.
bool IO_IsValidDrawingName(const QString& name) {
  if (!isSafeBaseName(name) || name.trimmed() != name || name.contains(QStringLiteral("..")))
    return false;
  static const QString bad = QStringLiteral("\\/:*?\"<>|");
  for (QChar ch : name)
    if (bad.contains(ch) || ch.unicode() < 0x20) return false;
  return true;
}

frmFileData::frmFileData(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFileData"));
  setWindowTitle(QStringLiteral("基本情報"));
  auto* lay = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral("図面モード"), this);
  auto* fl = new QHBoxLayout(frame);
  optDrwMode[0] = new QRadioButton(QStringLiteral("平面図モード"), frame);
  optDrwMode[1] = new QRadioButton(QStringLiteral("立面図モード"), frame);
  optDrwMode[0]->setObjectName(QStringLiteral("optDrwMode0"));
  optDrwMode[1]->setObjectName(QStringLiteral("optDrwMode1"));
  fl->addWidget(optDrwMode[0]);
  fl->addWidget(optDrwMode[1]);
  lay->addWidget(frame);

  auto* form = new QFormLayout;
  imtConstruction = new QLabel(this);
  imtConstruction->setObjectName(QStringLiteral("imtConstruction"));
  form->addRow(QStringLiteral("工事名称"), imtConstruction);
  imtDraw = new TextBox(QStringLiteral("imtDraw"), this);
  imtDraw->setMaxBytes(kSysNameRoom - 4);  // room for ".VMP" in the file name
  imtDraw->setCp932Only(true);
  imtDraw->setRefuseTabAndLineBreaks(true);
  form->addRow(QStringLiteral("図面名称"), imtDraw);
  auto* heightRow = new QHBoxLayout;
  imnRoomHeight = new NumberBox(QStringLiteral("imnRoomHeight"), this);
  // The box may stay empty so that CheckData can tell a height not entered, which it refuses, from
  // a typed 0, which it accepts.
  imnRoomHeight->setAllowEmpty(true);
  imnRoomHeight->setRange(0, 99999999);
  imnRoomHeight->setDecimals(2);
  heightRow->addWidget(imnRoomHeight);
  heightRow->addWidget(new QLabel(QStringLiteral("㎜"), this));
  form->addRow(QStringLiteral("階高"), heightRow);
  imtMemo = new TextBox(QStringLiteral("imtMemo"), this);
  imtMemo->setMaxBytes(kSysMemoRoom);
  imtMemo->setCp932Only(true);
  imtMemo->setRefuseTabAndLineBreaks(true);
  form->addRow(QStringLiteral("備考"), imtMemo);
  lay->addLayout(form);

  auto* buttons = new QHBoxLayout;
  cmdRet[0] = new QPushButton(QStringLiteral("OK"), this);
  cmdRet[1] = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdRet[0]->setObjectName(QStringLiteral("cmdRet0"));
  cmdRet[1]->setObjectName(QStringLiteral("cmdRet1"));
  // QDialog makes its push buttons auto-default; with that off, Enter in a text field does not
  // press OK or Cancel.
  cmdRet[0]->setAutoDefault(false);
  cmdRet[1]->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(cmdRet[0]);
  buttons->addWidget(cmdRet[1]);
  lay->addLayout(buttons);
  connect(cmdRet[0], &QPushButton::clicked, this, [this] { onOk(); });
  connect(cmdRet[1], &QPushButton::clicked, this, [this] { reject(); });
  // Must come last, since it writes into the controls created above.
  LoadData();
}

// Stops at the first matching figure. A layer the plan does not have is skipped, and without a
// plan view the answer is false, so LoadData then treats the drawing as new.
bool frmFileData::IsGatherExist() {
  cad::CadControl* plan = ctx().CBView;
  if (!plan) return false;
  for (const char* name : {"Area", "Leng", "Part"}) {
    int n = 0;
    bool w, s, p;
    if (!plan->GetLayerNameInfo(QString::fromLatin1(name), n, w, s, p)) continue;
    const cad::ElementList list = plan->LayerElements(n);
    for (int i = 0; i < list.Count(); ++i) {
      const int t = list.Item(i).Type();
      if (t == int(cad::ElmType::Line) || t == int(cad::ElmType::Poly) || t == int(cad::ElmType::Arc))
        return true;
    }
  }
  return false;
}

void frmFileData::LoadData() {
  const ProgramContext& c = ctx();
  // Once take-off figures exist the mode is fixed, because both radio buttons are disabled
  // together with the new state.
  bNew_ = !IsGatherExist();
  optDrwMode[0]->setEnabled(bNew_);
  optDrwMode[1]->setEnabled(bNew_);
  QString name, memo;
  double height = 0;
  int16_t mode = 0;
  if (c.CBView) {
    SystemArea area(*c.CBView);
    mode = area.mode();
    name = area.fileName().trimmed();
    height = area.roomHeight();
    memo = area.memo();
  }
  // A stored mode other than 1 is shown as plan mode.
  optDrwMode[mode == 1 ? 1 : 0]->setChecked(true);
  imtConstruction->setText(c.g_cConstName);
  // The name in the context wins over the one in the system area. Its last four characters are the
  // ".VMP" that SaveData appends: "A1.VMP" shows as "A1". With four characters or fewer the stored
  // name stays.
  if (c.g_cFileName.size() > 4) name = c.g_cFileName.chopped(4);
  imtDraw->setText(name);
  // A drawing keeps the name it was first given.
  imtDraw->setEnabled(name.isEmpty());
  imnRoomHeight->setValue(height);
  imtMemo->setText(memo);
}

// Reports one problem at a time, in the order of the fields, and puts the focus on the field to
// correct.
bool frmFileData::CheckData() {
  const QString name = imtDraw->text();
  if (name.isEmpty()) {
    MsgBox(QStringLiteral("図面名の入力は必須です"), vbExclamation, QStringLiteral("Check"));
    imtDraw->setFocus();
    return false;
  }
  // A disabled name field holds a name given earlier that the user cannot edit here, so its
  // characters are not tested again.
  if (imtDraw->isEnabled() && !IO_IsValidDrawingName(name)) {
    MsgBox(QStringLiteral("図面名称に使用できない文字が含まれています。"), vbExclamation,
           QStringLiteral("Check"));
    imtDraw->setFocus();
    return false;
  }
  if (imnRoomHeight->isEmpty() || imnRoomHeight->text().trimmed().isEmpty()) {
    MsgBox(QStringLiteral("階高の入力は必須です"), vbExclamation, QStringLiteral("Check"));
    imnRoomHeight->setFocus();
    return false;
  }
  return true;
}

bool frmFileData::SaveData() {
  ProgramContext& c = ctx();
  if (!c.CBView) {
    Com_TraceError(QStringLiteral("frmFileData.SaveData CBView IsNothing"));
    return false;
  }
  SystemArea area(*c.CBView);
  // Read before any write, as the mode goes out below in three different codings: 1 or 0 to the
  // system area, 2 or 0 to the caption, 3 or 1 to the menu.
  const bool elevation = optDrwMode[1]->isChecked();
  const QString name = imtDraw->text();
  // Every field is checked before any is written, so a refusal leaves the drawing as it was.
  if (!isCp932Room(name, kSysNameRoom) || !isCp932Room(imtMemo->text(), kSysMemoRoom)) {
    Com_TraceError(QStringLiteral("frmFileData.SaveData cName ArgFail"));
    return false;
  }
  if (!area.setMode(elevation ? 1 : 0)) {
    Com_TraceError(QStringLiteral("frmFileData.SaveData VMP_SYSTEM_MODE MethodFail"));
    return false;
  }
  IO_Tor_SetModeCaption(elevation ? 2 : 0);
  IO_SetMenuState(elevation ? 3 : 1);
  // The chain stops at the first write that fails. The names in the context are then left alone
  // and onOk keeps the dialog open.
  if (!area.setFileName(name) || !area.setRoomHeight(imnRoomHeight->value()) ||
      !area.setMemo(imtMemo->text())) {
    Com_TraceError(QStringLiteral("frmFileData.SaveData SetUserArea MethodFail"));
    return false;
  }
  c.g_cFileName = name + QStringLiteral(".VMP");
  // Normalised before it is used, because the caption below joins folder and name without adding a
  // separator.
  c.g_cDataFolder = IO_NormaliseDataFolder(c.g_cDataFolder);
  IO_WriteZumenFileOrWarn(QStringLiteral("frmFileData.SaveData"));
  IO_SetDrawingCaption(c.g_cDataFolder + name + QStringLiteral(".VMP"));
  return true;
}

void frmFileData::onOk() {
  if (!CheckData()) return;
  if (!SaveData()) return;
  // Set before closing, since closeEvent lets a new drawing's dialog go only when this is true.
  bRet_ = true;
  hide();
  QDialog::done(QDialog::Accepted);
}

// Cancel and the Escape key both arrive here. A new drawing gets the message and stays open;
// otherwise the result is false.
void frmFileData::reject() {
  if (bNew_) {
    MsgBox(kNewDrawingNameMessage, vbExclamation);
    return;
  }
  bRet_ = false;
  QDialog::reject();
}

// The base class answers a close by calling reject(), so the new drawing is turned away before
// that and the message appears once.
void frmFileData::closeEvent(QCloseEvent* e) {
  if (bNew_ && !bRet_) {
    MsgBox(kNewDrawingNameMessage, vbExclamation);
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

bool frmFileData_Show(VertViewIf* Form) {
  (void)Form;
  // The cast gives null when the main form is not a widget; the dialog then simply has no parent.
  // It lives on the stack, so its result is read before the function ends.
  frmFileData dlg(dynamic_cast<QWidget*>(ctx().frmMain));
  ShowModal(&dlg);
  Com_SetFocusView();
  return dlg.GetDlgRet();
}

// The name is tested as well as the result, because the save that follows needs g_cFileName.
bool frmFileData_AskForSave(VertViewIf* Form) {
  return frmFileData_Show(Form) && !ctx().g_cFileName.isEmpty();
}

}  // namespace qdmx
