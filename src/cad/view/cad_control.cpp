// The control's display state: view area, properties, selection display,
// the spatial index and the events. Picking, feedback and printing live in
// cad_control_pick.cpp and cad_control_feedback.cpp.

#include "cad/view/cad_control.h"

#include "cad/document/element_shape.h"
#include "cad/view/cad_view.h"
#include "cad/view/render_index.h"
#include "cad/view/renderer.h"

#include <QPainter>

#include <algorithm>
#include <iterator>
#include <cmath>

namespace qdmx::cad {

namespace {
// Holds what is shown of a document and tells the views when to repaint, without painting them
// itself. Document signals first bring the spatial index and the per-element state up to date,
// then go out again as a full, boxed or feedback invalidation. The visible area is stored as
// requested and fitted to the viewport's proportions each time it is read, so resizing needs no
// update here. The first attached view sets the viewport; with no view this fixed size takes over,
// so zooming and rendering work unseen too. Images and printouts are drawn directly through a
// Renderer.
constexpr QSize kHiddenViewport(1000, 700);
}

// Keeps the order of numbers(). Without a document the result is an empty list.
ElementList SelectList::GroupItems(const QString& name) const {
    std::vector<int32_t> out;
    if (!doc_) return ElementList(doc_, out);
    for (int32_t n : numbers())
        if (doc_->GetGroup(n) == name) out.push_back(n);
    return ElementList(doc_, out);
}

CadControl::CadControl(QObject* parent) : CadDocument(parent), index_(std::make_unique<RenderIndex>()) {
    // Each width number starts out as its own size, so width 5 has size 5 until SetLineWidthSize()
    // changes it.
    for (int i = 0; i < 256; ++i) lineWidthSize_[size_t(i)] = i;
    connect(this, &CadDocument::elementAdded, this, &CadControl::onElementAdded);
    connect(this, &CadDocument::elementChanged, this, &CadControl::onElementChanged);
    // A new drawing order leaves the extent as it was, so a repaint is enough and the index is not
    // touched.
    connect(this, &CadDocument::orderChanged, this, [this](int32_t no) { invalidateElement(no); });
    connect(this, &CadDocument::elementRemoved, this, &CadControl::onElementRemoved);
    connect(this, &CadDocument::changed, this, &CadControl::onWholesale);
    connect(this, &CadDocument::selectionChanged, this, &CadControl::onSelectionChanged);
    connect(this, &CadDocument::progress, this, [this](int percent) {
        int cancel = 0;
        // A handler can set cancel during the emit; it is read straight afterwards, which relies
        // on the handler running before emit returns.
        emit OnProgress(percent, cancel);
        if (cancel) cancelProgress();
    });
}

CadControl::~CadControl() {
    // The views are not owned and may live longer, so their pointers back to this control are
    // cleared.
    for (CadView* v : views_) v->ctl_ = nullptr;
}

// ---- views ----------------------------------------------------------------------

void CadControl::attachView(CadView* v) {
    // Attaching twice has no effect. The order counts, as the front view supplies size, position
    // and focus.
    if (std::find(views_.begin(), views_.end(), v) == views_.end()) views_.push_back(v);
}

void CadControl::detachView(CadView* v) { views_.erase(std::remove(views_.begin(), views_.end(), v), views_.end()); }

QSize CadControl::viewportSize() const {
    if (!views_.empty()) {
        const QSize s = views_.front()->size();
        // A view not yet laid out may have no size; passing over it keeps both sides above zero,
        // which SetViewArea() needs for its division.
        if (s.width() > 0 && s.height() > 0) return s;
    }
    return kHiddenViewport;
}

QRectF CadControl::fittedArea(QSize px) const {
    QRectF a = viewArea_;
    // Falls back from the set area to the document's drawing area, and to 841 by 594 when that is
    // empty too, so the result has a positive size.
    if (a.width() <= 0 || a.height() <= 0) {
        const DrawArea& d = drawArea();
        a = QRectF(QPointF(std::min(d.x1, d.x2), std::min(d.y1, d.y2)), QPointF(std::max(d.x1, d.x2), std::max(d.y1, d.y2)));
        if (a.width() <= 0 || a.height() <= 0) a = QRectF(0, 0, 841, 594);
    }
    const double aspect = double(std::max(1, px.width())) / std::max(1, px.height());
    double w = a.width(), h = a.height();
    // Only ever enlarges, around the same centre, so the requested area stays fully visible. In a
    // 1000 by 700 viewport, 100 by 100 becomes about 142.9 by 100, and 200 by 100 becomes 200 by
    // 140.
    if (w / h < aspect) w = h * aspect;
    else h = w / aspect;
    const QPointF c = a.center();
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

ViewXf CadControl::xfFor(const QRectF& fitted, QSize px) {
    ViewXf xf;
    // Pixels per drawing unit, taken from the width alone; this holds for both axes because the
    // area already has the viewport's proportions. A width of 142.86 over 1000 pixels gives about
    // 7.
    xf.k = fitted.width() > 0 ? px.width() / fitted.width() : 1.0;
    xf.x0 = fitted.left();
    xf.yTop = fitted.bottom();  // the larger y
    return xf;
}

// The inverse of the scale in xfFor(), for the current viewport.
double CadControl::mmPerPixel() const {
    const QSize px = viewportSize();
    return fittedArea(px).width() / std::max(1, px.width());
}

bool CadControl::SetViewArea(double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    double w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    // A single point has no extent to zoom to and is refused, leaving the view as it was.
    if (w <= 0 && h <= 0) return false;
    const QSize px = viewportSize();
    const double aspect = double(px.width()) / px.height();
    // A flat area takes its missing side from the viewport: (0,0) to (100,0) at 1000 by 700 gets a
    // height of 70, centred on the line. The corners may come in either order.
    if (w <= 0) w = h * aspect;
    if (h <= 0) h = w / aspect;
    viewArea_ = QRectF((x1 + x2) / 2 - w / 2, (y1 + y2) / 2 - h / 2, w, h);
    requestFull();
    feedback();
    return true;
}

bool CadControl::GetViewArea(double& x1, double& y1, double& x2, double& y2) const {
    // Returns what is really visible, which can be larger than the area passed to SetViewArea().
    // The first corner has the smaller coordinates.
    const QRectF f = fittedArea(viewportSize());
    x1 = f.left();
    y1 = f.top();
    x2 = f.right();
    y2 = f.bottom();
    return true;
}

void CadControl::ZoomFit() {
    // Starts inside out, so the first extent replaces all four values; if x1 is still above x2
    // afterwards, no element counted.
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    const auto& ls = layers();
    forEachRecord([&](const ElementRecord& r) {
        // Hidden elements and those on hidden layers do not count. The clamp keeps an odd layer
        // number within the table.
        if (!r.visible || !ls[size_t(std::clamp(r.layer, 0, 255))].shown) return;
        const std::optional<QRectF> e = index_->extent(r.elmNo);
        if (!e) return;
        x1 = std::min(x1, e->left());
        y1 = std::min(y1, e->top());
        x2 = std::max(x2, e->right());
        y2 = std::max(y2, e->bottom());
    });
    if (x1 > x2) {
        const DrawArea& d = drawArea();
        x1 = std::min(d.x1, d.x2), x2 = std::max(d.x1, d.x2);
        y1 = std::min(d.y1, d.y2), y2 = std::max(d.y1, d.y2);
    }
    // A margin of 2 percent of the longer side: an extent of 100 by 50 gets 2 on each side. A lone
    // point has no size and gets 1, as SetViewArea() would refuse it.
    double m = std::max(x2 - x1, y2 - y1) * 0.02;
    if (m <= 0) m = 1;
    SetViewArea(x1 - m, y1 - m, x2 + m, y2 + m);
}

void CadControl::ReDraw() { requestFull(); }

void CadControl::SetDrawLock(bool lock) {
    if (drawLock_ == lock) return;
    drawLock_ = lock;
    // The flag and the push depth are separate, so clearing the flag is announced only if
    // DrawLock() reports no lock left.
    if (!DrawLock()) emit drawLockReleased();
}

void CadControl::PushDrawLock() { ++lockDepth_; }

void CadControl::PopDrawLock() {
    // A pop without a push is ignored, which keeps the depth from going below zero. After two
    // pushes the first pop is silent and the second one may release.
    if (lockDepth_ == 0) return;
    if (--lockDepth_ == 0 && !DrawLock()) emit drawLockReleased();
}

void CadControl::requestFull() { emit fullInvalidated(); }

void CadControl::invalidateBox(const std::optional<QRectF>& r) {
    // An element without an extent has nothing on screen to repaint.
    if (r) emit drawingInvalidated(*r);
}

void CadControl::invalidateElement(int32_t elm) { invalidateBox(index_->extent(elm)); }

void CadControl::feedback() { emit feedbackChanged(); }

// ---- properties -----------------------------------------------------------------

void CadControl::SetBackColorNo(int v) {
    // Colour numbers run from 0 to 31. Background and selection colours affect the drawing itself
    // and need a full repaint; rubber and cursor colours touch only the feedback.
    backColorNo_ = std::clamp(v, 0, 31);
    requestFull();
}
void CadControl::SetRubberColorNo(int v) {
    rubberColorNo_ = std::clamp(v, 0, 31);
    feedback();
}
void CadControl::SetCursorColorNo(int v) {
    cursorColorNo_ = std::clamp(v, 0, 31);
    feedback();
}
void CadControl::SetSelectColorNo(int v) {
    selectColorNo_ = std::clamp(v, 0, 31);
    requestFull();
}
void CadControl::SetCursorType(int v) {
    cursorType_ = v;
    feedback();
}

int CadControl::LineWidthSize(int i) const {
    if (i < 0 || i > 255) return 0;
    return lineWidthSize_[size_t(i)];
}

void CadControl::SetLineWidthSize(int i, int v) {
    if (i < 0 || i > 255) return;
    // The size is limited to 0 to 1000; an index outside 0 to 255 changes nothing and reads back
    // as 0.
    lineWidthSize_[size_t(i)] = std::clamp(v, 0, 1000);
    requestFull();
}

int CadControl::Width() const { return views_.empty() ? kHiddenViewport.width() : views_.front()->width(); }
int CadControl::Height() const { return views_.empty() ? kHiddenViewport.height() : views_.front()->height(); }
int CadControl::Left() const { return views_.empty() ? 0 : views_.front()->x(); }
int CadControl::Top() const { return views_.empty() ? 0 : views_.front()->y(); }
bool CadControl::Visible() const { return views_.empty() ? hiddenVisible_ : views_.front()->isVisible(); }

void CadControl::SetVisible(bool v) {
    // Stored even when views exist, as it is what Visible() reports once none is attached.
    hiddenVisible_ = v;
    for (CadView* view : views_) view->setVisible(v);
}

void CadControl::SetFocus() {
    if (views_.empty()) {
        emit OnGotFocus();
        return;
    }
    CadView* v = views_.front();
    // Taken before setFocus(), because a view that already has the focus gets no new focus event.
    const bool had = v->hasFocus();
    v->setFocus(Qt::OtherFocusReason);
    // no window system focus (hidden or off-screen window): raise it ourselves
    if (had || !v->hasFocus()) emit OnGotFocus();
}

// ---- document signals ----------------------------------------------------------

void CadControl::onElementAdded(int32_t no) {
    // The count and highest number follow the document signal by signal; onWholesale() compares
    // them to notice changes that came without signals.
    ++knownCount_;
    knownLast_ = std::max(knownLast_, no);
    index_->update(*this, no);
    invalidateElement(no);
}

void CadControl::onElementChanged(int32_t no) {
    images_.erase(no);
    // Two boxes are repainted, the one update() hands back and the extent held afterwards, since a
    // moved element must vanish in one place and appear in another. The cached image goes first,
    // as its bitmap may have changed.
    invalidateBox(index_->update(*this, no));
    invalidateElement(no);
}

void CadControl::onElementRemoved(int32_t no) {
    --knownCount_;
    images_.erase(no);
    // The box has to come from the removal itself, as the index can no longer be asked for it
    // later. The other tables are cleared so that no state stays behind under this number.
    invalidateBox(index_->remove(no));
    candidates_.erase(no);
    overrides_.erase(no);
}

void CadControl::onWholesale() {
    // loads and clears replace the elements without one signal each
    if (elementCount() != knownCount_ || lastElmNo() != knownLast_) {
        index_->rebuild(*this);
        knownCount_ = elementCount();
        knownLast_ = lastElmNo();
        images_.clear();
        // Marks of elements that still exist survive; erase() returns the next iterator, so the
        // loop can go on after a removal.
        for (auto it = candidates_.begin(); it != candidates_.end();)
            it = record(*it) ? std::next(it) : candidates_.erase(it);
        for (auto it = overrides_.begin(); it != overrides_.end();)
            it = record(it->first) ? std::next(it) : overrides_.erase(it);
    }
    requestFull();
}

void CadControl::onSelectionChanged() {
    // what left or joined the selection is repainted; sorted lists, as a
    // pick changes a few and hash sets cost more than they save there
    std::vector<int32_t> now = selection();
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<int32_t> changed;
    // Both inputs must be sorted and free of duplicates, which is why the sorted list is the one
    // kept for next time. From 1, 2, 5 to 2, 5, 9 only 1 and 9 are repainted.
    std::set_symmetric_difference(lastSelection_.begin(), lastSelection_.end(), now.begin(), now.end(),
                                  std::back_inserter(changed));
    for (int32_t n : changed) invalidateElement(n);
    lastSelection_ = std::move(now);
}

// ---- selection display --------------------------------------------------------

SelectList CadControl::SelectElements() { return SelectList(this, selection()); }

void CadControl::ClearSelect() {
    // The numbers are copied first so that the set is already empty when the repaints are
    // signalled.
    std::vector<int32_t> was(candidates_.begin(), candidates_.end());
    candidates_.clear();
    for (int32_t n : was) invalidateElement(n);
    CadDocument::ClearSelect();
}

void CadControl::AddSelect(int32_t elm) {
    if (!record(elm)) return;
    // An element is either a candidate or selected, not both; AddCandidate() does the same the
    // other way round. Unknown numbers are ignored.
    if (candidates_.erase(elm)) invalidateElement(elm);
    CadDocument::AddSelect(elm);
}

void CadControl::AddCandidate(int32_t elm) {
    if (!record(elm)) return;
    candidates_.insert(elm);
    invalidateElement(elm);
    CadDocument::RemoveSelect(elm);
}

void CadControl::DispElement(int32_t elm, int color, int lineType, int width) {
    if (!record(elm)) return;
    // Three negative values mean back to normal, which also ends the candidate display. Otherwise
    // all three are stored as given, negative ones included.
    if (color < 0 && lineType < 0 && width < 0) {
        overrides_.erase(elm);
        candidates_.erase(elm);
    } else {
        overrides_[elm] = DisplayOverride{color, lineType, width};
    }
    invalidateElement(elm);
}

// Gives null when the element has no override. The pointer leads into the table, so it should not
// be kept across changes.
const DisplayOverride* CadControl::displayOverride(int32_t elm) const {
    auto it = overrides_.find(elm);
    return it == overrides_.end() ? nullptr : &it->second;
}

// Emits nothing; the caller has to see to the repaint.
void CadControl::resetDisplayState() {
    candidates_.clear();
    overrides_.clear();
    fixed_.clear();
    rubber_ = 0;
    drag_ = Drag{};
    grips_.clear();
    gripDrag_ = GripDrag{};
    armed_ = ArmedGrip{};
    marks_.clear();
}

void CadControl::Clear() {
    // Comes before the document is cleared, so that handlers of its signals find no marks for
    // elements that are gone.
    resetDisplayState();
    CadDocument::Clear();
    feedback();
}

// ---- images ----------------------------------------------------------------------

QImage CadControl::bitmapImage(const ElementRecord& rec, double deviceWidth) const {
    const auto* b = std::get_if<BitmapGeom>(&rec.geom);
    if (!b) return {};
    ImageEntry& e = images_[rec.elmNo];
    // The cached image counts only while the data's address and length are unchanged. An image
    // that could not be decoded is tried again on the next call.
    if (e.data != b->data.constData() || e.size != b->data.size() || (e.full.isNull() && e.levels.empty())) {
        e = ImageEntry{};
        e.data = b->data.constData();
        e.size = b->data.size();
        const QByteArray fmt = b->format.toLatin1();
        e.full = QImage::fromData(b->data, fmt.isEmpty() ? nullptr : fmt.constData());
        // The stored format may not match the data, so a failed attempt is repeated with the
        // format detected from the bytes.
        if (e.full.isNull() && !fmt.isEmpty()) e.full = QImage::fromData(b->data);
    }
    if (e.full.isNull()) return {};
    // a reduced copy when the image is shown at half its size or less
    QImage cur = e.full;
    size_t level = 0;
    // Halves while the copy is more than twice as wide as needed. At 1000 wide for 100 device
    // pixels it goes 500, 250, 125 and stops, so it never falls below the shown width. Copies are
    // made once and kept; a device width of 0 or less returns the full image.
    while (deviceWidth > 0 && cur.width() > 2 * deviceWidth && cur.width() > 64) {
        if (level >= e.levels.size())
            e.levels.push_back(cur.scaled(std::max(1, cur.width() / 2), std::max(1, cur.height() / 2),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        cur = e.levels[level++];
    }
    return cur;
}

// ---- rendering ---------------------------------------------------------------

QImage CadControl::renderImage(QSize px) {
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    const QRectF fitted = fittedArea(px);
    RenderOptions opt;
    opt.xf = xfFor(fitted, px);
    // Needed before the fill, since it translates the background colour number.
    Renderer r(*this, opt);
    img.fill(r.paletteColor(backColorNo_));
    QPainter p(&img);
    r.drawDrawing(p, fitted);
    r.drawFeedback(&p, nullptr);
    return img;
}

bool CadControl::PrintOut(QPainter* painter, double originX, double originY, double factor) {
    if (!painter || !painter->isActive() || !painter->device()) return false;
    if (!std::isfinite(originX) || !std::isfinite(originY) || !std::isfinite(factor) || factor <= 0) return false;
    QPaintDevice* dev = painter->device();
    const double dpmmX = dev->logicalDpiX() / 25.4;
    const double dpmmY = dev->logicalDpiY() / 25.4;
    if (dpmmX <= 0 || dpmmY <= 0) return false;
    RenderOptions opt;
    opt.print = true;
    opt.antialias = true;
    opt.devPerPaperMm = dpmmX;
    // The factor is paper millimetres per drawing unit. At 254 dpi there are 10 dots per
    // millimetre, so a factor of 0.01 gives 0.1 dots per unit.
    opt.xf.k = factor * dpmmX;
    opt.xf.x0 = originX;
    // The origin is the paper's lower left corner, while the transform wants the upper edge. A
    // height of 2970 dots at 10 per millimetre is 297 mm, or 29700 units at a factor of 0.01,
    // added to originY.
    opt.xf.yTop = originY + dev->height() / (factor * dpmmY);
    // One paper millimetre more all round: an element on the paper's very
    // edge must not be culled by rounding (the device clips what lies beyond).
    const double m = 1.0 / factor;
    const QRectF box = opt.xf.unmapRect(QRectF(0, 0, dev->width(), dev->height())).adjusted(-m, -m, m, m);
    Renderer r(*this, opt);
    // The caller's painter gets its own settings back afterwards.
    painter->save();
    r.drawDrawing(*painter, box);
    painter->restore();
    return true;
}

}  // namespace qdmx::cad
