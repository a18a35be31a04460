#include "cad/view/render_index.h"

#include "cad/document/cad_document.h"
#include "cad/document/element_shape.h"
#include "cad/document/large_arrays.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace qdmx::cad {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Value = std::pair<BBox, int32_t>;

BBox toBox(const QRectF& r) {
    return BBox(BPoint(r.left(), r.top()), BPoint(r.right(), r.bottom()));
}
QRectF toRect(const BBox& b) {
    return QRectF(QPointF(b.min_corner().get<0>(), b.min_corner().get<1>()),
                  QPointF(b.max_corner().get<0>(), b.max_corner().get<1>()));
}
}  // namespace

// A load indexes everything at once into a packed, read-only tree (items
// sorted along a Hilbert curve, nodes of 16 built bottom-up, all in flat
// arrays); later single changes go to a small R*-tree beside it, and an
// element changed or removed since the packing is marked dead there.
struct Packed {
    static constexpr size_t kNode = 16;
    struct Box {
        double x1, y1, x2, y2;
        bool meets(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
        void add(const Box& o) {
            x1 = std::min(x1, o.x1);
            y1 = std::min(y1, o.y1);
            x2 = std::max(x2, o.x2);
            y2 = std::max(y2, o.y2);
        }
    };
    // The items are kept in curve order, a leaf's number and mark beside its
    // box: a pick in a large drawing then touches a few neighbouring places
    // instead of one list of numbers sorted otherwise.
    LargeVector<int32_t> nos;     // to build: ascending numbers; built: by leaf
    LargeVector<Box> itemBoxes;   // to build: by position in nos; built: empty (the leaves hold them)
    LargeVector<uint8_t> dead;    // by leaf: changed or removed since the packing
    size_t live = 0;
    LargeVector<Box> boxes;       // leaves (in curve order), then the nodes level by level
    // Every box but the root's again in 16 bits a side, on a grid over its
    // parent's box: a node's 16 children are tested in two cache lines
    // instead of eight, and only leaves that pass read their exact box. In
    // a large drawing the nodes and leaves are where a pick waits for memory.
    struct Small {
        uint16_t x1, y1, x2, y2;
        bool meets(const Small& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
    };
    LargeVector<Small> small;     // by position in boxes
    LargeVector<uint32_t> refs;   // by node - leaf count: its first child
    std::vector<size_t> levelEnds;
    // leaf by number - firstNo (-1: none) while the numbers are not too
    // sparse, else (number, leaf) ascending: a pick asks this for every
    // element it marks or unmarks
    LargeVector<int32_t> posOf;
    LargeVector<std::pair<int32_t, int32_t>> sparsePos;
    int32_t firstNo = 0;
    // The leaves of the last few answers: a pick repaints what it found and
    // what the pick before found, and looks each up by number; in a large
    // drawing the table above is far out of the cache, these are not.
    static constexpr size_t kRecent = 16;
    mutable std::pair<int32_t, uint32_t> recent[kRecent] = {};  // (number, leaf + 1); 0: none
    mutable size_t recentNext = 0;
    void forgetRecent() {
        for (auto& r : recent) r = {0, 0};
        recentNext = 0;
    }
    mutable std::optional<Box> liveBounds;  // union of the live items, worked out when asked

    void clear() { *this = Packed(); }

    // The 16-bit grid on a node's box. The children and the query go onto it
    // by one monotonic map (clamped, truncated), so a child whose box meets
    // the query meets it on the grid too; a box without width maps to 0.
    struct Grid {
        double bx, by, sx, sy;
        explicit Grid(const Box& b) : bx(b.x1), by(b.y1), sx(scale(b.x2 - b.x1)), sy(scale(b.y2 - b.y1)) {}
        static double scale(double w) {
            const double s = w > 0 ? 65535.0 / w : 0;
            return std::isfinite(s) ? s : 0;
        }
        static uint16_t cell(double t) {
            if (!(t > 0)) return 0;  // NaN too: whatever it maps to, the exact test decides
            return t >= 65535 ? uint16_t(65535) : static_cast<uint16_t>(t);
        }
        Small round(const Box& b) const {
            return {cell((b.x1 - bx) * sx), cell((b.y1 - by) * sy), cell((b.x2 - bx) * sx), cell((b.y2 - by) * sy)};
        }
    };

