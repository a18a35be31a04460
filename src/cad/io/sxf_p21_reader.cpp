// P21: the SXF drawing as AP202 instances. The styled items (annotation curve
// and text occurrences) are drawn with their curve style (colour, width,
// curve font) on the layer a presentation layer assignment gives them.
// Without styled items every curve that is not part of another is drawn.
#include "cad/io/p21_syntax.h"
#include "cad/io/sxf_build.h"
#include "cad/io/sxf_model.h"
#include "cad/io/sxf_text.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace qdmx::cad::sxf {

namespace {

using p21::Instance;
using p21::Value;
using Kind = Value::Kind;

constexpr double kPi = 3.14159265358979323846;
// Bounds the recursion through trimmed and composite curves, fill areas and nested styles, so
// instances that refer to each other in a ring come to an end instead of exhausting the stack.
constexpr int kMaxCurveDepth = 16;

// Styled items: (name, styles, item). Dimension and leader curves and
// terminator symbols are annotation occurrences under their own names.
bool isStyled(const QString& n) {
  // Callers read the styles from parameter 1 and the item from parameter 2 of whatever passes
  // here, so a name added to this test must have that layout.
  return n == QLatin1String("STYLED_ITEM") || n.endsWith(QLatin1String("_OCCURRENCE")) ||
         n == QLatin1String("DIMENSION_CURVE") || n == QLatin1String("PROJECTION_CURVE") ||
         n == QLatin1String("LEADER_CURVE") || n == QLatin1String("TERMINATOR_SYMBOL") ||
         n.endsWith(QLatin1String("_TERMINATOR_SYMBOL"));
}
// Callouts (dimensions, leaders): (name, contents); drawn as their contents.
bool isCallout(const QString& n) {
  return n.endsWith(QLatin1String("_DIMENSION")) || n.endsWith(QLatin1String("_CALLOUT")) ||
         n == QLatin1String("DIMENSION_CURVE_DIRECTED_CALLOUT");
}

static bool isMappedName(const QString& n) {
  // These names share the layout (name, map, target), which representationOf and transformOf read
  // by position.
  return n == QLatin1String("MAPPED_ITEM") || n == QLatin1String("ANNOTATION_SYMBOL") ||
         n == QLatin1String("DRAUGHTING_SYMBOL") || n.endsWith(QLatin1String("_MAPPED_ITEM"));
}

// How deep in the supertype tree each part of a complex instance stands: a
// simple instance lists the attributes of its supertypes first, so joining the
// parts' attributes in this order gives the simple form. Parts not named here
// are leaf types without attributes of their own.
int partRank(const QString& n) {
  // Built once, on first use. The ranks matter only relative to each other: they order the joined
  // attributes and, in simplifyComplex, decide which part gives the name.
  static const QHash<QString, int> ranks = [] {
    QHash<QString, int> r;
    auto put = [&](int rank, std::initializer_list<const char*> names) {
      for (const char* name : names) r.insert(QLatin1String(name), rank);
    };
    // These parts carry the leading attributes, usually the name. They must sort first, because
    // the reader counts every other attribute's position from there.
    put(0, {"REPRESENTATION_ITEM", "REPRESENTATION", "REPRESENTATION_CONTEXT", "FUNCTIONALLY_DEFINED_TRANSFORMATION",
            "NAMED_UNIT"});
    // a styled item's styles and item come right after the name
    put(1, {"GEOMETRIC_REPRESENTATION_ITEM", "STYLED_ITEM", "GEOMETRIC_REPRESENTATION_CONTEXT", "GLOBAL_UNIT_ASSIGNED_CONTEXT",
            "PRESENTATION_REPRESENTATION", "SYMBOL_REPRESENTATION"});
    put(2, {"MAPPED_ITEM", "CURVE", "TEXT_LITERAL", "CARTESIAN_TRANSFORMATION_OPERATOR", "PLACEMENT",
            "POINT", "PRESENTATION_AREA", "DRAUGHTING_CALLOUT", "GEOMETRIC_SET", "PLANAR_EXTENT"});
    put(3, {"ANNOTATION_OCCURRENCE", "ANNOTATION_SYMBOL", "BOUNDED_CURVE", "CONIC", "LINE", "AXIS2_PLACEMENT_2D",
            "CARTESIAN_POINT", "DRAWING_SHEET_REVISION", "TEXT_LITERAL_WITH_EXTENT", "PLANAR_BOX"});
    put(4, {"B_SPLINE_CURVE", "POLYLINE", "TRIMMED_CURVE", "COMPOSITE_CURVE", "CIRCLE", "ELLIPSE",
            "TEXT_LITERAL_WITH_BLANKING_BOX", "ANNOTATION_CURVE_OCCURRENCE", "ANNOTATION_TEXT_OCCURRENCE",
            "ANNOTATION_SYMBOL_OCCURRENCE", "ANNOTATION_FILL_AREA_OCCURRENCE", "DRAUGHTING_ANNOTATION_OCCURRENCE"});
    // Ranked above B_SPLINE_CURVE, so knots and weights are appended behind its attributes, and
    // the degree and the control points stay at parameters 1 and 2.
    put(5, {"B_SPLINE_CURVE_WITH_KNOTS", "RATIONAL_B_SPLINE_CURVE", "BEZIER_CURVE", "UNIFORM_CURVE",
            "QUASI_UNIFORM_CURVE"});
    return r;
  }();
  // An unlisted part gets a middle rank. Without attributes it adds nothing to the joined list,
  // but it can still give the name when no part ranks higher.
  return ranks.value(n, 3);
}

// A complex instance "#n=(A(...)B(...)...);" as the simple instance of its
// most telling part: a styled item or a mapped item where it has those parts,
// else its most derived part, with every part's attributes joined in
// supertype order. The parts stay as they were.
void simplifyComplex(Instance& i) {
  // A simple instance already has its name and parameters in place.
  if (i.parts.size() < 2) return;
  std::vector<size_t> order(i.parts.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  // The sort is stable, so parts of equal rank keep the order of the file.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return partRank(i.parts[a].first) < partRank(i.parts[b].first); });
  bool hasFdt = false, styled = false, mapped = false;
  for (const auto& part : i.parts) {
    hasFdt = hasFdt || part.first == QLatin1String("FUNCTIONALLY_DEFINED_TRANSFORMATION");
    styled = styled || part.first == QLatin1String("STYLED_ITEM");
    mapped = mapped || part.first == QLatin1String("MAPPED_ITEM");
  }
  std::vector<Value> params;
  // An operator has a name in both REPRESENTATION_ITEM and the transformation part. Keeping both
  // would shift what follows by one, and transformOf would find the description at parameter 2,
  // where it expects axis1.
  for (size_t k : order) {
    // the transformation's own name stands for the item's name
    if (hasFdt && i.parts[k].first == QLatin1String("REPRESENTATION_ITEM")) continue;
    params.insert(params.end(), i.parts[k].second.begin(), i.parts[k].second.end());
  }
  QString name;
  int best = -1;
  // With REPRESENTATION_ITEM(''), STYLED_ITEM((#1),#2) and an empty ANNOTATION_CURVE_OCCURRENCE()
  // the parameters become '', (#1), #2 and the name ANNOTATION_CURVE_OCCURRENCE, of rank 4. On
  // equal ranks the first part wins, since the comparison is strict.
  for (size_t k : order) {
    const QString& n = i.parts[k].first;
    const bool fits = styled ? isStyled(n) : mapped ? isMappedName(n) : true;
    if (fits && partRank(n) > best) {
      best = partRank(n);
      name = n;
    }
  }
  if (name.isEmpty()) name = styled ? QStringLiteral("STYLED_ITEM") : QStringLiteral("MAPPED_ITEM");
  i.name = name;
  i.params = std::move(params);
}

// The three codes index the drawing's tables; the default 1 means black, continuous and 0.13 mm.
struct Style {
  int colour = 1, lineType = 1, width = 1;
  FillStyle fill;  // of fill area occurrences
};

// Walks the instances from run and sends each piece of geometry through put, which places it,
// counts it and hands it to the builder. The placement state (m_, identity_, inherited_) describes
// the sub-figure being exploded; whoever changes it restores it before returning. The file and the
// drawing are held by reference and must outlive the reader. Counters and maps are not reset, so
// one object serves one run.
class P21Reader {
 public:
  P21Reader(const p21::File& f, Drawing& d) : f_(f), d_(d), b_(d) {}
  bool run(QString* error);

 private:
  // Gives nullptr for a value that is no reference, such as an omitted attribute, so callers test
  // the result before use.
  const Instance* at(const Value& v) const { return v.kind == Kind::Ref ? f_.find(v.ref) : nullptr; }
  // An attribute past the end gives nullptr, so an instance that is too short reads as one with
  // missing values.
  static const Value* param(const Instance& i, size_t k) { return k < i.params.size() ? &i.params[k] : nullptr; }
  // On failure *out keeps its value. Callers depend on that: they set a default first and may
  // ignore the answer, as transformOf does with its scales.
  static bool number(const Value* v, double* out) {
    if (!v) return false;
    if (v->isNumber()) {
      *out = v->number;
      return true;
    }
    // A typed value wraps its number, as in PARAMETER_VALUE(30.), and is unwrapped here.
    if (v->kind == Kind::Typed && v->items.size() == 1 && v->items[0].isNumber()) {
      *out = v->items[0].number;
      return true;
    }
    return false;
  }
  // Takes the first two coordinates; a third one is accepted and ignored.
  bool point(const Value* v, Pt* p) const {
    const Instance* i = v ? at(*v) : nullptr;
    if (!i || i->name != QLatin1String("CARTESIAN_POINT")) return false;
    const Value* c = param(*i, 1);
    if (!c || !c->isList() || c->items.size() < 2) return false;
    return number(&c->items[0], &p->x) && number(&c->items[1], &p->y);
  }
  bool direction(const Value* v, Pt* d, bool vectorToo = true) const {
    const Instance* i = v ? at(*v) : nullptr;
    if (!i) return false;
    if (i->name == QLatin1String("VECTOR")) {
      // a vector's orientation is a direction, never another vector
      double mag = 1;
      // Passing false also ends the recursion for a VECTOR that refers to itself. The magnitude
      // stays in the result: direction (1, 0) with magnitude 5 gives (5, 0), which matters for
      // line parameters and hatch steps.
      if (!vectorToo || !direction(param(*i, 1), d, false) || !number(param(*i, 2), &mag)) return false;
      d->x *= mag;
      d->y *= mag;
      return true;
    }
    if (i->name != QLatin1String("DIRECTION")) return false;
    const Value* c = param(*i, 1);
    if (!c || !c->isList() || c->items.size() < 2) return false;
    return number(&c->items[0], &d->x) && number(&c->items[1], &d->y);
  }
  // AXIS2_PLACEMENT_2D: origin and the angle of its x axis (degrees)
  bool placement(const Value* v, Pt* o, double* angle) const {
    const Instance* i = v ? at(*v) : nullptr;
    if (!i || !i->name.startsWith(QLatin1String("AXIS2_PLACEMENT"))) return false;
    if (!point(param(*i, 1), o)) return false;
    Pt dir{1, 0};
    // The 3D form is (name, location, axis, ref_direction), so its x axis stands one place further
    // back than in the 2D form.
    const Value* r = param(*i, i->name == QLatin1String("AXIS2_PLACEMENT_3D") ? 3 : 2);
    // An omitted axis is allowed and leaves (1, 0), an angle of 0; only a reference that leads to
    // no direction fails.
    if (r && r->kind == Kind::Ref && !direction(r, &dir)) return false;
    *angle = std::atan2(dir.y, dir.x) * 180 / kPi;
    return true;
  }
  // For angles written in the file's own angle unit: in a radian file 1.5708 gives 90. Angles from
  // placement are in degrees already and must not pass through here.
  double angleValue(double v) const { return degrees_ ? v : v * 180 / kPi; }
  int colourCode(const Instance* c);
  int widthCode(double mm);
  Style styleOf(const Value* styles, int depth);
  void curve(const Instance& c, const Style& s, int layer, int depth);
  void text(const Instance& t, const Style& s, int layer);
  void trimmed(const Instance& t, const Style& s, int layer, int depth);
  void put(Geometry g, const Style& s, int layer) {
    // A captured piece keeps its local coordinates. The finished fill goes through put again and
    // is transformed there; doing it here as well would apply the placement twice.
    if (capture_) {
      if (capture_->size() < kMaxPoints) capture_->push_back(Figure{layer, s.colour, s.lineType, s.width, std::move(g)});
      return;
    }
    if (!identity_) {
      ElementRecord r;
      r.geom = std::move(g);
      transformRecord(r, m_);
      g = std::move(r.geom);
    }
    points_ += pointCount(g);
    // Checked before the figure is stored, so the drawing never grows past the limits. Only the
    // flag is raised here; the loops of mapped and run test it to stop, and run turns it into the
    // error.
    if (++emitted_ > kMaxFigures || points_ > kMaxPoints) {
      tooMany_ = true;
      return;
    }
    // The determinant is an area factor and its root the matching length factor: a placement that
    // doubles both axes has det 4 and scales the hatch by 2.
    if (auto* h = std::get_if<HatchGeom>(&g); h && !identity_) h->setting.scale *= std::sqrt(std::fabs(m_.det()));
    Figure f;
    // A layer of its own wins; otherwise the figure takes that of the enclosing placement or
    // callout, or -1 when there is none.
    f.layer = layer >= 0 ? layer : inherited_;
    f.colour = s.colour;
    f.lineType = s.lineType;
    f.width = s.width;
    f.geom = std::move(g);
    b_.add(std::move(f));
  }

  // Sub-figures: representations placed by mapped items.
  bool transformOf(const Instance& mapped, Affine* out) const;
  bool axisAffine(const Value* v, Affine* out) const;
  void item(const Value& v, int depth);
  void mapped(const Instance& mi, int layer, int depth);
  double countRep(const Instance& rep, int depth);
  const Instance* representationOf(const Instance& mi) const;

  const p21::File& f_;
  Drawing& d_;
  Builder b_;
  // Takes coordinates of the representation being walked to real-size millimetres. identity_ must
  // change together with it, because put skips the transform on that flag.
  Affine m_;
  bool identity_ = true;
  int inherited_ = -1;
  std::size_t emitted_ = 0;
  std::size_t points_ = 0;
  std::vector<Figure>* capture_ = nullptr;  // boundary pieces of a fill being read
  bool tooMany_ = false;
  // Name of the sub-figure at which countRep gave up, for run's error message.
  QString deep_;
  QHash<std::int64_t, double> repCount_;
  bool degrees_ = true;
  // Sheet millimetres per real millimetre, set by run before anything is drawn; mapped brings
  // details to this scale.
  double sheetScale_ = 1;
  // Instance id to index in d_.layers. An id that several assignments list keeps the last one,
  // since insert replaces the value.
  QHash<std::int64_t, int> layerOf_;
  // RGB to the code already given out, so a repeated colour takes no second slot in the user
  // table.
  QHash<std::uint32_t, int> userColour_;
};

// A missing colour, an unknown name or an unreadable component all give 1, black; nothing here
// fails the read.
int P21Reader::colourCode(const Instance* c) {
  if (!c) return 1;
  if (c->name == QLatin1String("DRAUGHTING_PRE_DEFINED_COLOUR") || c->name == QLatin1String("PRE_DEFINED_COLOUR")) {
    const Value* n = param(*c, 0);
    const auto& pre = predefinedColours();
    for (int i = 0; n && i < kPredefinedColours; ++i)
      if (n->text.compare(QLatin1String(pre[i].name), Qt::CaseInsensitive) == 0) return i + 1;
    return 1;
  }
  if (c->name == QLatin1String("COLOUR_RGB")) {
    double r = 0, g = 0, b = 0;
    if (!number(param(*c, 1), &r) || !number(param(*c, 2), &g) || !number(param(*c, 3), &b)) return 1;
    // AP202 gives 0..1; some writers give 0..255
    const double scale = (r > 1 || g > 1 || b > 1) ? 1 : 255;
    // Components 1, 0.50196, 0 are scaled by 255 to 255, 128, 0, which is 0xFF8000 and so orange,
    // code 11. The clamp keeps a value out of range from spilling into the neighbouring channel
    // when the three are joined.
    auto c8 = [&](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * scale), 0L, 255L)); };
    const std::uint32_t rgb = (c8(r) << 16) | (c8(g) << 8) | c8(b);
    // The predefined colours are tried first, so a plain red written as RGB gets code 2 and uses
    // no user slot.
    const auto& pre = predefinedColours();
    for (int i = 0; i < kPredefinedColours; ++i)
      if (pre[i].rgb == rgb) return i + 1;
    auto it = userColour_.constFind(rgb);
    if (it != userColour_.constEnd()) return it.value();
    // There is room for 240 user colours, codes 17 to 256; any further colour is drawn black. The
    // first one added makes the size 1 and gets 16 + 1 = 17.
    if (d_.userColours.size() >= size_t(kMaxColourCode - kPredefinedColours)) return 1;
    d_.userColours.push_back(rgb);
    const int code = kPredefinedColours + static_cast<int>(d_.userColours.size());
    userColour_.insert(rgb, code);
    return code;
  }
  return 1;
}

