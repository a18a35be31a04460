#pragma once
// The PDF page reader "PDF読込": four preview views of the document's pages,
// paging, three read modes; the chosen page is written as a drawing in the
// program's own format for the file import to load as its underlay.
#include <QDialog>
#include <QElapsedTimer>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "import/pdfio_lib.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qdmx::cad {
class CadControl;
class CadDocument;
class CadView;
}  // namespace qdmx::cad

namespace qdmx {

// What the program that opens the reader puts in for its own: the previews'
// set-up, their key handling, the direction of the wheel and where the
// reader's placement is kept. An empty member keeps the drawing-input
// program's own. Set once at start (a part of the program context).
struct PdfReaderProfile {
  std::function<void(cad::CadControl&)> initView;
  std::function<void(cad::CadControl&, int key, int shift)> viewKeyDown;
  bool bWheelTowardsUserZoomsIn = false;  // a negative delta acts as PageUp
  std::function<bool(bool bRead, QWidget* form)> formSetting;
};
PdfReaderProfile& PDFIO_ReaderProfile();

class frmPDF : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kViews = 4;
  // More objects (elements) than this make the drawing views slow.
  static constexpr long kHeavyCount = 200000;

  // Loading the form: library initialised, views set up, size, position and
  // read mode restored from Formdata.ini.
  explicit frmPDF(QWidget* parent = nullptr);
  // Unloading: library terminated, size, position and read mode written.
  ~frmPDF() override;

  // 1 after a successful read, 0 when the read failed or the user stopped it.
  int gnLoad = 1;
  // 1 after OK, 0 after Cancel or closing.
  int gnRet = 0;
  // The drawing of the chosen page (in the private temporary folder); empty until OK.
  QString gcReadFile;
  // The page's name: the PDF file's name, "_", the page number and "P".
  QString gcPage;
  // The read mode (index of the chosen option).
  int gnMode = 0;

  // Puts the path into the file box and reads it as "Read PDF File" does.
  void LoadPDFFile(const QString& cFileName);
  // Fills the shown views from the first page on; false when the user
  // stopped it (the views then show what they showed before).
  bool LoadPDFPages();

  cad::CadControl& CB(int i);
  cad::CadView* CBView(int i) const;
  long pageCount() const { return nPageCount; }
  int firstPage() const { return nFirstPage; }
  int selectedView() const { return nSelView; }
  void selectView(int i);
  PdfLibrary& library() { return lib; }
  // The user stopped the reading of a heavy page (gnLoad is then 0 too).
  bool stopped() const { return bStop; }
  // The user stopped the read from the progress window (gnLoad is then 0).
  bool cancelled() const { return bCancelled; }

  // The page name of a page of a PDF path (a.PDF.pdf, page 1: a_1P).
  static QString PageName(const QString& cPdfPath, long nPage);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void buildControls();
  void readFile();
  void enableButtons();
  void showPageLabel();
  void followMode();
  int checkedMode() const;
  // The drawing of a page for view i in a document of its own (none for a
  // page beyond the document); false when it could not be read or was stopped.
  bool buildPage(int i, long page, std::unique_ptr<cad::CadDocument>& out);
  bool buildPageDocument(int i, long page, std::unique_ptr<cad::CadDocument>& out);
  void tellPageFailure();
  void beginRead();
  void endRead();
  void connectView(int i);
  void onOK();
  void onCancel();
  void onFileFind();
  void onUpdate(int index);
  QRect viewRect(int i) const;

  PdfLibrary lib;
  std::array<std::unique_ptr<cad::CadControl>, kViews> views;
  std::array<cad::CadView*, kViews> viewWidgets{};
  QLineEdit* txtFileName = nullptr;
  QLineEdit* txtSelPage = nullptr;
  QLabel* lblSelPage = nullptr;
  QLabel* lblAllPg = nullptr;
  QLabel* txtPage = nullptr;
  std::array<QRadioButton*, 3> optMode{};
  std::array<QPushButton*, 2> cmdUpdate{};
  QFrame* shpSel = nullptr;

  long nPageCount = 0;
  int nFirstPage = 1;
  int nSelView = 0;
  QPointF rightDown;
  bool bStop = false;  // the user stopped a heavy page
  bool bCancelled = false;  // the user stopped the read
  QElapsedTimer readClock;  // runs while a read is under way
  int readPercent = 0;
  bool ownStatus = false;  // the progress window was shown by this reader
};

// The PDF branch of the base-drawing import: reads the document through a
// page reader and hands back the drawing file of the chosen page (in the
// private temporary folder; the caller loads it into the plan view and
// deletes it). A document without pages gets the warning the import has
// always shown. One page is taken as it is; with several the reader is
// shown modally over parent and cPage receives its page name. False when
// nothing was read or the user cancelled; a document that could not be read
// gets the same warning as one without pages.
bool PDFIO_ReadPageDrawing(const QString& cFileName, QString& cDrawingFile, QString& cPage,
                           QWidget* parent = nullptr);

// The warning for a document without a readable page.
inline const QString kPdfNoPageMessage = QStringLiteral(
    "指定のPDFは、非対応の形式が含まれているため読み込むことができませんでした。"
    "クリップボード読込みまたはJPG形式に変換したファイルで再読み込みしてください。");

}  // namespace qdmx
