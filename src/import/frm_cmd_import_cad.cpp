/*
 * Shows a drawing file in a private preview, lets the user filter the lines that count as walls,
 * and turns them into closed areas. SetFileName loads the preview; SaveImportData then writes it
 * out and restores the remembered filters, which need the layer choices filled by the load.
 * Conditions collects the filters for both the highlight in ShowSelectLines and the detection in
 * onConvert. Detected outlines are preview elements numbered above nLoadedLast_, and GetAreaData
 * reads them through areas_. A second, small dialog asks for the floor.
 */
#include "import/frm_cmd_import_cad.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "core/commands/wait_cursor.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "data/io_dialog_state.h"
#include "import/import_preview.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "platform/vb_number.h"
#include "widgets/number_box.h"

namespace qdmx {

namespace {

const QString kLoadFailed = QStringLiteral("ファイルの読み込みに失敗しました。");
// Starts the key stored in a colour item's UserRole. Readers cut it off by its length, so "_12"
// gives 12; kColorText is the visible form.
const QString kColorKey = QStringLiteral("_");
const QString kColorText = QStringLiteral("color:");

// A palette entry (0x00BBGGRR) as a small swatch.
QIcon swatch(uint32_t bgr, QSize size) {
  QPixmap pm(size);
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
  pm.fill(QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                 static_cast<int>((bgr >> 16) & 0xFF)));
  QPainter p(&pm);
  p.setPen(Qt::gray);
  p.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return QIcon(pm);
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent, QRect r) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(r);
  // Buttons in a QDialog are auto-default otherwise, and Enter in a number box could then click
  // one of them.
  b->setAutoDefault(false);
  return b;
}

QLabel* label(const QString& text, QWidget* parent, QRect r, Qt::Alignment a = Qt::AlignVCenter | Qt::AlignLeft) {
  auto* l = new QLabel(text, parent);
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

// The caller chooses the case rule: the add buttons ignore case, while a pick in the preview
// compares exactly. A list can therefore hold entries that differ only in case.
bool listHas(const QListWidget* list, const QString& text, Qt::CaseSensitivity cs) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().compare(text, cs) == 0) return true;
  return false;
}

QStringList listTexts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

}  // namespace

