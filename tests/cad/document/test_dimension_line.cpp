// Where a length dimension's line runs, for every way callers and imports
// store one: by kind with one through point, or by its two ends.

#include "cad/document/element_shape.h"

#include <gtest/gtest.h>

namespace qdmx::cad {
namespace {

TEST(DimensionLine, KindsThroughPointsAndStoredEnds) {
    struct Case {
        const char* what;
        int kind;
        std::vector<Pt> a, b;
        Pt d0, d1;
    };
    const Case cases[] = {
        // a wall length under the floor line: kind 1 along the two points
        {"aligned through a point", 1, {{100, 0}, {2100, 0}}, {{1100, -1500}}, {100, -1500}, {2100, -1500}},
        {"aligned slanted", 1, {{0, 0}, {300, 400}}, {{-400, 300}}, {-400, 300}, {-100, 700}},
        {"horizontal of slanted points", 0, {{0, 0}, {300, 400}}, {{0, -100}}, {0, -100}, {300, -100}},
        {"vertical of slanted points", 2, {{0, 0}, {300, 400}}, {{-50, 0}}, {-50, 0}, {-50, 400}},
        {"no through point: on the first point", 0, {{0, 5}, {10, 8}}, {}, {0, 5}, {10, 5}},
        {"unknown kind is horizontal", 7, {{0, 0}, {10, 10}}, {{0, 20}}, {0, 20}, {10, 20}},
        // stored ends fix the direction whatever the kind says
        {"stored ends at 90", 0, {{0, 0}, {0, 3640}}, {{-500, 0}, {-500, 3640}}, {-500, 0}, {-500, 3640}},
        {"stored ends at 45", 1, {{0, 0}, {100, 0}}, {{0, 10}, {10, 20}}, {-5, 5}, {45, 55}},
        {"coincident stored ends fall back to the kind", 2, {{0, 0}, {5, 40}}, {{-9, 0}, {-9, 0}}, {-9, 0}, {-9, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DimensionGeom g;
        g.kind = c.kind;
        g.ptsA = c.a;
        g.ptsB = c.b;
        Pt d0, d1;
        ASSERT_TRUE(dimensionLine(g, d0, d1));
        EXPECT_NEAR(d0.x, c.d0.x, 1e-9);
        EXPECT_NEAR(d0.y, c.d0.y, 1e-9);
        EXPECT_NEAR(d1.x, c.d1.x, 1e-9);
        EXPECT_NEAR(d1.y, c.d1.y, 1e-9);
    }
    DimensionGeom one;
    one.ptsA = {{0, 0}};
    Pt d0, d1;
    EXPECT_FALSE(dimensionLine(one, d0, d1));
}

TEST(DimensionLine, KindOfALine) {
    EXPECT_EQ(dimensionKindOf({0, 0}, {10, 0}), 0);
    EXPECT_EQ(dimensionKindOf({10, 0}, {0, 0}), 0);
    EXPECT_EQ(dimensionKindOf({0, 0}, {0, -10}), 2);
    EXPECT_EQ(dimensionKindOf({0, 0}, {10, 10}), 1);
    EXPECT_EQ(dimensionKindOf({3, 3}, {3, 3}), 0);
}

}  // namespace
}  // namespace qdmx::cad