// Looks through the predefined widths, then the user widths, with a tolerance that absorbs decimal
// rounding. A new width takes the next code: 0.6 as the first one gets 10. After seven user widths
// the codes are used up and further ones get code 1.
int P21Reader::widthCode(double mm) {
  for (int c = 1; c <= kPredefinedWidths; ++c)
    if (std::fabs(predefinedWidth(c) - mm) < 1e-6) return c;
  for (size_t i = 0; i < d_.userWidths.size(); ++i)
    if (std::fabs(d_.userWidths[i] - mm) < 1e-6) return kPredefinedWidths + 1 + static_cast<int>(i);
  if (d_.userWidths.size() < size_t(kMaxWidthCode - kPredefinedWidths)) {
    d_.userWidths.push_back(mm);
    return kPredefinedWidths + static_cast<int>(d_.userWidths.size());
  }
  return 1;
}

// The styles list of a styled item: presentation style assignments holding a
// curve style or a text style.
Style P21Reader::styleOf(const Value* styles, int depth) {
  Style s;
  // The recursion comes from assignments inside assignments and from the line styles of hatchings;
  // past the limit the default style ends it.
  if (!styles || depth > kMaxCurveDepth) return s;
  std::vector<const Value*> todo;
  // A single reference in place of a list is treated as a list of one.
  if (styles->isList())
    for (const Value& v : styles->items) todo.push_back(&v);
  else
    todo.push_back(styles);
  for (const Value* v : todo) {
    const Instance* a = at(*v);
    if (!a) continue;
    if (a->name.startsWith(QLatin1String("PRESENTATION_STYLE"))) {
      const Style inner = styleOf(param(*a, 0), depth + 1);
      // An assignment replaces everything gathered so far, so of several assignments in one list
      // the last counts as a whole.
      s = inner;
      continue;
    }
    if (a->name == QLatin1String("CURVE_STYLE")) {
      // The line type is recognised by its name, ignoring case. A name outside the predefined ones
      // leaves code 1, continuous.
      const Instance* font = param(*a, 1) ? at(*param(*a, 1)) : nullptr;
      if (font && param(*font, 0)) {
        for (int c = 1; c <= kPredefinedLineTypes; ++c)
          if (param(*font, 0)->text.compare(QLatin1String(predefinedLineTypeName(c)), Qt::CaseInsensitive) == 0)
            s.lineType = c;
      }
      double w = 0;
      const Value* wv = param(*a, 2);
      // The width comes either as a reference to a measure instance, whose first attribute is the
      // number, or as a number in place.
      if (wv && wv->kind == Kind::Ref) {
        const Instance* m = at(*wv);  // a length measure with unit
        if (m) number(param(*m, 0), &w);
      } else {
        number(wv, &w);
      }
      // A zero, negative or unreadable width keeps code 1 and takes no user slot.
      if (w > 0) s.width = widthCode(w);
      s.colour = colourCode(param(*a, 3) ? at(*param(*a, 3)) : nullptr);
      continue;
    }
    if (a->name == QLatin1String("FILL_AREA_STYLE")) {
      // (name, styles): a colour, or hatchings of line families
      const Value* fs = param(*a, 1);
      if (!fs || !fs->isList()) continue;
      for (const Value& fv : fs->items) {
        const Instance* e = at(fv);
        if (!e) continue;
        if (e->name == QLatin1String("FILL_AREA_STYLE_COLOUR")) {
          s.fill.kind = FillStyle::Kind::Paint;
          s.fill.colour = colourCode(param(*e, 1) ? at(*param(*e, 1)) : nullptr);
          // When no loop can be made, the fill is drawn as its boundaries, and these use the curve
          // colour; so it follows the fill.
          s.colour = s.fill.colour;
        } else if (e->name == QLatin1String("FILL_AREA_STYLE_HATCHING")) {
          // (name, line style, repeat factor, reference point, pattern start, angle)
          HatchLine l;
          // styleOf expects a list of styles, so the single line style is wrapped in one.
          Value styleRef;
          styleRef.kind = Kind::List;
          if (param(*e, 1)) styleRef.items.push_back(*param(*e, 1));
          const Style line = styleOf(&styleRef, depth + 1);
          l.colour = line.colour;
          l.lineType = line.lineType;
          l.width = line.width;
          double angle = 0;
          number(param(*e, 5), &angle);
          l.angle = angleValue(angle);
          Pt start;
          // The pattern start is preferred; the reference point serves only when that cannot be
          // read.
          if (point(param(*e, 4), &start) || point(param(*e, 3), &start)) {
            l.x = start.x;
            l.y = start.y;
          }
          const Instance* repeat = param(*e, 2) ? at(*param(*e, 2)) : nullptr;
          Pt v;
          if (repeat && direction(param(*repeat, 1), &v)) {
            // the step across the lines
            const double t = l.angle * kPi / 180;
            // Length of the repeat vector at right angles to the lines: lines at 45 degrees
            // repeated by (0, 10) lie 7.07 apart. A vector along the lines gives about 0 here, and
            // then its full length is used.
            const double across = std::fabs(-v.x * std::sin(t) + v.y * std::cos(t));
            l.spacing = across > 1e-9 ? across : std::hypot(v.x, v.y);
          }
          // A line family without a positive, finite spacing is left out. The kind turns to Hatch
          // only with the first usable family, so a style with none keeps the kind it had.
          if (l.spacing > 0 && std::isfinite(l.spacing) && std::isfinite(l.angle)) {
            s.fill.kind = FillStyle::Kind::Hatch;
            s.fill.lines.push_back(l);
          }
        }
      }
      continue;
    }
    if (a->name == QLatin1String("TEXT_STYLE") || a->name.startsWith(QLatin1String("TEXT_STYLE_"))) {
      const Instance* ch = param(*a, 1) ? at(*param(*a, 1)) : nullptr;  // the font with its colour
      // The first attribute of the character appearance is the colour. A text style sets nothing
      // else; the size comes from the literal.
      if (ch) s.colour = colourCode(param(*ch, 0) ? at(*param(*ch, 0)) : nullptr);
      continue;
    }
  }
  return s;
}

