/*
 * Shows an RC drawing in a preview held by the dialog itself, has the user pick one floor of it
 * and keeps the size limits for the area analysis. SetFileName loads the drawing, builds the floor
 * list from the layer names and then restores the remembered inputs. Choosing a floor shows its
 * layers and enables the import button, and onImport fixes the limits that AnalRCArea reads.
 * Display, SaveImportData, AnalRCArea and GetAreaData all work on the same control, so what one of
 * them removes is gone for the others until the file is loaded again.
 */
#include "import/frm_cmd_import_rc.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "core/commands/wait_cursor.h"
#include "core/frm_status.h"
#include "data/io_dialog_state.h"
#include "import/import_preview.h"
#include "import/rc_area_analysis.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "widgets/number_box.h"

namespace qdmx {

namespace {

// Looked up in the folder of the imported drawing; its fields are split at tabs in spite of the
// ending.
const QString kFloorTable = QStringLiteral("階情報.CSV");
// The highest common layer number, not a count: the tests are n <= 3 and layer > 3, so four layers
// are common.
constexpr int kCommonLayers = 3;  // layers 0 to 3 belong to every floor

QLabel* label(const QString& name, const QString& text, QWidget* parent, QRect r,
              Qt::Alignment a = Qt::AlignVCenter | Qt::AlignLeft) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(r);
  l->setAlignment(a);
  return l;
}

NumberBox* number(const QString& name, QWidget* parent, QRect r) {
  auto* n = new NumberBox(name, parent);
  n->setRange(0, 99999999);
  n->setDecimals(1);
  n->setValue(0);
  n->setGeometry(r);
  n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return n;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent, QRect r) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(r);
  // Buttons in a QDialog are auto-default, so Enter in a number box would otherwise press one of
  // them.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frmCmdImportRCFile::frmCmdImportRCFile(QWidget* parent)
    : QDialog(parent), tmp_(std::make_unique<cad::CadControl>()) {
  setObjectName(QStringLiteral("frmCmdImportRCFile"));
  setWindowTitle(QStringLiteral("RCファイルインポート"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // A preview is never undone.
  tmp_->setUndoRecording(false);
  buildControls();
  cad::CadControl* c = tmp_.get();
  // a button press in the preview does nothing
  connect(c, &cad::CadControl::OnMouseMove, this, [this](double x, double y, int) { previewMouseMove(x, y); });
  connect(c, &cad::CadControl::OnMouseWheel, this, [this](int delta, int, double, double) { previewWheel(delta); });
  Import_ShowPreviewProgress(c, this);
  // findChildren only finds widgets that exist now, so this has to follow buildControls; a control
  // created later would need the filter installed separately.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  installEventFilter(this);
  bOK_ = false;
  cmdImport->setEnabled(false);
}

// Members are destroyed before the QWidget base deletes its children, so a view left to its parent
// would outlive tmp_.
frmCmdImportRCFile::~frmCmdImportRCFile() {
  // The view goes before the control it shows.
  delete CBTmpView;
  CBTmpView = nullptr;
}

void frmCmdImportRCFile::buildControls() {
  setFixedSize(640, 540);
  CBTmpView = new cad::CadView(tmp_.get(), this);
  CBTmpView->setObjectName(QStringLiteral("CBTmp"));
  CBTmpView->setGeometry(5, 5, 630, 410);
  lblCoord = label(QStringLiteral("lblCoord"), QString(), this, QRect(8, 418, 300, 20));

  Frame1 = new QGroupBox(QStringLiteral("選択条件"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(5, 442, 470, 92);
  Label1 = label(QStringLiteral("Label1"), QStringLiteral("階の選択："), Frame1, QRect(12, 22, 90, 26));
  cmbFloorList = new QComboBox(Frame1);
  cmbFloorList->setObjectName(QStringLiteral("cmbFloorList"));
  cmbFloorList->setGeometry(104, 22, 220, 26);
  label(QStringLiteral("Label3"), QStringLiteral("領域サイズ"), Frame1, QRect(12, 56, 90, 26));
  imMinAreaSize = number(QStringLiteral("imMinAreaSize"), Frame1, QRect(104, 56, 90, 26));
  label(QStringLiteral("Label5"), QStringLiteral("～"), Frame1, QRect(196, 56, 20, 26), Qt::AlignCenter);
  imMaxAreaSize = number(QStringLiteral("imMaxAreaSize"), Frame1, QRect(218, 56, 90, 26));
  label(QStringLiteral("Label4"), QStringLiteral("mm"), Frame1, QRect(312, 56, 30, 26));
  // Remembered with the rest, read by nothing: kept out of sight.
  imnHeightMinAreaSize = number(QStringLiteral("imnHeightMinAreaSize"), Frame1, QRect(12, 100, 60, 24));
  imnHeightMaxAreaSize = number(QStringLiteral("imnHeightMaxAreaSize"), Frame1, QRect(80, 100, 60, 24));
  imnWidthMinAreaSize = number(QStringLiteral("imnWidthMinAreaSize"), Frame1, QRect(148, 100, 60, 24));
  imnWidthMaxAreaSize = number(QStringLiteral("imnWidthMaxAreaSize"), Frame1, QRect(216, 100, 60, 24));
  for (NumberBox* n : {imnHeightMinAreaSize, imnHeightMaxAreaSize, imnWidthMinAreaSize, imnWidthMaxAreaSize})
    n->hide();

  cmdImport = button(QStringLiteral("cmdImport"), QStringLiteral("インポート"), this, QRect(494, 454, 136, 34));
  cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"), this, QRect(494, 496, 136, 34));
  // activated comes from a user's choice only, so filling the list or resetting its index does not
  // run onFloorChosen.
  connect(cmbFloorList, &QComboBox::activated, this, [this](int) { onFloorChosen(); });
  connect(cmdImport, &QPushButton::clicked, this, &frmCmdImportRCFile::onImport);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCmdImportRCFile::onCancel);
}

// ---- loading ---------------------------------------------------------------

bool frmCmdImportRCFile::SetFileName(const QString& cFileName) {
  WaitCursor wait;
  cFileName_ = cFileName;
  cad::CadControl& v = *tmp_;
  // Results, floors and the button are reset before loading, so a failed load leaves nothing of
  // the previous drawing to import.
  areas_.clear();
  cmbFloorList->clear();
  cmdImport->setEnabled(false);
  v.PushDrawLock();
  bool loaded = false;
  {
    StatusWindowScope status;
    v.Clear();
    loaded = v.LoadFile(cFileName);
  }
  if (!loaded) Com_TraceError(QStringLiteral("frmCmdImportRCFile.SetFileName LoadFile FuncFail ") + v.LastFileError());
  // -1 matches no floor, so only the common layers are visible until one is chosen.
  if (loaded) showLayers(-1);
  v.PopDrawLock();
  if (loaded) {
    v.ZoomFit();
    // A floor owns two neighbouring layers, n - 1 and n. The loop visits just the upper one, and a
    // floor is listed only if that layer holds elements.
    for (int n = kFirstFloorLayer; n <= kLastFloorLayer; n += 2) {
      if (v.LayerElements(n).Count() == 0) continue;
      QString name;
      bool working = false, shown = false, pickable = false;
      v.GetLayerNoInfo(n, name, working, shown, pickable);
      const QStringList parts = name.split(u'_');
      // A name without an underscore gives a single part and carries no floor code, so the layer
      // is not offered.
      if (parts.size() < 2) continue;
      const QString code = parts[0];
      // The layer number travels as item data, which GetLayerNo reads back. A layer "2_A" with a
      // table row naming code 2 as "1" is listed as "1階/2G".
      cmbFloorList->addItem(GetStairName(code) + QStringLiteral("階/") + code + QStringLiteral("G"), n);
    }
    // The first item added to an empty combo box becomes current by itself; -1 takes that back so
    // that a floor has to be chosen.
    cmbFloorList->setCurrentIndex(-1);
  }
  v.ReDraw();
  // Must follow the filling of the list, because the remembered floor is searched there by its
  // text.
  LoadSettings();
  return loaded;
}

void frmCmdImportRCFile::showLayers(int floorLayer) {
  cad::CadControl& v = *tmp_;
  v.PushDrawLock();
  for (int n = 0; n < cad::kLayerCount; ++n) {
    QString name;
    bool working = false, shown = false, pickable = false;
    v.GetLayerNoInfo(n, name, working, shown, pickable);
    // With floorLayer 9, layers 0 to 3, 8 and 9 are on and the rest off. Name and working flag are
    // written back as read; visible and pickable both take this value.
    const bool on = n <= kCommonLayers || (floorLayer > 0 && (n == floorLayer || n == floorLayer - 1));
    v.SetLayerNoInfo(n, name, working, on, on);
  }
  v.PopDrawLock();
}

// Translates a floor code into its name from the table. Without a folder, a table or a matching
// row the code itself is returned, so the list entry still has a label.
QString frmCmdImportRCFile::GetStairName(const QString& cStair) const {
  const QString path = toNativeSlashes(cFileName_);
  const int slash = path.lastIndexOf(u'/');
  if (slash < 0) return cStair;
  const QString table = findFileNoCase(path.left(slash), kFloorTable);
  if (table.isEmpty()) return cStair;
  QStringList lines;
  if (!readCp932Lines(table, &lines)) return cStair;
  for (const QString& line : lines) {
    const QStringList fields = line.split(u'\t');
    // The code is in the second field and the name in the first; the first matching row wins, and
    // rows with fewer than three fields are passed over.
    if (fields.size() >= 3 && fields[1] == cStair) return fields[0];
  }
  return cStair;
}

// The floor code is the text before the first underscore: "12_W" gives "12". An unknown layer or a
// name without an underscore gives an empty string.
QString frmCmdImportRCFile::GetStair(int nLayerNo) const {
  QString name;
  bool working = false, shown = false, pickable = false;
  if (!tmp_->GetLayerNoInfo(nLayerNo, name, working, shown, pickable)) return QString();
  const int cut = name.indexOf(u'_');
  return cut < 0 ? QString() : name.left(cut);
}

// Without a selection both outputs stay untouched. cLayerName receives the text of the list entry,
// not the name of the layer in the drawing.
bool frmCmdImportRCFile::GetLayerNo(int& nLayerNo, QString& cLayerName) const {
  const int i = cmbFloorList->currentIndex();
  if (i < 0) return false;
  nLayerNo = cmbFloorList->itemData(i).toInt();
  cLayerName = cmbFloorList->itemText(i);
  return true;
}

void frmCmdImportRCFile::onFloorChosen() {
  int n = 0;
  QString text;
  if (!GetLayerNo(n, text)) return;
  showLayers(n);
  tmp_->ReDraw();
  // The only place that enables this button; SetFileName disables it before clearing the list, so
  // an import has a floor selected.
  cmdImport->setEnabled(true);
}

// Reduces the preview to one floor and saves it. With nLayerNo 9, elements on layers 0 to 3, 8 and
// 9 remain. Undo recording is off for this control, so the deleted elements return only by loading
// the drawing again.
bool frmCmdImportRCFile::SaveImportData(const QString& cFileName, int nLayerNo) {
  cad::CadControl& v = *tmp_;
  v.PushDrawLock();
  // Element numbers are collected first and deleted in one call, so nothing is removed while the
  // loop is still running.
  std::vector<int32_t> others;
  const cad::ElementList all = v.DrawElements();
  for (int i = 0; i < all.Count(); ++i) {
    const cad::ElementRecord* r = v.record(all.ElmNo(i));
    if (r && r->layer > kCommonLayers && r->layer != nLayerNo && r->layer != nLayerNo - 1)
      others.push_back(all.ElmNo(i));
  }
  if (!others.empty()) v.Delete(static_cast<int>(others.size()), others);
  bool saved = false;
  {
    StatusWindowScope status;
    saved = v.SaveFile(cFileName);
  }
  if (!saved) {
    Com_TraceError(QStringLiteral("frmCmdImportRCFile.SaveImportData SaveFile MethodFail ") + v.LastFileError());
    // An earlier import's file under the same name must not pass for this floor.
    QFile::remove(cFileName);
  }
  v.PopDrawLock();
  v.ReDraw();
  return saved;
}

// ---- the analysis ------------------------------------------------------------

int frmCmdImportRCFile::AnalRCArea() {
  // Uses the limits stored by onImport, not the current contents of the boxes, so it belongs after
  // an accepted dialog.
  rcarea::RcAreaAnalysis analysis(*tmp_, dMinAreaSize_, dMaxAreaSize_);
  analysis.AnalRCArea();
  // These elements are looked up in tmp_ by GetAreaData, so they are valid only for the drawing
  // now loaded; SetFileName empties the list.
  areas_ = analysis.resultElements();
  return GetAreaCount();
}

bool frmCmdImportRCFile::GetAreaData(int nIndex, int& nPCnt, std::vector<double>& dPolyX,
                                     std::vector<double>& dPolyY) const {
  return Import_GetAreaData(*tmp_, areas_, nIndex, nPCnt, dPolyX, dPolyY);
}

// ---- remembered inputs ---------------------------------------------------------

void frmCmdImportRCFile::SaveSettings() {
  RcImportFormState s;
  s.floor = cmbFloorList->currentIndex() < 0 ? QString() : cmbFloorList->currentText();
  // The values are stored by position, so this order must stay the same as in LoadSettings.
  const NumberBox* boxes[6] = {imMinAreaSize,        imMaxAreaSize,       imnHeightMinAreaSize,
                               imnHeightMaxAreaSize, imnWidthMinAreaSize, imnWidthMaxAreaSize};
  for (int i = 0; i < 6; ++i) s.numbers[i] = boxes[i]->value();
  // A failed write is only traced; the import goes on.
  if (!IO_WriteRcImportState(s)) Com_TraceError(QStringLiteral("frmCmdImportRCFile.SaveSettings IO_PutIniString FuncFail"));
}

void frmCmdImportRCFile::LoadSettings() {
  const RcImportFormState s = IO_ReadRcImportState();
  NumberBox* boxes[6] = {imMinAreaSize,        imMaxAreaSize,       imnHeightMinAreaSize,
                         imnHeightMaxAreaSize, imnWidthMinAreaSize, imnWidthMaxAreaSize};
  for (int i = 0; i < 6; ++i) boxes[i]->setValue(s.numbers[i]);
  // The numbers are already restored here, so they come back even if no floor was remembered or
  // the present drawing lacks it.
  if (s.floor.isEmpty()) return;
  const int i = cmbFloorList->findText(s.floor, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i < 0) return;
  cmbFloorList->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, so the layers and the import button are updated by
  // this direct call.
  onFloorChosen();
}

// ---- インポート, キャンセル -----------------------------------------------------

void frmCmdImportRCFile::onImport() {
  // The limits are copied before accept() hands control back, since AnalRCArea reads these
  // members.
  dMinAreaSize_ = imMinAreaSize->value();
  dMaxAreaSize_ = imMaxAreaSize->value();
  SaveSettings();
  bOK_ = true;
  accept();
}

void frmCmdImportRCFile::onCancel() {
  bOK_ = false;
  reject();
}

// ---- the preview ---------------------------------------------------------------

void frmCmdImportRCFile::previewMouseMove(double x, double y) { lblCoord->setText(Import_CoordText(x, y)); }

// A wheel turn is translated into a key code, so wheel and keyboard share one path to the preview.
void frmCmdImportRCFile::previewWheel(int delta) { keyDown(Import_WheelKey(delta)); }

void frmCmdImportRCFile::keyDown(int vk) { Import_PreviewKey(*tmp_, vk); }

void frmCmdImportRCFile::keyPressEvent(QKeyEvent* e) {
  // Esc is no key of this dialog: only キャンセル or the window's close end it.
  if (Import_VirtualKey(e) == kVkEsc) {
    // QDialog answers Esc with reject(), so the event is accepted before the base class gets it.
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool frmCmdImportRCFile::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  // The form sees every key first, once: at the widget the key was sent to.
  QWidget* target = QApplication::focusWidget();
  // With no focus, or the focus in another window, the form itself counts as the receiver.
  if (!target || target->window() != this) target = this;
  // An unhandled key is passed on to the parent widgets, which carry this filter too; without this
  // test one press could act on the preview several times.
  if (watched != target) return false;
  const int vk = Import_VirtualKey(static_cast<QKeyEvent*>(e));
  if (vk == 0 || vk == kVkEsc) return false;
  keyDown(vk);
  // False lets the key continue to its widget, so a number box still receives what is typed.
  return false;
}

}  // namespace qdmx
