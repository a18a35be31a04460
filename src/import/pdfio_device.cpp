#include "import/pdfio_device.h"

#include "platform/trace.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <new>

#ifdef QDMX_HAVE_MUPDF
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace qdmx {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

// MuPDF calls back into C++ from C: nothing may throw through it, and a
// MuPDF error may jump over our frames, so the callbacks hold no object with
// a destructor while they call MuPDF.
struct Sink {
  PdfPage* page = nullptr;
  fz_rect bound{};

  // the path being walked
  fz_matrix ctm{};
  uint32_t color = 0;
  double width = 0;
  bool fill = false;
  fz_point cur{}, start{};
  bool open = false;     // a subpath has begun
  long subFirst = 0;     // its first object
  long pathPaint = -1;   // the first paint of the filled path being walked
  // the last filled path, so that the stroke of a fill-and-stroke recolours
  // the outline just made instead of doubling it
  const fz_path* lastFillPath = nullptr;
  fz_matrix lastFillCtm{};
  long lastFillFirst = 0, lastFillEnd = 0;
  bool failed = false;

  fz_point map(fz_point p) const {
    const fz_point q = fz_transform_point(p, ctm);
    return {static_cast<float>(q.x), static_cast<float>(q.y)};
  }
  double mmX(double x) const { return (x - bound.x0) * kMmPerPoint; }
  double mmY(double y) const { return (bound.y1 - y) * kMmPerPoint; }

  void add(const PdfObject& o) {
    try {
      page->objects.push_back(o);
    } catch (...) {
      failed = true;
    }
  }

  void line(fz_point a, fz_point b) {
    if (a.x == b.x && a.y == b.y) return;
    const fz_point p = map(a), q = map(b);
    PdfObject o;
    o.kind = kPdfLine;
    o.color = color;
    o.width = width;
    o.pt[0] = mmX(p.x);
    o.pt[1] = mmY(p.y);
    o.pt[2] = mmX(q.x);
    o.pt[3] = mmY(q.y);
    add(o);
  }

  void curve(fz_point a, fz_point b, fz_point c, fz_point e) {
    const fz_point pts[4] = {map(a), map(b), map(c), map(e)};
    PdfObject o;
    o.kind = kPdfBezier;
    o.color = color;
    o.width = width;
    for (int i = 0; i < 4; ++i) {
      o.pt[2 * i] = mmX(pts[i].x);
      o.pt[2 * i + 1] = mmY(pts[i].y);
    }
    add(o);
  }

  // Ends the subpath of a fill: it closes implicitly and becomes a paint.
  void endSubpath(bool explicitClose) {
    if (!open) return;
    if (fill || explicitClose) {
      if (cur.x != start.x || cur.y != start.y) line(cur, start);
      cur = start;
    }
    const long end = static_cast<long>(page->objects.size());
    if (fill && end > subFirst) {
      PdfObject o;
      o.kind = kPdfPaint;
      o.color = color;
      o.first = subFirst;
      o.count = end - subFirst;
      o.owner = pathPaint;
      if (pathPaint < 0) pathPaint = end;
      add(o);
    }
    open = !fill;  // a stroked path goes on from the start point after a close
    subFirst = static_cast<long>(page->objects.size());
  }
};

Sink* sinkOf(void* arg) { return static_cast<Sink*>(arg); }

void walkMoveTo(fz_context*, void* arg, float x, float y) {
  Sink* s = sinkOf(arg);
  if (s->fill) s->endSubpath(false);
  s->cur = s->start = {x, y};
  s->open = true;
  s->subFirst = static_cast<long>(s->page->objects.size());
}
void walkLineTo(fz_context*, void* arg, float x, float y) {
  Sink* s = sinkOf(arg);
  const fz_point p{x, y};
  if (!s->open) walkMoveTo(nullptr, arg, s->cur.x, s->cur.y);
  s->line(s->cur, p);
  s->cur = p;
}
void walkCurveTo(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
  Sink* s = sinkOf(arg);
  if (!s->open) walkMoveTo(nullptr, arg, s->cur.x, s->cur.y);
  const fz_point e{x3, y3};
  s->curve(s->cur, {x1, y1}, {x2, y2}, e);
  s->cur = e;
}
void walkClose(fz_context*, void* arg) { sinkOf(arg)->endSubpath(true); }

const fz_path_walker kWalker = {walkMoveTo, walkLineTo, walkCurveTo, walkClose,
                                nullptr,    nullptr,    nullptr,     nullptr};

uint32_t rgbOf(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params) {
  float rgb[3] = {0, 0, 0};
  if (cs && color) fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, params);
  auto byte = [](float v) {
    const long b = std::lround(v * 255.0f);
    return static_cast<uint32_t>(b < 0 ? 0 : b > 255 ? 255 : b);
  };
  return byte(rgb[0]) | (byte(rgb[1]) << 8) | (byte(rgb[2]) << 16);
}

