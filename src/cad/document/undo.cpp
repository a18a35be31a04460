#include "cad/document/cad_document.h"
#include "cad/document/undo_step.h"

namespace qdmx::cad {

namespace {
// Old steps beyond this are forgotten.
constexpr size_t kMaxSteps = 200;
}  // namespace

void CadDocument::touchElement(int32_t elmNo) {
    if (!recordUndo_) return;
    if (!open_) open_ = std::make_unique<UndoStep>();
    auto& before = open_->before;
    // one search, none at all for the usual ascending new numbers
    const auto at = before.empty() || before.rbegin()->first < elmNo ? before.end() : before.lower_bound(elmNo);
    if (at != before.end() && at->first == elmNo) return;
    auto it = before.emplace_hint(at, elmNo, std::nullopt);
    if (const ElementRecord* r = record(elmNo)) it->second = *r;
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

void CadDocument::closeStep() {
    if (!open_) return;
    std::unique_ptr<UndoStep> step = std::move(open_);
    // keep only what really changed
    for (auto it = step->before.begin(); it != step->before.end();) {
        const ElementRecord* r = record(it->first);
        const bool same = r ? it->second && *it->second == *r : !it->second;
        if (same) {
            it = step->before.erase(it);
        } else {
            step->after.emplace_hint(step->after.end(), it->first,
                                     r ? std::optional<ElementRecord>(*r) : std::nullopt);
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
    if (step->empty()) return;
    redo_.clear();
    undo_.push_back(std::move(step));
    if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
}

void CadDocument::BeginCmd() { closeStep(); }

void CadDocument::setUndoRecording(bool on) {
    recordUndo_ = on;
    if (!on) open_.reset();
}

bool CadDocument::canUndo() const { return !undo_.empty() || (open_ && !open_->empty()); }
bool CadDocument::canRedo() const { return !redo_.empty(); }

int CadDocument::undoStepElementCount() const {
    return undo_.empty() ? 0 : static_cast<int>(undo_.back()->before.size());
}

namespace {

void applyStates(CadDocument* doc, const std::map<int32_t, std::optional<ElementRecord>>& states,
                 const std::function<void(int32_t)>& remove,
                 const std::function<void(const ElementRecord&)>& put) {
    (void)doc;
    // remove every touched element first, so that group elements never meet
    // a second element of their name on the way back
    for (const auto& kv : states) remove(kv.first);
    for (const auto& kv : states)
        if (kv.second) put(*kv.second);
}

}  // namespace

bool CadDocument::Undo() {
    closeStep();
    if (undo_.empty()) return false;
    std::unique_ptr<UndoStep> step = std::move(undo_.back());
    undo_.pop_back();
    recordUndo_ = false;
    applyStates(this, step->before, [this](int32_t n) { removeRaw(n); },
                [this](const ElementRecord& r) { addRecordRaw(r); });
    if (step->systemBefore) systemArea_ = *step->systemBefore;
    if (step->layersBefore) {
        layers_ = *step->layersBefore;
        rebuildLayerNames();
    }
    recordUndo_ = true;
    updated_.clear();
    pruneSelection();
    redo_.push_back(std::move(step));
    emit changed();
    return true;
}

bool CadDocument::Redo() {
    closeStep();  // a new change since the undo has already dropped the redo steps
    if (redo_.empty()) return false;
    std::unique_ptr<UndoStep> step = std::move(redo_.back());
    redo_.pop_back();
    recordUndo_ = false;
    applyStates(this, step->after, [this](int32_t n) { removeRaw(n); },
                [this](const ElementRecord& r) { addRecordRaw(r); });
    if (step->systemAfter) systemArea_ = *step->systemAfter;
    if (step->layersAfter) {
        layers_ = *step->layersAfter;
        rebuildLayerNames();
    }
    recordUndo_ = true;
    updated_.clear();
    pruneSelection();
    undo_.push_back(std::move(step));
    emit changed();
    return true;
}

}  // namespace qdmx::cad