frmCmdImportCADFile::frmCmdImportCADFile(QWidget* parent)
    : QDialog(parent), tmp_(std::make_unique<cad::CadControl>()) {
  setObjectName(QStringLiteral("frmCmdImportCADFile"));
  setWindowTitle(QStringLiteral("CAD図面ファイルのインポート"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // A preview is never undone.
  tmp_->setUndoRecording(false);
  buildControls();
  connectPreview();
  // Qt sends a key to the widget with the focus, so the filter has to sit on each child. Widgets
  // made after this line would be missed, which is why buildControls runs first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  installEventFilter(this);

  bOK_ = false;
  bRef_ = false;
  nAreaState_ = 0;
  CmdConvert->setEnabled(false);
  CmdOK->setEnabled(false);
  for (QCheckBox* c : chkUse) c->setChecked(true);
  // Entry i shows palette slot i but stands for colour number i + 1; onAddColor adds the one.
  for (int i = 0; i < kColorItems; ++i) cmbSelColor->addItem(swatch(tmp_->ColorPallet(i), QSize(40, 14)), QString());
  cmbSelColor->setCurrentIndex(std::clamp(tmp_->LineColor(), 0, kColorItems - 1));
  for (int i = 0; i < 32; ++i) {
    int count = 0;
    std::vector<double> pattern;
    QString name;
    // The choice ends at the first line type that is missing or has no name.
    if (!tmp_->GetLineTypeInfo(i, count, pattern, name) || name.isEmpty()) break;
    cmbSelTyp->addItem(name);
  }
  if (cmbSelTyp->count() > 0) cmbSelTyp->setCurrentIndex(0);
  for (int i = 0; i <= 20; ++i) cmbSelThk->addItem(QString::number(i));
  cmbSelThk->setCurrentIndex(0);
  cmbSelLay->clear();
  imMaxAreaSize->setValue(10000);
}

frmCmdImportCADFile::~frmCmdImportCADFile() {
  // The view goes before the control it shows.
  delete CBTmpView;
  CBTmpView = nullptr;
}

void frmCmdImportCADFile::buildControls() {
  setFixedSize(800, 706);
  CBTmpView = new cad::CadView(tmp_.get(), this);
  CBTmpView->setObjectName(QStringLiteral("CBTmp"));
  CBTmpView->setGeometry(5, 5, 790, 420);

  lblCoord = label(QString(), this, QRect(8, 428, 300, 20));
  lblCoord->setObjectName(QStringLiteral("lblCoord"));
  Progress = new QProgressBar(this);
  Progress->setObjectName(QStringLiteral("Progress"));
  Progress->setRange(0, 100);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  Progress->setGeometry(500, 430, 295, 16);

  Frame2 = new QGroupBox(QStringLiteral("選択条件"), this);
  Frame2->setObjectName(QStringLiteral("Frame2(0)"));
  Frame2->setGeometry(5, 450, 524, 250);
  const QString captions[4] = {QStringLiteral("　線色"), QStringLiteral("　線種"), QStringLiteral("　線太"),
                               QStringLiteral("　画層")};
  const QString keys[4] = {QStringLiteral("Col"), QStringLiteral("Typ"), QStringLiteral("Thk"), QStringLiteral("Lay")};
  // The arrays hold the addresses of the members, so one loop can build the four columns and still
  // set the named pointers. The order colour, line type, width, layer is also the index order of
  // chkUse in Conditions and of the saved use flags.
  QComboBox** combos[4] = {&cmbSelColor, &cmbSelTyp, &cmbSelThk, &cmbSelLay};
  QListWidget** lists[4] = {&lstCol, &lstTyp, &lstThk, &lstLay};
  QPushButton** adds[4] = {&cmdAddCol, &cmdAddTyp, &cmdAddThk, &cmdAddLay};
  QPushButton** dels[4] = {&cmdDelCol, &cmdDelTyp, &cmdDelThk, &cmdDelLay};
  for (int i = 0; i < 4; ++i) {
    // The columns start at 8, 136, 264 and 392; the last one ends at 514, inside the box of 524.
    const int x = 8 + i * 128;
    chkUse[i] = new QCheckBox(captions[i], Frame2);
    chkUse[i]->setObjectName(QStringLiteral("chkUse(%1)").arg(i));
    chkUse[i]->setGeometry(x, 20, 122, 22);
    frmSettings[i] = new QFrame(Frame2);
    frmSettings[i]->setObjectName(QStringLiteral("frmSettings(%1)").arg(i));
    frmSettings[i]->setFrameShape(QFrame::StyledPanel);
    frmSettings[i]->setGeometry(x, 44, 122, 198);
    *combos[i] = new QComboBox(frmSettings[i]);
    (*combos[i])->setObjectName(QStringLiteral("cmbSel") + (i == 0 ? QStringLiteral("Color") : keys[i]));
    (*combos[i])->setGeometry(4, 4, 114, 26);
    *lists[i] = new QListWidget(frmSettings[i]);
    (*lists[i])->setObjectName(QStringLiteral("lst") + keys[i]);
    (*lists[i])->setGeometry(4, 34, 114, 126);
    *adds[i] = button(QStringLiteral("cmdAdd") + keys[i], QStringLiteral("追加"), frmSettings[i], QRect(4, 164, 55, 28));
    *dels[i] = button(QStringLiteral("cmdDel") + keys[i], QStringLiteral("削除"), frmSettings[i], QRect(63, 164, 55, 28));
    // The index is captured by value, because the loop variable no longer exists when the box is
    // toggled.
    connect(chkUse[i], &QCheckBox::toggled, this, [this, i] { onUse(i); });
  }
  cmbSelColor->setIconSize(QSize(40, 14));
  lstCol->setIconSize(QSize(20, 12));

  connect(cmdAddCol, &QPushButton::clicked, this, &frmCmdImportCADFile::onAddColor);
  connect(cmdDelCol, &QPushButton::clicked, this, &frmCmdImportCADFile::onDeleteColor);
  connect(cmdAddTyp, &QPushButton::clicked, this, [this] { addTextEntry(cmbSelTyp, lstTyp); });
  connect(cmdAddThk, &QPushButton::clicked, this, [this] { addTextEntry(cmbSelThk, lstThk); });
  connect(cmdAddLay, &QPushButton::clicked, this, [this] { addTextEntry(cmbSelLay, lstLay); });
  connect(cmdDelTyp, &QPushButton::clicked, this, [this] { deleteTextEntry(lstTyp); });
  connect(cmdDelThk, &QPushButton::clicked, this, [this] { deleteTextEntry(lstThk); });
  connect(cmdDelLay, &QPushButton::clicked, this, [this] { deleteTextEntry(lstLay); });

  const int rx = 538;
  chkRef = button(QStringLiteral("chkRef"), QStringLiteral("参照"), this, QRect(rx, 458, 70, 30));
  chkRef->setCheckable(true);
  chkArea = button(QStringLiteral("chkArea"), QStringLiteral("範囲設定"), this, QRect(rx + 76, 458, 90, 30));
  chkArea->setCheckable(true);
  cmdRedraw = button(QStringLiteral("cmdRedraw"), QStringLiteral("再表示"), this, QRect(rx + 172, 458, 84, 30));
  connect(chkRef, &QPushButton::toggled, this, &frmCmdImportCADFile::onRefToggled);
  connect(chkArea, &QPushButton::toggled, this, &frmCmdImportCADFile::onAreaToggled);
  connect(cmdRedraw, &QPushButton::clicked, this, &frmCmdImportCADFile::onRedraw);

  label(QStringLiteral("線分長さ"), this, QRect(rx, 500, 84, 24));
  imMinLength = number(QStringLiteral("imMinLength"), this, QRect(rx + 86, 500, 70, 24));
  label(QStringLiteral("mm以上"), this, QRect(rx + 160, 500, 60, 24));
  label(QStringLiteral("領域サイズ縦"), this, QRect(rx, 532, 84, 24));
  imnHeightMinAreaSize = number(QStringLiteral("imnHeightMinAreaSize"), this, QRect(rx + 86, 532, 64, 24));
  label(QStringLiteral("～"), this, QRect(rx + 150, 532, 18, 24), Qt::AlignCenter);
  imnHeightMaxAreaSize = number(QStringLiteral("imnHeightMaxAreaSize"), this, QRect(rx + 168, 532, 64, 24));
  label(QStringLiteral("mm"), this, QRect(rx + 234, 532, 26, 24));
  label(QStringLiteral("　　　　　横"), this, QRect(rx, 562, 84, 24), Qt::AlignVCenter | Qt::AlignRight);
  imnWidthMinAreaSize = number(QStringLiteral("imnWidthMinAreaSize"), this, QRect(rx + 86, 562, 64, 24));
  label(QStringLiteral("～"), this, QRect(rx + 150, 562, 18, 24), Qt::AlignCenter);
  imnWidthMaxAreaSize = number(QStringLiteral("imnWidthMaxAreaSize"), this, QRect(rx + 168, 562, 64, 24));
  label(QStringLiteral("mm"), this, QRect(rx + 234, 562, 26, 24));
  // Remembered with the rest, read by nothing: kept out of sight.
  imMinAreaSize = number(QStringLiteral("imMinAreaSize"), this, QRect(rx, 720, 60, 24));
  imMaxAreaSize = number(QStringLiteral("imMaxAreaSize"), this, QRect(rx + 70, 720, 60, 24));
  imMinAreaSize->hide();
  imMaxAreaSize->hide();

  CmdConvert = button(QStringLiteral("CmdConvert"), QStringLiteral("変換"), this, QRect(rx, 664, 78, 32));
  CmdOK = button(QStringLiteral("CmdOK"), QStringLiteral("確定"), this, QRect(rx + 84, 664, 78, 32));
  cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"), this, QRect(rx + 168, 664, 88, 32));
  connect(CmdConvert, &QPushButton::clicked, this, &frmCmdImportCADFile::onConvert);
  connect(CmdOK, &QPushButton::clicked, this, &frmCmdImportCADFile::onOK);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCmdImportCADFile::onCancel);
}

void frmCmdImportCADFile::connectPreview() {
  cad::CadControl* c = tmp_.get();
  connect(c, &cad::CadControl::OnButtonDown, this,
          [this](int b, double x, double y, int) { previewButtonDown(b, x, y); });
  connect(c, &cad::CadControl::OnMouseMove, this, [this](double x, double y, int) { previewMouseMove(x, y); });
  connect(c, &cad::CadControl::OnMouseWheel, this, [this](int delta, int, double, double) { previewWheel(delta); });
  Import_ShowPreviewProgress(c, this);
}

// ---- loading ---------------------------------------------------------------

bool frmCmdImportCADFile::SetFileName(const QString& cFileName) {
  WaitCursor wait;
  cad::CadControl& v = *tmp_;
  // The area list and the last element number describe the old content, so they go with it, even
  // when the load below fails.
  v.Clear();
  areas_.clear();
  nLoadedLast_ = 0;
  {
    const bool lock = v.DrawLock();
    v.SetDrawLock(true);
    // Names are emptied and all layers made visible and pickable, so that settings of an earlier
    // file cannot carry over into this one's layer choice or hide its lines.
    for (int n = 0; n < cad::kLayerCount; ++n) {
      QString name;
      bool working = false, shown = false, pickable = false;
      v.GetLayerNoInfo(n, name, working, shown, pickable);
      v.SetLayerNoInfo(n, QString(), working, true, true);
    }
    v.SetDrawLock(lock);
  }
  // The four characters include the dot, and upper case makes the test ignore case: "plan.jww"
  // gives ".JWW". Any other ending calls no loader and ends as a failed load.
  const QString ending = cFileName.right(4).toUpper();
  bool ok = false;
  if (ending == u".DXF")
    ok = v.LoadDXFFile(cFileName);
  else if (ending == u".JWC" || ending == u".JWW")
    ok = v.LoadJwcFile(cFileName);
  else if (ending == u".P21" || ending == u".SFC")
    ok = v.LoadSXFFile(cFileName);
  if (!ok) {
    if (!v.LastFileError().isEmpty())
      Com_TraceError(QStringLiteral("frmCmdImportCADFile.SetFileName Load FuncFail ") + v.LastFileError());
    // With both buttons off, a dialog that is shown after a failed load can only be cancelled.
    CmdConvert->setEnabled(false);
    CmdOK->setEnabled(false);
    cmbSelLay->clear();
    MsgBox(kLoadFailed, vbOKOnly, QStringLiteral("エラー"));
    return false;
  }
  // Polylines are split before the last number is taken. The new lines then count as part of the
  // file, and onConvert does not delete them as leftovers of an earlier run.
  explodePolylines();
  nLoadedLast_ = v.lastElmNo();
  CmdConvert->setEnabled(true);
  // 確定 stays off until onConvert has run on this drawing.
  CmdOK->setEnabled(false);
  {
    const bool lock = v.DrawLock();
    v.SetDrawLock(true);
    v.ZoomFit();
    v.SetDrawLock(lock);
  }
  v.ReDraw();
  // Comes after the load, since only then do the layers have elements and the names from the file.
  FillLayerChoice();
  return true;
}

// Adds plain lines along each polyline, because the highlight considers only line elements. The
// polylines themselves stay in the preview.
void frmCmdImportCADFile::explodePolylines() {
  cad::CadControl& v = *tmp_;
  v.ClearElementMask();
  v.SetElementMask(1, 1, std::vector<int>{static_cast<int>(cad::ElmType::Poly)});
  const cad::ElementList polys = v.MaskedElements();
  v.ClearElementMask();
  v.PushAttr();
  for (int i = 0; i < polys.Count(); ++i) {
    const int32_t no = polys.ElmNo(i);
    // The lines added next take over the polyline's attributes and so meet the same filters.
    // PushAttr and PopAttr around the loop protect the current attributes.
    v.SetElmAttr(no);
    int n = 0;
    std::vector<double> X, Y;
    // The first call asks for no points and serves to learn n; the second fetches that many. A
    // polyline that fails either call is skipped.
    if (!v.GetPolyData(no, n, 0, X, Y) || !v.GetPolyData(no, n, n, X, Y)) continue;
    // n points give n - 1 lines: four points give 0-1, 1-2 and 2-3. With fewer than two points
    // nothing is added.
    for (int k = 0; k + 1 < n; ++k) v.AddLine(X[k], Y[k], X[k + 1], Y[k + 1]);
  }
  v.PopAttr();
}

void frmCmdImportCADFile::FillLayerChoice() {
  cad::CadControl& v = *tmp_;
  cmbSelLay->clear();
  for (int n = 0; n < cad::kLayerCount; ++n) {
    // Empty layers are not offered, and so a remembered layer that is empty in this drawing also
    // fails to restore.
    if (v.LayerElements(n).Count() == 0) continue;
    QString name;
    bool working = false, shown = false, pickable = false;
    v.GetLayerNoInfo(n, name, working, shown, pickable);
    if (name.isEmpty()) {
      // Layer 0 without a name becomes LayerNo1. The name is written back to the preview because
      // layers are filtered by name; known only to the combo box, it would match nothing.
      name = QStringLiteral("LayerNo") + QString::number(n + 1);
      v.SetLayerNoInfo(n, name, working, shown, pickable);
    }
    cmbSelLay->addItem(name);
  }
  if (cmbSelLay->count() > 0) cmbSelLay->setCurrentIndex(0);
}

// Must follow SetFileName. The preview is written before any conversion can add outlines, and
// LoadSettings compares the remembered layers with the choices that the load filled in.
bool frmCmdImportCADFile::SaveImportData(const QString& cFileName) {
  {
    StatusWindowScope status;
    if (!tmp_->SaveFile(cFileName)) {
      Com_TraceError(QStringLiteral("frmCmdImportCADFile.SaveImportData SaveFile MethodFail ") + tmp_->LastFileError());
      // An earlier import's file under the same name must not pass for this one.
      QFile::remove(cFileName);
    }
  }
  LoadSettings();
  return false;
}

// ---- answer ----------------------------------------------------------------

bool frmCmdImportCADFile::GetAreaData(int nIndex, int& nPCnt, std::vector<double>& dPolyX,
                                      std::vector<double>& dPolyY) const {
  return Import_GetAreaData(*tmp_, areas_, nIndex, nPCnt, dPolyX, dPolyY);
}

// ---- filters ---------------------------------------------------------------

bool frmCmdImportCADFile::rangeInForce() const { return std::abs(dX1_ - dX2_) > area::kRangeInForce; }

// Reads the form anew on each call, so the highlight and the detection both use what is set at
// that moment. The lists are copied even when their check box is off; the use flags go along with
// them.
area::CadImportConditions frmCmdImportCADFile::Conditions() const {
  area::CadImportConditions c;
  c.useColor = chkUse[0]->isChecked();
  c.useLineType = chkUse[1]->isChecked();
  c.useWidth = chkUse[2]->isChecked();
  c.useLayer = chkUse[3]->isChecked();
  for (int i = 0; i < lstCol->count(); ++i)
    c.colors.push_back(lstCol->item(i)->data(Qt::UserRole).toString().mid(kColorKey.size()).toInt());
  for (const QString& t : listTexts(lstTyp)) c.lineTypes.push_back(t);
  for (const QString& t : listTexts(lstThk)) c.widths.push_back(t.toInt());
  for (const QString& t : listTexts(lstLay)) c.layers.push_back(t);
  c.minLength = imMinLength->value();
  c.heightMin = imnHeightMinAreaSize->value();
  c.heightMax = imnHeightMaxAreaSize->value();
  c.widthMin = imnWidthMinAreaSize->value();
  c.widthMax = imnWidthMaxAreaSize->value();
  c.rangeX1 = dX1_;
  c.rangeY1 = dY1_;
  c.rangeX2 = dX2_;
  c.rangeY2 = dY2_;
  return c;
}

void frmCmdImportCADFile::SetSelectCondition() { area::SetSelectCondition(*tmp_, Conditions()); }

void frmCmdImportCADFile::ShowSelectLines() {
  cad::CadControl& v = *tmp_;
  v.PushDrawLock();
  const cad::ElementList all = v.DrawElements();
  // Every element first gets its own look back; otherwise lines that no longer meet the filters
  // would keep the highlight from last time.
  for (int i = 0; i < all.Count(); ++i) v.DispElement(all.ElmNo(i), -1, -1, -1);
  // The mask set here limits both branches: the pick inside the range and the plain list without
  // one.
  SetSelectCondition();
  std::vector<int32_t> candidates;
  if (rangeInForce()) {
    v.SetSelectMode(0);
    v.MaskedSelect(false, dX1_, dY1_, dX2_, dY2_);
    v.SetSelectMode(0);
    const cad::SelectList sel = v.SelectElements();
    for (int i = 0; i < sel.Count(); ++i) candidates.push_back(sel.ElmNo(i));
  } else {
    const cad::ElementList masked = v.MaskedElements();
    for (int i = 0; i < masked.Count(); ++i) candidates.push_back(masked.ElmNo(i));
  }
  const double minLength = imMinLength->value();
  for (const int32_t no : candidates) {
    const cad::ElementRecord* r = v.record(no);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Candidates other than lines keep their look, even when they meet the filters.
    if (!r || r->type() != cad::ElmType::Line || !v.GetLineData(no, x1, y1, x2, y2)) continue;
    if (v.Get2PDist(x1, y1, x2, y2) > minLength) v.DispElement(no, v.SelectColorNo(), -1, 3);
  }
  v.ClearSelect();
  v.PopDrawLock();
  // Drawn once, after the lock is released, instead of after each change.
  v.ReDraw();
}

// Takes the number as shown, counted from 1. False means out of range or already listed:
// onAddColor then leaves the highlight alone, while LoadSettings drops the remembered lists.
bool frmCmdImportCADFile::AddColorItem(int n) {
  if (n < 1 || n > kColorItems) return false;
  const QString key = kColorKey + QString::number(n);
  for (int i = 0; i < lstCol->count(); ++i)
    if (lstCol->item(i)->data(Qt::UserRole).toString() == key) return false;
  addColorEntry(n);
  return true;
}

// Checks nothing, so callers rule out duplicates and bad numbers first. The palette counts from 0:
// for n = 3 the swatch comes from ColorPallet(2), the text is "color:3" and the key "_3".
void frmCmdImportCADFile::addColorEntry(int n) {
  auto* item = new QListWidgetItem(swatch(tmp_->ColorPallet(n - 1), QSize(20, 12)),
                                   kColorText + QString::number(n));
  item->setData(Qt::UserRole, kColorKey + QString::number(n));
  lstCol->addItem(item);
}

void frmCmdImportCADFile::onAddColor() {
  const int idx = cmbSelColor->currentIndex();
  if (idx < 0) return;
  if (!AddColorItem(idx + 1)) return;
  ShowSelectLines();
}

void frmCmdImportCADFile::onDeleteColor() {
  const QList<QListWidgetItem*> chosen = lstCol->selectedItems();
  // takeItem hands the item over to the caller, who has to delete it.
  if (!chosen.isEmpty()) delete lstCol->takeItem(lstCol->row(chosen.first()));
  ShowSelectLines();
}

void frmCmdImportCADFile::addTextEntry(QComboBox* combo, QListWidget* list) {
  const QString text = combo->currentText();
  // an empty entry would match no choice and spoil the next restore
  if (!text.isEmpty() && !listHas(list, text, Qt::CaseInsensitive)) list->addItem(text);
  ShowSelectLines();
}

void frmCmdImportCADFile::deleteTextEntry(QListWidget* list) {
  const QList<QListWidgetItem*> chosen = list->selectedItems();
  if (chosen.isEmpty()) return;
  // The text is copied because the chosen item is itself deleted in the loop. The loop runs from
  // the end, so a removal does not shift rows still to be visited, and it takes every entry that
  // is equal apart from case.
  const QString text = chosen.first()->text();
  for (int i = list->count() - 1; i >= 0; --i)
    if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) delete list->takeItem(i);
  ShowSelectLines();
}