struct Device {
  fz_device super;
  Sink* sink;
};
Sink* sinkOf(fz_device* dev) { return reinterpret_cast<Device*>(dev)->sink; }

void walkPath(fz_context* ctx, Sink* s, const fz_path* path) {
  s->open = false;
  s->cur = s->start = {0, 0};
  s->subFirst = static_cast<long>(s->page->objects.size());
  s->pathPaint = -1;
  fz_walk_path(ctx, path, &kWalker, s);
  if (s->fill) s->endSubpath(false);
}

void devFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm,
                 fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  Sink* s = sinkOf(dev);
  if (alpha <= 0) return;
  s->ctm = ctm;
  s->color = rgbOf(ctx, cs, color, params);
  s->width = 0;
  s->fill = true;
  const long first = static_cast<long>(s->page->objects.size());
  walkPath(ctx, s, path);
  s->lastFillPath = path;
  s->lastFillCtm = ctm;
  s->lastFillFirst = first;
  s->lastFillEnd = static_cast<long>(s->page->objects.size());
}

void devStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* st,
                   fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                   fz_color_params params) {
  Sink* s = sinkOf(dev);
  if (alpha <= 0) return;
  const uint32_t rgb = rgbOf(ctx, cs, color, params);
  const double w = (st ? st->linewidth : 1.0f) * fz_matrix_expansion(ctm) * kMmPerPoint;
  const bool sameAsFill = path == s->lastFillPath &&
                          static_cast<long>(s->page->objects.size()) == s->lastFillEnd &&
                          std::memcmp(&ctm, &s->lastFillCtm, sizeof ctm) == 0;
  if (sameAsFill) {
    // fill and stroke of one path: the outline takes the stroke's look
    for (long i = s->lastFillFirst; i < s->lastFillEnd; ++i) {
      PdfObject& o = s->page->objects[static_cast<size_t>(i)];
      if (o.kind == kPdfLine || o.kind == kPdfBezier) {
        o.color = rgb;
        o.width = w;
      }
    }
    s->lastFillPath = nullptr;
    return;
  }
  s->ctm = ctm;
  s->color = rgb;
  s->width = w;
  s->fill = false;
  walkPath(ctx, s, path);
  s->lastFillPath = nullptr;
}

// Fonts often map an ideograph's glyph back to its Kangxi radical twin, and
// a blank to a tab; the plan's reader wants the ordinary characters.
void appendChar(QString& out, char32_t c) {
  if (c < 0x20) c = 0x20;
  QString one = QString::fromUcs4(&c, 1);
  if ((c >= 0x2F00 && c <= 0x2FDF) || (c >= 0x2E80 && c <= 0x2EFF))
    one = one.normalized(QString::NormalizationForm_KC);
  out += one;
}

void addText(fz_context* ctx, Sink* s, const fz_text* text, fz_matrix ctm, uint32_t rgb) {
  for (const fz_text_span* span = text->head; span; span = span->next) {
    if (span->len <= 0) continue;
    int firstGlyph = -1;
    QString chars;
    for (int i = 0; i < span->len; ++i) {
      const fz_text_item& it = span->items[i];
      if (firstGlyph < 0 && it.gid >= 0) firstGlyph = i;
      if (it.ucs > 0) appendChar(chars, static_cast<char32_t>(it.ucs));
    }
    if (firstGlyph < 0 || chars.isEmpty()) continue;
    fz_matrix trm = span->trm;
    trm.e = span->items[firstGlyph].x;
    trm.f = span->items[firstGlyph].y;
    const fz_matrix m = fz_concat(trm, ctm);
    PdfObject o;
    o.kind = kPdfText;
    o.color = rgb;
    o.pt[0] = s->mmX(m.e);
    o.pt[1] = s->mmY(m.f);
    o.charWidth = std::hypot(m.a, m.b) * kMmPerPoint;
    o.height = std::hypot(m.c, m.d) * kMmPerPoint;
    o.angle = std::atan2(-m.b, m.a);  // y turns upwards
    o.text = chars;
    s->add(o);
  }
  (void)ctx;
}

void devFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                 fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  if (alpha <= 0) return;
  const uint32_t rgb = rgbOf(ctx, cs, color, params);
  try {
    addText(ctx, sinkOf(dev), text, ctm, rgb);
  } catch (...) {
    sinkOf(dev)->failed = true;
  }
}

void devStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*,
                   fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                   fz_color_params params) {
  devFillText(ctx, dev, text, ctm, cs, color, alpha, params);
}

// The decoded picture of an image, upright as the page shows it.
QImage pictureOf(const unsigned char* samples, int w, int h, int n, ptrdiff_t stride) {
  QImage img(w, h, QImage::Format_RGB888);
  if (img.isNull()) return img;
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = samples + y * stride;
    uchar* dst = img.scanLine(y);
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = src[n * x];
      dst[3 * x + 1] = src[n * x + 1];
      dst[3 * x + 2] = src[n * x + 2];
    }
  }
  return img;
}

bool upright(fz_matrix m) { return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0; }

// Turns and mirrors the picture as the placement does (pixel rows run down
// the image's v direction, both in a y-down page).
QImage orient(const QImage& img, fz_matrix m) {
  if (upright(m)) return img;
  const double na = std::hypot(m.a, m.b), nc = std::hypot(m.c, m.d);
  if (na <= 0 || nc <= 0) return img;
  const QTransform t(m.a / na, m.b / na, m.c / nc, m.d / nc, 0, 0);
  return img.transformed(t);
}

bool plainJpeg(fz_context* ctx, fz_image* image, fz_matrix m) {
  fz_compressed_buffer* cb = fz_compressed_image_buffer(ctx, image);
  return cb && cb->buffer && cb->params.type == FZ_IMAGE_JPEG && !image->mask && !image->use_decode &&
         (image->n == 1 || image->n == 3) && upright(m);
}

void devFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                  fz_color_params) {
  Sink* s = sinkOf(dev);
  if (alpha <= 0 || !image || image->w <= 0 || image->h <= 0) return;
  const fz_rect r = fz_transform_rect(fz_unit_rect, ctm);
  PdfObject o;
  o.kind = kPdfImage;
  o.pt[0] = s->mmX(r.x0);
  o.pt[1] = s->mmY(r.y1);
  o.pt[2] = s->mmX(r.x1);
  o.pt[3] = s->mmY(r.y0);
  o.pt[4] = ctm.a;
  o.pt[5] = ctm.b;
  o.pt[6] = ctm.c;
  o.pt[7] = ctm.d;
  o.imageKind = plainJpeg(ctx, image, ctm) ? kPdfImageJpeg : kPdfImageBmp;
  const bool turned = std::abs(ctm.b) > std::abs(ctm.a);
  o.pixelWidth = turned ? image->h : image->w;
  o.pixelHeight = turned ? image->w : image->h;
  try {
    // Kept, not decoded: a page of scans costs its compressed size until an
    // image is saved.
    o.imageIndex = static_cast<int>(s->page->images.size());
    s->page->images.emplace_back(fz_keep_image(ctx, image), [ctx](fz_image* p) { fz_drop_image(ctx, p); });
    s->add(o);
  } catch (...) {
    s->failed = true;
  }
}

fz_device* newDevice(fz_context* ctx, Sink* sink) {
  Device* dev = fz_new_derived_device(ctx, Device);
  dev->sink = sink;
  dev->super.fill_path = devFillPath;
  dev->super.stroke_path = devStrokePath;
  dev->super.fill_text = devFillText;
  dev->super.stroke_text = devStrokeText;
  dev->super.fill_image = devFillImage;
  return &dev->super;
}

}  // namespace

