/*
 * Reads hatch patterns from an INI file and hands them out as shared, read-only sets. A drawing's
 * stored name is cut to a base name and placed in the program folder, then load() answers from its
 * cache or reads and parses the file again. Parsing first gathers all sections as text, then takes
 * the name list from one of them and line families from the others. What can't be read or parsed
 * leaves fewer patterns, or none, so callers always get a set.
 */
#include "cad/view/hatch_patterns.h"

#include "cad/document/element.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/trace.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <map>

namespace qdmx::cad {

namespace {

const QString kNameSection = QStringLiteral("ハッチングパターン名");
constexpr int kMaxFamilies = 16;

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    // The decoder is invalid where Qt has no codec of this name; the system's own encoding then
    // stands in.
    QStringDecoder cp932("Windows-31J");
    if (cp932.isValid()) return cp932(bytes);
    return QString::fromLocal8Bit(bytes);
}

bool parseFamily(const QString& value, HatchFamily& f) {
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 5) return false;
    std::vector<double> v;
    for (const QString& p : parts) {
        bool ok = false;
        const double d = p.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d)) return false;
        v.push_back(d);
    }
    f.angle = v[0];
    f.x = v[1];
    f.y = v[2];
    f.dx = v[3];
    f.dy = v[4];
    // dy is the step across the lines, so with 0 every line would fall on the first.
    if (std::abs(f.dy) < 1e-9) return false;
    f.dashes.assign(v.begin() + 5, v.end());
    double total = 0;
    // Gaps are negative, so sizes are summed: "5, -5" totals 10, not 0.
    for (double d : f.dashes) total += std::abs(d);
    if (!f.dashes.empty() && total < 1e-9) return false;  // all dots at one place
    return true;
}

}  // namespace

HatchPatternFile HatchPatternFile::parse(const QByteArray& bytes) {
    HatchPatternFile file;
    const QString text = decode(bytes);
    std::map<QString, std::map<QString, QString>> sections;  // keys lower-cased
    QStringList order;
    QString current;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            // The map sorts by name, so `order` keeps the file's sequence. A section that appears
            // twice is listed once and its keys are merged.
            if (!sections.count(current)) order << current;
            sections[current];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || current.isEmpty()) continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString val = line.mid(eq + 1).trimmed();
        if (val.size() >= 2 && val.startsWith(QLatin1Char('"')) && val.endsWith(QLatin1Char('"')))
            val = val.mid(1, val.size() - 2);
        sections[current].emplace(key, val);  // the first spelling wins
    }
    auto names = sections.find(kNameSection);
    if (names != sections.end()) {
        // The list ends at the first missing or empty key: with keys 0, 1 and 3 only two names are
        // read.
        for (int i = 0; i <= 100; ++i) {
            auto it = names->second.find(QString::number(i));
            if (it == names->second.end() || it->second.isEmpty()) break;
            file.names_ << it->second;
        }
    }
    for (const QString& s : order) {
        if (s == kNameSection) continue;
        HatchPattern p;
        p.name = s;
        const auto& keys = sections[s];
        for (int i = 1; i <= kMaxFamilies; ++i) {
            auto it = keys.find(QStringLiteral("line%1").arg(i));
            // Unlike the names, a gap in the numbers is allowed: Line1 and Line3 both count.
            if (it == keys.end()) continue;
            HatchFamily f;
            if (parseFamily(it->second, f)) p.families.push_back(f);
        }
        // A section without a usable family is still kept, so find() returns a pattern that draws
        // nothing rather than null.
        file.patterns_.push_back(std::move(p));
    }
    return file;
}

std::shared_ptr<const HatchPatternFile> HatchPatternFile::load(const QString& path) {
    struct Entry {
        QString real;
        QDateTime stamp;
        qint64 size = -1;
        std::shared_ptr<const HatchPatternFile> file;
    };
    static QHash<QString, Entry> cache;
    auto it = cache.find(path);
    if (it != cache.end()) {
        // A hit checks the resolved path again, which saves the case-blind search. A file that did
        // not exist never hits, so it is picked up once it appears.
        const QFileInfo info(it->real);
        if (info.exists() && info.lastModified() == it->stamp && info.size() == it->size) return it->file;
    }
    // callers spell the name "Hatch.ini" or "HATCH.INI", with a backslash or "/"
    const QString real = path.isEmpty() ? path : resolvePathNoCase(path);
    const QFileInfo info(real);
    Entry e;
    e.real = real;
    // Time and size are taken before the read: if the file changes in between, the next call sees
    // a difference and reads again.
    e.stamp = info.exists() ? info.lastModified() : QDateTime();
    e.size = info.exists() ? info.size() : -1;
    auto parsed = std::make_shared<HatchPatternFile>();
    QByteArray bytes;
    QString why;
    if (real.isEmpty()) {
        // no pattern file named: no patterns
    } else if (readRegularFile(real, kMaxFileBytes, bytes, &why)) {
        *parsed = parse(bytes);
    } else {
        Com_TraceError(QStringLiteral("HatchPatternFile %1 %2: no hatch patterns").arg(real, why));
    }
    e.file = parsed;
    // This replaces an outdated entry; holders of the old set keep it alive through their own
    // pointer.
    cache.insert(path, e);
    return parsed;
}

// An empty result means no pattern file, which load() turns into an empty set.
QString HatchPatternFile::pathForDrawing(const QString& stored) {
    if (stored.isEmpty()) return QString();
    const QString base = patternFileBaseName(stored);
    if (!isSafeBaseName(base)) {
        Com_TraceError(QStringLiteral("HatchPatternFile \"%1\" names no file: no hatch patterns").arg(stored));
        return QString();
    }
    return appFilePath(base);
}

std::shared_ptr<const HatchPatternFile> HatchPatternFile::loadForDrawing(const QString& stored) {
    return load(pathForDrawing(stored));
}

// The match is exact, including case. The pointer leads into this object, so keep the shared set
// while using it.
const HatchPattern* HatchPatternFile::find(const QString& name) const {
    for (const HatchPattern& p : patterns_)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace qdmx::cad