void P21Reader::trimmed(const Instance& t, const Style& s, int layer, int depth) {
  const Instance* basis = param(t, 1) ? at(*param(t, 1)) : nullptr;
  if (!basis) {
    d_.skip(QStringLiteral("TRIMMED_CURVE without basis"));
    return;
  }
  // Attributes are (name, basis, trim 1, trim 2, sense, ...). Lines prefer trim points, which need
  // nothing from the basis; circles and ellipses prefer parameters, which are angles already.
  const Value* t1 = param(t, 2);
  const Value* t2 = param(t, 3);
  const Value* sense = param(t, 4);
  const bool reversed = sense && sense->kind == Kind::Enum && sense->text == QLatin1String("F");
  // a trim is a list of a point and/or a parameter value
  auto trimPoint = [&](const Value* v, Pt* p) {
    if (!v || !v->isList()) return false;
    for (const Value& i : v->items)
      if (point(&i, p)) return true;
    return false;
  };
  auto trimParam = [&](const Value* v, double* out) {
    if (!v || !v->isList()) return false;
    for (const Value& i : v->items)
      if (i.kind == Kind::Typed && number(&i, out)) return true;
    return false;
  };
  Pt p1, p2;
  double a1 = 0, a2 = 0;
  // Both ends must come in the same form: a point at one end and a parameter at the other count as
  // neither.
  const bool havePts = trimPoint(t1, &p1) && trimPoint(t2, &p2);
  const bool haveParams = trimParam(t1, &a1) && trimParam(t2, &a2);
  if (basis->name == QLatin1String("LINE")) {
    Pt o, d;
    if (!havePts) {
      if (!haveParams || !point(param(*basis, 1), &o) || !direction(param(*basis, 2), &d)) {
        d_.skip(QStringLiteral("TRIMMED_CURVE of LINE"));
        return;
      }
      // The parameter counts in multiples of the whole vector: from origin (0, 0) along (1, 0)
      // with magnitude 5, parameter 2 gives (10, 0). That is why direction keeps the magnitude.
      p1 = {o.x + d.x * a1, o.y + d.y * a1};
      p2 = {o.x + d.x * a2, o.y + d.y * a2};
    }
    if (reversed) std::swap(p1, p2);
    put(LineGeom{p1.x, p1.y, p2.x, p2.y}, s, layer);
    return;
  }
  if (basis->name == QLatin1String("CIRCLE") || basis->name == QLatin1String("ELLIPSE")) {
    Pt c;
    double rot = 0, r1 = 0, r2 = 0;
    const bool ellipse = basis->name == QLatin1String("ELLIPSE");
    if (!placement(param(*basis, 1), &c, &rot) || !number(param(*basis, 2), &r1) ||
        (ellipse && !number(param(*basis, 3), &r2))) {
      d_.skip(basis->name);
      return;
    }
    // A circle is treated as an ellipse with equal radii, so the angle formula for trim points
    // serves both.
    if (!ellipse) r2 = r1;
    double sa, ea;
    if (haveParams) {
      sa = angleValue(a1);
      ea = angleValue(a2);
    } else if (havePts) {
      // parametric angles of the trim points
      const double t = rot * kPi / 180;
      auto param = [&](Pt p) {
        const double dx = p.x - c.x, dy = p.y - c.y;
        // Turns the point into the basis's own axes; dividing by the radii then gives the
        // ellipse's parameter, not the visible direction. With radii 10 and 5, no rotation and the
        // centre at 0, the point (7.07, 3.54) gives 45 degrees, though it is seen at about 26.6.
        const double u = dx * std::cos(t) + dy * std::sin(t), v = -dx * std::sin(t) + dy * std::cos(t);
        return std::atan2(v / r2, u / r1) * 180 / kPi;
      };
      sa = param(p1);
      ea = param(p2);
    } else {
      d_.skip(QStringLiteral("TRIMMED_CURVE of %1").arg(basis->name));
      return;
    }
    // A sense of .F. runs against the basis from trim 1 to trim 2, which is the same stretch as
    // running with it from trim 2 to trim 1. Trims 0 and 90 become 90 and 0: the 270 degree part,
    // not the quarter.
    if (reversed) std::swap(sa, ea);
    // The angles so far count from the basis's x axis. The elliptical arc carries the rotation in
    // a field of its own, while the circular one has no such field and gets it added: rotation 30
    // with trims 0 and 90 gives 30 to 120.
    if (ellipse) put(EllipseArcGeom{c.x, c.y, r1, r2, rot, sa, ea}, s, layer);
    else put(ArcGeom{c.x, c.y, r1, sa + rot, ea + rot}, s, layer);
    return;
  }
  // trims of other curves: the whole curve
  curve(*basis, s, layer, depth + 1);
}

