/*
 * Opens a PDF with MuPDF, reads its pages on demand into plain objects and hands these out by
 * index. PDFLoadBytes first tries the opening in a child process where the platform has fork, then
 * opens the same bytes here and makes one empty page for each page counted. PDFLoadPage fills such
 * a page, and PDFSetCurrentPage chooses the one the object getters read. The context, its memory
 * counter, the document and the pages live in Impl, and pages and document must be released before
 * the context. Without MuPDF the loading calls just report failure.
 */
#include "import/pdfio_lib.h"

#include "import/pdfio_device.h"
#include "platform/safe_write.h"
#include "platform/trace.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#if defined(__unix__)
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef QDMX_HAVE_MUPDF
extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}
#endif

namespace qdmx {

namespace {

using Clock = std::chrono::steady_clock;

#ifdef QDMX_HAVE_MUPDF
// MuPDF's allocations, counted against a limit. Each block carries its size
// in front; a refusal makes MuPDF free what its store holds and then fail
// with its memory error.
struct MemoryBudget {
  std::atomic<size_t> used{0};
  std::atomic<size_t> limit{size_t(1536) << 20};
  // Only ever grows; PDFLoadPage compares it before and after a walk to tell a memory refusal from
  // a damaged page.
  std::atomic<size_t> refusals{0};
};
// Larger than the size_t it holds, so that the pointer handed to MuPDF keeps the 16-byte alignment
// malloc gives on common 64-bit platforms.
constexpr size_t kHeader = 16;

void* budgetMalloc(void* user, size_t size) {
  auto* b = static_cast<MemoryBudget*>(user);
  // Testing size against the limit first keeps limit - size from wrapping below zero. With a limit
  // of 100 and 70 in use, a request for 30 passes and one for 31 is refused.
  if (size > b->limit.load() || b->used.load() > b->limit.load() - size) {
    ++b->refusals;
    return nullptr;
  }
  auto* p = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!p) return nullptr;
  std::memcpy(p, &size, sizeof size);
  b->used += size;
  return p + kHeader;
}
void budgetFree(void* user, void* ptr) {
  if (!ptr) return;
  auto* b = static_cast<MemoryBudget*>(user);
  unsigned char* p = static_cast<unsigned char*>(ptr) - kHeader;
  size_t size = 0;
  std::memcpy(&size, p, sizeof size);
  b->used -= size;
  std::free(p);
}
void* budgetRealloc(void* user, void* old, size_t size) {
  if (!old) return budgetMalloc(user, size);
  if (size == 0) {
    budgetFree(user, old);
    return nullptr;
  }
  auto* b = static_cast<MemoryBudget*>(user);
  unsigned char* p = static_cast<unsigned char*>(old) - kHeader;
  size_t before = 0;
  std::memcpy(&before, p, sizeof before);
  // Only growth is tested, and only by the difference: going from 100 to 150 bytes needs 50 free
  // in the budget. A refusal leaves the old block valid and still counted, as realloc's contract
  // demands.
  if (size > before && (size - before > b->limit.load() || b->used.load() > b->limit.load() - (size - before))) {
    ++b->refusals;
    return nullptr;
  }
  auto* q = static_cast<unsigned char*>(std::realloc(p, size + kHeader));
  if (!q) return nullptr;
  std::memcpy(q, &size, sizeof size);
  b->used += size;
  b->used -= before;
  return q + kHeader;
}

// The budget is the user pointer of every allocation the context makes, so it must outlive the
// context.
fz_context* newBudgetContext(MemoryBudget* budget, fz_alloc_context* alloc) {
  *alloc = {budget, budgetMalloc, budgetRealloc, budgetFree};
  return fz_new_context(alloc, nullptr, FZ_STORE_DEFAULT);
}

// How an opening went.
enum OpenResult : int { kOpenOk = 0, kOpenLocked, kOpenBroken, kOpenMemory, kOpenTime, kOpenCancel };

// Filled only when openDocument returns kOpenOk; the caller then has to drop doc and stream.
struct Opened {
  fz_stream* stream = nullptr;
  pdf_document* doc = nullptr;
  int pages = 0;
  bool repaired = false;
};

// Opens the document and counts its pages; on failure nothing is left open.
// message receives MuPDF's reason.
int openDocument(fz_context* ctx, const QByteArray& bytes, Opened& out, char (&message)[256]) {
  // fz_try is built on setjmp, and a local changed inside it has an indeterminate value after the
  // jump to fz_catch unless it is volatile. The cleanup below relies on stream and doc being right
  // after an error.
  fz_stream* volatile stream = nullptr;
  pdf_document* volatile doc = nullptr;
  volatile int result = kOpenBroken;
  volatile int pages = 0;
  volatile int repaired = 0;
  message[0] = 0;
  fz_try(ctx) {
    // The stream reads the buffer in place without copying it, so bytes must stay alive and
    // unchanged until the stream is dropped.
    stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.constData()),
                            static_cast<size_t>(bytes.size()));
    doc = pdf_open_document_with_stream(ctx, stream);
    if (pdf_needs_password(ctx, doc)) {
      result = kOpenLocked;
    } else {
      pages = pdfCountPages(ctx, doc, PdfLibrary::kMaxPages);
      repaired = pdf_was_repaired(ctx, doc);
      result = kOpenOk;
    }
  }
  fz_catch(ctx) {
    result = fz_caught(ctx) == FZ_ERROR_MEMORY ? kOpenMemory : kOpenBroken;
    std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
  }
  // Reached after an error and also for a locked document, which throws nothing. Either pointer
  // may still be null here, which MuPDF's drop functions accept.
  if (result != kOpenOk) {
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
    return result;
  }
  out.stream = stream;
  out.doc = doc;
  out.pages = pages;
  out.repaired = repaired != 0;
  return kOpenOk;
}

