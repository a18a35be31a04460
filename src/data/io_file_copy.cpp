/*
 * Copies the current drawing to a new file for another floor, and deletes drawing files together
 * with their take-off data. IO_FileCopy offers to save, asks for floor and target, then writes the
 * plan to a temporary file and loads that into a second view. The rooms' floor and the stored
 * drawing name are changed only in that second view, which is then saved as the target, so the
 * plan view keeps its own content. The delete functions are separate: one splits the file dialog's
 * answer, one words the question, one removes the files.
 */
#include "data/io_file_copy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "cad/view/cad_control.h"
#include "data/io_handover.h"
#include "data/io_lifecycle.h"
#include "data/io_master.h"
#include "data/io_records.h"
#include "data/io_system_area.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "platform/trace.h"
#include "platform/ui_seam.h"
#include "core/com_room_helpers.h"
#include "core/com_view_helpers.h"
#include "core/frm_status.h"
#include "core/program_context.h"
#include "takeoff/gather_file.h"

namespace qdmx {

frmFileCopy::frmFileCopy(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFileCopy"));
  setWindowTitle(QStringLiteral("図面コピー"));
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel(QStringLiteral("新しいファイルの階"), this));
  cmbStair = new QComboBox(this);
  cmbStair->setObjectName(QStringLiteral("cmbStair"));
  for (const QString& line : IO_MasterLines())
    if (line.startsWith(u'C')) cmbStair->addItem(IO_MasterField(line, 1));
  // Nothing is preselected, so the user must choose a floor; the OK handler below refuses index
  // -1.
  cmbStair->setCurrentIndex(-1);
  lay->addWidget(cmbStair);
  chkSave[0] = new QCheckBox(QStringLiteral("計算ファイルもコピーする"), this);
  chkSave[0]->setObjectName(QStringLiteral("chkSave0"));
  lay->addWidget(chkSave[0]);
  auto* buttons = new QHBoxLayout;
  cmdRet[0] = new QPushButton(QStringLiteral("OK"), this);
  cmdRet[1] = new QPushButton(QStringLiteral("キャンセル"), this);
  for (int i = 0; i < 2; ++i) {
    cmdRet[i]->setObjectName(QStringLiteral("cmdRet%1").arg(i));
    // Without this, QDialog could take one of the buttons as its default and Enter would press it.
    cmdRet[i]->setAutoDefault(false);
    buttons->addWidget(cmdRet[i]);
  }
  lay->addLayout(buttons);
  connect(cmdRet[0], &QPushButton::clicked, this, [this] {
    // Without a floor the copy would write an empty floor into every room.
    if (cmbStair->currentIndex() < 0 || cmbStair->currentText().isEmpty()) {
      MsgBox(QStringLiteral("新しいファイルの階を選択して下さい。"), vbExclamation, QStringLiteral("Check"));
      return;
    }
    bOK_ = true;
    accept();
  });
  connect(cmdRet[1], &QPushButton::clicked, this, [this] {
    bOK_ = false;
    reject();
  });
}

// bOK_ starts false and only the OK button sets it, so closing the window by its frame counts as a
// cancel and clears both outputs.
bool frmFileCopy::GetDlgData(QString& cStair, bool& bCalc) const {
  if (!bOK_) {
    cStair.clear();
    bCalc = false;
    return false;
  }
  cStair = cmbStair->currentText();
  bCalc = chkSave[0]->isChecked();
  return true;
}

namespace {

// Returns false so that a caller can report and leave in one statement.
bool copyFail(const QString& trace) {
  Beep();
  Com_TraceError(trace);
  return false;
}

// Compares absolute path texts, so the files need not exist yet and "A.VMP" equals "a.vmp".
bool sameFile(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// Rooms of the copy get the new floor, outer and misc areas keep theirs.
bool changeStair(cad::CadControl& view, const QString& cStair) {
  const short roomNo = Com_GetLayerNo(view, QStringLiteral("Room"));
  const cad::ElementList list = view.LayerElements(roomNo);
  bool first = true;
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Item(i).Type() != int(cad::ElmType::Group)) continue;
    const int32_t no = list.ElmNo(i);
    RoomData room;
    if (!IO_GetRoomData(view, no, room)) continue;
    if (room.cStair == QLatin1String("GG") || room.cStair == QLatin1String("ZZ")) continue;
    // Only the first room that is neither "GG" nor "ZZ" is compared. If it already has the chosen
    // floor, the drawing is taken to be on that floor and no room is written; otherwise the loop
    // sets the floor on this and the following rooms.
    if (first && room.cStair == cStair) return true;
    first = false;
    room.cStair = cStair;
    if (!IO_SetRoomData(view, no, room)) return false;
  }
  return true;
}

}  // namespace

