#pragma once

// One drawing control instance: the document plus everything about showing
// it and taking input on it (view area, display properties, selection
// display, rubber bands, drags, grips, marks, the angle constraint, snapping,
// printing and the events). A control without a CadView attached is a
// "hidden control": it keeps all state, and repaint requests do nothing.
//
// Several CadViews may show one control; they share its view area (each
// fits it to its own aspect ratio) and raise the control's events.

#include "cad/document/cad_document.h"
#include "cad/view/view_geometry.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPainter;

namespace qdmx::cad {

class CadView;
class RenderIndex;


// The selection as a collection, with the narrowing the callers use.
class SelectList : public ElementList {
public:
    SelectList() = default;
    SelectList(CadDocument* doc, std::vector<int32_t> numbers)
        : ElementList(doc, numbers), doc_(doc) {}
    // The selected elements that belong to the group, in selection order.
    ElementList GroupItems(const QString& name) const;

private:
    CadDocument* doc_ = nullptr;
};

// A display-only look of one element (DispElement); -1 keeps a value.
struct DisplayOverride {
    int color = -1;
    int lineType = -1;
    int width = -1;
};

// A temporary display object (AddMarkLine, AddMarkArc): not an element.
struct Mark {
    bool isArc = false;
    LineGeom line;
    ArcGeom arc;
    int color = 1;
    int lineType = 0;
    int width = 0;
};

struct GripSet {
    int kind = 0;                  // 0 move grips, 2 rotation grip
    std::vector<int32_t> members;  // the elements the grips act on
    std::vector<Pt> points;        // kind 2: 0..3 handles, 4 the centre
    // kind 0: the element and the index of its own grip point, per point
    std::vector<std::pair<int32_t, int>> refs;
};

class CadControl : public CadDocument {
    Q_OBJECT
public:
    explicit CadControl(QObject* parent = nullptr);
    ~CadControl() override;

    // ---- view area -------------------------------------------------------------
    // The window shown, corners in any order; the view fits it to its aspect
    // ratio around its centre. False for an empty window.
    bool SetViewArea(double x1, double y1, double x2, double y2);
    // The window actually shown (fitted to the first view, or to the size a
    // hidden control assumes).
    bool GetViewArea(double& x1, double& y1, double& x2, double& y2) const;
    // Shows the visible elements of the shown layers, or the drawing area
    // when there are none.
    void ZoomFit();
    void ReDraw();
    // True suspends repainting until it is set False. A Boolean, as the
    // callers use it: they remember the old value and put it back, so nested
    // brackets resume drawing when the outermost one ends. (A counter would
    // stay locked for ever when a helper restores True inside a bracket.)
    bool DrawLock() const { return drawLock_ || lockDepth_ > 0; }
    void SetDrawLock(bool lock);
    // Counted locks for our own code: drawing resumes when the last push is
    // popped and the Boolean lock is off. An unmatched pop does nothing.
    void PushDrawLock();
    void PopDrawLock();

    // ---- display properties ------------------------------------------------------
    int BackColorNo() const { return backColorNo_; }
    void SetBackColorNo(int v);
    int BackColorNo2() const { return backColorNo2_; }
    void SetBackColorNo2(int v) { backColorNo2_ = v; }
    int RubberColorNo() const { return rubberColorNo_; }
    void SetRubberColorNo(int v);
    int CursorColorNo() const { return cursorColorNo_; }
    void SetCursorColorNo(int v);
    int SelectColorNo() const { return selectColorNo_; }
    void SetSelectColorNo(int v);
    int CursorType() const { return cursorType_; }   // 2048 pick cursor, 0 default
    void SetCursorType(int v);
    int PickSize() const { return pickSize_; }       // pixels
    void SetPickSize(int v) { pickSize_ = v < 1 ? 1 : v; }
    int SelectMode() const { return selectMode_; }
    void SetSelectMode(int v) { selectMode_ = v; }
    // 1 takes input, 2 refuses it. Stored only: the callers filter, so the
    // events are raised either way.
    int InputMode() const { return inputMode_; }
    void SetInputMode(int v) { inputMode_ = v; }
    int InitMode235() const { return initMode235_; }
    void SetInitMode235(int v) { initMode235_ = v; }
    bool InitFlag204() const { return initFlag204_; }
    void SetInitFlag204(bool v) { initFlag204_ = v; }
    bool InitFlag281() const { return initFlag281_; }
    void SetInitFlag281(bool v) { initFlag281_ = v; }
    // Pen width of each width number, in screen pixels (0..255).
    int LineWidthSize(int i) const;
    void SetLineWidthSize(int i, int v);
    // The first view's geometry in pixels (a hidden control reports the size
    // it assumes, at 0, 0).
    int Width() const;
    int Height() const;
    int Left() const;
    int Top() const;
    bool Visible() const;
    void SetVisible(bool v);
    using CadDocument::SetVisible;  // an element's visibility
    // Keyboard focus to the first view; raises OnGotFocus.
    void SetFocus();
    // The distance read-out's base point.
    void SetDistCoord(double x, double y) { distBase_ = {x, y}; }
    Pt distCoord() const { return distBase_; }