#if defined(__unix__)
// Opens the document once in a child process with the same memory limit,
// waiting at most `seconds` and asking `stop` meanwhile. The child only
// tells how the opening went; the document is then opened here, which
// takes the same course.
int probeOpen(const QByteArray& bytes, size_t memory, double seconds, const std::function<bool()>& stop) {
  int fds[2];
  if (pipe(fds) != 0) return kOpenOk;  // no probe: open here as before
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return kOpenOk;
  }
  if (pid == 0) {
    close(fds[0]);
    MemoryBudget budget;
    budget.limit = memory;
    fz_alloc_context alloc;
    // Reported as it stands when not even the context can be created within the limit.
    int result = kOpenMemory;
    if (fz_context* ctx = newBudgetContext(&budget, &alloc)) {
      fz_set_warning_callback(ctx, [](void*, const char*) {}, nullptr);
      fz_set_error_callback(ctx, [](void*, const char*) {}, nullptr);
      Opened opened;
      char message[256];
      result = openDocument(ctx, bytes, opened, message);
      // the child ends here: what it opened goes with it
    }
    const ssize_t n = write(fds[1], &result, sizeof result);
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed a second time in the child.
    _exit(n == static_cast<ssize_t>(sizeof result) ? 0 : 1);
  }
  // The parent must give up its write end, or the pipe would never report end of file when the
  // child dies without answering.
  close(fds[1]);
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  int result = -1;
  // Each round waits up to 50 ms for the answer, then looks at the deadline and the stop check, so
  // a limit of 3 seconds is overrun by little more than one round. An answer that is ready wins
  // over both. A poll interrupted by a signal goes on to the same two checks.
  while (result < 0) {
    pollfd p{fds[0], POLLIN, 0};
    const int r = poll(&p, 1, 50);
    if (r > 0) {
      int v = kOpenBroken;
      const ssize_t n = read(fds[0], &v, sizeof v);
      result = n == static_cast<ssize_t>(sizeof v) ? v : kOpenBroken;  // a child that died tells nothing
    } else if (r < 0 && errno != EINTR) {
      result = kOpenBroken;
    } else if (Clock::now() >= deadline) {
      result = kOpenTime;
    } else if (stop && stop()) {
      result = kOpenCancel;
    }
  }
  close(fds[0]);
  // Only a child given up on needs killing; in the other cases it has answered or its end of the
  // pipe has closed. The wait that follows collects it, so no zombie remains.
  if (result == kOpenTime || result == kOpenCancel) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return result;
}
#endif
#endif

QString messageOf(int result) {
#ifdef QDMX_HAVE_MUPDF
  switch (result) {
    case kOpenLocked: return kPdfLockedMessage;
    case kOpenMemory: return kPdfMemoryMessage;
    case kOpenTime: return kPdfTimeMessage;
    case kOpenCancel: return kPdfCancelMessage;
    default: return kPdfBrokenMessage;
  }
#else
  (void)result;
  return kPdfBrokenMessage;
#endif
}

}  // namespace