bool IO_FileCopy(VertViewIf* Form) {
  ProgramContext& c = ctx();
  cad::CadControl* plan = c.CBView;
  if (!plan) return false;

  const int answer = MsgBox(QStringLiteral("作業中の図面を保存しますか？"), vbYesNoCancel | vbQuestion,
                            QStringLiteral("保存確認"));
  Com_SetFocusView();
  if (answer == vbCancel) return false;
  // After "No" the copy still goes ahead. It is made from the plan view, not from the file on
  // disk, so it contains the unsaved changes.
  if (answer == vbYes && !IO_SaveDrawing(Form, true))
    return copyFail(QStringLiteral("IO_FileCopy IO_SaveDrawing FuncFail"));

  QString cStair;
  bool bCalc = false;
  {
    // The block destroys the dialog before the file dialog opens.
    frmFileCopy dlg(dynamic_cast<QWidget*>(c.frmMain));
    ShowModal(&dlg);
    if (!dlg.GetDlgData(cStair, bCalc)) return false;
  }

  const QString folder = IO_NormaliseDataFolder(c.g_cDataFolder);
  const QString current = IO_DrawingPath();
  QString target = GetSaveFileName(QStringLiteral("新しいファイルの保存"), folder,
                                   IO_QtFilter(QStringLiteral("図面ファイル(*.vmp)|*.vmp;|")), current);
  if (target.isEmpty()) return false;
  target = toNativeSlashes(target);
  // Without a slash lastIndexOf gives -1, so mid(0) takes the whole text as the name.
  QString targetName = target.mid(target.lastIndexOf(u'/') + 1);
  // The ending is added to both texts, which must stay in step: "2F" becomes "2F.VMP" in
  // targetName and at the end of target. A name ending in ".vmp" is left alone.
  if (!targetName.endsWith(QLatin1String(".vmp"), Qt::CaseInsensitive)) {
    targetName += QStringLiteral(".VMP");
    target += QStringLiteral(".VMP");
  }
  // The name surely ends in four characters of extension by now, so "2F.VMP" gives "2F". A bare
  // ".vmp" gives an empty text, which the next test refuses.
  const QString copyName = targetName.chopped(4);
  if (!isSafeBaseName(targetName) || copyName.isEmpty() || !isSafeBaseName(copyName)) {
    MsgBox(QStringLiteral("図面名称に使用できない文字が含まれています。"), vbExclamation, QStringLiteral("Check"));
    return copyFail(QStringLiteral("IO_FileCopy cFileName ArgFail"));
  }
  // The copy never replaces the drawing it is made from.
  if (!current.isEmpty() && sameFile(target, current)) {
    MsgBox(QStringLiteral("コピー元の図面には上書きできません。"), vbExclamation, QStringLiteral("Check"));
    return copyFail(QStringLiteral("IO_FileCopy cFileName NotEqual"));
  }

  // The drawing as it stands, through a private temporary file.
  const QString temp = tempPath(QStringLiteral("COPY.VMP"));
  if (temp.isEmpty()) return copyFail(QStringLiteral("IO_FileCopy tempPath FuncFail"));
  bool saved = false;
  {
    StatusWindowScope status;
    saved = IO_SavePlanFile(*plan, temp);
  }
  if (!saved) {
    QFile::remove(temp);
    return copyFail(QStringLiteral("IO_FileCopy SaveFile MethodFail"));
  }
  std::unique_ptr<cad::CadControl> scratch;
  // The development view's strip stays where it is shown.
  cad::CadControl* view = GetDevViewFlag() == 1 ? nullptr : c.CB;
  if (!view) {
    scratch = std::make_unique<cad::CadControl>();
    view = scratch.get();
  }
  view->Clear();
  Com_InitCB(*view);
  bool loaded = false;
  {
    StatusWindowScope status;
    loaded = view->LoadFile(temp);
  }
  // Removed before the result is tested, so a failed load leaves no temporary file behind either.
  QFile::remove(temp);
  if (!loaded) return copyFail(QStringLiteral("IO_FileCopy LoadFile MethodFail"));

  if (!changeStair(*view, cStair)) return copyFail(QStringLiteral("IO_FileCopy IO_SetRoomData FuncFail"));
  // The name is stored inside the drawing, so it must be set before SaveFile writes the target.
  if (!SystemArea(*view).setFileName(copyName))
    return copyFail(QStringLiteral("IO_FileCopy VMP_SYSTEM_FILENAME MethodFail"));
  {
    StatusWindowScope status;
    saved = view->SaveFile(target);
  }
  if (!saved) return copyFail(QStringLiteral("IO_FileCopy SaveFile MethodFail"));

  if (bCalc) {
    const QString keep = c.g_cFileName;
    // g_cFileName names the copy only during this call. It is put back before the result is
    // tested, so the current drawing stays current after a failure too. The copied drawing is
    // already on disk at this point, even when false is returned.
    c.g_cFileName = copyName + QStringLiteral(".VMP");
    const bool written = Gather_CalcFileOut(Form, *view);
    c.g_cFileName = keep;
    if (!written) return copyFail(QStringLiteral("IO_FileCopy Gather_CalcFileOut FuncFail"));
  }
  return true;
}

