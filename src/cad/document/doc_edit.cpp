// Deleting, moving, copying, attribute changes and groups.

#include "cad/document/cad_document.h"
#include "cad/document/spatial_index.h"
#include "cad/document/tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace qdmx::cad {

namespace {

// The listed numbers, without duplicates, in list order; `allThere` tells
// whether every listed number exists.
std::vector<int32_t> listed(const CadDocument& doc, int count, const std::vector<int32_t>& list,
                            bool& allThere) {
    // A negative count fails outright, while a count of 0 succeeds with nothing listed. A count
    // beyond the list is cut to its length and clears `allThere`, but the numbers that do exist
    // are still returned, so callers work on a partial list.
    std::vector<int32_t> out;
    allThere = count >= 0;
    if (count <= 0) return out;
    const size_t n = std::min(static_cast<size_t>(count), list.size());
    if (n < static_cast<size_t>(count)) allThere = false;
    // A list in ascending order (what selections and snapshots give) has no
    // repeats to look for; a set of those seen is built only once the order
    // breaks.
    std::unordered_set<int32_t> seen;
    // With {3, 5, 4, 5}, 3 and 5 pass on the compare alone. 4 breaks the order, so `seen` is
    // filled with 3 and 5 and takes 4, and the second 5 is then dropped. A repeat next to its twin
    // also ends the ascending run, because the compare is strict.
    bool ascending = true;
    for (size_t i = 0; i < n; ++i) {
        const int32_t no = list[i];
        if (!doc.record(no)) {
            allThere = false;
            continue;
        }
        if (ascending) {
            if (out.empty() || out.back() < no) {
                out.push_back(no);
                continue;
            }
            ascending = false;
            seen.insert(out.begin(), out.end());
        }
        if (seen.insert(no).second) out.push_back(no);
    }
    return out;
}

// Guards the edit calls against NaN and infinity before anything is stored.
bool finite(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

// ---- delete -------------------------------------------------------------------

bool CadDocument::Delete(int count, const std::vector<int32_t>& list) {
    bool allThere = false;
    // Missing numbers don't stop the deletion: the existing ones go and the result reports false.
    // A count of 0 deletes nothing and gives true.
    const std::vector<int32_t> nos = listed(*this, count, list, allThere);
    std::vector<QString> endedGroups;
    // a large share of the drawing at once (a work network cleared away):
    // the box index is built again, packed, when next asked, rather than
    // each element taken out of it
    if (spatialBuilt_ && nos.size() >= 1024 && nos.size() * 4 >= count_) {
        spatial_->clear();
        spatialBuilt_ = false;
    }
    for (int32_t no : nos) {
        const ElementRecord* r = record(no);
        if (!r) continue;
        // The name is copied out while the record is still stored, since `r` must not be used
        // after removeRaw.
        if (const auto* g = std::get_if<GroupGeom>(&r->geom)) endedGroups.push_back(g->name);
        // The element is touched before it is taken out, while its old state can still be read.
        // The other paths that add or remove records keep the same order.
        touchElement(no);
        removeRaw(no);
    }
    // Deleting the group element ends the group: its remaining members leave it.
    for (const QString& name : endedGroups) {
        // Groups are settled after all the removals, so members that were in the list themselves
        // are already gone. A group that has vanished, or that still has a group element, is left
        // alone.
        auto it = groups_.find(name);
        if (it == groups_.end() || it->groupElm != 0) continue;
        // The members are copied first, because clearing a member's group through replaceRecord
        // can change the set being walked.
        const std::vector<int32_t> members(it->members.begin(), it->members.end());
        for (int32_t m : members) {
            ElementRecord* r = mutableRecord(m);
            if (!r) continue;
            // The group is cleared on a copy, so the stored record still holds its old state when
            // replaceRecord takes over.
            ElementRecord copy = *r;
            copy.group.clear();
            replaceRecord(copy);
        }
    }
    if (!nos.empty()) pruneSelection();
    return allThere;
}

bool CadDocument::Delete(int count, int32_t elmNo) {
    // Any count below 1, negative ones included, becomes 0 and gives true with nothing deleted.
    // Any higher count means the one element.
    return Delete(count < 1 ? 0 : 1, std::vector<int32_t>{elmNo});
}

bool CadDocument::Delete(int count, const Element& elm) {
    // Element numbers have meaning within one document only, so a handle from another document is
    // refused rather than matched by number.
    if (elm.document() != this) return false;
    return Delete(count, elm.ElmNo());
}

// ---- move and copy ------------------------------------------------------------

bool CadDocument::moveOrCopy(int count, const std::vector<int32_t>& list, const Affine& m, bool copy) {
    bool allThere = false;
    // The numbers are fixed before anything is added, so neither a group element made below nor
    // the new copies are taken up by the loop.
    const std::vector<int32_t> nos = listed(*this, count, list, allThere);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // The current group may have been ended since it was set. Its element is made again before the
    // copies that join it, and so gets a lower number than they do.
    if (copy && !attr_.currentGroup.isEmpty() && !groupExists(attr_.currentGroup))
        ensureGroup(attr_.currentGroup);
    for (int32_t no : nos) {
        const ElementRecord* r = record(no);
        // INT32_MAX itself is never handed out here, which keeps the increment of nextNo_ below
        // from overflowing.
        if (!r || nextNo_ == INT32_MAX) continue;
        ElementRecord rec = *r;
        // A group element is never copied: one group has one group element.
        if (copy && rec.type() == ElmType::Group) continue;
        // The work is done on a copy of the record, so the source stays as it was when copying,
        // and its old state is still stored when touchElement runs for a move.
        transformRecord(rec, m);
        if (copy) {
            // A copy joins the current group, or none if that is empty, whatever group its source
            // is in. Copies go to the front in list order. A move keeps both group and order.
            rec.group = attr_.currentGroup;
            rec.zOrder = ++zFront_;
        } else {
            touchElement(no);
            removeRaw(no);
        }
        // A move takes a new number too, so numbers held by callers go stale and have to be mapped
        // through GetUpdatedElmNo.
        rec.elmNo = nextNo_++;
        touchElement(rec.elmNo);
        addRecordRaw(std::move(rec));
        // `rec` has been moved from by now, so the new number is read back from the counter.
        pairs.emplace_back(no, nextNo_ - 1);
    }
    if (!copy && !selection_.empty() && !pairs.empty()) {
        // one pass over the selection, however many were moved
        std::unordered_map<int32_t, int32_t> moved(pairs.begin(), pairs.end());
        bool hit = false;
        // Numbers are exchanged in place, which keeps the order of the selection, and selected_ is
        // changed along with it so that the two agree. The signal is sent once, after both are
        // complete.
        for (int32_t& n : selection_) {
            auto it = moved.find(n);
            if (it != moved.end()) {
                selected_.erase(n);
                n = it->second;
                selected_.insert(n);
                hit = true;
            }
        }
        if (hit) emit selectionChanged();
    }
    // The previous call's pairs are replaced even if nothing was moved or copied. This comes last
    // because the selection pass above still reads `pairs`.
    updated_ = std::move(pairs);
    // Unlike Delete, an empty list counts as failure. A false result can still leave moved or
    // copied elements, listed in updated_.
    return allThere && !nos.empty();
}

bool CadDocument::EditMove(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                           double scale, bool mirror, double tx, double ty) {
    // A zero scale would collapse the geometry to a point and could not be undone by a later move,
    // so it is refused before any element gets a new number.
    if (!finite({bx, by, angle, scale, tx, ty}) || scale == 0) return false;
    return moveOrCopy(count, list, Affine::editMove(bx, by, angle, scale, scale, mirror, tx, ty), false);
}

bool CadDocument::EditMoveEx(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                             double sx, double sy, bool mirror, double tx, double ty) {
    // Each axis has its own factor, and either one at zero would flatten the geometry. Negative
    // factors are let through.
    if (!finite({bx, by, angle, sx, sy, tx, ty}) || sx == 0 || sy == 0) return false;
    return moveOrCopy(count, list, Affine::editMove(bx, by, angle, sx, sy, mirror, tx, ty), false);
}

bool CadDocument::EditCopy(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                           double scale, bool mirror, double tx, double ty) {
    // Same checks as EditMove; the last argument of moveOrCopy is what keeps the sources in place.
    if (!finite({bx, by, angle, scale, tx, ty}) || scale == 0) return false;
    return moveOrCopy(count, list, Affine::editMove(bx, by, angle, scale, scale, mirror, tx, ty), true);
}

bool CadDocument::EditCopy(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                           double scale, double tx, double ty) {
    // Shorter form without mirroring. The `false` has to be passed, since it tells this call apart
    // from the overload itself.
    return EditCopy(count, list, bx, by, angle, scale, false, tx, ty);
}

bool CadDocument::EditOffset(int count, const std::vector<int32_t>& list, double distance) {
    if (!std::isfinite(distance)) return false;
    // A zero distance is a plain copy and takes the element types moveOrCopy takes, whereas any
    // other distance works on lines, arcs and circles.
    if (distance == 0) return moveOrCopy(count, list, Affine{}, true);
    // Offsets to the left of a line's direction, outwards for arcs and circles.
    bool allThere = false;
    const std::vector<int32_t> nos = listed(*this, count, list, allThere);
    if (!attr_.currentGroup.isEmpty() && !groupExists(attr_.currentGroup)) ensureGroup(attr_.currentGroup);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t no : nos) {
        // The record can be read without a test: `listed` has checked the number and this loop
        // removes nothing.
        ElementRecord rec = *record(no);
        bool ok = true;
        if (auto* l = std::get_if<LineGeom>(&rec.geom)) {
            const double len = std::hypot(l->x2 - l->x1, l->y2 - l->y1);
            // The direction is turned a quarter to the left and scaled to the distance. A line
            // from (0, 0) to (10, 0) with distance 2 gives nx = 0 and ny = 2, so the copy runs
            // from (0, 2) to (10, 2). A negative distance puts it on the right.
            const double nx = -(l->y2 - l->y1) / len * distance, ny = (l->x2 - l->x1) / len * distance;
            *l = {l->x1 + nx, l->y1 + ny, l->x2 + nx, l->y2 + ny};
        } else if (auto* a = std::get_if<ArcGeom>(&rec.geom)) {
            // Centre and angles stay, so the new arc is concentric. Radius 5 with distance -2
            // gives 3. A radius that ends at tol::kMinLength or below is rejected.
            a->r += distance;
            ok = a->r > tol::kMinLength;
        } else if (auto* c = std::get_if<CircleGeom>(&rec.geom)) {
            c->r += distance;
            ok = c->r > tol::kMinLength;
        } else {
            ok = false;
        }
        // A rejected element uses up no number and no order, and the rest of the list is still
        // offset.
        if (!ok) {
            allThere = false;
            continue;
        }
        rec.group = attr_.currentGroup;
        rec.zOrder = ++zFront_;
        rec.elmNo = nextNo_++;
        touchElement(rec.elmNo);
        addRecordRaw(std::move(rec));
        pairs.emplace_back(no, nextNo_ - 1);
    }
    updated_ = std::move(pairs);
    return allThere && !updated_.empty();
}

// The result is the full number of pairs, not the number written. With 5 pairs and a capacity of 3
// both lists get 3 entries and 5 is returned, so a capacity of 0 asks for the size. The next call
// that sets updated_ replaces these pairs.
int CadDocument::GetUpdatedElmNo(int capacity, std::vector<int32_t>& oldNos, std::vector<int32_t>& newNos) const {
    const size_t n = std::min(static_cast<size_t>(std::max(0, capacity)), updated_.size());
    oldNos.resize(n);
    newNos.resize(n);
    for (size_t i = 0; i < n; ++i) {
        oldNos[i] = updated_[i].first;
        newNos[i] = updated_[i].second;
    }
    return static_cast<int>(updated_.size());
}

// ---- attributes of existing elements -----------------------------------------

bool CadDocument::ChangeElmAttr(int32_t elm, int color, int lineType, int lineWidth, int layer) {
    const ElementRecord* r = record(elm);
    if (!r) return false;
    // -1 means "leave as it is" for each attribute. All four are checked before any is applied, so
    // a bad value changes nothing. Colour and layer also have an upper limit.
    if (color >= kPaletteSize || color < -1 || layer >= kLayerCount || layer < -1 || lineType < -1 ||
        lineWidth < -1)
        return false;
    ElementRecord rec = *r;
    if (color >= 0) rec.color = color;
    if (lineType >= 0) rec.lineType = lineType;
    if (lineWidth >= 0) rec.lineWidth = lineWidth;
    if (layer >= 0) rec.layer = layer;
    // An unchanged record counts as success without a replacement.
    if (rec == *r) return true;
    return replaceRecord(rec);
}

int32_t CadDocument::AttrDirectChange(int32_t elm, int color, int lineType, int lineWidth, int layer) {
    if (!ChangeElmAttr(elm, color, lineType, lineWidth, layer)) return 0;
    // The attributes are changed under the old number first, then the element is renumbered. The
    // caller must go on with the returned number; 0 means failure.
    const int32_t no = renumberRaw(elm);
    if (no) updated_ = {{elm, no}};
    return no;
}

bool CadDocument::SetAttr(int32_t elm, int color, int lineType, int lineWidth, double real, int layer) {
    const ElementRecord* r = record(elm);
    // `real` is checked before ChangeElmAttr runs, so a non-finite value can't leave the other
    // attributes half applied.
    if (!r || !std::isfinite(real)) return false;
    if (!ChangeElmAttr(elm, color, lineType, lineWidth, layer)) return false;
    // The record is looked up again, because ChangeElmAttr may have replaced it and `r` may no
    // longer be valid.
    if (record(elm)->attrReal != real) {
        ElementRecord rec = *record(elm);
        rec.attrReal = real;
        return replaceRecord(rec);
    }
    return true;
}

void CadDocument::GetAttr(int32_t elm, int& color, int& lineType, int& lineWidth, double& real, int& layer) const {
    const ElementRecord* r = record(elm);
    // A missing element reads as all zeros, which a caller can't tell from an element that has
    // those values.
    if (!r) {
        color = lineType = lineWidth = layer = 0;
        real = 0;
        return;
    }
    color = r->color;
    lineType = r->lineType;
    lineWidth = r->lineWidth;
    real = r->attrReal;
    layer = r->layer;
}

bool CadDocument::SetVisible(int32_t elm, bool visible) {
    const ElementRecord* r = record(elm);
    if (!r) return false;
    if (r->visible == visible) return true;
    ElementRecord rec = *r;
    rec.visible = visible;
    return replaceRecord(rec);
}

bool CadDocument::SetZOrder(int32_t elm, int z) {
    ElementRecord* r = mutableRecord(elm);
    if (!r || (z != 1 && z != 2)) return false;
    // the order alone changes: no index to update, and the undo step keeps the number only
    setOrderRaw(*r, z == 1 ? zFront_ + 1 : zBack_ - 1);
    return true;
}

// `rec` must be the stored record itself, as it is changed in place.
void CadDocument::setOrderRaw(ElementRecord& rec, int64_t zOrder) {
    if (rec.zOrder == zOrder) return;
    // The old order is handed over before it is overwritten. zFront_ and zBack_ are only ever
    // widened here, so they stay outer bounds even after the outermost element has moved inwards.
    touchOrder(rec.elmNo, rec.zOrder);
    rec.zOrder = zOrder;
    zFront_ = std::max(zFront_, zOrder);
    zBack_ = std::min(zBack_, zOrder);
    emit orderChanged(rec.elmNo);
}

int CadDocument::bringToFront(const std::vector<int32_t>& order) {
    // It runs after every room over the whole room and take-off layers, so
    // each element costs a mark and a compare (numbers are dense: a flag per
    // number, no hashing), and the orders sit in one array for the search.
    std::vector<ElementRecord*> recs;
    recs.reserve(order.size());
    // A number listed twice counts at its first place, and missing numbers are skipped, so `recs`
    // holds each element once in the wanted order from back to front.
    std::vector<char> inList(byNo_.size(), 0);
    for (int32_t no : order)
        if (ElementRecord* r = mutableRecord(no); r && !inList[static_cast<size_t>(no)]) {
            inList[static_cast<size_t>(no)] = 1;
            recs.push_back(r);
        }
    const size_t n = recs.size();
    if (n == 0) return 0;
    std::vector<int64_t> zs(n);
    for (size_t i = 0; i < n; ++i) zs[i] = recs[i]->zOrder;
    // Every other element stays where it is, so the list must end up above
    // the highest of them (one below the whole list cannot be listed).
    bool others = false;
    // With every element listed, `others` stays false and there is no floor to clear.
    int64_t floor = INT64_MIN;
    forEachByNumber([&](const ElementRecord& r) {
        if (!inList[static_cast<size_t>(r.elmNo)]) {
            others = true;
            floor = std::max(floor, r.zOrder);
        }
    });
    // The elements already in order above the floor keep their place: the
    // longest run of rising orders in the list (patience sorting).
    std::vector<size_t> tails, prev(n, SIZE_MAX);
    // tails[k] is the index ending the best rising run of length k + 1, and `prev` links each
    // index to the one before it. For orders 5, 9, 7, 8 above the floor, 7 takes the place of 9
    // and 8 follows it, so 5, 7 and 8 are kept and 9 has to move.
    for (size_t i = 0; i < n; ++i) {
        if (others && zs[i] <= floor) continue;
        if (tails.empty() || zs[tails.back()] < zs[i]) {  // the usual case: in order after the last
            if (!tails.empty()) prev[i] = tails.back();
            tails.push_back(i);
            continue;
        }
        auto at = std::lower_bound(tails.begin(), tails.end(), zs[i], [&](size_t t, int64_t v) { return zs[t] < v; });
        if (at != tails.begin()) prev[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<char> keep(n, 0);
    for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = prev[i]) keep[i] = 1;

    // The others go into the gaps between their kept neighbours.
    std::vector<std::pair<size_t, int64_t>> placed;
    bool roomy = true;
    for (size_t a = 0; a < n && roomy;) {
        if (keep[a]) {
            ++a;
            continue;
        }
        size_t b = a;
        while (b < n && !keep[b]) ++b;
        // In that example the run is the single 9 between 5 and 7. The gap holds 7 - 5 - 1 = 1
        // order, so it gets 6 and the call returns 1.
        const int64_t count = static_cast<int64_t>(b - a);
        if (b == n) {
            // nothing kept above: to the front
            for (size_t i = a; i < b; ++i) placed.emplace_back(i, zFront_ + 1 + static_cast<int64_t>(i - a));
        } else {
            const int64_t hi = zs[b];
            const bool bottom = a == 0 && !others;
            // For a > 0 the element before the run is always a kept one, since a run ends at a
            // kept element. With the whole drawing listed, a run at the start may go as far down
            // as it needs, so lo is set to fit it exactly.
            const int64_t lo = a > 0 ? zs[a - 1] : bottom ? hi - count - 1 : floor;
            if (hi - lo - 1 < count) roomy = false;
            else
                for (size_t i = a; i < b; ++i) placed.emplace_back(i, lo + 1 + static_cast<int64_t>(i - a));
        }
        a = b;
    }
    // New orders are gathered in `placed` and applied after all gaps have proved wide enough, so a
    // failed try has changed nothing yet.
    if (!roomy) {
        // No gap left: the whole list afresh above everything, spaced so
        // that later restacks find room again.
        constexpr int64_t kSpacing = int64_t(1) << 16;
        // The base is read once, because setOrderRaw raises zFront_ with each element. The first
        // gets base + 65536 and the second base + 131072.
        const int64_t base = zFront_;
        for (size_t i = 0; i < n; ++i) setOrderRaw(*recs[i], base + static_cast<int64_t>(i + 1) * kSpacing);
        return static_cast<int>(n);
    }
    for (const auto& [i, z] : placed) setOrderRaw(*recs[i], z);
    return static_cast<int>(placed.size());
}

double CadDocument::GetDrawOrder(int32_t elm) const {
    const ElementRecord* r = record(elm);
    // A missing element gives 0, which is also a possible order. The double holds orders exactly
    // up to 2^53.
    return r ? static_cast<double>(r->zOrder) : 0.0;
}

bool CadDocument::SetElmFlag1(int32_t elm, bool v) {
    const ElementRecord* r = record(elm);
    if (!r) return false;
    if (r->elmFlag1 == v) return true;
    ElementRecord rec = *r;
    rec.elmFlag1 = v;
    return replaceRecord(rec);
}

bool CadDocument::SetPaintColor(int32_t elm, uint32_t rgb) {
    const ElementRecord* r = record(elm);
    // Other element types have no PaintGeom, and std::get below would throw on them.
    if (!r || r->type() != ElmType::Paint) return false;
    ElementRecord rec = *r;
    // The top byte is dropped, so 0xFF102030 is stored as 0x102030, and two values differing there
    // alone count as the same colour.
    std::get<PaintGeom>(rec.geom).rgb = rgb & 0x00FFFFFFu;
    if (rec == *r) return true;
    return replaceRecord(rec);
}

uint32_t CadDocument::GetPaintColor(int32_t elm) const {
    const ElementRecord* r = record(elm);
    if (!r) return 0;
    // 0 stands for a missing element or another type, but it can be a stored colour as well.
    if (const auto* p = std::get_if<PaintGeom>(&r->geom)) return p->rgb;
    return 0;
}

// ---- groups -------------------------------------------------------------------

int32_t CadDocument::ensureGroup(const QString& name, int layer) {
    if (name.isEmpty()) return 0;
    // An existing group is returned as it is, and `layer` is then ignored.
    if (const int32_t no = groupElementNo(name)) return no;
    ElementRecord rec = newRecord(GroupGeom{name});
    // The group element is a member of its own group. A layer out of range leaves the one
    // newRecord chose.
    rec.group = name;
    if (layer >= 0 && layer < kLayerCount) rec.layer = layer;
    rec.elmNo = nextNo_++;
    rec.zOrder = ++zFront_;
    touchElement(rec.elmNo);
    return addRecordRaw(std::move(rec));
}

void CadDocument::SetCurrentGroup(const QString& name) {
    // An empty name ends the current group, so later copies join none. Any other name gets its
    // group element at once, before it has members.
    attr_.currentGroup = name;
    if (!name.isEmpty()) ensureGroup(name);
}

QString CadDocument::GetCurrentGroup() const { return attr_.currentGroup; }

int32_t CadDocument::SetGroup(int32_t elm, const QString& name) {
    const ElementRecord* r = record(elm);
    if (!r) return 0;
    if (r->type() == ElmType::Group) {
        // a group element belongs to its own group only
        if (std::get<GroupGeom>(r->geom).name != name) return 0;
    } else {
        if (!name.isEmpty()) ensureGroup(name);
        // ensureGroup may have added an element, so the pointer from before is not relied on. An
        // empty name takes the element out of its group.
        r = record(elm);
        if (r->group != name) {
            ElementRecord rec = *r;
            rec.group = name;
            if (!replaceRecord(rec)) return 0;
        }
    }
    // The element gets a new number even if its group was right already, so callers must use the
    // returned one.
    const int32_t no = renumberRaw(elm);
    if (no) updated_ = {{elm, no}};
    return no;
}

QString CadDocument::GetGroup(int32_t elm) const {
    const ElementRecord* r = record(elm);
    return r ? r->group : QString();
}

QString CadDocument::GetGroupData(int32_t groupElm) const {
    const ElementRecord* r = record(groupElm);
    if (!r) return {};
    if (const auto* g = std::get_if<GroupGeom>(&r->geom)) return g->name;
    return {};
}

bool CadDocument::GetGroupData(int32_t groupElm, QString& name) const {
    // On failure `name` is emptied rather than left as it was.
    name = GetGroupData(groupElm);
    return !name.isEmpty();
}

}  // namespace qdmx::cad