    // Spreads the low 16 bits of x to the even bits.
    static uint32_t spread(uint32_t x) {
        x = (x | (x << 8)) & 0x00FF00FFu;
        x = (x | (x << 4)) & 0x0F0F0F0Fu;
        x = (x | (x << 2)) & 0x33333333u;
        x = (x | (x << 1)) & 0x55555555u;
        return x;
    }

    // The position along a 2^16 x 2^16 Hilbert curve (the curve that turns
    // bit by bit from the top: quadrant digit (3 rx) ^ ry, the lower half
    // turned over). Worked out for all bits at once by prefix scans over the
    // turning state, without a branch per bit.
    static uint32_t hilbert(uint32_t x, uint32_t y) {
        uint32_t A, B, C, D;
        {
            const uint32_t a = x ^ y, b = 0xFFFFu ^ a, c = 0xFFFFu ^ (x | y), d = x & (y ^ 0xFFFFu);
            A = a | (b >> 1);
            B = (a >> 1) ^ a;
            C = ((c >> 1) ^ (b & (d >> 1))) ^ c;
            D = ((a & (c >> 1)) ^ (d >> 1)) ^ d;
        }
        for (int shift = 2; shift <= 4; shift *= 2) {
            const uint32_t a = A, b = B, c = C, d = D;
            A = (a & (a >> shift)) ^ (b & (b >> shift));
            B = (a & (b >> shift)) ^ (b & ((a ^ b) >> shift));
            C ^= (a & (c >> shift)) ^ (b & (d >> shift));
            D ^= (b & (c >> shift)) ^ ((a ^ b) & (d >> shift));
        }
        {
            const uint32_t a = A, b = B, c = C, d = D;
            C ^= (a & (c >> 8)) ^ (b & (d >> 8));
            D ^= (b & (c >> 8)) ^ ((a ^ b) & (d >> 8));
        }
        const uint32_t a = C ^ (C >> 1), b = D ^ (D >> 1);
        const uint32_t i0 = x ^ y, i1 = b | (0xFFFFu ^ (i0 | a));
        return (spread(i1) << 1) | spread(i0);
    }

    // Sorts curve position << 32 | item position: by position on the curve,
    // ties in item order. Radix passes for large loads (stable, so the same
    // order as a comparison sort).
    static void sortOrder(LargeVector<uint64_t>& v) {
        if (v.size() < 4096) {
            std::sort(v.begin(), v.end());
            return;
        }
        LargeVector<uint64_t> tmp;
        reserveLarge(tmp, v.size());
        tmp.resize(v.size());
        for (int shift = 32; shift < 64; shift += 8) {
            size_t count[257] = {};
            for (uint64_t k : v) ++count[((k >> shift) & 0xFF) + 1];
            if (count[((v[0] >> shift) & 0xFF) + 1] == v.size()) continue;  // one digit for all
            for (size_t i = 1; i < 257; ++i) count[i] += count[i - 1];
            for (uint64_t k : v) tmp[count[(k >> shift) & 0xFF]++] = k;
            v.swap(tmp);
        }
    }

