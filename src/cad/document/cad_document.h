#pragma once

// One drawing without display: elements, layers, groups, user areas, current
// attributes, element masks, undo and the geometry services. The view is a
// subclass (CadControl) that adds display, picking and events.
//
// Nothing throws out of this class: failures are return values (false, 0,
// a null handle).

#include "cad/document/element.h"
#include "cad/document/large_arrays.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qdmx::cad {

class SpatialIndex;
struct UndoStep;
struct UndoHistory;

class CadDocument : public QObject {
    Q_OBJECT
public:
    explicit CadDocument(QObject* parent = nullptr);
    ~CadDocument() override;

    CadDocument(const CadDocument&) = delete;
    CadDocument& operator=(const CadDocument&) = delete;

    // ---- finding ---------------------------------------------------------------
    Element DrawElement(int32_t elmNo);      // Nothing when absent
    ElementList DrawElements();              // all, ascending numbers
    ElementList GroupElements(const QString& name);   // members without the group element; Nothing when no group
    Element GroupElement(const QString& name);        // Nothing when no group
    ElementList LayerElements(int layer);             // empty (never Nothing) for 0..255
    void ClearElementMask();
    // kind 1 type, 2 layer, 3 colour, 4 line type, 5 line width; all
    // conditions hold together, the values of one call are alternatives.
    bool SetElementMask(int kind, int count, const std::vector<int>& values);
    bool SetElementMask(int kind, int count, int value);
    ElementList MaskedElements();
    bool passesMask(int32_t elmNo) const;
    bool passesMask(const ElementRecord& rec) const;
    int32_t lastElmNo() const;               // highest existing number, 0 when empty
    int elementCount() const;

    // ---- adding (current attributes, working layer, current group; 0 = refused)
    int32_t AddPoint(double x, double y);
    int32_t AddLine(double x1, double y1, double x2, double y2);
    int32_t AddArc(double xs, double ys, double xm, double ym, double xe, double ye);
    int32_t AddArc2(double cx, double cy, double r, double sa, double ea);
    int32_t AddPoly(int n, const std::vector<double>& X, const std::vector<double>& Y);
    int32_t AddString(int n, const std::vector<double>& X, const std::vector<double>& Y,
                      const QString& text);
    int32_t AddString(int n, double x, double y, const QString& text);
    int32_t AddLenDim(int kind, int na, const std::vector<double>& Xa, const std::vector<double>& Ya,
                      int nb, const std::vector<double>& Xb, const std::vector<double>& Yb,
                      const QString& text);
    // The image is read into the drawing; the file may be deleted afterwards.
    int32_t AddBitmap(const QString& file, double x1, double y1, double x2, double y2);
    // The same from the image file's bytes; a reader that made them itself
    // gives their format and size, otherwise (0) they are read from the bytes.
    int32_t AddBitmapData(const QByteArray& data, const QString& format, int pixelWidth, int pixelHeight,
                          double x1, double y1, double x2, double y2);
    int32_t AddPart(const QString& name, double x, double y, double angle, double param,
                    double scale, bool flag);
    bool LoadPartFile(const QString& path);
    int32_t AddHatchElm(double refX, double refY, int count, const std::vector<int32_t>& list);
    int32_t AddHatchPoly(int n, const std::vector<double>& X, const std::vector<double>& Y);
    // Adds an island to a hatch; returns the hatch's new number.
    int32_t AddPolyElm(int32_t hatch, int n, const std::vector<double>& X, const std::vector<double>& Y);
    int32_t AddPaintElm(int count, const std::vector<int32_t>& list, uint32_t rgb);
    int32_t AddPaintPoly(int n, const std::vector<double>& X, const std::vector<double>& Y, uint32_t rgb);

