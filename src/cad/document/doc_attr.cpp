// Layers, current attributes, PushAttr/PopAttr, palette and drawing area.

#include "cad/document/cad_document.h"

#include <cmath>

namespace qdmx::cad {

// ---- layers ------------------------------------------------------------------

const LayerInfo& CadDocument::layer(int n) const {
    // The result is a reference, so there is no way to report a bad number; it is clamped instead,
    // and -3 gives layer 0. The methods that return bool refuse such numbers.
    return layers_[static_cast<size_t>(std::clamp(n, 0, kLayerCount - 1))];
}

void CadDocument::rebuildLayerNames() {
    layerByName_.clear();
    // Counting down makes the lowest number win when names repeat, because a later insert replaces
    // the earlier one. If layers 2 and 7 share a name, a lookup finds 2.
    for (int i = kLayerCount - 1; i >= 0; --i) layerByName_.insert(layers_[static_cast<size_t>(i)].name, i);
}

void CadDocument::setLayer(int n, const LayerInfo& info) {
    if (n < 0 || n >= kLayerCount) return;
    // Setting equal values does nothing, so no change is signalled for them.
    if (layers_[static_cast<size_t>(n)] == info) return;
    // touchLayers runs while layers_ still holds the old values, here and in PopAttr; keep that
    // order.
    touchLayers();
    layers_[static_cast<size_t>(n)] = info;
    rebuildLayerNames();
    emit changed();
}

bool CadDocument::GetLayerNoInfo(int n, QString& name, bool& working, bool& shown, bool& pickable) const {
    if (n < 0 || n >= kLayerCount) return false;
    const LayerInfo& l = layers_[static_cast<size_t>(n)];
    name = l.name;
    // The working flag is not stored with the layer but derived from the current layer number, so
    // no two layers can have it at once.
    working = (n == attr_.layer);
    shown = l.shown;
    pickable = l.pickable;
    return true;
}

bool CadDocument::SetLayerNoInfo(int n, const QString& name, bool working, bool shown, bool pickable) {
    if (n < 0 || n >= kLayerCount) return false;
    // This replaces name and flags together, so a caller wanting to change one of them must pass
    // the present values of the others.
    setLayer(n, LayerInfo{name, shown, pickable});
    // only one layer works at a time; clearing the flag keeps the current layer
    if (working) attr_.layer = n;
    return true;
}

bool CadDocument::GetLayerNameInfo(const QString& name, int& n, bool& working, bool& shown,
                                   bool& pickable) const {
    // unnamed layers are unused ones: an empty name finds none
    if (name.isEmpty()) return false;
    // The index is rebuilt by setLayer, so a renamed layer is found under its new name at once.
    auto it = layerByName_.constFind(name);
    if (it == layerByName_.constEnd()) return false;
    n = it.value();
    QString dummy;
    return GetLayerNoInfo(n, dummy, working, shown, pickable);
}

bool CadDocument::SetLayerNameInfo(const QString& name, bool working, bool shown, bool pickable) {
    if (name.isEmpty()) return false;
    auto it = layerByName_.constFind(name);
    if (it == layerByName_.constEnd()) return false;
    // The number is taken out of the index before the call, which may rebuild the index and make
    // the iterator invalid.
    return SetLayerNoInfo(it.value(), name, working, shown, pickable);
}

// ---- current attributes --------------------------------------------------

namespace {
// Valid colours run from 0 to kPaletteSize - 1; values outside go to the nearer limit instead of
// being refused.
int clampColor(int v) { return std::clamp(v, 0, kPaletteSize - 1); }
}  // namespace

int CadDocument::LineColor() const { return attr_.lineColor; }
// The setters from here to SetDimArrowColor change only attr_ and emit no signal, since no stored
// element is altered.
void CadDocument::SetLineColor(int v) { attr_.lineColor = clampColor(v); }
int CadDocument::LineType() const { return attr_.lineType; }
// Only negative values are corrected; there is no upper limit, although GetLineTypeInfo knows just
// the types in its table.
void CadDocument::SetLineType(int v) { attr_.lineType = std::max(0, v); }
int CadDocument::LineWidth() const { return attr_.lineWidth; }
void CadDocument::SetLineWidth(int v) { attr_.lineWidth = std::clamp(v, 0, 255); }
int CadDocument::TextColor() const { return attr_.textColor; }
void CadDocument::SetTextColor(int v) { attr_.textColor = clampColor(v); }
int CadDocument::TextFrameColor() const { return attr_.text.frameColor; }
void CadDocument::SetTextFrameColor(int v) { attr_.text.frameColor = clampColor(v); }
int CadDocument::TextArrowColor() const { return attr_.text.arrowColor; }
void CadDocument::SetTextArrowColor(int v) { attr_.text.arrowColor = clampColor(v); }
int CadDocument::TextFrameType() const { return attr_.text.frameType; }
void CadDocument::SetTextFrameType(int v) { attr_.text.frameType = v; }
QString CadDocument::TextFont() const { return attr_.text.font; }
void CadDocument::SetTextFont(const QString& v) { attr_.text.font = v; }
// The size is stored as a double and rounded for this integer form, so 2.5 reads as 3. Reading it
// here and writing it back loses the fraction; TextHeightD keeps it.
int CadDocument::TextHeight() const { return static_cast<int>(std::lround(attr_.text.height)); }
void CadDocument::SetTextHeight(int v) { attr_.text.height = v; }
int CadDocument::TextWidth() const { return static_cast<int>(std::lround(attr_.text.width)); }
void CadDocument::SetTextWidth(int v) { attr_.text.width = v; }
double CadDocument::TextHeightD() const { return attr_.text.height; }
void CadDocument::SetTextHeightD(double v) { attr_.text.height = v; }
double CadDocument::TextWidthD() const { return attr_.text.width; }
void CadDocument::SetTextWidthD(double v) { attr_.text.width = v; }
int CadDocument::TextPosition() const { return attr_.text.position; }
// Positions are the nine values from 0 to 8.
void CadDocument::SetTextPosition(int v) { attr_.text.position = std::clamp(v, 0, 8); }
double CadDocument::TextAngle() const { return attr_.text.angle; }
void CadDocument::SetTextAngle(double v) { attr_.text.angle = v; }
double CadDocument::DimTextWidth() const { return attr_.dimTextWidth; }
void CadDocument::SetDimTextWidth(double v) { attr_.dimTextWidth = v; }
double CadDocument::DimTextHeight() const { return attr_.dimTextHeight; }
void CadDocument::SetDimTextHeight(double v) { attr_.dimTextHeight = v; }
int CadDocument::DimTextColor() const { return attr_.dimTextColor; }
void CadDocument::SetDimTextColor(int v) { attr_.dimTextColor = clampColor(v); }
int CadDocument::DimSlineColor() const { return attr_.dimSlineColor; }
void CadDocument::SetDimSlineColor(int v) { attr_.dimSlineColor = clampColor(v); }
int CadDocument::DimArrowColor() const { return attr_.dimArrowColor; }
void CadDocument::SetDimArrowColor(int v) { attr_.dimArrowColor = clampColor(v); }

bool CadDocument::SetHatchInfo(const QString& patternFile, const QString& name, double angle, double scale) {
    // The pattern file is reduced by patternFileBaseName before it is stored, while angle and
    // scale are kept as given.
    attr_.hatch = HatchSetting{patternFileBaseName(patternFile), name, angle, scale};
    return true;
}

bool CadDocument::GetHatchInfo(const QString& patternFile, QString& name, double& angle, double& scale) const {
    (void)patternFile;
    // There is one current hatch setting, so the file argument has no influence on the answer.
    name = attr_.hatch.name;
    angle = attr_.hatch.angle;
    scale = attr_.hatch.scale;
    return true;
}

// Despite its name this changes the current attributes, not the element: it takes them over from
// the element, including layer and group, so that later additions match it. An unknown number
// changes nothing.
bool CadDocument::SetElmAttr(int32_t elm) {
    const ElementRecord* r = record(elm);
    if (!r) return false;
    attr_.lineColor = r->color;
    attr_.lineType = r->lineType;
    attr_.lineWidth = r->lineWidth;
    attr_.layer = r->layer;
    attr_.currentGroup = r->group;
    if (const auto* s = std::get_if<StringGeom>(&r->geom)) {
        // Text elements keep their colour in the record, so it becomes the current text colour as
        // well as the line colour.
        attr_.textColor = r->color;
        attr_.text = s->attr;
    } else if (const auto* t = std::get_if<TextGeom>(&r->geom)) {
        attr_.textColor = r->color;
        attr_.text = t->attr;
    } else if (const auto* d = std::get_if<DimensionGeom>(&r->geom)) {
        // Dimension sizes and colours come from the geometry; the current text attributes are left
        // alone.
        attr_.dimTextWidth = d->textWidth;
        attr_.dimTextHeight = d->textHeight;
        attr_.dimTextColor = d->textColor;
        attr_.dimSlineColor = d->slineColor;
        attr_.dimArrowColor = d->arrowColor;
    }
    return true;
}

void CadDocument::setCurrentAttr(const CurrentAttr& a) {
    attr_ = a;
    // Only the layer is brought into range; the other values are taken over as given.
    attr_.layer = std::clamp(attr_.layer, 0, kLayerCount - 1);
}

void CadDocument::PushAttr() {
    AttrFrame f;
    f.attr = attr_;
    // The whole layer table is saved with the attributes. Frames form a stack, so brackets can be
    // nested and PopAttr restores the newest one.
    f.layers = layers_;
    attrStack_.push_back(std::move(f));
}

void CadDocument::PopAttr() {
    // A PopAttr without a matching PushAttr has no effect.
    if (attrStack_.empty()) return;
    AttrFrame f = std::move(attrStack_.back());
    attrStack_.pop_back();
    attr_ = f.attr;
    if (f.layers) {
        // the flags come back; names set inside the bracket stay
        bool differs = false;
        // The flags are compared first, so a bracket that left them alone causes neither
        // touchLayers nor a signal.
        for (int i = 0; i < kLayerCount; ++i) {
            const LayerInfo& saved = (*f.layers)[static_cast<size_t>(i)];
            const LayerInfo& cur = layers_[static_cast<size_t>(i)];
            differs = differs || saved.shown != cur.shown || saved.pickable != cur.pickable;
        }
        if (differs) {
            touchLayers();
            for (int i = 0; i < kLayerCount; ++i) {
                // Only the two flags are written and names stay untouched, so the name index needs
                // no rebuild.
                layers_[static_cast<size_t>(i)].shown = (*f.layers)[static_cast<size_t>(i)].shown;
                layers_[static_cast<size_t>(i)].pickable = (*f.layers)[static_cast<size_t>(i)].pickable;
            }
            emit changed();
        }
    }
}

int CadDocument::attrDepth() const { return static_cast<int>(attrStack_.size()); }

bool CadDocument::GetLineTypeInfo(int i, int& count, std::vector<double>& pattern, QString& name) const {
    struct LineTypeDef {
        const char* name;
        std::vector<double> pattern;
    };
    // The line type number is the index into this table, so the order of the entries must not
    // change. The first entry has an empty pattern, meaning an unbroken line.
    static const std::vector<LineTypeDef> kTypes = {
        {"実線", {}},
        {"破線", {6, 2}},
        {"点線", {1, 1.5}},
        {"一点鎖線", {10, 2, 1, 2}},
        {"二点鎖線", {10, 2, 1, 2, 1, 2}},
        {"長破線", {12, 3}},
        {"細破線", {3, 1.5}},
        {"細点線", {0.5, 1}},
    };
    // The outputs are cleared before the range test, so a false result leaves them empty. Type 0
    // also gives count 0 but returns true; type 3 gives count 4 with 10, 2, 1, 2.
    pattern.clear();
    name.clear();
    count = 0;
    if (i < 0 || i >= static_cast<int>(kTypes.size())) return false;
    name = QString::fromUtf8(kTypes[static_cast<size_t>(i)].name);
    pattern = kTypes[static_cast<size_t>(i)].pattern;
    count = static_cast<int>(pattern.size());
    return true;
}

// ---- palette and drawing area -------------------------------------------------

uint32_t CadDocument::ColorPallet(int i) const {
    // A number out of range gives 0, which is also a possible colour, so the result alone does not
    // show the error.
    if (i < 0 || i >= kPaletteSize) return 0;
    return palette_[static_cast<size_t>(i)];
}

bool CadDocument::SetColorPallet(int i, uint32_t rgb) {
    if (i < 0 || i >= kPaletteSize) return false;
    // The top byte is dropped before the comparison, so a colour differing only there counts as
    // unchanged and emits nothing.
    rgb &= 0x00FFFFFFu;
    if (palette_[static_cast<size_t>(i)] == rgb) return true;
    palette_[static_cast<size_t>(i)] = rgb;
    emit changed();
    return true;
}

bool CadDocument::SetDrawArea(double x1, double y1, double x2, double y2, double scale) {
    // One bad value refuses the whole area and keeps the previous one. The corners are stored in
    // the given order, without sorting.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        !std::isfinite(scale) || scale <= 0)
        return false;
    drawArea_ = DrawArea{x1, y1, x2, y2, scale};
    return true;
}

bool CadDocument::GetDrawArea(double& x1, double& y1, double& x2, double& y2, double& scale) const {
    x1 = drawArea_.x1;
    y1 = drawArea_.y1;
    x2 = drawArea_.x2;
    y2 = drawArea_.y2;
    scale = drawArea_.scale;
    return true;
}

}  // namespace qdmx::cad