// Draws one curve, going down into the curves it is made of. Style and layer are handed on
// unchanged, so the pieces of a composite look alike, each a figure of its own. A type with no
// branch here is counted as skipped under its name.
void P21Reader::curve(const Instance& c, const Style& s, int layer, int depth) {
  if (depth > kMaxCurveDepth) {
    d_.skip(QStringLiteral("curve nested too deep"));
    return;
  }
  const QString& n = c.name;
  if (n == QLatin1String("POLYLINE")) {
    const Value* list = param(c, 1);
    if (!list || !list->isList()) return;
    std::vector<Pt> pts;
    // A point that cannot be read is left out and its neighbours are joined; with fewer than two
    // points left nothing is drawn.
    for (const Value& v : list->items) {
      Pt p;
      if (point(&v, &p)) pts.push_back(p);
    }
    if (pts.size() == 2) put(LineGeom{pts[0].x, pts[0].y, pts[1].x, pts[1].y}, s, layer);
    else if (pts.size() > 2) put(PolyGeom{std::move(pts)}, s, layer);
    return;
  }
  if (n == QLatin1String("CIRCLE")) {
    Pt o;
    double rot = 0, r = 0;
    // A full circle looks the same at every rotation, so rot is read only because placement
    // delivers it.
    if (placement(param(c, 1), &o, &rot) && number(param(c, 2), &r)) put(CircleGeom{o.x, o.y, r}, s, layer);
    return;
  }
  if (n == QLatin1String("ELLIPSE")) {
    Pt o;
    double rot = 0, r1 = 0, r2 = 0;
    if (placement(param(c, 1), &o, &rot) && number(param(c, 2), &r1) && number(param(c, 3), &r2))
      put(EllipseGeom{o.x, o.y, r1, r2, rot}, s, layer);
    return;
  }
  if (n == QLatin1String("TRIMMED_CURVE")) {
    trimmed(c, s, layer, depth);
    return;
  }
  if (n.startsWith(QLatin1String("B_SPLINE_CURVE"))) {
    const Value* list = param(c, 2);
    if (!list || !list->isList()) return;
    SplineGeom g;
    double degree = 3;
    number(param(c, 1), &degree);
    // Clamped before the cast, because a double beyond the range of int has no defined conversion.
    // An unreadable degree stays 3.
    g.degree = static_cast<int>(std::clamp(degree, 1.0, 10.0));
    for (const Value& v : list->items) {
      Pt p;
      if (point(&v, &p)) g.pts.push_back(p);
    }
    if (g.pts.size() >= 2) put(std::move(g), s, layer);
    return;
  }
  if (n == QLatin1String("COMPOSITE_CURVE") || n == QLatin1String("COMPOSITE_CURVE_ON_SURFACE")) {
    const Value* list = param(c, 1);
    if (!list || !list->isList()) return;
    for (const Value& v : list->items) {
      const Instance* seg = at(v);
      if (!seg) continue;
      // A segment is (transition, sense, parent curve) and is drawn as its parent. An entry that
      // is no segment is taken as the curve itself.
      const Instance* parent = seg->name == QLatin1String("COMPOSITE_CURVE_SEGMENT") && param(*seg, 2) ? at(*param(*seg, 2)) : seg;
      if (parent) curve(*parent, s, layer, depth + 1);
    }
    return;
  }
  if (n == QLatin1String("ANNOTATION_FILL_AREA") || n == QLatin1String("FILL_AREA")) {
    const Value* list = param(c, 1);
    if (!list || !list->isList()) return;
    // A fill area met while another one's boundary is being captured does not start a capture of
    // its own; it goes to the loop at the end and adds its curves to the running capture.
    if (s.fill.kind != FillStyle::Kind::Boundary && !capture_) {
      // a paint or hatch holding its boundaries
      std::vector<Loop> loops;
      for (const Value& v : list->items) {
        const Instance* b = at(v);
        if (!b) continue;
        std::vector<Figure> pieces;
        // While this is set, put collects and emits nothing. It points to a local vector, so it
        // must be cleared before that goes out of scope, and before the finished fill is handed to
        // put. A fresh vector for each boundary keeps the loops apart.
        capture_ = &pieces;
        curve(*b, s, layer, depth + 1);
        capture_ = nullptr;
        Loop l = Builder::loopOf(pieces);
        if (!l.empty()) loops.push_back(std::move(l));
      }
      // If no boundary gave a loop, control falls through and the boundaries are drawn as plain
      // curves.
      if (!loops.empty()) {
        Figure f = Builder::fillFigure(layer, s.fill, std::move(loops));
        // Now that the capture is over, put transforms the fill as one figure and counts its loop
        // edges towards the point limit.
        put(std::move(f.geom), Style{f.colour, f.lineType, f.width, {}}, layer);
        return;
      }
    }
    // other fills come as their boundaries
    for (const Value& v : list->items)
      if (const Instance* b = at(v)) curve(*b, s, layer, depth + 1);
    return;
  }
  if (n == QLatin1String("LINE")) return;  // unbounded: drawn only when trimmed
  d_.skip(n);
}