// Greys the column out but keeps its entries, so ticking the box again brings the filter back. The
// highlight follows at the next ShowSelectLines.
void frmCmdImportCADFile::onUse(int i) { frmSettings[static_cast<size_t>(i)]->setEnabled(chkUse[static_cast<size_t>(i)]->isChecked()); }

// ---- remembered settings -----------------------------------------------------

void frmCmdImportCADFile::SaveSettings() {
  CadImportFormState s;
  for (int i = 0; i < 4; ++i) s.use[i] = chkUse[i]->isChecked() ? 1 : 0;
  // Colours are stored as bare numbers: the keys "_3" and "_12" become "3,12".
  QStringList colors;
  for (int i = 0; i < lstCol->count(); ++i)
    colors << lstCol->item(i)->data(Qt::UserRole).toString().mid(kColorKey.size());
  s.colors = colors.join(u',');
  s.lineTypes = listTexts(lstTyp).join(u',');
  s.widths = listTexts(lstThk).join(u',');
  s.layers = listTexts(lstLay).join(u',');
  // A value is known only by its place in this order. LoadSettings lists the boxes in the same
  // order, and the two have to change together.
  const NumberBox* boxes[7] = {imMinLength, imMinAreaSize, imMaxAreaSize, imnHeightMinAreaSize,
                               imnHeightMaxAreaSize, imnWidthMinAreaSize, imnWidthMaxAreaSize};
  for (int i = 0; i < 7; ++i) s.numbers[i] = boxes[i]->value();
  if (!IO_WriteCadImportState(s)) Com_TraceError(QStringLiteral("frmCmdImportCADFile.SaveSettings IO_PutIniString FuncFail"));
}

