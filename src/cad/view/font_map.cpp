/*
 * Turns a font name from a drawing into a QFont: the name is folded, matched by its parts to a
 * gothic or mincho face, and sized in whole pixels.
 */
#include "cad/view/font_map.h"

#include <QFontDatabase>
#include <QHash>

namespace qdmx::cad {

namespace {

const QString kSans = QStringLiteral("Noto Sans CJK JP");
const QString kSerif = QStringLiteral("Noto Serif CJK JP");

bool installed(const QString& family) {
    // Answers last as long as the process, so a font installed later goes unnoticed. The map has
    // no lock: call from one thread at a time.
    static QHash<QString, bool> cache;
    auto it = cache.find(family);
    if (it != cache.end()) return *it;
    const bool has = QFontDatabase::hasFamily(family);
    cache.insert(family, has);
    return has;
}

// Full-width letters and spaces of Windows names folded to ASCII, so that
// "ＭＳ　ゴシック" and "MS ゴシック" compare alike.
QString fold(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 0x3000 || u == ' ') continue;
        // Full-width forms lie 0xFEE0 above ASCII: U+FF2D becomes U+004D, then "m".
        if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(char16_t(u - 0xFEE0));
        out.append(c.toLower());
    }
    return out;
}

}  // namespace

QString mapFontFamily(const QString& name) {
    const QString f = fold(name);
    if (f.isEmpty()) return kSans;
    // Tested before the "ms" prefix below, which "ms明朝" would also match.
    if (f.contains(QStringLiteral("明朝")) || f.contains(QStringLiteral("mincho")))
        return installed(kSerif) ? kSerif : kSans;
    if (f.contains(QStringLiteral("ゴシック")) || f.contains(QStringLiteral("gothic")) ||
        f.contains(QStringLiteral("メイリオ")) || f.contains(QStringLiteral("meiryo")) ||
        f.startsWith(QStringLiteral("ms")))
        return kSans;
    if (installed(name)) return name;
    return kSans;
}

QFont textFont(const QString& name, double pixelSize) {
    QFont font(mapFontFamily(name));
    // Qt refuses pixel sizes below 1; 12.5 gives 13, 0.2 gives 1.
    font.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace qdmx::cad