void P21Reader::text(const Instance& t, const Style& s, int layer) {
  StringGeom g;
  g.text = param(t, 1) ? param(t, 1)->text : QString();
  Pt o;
  double angle = 0;
  // An empty literal or an unreadable placement gives no figure, only an entry in the skipped
  // list.
  if (g.text.isEmpty() || !placement(param(t, 2), &o, &angle)) {
    d_.skip(t.name);
    return;
  }
  g.pts = {o};
  g.attr.angle = angle;
  const QString align = param(t, 3) ? param(t, 3)->text.toLower() : QString();
  const int col = align.contains(QLatin1String("right")) ? 2
                  : (align.contains(QLatin1String("centre")) || align.contains(QLatin1String("center"))) &&
                            !align.startsWith(QLatin1String("middle"))
                      ? 1
                      : 0;
  const int row = align.contains(QLatin1String("top")) ? 2 : align.contains(QLatin1String("middle")) ? 1 : 0;
  // Rows count from the bottom in steps of three, columns from the left: "top right" gives 2 * 3 +
  // 2 = 8, "baseline left" gives 0.
  g.attr.position = row * 3 + col;
  // These sizes stand unless an extent with a positive height replaces them.
  g.attr.height = 3.5;
  g.attr.width = 3.5;
  if (t.name == QLatin1String("TEXT_LITERAL_WITH_EXTENT") || t.name == QLatin1String("TEXT_LITERAL_WITH_BLANKING_BOX")) {
    const Instance* ext = param(t, 5) ? at(*param(t, 5)) : nullptr;
    double w = 0, h = 0;
    if (ext && number(param(*ext, 1), &w) && number(param(*ext, 2), &h) && h > 0) {
      g.attr.height = h;
      const double units = textUnits(g.text);
      g.attr.width = w > 0 && units > 0 ? w / units : h;
    }
  }
  put(std::move(g), s, layer);
}

// Turns and moves without scaling or mirroring, so the result is a rigid placement. *out is left
// alone when the placement cannot be read.
bool P21Reader::axisAffine(const Value* v, Affine* out) const {
  Pt o;
  double angle = 0;
  if (!placement(v, &o, &angle)) return false;
  *out = Affine::editMove(0, 0, angle, 1, 1, false, o.x, o.y);
  return true;
}

