#pragma once
// The PDF library the page reader calls: it opens a document, walks the
// content of each page with a device of ours and keeps what it met as plain
// objects (lines, Bezier curves, texts, images and paints) in page
// coordinates: millimetres from the lower-left corner of the page, y up.
//
// The routine names and their order of use are those the reader has always
// used. Nothing here runs the document's JavaScript or touches its embedded
// files; a damaged cross-reference table is rebuilt on opening; a document
// that needs a password, or that cannot be parsed, is refused.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct fz_image;

namespace qdmx {

// Object kinds as PDFGetObjectType gives them.
enum PdfObjectKind : int {
  kPdfLine = 2,
  kPdfBezier = 8,
  kPdfText = 11,
  kPdfImage = 14,
  kPdfPaint = 17,
};

// Image kinds of PDFGetImageObject.
enum PdfImageKind : int {
  kPdfImageBmp = 1,
  kPdfImageTiff = 2,
  kPdfImageJpeg = 3,
};

// One object of a page. Colours are 0x00BBGGRR, like the palette's.
struct PdfObject {
  int kind = 0;
  uint32_t color = 0;
  double width = 0;        // stroke width (mm) of lines and curves, 0 for fills
  double pt[8] = {};       // line: x1 y1 x2 y2; curve: x0 y0 .. x3 y3; text: x y;
                           // image: x1 y1 x2 y2, then the directions of its rows and columns
  double height = 0;       // text: character height (mm)
  double charWidth = 0;    // text: character width (mm)
  double angle = 0;        // text: radians, counter-clockwise
  QString text;
  int imageKind = 0;       // kPdfImageBmp or kPdfImageJpeg
  int imageIndex = -1;     // into the page's image store
  int imageCount = 1;      // image: strips imageIndex .. + imageCount - 1, stacked as one picture
  int stripStep = 1;       // 1 the strips run down the page, -1 up
  int pixelWidth = 0, pixelHeight = 0;
  long first = 0;          // paint: index of the first bounding object
  long count = 0;          // paint: number of bounding objects
  long owner = -1;         // paint: the paint of the same filled path whose area this one
                           // shares (its outline is a further loop of it), -1 none
};

struct PdfPage {
  double widthMm = 0, heightMm = 0;
  std::vector<PdfObject> objects;
  // The page's images, decoded only when one is taken.
  std::vector<std::shared_ptr<fz_image>> images;
  // The files of small images taken already, by image.
  mutable std::unordered_map<const fz_image*, QByteArray> decoded;
  bool loaded = false;
};

// What reading a document may cost before it is refused.
struct PdfBudget {
  double openSeconds = 3;      // opening: the cross-reference table and the page tree
  double pageSeconds = 60;     // reading one page's content
  size_t memoryBytes = size_t(1536) << 20;  // the PDF library's own memory
};

// Messages of a refused document.
inline const QString kPdfTimeMessage =
    QStringLiteral("PDFの読み込みに時間がかかりすぎるため、読み込みを中止しました。");
inline const QString kPdfMemoryMessage =
    QStringLiteral("PDFの読み込みに必要なメモリが大きすぎるため、読み込みを中止しました。");
inline const QString kPdfBrokenMessage = QStringLiteral("PDFファイルを読み込めませんでした。");
inline const QString kPdfLockedMessage =
    QStringLiteral("パスワードで保護されたPDFは読み込めません。");
inline const QString kPdfCancelMessage = QStringLiteral("PDFの読み込みを中止しました。");

class PdfLibrary {
 public:
  // More pages than this are not counted (the rest of the document is left out).
  static constexpr int kMaxPages = 10000;

  PdfLibrary();
  ~PdfLibrary();
  PdfLibrary(const PdfLibrary&) = delete;
  PdfLibrary& operator=(const PdfLibrary&) = delete;

  bool PDFInitialize();
  void PDFTerminate();
  // Opens the document; false with a readable reason when it cannot be read
  // (missing, not a PDF, encrypted, broken beyond repair).
  bool PDFLoadFile(const QString& path, QString* error = nullptr);
  // The same from the document's bytes.
  bool PDFLoadBytes(const QByteArray& bytes, QString* error = nullptr);
  long PDFGetPageCount() const;
  // 0-based page index, or -1 for every page. An index outside the document
  // is refused.
  bool PDFLoadPage(long index);
  bool PDFSetCurrentPage(long index);
  long PDFGetObjectCount() const;
  int PDFGetObjectType(long index) const;
  bool PDFGetLineObject(long index, uint32_t& color, double& width, double& x1, double& y1,
                        double& x2, double& y2) const;
  bool PDFGetBezierObject(long index, uint32_t& color, double& width, double& x0, double& y0,
                          double& x1, double& y1, double& x2, double& y2, double& x3,
                          double& y3) const;
  bool PDFGetTextObject(long index, uint32_t& color, double& x, double& y, double& height,
                        double& width, double& angle, QString& text) const;
  // Non-zero when the image can be saved.
  long PDFGetImageObject(long index, int& kind, int& pixelWidth, int& pixelHeight, double& x1,
                         double& y1, double& x2, double& y2) const;
  // Writes the image in its kind's format (BMP or JPEG) through the safe write.
  bool PDFSaveImageFile(long index, const QString& path) const;
  // The file PDFSaveImageFile writes, in memory.
  bool PDFImageBytes(long index, QByteArray& out) const;
  // Non-zero when the paint is usable: its bounding objects are the run
  // first .. first + count - 1 of the same page.
  long PDFGetPaintObject(long index, uint32_t& color, long& first, long& count) const;
  // A filled path of several subpaths gives one paint per subpath; all after
  // the first name the first here, and together they fill even-odd (inner
  // loops are holes). -1 for a paint of its own.
  long PDFGetPaintOwner(long index) const;

  // The current page's objects (nullptr before a page was set).
  const PdfPage* currentPage() const;
  bool isOpen() const;
  // True when the document's cross-reference table had to be rebuilt.
  bool wasRepaired() const;
  // MuPDF's own walk of a page with a device that visits every segment and
  // does nothing with it (for the benchmark); false on failure.
  bool bareWalk(long index);

  // Opening runs in a child process that is stopped at the budget, so that
  // a crafted cross-reference table cannot hold the program; reading a page
  // is stopped by MuPDF's cookie. Memory is counted in both.
  void setBudget(const PdfBudget& budget);
  const PdfBudget& budget() const;
  // Asked about ten times a second while a document opens or a page is
  // read (and by stopRequested); true stops the work.
  void setCancelCheck(std::function<bool()> check);
  // The cancel check, at most every tenth of a second; remembers a yes
  // until resetStop or the next document.
  bool stopRequested();
  void resetStop();
  // Why the last open or page read failed (a message for the user), empty
  // after a success.
  QString lastError() const;
  // True when the last failure was the user's stop.
  bool lastWasCancel() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
  const PdfObject* object(long index, int kind) const;
};

}  // namespace qdmx
