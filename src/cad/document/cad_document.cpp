/*
 * Holds a drawing's elements and finds them by number, layer, group, mask and box. Each record
 * sits at a fixed address in the RecordStore; byNo_ leads from a number to that address and to the
 * element's place in keys_, a flat copy of the fields masks test. New records pass touchElement
 * and then placeRecord, which feeds the indexes, while removal leaves holes and stale numbers that
 * are swept later. addRecordRaw and removeRaw make the bare change, so their callers see to
 * touchElement and the selection. BulkLoad brackets a load that is either committed or taken back.
 */
#include "cad/document/cad_document.h"

#include "cad/document/element_shape.h"
#include "cad/document/large_arrays.h"
#include "cad/document/spatial_index.h"
#include "cad/document/undo_step.h"

#include <algorithm>
#include <utility>

namespace qdmx::cad {

namespace {

// A neutral palette until the program applies its settings.
constexpr std::array<uint32_t, kPaletteSize> kDefaultPalette = {
    0x00000000, 0x00FFFFFF, 0x00FFFFFF, 0x0000FFFF, 0x00FF00FF, 0x000000FF, 0x0000FF00, 0x00FF0000,
    0x00FFFF00, 0x00FF00FF, 0x0000FFFF, 0x00FFFFFF, 0x00808080, 0x00000080, 0x00008000, 0x00800000,
    0x00008080, 0x00800080, 0x00808000, 0x00C0C0C0, 0x00FFFFFF, 0x004080FF, 0x0080FF40, 0x00FF8040,
    0x004040C0, 0x0040C040, 0x00C04040, 0x00A0A0A0, 0x00606060, 0x00404040, 0x00202020, 0x00C8C8C8};

}  // namespace

CadDocument::CadDocument(QObject* parent)
    : QObject(parent),
      spatial_(std::make_unique<SpatialIndex>()),
      palette_(kDefaultPalette),
      history_(std::make_shared<UndoHistory>()) {
    rebuildLayerNames();
    // The history lists its member documents; the destructor takes this entry out again.
    history_->members.push_back(this);
}

CadDocument::~CadDocument() {
    // The history is held by shared pointer and can outlive this document, so neither its steps
    // nor its member list may go on pointing here.
    history_->forget(this);
    std::erase(history_->members, this);
}

// ---- storage and indexes ------------------------------------------------------

ElementRecord* CadDocument::RecordStore::put(ElementRecord&& rec) {
    // Dropped places are filled first. Otherwise the record goes to the open chunk, which is
    // reserved at full size and never grows beyond it, so no record moves and the pointers in
    // byNo_ and keys_ stay valid.
    if (!free_.empty()) {
        ElementRecord* p = free_.back();
        free_.pop_back();
        *p = std::move(rec);
        return p;
    }
    if (open_ == SIZE_MAX || chunks_[open_].size() == kChunk) {
        chunks_.emplace_back().reserve(kChunk);
        open_ = chunks_.size() - 1;
    }
    return &chunks_[open_].emplace_back(std::move(rec));
}

// Takes a whole vector over as one chunk without moving its records. open_ is left as it was, so
// put never appends to an adopted chunk; growing one could move its records. With chunk 0 open, an
// adopted chunk becomes 1, and the next one opened is 2.
ElementRecord* CadDocument::RecordStore::adopt(std::vector<ElementRecord>&& recs) {
    return chunks_.emplace_back(std::move(recs)).data();
}

void CadDocument::RecordStore::drop(ElementRecord* rec) {
    *rec = ElementRecord();  // gives its memory back at once
    // The place is now free for put to hand out, so a record may be dropped only once and nothing
    // may still refer to it.
    free_.push_back(rec);
}

void CadDocument::RecordStore::clear() {
    chunks_.clear();
    free_.clear();
    open_ = SIZE_MAX;
}

void CadDocument::RecordStore::swap(RecordStore& o) noexcept {
    chunks_.swap(o.chunks_);
    free_.swap(o.free_);
    std::swap(open_, o.open_);
}

// Null for zero, for negative numbers, for numbers past the last and for the holes that removed
// elements leave.
const ElementRecord* CadDocument::record(int32_t elmNo) const {
    return elmNo > 0 && static_cast<size_t>(elmNo) < byNo_.size() ? byNo_[static_cast<size_t>(elmNo)].rec : nullptr;
}

ElementRecord* CadDocument::mutableRecord(int32_t elmNo) {
    return elmNo > 0 && static_cast<size_t>(elmNo) < byNo_.size() ? byNo_[static_cast<size_t>(elmNo)].rec : nullptr;
}

// The number is the index itself, so it must not be negative. The reference holds only until the
// lookup grows again.
CadDocument::Slot& CadDocument::slotFor(int32_t elmNo) {
    const auto i = static_cast<size_t>(elmNo);
    if (i >= byNo_.size()) {
        // Grows by half as much again plus 16, so that adding one by one does not reallocate each
        // time: with a capacity of 100, number 100 reserves 166 slots.
        if (i >= byNo_.capacity()) byNo_.reserve(std::max(i + 1, byNo_.capacity() * 3 / 2 + 16));
        byNo_.resize(i + 1);
    }
    return byNo_[i];
}

// The key is a copy and does not follow the record; whoever changes one of these fields in place
// must store a new key, as replaceRecord does.
CadDocument::MaskKey CadDocument::keyOf(const ElementRecord& rec) {
    return MaskKey{rec.elmNo, static_cast<int16_t>(rec.typeCode()), static_cast<int16_t>(rec.layer),
                   static_cast<int16_t>(rec.color), rec.lineType, rec.lineWidth, &rec};
}

// Removes the holes (number 0) and restores the order by number. Positions shift, so each slot's
// key is written anew: from 1, hole, 3 the key of element 3 goes from position 2 to 1. It does
// nothing while forEachRecord walks, as that loop counts positions and would skip or repeat
// elements.
void CadDocument::compactKeys() {
    if ((keysSorted_ && deadKeys_ == 0) || walking_) return;
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), [](const MaskKey& k) { return k.no == 0; }),
                keys_.end());
    if (!keysSorted_)
        std::sort(keys_.begin(), keys_.end(), [](const MaskKey& a, const MaskKey& b) { return a.no < b.no; });
    for (size_t i = 0; i < keys_.size(); ++i) byNo_[static_cast<size_t>(keys_[i].no)].key = static_cast<uint32_t>(i);
    deadKeys_ = 0;
    keysSorted_ = true;
}

