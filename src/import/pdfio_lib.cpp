#include "import/pdfio_lib.h"

#include "import/pdfio_device.h"
#include "platform/safe_write.h"
#include "platform/trace.h"

#include <QFile>

#ifdef QDMX_HAVE_MUPDF
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}
#endif

namespace qdmx {

struct PdfLibrary::Impl {
#ifdef QDMX_HAVE_MUPDF
  fz_context* ctx = nullptr;
  pdf_document* doc = nullptr;
  fz_stream* stream = nullptr;
#endif
  QByteArray bytes;  // the file, kept while the document is open
  std::vector<PdfPage> pages;
  long current = -1;
  bool repaired = false;

  void closeDocument() {
#ifdef QDMX_HAVE_MUPDF
    if (ctx) {
      pdf_drop_document(ctx, doc);
      fz_drop_stream(ctx, stream);
    }
    doc = nullptr;
    stream = nullptr;
#endif
    bytes.clear();
    pages.clear();
    current = -1;
    repaired = false;
  }
};

PdfLibrary::PdfLibrary() : d(std::make_unique<Impl>()) {}

PdfLibrary::~PdfLibrary() { PDFTerminate(); }

bool PdfLibrary::PDFInitialize() {
#ifdef QDMX_HAVE_MUPDF
  if (d->ctx) return true;
  d->ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  if (!d->ctx) {
    Com_TraceError(QStringLiteral("PDFInitialize fz_new_context FuncFail"));
    return false;
  }
  // Warnings and errors of damaged files go to the trace, not to stderr.
  fz_set_warning_callback(d->ctx, [](void*, const char* msg) {
    Com_TraceError(QStringLiteral("PDF %1 Warning").arg(QString::fromUtf8(msg)));
  }, nullptr);
  fz_set_error_callback(d->ctx, [](void*, const char* msg) {
    Com_TraceError(QStringLiteral("PDF %1 FuncFail").arg(QString::fromUtf8(msg)));
  }, nullptr);
  return true;
#else
  return false;
#endif
}

void PdfLibrary::PDFTerminate() {
  d->closeDocument();
#ifdef QDMX_HAVE_MUPDF
  if (d->ctx) fz_drop_context(d->ctx);
  d->ctx = nullptr;
#endif
}

bool PdfLibrary::PDFLoadFile(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    d->closeDocument();
    if (error) *error = QStringLiteral("ファイルが見つかりません");
    Com_TraceError(QStringLiteral("PDFLoadFile %1 NotFound").arg(path));
    return false;
  }
  const QByteArray bytes = f.readAll();
  f.close();
  if (!PDFLoadBytes(bytes, error)) {
    Com_TraceError(QStringLiteral("PDFLoadFile %1 FuncFail").arg(path));
    return false;
  }
  return true;
}

bool PdfLibrary::PDFLoadBytes(const QByteArray& bytes, QString* error) {
  d->closeDocument();
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    d->closeDocument();
    return false;
  };
#ifdef QDMX_HAVE_MUPDF
  if (!d->ctx && !PDFInitialize()) return fail(QStringLiteral("PDF library unavailable"));
  if (bytes.isEmpty()) return fail(QStringLiteral("empty file"));
  d->bytes = bytes;

  fz_context* ctx = d->ctx;
  volatile int ok = 0;
  volatile int locked = 0;
  volatile int pageCount = 0;
  char message[256] = {0};
  fz_try(ctx) {
    d->stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(d->bytes.constData()),
                               static_cast<size_t>(d->bytes.size()));
    d->doc = pdf_open_document_with_stream(ctx, d->stream);
    if (pdf_needs_password(ctx, d->doc)) {
      locked = 1;
    } else {
      pageCount = pdf_count_pages(ctx, d->doc);
      d->repaired = pdf_was_repaired(ctx, d->doc) != 0;
      ok = 1;
    }
  }
  fz_catch(ctx) {
    snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
  }
  if (locked) return fail(QStringLiteral("encrypted document"));
  if (!ok) return fail(QString::fromUtf8(message));
  d->pages.assign(static_cast<size_t>(pageCount < 0 ? 0 : pageCount), PdfPage{});
  return true;
#else
  (void)bytes;
  return fail(QStringLiteral("PDF library unavailable"));
#endif
}

long PdfLibrary::PDFGetPageCount() const { return static_cast<long>(d->pages.size()); }

bool PdfLibrary::PDFLoadPage(long index) {
  if (index == -1) {
    bool all = true;
    for (long i = 0; i < PDFGetPageCount(); ++i) all = PDFLoadPage(i) && all;
    return all && PDFGetPageCount() > 0;
  }
  if (index < 0 || index >= PDFGetPageCount()) {
    Com_TraceError(QStringLiteral("PDFLoadPage %1 ArgFail").arg(index));
    return false;
  }
  PdfPage& page = d->pages[static_cast<size_t>(index)];
  if (page.loaded) return true;
#ifdef QDMX_HAVE_MUPDF
  PdfPage fresh;
  if (!pdfWalkPage(d->ctx, d->doc, static_cast<int>(index), fresh)) {
    Com_TraceError(QStringLiteral("PDFLoadPage %1 FuncFail").arg(index));
    return false;
  }
  fresh.loaded = true;
  page = std::move(fresh);
  return true;
#else
  return false;
#endif
}