struct PdfLibrary::Impl {
#ifdef QDMX_HAVE_MUPDF
  fz_context* ctx = nullptr;
  pdf_document* doc = nullptr;
  fz_stream* stream = nullptr;
  // The context allocates through the address of this member, so it has to be destroyed after ctx;
  // the destructor sees to that by calling PDFTerminate before Impl goes.
  MemoryBudget memory;
  fz_alloc_context alloc{};
#endif
  QByteArray bytes;  // the file, kept while the document is open
  // Sized when the document opens; an entry stays empty until PDFLoadPage fills it.
  std::vector<PdfPage> pages;
  long current = -1;
  bool repaired = false;
  PdfBudget budget;
  std::function<bool()> cancel;
  Clock::time_point lastAsked{};
  bool stopped = false;  // the cancel check said yes
  QString error;
  // Describes the last failure, while stopped holds the request itself until it is reset.
  bool cancelled = false;

  // Page images are dropped with the store's sweep held until the end.
  void dropPages(std::vector<PdfPage>& p) {
#ifdef QDMX_HAVE_MUPDF
    if (ctx) fz_defer_reap_start(ctx);
    p.clear();
    if (ctx) fz_defer_reap_end(ctx);
#else
    p.clear();
#endif
  }

  // Releases from the top down: page images while the context still exists, then the document and
  // its stream, and the bytes last because the stream reads them in place. Works with nothing open
  // too, since the drops accept null.
  void closeDocument() {
    dropPages(pages);
#ifdef QDMX_HAVE_MUPDF
    if (ctx) {
      pdf_drop_document(ctx, doc);
      fz_drop_stream(ctx, stream);
    }
    doc = nullptr;
    stream = nullptr;
#endif
    bytes.clear();
    current = -1;
    repaired = false;
  }
};

PdfLibrary::PdfLibrary() : d(std::make_unique<Impl>()) {}

PdfLibrary::~PdfLibrary() { PDFTerminate(); }

bool PdfLibrary::PDFInitialize() {
#ifdef QDMX_HAVE_MUPDF
  if (d->ctx) return true;
  // Set before the context is created, so that its very first allocations already count against
  // the chosen limit.
  d->memory.limit = d->budget.memoryBytes;
  d->ctx = newBudgetContext(&d->memory, &d->alloc);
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

// The document must go before the context that allocated it. A second call does nothing, and a
// later load creates a new context through PDFInitialize.
void PdfLibrary::PDFTerminate() {
  d->closeDocument();
#ifdef QDMX_HAVE_MUPDF
  if (d->ctx) fz_drop_context(d->ctx);
  d->ctx = nullptr;
#endif
}

void PdfLibrary::setBudget(const PdfBudget& budget) {
  d->budget = budget;
#ifdef QDMX_HAVE_MUPDF
  // Takes effect at once, even with a document open: if more than the new limit is in use, further
  // growth is refused until enough has been freed. The time limits apply from the next open or
  // page read.
  d->memory.limit = budget.memoryBytes;
#endif
}

const PdfBudget& PdfLibrary::budget() const { return d->budget; }

void PdfLibrary::setCancelCheck(std::function<bool()> check) { d->cancel = std::move(check); }

// Called often from inside the page walk, so the callback is throttled: calls at 0, 40 and 110 ms
// ask it at 0 and 110, and the one at 40 answers false unasked. After a yes the callback is not
// asked again.
bool PdfLibrary::stopRequested() {
  if (d->stopped) return true;
  if (!d->cancel) return false;
  const auto now = Clock::now();
  if (now - d->lastAsked < std::chrono::milliseconds(100)) return false;
  d->lastAsked = now;
  d->stopped = d->cancel();
  return d->stopped;
}

void PdfLibrary::resetStop() {
  d->stopped = false;
  d->lastAsked = {};
}

QString PdfLibrary::lastError() const { return d->error; }

bool PdfLibrary::lastWasCancel() const { return d->cancelled; }

bool PdfLibrary::PDFLoadFile(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    // A failed load also closes the document that was open before, here as in PDFLoadBytes, so the
    // caller never goes on reading the old one by mistake.
    d->closeDocument();
    d->error = QStringLiteral("ファイルが見つかりません");
    d->cancelled = false;
    if (error) *error = d->error;
    Com_TraceError(QStringLiteral("PDFLoadFile %1 NotFound").arg(path));
    return false;
  }
  QByteArray bytes;
  try {
    bytes = f.readAll();
  } catch (const std::bad_alloc&) {
    d->closeDocument();
    d->error = kPdfMemoryMessage;
    d->cancelled = false;
    if (error) *error = d->error;
    return false;
  }
  f.close();
  if (!PDFLoadBytes(bytes, error)) {
    Com_TraceError(QStringLiteral("PDFLoadFile %1 FuncFail").arg(path));
    return false;
  }
  return true;
}