    // ---- editing -------------------------------------------------------------------
    bool Delete(int count, const std::vector<int32_t>& list);
    bool Delete(int count, int32_t elmNo);
    bool Delete(int count, const Element& elm);
    bool EditMove(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                  double scale, bool mirror, double tx, double ty);
    bool EditMoveEx(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                    double sx, double sy, bool mirror, double tx, double ty);
    bool EditCopy(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                  double scale, bool mirror, double tx, double ty);
    bool EditCopy(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                  double scale, double tx, double ty);
    bool EditOffset(int count, const std::vector<int32_t>& list, double distance);
    // Pairs of the last renumbering; returns the pair count, fills at most `capacity`.
    int GetUpdatedElmNo(int capacity, std::vector<int32_t>& oldNos, std::vector<int32_t>& newNos) const;
    // In place; -1 keeps a value.
    bool ChangeElmAttr(int32_t elm, int color, int lineType, int lineWidth, int layer);
    // As ChangeElmAttr, and renumbers; returns the new number (0 = failure).
    int32_t AttrDirectChange(int32_t elm, int color, int lineType, int lineWidth, int layer);
    bool SetVisible(int32_t elm, bool visible);
    bool SetZOrder(int32_t elm, int z);     // 1 front, 2 back
    // Brings the elements to the front in this order, drawn as after
    // SetZOrder(elm, 1) on each in turn, but changes the order of only those
    // out of place (a restack after one new room moves that room's elements).
    // Each element once; absent numbers are skipped. The number of elements
    // whose order changed.
    int bringToFront(const std::vector<int32_t>& order);
    double GetDrawOrder(int32_t elm) const;
    bool SetElmFlag1(int32_t elm, bool v);
    bool SetPaintColor(int32_t elm, uint32_t rgb);
    bool SetAttr(int32_t elm, int color, int lineType, int lineWidth, double real, int layer);
    void GetAttr(int32_t elm, int& color, int& lineType, int& lineWidth, double& real, int& layer) const;

    // ---- groups ------------------------------------------------------------------
    void SetCurrentGroup(const QString& name);   // creates the group at once
    QString GetCurrentGroup() const;
    int32_t SetGroup(int32_t elm, const QString& name);  // new number, 0 = failure
    QString GetGroup(int32_t elm) const;
    QString GetGroupData(int32_t groupElm) const;
    bool GetGroupData(int32_t groupElm, QString& name) const;
    bool groupExists(const QString& name) const;
    int32_t groupElementNo(const QString& name) const;  // 0 when none
    std::vector<QString> groupNames() const;             // sorted

    // ---- layers ------------------------------------------------------------------
    bool GetLayerNoInfo(int n, QString& name, bool& working, bool& shown, bool& pickable) const;
    bool SetLayerNoInfo(int n, const QString& name, bool working, bool shown, bool pickable);
    bool GetLayerNameInfo(const QString& name, int& n, bool& working, bool& shown, bool& pickable) const;
    bool SetLayerNameInfo(const QString& name, bool working, bool shown, bool pickable);
    int GetLayerCount() const { return kLayerCount; }

    // ---- current attributes --------------------------------------------------
    int LineColor() const;          void SetLineColor(int v);
    int LineType() const;           void SetLineType(int v);
    int LineWidth() const;          void SetLineWidth(int v);
    int TextColor() const;          void SetTextColor(int v);
    int TextFrameColor() const;     void SetTextFrameColor(int v);
    int TextArrowColor() const;     void SetTextArrowColor(int v);
    int TextFrameType() const;      void SetTextFrameType(int v);
    QString TextFont() const;       void SetTextFont(const QString& v);
    int TextHeight() const;         void SetTextHeight(int v);     // rounded
    int TextWidth() const;          void SetTextWidth(int v);      // rounded
    double TextHeightD() const;     void SetTextHeightD(double v);
    double TextWidthD() const;      void SetTextWidthD(double v);
    int TextPosition() const;       void SetTextPosition(int v);
    double TextAngle() const;       void SetTextAngle(double v);   // never normalised
    double DimTextWidth() const;    void SetDimTextWidth(double v);
    double DimTextHeight() const;   void SetDimTextHeight(double v);
    int DimTextColor() const;       void SetDimTextColor(int v);
    int DimSlineColor() const;      void SetDimSlineColor(int v);
    int DimArrowColor() const;      void SetDimArrowColor(int v);
    bool SetHatchInfo(const QString& patternFile, const QString& name, double angle, double scale);
    bool GetHatchInfo(const QString& patternFile, QString& name, double& angle, double& scale) const;
    // Copies the element's colour, line and text attributes, layer and group
    // (not the hatch setting) to the current attributes.
    bool SetElmAttr(int32_t elm);
    void PushAttr();
    void PopAttr();                 // an unmatched pop does nothing
    int attrDepth() const;
    // Line types: 0 solid; fills the dash pattern (mm, on/off) and the name.
    bool GetLineTypeInfo(int i, int& count, std::vector<double>& pattern, QString& name) const;