// The placement of a mapped item: its target after the inverse of the map's origin.
bool P21Reader::transformOf(const Instance& mi, Affine* out) const {
  const Instance* map = param(mi, 1) ? at(*param(mi, 1)) : nullptr;
  const Instance* target = param(mi, 2) ? at(*param(mi, 2)) : nullptr;
  if (!map || !target) return false;
  Affine origin;
  // The map's origin may be absent or unreadable; it then counts as the identity, and the target
  // alone places the sub-figure.
  if (const Value* ov = param(*map, 0); ov && ov->kind == Kind::Ref && !axisAffine(ov, &origin)) origin = Affine{};
  Affine t;
  const QString& tn = target->name;
  if (tn.startsWith(QLatin1String("AXIS2_PLACEMENT"))) {
    if (!axisAffine(param(mi, 2), &t)) return false;
  } else if (tn == QLatin1String("SYMBOL_TARGET")) {
    Pt o;
    double angle = 0, sx = 1, sy = 1;
    if (!placement(param(*target, 1), &o, &angle)) return false;
    // Scales that cannot be read keep the 1 set above.
    number(param(*target, 2), &sx);
    number(param(*target, 3), &sy);
    t = Affine::editMove(0, 0, angle, sx, sy, false, o.x, o.y);
  } else if (tn.startsWith(QLatin1String("CARTESIAN_TRANSFORMATION_OPERATOR"))) {
    // (name, description, axis1, axis2, local_origin, scale[, scale2])
    Pt a1{1, 0}, a2{0, 1}, o{0, 0};
    double scale = 1, scale2 = 0;
    if (const Value* v = param(*target, 2); v && v->kind == Kind::Ref) direction(v, &a1);
    // Without a second axis the y axis is the first one turned 90 degrees counter-clockwise, so
    // nothing is mirrored. An axis2 given in the file can mirror the sub-figure.
    if (const Value* v = param(*target, 3); v && v->kind == Kind::Ref) direction(v, &a2);
    else a2 = {-a1.y, a1.x};
    point(param(*target, 4), &o);
    number(param(*target, 5), &scale);
    // The non-uniform operator has a second scale; without one the y axis takes the same scale as
    // the x axis.
    if (!number(param(*target, 6), &scale2)) scale2 = scale;
    const double l1 = std::hypot(a1.x, a1.y), l2 = std::hypot(a2.x, a2.y);
    // An axis of zero length has no direction to normalise. Written as a negated comparison, the
    // test also rejects NaN.
    if (!(l1 > 0) || !(l2 > 0)) return false;
    // a and c hold the image of the x axis, b and d that of the y axis, each of unit length times
    // its scale.
    t.a = a1.x / l1 * scale;
    t.c = a1.y / l1 * scale;
    t.b = a2.x / l2 * scale2;
    t.d = a2.y / l2 * scale2;
    t.tx = o.x;
    t.ty = o.y;
    t.rotation = std::atan2(a1.y, a1.x) * 180 / kPi;
  } else {
    return false;
  }
  // inverse of the origin (a rigid placement)
  Affine inv;
  const double det = origin.a * origin.d - origin.b * origin.c;
  // A rigid origin has determinant 1; the test guards the divisions that follow.
  if (std::fabs(det) < 1e-300) return false;
  inv.a = origin.d / det;
  inv.b = -origin.b / det;
  inv.c = -origin.c / det;
  inv.d = origin.a / det;
  inv.tx = -(inv.a * origin.tx + inv.b * origin.ty);
  inv.ty = -(inv.c * origin.tx + inv.d * origin.ty);
  inv.rotation = -origin.rotation;
  // Applies the inverse first and the target second, so the map's origin lands on the target. With
  // the origin at (10, 0), the target at (50, 20) and no rotation, the move is (40, 20) and the
  // point (12, 0) comes to (52, 20).
  Affine r;
  r.a = t.a * inv.a + t.b * inv.c;
  r.b = t.a * inv.b + t.b * inv.d;
  r.c = t.c * inv.a + t.d * inv.c;
  r.d = t.c * inv.b + t.d * inv.d;
  r.tx = t.a * inv.tx + t.b * inv.ty + t.tx;
  r.ty = t.c * inv.tx + t.d * inv.ty + t.ty;
  r.rotation = t.rotation + inv.rotation;
  *out = r;
  return true;
}

const Instance* P21Reader::representationOf(const Instance& mi) const {
  const Instance* map = param(mi, 1) ? at(*param(mi, 1)) : nullptr;
  if (!map || !map->name.endsWith(QLatin1String("REPRESENTATION_MAP"))) return nullptr;
  const Instance* rep = param(*map, 1) ? at(*param(*map, 1)) : nullptr;
  // A result other than nullptr promises that parameter 1 is a list; countRep and mapped use it
  // without another test.
  if (!rep || !param(*rep, 1) || !param(*rep, 1)->isList()) return nullptr;
  return rep;
}

static bool isMapped(const Instance& i) { return isMappedName(i.name); }
// A detail of the sheet (a drawing sub-figure with a scale of its own), as
// opposed to symbols and groups.
static bool isDetail(const Instance& rep) { return rep.name == QLatin1String("DRAUGHTING_SUBFIGURE_REPRESENTATION"); }

// Figures a representation explodes to (saturating), -1 when nested too deep.
double P21Reader::countRep(const Instance& rep, int depth) {
  // Each representation is counted once and looked up after that. Without it, sub-figures that
  // place others several times per level would be walked again for every path, and the work would
  // grow as fast as the explosion itself.
  auto known = repCount_.constFind(rep.id);
  if (known != repCount_.constEnd()) return known.value();
  // A ring of sub-figures placing each other also ends here, since none in the ring has a finished
  // count to look up. The -1 is passed up at once and not stored.
  if (depth > kMaxSubfigureDepth) {
    deep_ = param(rep, 0) ? param(rep, 0)->text : QString();
    return -1;
  }
  double total = 0;
  for (const Value& v : param(rep, 1)->items) {
    const Instance* i = at(v);
    if (!i) continue;
    const Instance* target = i;
    // Looks through a styled item at what it draws, because the placement may stand behind the
    // style.
    if (isStyled(i->name) && param(*i, 2))
      if (const Instance* g = at(*param(*i, 2))) target = g;
    if (isMapped(*target)) {
      const Instance* sub = representationOf(*target);
      if (!sub) continue;
      const double n = countRep(*sub, depth + 1);
      if (n < 0) return -1;
      total += n;
    } else {
      // Anything but a placement counts as one figure here. A callout can give more, which put
      // counts when it is drawn.
      total += 1;
    }
    // Being over the limit is all the caller needs to know, so the exact total is not worked out.
    if (total > static_cast<double>(kMaxFigures)) break;
  }
  repCount_.insert(rep.id, total);
  return total;
}

void P21Reader::mapped(const Instance& mi, int layer, int depth) {
  const Instance* rep = representationOf(mi);
  Affine local;
  if (!rep || !transformOf(mi, &local)) {
    d_.skip(mi.name);
    return;
  }
  // The depth is tested again on the path really taken: countRep does not follow callout contents,
  // and a stored count says nothing about the depth at which it is reused.
  if (depth + 1 > kMaxSubfigureDepth) {
    tooMany_ = true;
    return;
  }
  if (depth == 0 && isDetail(*rep)) {
    // Every detail on the sheet comes in at true size, wherever the sheet
    // puts it: its own scale gives way to the drawing's.
    const double s = std::sqrt(std::fabs(local.a * local.d - local.b * local.c));
    if (std::isfinite(s) && s > 0) {
      // With a sheet at 1:100 (sheetScale_ 0.01) and a detail placed at 1:50 (s = 0.02), f is 0.5
      // and the detail's scale becomes 0.01. The sheet's own factor 1 / 0.01 then brings it to 1.
      // tx and ty stay, so the detail keeps its place.
      const double f = sheetScale_ / s;
      local.a *= f;
      local.b *= f;
      local.c *= f;
      local.d *= f;
    }
  }
  // The state is saved here and put back after the loop, so items beside this placement are not
  // moved by it. A return added in between would have to restore it too.
  const Affine saveM = m_;
  const bool saveId = identity_;
  const int saveLayer = inherited_;
  Affine r;
  // Composes the outer transform after the local one: the item is first placed in its parent, then
  // goes wherever the parent goes.
  r.a = m_.a * local.a + m_.b * local.c;
  r.b = m_.a * local.b + m_.b * local.d;
  r.c = m_.c * local.a + m_.d * local.c;
  r.d = m_.c * local.b + m_.d * local.d;
  r.tx = m_.a * local.tx + m_.b * local.ty + m_.tx;
  r.ty = m_.c * local.tx + m_.d * local.ty + m_.ty;
  r.rotation = m_.rotation + local.rotation;
  m_ = r;
  // Compared exactly, since the flag makes put skip the transform altogether; a matrix that is
  // only close to the identity is still applied.
  identity_ = r.a == 1 && r.b == 0 && r.c == 0 && r.d == 1 && r.tx == 0 && r.ty == 0;
  // Items of the sub-figure without a layer of their own take that of the placement; a placement
  // without one leaves the outer layer in force.
  if (layer >= 0) inherited_ = layer;
  for (const Value& v : param(*rep, 1)->items) {
    if (tooMany_) break;
    item(v, depth + 1);
  }
  m_ = saveM;
  identity_ = saveId;
  inherited_ = saveLayer;
}

