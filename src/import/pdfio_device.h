#pragma once
// The walk of one PDF page through a device of ours that turns the page's
// drawing operations into PdfObjects (see pdfio_lib.h).
#include "import/pdfio_lib.h"

#include <QByteArray>

struct fz_context;
struct pdf_document;

namespace qdmx {

// Fills page with the objects of page `index` (0-based). False when the page
// cannot be loaded; objects met before a failure inside the content are kept.
bool pdfWalkPage(fz_context* ctx, pdf_document* doc, int index, PdfPage& page);
// MuPDF's walk of the same page with a device that does nothing.
bool pdfBareWalk(fz_context* ctx, pdf_document* doc, int index);
// The file of an image object: its JPEG stream as stored, or the decoded
// picture, upright as the page shows it, as a BMP. False when it cannot be
// decoded.
bool pdfImageFile(fz_context* ctx, const PdfObject& o, fz_image* image, QByteArray& out);

}  // namespace qdmx