// Fails on an empty text and at the first part the combo box does not offer, such as a layer of
// some other drawing. Parts added before that stay in the list; LoadSettings clears them.
bool frmCmdImportCADFile::restoreTextList(const QString& stored, QComboBox* combo, QListWidget* list) {
  if (stored.isEmpty()) return false;
  for (const QString& part : stored.split(u',')) {
    if (combo->findText(part, Qt::MatchExactly) < 0) return false;
    list->addItem(part);
  }
  return true;
}

// The four lists are restored all or none: one that is empty or does not fit clears them all and
// skips the highlight. Check marks and numbers stay restored in either case.
void frmCmdImportCADFile::LoadSettings() {
  const CadImportFormState s = IO_ReadCadImportState();
  for (int i = 0; i < 4; ++i) chkUse[i]->setChecked(s.use[i] != 0);
  // The numbers first, so that the highlight below uses the remembered minimum length.
  NumberBox* boxes[7] = {imMinLength, imMinAreaSize, imMaxAreaSize, imnHeightMinAreaSize,
                         imnHeightMaxAreaSize, imnWidthMinAreaSize, imnWidthMaxAreaSize};
  for (int i = 0; i < 7; ++i) boxes[i]->setValue(s.numbers[i]);
  for (QListWidget* l : {lstCol, lstTyp, lstThk, lstLay}) l->clear();
  bool ok = !s.colors.isEmpty();
  if (ok) {
    for (const QString& part : s.colors.split(u',')) {
      const double v = vbVal(part);
      // A number that is too high is only passed over, whereas a repeated one makes AddColorItem
      // return false and drops all four lists.
      if (v > kColorItems) continue;
      // a number below 1 names no colour: the remembered lists do not fit
      if (!AddColorItem(v < 1 ? 0 : static_cast<int>(roundHalfEven(v)))) {
        ok = false;
        break;
      }
    }
  }
  ok = ok && restoreTextList(s.lineTypes, cmbSelTyp, lstTyp);
  ok = ok && restoreTextList(s.widths, cmbSelThk, lstThk);
  ok = ok && restoreTextList(s.layers, cmbSelLay, lstLay);
  if (!ok) {
    for (QListWidget* l : {lstCol, lstTyp, lstThk, lstLay}) l->clear();
    return;
  }
  ShowSelectLines();
}

