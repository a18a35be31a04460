#pragma once
// The walk of one PDF page through a device of ours that turns the page's
// drawing operations into PdfObjects (see pdfio_lib.h).
#include "import/pdfio_lib.h"

#include <QByteArray>

#include <functional>

#ifdef QDMX_HAVE_MUPDF
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}
#else
struct fz_context;
struct pdf_document;
struct fz_cookie;
#endif

namespace qdmx {

// Fills page with the objects of page `index` (0-based). False when the page
// cannot be loaded, memory ran out, or the walk was stopped (cookie->abort
// set, by `stop` answering true or from outside); objects met before a
// failure inside the content are kept and the result is true.
bool pdfWalkPage(fz_context* ctx, pdf_document* doc, int index, PdfPage& page, fz_cookie* cookie,
                 const std::function<bool()>* stop);
// The pages the page tree really holds, at most cap; every /Count of the
// tree is set to what it holds. May throw (a MuPDF error).
int pdfCountPages(fz_context* ctx, pdf_document* doc, int cap);
// MuPDF's walk of the same page with a device that does nothing.
bool pdfBareWalk(fz_context* ctx, pdf_document* doc, int index);
// The file of an image object: its JPEG stream as stored, or the decoded
// picture (its strips stacked), upright as the page shows it, as a BMP.
// False when it cannot be decoded.
bool pdfImageFile(fz_context* ctx, const PdfPage& page, const PdfObject& o, QByteArray& out);

}  // namespace qdmx