void CadDocument::forEachRecord(const std::function<void(const ElementRecord&)>& f) const {
    if (keysSorted_) {
        // by position, so that a callback adding elements visits them too
        // (as the map walk did); removals leave holes and do not compact
        ++walking_;
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i].no) f(*keys_[i].rec);
        --walking_;
        return;
    }
    forEachByNumber(f);
}

// Counts on the lookup never ending in an empty slot; those who remove records or resize byNo_
// trim its end.
int32_t CadDocument::lastElmNo() const { return byNo_.empty() ? 0 : static_cast<int32_t>(byNo_.size() - 1); }

int CadDocument::elementCount() const { return static_cast<int>(count_); }

// Tidies the list when it is read, so that adding and removing stay cheap. The layer must be in
// range, and the reference shows the list itself, which later changes alter.
const std::vector<int32_t>& CadDocument::layerNumbers(int layer) const {
    LayerList& l = layerIndex_[static_cast<size_t>(layer)];
    if (l.untidy || !l.sorted) {
        // Sorting has to come first, since duplicates are found by comparing neighbours. A number
        // occurs twice when its element left the layer and came back.
        if (!l.sorted) std::sort(l.nos.begin(), l.nos.end());
        int32_t prev = 0;
        std::erase_if(l.nos, [&](int32_t no) {
            const ElementRecord* r = record(no);
            // Also drops numbers whose element is gone or now lies on another layer. prev starts
            // at 0, which no element has.
            const bool drop = no == prev || !r || r->layer != layer;
            prev = no;
            return drop;
        });
        l.sorted = true;
        l.untidy = false;
    }
    return l.nos;
}

// Enters a record in the layer, group and box indexes. The record must already be reachable
// through byNo_, because the tidying below looks numbers up there and would drop this one as
// stale.
void CadDocument::indexRecord(const ElementRecord& rec, bool layerList) {
    if (layerList) {
        LayerList& layer = layerIndex_[static_cast<size_t>(rec.layer)];
        // Numbers mostly rise, so appending keeps the order; only a lower or equal number makes
        // the next read sort.
        if (!layer.nos.empty() && rec.elmNo <= layer.nos.back()) layer.sorted = false;
        layer.nos.push_back(rec.elmNo);
        // live counts the elements really on the layer, while nos may hold more. With 1000 live
        // elements, an untidy list is swept once it has over 3024 entries.
        ++layer.live;
        // stale numbers are not left to pile up
        if (layer.untidy && layer.nos.size() > 2 * layer.live + 1024) layerNumbers(rec.layer);
    }
    if (const auto* g = std::get_if<GroupGeom>(&rec.geom)) {
        // Members and group element may come in either order: a member seen first makes an entry
        // with groupElm 0, which counts as no group until its element arrives.
        groups_[g->name].groupElm = rec.elmNo;
    } else if (!rec.group.isEmpty()) {
        auto& m = groups_[rec.group].members;
        // The end as a hint makes inserting rising numbers cheap; any other number still finds its
        // right place.
        m.insert(m.end(), rec.elmNo);
    }
    // Until someone asks for the box index there is nothing to keep up to date; spatial() then
    // builds it from all records.
    if (spatialBuilt_) spatial_->insert(rec.elmNo, bboxOf(rec, &partDefs_));
}

// Must see the record as it was indexed, so call it before layer, group or geometry change.
void CadDocument::unindexRecord(const ElementRecord& rec, bool layerList) {
    if (layerList) {
        LayerList& layer = layerIndex_[static_cast<size_t>(rec.layer)];
        --layer.live;
        // The number stays in the layer's list, as finding it there would cost a search at each
        // removal; layerNumbers sifts it out.
        layer.untidy = true;
    }
    const QString name = rec.type() == ElmType::Group ? std::get<GroupGeom>(rec.geom).name : rec.group;
    if (!name.isEmpty()) {
        auto it = groups_.find(name);
        if (it != groups_.end()) {
            if (rec.type() == ElmType::Group) {
                // Cleared only if this element is the one on record, so that another group element
                // of the same name keeps its entry.
                if (it->groupElm == rec.elmNo) it->groupElm = 0;
            } else {
                it->members.erase(rec.elmNo);
            }
            // An entry stays while either its element or a member is left. Members can thus
            // outlast their group element, and the group is whole again when a new one comes.
            if (it->groupElm == 0 && it->members.empty()) groups_.erase(it);
        }
    }
    if (spatialBuilt_) spatial_->remove(rec.elmNo);
}