// ---- picking ------------------------------------------------------------------

void frmCmdImportCADFile::onRefToggled(bool on) {
  cad::CadControl& v = *tmp_;
  v.ResetRubber();
  nAreaState_ = 0;
  // The button is disabled during the pick, so the user cannot click it off. A successful pick,
  // 再表示 or Esc releases it through endPicking.
  chkRef->setEnabled(!on);
  bRef_ = on;
  v.SetInputMode(on ? 1 : 2);
  v.SetCursorType(on ? 2048 : 0);
}

void frmCmdImportCADFile::onAreaToggled(bool on) {
  cad::CadControl& v = *tmp_;
  v.ResetRubber();
  v.MarkClear();
  // Equal corners leave no width, which is how rangeInForce sees that no range is set.
  dX1_ = dY1_ = dX2_ = dY2_ = 0;
  // 1 waits for the first corner, 2 for the opposite one, and 0 means no range is being drawn.
  nAreaState_ = on ? 1 : 0;
  v.SetInputMode(on ? 1 : 2);
  v.SetCursorType(on ? 2048 : 0);
}

// setChecked emits toggled only when the state changes. For a button that is already up the
// handler is called directly, so that the rubber band, input mode and cursor are reset all the
// same.
void frmCmdImportCADFile::endPicking() {
  // switching the button off runs its handler, which ends the pick
  if (chkRef->isChecked())
    chkRef->setChecked(false);
  else
    onRefToggled(false);
}