bool PdfLibrary::bareWalk(long index) {
#ifdef QDMX_HAVE_MUPDF
  if (index < 0 || index >= PDFGetPageCount()) return false;
  return pdfBareWalk(d->ctx, d->doc, static_cast<int>(index));
#else
  (void)index;
  return false;
#endif
}

bool PdfLibrary::PDFSetCurrentPage(long index) {
  if (index < 0 || index >= PDFGetPageCount()) {
    Com_TraceError(QStringLiteral("PDFSetCurrentPage %1 ArgFail").arg(index));
    return false;
  }
  d->current = index;
  return true;
}

const PdfPage* PdfLibrary::currentPage() const {
  if (d->current < 0 || d->current >= PDFGetPageCount()) return nullptr;
  return &d->pages[static_cast<size_t>(d->current)];
}

bool PdfLibrary::isOpen() const {
#ifdef QDMX_HAVE_MUPDF
  return d->doc != nullptr;
#else
  return false;
#endif
}

bool PdfLibrary::wasRepaired() const { return d->repaired; }

long PdfLibrary::PDFGetObjectCount() const {
  const PdfPage* p = currentPage();
  return p ? static_cast<long>(p->objects.size()) : 0;
}

const PdfObject* PdfLibrary::object(long index, int kind) const {
  const PdfPage* p = currentPage();
  if (!p || index < 0 || index >= static_cast<long>(p->objects.size())) return nullptr;
  const PdfObject& o = p->objects[static_cast<size_t>(index)];
  if (kind != 0 && o.kind != kind) return nullptr;
  return &o;
}

int PdfLibrary::PDFGetObjectType(long index) const {
  const PdfObject* o = object(index, 0);
  return o ? o->kind : 0;
}

bool PdfLibrary::PDFGetLineObject(long index, uint32_t& color, double& width, double& x1,
                                  double& y1, double& x2, double& y2) const {
  const PdfObject* o = object(index, kPdfLine);
  if (!o) return false;
  color = o->color;
  width = o->width;
  x1 = o->pt[0];
  y1 = o->pt[1];
  x2 = o->pt[2];
  y2 = o->pt[3];
  return true;
}

bool PdfLibrary::PDFGetBezierObject(long index, uint32_t& color, double& width, double& x0,
                                    double& y0, double& x1, double& y1, double& x2, double& y2,
                                    double& x3, double& y3) const {
  const PdfObject* o = object(index, kPdfBezier);
  if (!o) return false;
  color = o->color;
  width = o->width;
  x0 = o->pt[0];
  y0 = o->pt[1];
  x1 = o->pt[2];
  y1 = o->pt[3];
  x2 = o->pt[4];
  y2 = o->pt[5];
  x3 = o->pt[6];
  y3 = o->pt[7];
  return true;
}

bool PdfLibrary::PDFGetTextObject(long index, uint32_t& color, double& x, double& y,
                                  double& height, double& width, double& angle,
                                  QString& text) const {
  const PdfObject* o = object(index, kPdfText);
  if (!o) return false;
  color = o->color;
  x = o->pt[0];
  y = o->pt[1];
  height = o->height;
  width = o->charWidth;
  angle = o->angle;
  text = o->text;
  return true;
}

long PdfLibrary::PDFGetImageObject(long index, int& kind, int& pixelWidth, int& pixelHeight,
                                   double& x1, double& y1, double& x2, double& y2) const {
  const PdfObject* o = object(index, kPdfImage);
  const PdfPage* p = currentPage();
  if (!o || !p || o->imageIndex < 0) return 0;
  kind = o->imageKind;
  x1 = o->pt[0];
  y1 = o->pt[1];
  x2 = o->pt[2];
  y2 = o->pt[3];
  pixelWidth = o->pixelWidth;
  pixelHeight = o->pixelHeight;
  return 1;
}

bool PdfLibrary::PDFImageBytes(long index, QByteArray& out) const {
  const PdfObject* o = object(index, kPdfImage);
  const PdfPage* p = currentPage();
  if (!o || !p || o->imageIndex < 0 || o->imageIndex >= static_cast<int>(p->images.size())) return false;
#ifdef QDMX_HAVE_MUPDF
  return pdfImageFile(d->ctx, *o, p->images[static_cast<size_t>(o->imageIndex)].get(), out);
#else
  (void)out;
  return false;
#endif
}

bool PdfLibrary::PDFSaveImageFile(long index, const QString& path) const {
  QByteArray out;
  if (!PDFImageBytes(index, out)) {
    Com_TraceError(QStringLiteral("PDFSaveImageFile %1 FuncFail").arg(path));
    return false;
  }
  return safeWriteFile(path, out);
}

long PdfLibrary::PDFGetPaintObject(long index, uint32_t& color, long& first, long& count) const {
  const PdfObject* o = object(index, kPdfPaint);
  if (!o || o->count < 1 || o->first < 0 || o->first + o->count > index) return 0;
  color = o->color;
  first = o->first;
  count = o->count;
  return 1;
}

long PdfLibrary::PDFGetPaintOwner(long index) const {
  const PdfObject* o = object(index, kPdfPaint);
  return o && o->owner >= 0 && o->owner < index ? o->owner : -1;
}

}  // namespace qdmx