bool PdfLibrary::PDFLoadBytes(const QByteArray& bytes, QString* error) {
  d->closeDocument();
  d->stopped = false;
  d->cancelled = false;
  d->error.clear();
  // Records the reason and closes whatever was opened so far, so that every failing path ends with
  // no document.
  auto fail = [&](const QString& why) {
    d->error = why;
    if (error) *error = why;
    d->closeDocument();
    return false;
  };
#ifdef QDMX_HAVE_MUPDF
  if (!d->ctx && !PDFInitialize()) return fail(kPdfBrokenMessage);
  if (bytes.isEmpty()) return fail(kPdfBrokenMessage);
  try {
#if defined(__unix__)
    // A limit of zero or less skips the child, and the opening below then runs without a time
    // limit.
    if (d->budget.openSeconds > 0) {
      const int probed = probeOpen(bytes, d->budget.memoryBytes, d->budget.openSeconds,
                                   [this] { return stopRequested(); });
      if (probed != kOpenOk) {
        d->cancelled = probed == kOpenCancel;
        Com_TraceError(QStringLiteral("PDFLoadBytes probe %1 FuncFail").arg(probed));
        return fail(messageOf(probed));
      }
    }
#endif
    // Kept in Impl before opening, because the stream made from it points into this buffer for as
    // long as the document lives.
    d->bytes = bytes;
    Opened opened;
    char message[256];
    const int result = openDocument(d->ctx, d->bytes, opened, message);
    if (result != kOpenOk) {
      if (message[0]) Com_TraceError(QStringLiteral("PDFLoadBytes %1 FuncFail").arg(QString::fromUtf8(message)));
      return fail(messageOf(result));
    }
    // Handed to Impl before the resize below, which can throw: fail then finds them there and
    // closes them.
    d->stream = opened.stream;
    d->doc = opened.doc;
    d->repaired = opened.repaired;
    d->pages.resize(static_cast<size_t>(opened.pages));
    return true;
  } catch (const std::bad_alloc&) {
    return fail(kPdfMemoryMessage);
  }
#else
  (void)bytes;
  return fail(kPdfBrokenMessage);
#endif
}

long PdfLibrary::PDFGetPageCount() const { return static_cast<long>(d->pages.size()); }

bool PdfLibrary::PDFLoadPage(long index) {
  if (index == -1) {
    bool all = true;
    // The call stands before all in the condition, so a page that fails does not keep the later
    // ones from being read. With three pages of which the second fails, the third is still loaded
    // and the result is false. Only a stop ends the loop early.
    for (long i = 0; i < PDFGetPageCount() && !d->stopped; ++i) all = PDFLoadPage(i) && all;
    return all && PDFGetPageCount() > 0 && !d->stopped;
  }
  if (index < 0 || index >= PDFGetPageCount()) {
    Com_TraceError(QStringLiteral("PDFLoadPage %1 ArgFail").arg(index));
    return false;
  }
  PdfPage& page = d->pages[static_cast<size_t>(index)];
  if (page.loaded) return true;
  d->cancelled = false;
#ifdef QDMX_HAVE_MUPDF
  // The walk fills a scratch page, so a failure leaves the real one empty and not loaded, and it
  // can be tried again. It is a vector of one because dropPages takes a vector.
  std::vector<PdfPage> fresh(1);
  fz_cookie cookie{};
  // A watch of the page's time: past the budget it aborts MuPDF's walk,
  // wherever MuPDF is, through the cookie.
  std::mutex m;
  std::condition_variable cv;
  bool done = false, late = false;
  std::thread watch;
  if (d->budget.pageSeconds > 0) {
    watch = std::thread([&] {
      std::unique_lock<std::mutex> lock(m);
      // wait_for gives false only if the time runs out with done still false, so a page finished
      // in time wakes the thread without an abort.
      if (!cv.wait_for(lock, std::chrono::duration<double>(d->budget.pageSeconds), [&] { return done; })) {
        late = true;
        // abort is a plain int in MuPDF's struct and is set here while the other thread is
        // walking, hence the atomic store.
        std::atomic_ref<int>(cookie.abort).store(1);
      }
    });
  }
  const std::function<bool()> stop = [this] { return stopRequested(); };
  const size_t refusedBefore = d->memory.refusals.load();
  bool ok = false;
  bool noMemory = false;
  try {
    ok = pdfWalkPage(d->ctx, d->doc, static_cast<int>(index), fresh[0], &cookie, &stop);
  } catch (const std::bad_alloc&) {
    noMemory = true;
  }
  // The watch refers to locals of this call and must be joined before they go; destroying a
  // joinable thread would also terminate the program. That is why bad_alloc is caught above
  // instead of leaving the function. After the join late can be read without the lock.
  if (watch.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    cv.notify_one();
    watch.join();
  }
  // late matters only here: a page completed just as the time ran out is kept. When several causes
  // apply, time is named before the stop, and the stop before memory.
  if (!ok) {
    d->cancelled = d->stopped && !late;
    d->error = late ? kPdfTimeMessage
               : d->stopped ? kPdfCancelMessage
               : noMemory || d->memory.refusals.load() != refusedBefore ? kPdfMemoryMessage
                                                                         : kPdfBrokenMessage;
    Com_TraceError(QStringLiteral("PDFLoadPage %1 FuncFail").arg(index));
    d->dropPages(fresh);
    return false;
  }
  fresh[0].loaded = true;
  // The swap keeps the page at its address, so a pointer from currentPage stays valid and now
  // shows the new content. The empty page left in fresh is dropped below.
  std::swap(page, fresh[0]);
  d->dropPages(fresh);
  return true;
#else
  return false;
#endif
}

