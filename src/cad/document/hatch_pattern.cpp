/*
 * Turns a hatch's boundary loops and a named pattern into the line segments that fill it.
 * hatchPattern looks the name up in the pattern file's parsed definitions and falls back to a
 * built-in guess from the name. hatchLines flattens the loops through loopPolygons, then lays each
 * family's parallel lines over them and keeps the stretches inside. Parsed files are shared
 * between calls in a cache guarded by a mutex, while the geometry functions keep no state.
 */
#include "cad/document/hatch_pattern.h"

#include "platform/ini_file.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace qdmx::cad {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

// One parsed pattern file with the stamp it was read under. The initial size of -1 matches no real
// file, so a new entry is parsed on first use.
struct FileDefs {
    QDateTime modified;
    qint64 size = -1;
    std::map<QString, std::vector<HatchFamily>> defs;
};

QMutex g_cacheMutex;
std::map<QString, FileDefs> g_cache;

// Call with g_cacheMutex held, and keep it while using the result: the reference points into
// g_cache, and a later call may rebuild that entry.
const std::map<QString, std::vector<HatchFamily>>& definitionsOf(const QString& file) {
    static const std::map<QString, std::vector<HatchFamily>> kNone;
    const QFileInfo fi(file);
    if (file.isEmpty() || !fi.isFile()) return kNone;
    FileDefs& entry = g_cache[fi.absoluteFilePath()];
    if (entry.size == fi.size() && entry.modified == fi.lastModified()) return entry.defs;
    // The stamp is stored before loading, so a file that fails to load stays cached as empty until
    // its size or time changes.
    entry = FileDefs{fi.lastModified(), fi.size(), {}};
    IniDocument ini;
    if (!ini.load(file)) return entry.defs;
    for (const QString& key : ini.keys(QString::fromLatin1(kHatchDefsSection))) {
        std::vector<HatchFamily> fams;
        const auto v = ini.value(QString::fromLatin1(kHatchDefsSection), key);
        if (v && parseHatchDefinition(*v, fams)) entry.defs[key] = std::move(fams);
    }
    return entry.defs;
}

}  // namespace

// Families are separated by ';', their numbers by ','. For example, "45,0,0,0,3,5,-1" gives angle
// 45, origin 0,0, shift 0, spacing 3 and dashes 5,-1. One bad family rejects the whole value, and
// `out` is then left untouched.
bool parseHatchDefinition(const QString& value, std::vector<HatchFamily>& out) {
    std::vector<HatchFamily> fams;
    for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList nums = part.split(QLatin1Char(','));
        if (part.trimmed().isEmpty()) continue;
        std::vector<double> v;
        for (const QString& n : nums) {
            bool ok = false;
            const double d = n.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d)) return false;
            v.push_back(d);
        }
        // Spacing later divides the hatch's extent, so a value near zero is refused.
        if (v.size() < 5 || std::abs(v[4]) < 1e-9) return false;
        HatchFamily f;
        f.angle = v[0];
        f.ox = v[1];
        f.oy = v[2];
        f.shift = v[3];
        f.spacing = std::abs(v[4]);
        f.dashes.assign(v.begin() + 5, v.end());
        fams.push_back(std::move(f));
    }
    if (fams.empty()) return false;
    out = std::move(fams);
    return true;
}

// The first matching test wins, so the order of the branches matters: a name containing both 横 and
// 格子 gets horizontal lines only. なし returns no families, which makes hatchLines draw nothing.
HatchPattern builtinHatchPattern(const QString& name) {
    HatchPattern p;
    p.name = name;
    if (name == QStringLiteral("なし")) return p;
    auto line = [](double angle, std::vector<double> dashes = {}) {
        HatchFamily f;
        f.angle = angle;
        f.dashes = std::move(dashes);
        return f;
    };
    const bool cross = name.contains(QStringLiteral("格子")) || name.contains(QStringLiteral("クロス")) ||
                       name.contains(QStringLiteral("網"));
    if (name.contains(QStringLiteral("横"))) {
        p.families = {line(0)};
    } else if (name.contains(QStringLiteral("縦"))) {
        p.families = {line(90)};
    } else if (name.contains(QStringLiteral("格子"))) {
        p.families = {line(0), line(90)};
    } else if (cross) {
        p.families = {line(45), line(135)};
    } else if (name.contains(QStringLiteral("点"))) {
        p.families = {line(45, {0.5, -2.5})};
    } else if (name.contains(QStringLiteral("破線"))) {
        p.families = {line(45, {5, -2.5})};
    } else {
        p.families = {line(45)};
    }
    return p;
}

HatchPattern hatchPattern(const QString& patternFile, const QString& name) {
    {
        QMutexLocker lock(&g_cacheMutex);
        const auto& defs = definitionsOf(patternFile);
        auto it = defs.find(name);
        // The families are copied while the lock is still held.
        if (it != defs.end()) return HatchPattern{name, it->second};
    }
    return builtinHatchPattern(name);
}