// Stores a record under the number it already carries, with no checks on its content; admitRecord
// or add has to have set it up.
int32_t CadDocument::addRecordRaw(ElementRecord rec) {
    const int32_t no = rec.elmNo;
    Slot& slot = slotFor(no);
    if (slot.rec) {  // the same number again: the record is replaced
        unindexRecord(*slot.rec);
        keys_[slot.key].no = 0;
        ++deadKeys_;
        // The freed place goes to the new record at once, since put takes the last one dropped.
        store_.drop(slot.rec);
        --count_;
    }
    placeRecord(store_.put(std::move(rec)));
    return no;
}

// Enters a record that already lies in the store. The slot is set before indexRecord, which may
// look the number up, and the signal goes out last, when slots find all indexes complete.
void CadDocument::placeRecord(ElementRecord* stored) {
    const int32_t no = stored->elmNo;
    slotFor(no) = Slot{stored, static_cast<uint32_t>(keys_.size())};
    ++count_;
    keys_.push_back(keyOf(*stored));
    // Only a number below the highest seen breaks the order. The same number again does not, as
    // its old key is a hole by then.
    if (no < lastKeyNo_) keysSorted_ = false;
    lastKeyNo_ = std::max(lastKeyNo_, no);
    indexRecord(*stored);
    // Only the pointer is let go; the list itself is never altered once built, so whoever shares
    // it keeps the numbers as they were.
    allNumbers_.reset();
    if (!signalsBlocked()) emit elementAdded(no);  // a bulk load adds many with signals blocked
}

// Does nothing for an unknown number. The selection is not touched here; pruneSelection or
// mapSelection puts it right afterwards.
void CadDocument::removeRaw(int32_t elmNo) {
    ElementRecord* rec = mutableRecord(elmNo);
    if (!rec) return;
    unindexRecord(*rec);
    Slot& slot = byNo_[static_cast<size_t>(elmNo)];
    keys_[slot.key].no = 0;
    ++deadKeys_;
    slot = Slot{};
    while (!byNo_.empty() && !byNo_.back().rec) byNo_.pop_back();
    // Waits until holes exceed 1024 and half of the keys, so that the cost of a sweep is spread
    // over many removals.
    if (deadKeys_ > 1024 && deadKeys_ > keys_.size() / 2 && !walking_) compactKeys();
    // rec is still good after the compaction, which moves keys but not records; from here on its
    // content is gone.
    store_.drop(rec);
    --count_;
    allNumbers_.reset();
    emit elementRemoved(elmNo);
}

ElementRecord CadDocument::newRecord(Geometry g) const {
    ElementRecord rec;
    rec.layer = attr_.layer;
    rec.group = attr_.currentGroup;
    rec.color = attr_.lineColor;
    rec.lineType = attr_.lineType;
    rec.lineWidth = attr_.lineWidth;
    rec.geom = std::move(g);
    return rec;
}

int32_t CadDocument::add(Geometry g) {
    // The group element is made first, and so gets a lower number than its first member.
    if (!attr_.currentGroup.isEmpty() && !groupExists(attr_.currentGroup)) ensureGroup(attr_.currentGroup);
    ElementRecord rec = newRecord(std::move(g));
    // Texts and dimensions have current colours of their own, which replace the line colour set by
    // newRecord.
    if (rec.type() == ElmType::String || rec.type() == ElmType::Text) rec.color = attr_.textColor;
    if (rec.type() == ElmType::Dimension) rec.color = attr_.dimSlineColor;
    rec.elmNo = nextNo_++;
    rec.zOrder = ++zFront_;
    // Called before the record is entered, as in insertRecord, replaceRecord and renumberRaw; at
    // this point the number still leads to nothing.
    touchElement(rec.elmNo);
    return addRecordRaw(std::move(rec));
}

// Checks a record from outside and gives it its number. A colour out of range becomes 0, while a
// bad layer, non-finite geometry or an empty or taken group name refuses the record. The record
// may have been altered even when it is refused.
bool CadDocument::admitRecord(ElementRecord& rec) {
    if (rec.layer < 0 || rec.layer >= kLayerCount) return false;
    if (!geometryFinite(rec)) return false;
    if (rec.color < 0 || rec.color >= kPaletteSize) rec.color = 0;
    if (const auto* g = std::get_if<GroupGeom>(&rec.geom)) {
        if (g->name.isEmpty() || groupElementNo(g->name) != 0) return false;
        rec.group = g->name;
    }
    // Tested last before numbering: a refused record uses up no number, and nextNo_ cannot
    // overflow.
    if (nextNo_ == INT32_MAX) return false;
    rec.elmNo = nextNo_++;
    // Order 0 means not set and puts the element in front: with zFront_ at 7 it gets 8. A given
    // order is kept and widens the range, so 20 would move zFront_ to 20.
    if (rec.zOrder == 0) rec.zOrder = ++zFront_;
    zFront_ = std::max(zFront_, rec.zOrder);
    zBack_ = std::min(zBack_, rec.zOrder);
    return true;
}

// Returns 0 when the record is refused, and the new number otherwise.
int32_t CadDocument::insertRecord(ElementRecord rec) {
    if (!admitRecord(rec)) return 0;
    touchElement(rec.elmNo);
    return addRecordRaw(std::move(rec));
}