    // ---- picking and the selection ------------------------------------------------
    // Equal corners: a point pick within the PickSize aperture, nearest first.
    // Otherwise every element inside, crossing or touching the window (a
    // window of zero width works), in ascending number order. Only visible
    // elements of shown, pickable layers. The result replaces the selection.
    int Select(bool flag, double x1, double y1, double x2, double y2);
    // The same over the elements that pass the element mask.
    int MaskedSelect(bool flag, double x1, double y1, double x2, double y2);
    // What Select (MaskedSelect when masked) would take, in the same order,
    // leaving the selection alone.
    std::vector<int32_t> pickElements(bool masked, double x1, double y1, double x2, double y2) const;
    // Whether a window pick (unequal corners) would take the element.
    bool windowTakes(int32_t elm, bool masked, double x1, double y1, double x2, double y2) const;
    SelectList SelectElements();
    // Empties the selection and removes the candidate marks.
    void ClearSelect();
    void AddSelect(int32_t elm);
    void AddSelect(const Element& elm) { AddSelect(elm.ElmNo()); }
    // Shows the element as a candidate and takes it out of the selection.
    void AddCandidate(int32_t elm);
    void AddCandidate(const Element& elm) { AddCandidate(elm.ElmNo()); }
    // Display-only look; -1 keeps a value; (-1, -1, -1) is the normal
    // display (also ends a candidate mark). Persists until reset.
    void DispElement(int32_t elm, int color, int lineType, int width);
    void DispElement(const Element& elm, int color, int lineType, int width) {
        DispElement(elm.ElmNo(), color, lineType, width);
    }
    bool isCandidate(int32_t elm) const { return candidates_.count(elm) != 0; }
    const DisplayOverride* displayOverride(int32_t elm) const;

    // ---- rubber bands --------------------------------------------------------------
    // Anchor `index` (1-based, up to 1000).
    bool SetFixedPoint(int index, double x, double y);
    // 1 line from point 1, 5 arc through points 1 and 2, 7 rectangle from
    // point 1, 8 polyline through points 1..n; each to the cursor.
    bool SetRubber(int kind);
    void ResetRubber();
    int rubberKind() const { return rubber_; }
    const std::vector<Pt>& fixedPoints() const { return fixed_; }

    // ---- drags -----------------------------------------------------------------------
    // The elements follow the cursor, (bx, by) on it, turned, scaled and
    // mirrored as EditMove would. A copy is taken: the drawing is not
    // changed, and hidden or later deleted elements still show.
    bool SetDrag(int count, const std::vector<int32_t>& list, double bx, double by, double angle,
                 double scale, bool mirror);
    // The named part follows the cursor.
    bool SetPartDrag(const QString& name, double angle, double param, double scale, bool flag);
    // A rectangle w x h follows the cursor with its lower-left corner on it.
    bool SetAreaDrag(double w, double h);
    // The rectangle (x1, y1)-(x2, y2) relative to the cursor; the last three
    // values are kept as given.
    bool SetAreaDrag(double x1, double y1, double x2, double y2, double a, double b, double c);
    void ResetDrag();
    bool dragActive() const { return drag_.active; }
    // The dragged records as they stand at the cursor now (kept until the
    // cursor or the drag changes).
    const std::vector<ElementRecord>& dragPreview() const;

    // ---- grips -------------------------------------------------------------------------
    // Kind 0: move grips on the elements' points, dragged by the user in the
    // view; always set number 0 (a new call replaces it). Kind 2: a rotation
    // grip around the elements (handles 0..3 at the corners of their box, 4
    // the centre); returns a new set number. -1 on failure.
    int SetGrip(int kind, int count, const std::vector<int32_t>& list);
    int GetGripPoint(int set, int capacity, std::vector<double>& X, std::vector<double>& Y) const;
    // True when (x, y) lies on a grip point; a rotation grip hit is armed and
    // carried out with the next button-down.
    bool IsGripHit(double x, double y);
    void ResetGrip(int set);
    const std::map<int, GripSet>& grips() const { return grips_; }
    // The rotation grip waiting for its click: its centre, when one is armed.
    std::optional<Pt> armedGripCentre() const;