    void build() {
        const size_t n = nos.size();
        reserveLarge(dead, n);
        dead.assign(n, 0);
        live = n;
        liveBounds.reset();
        boxes.clear();
        refs.clear();
        levelEnds.clear();
        posOf.clear();
        sparsePos.clear();
        small.clear();
        forgetRecent();
        if (n == 0) {
            LargeVector<Box>().swap(itemBoxes);
            return;
        }
        Box all = itemBoxes[0];
        for (const Box& b : itemBoxes) all.add(b);
        size_t total = n, count = n;
        levelEnds.push_back(n);
        do {
            count = (count + kNode - 1) / kNode;
            total += count;
            levelEnds.push_back(total);
        } while (count != 1);
        const double w = all.x2 - all.x1, h = all.y2 - all.y1;
        const double sx = w > 0 ? 65535.0 / w : 0, sy = h > 0 ? 65535.0 / h : 0;
        LargeVector<uint64_t> order;
        reserveLarge(order, n);
        order.resize(n);
        inParallel(n, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const Box& b = itemBoxes[i];
                const auto cx = static_cast<uint32_t>(((b.x1 + b.x2) / 2 - all.x1) * sx);
                const auto cy = static_cast<uint32_t>(((b.y1 + b.y2) / 2 - all.y1) * sy);
                order[i] = static_cast<uint64_t>(hilbert(std::min(cx, 65535u), std::min(cy, 65535u))) << 32 | i;
            }
        });
        sortOrder(order);
        reserveLarge(boxes, total);
        boxes.resize(total);
        refs.resize(total - n);
        const auto span = static_cast<size_t>(nos.back() - nos.front()) + 1;
        const bool dense = span <= 4 * n + 1024;
        if (dense) {
            firstNo = nos.front();
            reserveLarge(posOf, span);
            posOf.assign(span, -1);
        } else {
            sparsePos.resize(n);
        }
        LargeVector<int32_t> byLeaf;
        reserveLarge(byLeaf, n);
        byLeaf.resize(n);
        // each item is written once, wherever it goes: the ranges share nothing
        inParallel(n, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const auto item = static_cast<uint32_t>(order[i]);
                boxes[i] = itemBoxes[item];
                byLeaf[i] = nos[item];
                if (dense) posOf[static_cast<size_t>(nos[item] - firstNo)] = static_cast<int32_t>(i);
                else sparsePos[item] = {nos[item], static_cast<int32_t>(i)};  // nos ascending: so is this
            }
        });
        nos.swap(byLeaf);
        LargeVector<Box>().swap(itemBoxes);
        size_t pos = 0, out = n;
        for (size_t l = 0; l + 1 < levelEnds.size(); ++l) {
            const size_t end = levelEnds[l];
            while (pos < end) {
                const size_t first = pos;
                Box b = boxes[pos];
                for (size_t j = 0; j < kNode && pos < end; ++j, ++pos) b.add(boxes[pos]);
                boxes[out] = b;
                refs[out - n] = static_cast<uint32_t>(first);
                ++out;
            }
        }
        reserveLarge(small, total);
        small.resize(total);
        small[total - 1] = {0, 0, 65535, 65535};  // the root has no parent
        for (size_t l = 1; l < levelEnds.size(); ++l) {
            const size_t from = levelEnds[l - 1], to = levelEnds[l], childEnd = from;
            inParallel(to - from, [&](size_t a, size_t b) {
                for (size_t node = from + a; node < from + b; ++node) {
                    const Grid g(boxes[node]);
                    const size_t first = refs[node - n], end = std::min(first + kNode, childEnd);
                    for (size_t c = first; c < end; ++c) small[c] = g.round(boxes[c]);
                }
            });
        }
    }

    // the leaf of a live item, or -1
    ptrdiff_t find(int32_t no) const {
        ptrdiff_t i = -1;
        for (const auto& [rno, leaf] : recent)
            if (rno == no && leaf) return dead[leaf - 1] ? -1 : ptrdiff_t(leaf - 1);
        if (!posOf.empty()) {
            const int64_t k = int64_t(no) - firstNo;
            if (k < 0 || k >= int64_t(posOf.size())) return -1;
            i = posOf[static_cast<size_t>(k)];
            if (i < 0) return -1;
        } else {
            auto it = std::lower_bound(sparsePos.begin(), sparsePos.end(), std::pair<int32_t, int32_t>(no, INT32_MIN));
            if (it == sparsePos.end() || it->first != no) return -1;
            i = it->second;
        }
        return dead[static_cast<size_t>(i)] ? -1 : i;
    }
    void kill(ptrdiff_t i) {
        dead[static_cast<size_t>(i)] = 1;
        --live;
        liveBounds.reset();
    }

    template <typename Out>
    void query(const Box& q, Out&& out) const {
        if (boxes.empty()) return;
        const size_t n = nos.size();
        // nodes with their level (leaves are level 0); at most 15 pending
        // per level, 8 levels for 2^31 items (left uninitialised: a pick
        // must not clear 4 KB)
        struct Pending {
            size_t node, level;
        };
        Pending stack[256];
        size_t top = 0;
        stack[top++] = {boxes.size() - 1, levelEnds.size() - 1};  // the root
        // Nodes above the leaves wait here, in the order the walk meets
        // them, and the leaves that pass in 16 bits wait for their exact
        // test; every place read next is asked for as soon as it is known.
        // In a large drawing those reads miss the cache, and asked together
        // they wait once instead of one after another. The answer's order
        // is the walk's all the same.
        size_t passed[64], lowest[32];
        size_t waiting = 0, low = 0;
        auto test = [&] {
            for (size_t i = 0; i < waiting; ++i) {
                const size_t c = passed[i];
                if (boxes[c].meets(q) && !dead[c]) {
                    recent[recentNext++ % kRecent] = {nos[c], static_cast<uint32_t>(c + 1)};
                    out(nos[c]);
                }
            }
            waiting = 0;
        };
        auto scanLowest = [&] {
            for (size_t i = 0; i < low; ++i) {
                const size_t node = lowest[i], first = refs[node - n], end = std::min(first + kNode, n);
                const Small sq = Grid(boxes[node]).round(q);
                for (size_t c = first; c < end; ++c) {
                    if (!small[c].meets(sq)) continue;
                    __builtin_prefetch(&boxes[c]);
                    __builtin_prefetch(&nos[c]);
                    passed[waiting++] = c;
                    if (waiting == std::size(passed)) test();
                }
            }
            low = 0;
        };
        while (top) {
            const auto [node, level] = stack[--top];
            if (level == 1) {
                lowest[low++] = node;
                if (low == std::size(lowest)) scanLowest();
                continue;
            }
            const size_t first = refs[node - n];
            const size_t end = std::min(first + kNode, levelEnds[level - 1]);
            const Small sq = Grid(boxes[node]).round(q);
            for (size_t c = first; c < end; ++c) {
                if (!small[c].meets(sq)) continue;
                const size_t grand = refs[c - n];
                __builtin_prefetch(&small[grand]);
                __builtin_prefetch(&small[std::min(grand + kNode, small.size()) - 1]);
                __builtin_prefetch(&boxes[c]);
                stack[top++] = {c, level - 1};
            }
        }
        scanLowest();
        test();
    }

    const std::optional<Box>& bounds() const {
        if (!liveBounds && live) {
            for (size_t i = 0; i < nos.size(); ++i) {
                if (dead[i]) continue;
                if (liveBounds) liveBounds->add(boxes[i]);
                else liveBounds = boxes[i];
            }
        }
        return liveBounds;
    }
};