    // ---- palette and drawing area (saved with the drawing) ---------------------
    uint32_t ColorPallet(int i) const;          // 0x00BBGGRR, 0 when out of range
    bool SetColorPallet(int i, uint32_t rgb);
    bool SetDrawArea(double x1, double y1, double x2, double y2, double scale);
    bool GetDrawArea(double& x1, double& y1, double& x2, double& y2, double& scale) const;

    // ---- drawing user area (the system area) -----------------------------------
    int16_t GetUserAreaInt(int offset) const;
    bool SetUserAreaInt(int offset, int16_t v);
    int32_t GetUserAreaLong(int offset) const;
    bool SetUserAreaLong(int offset, int32_t v);
    double GetUserAreaDouble(int offset) const;
    bool SetUserAreaDouble(int offset, double v);
    QString GetUserAreaStr(int offset) const;
    bool SetUserAreaStr(int offset, const QString& s);
    int GetUserAreaSize() const;

    // ---- element user areas by number ------------------------------------------
    int16_t GetElmUserAreaInt(int32_t elm, int offset) const;
    bool SetElmUserAreaInt(int32_t elm, int offset, int16_t v);
    int32_t GetElmUserAreaLong(int32_t elm, int offset) const;
    bool SetElmUserAreaLong(int32_t elm, int offset, int32_t v);
    double GetElmUserAreaDouble(int32_t elm, int offset) const;
    bool SetElmUserAreaDouble(int32_t elm, int offset, double v);
    QString GetElmUserAreaStr(int32_t elm, int offset) const;
    bool SetElmUserAreaStr(int32_t elm, int offset, const QString& s);
    int GetElmUserAreaSize(int32_t elm) const;

    // ---- element readers by number (the handle forwards here) -------------------
    bool GetLineData(int32_t elm, double& x1, double& y1, double& x2, double& y2) const;
    bool GetArcData(int32_t elm, double& cx, double& cy, double& r, double& sa, double& ea) const;
    bool GetPolyData(int32_t elm, int& n, int capacity, std::vector<double>& X, std::vector<double>& Y) const;
    bool GetTextStringData(int32_t elm, int& n, int capacity, std::vector<double>& X,
                           std::vector<double>& Y, QString& text) const;
    bool GetArea(int32_t elm, double& x1, double& y1, double& x2, double& y2) const;
    bool GetDimKind(int32_t elm, int& kind) const;
    bool GetDimData(int32_t elm, int& kind, int& na, int capA, std::vector<double>& Xa,
                    std::vector<double>& Ya, int& nb, int capB, std::vector<double>& Xb,
                    std::vector<double>& Yb, QString& text) const;
    uint32_t GetPaintColor(int32_t elm) const;

    // ---- undo ----------------------------------------------------------------------
    // Closes the open step; true when it changed something and was kept.
    bool BeginCmd();
    bool Undo();
    bool Redo();
    bool canUndo() const;
    bool canRedo() const;
    // Elements recorded whole in this document's part of the newest closed
    // step (its memory follows this; draw-order changes count apart).
    int undoStepElementCount() const;
    int undoStepOrderCount() const;
    // A rough count of the bytes the closed steps hold.
    size_t undoHistoryBytes() const;
    // Makes this document share `other`'s undo history: a step then holds
    // what changed in either, BeginCmd on either closes it, Undo and Redo on
    // either revert and reapply it on both, and the step limit drops the
    // oldest step of both. This document's own steps are dropped.
    void shareUndoHistory(CadDocument& other);
    // Drops this document's open step and its part of every step, as a load
    // does: what was set up with the drawing is no change to undo.
    void clearUndoHistory();
    // Elements, groups, the current group, the system area, the selection and
    // the undo history; layers, the drawing area, the palette and the element
    // mask stay as set.
    void Clear();