// One item of a representation: a styled item, a placed sub-figure, or bare geometry.
void P21Reader::item(const Value& v, int depth) {
  const Instance* i = at(v);
  if (!i) return;
  Style s;
  const Instance* g = i;
  // The layer may be assigned to the styled item or to the geometry behind it; the styled item is
  // asked first.
  int layer = layerOf_.value(i->id, -1);
  if (isStyled(i->name)) {
    g = param(*i, 2) ? at(*param(*i, 2)) : nullptr;
    if (!g) return;
    s = styleOf(param(*i, 1), 0);
    if (layer < 0) layer = layerOf_.value(g->id, -1);
  }
  if (isMapped(*g)) {
    mapped(*g, layer, depth);
    return;
  }
  if (isCallout(g->name)) {
    const Value* contents = param(*g, 1);
    // The depth test stops callouts that contain each other. Contents go one level deeper, so a
    // detail inside a callout is not rescaled as one placed directly on the sheet.
    if (!contents || !contents->isList() || depth > kMaxSubfigureDepth) return;
    const int saveLayer = inherited_;
    if (layer >= 0) inherited_ = layer;
    // Each content item brings its own style; the callout hands down only its layer.
    for (const Value& c : contents->items) item(c, depth + 1);
    inherited_ = saveLayer;
    return;
  }
  if (g->name.startsWith(QLatin1String("TEXT_LITERAL"))) text(*g, s, layer);
  else curve(*g, s, layer, 0);
}