// New elements wait in `pending` until the index is next asked (by a
// redraw, a pick or a change of an element): a few then go into the R*-tree
// one by one, many (a whole network added at once) are packed again with
// everything else, several times quicker than as many single inserts.
struct RenderIndex::Impl {
    Packed packed;
    bgi::rtree<Value, bgi::rstar<16>> tree;
    std::unordered_map<int32_t, BBox> boxes;  // of the elements in the tree or pending
    std::vector<int32_t> pending;

    void flush() {
        if (pending.empty()) return;
        if (pending.size() >= 1024 && pending.size() * 4 >= packed.live + boxes.size()) {
            repack();
        } else {
            for (int32_t no : pending) tree.insert(Value(boxes.at(no), no));
        }
        pending.clear();
    }
    // Everything into the packed tree, as a rebuild would put it.
    void repack() {
        std::vector<std::pair<int32_t, Packed::Box>> all;
        all.reserve(packed.live + boxes.size());
        for (size_t i = 0; i < packed.nos.size(); ++i)
            if (!packed.dead[i]) all.emplace_back(packed.nos[i], packed.boxes[i]);
        for (const auto& [no, b] : boxes)
            all.emplace_back(no, Packed::Box{b.min_corner().get<0>(), b.min_corner().get<1>(), b.max_corner().get<0>(),
                                             b.max_corner().get<1>()});
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        packed.nos.clear();
        packed.itemBoxes.clear();
        packed.nos.reserve(all.size());
        packed.itemBoxes.reserve(all.size());
        for (const auto& [no, b] : all) {
            packed.nos.push_back(no);
            packed.itemBoxes.push_back(b);
        }
        packed.build();
        tree.clear();
        boxes.clear();
    }
};

