// The element clipboard: copying elements with their user areas and the
// group elements of their groups, and pasting them with fresh numbers.

#include "cad/document/clipboard.h"

#include "cad/document/cad_document.h"
#include "cad/document/native_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

#include <cmath>

namespace qdmx::cad {

namespace {

// Copying builds a temporary CadDocument from the listed records, turns it into bytes with
// native::writeDrawing together with the base point, and stores those bytes. Pasting reads the
// bytes back into another temporary document, moves each record from the stored base point to the
// target and inserts it into this drawing. The bytes live in the system clipboard when a
// QGuiApplication exists and otherwise in a static array of the process. Both directions leave
// their failure text through native::setLastFileError and clear it on success.
const QString kBaseX = QStringLiteral("clipboard_base_x");
const QString kBaseY = QStringLiteral("clipboard_base_y");

// The system clipboard needs a GUI application; without one (a console
// tool) the elements stay inside the process.
QClipboard* systemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                          : nullptr;
}

// The reference lets setClipboardBytes and ClearClipboard change the one static array that
// clipboardBytes reads.
QByteArray& processClipboard() {
    static QByteArray bytes;
    return bytes;
}

QByteArray clipboardBytes() {
    if (QClipboard* cb = systemClipboard()) {
        const QMimeData* md = cb->mimeData();
        // Content in other formats counts as an empty clipboard, so text copied elsewhere makes
        // CanPaste answer false.
        return md && md->hasFormat(QLatin1String(kElementMimeType)) ? md->data(QLatin1String(kElementMimeType))
                                                                    : QByteArray();
    }
    return processClipboard();
}

void setClipboardBytes(const QByteArray& bytes) {
    if (QClipboard* cb = systemClipboard()) {
        // QClipboard takes ownership of the QMimeData, so it must not be deleted here.
        auto* md = new QMimeData;
        md->setData(QLatin1String(kElementMimeType), bytes);
        cb->setMimeData(md);
        return;
    }
    processClipboard() = bytes;
}

// A group element has its group's name in its geometry, while other elements have it in the
// record. Both ways lead to the same name, and an empty one means no group.
QString groupNameOf(const ElementRecord& r) {
    if (const auto* g = std::get_if<GroupGeom>(&r.geom)) return g->name;
    return r.group;
}

}  // namespace

bool CadDocument::CopyToClipboard(int count, const std::vector<int32_t>& list, double baseX, double baseY) {
    auto fail = [this](const QString& why) {
        native::setLastFileError(*this, QStringLiteral("copy to the clipboard: %1").arg(why));
        return false;
    };
    if (count <= 0 || list.empty()) return fail(QStringLiteral("no elements listed"));
    if (!std::isfinite(baseX) || !std::isfinite(baseY)) return fail(QStringLiteral("the base point is not finite"));

    // the listed elements in the listed order (the caller's drawing order)
    const size_t n = std::min(static_cast<size_t>(count), list.size());
    std::vector<const ElementRecord*> recs;
    QSet<int32_t> seen;
    QStringList groupOrder;
    QSet<QString> named;
    for (size_t i = 0; i < n; ++i) {
        const ElementRecord* r = record(list[i]);
        // Unknown and repeated numbers are skipped without an error: {5, 5, 9} copies two elements
        // if both exist.
        if (!r || seen.contains(r->elmNo)) continue;
        seen.insert(r->elmNo);
        recs.push_back(r);
        const QString g = groupNameOf(*r);
        if (!g.isEmpty() && !named.contains(g)) {
            named.insert(g);
            // The set only answers whether a name was seen; this list keeps the order of first
            // appearance, which a QSet would not.
            groupOrder.push_back(g);
        }
    }
    if (recs.empty()) return fail(QStringLiteral("none of the listed elements exists"));

    // The group elements of every group named come first: they carry the
    // groups' records, which a paste into another drawing needs.
    CadDocument clip;
    for (const QString& g : groupOrder) {
        if (const ElementRecord* ge = record(groupElementNo(g))) {
            // The group element goes along even when only a member of the group was listed.
            if (!clip.insertRecord(*ge)) return fail(QStringLiteral("the group element of \"%1\"").arg(g));
        }
    }
    for (const ElementRecord* r : recs) {
        if (r->type() == ElmType::Group) continue;  // already there
        if (!clip.insertRecord(*r)) return fail(QStringLiteral("element %1").arg(r->elmNo));
        if (const auto* p = std::get_if<PartGeom>(&r->geom)) {
            // A part record holds just the name of its shape, so the definition travels with it. A
            // part without a definition is still copied.
            auto it = partDefinitions().find(p->name);
            if (it != partDefinitions().end()) clip.setPartDefinition(it->second);
        }
    }

    QByteArray bytes;
    QString error;
    // Seventeen significant digits bring a double back unchanged, so a paste at the same base
    // point can be recognised by exact comparison.
    const native::MetaMap meta{{kBaseX, QString::number(baseX, 'g', 17)}, {kBaseY, QString::number(baseY, 'g', 17)}};
    if (!native::writeDrawing(clip, bytes, error, meta)) return fail(error);
    // The clipboard is replaced only after the whole image was written; a failed copy keeps the
    // earlier content.
    setClipboardBytes(bytes);
    native::setLastFileError(*this, QString());
    return true;
}