QString IO_DeleteConfirmText(const QStringList& names) {
  QString text;
  for (const QString& n : names) text += n + QStringLiteral("\r\n");
  text += QStringLiteral("\r\n以上のファイルを削除します｡\r\nよろしいですか?");
  return text;
}

void IO_SplitFileAnswer(const QString& answer, QString& folder, QStringList& names) {
  names.clear();
  if (answer.contains(QChar(0))) {
    // "D:/K", "A.VMP" and "B.VMP" joined by NUL give the folder "D:/K/" and two names; the
    // trailing slash comes from the last line.
    QStringList parts = answer.split(QChar(0), Qt::SkipEmptyParts);
    folder = parts.isEmpty() ? QString() : parts.takeFirst();
    names = parts;
  } else {
    const QString p = toNativeSlashes(answer);
    const int slash = p.lastIndexOf(u'/');
    // "D:/K/A.VMP" gives "D:/K/" and "A.VMP". A path that ends in a slash gives no name.
    folder = p.left(slash + 1);
    if (!p.mid(slash + 1).isEmpty()) names << p.mid(slash + 1);
  }
  folder = IO_NormaliseDataFolder(folder);
}

int IO_DeleteDrawingFiles(const QString& folderIn, const QStringList& names) {
  const QString folder = IO_NormaliseDataFolder(folderIn);
  const QString dataFolder = IO_NormaliseDataFolder(ctx().g_cDataFolder);
  // Only drawings of the construction's own folder are this system's to delete.
  if (dataFolder.isEmpty() || !sameFile(folder, dataFolder)) {
    Com_TraceError(QStringLiteral("IO_DeleteDrawingFiles %1 NotEqual").arg(folder));
    return 0;
  }
  int deleted = 0;
  for (const QString& name : names) {
    // A refused name is traced and skipped, and the rest are still handled. The length test
    // excludes a bare ".vmp".
    if (!isSafeBaseName(name) || !name.endsWith(QLatin1String(".vmp"), Qt::CaseInsensitive) ||
        name.size() <= 4) {
      Com_TraceError(QStringLiteral("IO_DeleteDrawingFiles %1 ArgFail").arg(name));
      continue;
    }
    const QString path = folder + name;
    if (!QFileInfo(path).isFile() || !QFile::remove(path)) {
      Com_TraceError(QStringLiteral("IO_DeleteDrawingFiles %1 MethodFail").arg(path));
      continue;
    }
    ++deleted;
    // The data file's name is built from the drawing's: "2F.VMP" leads to "ZABData2F.dat". It is
    // looked for only after the drawing is gone, and its removal does not affect the count.
    const QString calc =
        findFileNoCase(folder, QStringLiteral("ZABData") + name.left(name.lastIndexOf(u'.')) + QStringLiteral(".dat"));
    if (!calc.isEmpty() && QFileInfo(calc).isFile()) QFile::remove(calc);
  }
  return deleted;
}

}  // namespace qdmx