RenderIndex::RenderIndex() : d_(std::make_unique<Impl>()) {}
RenderIndex::~RenderIndex() = default;

namespace {
// The drawn extent, or false for elements that are never drawn. One pass, so
// that a rebuild works each box out once.
bool drawnExtent(const CadDocument& doc, const ElementRecord& rec, QRectF& out) {
    const ElmType t = rec.type();
    if (t == ElmType::Group || t == ElmType::PartDef) return false;
    const geom::Bbox b = bboxOf(rec, &doc.partDefinitions());
    if (b.empty()) return false;
    double pad = 0;
    if (const auto* d = std::get_if<DimensionGeom>(&rec.geom)) {
        // text and arrows stand beside the dimension line
        double len = d->textWidth * std::max<qsizetype>(4, d->text.size()) + d->textHeight * 2;
        pad = std::max(pad, len);
    } else if (const auto* s = std::get_if<StringGeom>(&rec.geom)) {
        pad = std::max(s->attr.height, s->attr.width) * 0.5;  // frames and arrows
    } else if (const auto* tx = std::get_if<TextGeom>(&rec.geom)) {
        pad = std::max(tx->attr.height, tx->attr.width) * 0.5;
    }
    out = QRectF(QPointF(b.x1 - pad, b.y1 - pad), QPointF(b.x2 + pad, b.y2 + pad));
    return true;
}
}  // namespace

QRectF RenderIndex::extentOf(const CadDocument& doc, const ElementRecord& rec) {
    QRectF r;
    return drawnExtent(doc, rec, r) ? r : QRectF();
}

namespace {
Packed::Box toPacked(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
QRectF toRect(const Packed::Box& b) { return QRectF(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2)); }
}  // namespace

void RenderIndex::rebuild(const CadDocument& doc) {
    d_->tree.clear();
    d_->boxes.clear();
    d_->pending.clear();
    Packed& p = d_->packed;
    p.nos.clear();
    p.itemBoxes.clear();
    const std::size_t n = static_cast<std::size_t>(std::max(0, doc.elementCount()));
    // the walk is in ascending numbers, so the packed numbers are sorted
    LargeVector<const ElementRecord*> recs;
    reserveLarge(recs, n);
    doc.forEachRecord([&](const ElementRecord& rec) { recs.push_back(&rec); });
    // the boxes on a few threads, each into its own part of the arrays;
    // then those of elements never drawn are closed up, keeping the order
    const size_t m = recs.size();
    reserveLarge(p.nos, m);
    reserveLarge(p.itemBoxes, m);
    p.nos.resize(m);
    p.itemBoxes.resize(m);
    LargeVector<uint8_t> drawn(m);
    inParallel(m, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            QRectF e;
            drawn[i] = drawnExtent(doc, *recs[i], e);
            if (!drawn[i]) continue;
            p.nos[i] = recs[i]->elmNo;
            p.itemBoxes[i] = toPacked(e);
        }
    });
    size_t kept = 0;
    for (size_t i = 0; i < m; ++i) {
        if (!drawn[i]) continue;
        if (kept != i) {
            p.nos[kept] = p.nos[i];
            p.itemBoxes[kept] = p.itemBoxes[i];
        }
        ++kept;
    }
    p.nos.resize(kept);
    p.itemBoxes.resize(kept);
    if (!std::is_sorted(p.nos.begin(), p.nos.end())) {
        std::vector<size_t> idx(p.nos.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return p.nos[a] < p.nos[b]; });
        LargeVector<int32_t> nos(idx.size());
        LargeVector<Packed::Box> bs(idx.size());
        for (size_t i = 0; i < idx.size(); ++i) {
            nos[i] = p.nos[idx[i]];
            bs[i] = p.itemBoxes[idx[i]];
        }
        p.nos.swap(nos);
        p.itemBoxes.swap(bs);
    }
    p.build();
}

