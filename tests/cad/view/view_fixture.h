#pragma once
// A small drawing on a control shown in a 200 x 100 view over (0,0)-(200,100):
// one pixel is one millimetre, device y = 100 - drawing y.

#include "cad/view/cad_control.h"
#include "cad/view/cad_view.h"
#include "cad/view/render_index.h"

#include <gtest/gtest.h>

#include <QImage>

namespace qdmx::cad::testing {

inline constexpr uint32_t kRed = 0x000000FF;    // 0x00BBGGRR
inline constexpr uint32_t kGreen = 0x0000FF00;
inline constexpr uint32_t kBlue = 0x00FF0000;
inline constexpr uint32_t kBlack = 0x00000000;
inline constexpr uint32_t kWhite = 0x00FFFFFF;

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ctl.SetColorPallet(0, kBlack);
        ctl.SetColorPallet(5, kRed);
        ctl.SetColorPallet(6, kGreen);
        ctl.SetColorPallet(7, kBlue);
        ctl.SetColorPallet(8, kWhite);
        for (int i = 0; i < 4; ++i) ctl.SetLayerNoInfo(i, QStringLiteral("L%1").arg(i), i == 0, true, true);
        ctl.SetLineColor(5);
        ctl.SetTextColor(8);
        view.resize(200, 100);
        ctl.SetViewArea(0, 0, 200, 100);
    }
    QImage shot() { return view.grabView(); }
    static QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
    // True when some pixel within r of (x, y) has the colour.
    static bool near(const QImage& img, int x, int y, QRgb c, int r = 1) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < img.width() && py < img.height() && at(img, px, py) == (c & 0xFFFFFF))
                    return true;
            }
        return false;
    }
    // Bounding box of the pixels of one colour.
    static QRect inkBox(const QImage& img, QRgb c) {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(img, x, y) == (c & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
        return box;
    }

    // Bounding box of light grey to white pixels: antialiased white text.
    static QRect whiteInk(const QImage& img) {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                if (r > 90 && std::abs(r - g) < 40 && std::abs(g - b) < 40) box |= QRect(x, y, 1, 1);
            }
        return box;
    }

    CadControl ctl;
    CadView view{&ctl};
};

inline constexpr QRgb kRgbRed = 0xFF0000, kRgbGreen = 0x00FF00, kRgbBlue = 0x0000FF, kRgbWhite = 0xFFFFFF,
                      kRgbBlack = 0x000000;

}  // namespace qdmx::cad::testing