    // ---- marks -----------------------------------------------------------------------
    int AddMarkLine(int reserved, int color, int lineType, int width, double x1, double y1, double x2,
                    double y2);
    int AddMarkArc(int reserved, int color, int lineType, int width, double cx, double cy, double r,
                   double sa, double ea);
    bool DeleteMark(int n);
    void MarkClear();
    const std::map<int, Mark>& marks() const { return marks_; }

    // ---- angle constraint, cursor, snap ----------------------------------------------
    void SetAngleInfo(double bx, double by, double startAngle, double step);
    bool GetAngleInfo(double& bx, double& by, double& startAngle, double& step) const;
    void SetAngleMode(bool on);
    bool GetAngleMode() const { return angleMode_; }
    // The point moved onto the nearest constraint ray (unchanged when off).
    Pt constrain(Pt p) const;
    bool GetCurPos(double& x, double& y) const;
    // The nearest end point, vertex, arc end or intersection of the visible
    // elements of shown layers. With `limit` only within the pick aperture,
    // else the click point comes back; without it the nearest one anywhere
    // (the click point in an empty drawing). True when a point was found.
    // Mid points and the nearest point on an element are left out on
    // purpose: the plan's Ctrl-click takes any snap point within one pick
    // size as final, and near the middle of a room line it must fall through
    // to its own foot-point search (which looks only at its layers); the
    // measuring view's Ctrl-click wants the end point of a drawn line.
    bool GetSnapPoint(bool limit, double x, double y, double& sx, double& sy);

    // ---- exchange files (cad_control_files.cpp) ---------------------------------------
    // The control's own forms of the free functions of cad/io/dxf_io.h,
    // jww_io.h and sxf_io.h. Loads add the file's elements to this drawing
    // (numbered above every existing number) and leave it as it was on
    // failure; saves go through the safe write. Each call sets
    // LastFileError: the reason of a failure, "" after a success. The
    // layer maps are kept on the drawing until replaced or cleared;
    // LoadFile, SaveFile and Clear leave them alone.
    bool LoadDXFFile(const QString& path, QString* error = nullptr);
    bool LoadJwcFile(const QString& path, QString* error = nullptr);   // JWC and JWW
    bool LoadSXFFile(const QString& path, QString* error = nullptr);   // SFC and P21
    bool SaveDXFFile(const QString& path, QString* error = nullptr);
    bool SaveJWCFile(const QString& path, QString* error = nullptr);   // ".jwc" writes JWC, else JWW
    bool SaveSXFFile(const QString& path, QString* error = nullptr);   // SFC whatever the extension
    // Import ("*" -> "Read") and export (the shown layers onto themselves)
    // map of DXF and SXF, also honoured by the JWW/JWC writer.
    bool SetDXFImportLayer(const QStringList& srcNames, const QStringList& dstNames);
    void ClearDXFImportLayer();
    // File layer (group * 16 + layer) -> drawing layer, for JWW/JWC loads.
    bool SetJWCImportLayer(const std::vector<int>& map);
    bool SetJWCImportLayer(int upperIndex, const std::vector<int>& map);
    void ClearJWCImportLayer();
    // Why the last file call (LoadFile, SaveFile, the clipboard and the
    // exchange files above) failed; "" after a success.
    QString LastFileError() const;

    // ---- printing ------------------------------------------------------------------------
    // Draws the shown layers on the painter's device at real scale: `factor`
    // paper mm per drawing mm, the drawing point (originX, originY) at the
    // lower-left corner of the printable area. No background. False when the
    // painter is not active.
    bool PrintOut(QPainter* painter, double originX, double originY, double factor);

    // Empties the drawing and ends selection, candidates, marks, drag, rubber
    // band and grips.
    void Clear();