// Takes the vector over as one chunk and enters its records in place, about a tenth at a time.
// progress gets the count handled so far, refused ones included; when it returns false, the rest
// is dropped, but what was entered stays until a BulkLoad takes it back.
bool CadDocument::insertRecords(std::vector<ElementRecord>&& recs, size_t* refused,
                                const std::function<bool(size_t)>& progress) {
    const size_t total = recs.size();
    if (total == 0) return !progress || progress(0);
    reserveElements(total);
    ElementRecord* const first = store_.adopt(std::move(recs));
    // 100,000 records make ten steps of 10,000, and 25 records make thirteen of up to 2; below ten
    // it is one record a step.
    const size_t step = std::max<size_t>(1, total / 10);
    for (size_t done = 0; done < total;) {
        const size_t end = std::min(total, done + step);
        // the number lookup grows once a tenth, not once an element; what
        // refused records leave unused at its end goes before anyone looks
        const size_t room = std::min(end - done, static_cast<size_t>(INT32_MAX - nextNo_));
        // With nextNo_ at 501 and 100 records to come the lookup gets 601 slots, the last for
        // number 600. room is capped so that it never reaches past the highest number.
        byNo_.resize(std::max(byNo_.size(), static_cast<size_t>(nextNo_) + room));
        try {
            for (; done < end; ++done) {
                ElementRecord* r = first + done;
                if (!admitRecord(*r)) {
                    store_.drop(r);
                    if (refused) ++*refused;
                    continue;
                }
                touchElement(r->elmNo);
                placeRecord(r);
            }
        } catch (...) {
            // a load's rollback takes back from the last number on
            while (!byNo_.empty() && !byNo_.back().rec) byNo_.pop_back();
            throw;
        }
        while (!byNo_.empty() && !byNo_.back().rec) byNo_.pop_back();
        if (progress && !progress(done)) {
            // These were adopted but never numbered, so giving back their places is all that is
            // needed.
            for (; done < total; ++done) store_.drop(first + done);
            return false;
        }
    }
    return true;
}

// Overwrites the element with the same number, after all checks have passed, so a refusal changes
// nothing. Unlike admitRecord it refuses a colour out of range instead of setting it to 0.
bool CadDocument::replaceRecord(const ElementRecord& rec) {
    ElementRecord* cur = mutableRecord(rec.elmNo);
    if (!cur) return false;
    if (rec.layer < 0 || rec.layer >= kLayerCount) return false;
    if (rec.color < 0 || rec.color >= kPaletteSize) return false;
    if (!geometryFinite(rec)) return false;
    if (rec.type() == ElmType::Group || cur->type() == ElmType::Group) {
        // a group element keeps its group: names are the groups' identity
        if (rec.type() != cur->type() || std::get<GroupGeom>(rec.geom).name != std::get<GroupGeom>(cur->geom).name)
            return false;
    }
    touchElement(rec.elmNo);
    // on the same layer the layer's list stays as it is: taking the number
    // out and in again would have the next read sort and sift the whole layer
    const bool moves = rec.layer != cur->layer;
    // Uses the old content, so it has to run before the assignment below; indexRecord then uses
    // the new one.
    unindexRecord(*cur, moves);
    *cur = rec;
    if (cur->type() == ElmType::Group) cur->group = std::get<GroupGeom>(cur->geom).name;
    // Number, address and position stay the same, so the key is rewritten in place and the cached
    // list of all numbers remains valid.
    keys_[byNo_[static_cast<size_t>(rec.elmNo)].key] = keyOf(*cur);
    zFront_ = std::max(zFront_, cur->zOrder);
    zBack_ = std::min(zBack_, cur->zOrder);
    indexRecord(*cur, moves);
    emit elementChanged(rec.elmNo);
    return true;
}

int32_t CadDocument::renumberRaw(int32_t elmNo) {
    const ElementRecord* cur = record(elmNo);
    if (!cur || nextNo_ == INT32_MAX) return 0;
    // A copy is needed, as removeRaw empties the stored record and its place may be reused. Only
    // the number changes; layer, group and drawing order go along.
    ElementRecord rec = *cur;
    touchElement(elmNo);
    removeRaw(elmNo);
    rec.elmNo = nextNo_++;
    touchElement(rec.elmNo);
    const int32_t no = addRecordRaw(std::move(rec));
    mapSelection(elmNo, no);
    return no;
}

int32_t CadDocument::renumber(int32_t elmNo) { return renumberRaw(elmNo); }

// Puts the new number in the old one's place, so the order of selection is kept. Nothing happens,
// and no signal goes out, if the element was not selected.
void CadDocument::mapSelection(int32_t oldNo, int32_t newNo) {
    if (!selected_.erase(oldNo)) return;
    for (int32_t& n : selection_)
        if (n == oldNo) n = newNo;
    selected_.insert(newNo);
    emit selectionChanged();
}

// Drops numbers whose elements are gone, keeping the order of the others, and signals only if any
// were dropped.
void CadDocument::pruneSelection() {
    if (selection_.empty()) return;
    std::vector<int32_t> keep;
    keep.reserve(selection_.size());
    for (int32_t n : selection_)
        if (record(n)) keep.push_back(n);
    if (keep.size() == selection_.size()) return;
    selection_ = std::move(keep);
    selected_ = std::unordered_set<int32_t>(selection_.begin(), selection_.end());
    emit selectionChanged();
}