    // ---- geometry services (no drawing change) -------------------------------------
    double Get2PDist(double x1, double y1, double x2, double y2) const;
    double GetVectAngle(double dx, double dy) const;                          // [0, 360)
    double GetVectAngle2(double dx1, double dy1, double dx2, double dy2) const;  // [-180, 180), left +
    void GetAngPos(double x, double y, double angle, double dist, double& ox, double& oy) const;
    // 0 foot within the segment, 1 beyond it (still the foot on the line).
    int GetOnPoint(double x1, double y1, double x2, double y2, double px, double py,
                   double& fx, double& fy) const;
    // 0 on the element, 1 outside, -1 none (unsupported type, arc centre, absent).
    int GetOnPointElm(int32_t elm, double x, double y, double& fx, double& fy) const;
    bool GetIntersectPoint(int32_t e1, int32_t e2, int& n1, int max1, std::vector<double>& X1,
                           std::vector<double>& Y1, int& n2, int max2, std::vector<double>& X2,
                           std::vector<double>& Y2) const;
    // kinds 2 line (x1, y1, x2, y2), 4 arc (cx, cy, r, sa, ea)
    bool GetIntersectPoint2(int kind1, const std::vector<double>& d1, int kind2,
                            const std::vector<double>& d2, int& n1, int max1, std::vector<double>& X1,
                            std::vector<double>& Y1, int& n2, int max2, std::vector<double>& X2,
                            std::vector<double>& Y2) const;
    bool PointInElm(double x, double y, int count, const std::vector<int32_t>& list) const;
    bool PointInPoly(double x, double y, int n, const std::vector<double>& X, const std::vector<double>& Y) const;
    void GetAreaSizePoly(int n, const std::vector<double>& X, const std::vector<double>& Y,
                         double& area, double& perimeter) const;
    bool GetAreaSizeElm(int count, const std::vector<int32_t>& list, double& area, double& perimeter) const;
    // Selects the elements on pickable layers that cross or touch `elm`; returns the count.
    int SelectCrossElm(bool flag, int32_t elm);
    // The same as a query, without touching the selection.
    std::vector<int32_t> crossingElements(int32_t elm) const;
    // Elements whose boxes meet the box (any order); for picks.
    std::vector<int32_t> elementsInBox(double x1, double y1, double x2, double y2) const;

    // ---- the selection (held here so that editing can keep it consistent) -----------
    ElementList SelectElements();
    void ClearSelect();
    void AddSelect(int32_t elm);
    void RemoveSelect(int32_t elm);
    void setSelection(const std::vector<int32_t>& nos);
    const std::vector<int32_t>& selection() const { return selection_; }
    bool isSelected(int32_t elm) const { return selected_.count(elm) != 0; }

    // ---- the native file and the element clipboard (native_file.cpp, clipboard.cpp)
    bool LoadFile(const QString& path);
    bool SaveFile(const QString& path);
    bool CopyToClipboard(int count, const std::vector<int32_t>& list, double baseX, double baseY);
    bool CanPaste() const;
    bool PasteFromClipboard(double x, double y, double angle, double scale);
    void ClearClipboard();

    // ---- low-level access for the file, the clipboard and the view -----------------
    const ElementRecord* record(int32_t elmNo) const;   // nullptr when absent
    // Calls f for every element in ascending number order.
    void forEachRecord(const std::function<void(const ElementRecord&)>& f) const;
    // Inserts a copy with a fresh number (rec.elmNo is ignored). The group is
    // joined as recorded; for a group element the group is registered. Returns
    // the new number, 0 when refused (bad layer, a non-finite coordinate, a
    // second group element of a name). A colour outside the palette becomes 0.
    int32_t insertRecord(ElementRecord rec);
    // Inserts a loader's records as insertRecord inserts each (the same
    // checks, numbers and signals), but takes them where they lie instead of
    // moving each. `progress` is told how many are done every tenth; false
    // stops the inserting (what went in stays, for the load to take back).
    // Refused records are counted in `refused`. False when stopped.
    bool insertRecords(std::vector<ElementRecord>&& recs, size_t* refused,
                       const std::function<bool(size_t done)>& progress = {});
    // Replaces an existing element's record in place (same number).
    bool replaceRecord(const ElementRecord& rec);
    // Renumbers an element to a fresh number; returns it (0 = absent).
    int32_t renumber(int32_t elmNo);
    // Creates the group (with its group element on `layer`, -1 = working layer)
    // if absent; returns the group element's number.
    int32_t ensureGroup(const QString& name, int layer = -1);
    const LayerInfo& layer(int n) const;                 // n clamped to 0..255
    void setLayer(int n, const LayerInfo& info);
    const std::array<LayerInfo, kLayerCount>& layers() const { return layers_; }
    const CurrentAttr& currentAttr() const { return attr_; }
    void setCurrentAttr(const CurrentAttr& a);
    const QByteArray& systemArea() const { return systemArea_; }
    void setSystemArea(const QByteArray& bytes);
    const std::array<uint32_t, kPaletteSize>& palette() const { return palette_; }
    const DrawArea& drawArea() const { return drawArea_; }
    const std::map<QString, PartDefGeom>& partDefinitions() const { return partDefs_; }
    void setPartDefinition(const PartDefGeom& def);
    // Moves the whole content of `source` (elements, layers, groups, system
    // area, palette, drawing area, attributes, part definitions) into this
    // document, numbering the elements above those ever used here, in the
    // source's order. The undo history and the selection are dropped and
    // `source` is left empty. Used to load atomically: fill a temporary
    // document, and replace only when it is complete.
    void replaceContent(CadDocument& source);
    // An empty document numbers on from `target`'s next number, so that
    // replaceContent into `target` keeps the numbers and hands the built
    // indexes over instead of building them again.
    void numberAfter(const CadDocument& target);
    // Room for `n` more elements in the lookups, for a loader that knows its count.
    void reserveElements(size_t n);
    // Whether every index agrees with the element records (for tests); the
    // first disagreement is described in `why`.
    bool checkIndexes(QString* why = nullptr) const;
    // Raises OnProgress; false when a handler asked the running load to stop
    // (cancelProgress), which the load then does, leaving the drawing as before.
    bool reportProgress(int percent);
    // For a progress handler: the load that reported stops.
    void cancelProgress() { cancelAsked_ = true; }