void frmCmdImportCADFile::onRedraw() {
  tmp_->ResetRubber();
  bRef_ = false;
  nAreaState_ = 0;
  endPicking();
  ShowSelectLines();
}

// A click serves the attribute pick first and the range corners second; with neither active it
// does nothing.
void frmCmdImportCADFile::previewButtonDown(int, double x, double y) {
  cad::CadControl& v = *tmp_;
  if (bRef_) {
    // A click that hits nothing leaves the pick active for another try.
    if (v.Select(false, x, y, x, y) <= 0) return;
    const int32_t first = v.SelectElements().ElmNo(0);
    int color = 0, lineType = 0, width = 0, layer = 0;
    double real = 0;
    v.GetAttr(first, color, lineType, width, real, layer);
    v.ClearSelect();
    // The attribute counts colours from 0 and the list from 1: colour 6 is listed as "color:7".
    // Its range is tested before adding, since addColorEntry does not do so.
    const QString colorText = kColorText + QString::number(color + 1);
    if (!listHas(lstCol, colorText, Qt::CaseSensitive) && color >= 0 && color < kColorItems) addColorEntry(color + 1);
    int count = 0;
    std::vector<double> pattern;
    QString typeName;
    if (v.GetLineTypeInfo(lineType, count, pattern, typeName) && !typeName.isEmpty() &&
        !listHas(lstTyp, typeName, Qt::CaseSensitive))
      lstTyp->addItem(typeName);
    // Like the other attributes, the width is added only if it is missing. Entries already listed
    // stay, so repeated picks widen the filters.
    const QString widthText = QString::number(width);
    if (!listHas(lstThk, widthText, Qt::CaseSensitive)) lstThk->addItem(widthText);
    QString layerName;
    bool working = false, shown = false, pickable = false;
    if (v.GetLayerNoInfo(layer, layerName, working, shown, pickable) && !layerName.isEmpty() &&
        !listHas(lstLay, layerName, Qt::CaseSensitive))
      lstLay->addItem(layerName);
    ShowSelectLines();
    bRef_ = false;
    endPicking();
    return;
  }
  if (nAreaState_ == 1) {
    dX1_ = x;
    dY1_ = y;
    // The first corner becomes the fixed point of the rubber band, which shows the range until the
    // second click.
    v.SetFixedPoint(1, x, y);
    v.SetRubber(7);
    nAreaState_ = 2;
    return;
  }
  if (nAreaState_ == 2) {
    dX2_ = x;
    dY2_ = y;
    v.ResetRubber();
    v.MarkClear();
    // The clicks may be any two opposite corners. From (0,0) and (4,3) come the sides (0,0)-(4,0),
    // (0,0)-(0,3), (0,3)-(4,3) and (4,0)-(4,3).
    v.AddMarkLine(-1, 11, 0, 3, dX1_, dY1_, dX2_, dY1_);
    v.AddMarkLine(-1, 11, 0, 3, dX1_, dY1_, dX1_, dY2_);
    v.AddMarkLine(-1, 11, 0, 3, dX1_, dY2_, dX2_, dY2_);
    v.AddMarkLine(-1, 11, 0, 3, dX2_, dY1_, dX2_, dY2_);
    v.SetInputMode(2);
    v.SetCursorType(0);
    // Only the drawing of the range ends here. chkArea stays pressed, and releasing it clears the
    // corners and the marks.
    nAreaState_ = 0;
    ShowSelectLines();
  }
}