// ---- finding ------------------------------------------------------------------

Element CadDocument::DrawElement(int32_t elmNo) {
    if (!record(elmNo)) return {};
    return Element(this, elmNo);
}

// The list is built once and shared by later calls until an element is added or removed.
ElementList CadDocument::DrawElements() {
    if (!allNumbers_) {
        auto nos = std::make_shared<std::vector<int32_t>>();
        nos->reserve(count_);
        // Sorted keys give the numbers in order with no visit to the records; holes are passed
        // over.
        if (keysSorted_) {
            for (const MaskKey& k : keys_)
                if (k.no) nos->push_back(k.no);
        } else {
            forEachByNumber([&](const ElementRecord& r) { nos->push_back(r.elmNo); });
        }
        allNumbers_ = std::move(nos);
    }
    return ElementList(this, allNumbers_);
}

// The group element itself is not among the members. Without it the answer is empty, even if
// records still carry the name.
ElementList CadDocument::GroupElements(const QString& name) {
    auto it = groups_.constFind(name);
    if (name.isEmpty() || it == groups_.constEnd() || it->groupElm == 0) return {};
    return ElementList(this, std::vector<int32_t>(it->members.begin(), it->members.end()));
}

Element CadDocument::GroupElement(const QString& name) {
    const int32_t no = groupElementNo(name);
    if (!no) return {};
    return Element(this, no);
}

ElementList CadDocument::LayerElements(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return ElementList(this, layerNumbers(layer));
}

bool CadDocument::groupExists(const QString& name) const { return groupElementNo(name) != 0; }

int32_t CadDocument::groupElementNo(const QString& name) const {
    if (name.isEmpty()) return 0;
    auto it = groups_.constFind(name);
    return it == groups_.constEnd() ? 0 : it->groupElm;
}

