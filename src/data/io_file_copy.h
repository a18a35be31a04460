#pragma once
// The drawing copy for another floor (frmFileCopy, IO_FileCopy) and the
// deletion of drawing files with their take-off data files.
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace qdmx {

class VertViewIf;

class frmFileCopy : public QDialog {
  Q_OBJECT
 public:
  explicit frmFileCopy(QWidget* parent = nullptr);
  // The chosen floor and the check box; true for OK.
  bool GetDlgData(QString& cStair, bool& bCalc) const;

  QComboBox* cmbStair = nullptr;
  QCheckBox* chkSave[1] = {nullptr};
  QPushButton* cmdRet[2] = {nullptr, nullptr};

 private:
  bool bOK_ = false;
};

// Runs the whole copy; true when the copy was written. The current drawing
// stays as it is and stays current.
bool IO_FileCopy(VertViewIf* Form);


// The confirmation text of the delete command for the chosen names.
QString IO_DeleteConfirmText(const QStringList& names);
// Deletes the chosen drawings of the data folder and their take-off data
// files; names outside the data folder or not ending in ".VMP" are skipped.
// Returns the number of drawings deleted.
int IO_DeleteDrawingFiles(const QString& folder, const QStringList& names);

// The names of an open dialog's answer: several names come after the folder
// separated by NUL characters, a single one as a whole path.
void IO_SplitFileAnswer(const QString& answer, QString& folder, QStringList& names);

}  // namespace qdmx