    // ---- for the views, the renderer and tests ---------------------------------------------
    // Drawing millimetres per pixel of the first view (or the assumed size).
    double mmPerPixel() const;
    double pickRadiusMm() const { return pickSize_ * mmPerPixel() / 2.0; }
    QSize viewportSize() const;
    // The window fitted to a viewport of that size.
    QRectF fittedArea(QSize px) const;
    // Renders what a view of that size shows (drawing and feedback).
    QImage renderImage(QSize px);
    const RenderIndex& renderIndex() const { return *index_; }
    // The transform that shows `fitted` on a viewport of size `px`.
    static ViewXf xfFor(const QRectF& fitted, QSize px);
    // The decoded image of a bitmap element, reduced when it is shown at
    // `deviceWidth` pixels much below its own width. Null when undecodable.
    QImage bitmapImage(const ElementRecord& rec, double deviceWidth) const;
    const std::vector<CadView*>& views() const { return views_; }
    Pt cursor() const { return cursor_; }
    bool cursorInside() const { return cursorInside_; }
    // Input from a view, in drawing coordinates (not yet constrained).
    void inputButtonDown(int button, Pt p, int shift);
    void inputButtonUp(int button, Pt p, int shift);
    void inputMouseMove(Pt p, int shift, bool buttonsDown);
    void inputLeave();
    void inputKeyDown(int vk, int shift);
    void inputKeyPress(int ascii);
    void inputWheel(int delta, int shift, Pt p);
    void inputDoubleClick(int button, Pt p, int shift);
    void inputFocus();
    // Grip dragging in a view: press on a move grip starts it.
    bool gripDragActive() const { return gripDrag_.active; }
    Pt gripDragPoint() const { return gripDrag_.current; }
    // Elements the dragged grip belongs to, as they would look now.
    std::vector<ElementRecord> gripDragPreview() const;

signals:
    void OnButtonDown(int button, double x, double y, int shift);
    void OnButtonUp(int button, double x, double y, int shift);
    void OnMouseMove(double x, double y, int shift);
    void OnKeyPress(int keyAscii);
    void OnKeyDown(int keyCode, int shift);
    void OnMouseWheel(int delta, int shift, double x, double y);
    void OnDblClick();
    void OnGotFocus();
    // Callers set cancel := 0; a cancel is never asked for.
    void OnProgress(int percent, int& cancel);

    // For the views: a drawing region to repaint, everything, the feedback.
    void drawingInvalidated(const QRectF& drawingRect);
    void fullInvalidated();
    void feedbackChanged();
    void drawLockReleased();

private:
    friend class CadView;
    struct Drag {
        bool active = false;
        std::vector<ElementRecord> records;
        double bx = 0, by = 0, angle = 0, scale = 1;
        bool mirror = false;
        bool isArea = false;
        double ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
        // the preview for one cursor position
        mutable bool cached = false;
        mutable Pt cachedAt;
        mutable std::vector<ElementRecord> preview;
    };
    struct GripDrag {
        bool active = false;
        int set = 0;
        int32_t elm = 0;
        int point = 0;  // index into the element's grip points
        Pt start, current;
    };
    struct ArmedGrip {
        bool armed = false;
        int set = 0;
        int index = 0;
    };

    void attachView(CadView* v);
    void detachView(CadView* v);
    int pick(bool masked, double x1, double y1, double x2, double y2);
    bool pickable(const ElementRecord& rec, bool masked) const;
    void invalidateElement(int32_t elm);
    void invalidateBox(const std::optional<QRectF>& r);
    void requestFull();
    void feedback();
    // Keeps a mark in the given style and shows it; its number.
    int addMark(Mark m, int color, int lineType, int width);
    void onElementAdded(int32_t no);
    void onElementChanged(int32_t no);
    void onElementRemoved(int32_t no);
    void onWholesale();
    void onSelectionChanged();
    void recomputeGripPoints(GripSet& g) const;
    void carryOutRotationGrip(Pt click);
    bool startGripDrag(Pt p);
    void finishGripDrag(Pt p);
    void resetDisplayState();

    struct ImageEntry {
        const char* data = nullptr;
        qsizetype size = 0;
        QImage full;
        std::vector<QImage> levels;  // halved again and again
    };
    mutable std::unordered_map<int32_t, ImageEntry> images_;
    int knownCount_ = 0;
    int32_t knownLast_ = 0;

    std::unique_ptr<RenderIndex> index_;
    std::vector<CadView*> views_;

    bool drawLock_ = false;
    int lockDepth_ = 0;
    bool pendingWhileLocked_ = false;
    int backColorNo_ = 0, backColorNo2_ = 0, rubberColorNo_ = 1, cursorColorNo_ = 2,
        selectColorNo_ = 3;
    int cursorType_ = 0, pickSize_ = 20, selectMode_ = 0, inputMode_ = 1;
    int initMode235_ = 0;
    bool initFlag204_ = false, initFlag281_ = false;
    std::array<int, 256> lineWidthSize_{};
    bool hiddenVisible_ = true;
    Pt distBase_;

    // The window asked for; views fit it.
    QRectF viewArea_;

    std::unordered_set<int32_t> candidates_;
    std::unordered_map<int32_t, DisplayOverride> overrides_;
    std::vector<int32_t> lastSelection_;

    std::vector<Pt> fixed_;
    int rubber_ = 0;
    Drag drag_;
    std::map<int, GripSet> grips_;
    int nextGripSet_ = 1;
    GripDrag gripDrag_;
    ArmedGrip armed_;
    std::map<int, Mark> marks_;
    int nextMark_ = 1;

    double angleBx_ = 0, angleBy_ = 0, angleStart_ = 0, angleStep_ = 90;
    bool angleInfoSet_ = false;
    bool angleMode_ = false;
    Pt cursor_;
    bool cursorInside_ = false;
};

}  // namespace qdmx::cad