// This looks only for bytes and does not parse them, so a paste can still fail afterwards.
bool CadDocument::CanPaste() const { return !clipboardBytes().isEmpty(); }

void CadDocument::ClearClipboard() {
    if (QClipboard* cb = systemClipboard()) cb->clear();
    processClipboard().clear();
}

bool CadDocument::PasteFromClipboard(double x, double y, double angle, double scale) {
    auto fail = [this](const QString& why) {
        native::setLastFileError(*this, QStringLiteral("paste from the clipboard: %1").arg(why));
        return false;
    };
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) || !std::isfinite(scale) || scale == 0)
        return fail(QStringLiteral("invalid placement"));
    const QByteArray bytes = clipboardBytes();
    if (bytes.isEmpty()) return fail(QStringLiteral("the clipboard holds no elements"));

    // Read and check everything before the drawing changes.
    CadDocument clip;
    native::MetaMap meta;
    QString error;
    if (!native::readDrawing(bytes, clip, error, &meta)) return fail(error);
    bool okX = true, okY = true;
    // A missing base coordinate counts as 0, but one that is present and unreadable stops the
    // paste.
    const double bx = meta.count(kBaseX) ? meta[kBaseX].toDouble(&okX) : 0.0;
    const double by = meta.count(kBaseY) ? meta[kBaseY].toDouble(&okY) : 0.0;
    if (!okX || !okY || !std::isfinite(bx) || !std::isfinite(by)) return fail(QStringLiteral("the base point"));

    // With the target on the base point, angle 0 and scale 1, the transform is skipped and the
    // coordinates stay exactly as copied.
    const bool moves = !(bx == x && by == y && angle == 0 && scale == 1);
    const Affine m = Affine::editMove(bx, by, angle, scale, scale, false, x, y);

    // On equal names this drawing's definition wins, so a pasted part takes the shape already
    // known here.
    for (const auto& [name, def] : clip.partDefinitions())
        if (!partDefinitions().count(name)) setPartDefinition(def);

    // Numbers follow the clipboard's order, above every number present; the
    // drawing order is restacked on top in the same order.
    std::vector<int32_t> added;
    bool refused = false;
    clip.forEachRecord([&](const ElementRecord& r) {
        // The callback cannot end the walk, so after a refusal the remaining records pass through
        // untouched.
        if (refused) return;
        ElementRecord rec = r;
        if (rec.type() == ElmType::Group) {
            // an existing group keeps its own group element and record
            if (groupExists(std::get<GroupGeom>(rec.geom).name)) return;
        } else if (moves) {
            transformRecord(rec, m);
        }
        rec.zOrder = 0;
        const int32_t no = insertRecord(std::move(rec));
        if (no) added.push_back(no);
        else refused = true;
    });
    if (refused) {
        // Elements inserted before the refusal are taken out again, so no half paste remains.
        if (!added.empty()) Delete(static_cast<int>(added.size()), added);
        return fail(QStringLiteral("an element was refused by the drawing"));
    }
    // This happens, for example, when the clipboard holds just the group element of a group that
    // already exists here.
    if (added.empty()) return fail(QStringLiteral("nothing to paste"));
    native::setLastFileError(*this, QString());
    return true;
}

}  // namespace qdmx::cad