    // A file load's additions as one change. Until commit the elements go in
    // without a signal each and without undo recording; commit ends the
    // history (as every load does) and raises one wholesale change, so that
    // a view builds its index once, packed. Left without commit (a failed or
    // cancelled load), it takes every addition back: elements, layers,
    // attributes, part definitions and the numbering are as before, and no
    // view has seen any of it. A bulk load inside another one joins it.
    class BulkLoad {
    public:
        explicit BulkLoad(CadDocument& doc);
        ~BulkLoad();
        BulkLoad(const BulkLoad&) = delete;
        BulkLoad& operator=(const BulkLoad&) = delete;
        void commit();

    private:
        struct Saved;
        void finish();
        CadDocument& doc_;
        std::unique_ptr<Saved> saved_;  // null when joined to an outer load
        bool done_ = false;
    };
    bool inBulkLoad() const { return bulkDepth_ > 0; }
    // Undo recording; a temporary document filled by a loader may switch it
    // off to save the memory of a step nobody will undo.
    bool undoRecording() const { return recordUndo_; }
    void setUndoRecording(bool on);

signals:
    void elementAdded(int32_t elmNo);
    void elementChanged(int32_t elmNo);
    void orderChanged(int32_t elmNo);  // only its draw order
    void elementRemoved(int32_t elmNo);
    void changed();                 // wholesale change (load, clear, undo, redo)
    void selectionChanged();
    void progress(int percent);

protected:
    ElementRecord* mutableRecord(int32_t elmNo);
    // Fills a new record's header from the current attributes.
    ElementRecord newRecord(Geometry g) const;
    // Records the state before a change into the open undo step.
    void touchElement(int32_t elmNo);
    void touchSystemArea();
    void touchLayers();
    void touchOrder(int32_t elmNo, int64_t zOrder);
    void setOrderRaw(ElementRecord& rec, int64_t zOrder);

private:
    friend class Element;

    struct GroupIndex {
        int32_t groupElm = 0;
        std::set<int32_t> members;
    };
    struct MaskCond {
        int kind = 0;
        std::vector<int> values;
    };

    int32_t add(Geometry g);
    int32_t addRecordRaw(ElementRecord rec);            // index + signal, no checks
    bool admitRecord(ElementRecord& rec);                // insertRecord's checks; numbers it
    void placeRecord(ElementRecord* stored);             // indexes a stored record, signals
    void removeRaw(int32_t elmNo);
    // layerList false leaves the layer's number list alone (a record
    // replaced on its own layer)
    void indexRecord(const ElementRecord& rec, bool layerList = true);
    void unindexRecord(const ElementRecord& rec, bool layerList = true);
    void mapSelection(int32_t oldNo, int32_t newNo);
    void pruneSelection();  // drops numbers that no longer exist
    bool moveOrCopy(int count, const std::vector<int32_t>& list, const Affine& m, bool copy);
    int32_t renumberRaw(int32_t elmNo);
    bool userAreaWrite(QByteArray& area, int offset, const QByteArray& bytes);
    void clearContentRaw();
    void rebuildLayerNames();
    bool closeStep();
    std::unique_ptr<UndoStep> takeOpenStep();  // null when nothing changed
    void applyStep(const UndoStep& step, bool forward);
    std::vector<Edge> chainOf(int count, const std::vector<int32_t>& list, bool& ok) const;