std::optional<QRectF> RenderIndex::remove(int32_t elmNo) {
    auto it = d_->boxes.find(elmNo);
    if (it != d_->boxes.end()) {
        d_->flush();
        it = d_->boxes.find(elmNo);
    }
    if (it != d_->boxes.end()) {
        const BBox b = it->second;
        d_->tree.remove(Value(b, elmNo));
        d_->boxes.erase(it);
        return toRect(b);
    }
    const ptrdiff_t i = d_->packed.find(elmNo);
    if (i < 0) return std::nullopt;
    d_->packed.kill(i);
    return toRect(d_->packed.boxes[static_cast<size_t>(i)]);
}

std::optional<QRectF> RenderIndex::update(const CadDocument& doc, int32_t elmNo) {
    const ElementRecord* rec = doc.record(elmNo);
    QRectF now;
    if (!rec || !drawnExtent(doc, *rec, now)) return remove(elmNo);
    const std::optional<QRectF> old = extent(elmNo);
    if (old && *old == now) return old;  // a change that kept the place (visibility, colour ...)
    if (old) remove(elmNo);
    const BBox b = toBox(now);
    d_->boxes.emplace(elmNo, b);
    d_->pending.push_back(elmNo);
    return old;
}

std::optional<QRectF> RenderIndex::extent(int32_t elmNo) const {
    auto it = d_->boxes.find(elmNo);
    if (it != d_->boxes.end()) return toRect(it->second);
    const ptrdiff_t i = d_->packed.find(elmNo);
    if (i < 0) return std::nullopt;
    return toRect(d_->packed.boxes[static_cast<size_t>(i)]);
}

std::vector<int32_t> RenderIndex::query(const QRectF& box) const {
    d_->flush();
    const QRectF q = box.normalized();
    std::vector<int32_t> out;
    d_->packed.query(toPacked(q), [&out](int32_t no) { out.push_back(no); });
    if (!d_->tree.empty()) {
        std::vector<Value> hits;
        d_->tree.query(bgi::intersects(toBox(q)), std::back_inserter(hits));
        for (const Value& v : hits) out.push_back(v.second);
    }
    return out;
}

std::optional<QRectF> RenderIndex::bounds() const {
    d_->flush();
    // by hand: QRectF::united drops boxes without size (a lone point)
    std::optional<Packed::Box> out = d_->packed.bounds();
    if (!d_->tree.empty()) {
        const BBox t = d_->tree.bounds();
        const Packed::Box b{t.min_corner().get<0>(), t.min_corner().get<1>(), t.max_corner().get<0>(),
                            t.max_corner().get<1>()};
        if (out) out->add(b);
        else out = b;
    }
    if (!out) return std::nullopt;
    return toRect(*out);
}

std::size_t RenderIndex::size() const { return d_->packed.live + d_->boxes.size(); }

}  // namespace qdmx::cad
