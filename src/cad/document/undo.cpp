/*
 * Records changes to documents as undo steps and replays them backwards or forwards. The touch
 * functions save the old state into a document's open step, the first save winning, so they must
 * run before the data is modified. takeOpenStep then drops whatever ended up unchanged and adds
 * the new state beside the old. closeStep joins the open steps of the documents that share a
 * history into one step, and Undo and Redo pass such steps between two deques while applyStep
 * writes one side back.
 */
#include "cad/document/cad_document.h"
#include "cad/document/undo_step.h"

#include <algorithm>

namespace qdmx::cad {

namespace {
// Old steps beyond this are forgotten, each whole (on every document of it).
constexpr size_t kMaxSteps = 200;

// The user area counts byte for byte and the group at two bytes a unit, on top of the fixed size
// of the record; an absent record adds nothing beyond its map node.
size_t recordBytes(const std::optional<ElementRecord>& r) {
    if (!r) return 0;
    return sizeof(ElementRecord) + static_cast<size_t>(r->userArea.size()) + static_cast<size_t>(r->group.size()) * 2;
}
}  // namespace

size_t UndoStep::bytes() const {
    // a map node costs about its value and four pointers
    constexpr size_t node = 4 * sizeof(void*);
    size_t n = sizeof(UndoStep);
    for (const auto& kv : before) n += node + sizeof(kv) + recordBytes(kv.second);
    for (const auto& kv : after) n += node + sizeof(kv) + recordBytes(kv.second);
    n += (orderBefore.size() + orderAfter.size()) * (node + sizeof(std::pair<int32_t, int64_t>));
    if (systemBefore) n += static_cast<size_t>(systemBefore->size());
    if (systemAfter) n += static_cast<size_t>(systemAfter->size());
    if (layersBefore) n += sizeof(*layersBefore);
    if (layersAfter) n += sizeof(*layersAfter);
    return n;
}

// Works in two passes: the parts of `doc` go first, then steps that have no part left. Parts of
// other documents stay, so a joint step can still be undone for them.
void UndoHistory::forget(const CadDocument* doc) {
    for (std::deque<Step>* steps : {&undo, &redo}) {
        for (Step& s : *steps) std::erase_if(s, [doc](const Part& p) { return p.doc == doc; });
        std::erase_if(*steps, [](const Step& s) { return s.empty(); });
    }
}

// A number without a record is stored as nullopt, meaning the step creates the element; undoing
// the step then removes it again.
void CadDocument::touchElement(int32_t elmNo) {
    if (!recordUndo_) return;
    if (!open_) open_ = std::make_unique<UndoStep>();
    auto& before = open_->before;
    // one search, none at all for the usual ascending new numbers
    const auto at = before.empty() || before.rbegin()->first < elmNo ? before.end() : before.lower_bound(elmNo);
    // The earliest state has to stand. Overwriting it on a second touch would make undo stop
    // halfway through the step.
    if (at != before.end() && at->first == elmNo) return;
    auto it = before.emplace_hint(at, elmNo, std::nullopt);
    if (const ElementRecord* r = record(elmNo)) {
        it->second = *r;
        // its draw order was already recorded alone: the whole record takes the old one
        if (!open_->orderBefore.empty()) {
            if (auto o = open_->orderBefore.find(elmNo); o != open_->orderBefore.end()) {
                // If touchOrder saved order 5 and the live record now says 9, the copy gets 5, so
                // undo restores the order from before the step.
                it->second->zOrder = o->second;
                open_->orderBefore.erase(o);
            }
        }
    }
}

// The caller passes the old order. emplace ignores a number already present, so repeated restacks
// within a step keep the first value.
void CadDocument::touchOrder(int32_t elmNo, int64_t zOrder) {
    if (!recordUndo_) return;
    if (!open_) open_ = std::make_unique<UndoStep>();
    if (open_->before.count(elmNo)) return;  // recorded whole already
    open_->orderBefore.emplace(elmNo, zOrder);
}

void CadDocument::touchSystemArea() {
    if (!recordUndo_) return;
    if (!open_) open_ = std::make_unique<UndoStep>();
    if (!open_->systemBefore) open_->systemBefore = systemArea_;
}

void CadDocument::touchLayers() {
    if (!recordUndo_) return;
    if (!open_) open_ = std::make_unique<UndoStep>();
    if (!open_->layersBefore) open_->layersBefore = layers_;
}

// Moving open_ out leaves it null, so the next touch starts a fresh step. The comparison is with
// the live document, which is why this must run before anything is reverted.
std::unique_ptr<UndoStep> CadDocument::takeOpenStep() {
    if (!open_) return nullptr;
    std::unique_ptr<UndoStep> step = std::move(open_);
    // keep only what really changed
    for (auto it = step->before.begin(); it != step->before.end();) {
        const ElementRecord* r = record(it->first);
        // Two absent states are equal as well: an element created and deleted within one step
        // leaves no trace in it.
        const bool same = r ? it->second && *it->second == *r : !it->second;
        if (same) {
            it = step->before.erase(it);
        } else {
            // The loop runs in ascending key order, so each new entry belongs at the end and the
            // hint spares a search.
            step->after.emplace_hint(step->after.end(), it->first,
                                     r ? std::optional<ElementRecord>(*r) : std::nullopt);
            ++it;
        }
    }
    for (auto it = step->orderBefore.begin(); it != step->orderBefore.end();) {
        const ElementRecord* r = record(it->first);
        // An element that is gone has no order to put back, and one that returned to its old order
        // needs none.
        if (!r || r->zOrder == it->second) {
            it = step->orderBefore.erase(it);
        } else {
            step->orderAfter.emplace_hint(step->orderAfter.end(), it->first, r->zOrder);
            ++it;
        }
    }
    if (step->systemBefore) {
        if (*step->systemBefore == systemArea_) step->systemBefore.reset();
        else step->systemAfter = systemArea_;
    }
    if (step->layersBefore) {
        if (*step->layersBefore == layers_) step->layersBefore.reset();
        else step->layersAfter = layers_;
    }
    // empty() looks at the before side alone, which is enough because each after entry is made
    // beside a before entry.
    if (step->empty()) return nullptr;
    return step;
}

bool CadDocument::closeStep() {
    UndoHistory& h = *history_;
    UndoHistory::Step joint;
    for (CadDocument* doc : h.members)
        if (std::unique_ptr<UndoStep> part = doc->takeOpenStep()) joint.push_back({doc, std::move(part)});
    if (joint.empty()) return false;
    // The redo steps were recorded against a state that this new change has replaced, so they
    // can't be applied any more.
    h.redo.clear();
    h.undo.push_back(std::move(joint));
    if (h.undo.size() > kMaxSteps) h.undo.pop_front();
    return true;
}

// Seals whatever was changed earlier, so that the changes of the coming command form a step of
// their own.
bool CadDocument::BeginCmd() { return closeStep(); }

void CadDocument::clearUndoHistory() {
    open_.reset();
    history_->forget(this);
}

// This document gives up its own closed steps and joins the history of `other`, whose steps stay.
// forget must run while history_ still points to the old history.
void CadDocument::shareUndoHistory(CadDocument& other) {
    if (other.history_ == history_) return;
    history_->forget(this);
    std::erase(history_->members, this);
    history_ = other.history_;
    history_->members.push_back(this);
}

void CadDocument::setUndoRecording(bool on) {
    recordUndo_ = on;
    if (!on) open_.reset();
}

// Changes in a step still open count too, since Undo closes that step before it looks for one to
// revert.
bool CadDocument::canUndo() const {
    if (!history_->undo.empty()) return true;
    return std::any_of(history_->members.begin(), history_->members.end(),
                       [](const CadDocument* d) { return d->open_ && !d->open_->empty(); });
}
bool CadDocument::canRedo() const { return !history_->redo.empty(); }

namespace {
const UndoStep* partOf(const UndoHistory& h, const CadDocument* doc) {
    if (h.undo.empty()) return nullptr;
    for (const UndoHistory::Part& p : h.undo.back())
        if (p.doc == doc) return p.step.get();
    return nullptr;
}
}  // namespace

int CadDocument::undoStepElementCount() const {
    const UndoStep* s = partOf(*history_, this);
    return s ? static_cast<int>(s->before.size()) : 0;
}

int CadDocument::undoStepOrderCount() const {
    const UndoStep* s = partOf(*history_, this);
    return s ? static_cast<int>(s->orderBefore.size()) : 0;
}

size_t CadDocument::undoHistoryBytes() const {
    size_t n = 0;
    for (const std::deque<UndoHistory::Step>* steps : {&history_->undo, &history_->redo})
        for (const UndoHistory::Step& s : *steps)
            for (const UndoHistory::Part& p : s) n += p.step->bytes();
    return n;
}

void CadDocument::applyStep(const UndoStep& step, bool forward) {
    const auto& states = forward ? step.after : step.before;
    // Recording is off while the state is written back, otherwise the replay could open a new
    // step.
    recordUndo_ = false;
    // remove every touched element first, so that group elements never meet
    // a second element of their name on the way back
    for (const auto& kv : states) removeRaw(kv.first);
    for (const auto& kv : states)
        if (kv.second) addRecordRaw(*kv.second);
    for (const auto& [no, z] : forward ? step.orderAfter : step.orderBefore)
        if (ElementRecord* r = mutableRecord(no)) {
            r->zOrder = z;
            // The front and back limits are only widened here, so they still enclose the restored
            // orders.
            zFront_ = std::max(zFront_, z);
            zBack_ = std::min(zBack_, z);
        }
    if (const auto& sys = forward ? step.systemAfter : step.systemBefore) systemArea_ = *sys;
    if (const auto& layers = forward ? step.layersAfter : step.layersBefore) {
        layers_ = *layers;
        rebuildLayerNames();
    }
    recordUndo_ = true;
    updated_.clear();
    pruneSelection();
    emit changed();
}

bool CadDocument::Undo() {
    closeStep();
    UndoHistory& h = *history_;
    if (h.undo.empty()) return false;
    UndoHistory::Step step = std::move(h.undo.back());
    h.undo.pop_back();
    // Documents are reverted in the reverse of the order in which Redo applies them.
    for (auto it = step.rbegin(); it != step.rend(); ++it) it->doc->applyStep(*it->step, false);
    h.redo.push_back(std::move(step));
    return true;
}

bool CadDocument::Redo() {
    closeStep();  // a new change since the undo has already dropped the redo steps
    UndoHistory& h = *history_;
    if (h.redo.empty()) return false;
    UndoHistory::Step step = std::move(h.redo.back());
    h.redo.pop_back();
    for (UndoHistory::Part& p : step) p.doc->applyStep(*p.step, true);
    // The step holds both sides and can go back as it is. No limit check is needed, because this
    // merely returns a step that Undo took out.
    h.undo.push_back(std::move(step));
    return true;
}

}  // namespace qdmx::cad