void frmCmdImportCADFile::previewMouseMove(double x, double y) {
  lblCoord->setText(Import_CoordText(x, y));
}

// The wheel is translated into a key, so it takes the same path as the keyboard.
void frmCmdImportCADFile::previewWheel(int delta) { keyDown(Import_WheelKey(delta)); }

void frmCmdImportCADFile::keyDown(int vk) {
  cad::CadControl& v = *tmp_;
  if (vk == kVkEsc) {
    v.ResetRubber();
    nAreaState_ = 0;
    bRef_ = false;
    endPicking();
    v.SetInputMode(2);
    v.SetCursorType(0);
    return;
  }
  Import_PreviewKey(v, vk);
}

void frmCmdImportCADFile::keyPressEvent(QKeyEvent* e) {
  // Esc ends picking; it does not close the dialog.
  if (Import_VirtualKey(e) == kVkEsc) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool frmCmdImportCADFile::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  // The form sees every key first, once: at the widget the key was sent to.
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != this) target = this;
  // Qt passes a key that a widget does not accept on to its parent, which has this filter too.
  // Without the test one press would be handled again there.
  if (watched != target) return false;
  const int vk = Import_VirtualKey(static_cast<QKeyEvent*>(e));
  if (vk == 0) return false;
  keyDown(vk);
  // Esc is swallowed here. Other keys still reach the widget after keyDown has seen them, so
  // typing in a number box keeps working.
  return vk == kVkEsc;
}