// Leaves the stored pages alone and runs without the time watch and the stop check of PDFLoadPage.
bool PdfLibrary::bareWalk(long index) {
#ifdef QDMX_HAVE_MUPDF
  if (index < 0 || index >= PDFGetPageCount()) return false;
  return pdfBareWalk(d->ctx, d->doc, static_cast<int>(index));
#else
  (void)index;
  return false;
#endif
}

// Does not load the page: until PDFLoadPage has succeeded for it, it counts no objects. A refused
// index leaves the former choice in place.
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
  // Points into d->pages, so it is valid only until the document is closed or another is loaded.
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

// The common check behind the getters. Kind 0 accepts any object; otherwise a different kind gives
// nullptr, and the getter reports failure without touching its output arguments.
const PdfObject* PdfLibrary::object(long index, int kind) const {
  const PdfPage* p = currentPage();
  if (!p || index < 0 || index >= static_cast<long>(p->objects.size())) return nullptr;
  const PdfObject& o = p->objects[static_cast<size_t>(index)];
  if (kind != 0 && o.kind != kind) return nullptr;
  return &o;
}

int PdfLibrary::PDFGetObjectType(long index) const {
  const PdfObject* o = object(index, 0);
  // 0 is none of the PdfObjectKind values, so it can stand for no such object.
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
  // The character width; o->width is the stroke width and is not reported for texts.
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
  // Only the two corners are passed on; the row and column directions in pt[4] to pt[7] are
  // reached through currentPage.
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
  if (!o || !p || o->imageIndex < 0) return false;
#ifdef QDMX_HAVE_MUPDF
  try {
    return pdfImageFile(d->ctx, *p, *o, out);
  } catch (const std::bad_alloc&) {
    return false;
  }
#else
  (void)out;
  return false;
#endif
}

bool PdfLibrary::PDFSaveImageFile(long index, const QString& path) const {
  QByteArray out;
  // The whole file is built in memory first, so an image that cannot be decoded leaves the target
  // path untouched.
  if (!PDFImageBytes(index, out)) {
    Com_TraceError(QStringLiteral("PDFSaveImageFile %1 FuncFail").arg(path));
    return false;
  }
  return safeWriteFile(path, out);
}

long PdfLibrary::PDFGetPaintObject(long index, uint32_t& color, long& first, long& count) const {
  const PdfObject* o = object(index, kPdfPaint);
  // The bounding objects must all come before the paint itself. For a paint at index 7, first 4
  // with count 3 covers 4 to 6 and passes, while count 4 would include the paint and is refused.
  if (!o || o->count < 1 || o->first < 0 || o->first + o->count > index) return 0;
  color = o->color;
  first = o->first;
  count = o->count;
  return 1;
}

long PdfLibrary::PDFGetPaintOwner(long index) const {
  const PdfObject* o = object(index, kPdfPaint);
  // An owner is accepted only at a lower index than the paint, so following owners always moves
  // backwards and cannot loop. An object that is no paint gives -1 as well.
  return o && o->owner >= 0 && o->owner < index ? o->owner : -1;
}

}  // namespace qdmx