std::vector<QString> CadDocument::groupNames() const {
    std::vector<QString> out;
    for (auto it = groups_.constBegin(); it != groups_.constEnd(); ++it)
        if (it->groupElm) out.push_back(it.key());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- masks --------------------------------------------------------------------

void CadDocument::ClearElementMask() { mask_.clear(); }

// Adds one condition: an element must meet all conditions, and meets one by having any of its
// values. Kind 2 with count 2 and the values 5, 3, 9 admits layers 3 and 5. An empty list admits
// nothing.
bool CadDocument::SetElementMask(int kind, int count, const std::vector<int>& values) {
    if (kind < 1 || kind > 5 || count < 0) return false;
    MaskCond c;
    c.kind = kind;
    const size_t n = std::min(static_cast<size_t>(count), values.size());
    c.values.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    // passesMask and MaskedElements search by bisection, which needs the values in order. Without
    // duplicates, MaskedElements also visits no layer twice.
    std::sort(c.values.begin(), c.values.end());
    c.values.erase(std::unique(c.values.begin(), c.values.end()), c.values.end());
    mask_.push_back(std::move(c));
    return true;
}

bool CadDocument::SetElementMask(int kind, int count, int value) {
    return SetElementMask(kind, count < 1 ? 0 : 1, std::vector<int>{value});
}

bool CadDocument::passesMask(int32_t elmNo) const {
    const ElementRecord* r = record(elmNo);
    return r && passesMask(*r);
}

bool CadDocument::passesMask(const ElementRecord& rec) const {
    const ElementRecord* r = &rec;
    for (const MaskCond& c : mask_) {
        int v = 0;
        switch (c.kind) {
        case 1: v = r->typeCode(); break;
        case 2: v = r->layer; break;
        case 3: v = r->color; break;
        case 4: v = r->lineType; break;
        case 5: v = r->lineWidth; break;
        }
        if (!std::binary_search(c.values.begin(), c.values.end(), v)) return false;
    }
    return true;
}

ElementList CadDocument::MaskedElements() {
    std::vector<int32_t> nos;
    // A layer condition narrows the walk to those layers' indexes.
    const MaskCond* layerCond = nullptr;
    // The layer condition with the fewest values is taken; passesMask still tests the others, a
    // second layer condition among them.
    for (const MaskCond& c : mask_)
        if (c.kind == 2 && (!layerCond || c.values.size() < layerCond->values.size())) layerCond = &c;
    if (layerCond) {
        for (int l : layerCond->values) {
            if (l < 0 || l >= kLayerCount) continue;
            for (int32_t no : layerNumbers(l))
                if (passesMask(no)) nos.push_back(no);
        }
        // The layers were walked one after the other, so their numbers have to be merged into one
        // order.
        std::sort(nos.begin(), nos.end());
    } else {
        compactKeys();
        // room for every element: pages not written are never touched, and
        // a large answer is not moved as it grows
        nos.reserve(keys_.size());
        // Without a layer condition the keys alone decide and no record is read, which is why kind
        // 2 has no case here.
        for (const MaskKey& k : keys_) {
            if (k.no == 0) continue;  // a hole left while a walk is on
            bool pass = true;
            for (const MaskCond& c : mask_) {
                int v = 0;
                switch (c.kind) {
                case 1: v = k.type; break;
                case 3: v = k.color; break;
                case 4: v = k.lineType; break;
                case 5: v = k.lineWidth; break;
                }
                if (!std::binary_search(c.values.begin(), c.values.end(), v)) {
                    pass = false;
                    break;
                }
            }
            if (pass) nos.push_back(k.no);
        }
    }
    return ElementList(this, std::move(nos));
}

// ---- selection ------------------------------------------------------------------

ElementList CadDocument::SelectElements() { return ElementList(this, selection_); }

void CadDocument::ClearSelect() {
    if (selection_.empty()) return;
    selection_.clear();
    selected_.clear();
    emit selectionChanged();
}

void CadDocument::AddSelect(int32_t elm) {
    // selection_ holds the order in which elements were picked and selected_ answers whether one
    // is in it; both must change together. Unknown or already selected elements are ignored
    // without a signal.
    if (!record(elm) || !selected_.insert(elm).second) return;
    selection_.push_back(elm);
    emit selectionChanged();
}

void CadDocument::RemoveSelect(int32_t elm) {
    if (!selected_.erase(elm)) return;
    // The find cannot miss, as the set has just shown that the number is in the list.
    selection_.erase(std::find(selection_.begin(), selection_.end(), elm));
    emit selectionChanged();
}

void CadDocument::setSelection(const std::vector<int32_t>& nos) {
    selection_.clear();
    selected_.clear();
    // Unknown numbers are passed over, and a repeated one counts where it first appears. The
    // signal goes out even if the selection ends up the same.
    for (int32_t n : nos)
        if (record(n) && selected_.insert(n).second) selection_.push_back(n);
    emit selectionChanged();
}

// ---- whole content ----------------------------------------------------------------

void CadDocument::clearContentRaw() {
    // Empties content and indexes without a signal. nextNo_ is left alone, so old numbers are not
    // given out again; layers, palette and part definitions stay as well.
    store_.clear();
    count_ = 0;
    allNumbers_.reset();
    byNo_.clear();
    keys_.clear();
    deadKeys_ = 0;
    lastKeyNo_ = 0;
    keysSorted_ = true;
    for (auto& l : layerIndex_) l = LayerList();
    groups_.clear();
    spatial_->clear();
    spatialBuilt_ = false;
    selection_.clear();
    selected_.clear();
    updated_.clear();
    systemArea_.clear();
    zFront_ = 0;
    zBack_ = 0;
    open_.reset();
    // The recorded steps speak of elements that no longer exist.
    history_->forget(this);
    // a bracket around a load or clear must not put old layer flags back
    for (AttrFrame& f : attrStack_) f.layers.reset();
}

void CadDocument::Clear() {
    clearContentRaw();
    // Its group element is gone, and the next add would make the group anew.
    attr_.currentGroup.clear();
    emit selectionChanged();
    emit changed();
}

// Moves the source's elements in, copies its layers and settings, and leaves it without elements.
// The records do not move in memory; either the finished indexes change hands or they are rebuilt
// under new numbers.
void CadDocument::replaceContent(CadDocument& source) {
    if (&source == this) return;
    clearContentRaw();
    int32_t first = 0;
    for (const Slot& sl : source.byNo_)
        if (sl.rec) {
            first = sl.rec->elmNo;
            break;
        }
    // Holds if the source starts at our next number and has no gaps: with nextNo_ at 501, a source
    // with 501 to 800 must count 300 elements. One missing makes the count 299 and leads to
    // renumbering. numberAfter sets an empty source up for this.
    const bool keepNumbers =
        source.count_ == 0 ||
        (first == nextNo_ && static_cast<size_t>(source.lastElmNo() - first) + 1 == source.count_);
    if (keepNumbers) {
        // numbered on from ours without gaps: the source's indexes hold
        // exactly what a rebuild would make, so they change hands as built
        store_.swap(source.store_);
        // Keys and slots point into the store, so the store and all these indexes have to be
        // swapped together.
        std::swap(count_, source.count_);
        byNo_.swap(source.byNo_);
        keys_.swap(source.keys_);
        std::swap(deadKeys_, source.deadKeys_);
        std::swap(lastKeyNo_, source.lastKeyNo_);
        std::swap(keysSorted_, source.keysSorted_);
        layerIndex_.swap(source.layerIndex_);
        std::swap(groups_, source.groups_);
        std::swap(spatial_, source.spatial_);
        std::swap(spatialBuilt_, source.spatialBuilt_);
        if (count_) nextNo_ = lastElmNo() + 1;
        // Clearing set our order range to 0, so it is widened again from the records taken over.
        for (const MaskKey& k : keys_) {
            if (!k.no) continue;
            zFront_ = std::max(zFront_, k.rec->zOrder);
            zBack_ = std::min(zBack_, k.rec->zOrder);
        }
    } else {
        // the records stay where they are and take their new numbers
        store_.swap(source.store_);
        byNo_.reserve(static_cast<size_t>(nextNo_) + source.count_);
        keys_.reserve(source.count_);
        for (const Slot& sl : source.byNo_) {
            if (!sl.rec) continue;
            // The source's slots are walked in number order, so the new numbers rise and the keys
            // and layer lists come out sorted. The box index is left for spatial() to build.
            const int32_t n = nextNo_++;
            ElementRecord& r = *sl.rec;
            r.elmNo = n;
            zFront_ = std::max(zFront_, r.zOrder);
            zBack_ = std::min(zBack_, r.zOrder);
            slotFor(n) = Slot{&r, static_cast<uint32_t>(keys_.size())};
            ++count_;
            keys_.push_back(keyOf(r));
            lastKeyNo_ = n;
            LayerList& layer = layerIndex_[static_cast<size_t>(r.layer)];
            layer.nos.push_back(n);
            ++layer.live;
            if (const auto* g = std::get_if<GroupGeom>(&r.geom)) {
                groups_[g->name].groupElm = n;
            } else if (!r.group.isEmpty()) {
                auto& m = groups_[r.group].members;
                m.insert(m.end(), n);
            }
        }
        // Its slots point to records that now belong to this document.
        source.byNo_.clear();
        source.count_ = 0;
    }
    allNumbers_.reset();
    layers_ = source.layers_;
    rebuildLayerNames();
    attr_ = source.attr_;
    systemArea_ = source.systemArea_;
    palette_ = source.palette_;
    drawArea_ = source.drawArea_;
    partDefs_.swap(source.partDefs_);
    // The source received our emptied store or indexes in the swap; this clears what is left, its
    // selection and history included.
    source.clearContentRaw();
    source.partDefs_.clear();
    emit selectionChanged();
    emit changed();
}

// ---- bulk loads -----------------------------------------------------------------

struct CadDocument::BulkLoad::Saved {
    // The state before the load. Elements numbered from nextNo on are the load's own, which is how
    // a rollback knows them.
    int32_t nextNo;
    int64_t zFront, zBack;
    std::array<LayerInfo, kLayerCount> layers;
    CurrentAttr attr;
    std::map<QString, PartDefGeom> partDefs;
    QByteArray systemArea;
    std::array<uint32_t, kPaletteSize> palette;
    DrawArea drawArea;
    bool recordUndo;
    bool blocked;
};

// Only the outermost load saves the state; one begun inside it has no saved_ and just raises the
// depth.
CadDocument::BulkLoad::BulkLoad(CadDocument& doc) : doc_(doc) {
    if (doc.bulkDepth_++ > 0) return;
    saved_.reset(new Saved{doc.nextNo_, doc.zFront_, doc.zBack_, doc.layers_, doc.attr_, doc.partDefs_,
                           doc.systemArea_, doc.palette_, doc.drawArea_, doc.recordUndo_, doc.signalsBlocked()});
    // the open step stays as it is for a load that is taken back
    doc.recordUndo_ = false;
    // the box index of the document is built again when next asked, packed
    doc.spatial_->clear();
    doc.spatialBuilt_ = false;
    // Marks that this load did the blocking. If the caller had blocked signals already,
    // reportProgress leaves them blocked.
    doc.bulkBlocks_ = !saved_->blocked;
    doc.blockSignals(true);
}

// Puts undo recording and signals back as they were. saved_ is gone afterwards, so the caller must
// have taken the rest from it, and the destructor then has nothing to undo.
void CadDocument::BulkLoad::finish() {
    CadDocument& d = doc_;
    d.recordUndo_ = saved_->recordUndo;
    d.bulkBlocks_ = false;
    d.blockSignals(saved_->blocked);
    saved_.reset();
    --d.bulkDepth_;
}

CadDocument::BulkLoad::~BulkLoad() {
    // Either a joined load or one already committed. Only a joined load without commit still has
    // to lower the depth.
    if (!saved_) {
        if (!done_) --doc_.bulkDepth_;
        return;
    }
    CadDocument& d = doc_;
    const Saved& s = *saved_;
    // newest first, without a list of them (this may run while unwinding)
    while (d.lastElmNo() >= s.nextNo) d.removeRaw(d.lastElmNo());
    d.nextNo_ = s.nextNo;
    d.zFront_ = s.zFront;
    d.zBack_ = s.zBack;
    d.layers_ = s.layers;
    d.rebuildLayerNames();
    d.attr_ = s.attr;
    d.partDefs_ = std::move(saved_->partDefs);
    d.systemArea_ = s.systemArea;
    d.palette_ = s.palette;
    d.drawArea_ = s.drawArea;
    d.spatial_->clear();
    d.spatialBuilt_ = false;
    finish();
}

void CadDocument::BulkLoad::commit() {
    if (done_) return;
    done_ = true;
    if (!saved_) {
        --doc_.bulkDepth_;  // joined: the outer load commits
        return;
    }
    CadDocument& d = doc_;
    // The steps from before the load are not kept once it is committed.
    d.clearUndoHistory();
    finish();
    // Comes after finish, since until then signals are still blocked.
    emit d.changed();
}

// Returns false if a slot asked to cancel while the signal was being handled. The flag is cleared
// before and after, so a request counts for one report only.
bool CadDocument::reportProgress(int percent) {
    cancelAsked_ = false;
    // a bulk load holds the element signals back, not its progress
    const bool lift = bulkBlocks_;
    if (lift) blockSignals(false);
    emit progress(percent);
    if (lift) blockSignals(true);
    return !std::exchange(cancelAsked_, false);
}

// Lets an empty document number on from the target's next number, so that replaceContent can take
// its indexes as they are. Once it holds elements, their numbers stay.
void CadDocument::numberAfter(const CadDocument& target) {
    if (count_ == 0) nextNo_ = std::max(nextNo_, target.nextNo_);
}

void CadDocument::reserveElements(size_t n) {
    // The lookup is indexed by number, so it needs room up to the last number to come and not just
    // for n: 300 elements from 501 on take 801 slots.
    reserveLarge(byNo_, std::max(byNo_.size(), static_cast<size_t>(nextNo_)) + n);
    reserveLarge(keys_, keys_.size() + n);
}

// Built on the first call after a clear or a bulk load, from all boxes at once; later changes are
// entered one by one.
const SpatialIndex& CadDocument::spatial() const {
    if (!spatialBuilt_) {
        std::vector<std::pair<int32_t, geom::Bbox>> boxes;
        boxes.reserve(count_);
        forEachByNumber([&](const ElementRecord& r) { boxes.emplace_back(r.elmNo, bboxOf(r, &partDefs_)); });
        spatial_->rebuild(std::move(boxes));
        spatialBuilt_ = true;
    }
    return *spatial_;
}

// Compares each index with the records themselves and reports the first mismatch in why, which may
// be null. It reads the layer lists without tidying them, so that the check changes nothing.
bool CadDocument::checkIndexes(QString* why) const {
    auto fail = [why](const QString& w) {
        if (why) *why = w;
        return false;
    };
    if (static_cast<size_t>(std::count_if(byNo_.begin(), byNo_.end(), [](const Slot& s) { return s.rec != nullptr; })) !=
        count_)
        return fail(QStringLiteral("number lookup size"));
    if (!byNo_.empty() && !byNo_.back().rec) return fail(QStringLiteral("number lookup past the last"));
    if (keysSorted_) {
        int32_t prev = 0;
        for (const MaskKey& k : keys_) {
            if (k.no == 0) continue;
            if (k.no <= prev) return fail(QStringLiteral("mask keys out of order at %1").arg(k.no));
            prev = k.no;
        }
    }
    // the layer lists as they stand (untidied): each holds at least its layer's numbers
    std::array<std::vector<int32_t>, kLayerCount> onLayer;
    std::array<size_t, kLayerCount> counted{};
    size_t inLayers = 0;
    for (size_t l = 0; l < kLayerCount; ++l) {
        // A sorted copy, as the list itself may be out of order and may hold stale numbers; both
        // are allowed as long as its flags say so.
        onLayer[l] = layerIndex_[l].nos;
        std::sort(onLayer[l].begin(), onLayer[l].end());
        if (layerIndex_[l].sorted && !std::is_sorted(layerIndex_[l].nos.begin(), layerIndex_[l].nos.end()))
            return fail(QStringLiteral("layer %1 not in order").arg(l));
        inLayers += layerIndex_[l].live;
    }
    if (inLayers != count_) return fail(QStringLiteral("layer index size"));
    std::map<QString, std::pair<int32_t, std::set<int32_t>>> groups;
    for (const Slot& slot : byNo_) {
        if (!slot.rec) continue;
        const ElementRecord& rec = *slot.rec;
        // The slot's position is the number the record ought to carry.
        const int32_t no = static_cast<int32_t>(&slot - byNo_.data());
        if (rec.elmNo != no) return fail(QStringLiteral("record %1 carries %2").arg(no).arg(rec.elmNo));
        if (no >= nextNo_) return fail(QStringLiteral("number %1 not below the next").arg(no));
        if (record(no) != &rec) return fail(QStringLiteral("lookup of %1").arg(no));
        const MaskKey& k = keys_.at(byNo_[static_cast<size_t>(no)].key);
        if (k.no != no || k.rec != &rec || k.layer != rec.layer || k.color != rec.color || k.type != rec.typeCode() ||
            k.lineType != rec.lineType || k.lineWidth != rec.lineWidth)
            return fail(QStringLiteral("mask key of %1").arg(no));
        const auto& layer = onLayer[static_cast<size_t>(rec.layer)];
        if (!std::binary_search(layer.begin(), layer.end(), no)) return fail(QStringLiteral("layer of %1").arg(no));
        ++counted[static_cast<size_t>(rec.layer)];
        if (const auto* g = std::get_if<GroupGeom>(&rec.geom)) {
            if (groups[g->name].first) return fail(QStringLiteral("two group elements of %1").arg(g->name));
            groups[g->name].first = no;
            if (rec.group != g->name) return fail(QStringLiteral("group element %1 outside its group").arg(no));
        } else if (!rec.group.isEmpty()) {
            groups[rec.group].second.insert(no);
        }
    }
    size_t groupCount = 0;
    // Each entry must match what the records gave; together with equal counts this also shows that
    // no group is missing.
    for (auto it = groups_.constBegin(); it != groups_.constEnd(); ++it) {
        ++groupCount;
        auto g = groups.find(it.key());
        if (g == groups.end()) return fail(QStringLiteral("stale group %1").arg(it.key()));
        if (g->second.first != it->groupElm || g->second.second != it->members)
            return fail(QStringLiteral("group %1").arg(it.key()));
    }
    if (groupCount != groups.size()) return fail(QStringLiteral("group count"));
    for (size_t l = 0; l < kLayerCount; ++l)
        if (counted[l] != layerIndex_[l].live) return fail(QStringLiteral("layer %1 count").arg(l));
    if (spatialBuilt_ && spatial_->size() > count_) return fail(QStringLiteral("box index size"));
    for (int32_t n : selection_)
        if (!record(n) || !selected_.count(n)) return fail(QStringLiteral("selection holds %1").arg(n));
    if (selected_.size() != selection_.size()) return fail(QStringLiteral("selection set"));
    return true;
}

void CadDocument::setPartDefinition(const PartDefGeom& def) {
    // A definition without a name is ignored, and one with a known name replaces the earlier one.
    if (def.name.isEmpty()) return;
    partDefs_[def.name] = def;
}

}  // namespace qdmx::cad