// ---- 変換, 確定, キャンセル -----------------------------------------------------

void frmCmdImportCADFile::onConvert() {
  WaitCursor wait;
  cad::CadControl& v = *tmp_;
  {
    std::vector<int32_t> work;
    const cad::ElementList all = v.DrawElements();
    for (int i = 0; i < all.Count(); ++i)
      if (all.ElmNo(i) > nLoadedLast_) work.push_back(all.ElmNo(i));
    // Whatever is numbered above nLoadedLast_ was added after the load. With 500 there, elements
    // 501 to 530 of an earlier run go and the file's own stay. The numbers are collected first, so
    // the element list is not changed while it is being walked.
    if (!work.empty()) v.Delete(static_cast<int>(work.size()), work);
  }
  areas_.clear();
  Progress->setValue(0);
  area::AreaDetection detection(v, Conditions(), [this](int p) { Progress->setValue(p); });
  detection.DetectAreas();
  // The detection object ends with this method, so its result is kept in the member that
  // GetAreaData reads.
  areas_ = detection.areaElements();
  Progress->setValue(0);
  // Enabled even when no area was found; the import then makes an underlay without rooms.
  CmdOK->setEnabled(true);
}

void frmCmdImportCADFile::onOK() {
  bOK_ = true;
  // Settings are written only on 確定, so a cancelled dialog leaves the remembered ones unchanged.
  SaveSettings();
  accept();
  QCoreApplication::processEvents();
}

void frmCmdImportCADFile::onCancel() {
  bOK_ = false;
  reject();
}

// ---- 階選択 -------------------------------------------------------------------

frmCmdImportCADFile2::frmCmdImportCADFile2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdImportCADFile2"));
  setWindowTitle(QStringLiteral("階選択"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(236, 96);
  label(QStringLiteral("階"), this, QRect(14, 12, 30, 26));
  cmbStair = new QComboBox(this);
  cmbStair->setObjectName(QStringLiteral("cmbStair"));
  cmbStair->setGeometry(48, 12, 172, 26);
  CmdOK = button(QStringLiteral("CmdOK"), QStringLiteral("OK"), this, QRect(28, 54, 86, 30));
  CmdCancel = button(QStringLiteral("CmdCancel"), QStringLiteral("Cancel"), this, QRect(122, 54, 86, 30));
  CmdOK->setEnabled(false);
  bRet_ = false;
  // Floors are the master lines that start with C, and the name is the text after the first tab:
  // C, tab, 2F gives 2F.
  for (const QString& line : ctx().FinishMaster)
    if (line.startsWith(u'C')) cmbStair->addItem(line.section(u'\t', 1, 1));
  // No floor is preselected. The activated signal comes from a choice by the user, not from
  // setCurrentIndex, so OK stays disabled until one is picked.
  cmbStair->setCurrentIndex(-1);
  connect(cmbStair, &QComboBox::activated, this, [this](int) { CmdOK->setEnabled(true); });
  connect(CmdOK, &QPushButton::clicked, this, [this] {
    bRet_ = true;
    accept();
  });
  connect(CmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// cStair is filled even after a cancel, so the caller has to go by the return value.
bool frmCmdImportCADFile2::GetStair(QString& cStair) const {
  cStair = cmbStair->currentText();
  return bRet_;
}

}  // namespace qdmx