// Each edge adds its start but not its end, because the next edge supplies that point and the last
// side closes implicitly.
std::vector<std::vector<Pt>> loopPolygons(const std::vector<Loop>& loops) {
    std::vector<std::vector<Pt>> out;
    for (const Loop& l : loops) {
        std::vector<Pt> poly;
        for (const Edge& e : l) {
            if (!e.isArc) {
                poly.push_back({e.line.x1, e.line.y1});
                continue;
            }
            // Sweep in (0, 360], with equal angles meaning a full circle. From 350 to 10 gives
            // -340, then 20, cut into 4 steps of 5 degrees.
            double sw = std::fmod(e.arc.ea - e.arc.sa, 360.0);
            if (sw <= 0) sw += 360;
            const int n = std::max(2, static_cast<int>(std::ceil(sw / 5.0)));
            for (int i = 0; i < n; ++i) {
                const double t = e.reversed ? e.arc.ea - sw * i / n : e.arc.sa + sw * i / n;
                poly.push_back({e.arc.cx + e.arc.r * std::cos(rad(t)), e.arc.cy + e.arc.r * std::sin(rad(t))});
            }
        }
        if (poly.size() >= 3) out.push_back(std::move(poly));
    }
    return out;
}

std::vector<LineGeom> hatchLines(const HatchGeom& hatch, const HatchPattern& pattern, size_t maxSegments) {
    std::vector<LineGeom> out;
    const double s = hatch.setting.scale;
    if (!(s > 0) || !std::isfinite(s) || pattern.families.empty()) return out;
    const std::vector<std::vector<Pt>> polys = loopPolygons(hatch.loops);
    if (polys.empty()) return out;
    const double ha = rad(hatch.setting.angle);
    for (const HatchFamily& f : pattern.families) {
        const double th = rad(f.angle) + ha;
        const Pt u{std::cos(th), std::sin(th)}, n{-std::sin(th), std::cos(th)};
        // The family's origin turns with the hatch angle only, not with the family's own angle.
        const Pt o{hatch.refX + s * (f.ox * std::cos(ha) - f.oy * std::sin(ha)),
                   hatch.refY + s * (f.ox * std::sin(ha) + f.oy * std::cos(ha))};
        const double sp = s * f.spacing, sh = s * f.shift;
        if (!(sp > 1e-9)) continue;
        double tmin = INFINITY, tmax = -INFINITY;
        for (const auto& poly : polys)
            for (const Pt& p : poly) {
                const double t = (p.x - o.x) * n.x + (p.y - o.y) * n.y;
                tmin = std::min(tmin, t);
                tmax = std::max(tmax, t);
            }
        // Lines sit at whole multiples of the spacing from the origin: with sp 3 and an extent of
        // -4 to 7, k runs from -1 to 2.
        const double k0 = std::ceil(tmin / sp), k1 = std::floor(tmax / sp);
        if (!(k1 >= k0) || k1 - k0 > static_cast<double>(maxSegments)) continue;
        double period = 0;
        for (double d : f.dashes) period += std::abs(d) * s;
        std::vector<double> xs;
        for (double k = k0; k <= k1 && out.size() < maxSegments; k += 1) {
            const double t = k * sp;
            xs.clear();
            for (const auto& poly : polys) {
                for (size_t i = 0; i < poly.size(); ++i) {
                    const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
                    const double da = (a.x - o.x) * n.x + (a.y - o.y) * n.y - t;
                    const double db = (b.x - o.x) * n.x + (b.y - o.y) * n.y - t;
                    // A vertex exactly on the line counts as the lower side, so passing through it
                    // gives one crossing and an edge lying along the line gives none. This keeps
                    // the crossings even and da - db nonzero.
                    if ((da > 0) == (db > 0)) continue;
                    const double r = da / (da - db);
                    const Pt c{a.x + (b.x - a.x) * r, a.y + (b.y - a.y) * r};
                    xs.push_back((c.x - o.x) * u.x + (c.y - o.y) * u.y);
                }
            }
            std::sort(xs.begin(), xs.end());
            const Pt base{o.x + n.x * t, o.y + n.y * t};
            auto put = [&](double a, double b) {
                if (out.size() >= maxSegments) return;
                out.push_back({base.x + u.x * a, base.y + u.y * a, base.x + u.x * b, base.y + u.y * b});
            };
            // Sorted crossings of all loops are paired even-odd, so an inner loop cuts a hole.
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                const double a = xs[i], b = xs[i + 1];
                if (!(b > a)) continue;
                // No dashes, or only zeros, means a solid line; this also avoids dividing by zero
                // below.
                if (!(period > 1e-9)) {
                    put(a, b);
                    continue;
                }
                const double phase = k * sh;
                // Start of the last period at or before a: phase 1, period 3 and a = 8 give 7.
                // Counting from the origin rather than from a keeps dashes aligned across holes.
                double pos = phase + std::floor((a - phase) / period) * period;
                // a run longer than this many periods would only flood the output
                for (size_t guard = 0; pos < b && guard < maxSegments; ++guard) {
                    for (double d : f.dashes) {
                        const double len = std::abs(d) * s;
                        if (d >= 0) {
                            const double x0 = std::max(pos, a), x1 = std::min(pos + len, b);
                            // Dashes are clipped to the stretch: 5,-2.5 at scale 1 over 2 to 10
                            // with phase 0 draws 2 to 5 and 7.5 to 10. A zero entry gives a
                            // zero-length segment, a dot.
                            if (x1 > x0 || (d == 0 && pos >= a && pos <= b)) put(x0, std::max(x0, x1));
                        }
                        pos += len;
                        if (pos >= b) break;
                    }
                }
            }
        }
    }
    return out;
}

}  // namespace qdmx::cad
