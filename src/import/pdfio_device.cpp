#include "import/pdfio_device.h"

#include "platform/trace.h"

#include <QImage>
#include <QTransform>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#ifdef QDMX_HAVE_MUPDF
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}
#include <zlib.h>

namespace qdmx {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr qsizetype kKeptImageBytes = 64 * 1024;

// MuPDF calls back into C++ from C: nothing may throw through it, and a
// MuPDF error may jump over our frames, so the callbacks hold no object with
// a destructor while they call MuPDF.
struct Sink {
  fz_context* ctx = nullptr;
  PdfPage* page = nullptr;
  fz_rect bound{};
  // asked now and then whether to stop; a yes aborts the walk
  fz_cookie* cookie = nullptr;
  const std::function<bool()>* stop = nullptr;
  unsigned ticks = 0;
  // the image object the next strip may continue, and its placement (points, y down)
  long stripObject = -1;
  double stripRowH = 0, stripLeft = 0, stripWidth = 0, stripTop = 0, stripBottom = 0;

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

  void tick() {
    if ((++ticks & 1023) != 0 || !stop || !*stop || !cookie) return;
    try {
      if ((*stop)()) std::atomic_ref<int>(cookie->abort).store(1);
    } catch (...) {
      std::atomic_ref<int>(cookie->abort).store(1);
    }
  }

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
  s->tick();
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
  s->tick();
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

// The advance of a glyph in ems; 0 when the font cannot tell.
float advanceOf(fz_context* ctx, fz_font* font, int gid, int wmode) {
  volatile float adv = 0;
  fz_try(ctx) { adv = fz_advance_glyph(ctx, font, gid, wmode); }
  fz_catch(ctx) { adv = 0; }
  return adv;
}

void addRun(Sink* s, const fz_text_span* span, const fz_text_item& first, fz_matrix ctm, uint32_t rgb,
            const QString& chars) {
  if (chars.isEmpty()) return;
  fz_matrix trm = span->trm;
  trm.e = first.x;
  trm.f = first.y;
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

// One span of MuPDF holds every glyph of one font and size, wherever the
// content moved them: table cells, grid labels and room names set with Td
// or TJ moves arrive in one span. A span is cut into runs where a glyph does
// not follow the advance of the one before it: a gap of more than an em, a
// step backwards, or a move across the line.
void addText(fz_context* ctx, Sink* s, const fz_text* text, fz_matrix ctm, uint32_t rgb) {
  constexpr float kGapEm = 1.0f, kBackEm = 0.05f, kAcrossEm = 0.5f;
  for (const fz_text_span* span = text->head; span; span = span->next) {
    if (span->len <= 0) continue;
    fz_matrix lin = span->trm;
    lin.e = lin.f = 0;
    const float det = lin.a * lin.d - lin.b * lin.c;
    const bool measurable = std::isfinite(det) && std::abs(det) > 1e-12f;
    const fz_matrix inv = measurable ? fz_invert_matrix(lin) : fz_identity;
    int runFirst = -1;
    QString chars;
    fz_point prev{};
    float prevAdv = 0;
    for (int i = 0; i < span->len; ++i) {
      const fz_text_item& it = span->items[i];
      if (it.gid >= 0) {
        if (runFirst >= 0 && measurable) {
          const fz_point d = fz_transform_vector(fz_make_point(it.x - prev.x, it.y - prev.y), inv);
          const float along = span->wmode ? -d.y : d.x, across = span->wmode ? d.x : d.y;
          if (along - prevAdv > kGapEm || along < -kBackEm || std::abs(across) > kAcrossEm) {
            addRun(s, span, span->items[runFirst], ctm, rgb, chars);
            chars.clear();
            runFirst = -1;
          }
        }
        if (runFirst < 0) runFirst = i;
        prev = fz_make_point(it.x, it.y);
        prevAdv = measurable ? advanceOf(ctx, span->font, it.gid, span->wmode) : 0;
      }
      if (it.ucs > 0) appendChar(chars, static_cast<char32_t>(it.ucs));
    }
    if (runFirst >= 0) addRun(s, span, span->items[runFirst], ctm, rgb, chars);
  }
}

void devFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                 fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  if (alpha <= 0) return;
  sinkOf(dev)->tick();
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

bool upright(fz_matrix m) { return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0; }

bool plainJpeg(fz_context* ctx, fz_image* image, fz_matrix m) {
  fz_compressed_buffer* cb = fz_compressed_image_buffer(ctx, image);
  return cb && cb->buffer && cb->params.type == FZ_IMAGE_JPEG && !image->mask && !image->use_decode &&
         (image->n == 1 || image->n == 3) && upright(m);
}

// Writers often cut a picture into strips of a few pixel rows, each its own
// image placed right below the one before. Such a strip that continues the
// image object just made (same columns, same row height, abutting) is added
// to it, so the drawing gets one picture instead of thousands of slivers.
bool joinStrip(Sink* s, fz_image* image, fz_matrix ctm) {
  PdfPage& page = *s->page;
  if (s->stripObject < 0 || s->stripObject + 1 != static_cast<long>(page.objects.size())) return false;
  if (!upright(ctm) || plainJpeg(s->ctx, image, ctm)) return false;
  PdfObject& o = page.objects[static_cast<size_t>(s->stripObject)];
  if (o.kind != kPdfImage || image->w != o.pixelWidth || o.pixelHeight > (1 << 16)) return false;
  const double rowH = ctm.d / image->h;
  const double tol = 0.01 * s->stripRowH;
  if (std::abs(rowH - s->stripRowH) > tol || std::abs(ctm.e - s->stripLeft) > tol ||
      std::abs(ctm.a - s->stripWidth) > tol)
    return false;
  const double top = ctm.f, bottom = ctm.f + ctm.d;
  const int step = std::abs(top - s->stripBottom) <= tol ? 1 : std::abs(bottom - s->stripTop) <= tol ? -1 : 0;
  if (step == 0 || (o.imageCount > 1 && step != o.stripStep)) return false;
  o.imageCount += 1;
  o.stripStep = step;
  o.pixelHeight += image->h;
  if (step > 0) s->stripBottom = bottom;
  else s->stripTop = top;
  o.pt[1] = s->mmY(s->stripBottom);
  o.pt[3] = s->mmY(s->stripTop);
  o.pt[7] = s->stripBottom - s->stripTop;
  page.images.emplace_back(fz_keep_image(s->ctx, image), [ctx = s->ctx](fz_image* p) { fz_drop_image(ctx, p); });
  return true;
}

void devFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                  fz_color_params) {
  Sink* s = sinkOf(dev);
  if (alpha <= 0 || !image || image->w <= 0 || image->h <= 0) return;
  s->tick();
  try {
    if (joinStrip(s, image, ctm)) return;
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
    // Kept, not decoded: a page of scans costs its compressed size until an
    // image is taken.
    o.imageIndex = static_cast<int>(s->page->images.size());
    s->page->images.emplace_back(fz_keep_image(ctx, image), [ctx](fz_image* p) { fz_drop_image(ctx, p); });
    s->add(o);
    s->stripObject = -1;
    if (upright(ctm) && o.imageKind == kPdfImageBmp && !s->failed) {
      s->stripObject = static_cast<long>(s->page->objects.size()) - 1;
      s->stripRowH = ctm.d / image->h;
      s->stripLeft = ctm.e;
      s->stripWidth = ctm.a;
      s->stripTop = ctm.f;
      s->stripBottom = ctm.f + ctm.d;
    }
  } catch (...) {
    s->failed = true;
  }
}

// Decoded RGB rows of one image (the samples of MuPDF's pixmap, converted
// when they are not plain RGB already); false when it cannot be decoded.
// Holds nothing with a destructor while MuPDF may throw.
bool decodeRgb(fz_context* ctx, fz_image* image, fz_pixmap** out) {
  fz_pixmap* volatile pix = nullptr;
  fz_pixmap* volatile rgb = nullptr;
  volatile int ok = 0;
  fz_try(ctx) {
    pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    if (fz_pixmap_colorspace(ctx, pix) == fz_device_rgb(ctx) && fz_pixmap_alpha(ctx, pix) == 0 &&
        fz_pixmap_components(ctx, pix) == 3) {
      rgb = fz_keep_pixmap(ctx, pix);
    } else {
      rgb = fz_convert_pixmap(ctx, pix, fz_device_rgb(ctx), nullptr, nullptr, fz_default_color_params, 0);
    }
    ok = 1;
  }
  fz_always(ctx) { fz_drop_pixmap(ctx, pix); }
  fz_catch(ctx) { ok = 0; }
  if (!ok) {
    fz_drop_pixmap(ctx, rgb);
    return false;
  }
  *out = rgb;
  return true;
}

// A 24-bit BMP of w x h black pixels; putBmpRow fills its rows.
QByteArray blankBmp(int w, int h) {
  const qsizetype stride = (static_cast<qsizetype>(w) * 3 + 3) & ~qsizetype(3);
  const qsizetype size = 54 + stride * h;
  QByteArray out(size, '\0');
  uchar* p = reinterpret_cast<uchar*>(out.data());
  auto put32 = [](uchar* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uchar>(v >> (8 * i));
  };
  p[0] = 'B';
  p[1] = 'M';
  put32(p + 2, static_cast<uint32_t>(size));
  put32(p + 10, 54);
  put32(p + 14, 40);
  put32(p + 18, static_cast<uint32_t>(w));
  put32(p + 22, static_cast<uint32_t>(h));
  p[26] = 1;
  p[28] = 24;
  put32(p + 34, static_cast<uint32_t>(stride * h));
  return out;
}

// Row y (from the top) of a blank BMP from RGB triples.
void putBmpRow(uchar* bmp, int w, int h, int y, const uchar* src) {
  const qsizetype stride = (static_cast<qsizetype>(w) * 3 + 3) & ~qsizetype(3);
  uchar* dst = bmp + 54 + stride * (h - 1 - y);  // bottom-up
  for (int x = 0; x < w; ++x) {
    dst[3 * x] = src[3 * x + 2];
    dst[3 * x + 1] = src[3 * x + 1];
    dst[3 * x + 2] = src[3 * x];
  }
}

// A 24-bit BMP of w x h pixels whose rows come from row(y) as RGB triples.
template <typename Row>
QByteArray bmpOf(int w, int h, Row row) {
  QByteArray out = blankBmp(w, h);
  uchar* p = reinterpret_cast<uchar*>(out.data());
  for (int y = 0; y < h; ++y) putBmpRow(p, w, h, y, row(y));
  return out;
}

// The stored or flate stream of an image whose samples are its bytes as they
// are: 8-bit RGB with no predictor, mask, colour key or decode array. Null
// for any other image; those go through MuPDF's decoder.
const fz_compressed_buffer* plainRgbStream(fz_context* ctx, fz_image* image) {
  if (!image || image->bpc != 8 || image->n != 3 || image->imagemask || image->use_colorkey || image->use_decode ||
      image->mask || image->colorspace != fz_device_rgb(ctx))
    return nullptr;
  const fz_compressed_buffer* cb = fz_compressed_image_buffer(ctx, image);
  if (!cb || !cb->buffer) return nullptr;
  if (cb->params.type == FZ_IMAGE_RAW) return cb;
  if (cb->params.type != FZ_IMAGE_FLATE || cb->params.u.flate.predictor > 1) return nullptr;
  return cb;
}

// The BMP of strips that are all plain RGB streams, copied or inflated
// straight into its rows: no pixmap, no store entry and no stream per
// strip. Empty when a strip is not plain, differs in width or holds fewer
// samples than its size says (MuPDF's decoder then pads it, as before).
QByteArray plainRgbBmp(fz_context* ctx, fz_image* const* strips, int count) {
  if (count < 1) return {};
  const int w = strips[0]->w;
  int h = 0;
  std::vector<const fz_compressed_buffer*> streams(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    streams[static_cast<size_t>(k)] = plainRgbStream(ctx, strips[k]);
    if (!streams[static_cast<size_t>(k)] || strips[k]->w != w || strips[k]->h < 1) return {};
    h += strips[k]->h;
    if (h > (1 << 24)) return {};
  }
  const qsizetype rowBytes = static_cast<qsizetype>(w) * 3;
  if (w < 1 || rowBytes * h > (qsizetype(1) << 30)) return {};
  struct Inflater {
    z_stream z{};
    bool ready = inflateInit(&z) == Z_OK;
    ~Inflater() {
      if (ready) inflateEnd(&z);
    }
  } inflater;
  if (!inflater.ready) return {};
  z_stream& z = inflater.z;
  std::vector<uchar> samples;
  QByteArray out = blankBmp(w, h);
  uchar* p = reinterpret_cast<uchar*>(out.data());
  bool ok = true;
  int y = 0;
  for (int k = 0; k < count && ok; ++k) {
    const fz_compressed_buffer* cb = streams[static_cast<size_t>(k)];
    unsigned char* data = nullptr;
    const size_t n = fz_buffer_storage(ctx, cb->buffer, &data);
    const size_t want = static_cast<size_t>(rowBytes) * static_cast<size_t>(strips[k]->h);
    const uchar* rows = data;
    if (cb->params.type == FZ_IMAGE_RAW) {
      ok = data && n >= want;
    } else {
      samples.resize(want);
      ok = n <= UINT_MAX && want <= UINT_MAX && inflateReset(&z) == Z_OK;
      if (!ok) break;
      z.next_in = data;
      z.avail_in = static_cast<uInt>(n);
      z.next_out = samples.data();
      z.avail_out = static_cast<uInt>(want);
      const int r = inflate(&z, Z_FINISH);
      ok = z.avail_out == 0 && (r == Z_STREAM_END || r == Z_OK || r == Z_BUF_ERROR);
      rows = samples.data();
    }
    for (int row = 0; ok && row < strips[k]->h; ++row, ++y)
      putBmpRow(p, w, h, y, rows + static_cast<size_t>(row) * static_cast<size_t>(rowBytes));
  }
  return ok ? out : QByteArray();
}

// Turns and mirrors the picture as the placement does (pixel rows run down
// the image's v direction, both in a y-down page).
QImage orient(const QImage& img, fz_matrix m) {
  const double na = std::hypot(m.a, m.b), nc = std::hypot(m.c, m.d);
  if (na <= 0 || nc <= 0) return img;
  const QTransform t(m.a / na, m.b / na, m.c / nc, m.d / nc, 0, 0);
  return img.transformed(t);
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

bool pdfWalkPage(fz_context* ctx, pdf_document* doc, int index, PdfPage& page, fz_cookie* cookie,
                 const std::function<bool()>* stop) {
  if (!ctx || !doc) return false;
  Sink sink;
  sink.ctx = ctx;
  sink.page = &page;
  sink.cookie = cookie;
  sink.stop = stop;
  fz_page* volatile fzpage = nullptr;
  fz_device* volatile dev = nullptr;
  volatile int ok = 0;
  // Thousands of images go through the store; its sweep for dropped image
  // keys runs once at the end instead of once per image.
  fz_defer_reap_start(ctx);
  fz_try(ctx) {
    fzpage = fz_load_page(ctx, &doc->super, index);
    sink.bound = fz_bound_page(ctx, fzpage);
    dev = newDevice(ctx, &sink);
    // Annotations are part of what the page shows; form fields are not.
    fz_run_page_contents(ctx, fzpage, dev, fz_identity, cookie);
    if (!cookie || !cookie->abort) fz_run_page_annots(ctx, fzpage, dev, fz_identity, cookie);
    fz_close_device(ctx, dev);
    ok = 1;
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_page(ctx, fzpage);
    fz_defer_reap_end(ctx);
  }
  fz_catch(ctx) {
    // a broken content stream keeps what was read before the break
    ok = fzpage != nullptr && fz_caught(ctx) != FZ_ERROR_MEMORY ? 2 : 0;
  }
  page.widthMm = (sink.bound.x1 - sink.bound.x0) * kMmPerPoint;
  page.heightMm = (sink.bound.y1 - sink.bound.y0) * kMmPerPoint;
  if (sink.failed) Com_TraceError(QStringLiteral("pdfWalkPage %1 MemoryFail").arg(index));
  return ok != 0 && !sink.failed && !(cookie && cookie->abort);
}

namespace {

// MuPDF's test of an inner node of the page tree, used when it looks a page up.
bool innerNode(fz_context* ctx, pdf_obj* node) {
  pdf_obj* type = pdf_dict_get(ctx, node, PDF_NAME(Type));
  if (type) return pdf_name_eq(ctx, type, PDF_NAME(Pages));
  return pdf_dict_get(ctx, node, PDF_NAME(Kids)) && !pdf_dict_get(ctx, node, PDF_NAME(MediaBox));
}

// Leaves under node, at most `room`; writes the count found into every inner
// node whose /Count says otherwise, so that MuPDF's page lookup, which
// trusts /Count, finds the pages that are really there. May throw (MuPDF).
int countLeaves(fz_context* ctx, pdf_obj* node, int room, int depth) {
  if (room <= 0 || depth > 64 || pdf_mark_obj(ctx, node)) return 0;
  volatile int n = 0;
  fz_try(ctx) {
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    const int len = pdf_array_len(ctx, kids);
    for (int i = 0; i < len && n < room; ++i) {
      pdf_obj* kid = pdf_array_get(ctx, kids, i);
      n = n + (innerNode(ctx, kid) ? countLeaves(ctx, kid, room - n, depth + 1) : 1);
    }
    if (pdf_dict_get_int(ctx, node, PDF_NAME(Count)) != n) pdf_dict_put_int(ctx, node, PDF_NAME(Count), n);
  }
  fz_always(ctx) { pdf_unmark_obj(ctx, node); }
  fz_catch(ctx) { fz_rethrow(ctx); }
  return n;
}

}  // namespace

int pdfCountPages(fz_context* ctx, pdf_document* doc, int cap) {
  pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
  if (!pdf_is_dict(ctx, root)) return 0;
  return countLeaves(ctx, root, cap, 0);
}

namespace {

// The bare walk visits every segment of every path and every glyph, and
// does nothing with them.
struct BareDevice {
  fz_device super;
  size_t visits = 0;
};
void bareSeg(fz_context*, void* arg, float, float) { ++*static_cast<size_t*>(arg); }
void bareCurve(fz_context*, void* arg, float, float, float, float, float, float) { ++*static_cast<size_t*>(arg); }
void bareClose(fz_context*, void* arg) { ++*static_cast<size_t*>(arg); }
const fz_path_walker kBareWalker = {bareSeg, bareSeg, bareCurve, bareClose, nullptr, nullptr, nullptr, nullptr};
void bareFill(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix, fz_colorspace*, const float*,
              float, fz_color_params) {
  fz_walk_path(ctx, path, &kBareWalker, &reinterpret_cast<BareDevice*>(dev)->visits);
}
void bareStroke(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*, fz_matrix,
                fz_colorspace*, const float*, float, fz_color_params) {
  fz_walk_path(ctx, path, &kBareWalker, &reinterpret_cast<BareDevice*>(dev)->visits);
}
void bareText(fz_context*, fz_device* dev, const fz_text* text, fz_matrix, fz_colorspace*, const float*, float,
              fz_color_params) {
  for (const fz_text_span* span = text->head; span; span = span->next)
    reinterpret_cast<BareDevice*>(dev)->visits += static_cast<size_t>(span->len);
}
void bareImage(fz_context*, fz_device* dev, fz_image*, fz_matrix, float, fz_color_params) {
  ++reinterpret_cast<BareDevice*>(dev)->visits;
}

}  // namespace

bool pdfBareWalk(fz_context* ctx, pdf_document* doc, int index) {
  if (!ctx || !doc) return false;
  fz_page* volatile fzpage = nullptr;
  fz_device* volatile dev = nullptr;
  volatile int ok = 0;
  fz_try(ctx) {
    fzpage = fz_load_page(ctx, &doc->super, index);
    BareDevice* bare = fz_new_derived_device(ctx, BareDevice);
    bare->super.fill_path = bareFill;
    bare->super.stroke_path = bareStroke;
    bare->super.fill_text = bareText;
    bare->super.fill_image = bareImage;
    dev = &bare->super;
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

bool pdfImageFile(fz_context* ctx, const PdfPage& page, const PdfObject& o, QByteArray& out) {
  if (!ctx || o.imageIndex < 0 || o.imageCount < 1 ||
      static_cast<size_t>(o.imageIndex) + static_cast<size_t>(o.imageCount) > page.images.size())
    return false;
  fz_image* first = page.images[static_cast<size_t>(o.imageIndex)].get();
  if (!first) return false;
  const fz_matrix m = fz_make_matrix(static_cast<float>(o.pt[4]), static_cast<float>(o.pt[5]),
                                     static_cast<float>(o.pt[6]), static_cast<float>(o.pt[7]), 0, 0);
  if (o.imageKind == kPdfImageJpeg) {
    fz_compressed_buffer* cb = fz_compressed_image_buffer(ctx, first);
    if (!cb || !cb->buffer) return false;
    unsigned char* data = nullptr;
    const size_t n = fz_buffer_storage(ctx, cb->buffer, &data);
    if (!data || n == 0) return false;
    out = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
    return true;
  }
  // A small image placed upright several times (a symbol) is decoded once.
  const bool single = o.imageCount == 1 && upright(m);
  if (single) {
    auto hit = page.decoded.find(first);
    if (hit != page.decoded.end()) {
      out = hit->second;
      return true;
    }
  }
  if (o.imageCount > 1 || upright(m)) {
    std::vector<fz_image*> plain(static_cast<size_t>(o.imageCount));
    for (int k = 0; k < o.imageCount; ++k)
      plain[static_cast<size_t>(k)] =
          page.images[static_cast<size_t>(o.imageIndex + (o.stripStep < 0 ? o.imageCount - 1 - k : k))].get();
    try {
      out = plainRgbBmp(ctx, plain.data(), o.imageCount);
    } catch (...) {
      out.clear();
    }
    if (!out.isEmpty()) {
      if (single && out.size() <= kKeptImageBytes) page.decoded.emplace(first, out);
      return true;
    }
  }
  std::vector<fz_pixmap*> strips(static_cast<size_t>(o.imageCount), nullptr);
  bool ok = true;
  for (int k = 0; k < o.imageCount && ok; ++k) {
    // strips laid upwards are stacked from the last one down
    const int at = o.stripStep < 0 ? o.imageCount - 1 - k : k;
    ok = decodeRgb(ctx, page.images[static_cast<size_t>(o.imageIndex + at)].get(), &strips[static_cast<size_t>(k)]);
  }
  int w = 0, h = 0;
  if (ok) {
    w = fz_pixmap_width(ctx, strips[0]);
    for (fz_pixmap* p : strips) {
      ok = ok && fz_pixmap_width(ctx, p) == w;
      h += fz_pixmap_height(ctx, p);
    }
    ok = ok && w > 0 && h > 0;
  }
  if (ok) {
    try {
      size_t strip = 0;
      int base = 0;
      auto row = [&](int y) {
        while (y - base >= fz_pixmap_height(ctx, strips[strip])) base += fz_pixmap_height(ctx, strips[strip++]);
        fz_pixmap* p = strips[strip];
        return static_cast<const uchar*>(fz_pixmap_samples(ctx, p)) + static_cast<ptrdiff_t>(y - base) * fz_pixmap_stride(ctx, p);
      };
      if (o.imageCount > 1 || upright(m)) {
        out = bmpOf(w, h, row);
      } else {
        QImage img(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h && !img.isNull(); ++y) std::memcpy(img.scanLine(y), row(y), static_cast<size_t>(w) * 3);
        const QImage turned = orient(img, m).convertToFormat(QImage::Format_RGB888);
        out = turned.isNull() ? QByteArray()
                              : bmpOf(turned.width(), turned.height(), [&](int y) { return turned.constScanLine(y); });
      }
      ok = !out.isEmpty();
      // only small pictures are kept: a scan is taken once and not held twice
      if (ok && single && out.size() <= kKeptImageBytes) page.decoded.emplace(first, out);
    } catch (...) {
      ok = false;
    }
  }
  for (fz_pixmap* p : strips) fz_drop_pixmap(ctx, p);
  return ok;
}

}  // namespace qdmx

#else

namespace qdmx {
bool pdfWalkPage(fz_context*, pdf_document*, int, PdfPage&, fz_cookie*, const std::function<bool()>*) { return false; }
int pdfCountPages(fz_context*, pdf_document*, int) { return 0; }
bool pdfBareWalk(fz_context*, pdf_document*, int) { return false; }
bool pdfImageFile(fz_context*, const PdfPage&, const PdfObject&, QByteArray&) { return false; }
}  // namespace qdmx

#endif