bool pdfWalkPage(fz_context* ctx, pdf_document* doc, int index, PdfPage& page) {
  if (!ctx || !doc) return false;
  Sink sink;
  sink.page = &page;
  fz_page* volatile fzpage = nullptr;
  fz_device* volatile dev = nullptr;
  volatile int ok = 0;
  fz_try(ctx) {
    fzpage = fz_load_page(ctx, &doc->super, index);
    sink.bound = fz_bound_page(ctx, fzpage);
    dev = newDevice(ctx, &sink);
    // Annotations are part of what the page shows; form fields are not.
    fz_run_page_contents(ctx, fzpage, dev, fz_identity, nullptr);
    fz_run_page_annots(ctx, fzpage, dev, fz_identity, nullptr);
    fz_close_device(ctx, dev);
    ok = 1;
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_page(ctx, fzpage);
  }
  fz_catch(ctx) {
    // a broken content stream keeps what was read before the break
    ok = fzpage != nullptr ? 2 : 0;
  }
  page.widthMm = (sink.bound.x1 - sink.bound.x0) * kMmPerPoint;
  page.heightMm = (sink.bound.y1 - sink.bound.y0) * kMmPerPoint;
  if (sink.failed) Com_TraceError(QStringLiteral("pdfWalkPage %1 MemoryFail").arg(index));
  return ok != 0;
}

bool pdfBareWalk(fz_context* ctx, pdf_document* doc, int index) {
  if (!ctx || !doc) return false;
  fz_page* volatile fzpage = nullptr;
  fz_device* volatile dev = nullptr;
  volatile int ok = 0;
  fz_try(ctx) {
    fzpage = fz_load_page(ctx, &doc->super, index);
    dev = fz_new_device_of_size(ctx, sizeof(fz_device));
    fz_run_page(ctx, fzpage, dev, fz_identity, nullptr);
    fz_close_device(ctx, dev);
    ok = 1;
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_page(ctx, fzpage);
  }
  fz_catch(ctx) {
    ok = 0;
  }
  return ok != 0;
}

bool pdfImageFile(fz_context* ctx, const PdfObject& o, fz_image* image, QByteArray& out) {
  if (!ctx || !image) return false;
  const fz_matrix m = fz_make_matrix(static_cast<float>(o.pt[4]), static_cast<float>(o.pt[5]),
                                     static_cast<float>(o.pt[6]), static_cast<float>(o.pt[7]), 0, 0);
  if (o.imageKind == kPdfImageJpeg) {
    fz_compressed_buffer* cb = fz_compressed_image_buffer(ctx, image);
    if (!cb || !cb->buffer) return false;
    unsigned char* data = nullptr;
    const size_t n = fz_buffer_storage(ctx, cb->buffer, &data);
    if (!data || n == 0) return false;
    out = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
    return true;
  }
  fz_pixmap* volatile pix = nullptr;
  fz_pixmap* volatile rgb = nullptr;
  volatile int ok = 0;
  fz_try(ctx) {
    pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    rgb = fz_convert_pixmap(ctx, pix, fz_device_rgb(ctx), nullptr, nullptr, fz_default_color_params, 0);
    ok = 1;
  }
  fz_catch(ctx) {
    ok = 0;
  }
  bool written = false;
  if (ok && rgb) {
    try {
      const QImage pic = orient(pictureOf(fz_pixmap_samples(ctx, rgb), fz_pixmap_width(ctx, rgb),
                                          fz_pixmap_height(ctx, rgb), fz_pixmap_components(ctx, rgb),
                                          fz_pixmap_stride(ctx, rgb)),
                                m);
      QBuffer buf(&out);
      buf.open(QIODevice::WriteOnly);
      written = !pic.isNull() && QImageWriter(&buf, "bmp").write(pic);
    } catch (...) {
      written = false;
    }
  }
  fz_drop_pixmap(ctx, rgb);
  fz_drop_pixmap(ctx, pix);
  return written;
}

}  // namespace qdmx

#else

namespace qdmx {
bool pdfWalkPage(fz_context*, pdf_document*, int, PdfPage&) { return false; }
bool pdfBareWalk(fz_context*, pdf_document*, int) { return false; }
bool pdfImageFile(fz_context*, const PdfObject&, fz_image*, QByteArray&) { return false; }
}  // namespace qdmx

#endif