bool P21Reader::run(QString* error) {
  // Plane angles are degrees unless the file says radians.
  bool radian = false, degree = false;
  for (const Instance& i : f_.data) {
    // Units are complex instances, and the joined name can hide the part looked for: with parts
    // NAMED_UNIT, PLANE_ANGLE_UNIT and SI_UNIT, in that order, it is PLANE_ANGLE_UNIT. So the
    // parts are searched, and a simple instance is wrapped as a single part.
    for (const auto& part : i.parts.empty() ? std::vector<std::pair<QString, std::vector<Value>>>{{i.name, i.params}} : i.parts) {
      if (part.first == QLatin1String("CONVERSION_BASED_UNIT") && !part.second.empty() &&
          part.second[0].text.compare(QLatin1String("DEGREE"), Qt::CaseInsensitive) == 0)
        degree = true;
      if (part.first == QLatin1String("SI_UNIT"))
        for (const Value& v : part.second)
          if (v.kind == Kind::Enum && v.text == QLatin1String("RADIAN")) radian = true;
    }
  }
  // A degree unit is defined by conversion from the radian, so a degree file names both units;
  // degree therefore wins when both are found.
  degrees_ = degree || !radian;
  // layers
  for (const Instance& i : f_.data) {
    if (i.name != QLatin1String("PRESENTATION_LAYER_ASSIGNMENT")) continue;
    if (d_.layers.size() >= size_t(kMaxLayers)) {
      if (error) *error = QStringLiteral("line %1: more than 256 layers").arg(i.line);
      return false;
    }
    // Layers are numbered in file order, and this index is what the figures carry.
    const int idx = static_cast<int>(d_.layers.size());
    d_.layers.push_back({param(i, 0) ? param(i, 0)->text : QString(), true});
    if (const Value* items = param(i, 2); items && items->isList())
      for (const Value& v : items->items)
        if (v.kind == Kind::Ref) layerOf_.insert(v.ref, idx);
  }
  for (const Instance& i : f_.data) {
    if (i.name != QLatin1String("INVISIBILITY")) continue;
    if (const Value* items = param(i, 0); items && items->isList())
      for (const Value& v : items->items)
        if (const Instance* l = at(v); l && l->name == QLatin1String("PRESENTATION_LAYER_ASSIGNMENT")) {
          auto it = layerOf_.constFind(v.ref);
          (void)it;
          for (size_t k = 0; k < d_.layers.size(); ++k)
            if (d_.layers[k].name == (param(*l, 0) ? param(*l, 0)->text : QString())) d_.layers[k].shown = false;
        }
  }
  // Asks for the first id, then the second, and answers -1 when neither is on a layer.
  auto layerFor = [&](std::int64_t a, std::int64_t b) {
    auto it = layerOf_.constFind(a);
    if (it != layerOf_.constEnd()) return it.value();
    it = layerOf_.constFind(b);
    return it != layerOf_.constEnd() ? it.value() : -1;
  };
  // Representations placed by mapped items are sub-figures; the others (the
  // sheet) are drawn, their sub-figures exploded where they are placed.
  std::unordered_set<std::int64_t> placedReps, inRep;
  bool anyMapped = false;
  // All placed representations must be known before the sheets are picked below, since a mapped
  // item may stand before or after the representation it places.
  for (const Instance& i : f_.data) {
    if (isMapped(i)) {
      anyMapped = true;
      if (const Instance* rep = representationOf(i)) placedReps.insert(rep->id);
    }
  }
  if (anyMapped) {
    std::vector<const Instance*> tops;
    for (const Instance& i : f_.data) {
      const Value* items = param(i, 1);
      // a representation: (name, items, context of items)
      const Instance* ctx = param(i, 2) ? at(*param(i, 2)) : nullptr;
      // Representations are recognised by their shape, an item list and a reference to some
      // context, so every kind of them is found without a list of names.
      if (!items || !items->isList() || !ctx || !ctx->name.endsWith(QLatin1String("_CONTEXT"))) continue;
      // Done for placed representations too. Otherwise the items of a sub-figure would be drawn a
      // second time by the loop over loose styled items.
      for (const Value& v : items->items)
        if (v.kind == Kind::Ref) inRep.insert(v.ref);
      if (!placedReps.count(i.id)) tops.push_back(&i);
    }
    // callout contents are drawn through their callout
    for (const Instance& i : f_.data)
      if (isCallout(i.name))
        if (const Value* c = param(i, 1); c && c->isList())
          for (const Value& v : c->items)
            if (v.kind == Kind::Ref) inRep.insert(v.ref);
    double total = 0;
    for (const Instance* rep : tops) {
      // Counting comes before drawing, so a file that would explode too far is refused before any
      // figure is made.
      const double n = countRep(*rep, 0);
      if (n < 0) {
        if (error) *error = QStringLiteral("sub-figure \"%1\" nested deeper than %2 levels").arg(deep_).arg(kMaxSubfigureDepth);
        return false;
      }
      total += n;
    }
    if (total > static_cast<double>(kMaxFigures)) {
      if (error) *error = QStringLiteral("sub-figures explode to more than %1 figures").arg(kMaxFigures);
      return false;
    }
    // Real size: the scale of the first detail placed on a sheet, else of
    // the first sub-figure.
    double k = 1;
    // The first pass accepts details only, the second any sub-figure. The first usable placement
    // sets the scale and ends both passes.
    for (const bool detailsOnly : {true, false}) {
      bool found = false;
      for (const Instance* rep : tops) {
        for (const Value& v : param(*rep, 1)->items) {
          const Instance* i = at(v);
          if (i && isStyled(i->name) && param(*i, 2)) i = at(*param(*i, 2));
          Affine t;
          if (!i || !isMapped(*i)) continue;
          const Instance* sub = representationOf(*i);
          if (detailsOnly && !(sub && isDetail(*sub))) continue;
          if (!transformOf(*i, &t)) continue;
          const double sc = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
          if (std::isfinite(sc) && sc > 0) k = sc;
          found = true;
          break;
        }
        if (found) break;
      }
      if (found) break;
    }
    d_.scale = k;
    sheetScale_ = k;
    m_ = Affine{};
    // Divides the sheet by its scale: at 1:100 k is 0.01, and one millimetre on the sheet becomes
    // 100 real millimetres. This is the outermost transform, under which mapped composes all
    // others.
    m_.a = m_.d = 1 / k;
    identity_ = k == 1;
    for (const Instance* rep : tops)
      for (const Value& v : param(*rep, 1)->items) {
        if (tooMany_) break;
        item(v, 0);
      }
    // styled items outside every representation are drawn on the sheet
    for (const Instance& i : f_.data) {
      if (tooMany_) break;
      if (inRep.count(i.id) || !(isStyled(i.name) || isCallout(i.name)))
        continue;
      // item works on a reference and not on an instance, so one is made from the id.
      Value ref;
      ref.kind = Kind::Ref;
      ref.ref = i.id;
      item(ref, 0);
    }
    if (tooMany_) {
      if (error) *error = QStringLiteral("sub-figures nest too deep or explode to more than %1 figures or %2 points")
                            .arg(kMaxFigures)
                            .arg(kMaxPoints);
      return false;
    }
    // Put back after finish, so the caller gets the scale found above whatever finish leaves in
    // the drawing.
    const double scale = d_.scale;
    const bool ok = b_.finish(error);
    d_.scale = scale;
    return ok;
  }
  // With no mapped item there is nothing to explode: m_ stays the identity, coordinates are taken
  // as written, and each styled item is drawn straight from its own instance.
  bool anyStyled = false;
  for (const Instance& i : f_.data) {
    const bool styled = isStyled(i.name);
    if (!styled) continue;
    const Value* item = param(i, 2);
    const Instance* g = item ? at(*item) : nullptr;
    // An item whose geometry is missing does not count as styled, so a file holding only such
    // items is still drawn from its bare curves.
    if (!g) continue;
    anyStyled = true;
    const Style s = styleOf(param(i, 1), 0);
    const int layer = layerFor(i.id, g->id);
    if (g->name.startsWith(QLatin1String("TEXT_LITERAL"))) text(*g, s, layer);
    else curve(*g, s, layer, 0);
  }
  if (!anyStyled) {
    // Bare geometry: draw the curves no other curve uses.
    std::unordered_set<std::int64_t> used;
    for (const Instance& i : f_.data) {
      if (i.name == QLatin1String("TRIMMED_CURVE") || i.name == QLatin1String("COMPOSITE_CURVE_SEGMENT")) {
        const Value* v = param(i, i.name == QLatin1String("TRIMMED_CURVE") ? 1 : 2);
        if (v && v->kind == Kind::Ref) used.insert(v->ref);
      }
      if (i.name == QLatin1String("COMPOSITE_CURVE"))
        if (const Value* l = param(i, 1); l && l->isList())
          for (const Value& v : l->items)
            if (v.kind == Kind::Ref) used.insert(v.ref);
    }
    for (const Instance& i : f_.data) {
      if (used.count(i.id)) continue;
      const int layer = layerFor(i.id, 0);
      if (i.name.startsWith(QLatin1String("TEXT_LITERAL"))) text(i, Style{}, layer);
      else if (i.name == QLatin1String("POLYLINE") || i.name == QLatin1String("TRIMMED_CURVE") ||
               i.name == QLatin1String("CIRCLE") || i.name == QLatin1String("ELLIPSE") ||
               i.name == QLatin1String("COMPOSITE_CURVE") || i.name.startsWith(QLatin1String("B_SPLINE_CURVE")))
        curve(i, Style{}, layer, 0);
    }
  }
  // On this path put only raises the flag and drops what is over the limit, so the refusal comes
  // here, before the figures are delivered.
  if (tooMany_) {
    if (error) *error = QStringLiteral("the file holds more than %1 figures or %2 points").arg(kMaxFigures).arg(kMaxPoints);
    return false;
  }
  return b_.finish(error);
}

}  // namespace

bool readP21(std::string_view bytes, Drawing& out, QString* error, const std::function<bool(int)>& progress) {
  p21::File file;
  p21::ParseOptions opt;
  opt.progress = progress;
  if (!p21::parse(bytes, file, error, opt)) return false;
  // Must come before the reader runs, since that goes by name and parameter position. The parts
  // are kept, as the unit search in run needs them.
  for (Instance& i : file.data) simplifyComplex(i);
  if (file.data.empty()) {
    if (error) *error = QStringLiteral("the file holds no drawing (no DATA instances)");
    return false;
  }
  // The drawing is built in a local and moved to out at the end, so a failed read leaves the
  // caller's drawing as it was.
  Drawing d;
  P21Reader r(file, d);
  if (!r.run(error)) return false;
  if (d.figures.empty()) {
    // drawing entities that gave nothing are a failure, not an empty drawing
    int entities = 0;
    const Instance* first = nullptr;
    for (const Instance& i : file.data) {
      const QString& n = i.name;
      if (isStyled(n) || isMappedName(n) || n.startsWith(QLatin1String("TEXT_LITERAL")) ||
          n == QLatin1String("POLYLINE") || n == QLatin1String("TRIMMED_CURVE") || n == QLatin1String("CIRCLE") ||
          n == QLatin1String("ELLIPSE") || n == QLatin1String("COMPOSITE_CURVE") ||
          n.startsWith(QLatin1String("B_SPLINE_CURVE"))) {
        // Remembered for the line number in the message, so the user is led to the first entity
        // concerned.
        if (!first) first = &i;
        ++entities;
      }
    }
    // A file without any such entity passes as a valid empty drawing.
    if (entities > 0) {
      if (error)
        *error = QStringLiteral("line %1: %2 drawing entities give no figure (%3)")
                     .arg(first->line)
                     .arg(entities)
                     .arg(d.skippedText().isEmpty() ? QStringLiteral("none placed on a sheet") : d.skippedText());
      return false;
    }
  }
  out = std::move(d);
  return true;
}

}  // namespace qdmx::cad::sxf