    // The records, in chunks that never move (the lookups below point into
    // them); a removed record's place is taken by a later one. One allocation
    // per chunk, not per element, so that a load does not pay one each.
    class RecordStore {
    public:
        ElementRecord* put(ElementRecord&& rec);
        // Keeps the records where they lie: their vector becomes a chunk.
        // The first of them; the others follow it.
        ElementRecord* adopt(std::vector<ElementRecord>&& recs);
        void drop(ElementRecord* rec);
        void clear();
        void swap(RecordStore& o) noexcept;
    private:
        static constexpr size_t kChunk = 512;
        // never grown past their capacity, so that the records stay put
        std::vector<std::vector<ElementRecord>> chunks_;
        size_t open_ = SIZE_MAX;  // the chunk put fills (none yet)
        std::vector<ElementRecord*> free_;
    };
    RecordStore store_;
    size_t count_ = 0;
    // Calls f for every record in ascending number order, from the number
    // lookup; by position, so that f may add or remove elements.
    template <typename F> void forEachByNumber(F&& f) const {
        for (size_t i = 0; i < byNo_.size(); ++i)
            if (const ElementRecord* r = byNo_[i].rec) f(*r);
    }
    // DrawElements is asked often between changes; its list is kept until the next add or removal
    mutable std::shared_ptr<const std::vector<int32_t>> allNumbers_;
    struct Slot {
        ElementRecord* rec = nullptr;
        uint32_t key = 0;  // position in keys_
    };
    // By number: numbers are handed out one after another and never reused,
    // so a vector indexed by them is dense (rec null: no such element). It
    // ends at the highest existing number.
    LargeVector<Slot> byNo_;
    Slot& slotFor(int32_t elmNo);  // grows the vector to hold elmNo
    // The mask-relevant header of every element, packed for fast scans;
    // removed ones are left as holes (no = 0) until the next scan compacts.
    // It also points at the record: walking this vector in number order
    // is much faster than walking the map's nodes.
    struct MaskKey {
        int32_t no;
        int16_t type, layer, color;
        int32_t lineType, lineWidth;
        const ElementRecord* rec;
    };
    LargeVector<MaskKey> keys_;
    size_t deadKeys_ = 0;
    mutable int walking_ = 0;  // forEachRecord over keys_ in progress
    int32_t lastKeyNo_ = 0;
    bool keysSorted_ = true;
    static MaskKey keyOf(const ElementRecord& rec);
    void compactKeys();
    // The numbers on each layer. An element's number is appended as it
    // arrives (so the list mostly stays in order); a removal or a move to
    // another layer only marks the list untidy, and the next read sorts it,
    // drops repeats and keeps only the numbers whose records are on the layer.
    struct LayerList {
        std::vector<int32_t> nos;
        size_t live = 0;      // elements on the layer
        bool sorted = true;
        bool untidy = false;  // may hold numbers no longer on the layer
    };
    mutable std::array<LayerList, kLayerCount> layerIndex_;
    const std::vector<int32_t>& layerNumbers(int layer) const;  // tidied, ascending
    QHash<QString, GroupIndex> groups_;
    // Built on the first box query and kept up to date from then on, so that
    // a document filled by a loader and never searched never builds it.
    std::unique_ptr<SpatialIndex> spatial_;
    mutable bool spatialBuilt_ = false;
    const SpatialIndex& spatial() const;
    int32_t nextNo_ = 1;
    int64_t zFront_ = 0;
    int64_t zBack_ = 0;

    std::array<LayerInfo, kLayerCount> layers_;
    QHash<QString, int> layerByName_;
    CurrentAttr attr_;
    struct AttrFrame {
        CurrentAttr attr;
        std::optional<std::array<LayerInfo, kLayerCount>> layers;
    };
    std::vector<AttrFrame> attrStack_;
    std::vector<MaskCond> mask_;
    QByteArray systemArea_;
    std::array<uint32_t, kPaletteSize> palette_{};
    DrawArea drawArea_;
    std::map<QString, PartDefGeom> partDefs_;

    std::vector<std::pair<int32_t, int32_t>> updated_;
    std::vector<int32_t> selection_;
    std::unordered_set<int32_t> selected_;  // the same numbers, for O(1) membership

    std::unique_ptr<UndoStep> open_;
    std::shared_ptr<UndoHistory> history_;
    bool recordUndo_ = true;
    int bulkDepth_ = 0;
    bool bulkBlocks_ = false;  // the outermost bulk load blocked the signals
    bool cancelAsked_ = false;
};

}  // namespace qdmx::cad
