/*
 * Draws the user interface widgets and checks their pixels: the filled part of a loading bar, a
 * panel's background, clipping in scroll views, and text with its fonts and outlines. The tests
 * that draw put widgets on the fixture's scene, render a frame and count the pixels of a colour
 * inside rectangles worked out from position and size. The font choice is checked without drawing,
 * by asking the font library which file it picks. Loops that reuse the scene empty it first, so
 * that one case leaves nothing behind for the next.
 */
#include "RenderFixture.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

using rendertest::countPixels;
using rendertest::describe;
using rendertest::near;
using rendertest::pixelAt;
using rendertest::solidTexture;

using WidgetDrawing = rendertest::RenderTest;

const Color4 RED(255, 0, 0, 255);
const Color4 GREEN(0, 255, 0, 255);

TEST_F(WidgetDrawing, AHalfFilledBarShowsTheHalfOnItsSide) {
    // The bar is created from a file path and not from a texture, so its picture is first written
    // to the test's writable folder.
    const std::string picture = rendertest::writePicture(bed.writablePath(), "bar.png", 100, 20, GREEN);
    for (LoadingBar::Direction direction : {LoadingBar::Direction::LEFT, LoadingBar::Direction::RIGHT}) {
        const bool left = direction == LoadingBar::Direction::LEFT;
        SCOPED_TRACE(left ? "from the left" : "from the right");
        bed.scene()->removeAllChildren();
        LoadingBar* bar = LoadingBar::create(picture, direction, 50);
        bar->setPosition(120, 100); // x 70 … 170
        bed.scene()->addChild(bar);
        Image* frame = drawFrame();
        const auto green = [](const Color4& c) { return near(c, GREEN); };
        // Half of the 100 × 20 bar is 50 × 20 = 1000 pixels. Counting both halves shows that the
        // filled part lies on the side named by the direction and that the other side stays empty.
        EXPECT_EQ(countPixels(*frame, Rect(70, 90, 50, 20), green), left ? 1000 : 0);
        EXPECT_EQ(countPixels(*frame, Rect(120, 90, 50, 20), green), left ? 0 : 1000);
    }
}

TEST_F(WidgetDrawing, APanelFillsItsBackgroundAtItsOpacity) {
    Panel* panel = Panel::create();
    panel->setContentSize({60, 40});
    panel->setPosition(20, 20);
    panel->setBackgroundColor(Color3(0, 0, 255), 128);
    bed.scene()->addChild(panel);
    Image* frame = drawFrame();
    // Blue at opacity 128 over black gives 255 × 128 / 255 = 128, and the frame itself stays
    // opaque.
    EXPECT_TRUE(near(pixelAt(*frame, 50, 40), Color4(0, 0, 128, 255))) << describe(pixelAt(*frame, 50, 40));
    // The panel is placed by its bottom-left corner, so it ends at x 80; 85 is outside.
    EXPECT_EQ(pixelAt(*frame, 85, 40), Color4::BLACK);
    panel->removeBackgroundColor();
    // Removing the colour must show in the next frame, with the panel still on the scene.
    EXPECT_EQ(pixelAt(*drawFrame(), 50, 40), Color4::BLACK);
}

TEST_F(WidgetDrawing, ScrollViewsClipTheirContentAndNestedClipsIntersect) {
    ScrollView* view = ScrollView::create();
    view->setContentSize({100, 100});
    view->setPosition(50, 50); // x, y 50 … 150
    // The content is three times as wide and as high as the view, so without clipping it would
    // fill far more than the 100 × 100 points allowed.
    view->setInnerContainerSize({300, 300});
    Sprite* content = Sprite::createWithTexture(solidTexture(300, 300, RED));
    content->setAnchorPoint(Vec2::ZERO);
    view->addChild(content);
    bed.scene()->addChild(view);

    // A clipping panel reaching out of the view's right side: green only where both overlap.
    Panel* inner = Panel::create();
    inner->setClippingEnabled(true);
    inner->setContentSize({80, 30});
    inner->setPosition(80, 10); // in the view: x 130 … 210, y 60 … 90 in the window
    // Centred on the panel's corner, the marker covers the whole panel and reaches past it on each
    // side, so clipping alone decides where green shows.
    Sprite* marker = Sprite::createWithTexture(solidTexture(200, 200, GREEN));
    inner->addChild(marker);
    static_cast<Node*>(view)->addChild(inner);

    Image* frame = drawFrame();
    const auto red = [](const Color4& c) { return near(c, RED); };
    const auto green = [](const Color4& c) { return near(c, GREEN); };
    const auto lit = [this](const Color4& c) { return !isBlack(c); };
    // Red and green together must account for each of the view's 10000 pixels, so the inner clip
    // leaves no hole in the content around it.
    EXPECT_EQ(countPixels(*frame, Rect(50, 50, 100, 100), red) + countPixels(*frame, Rect(50, 50, 100, 100), green),
              100 * 100);
    // The panel spans x 130 to 210 and the view ends at 150, so they share 20 × 30 points. A
    // nested clip that replaced the outer one would let green run on to 210, which the last count
    // below would catch.
    EXPECT_EQ(countPixels(*frame, Rect(130, 60, 20, 30), green), 20 * 30);
    EXPECT_EQ(countPixels(*frame, Rect(0, 0, WIDTH, HEIGHT), lit), 100 * 100) << "nothing outside the view";
}

TEST_F(WidgetDrawing, TextInksInsideItsBoxInEveryScript) {
    const std::string strings[] = {
        "Party Salon",
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",                         // Cyrillic
        "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",         // Greek
        "Xin ch\xC3\xA0o b\xE1\xBA\xA1n",                                           // Vietnamese
        "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C",                         // Chinese
        "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",             // Japanese
        "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94",             // Korean
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",                                 // Arabic
        "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", // Thai
    };
    for (const std::string& s : strings) {
        SCOPED_TRACE(s);
        // The previous text has to go first, or its pixels could count as ink outside the new box.
        bed.scene()->removeAllChildren();
        Text* text = Text::create(s, "", 24);
        text->setPosition(120, 160);
        bed.scene()->addChild(text);
        Image* frame = drawFrame();
        const Rect box = text->getBoundingBox();
        const auto lit = [this](const Color4& c) { return !isBlack(c); };
        const int inside = countPixels(*frame, box, lit);
        // Asks for ink on more than a twentieth of the box, enough to catch text that draws
        // nothing or next to nothing: a box of 100 × 30 needs more than 150 lit pixels.
        EXPECT_GT(inside, int(box.size.width * box.size.height) / 20);
        // A pixel of slack: the box's edges fall between pixels.
        const Rect slack(box.getMinX() - 1, box.getMinY() - 1, box.size.width + 2, box.size.height + 2);
        EXPECT_EQ(countPixels(*frame, Rect(0, 0, WIDTH, HEIGHT), lit), countPixels(*frame, slack, lit))
            << "ink outside the box";
    }
}

TEST_F(WidgetDrawing, EachScriptGetsAFontWithItsGlyphs) {
    struct Case {
        std::string text;
        std::string font;
    };
    // A single font serves a whole string, so the mixed case with Latin letters and Chinese must
    // take the CJK font. Cyrillic, Greek and Vietnamese letters stay with the default font.
    const Case cases[] = {
        {"Party \xD0\x9F\xCE\xA9 \xE1\xBA\xA1", FontLibrary::DEFAULT_FONT_FILE},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", FontLibrary::CJK_FONT_FILE},
        {"\xE3\x81\x93\xE3\x82\x93", FontLibrary::CJK_FONT_FILE},
        {"\xEC\x95\x88\xEB\x85\x95", FontLibrary::CJK_FONT_FILE},
        {"Level 3 \xE4\xBD\xA0\xE5\xA5\xBD", FontLibrary::CJK_FONT_FILE},
        {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", FontLibrary::ARABIC_FONT_FILE},
        {"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA", FontLibrary::THAI_FONT_FILE},
    };
    for (const Case& c : cases) {
        // A named Latin face does not keep other scripts from their fonts.
        for (const std::string name : {"", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"}) {
            const Font* font = FontLibrary::getInstance()->fontFor(name, 24, c.text);
            const bool latin = c.font == FontLibrary::DEFAULT_FONT_FILE;
            // A named font is expected only for the strings that the default font would serve; the
            // others get the font of their script whether a name is given or not.
            EXPECT_EQ(font->getPath(), latin && !name.empty() ? name : c.font) << c.text << " in \"" << name << "\"";
        }
    }
}

TEST_F(WidgetDrawing, AnOutlineRingsTheGlyphsInItsColour) {
    Text* text = Text::create("Hello", "", 32);
    text->setTextColor(Color4::WHITE);
    text->enableOutline(RED, 2);
    text->setPosition(120, 160);
    bed.scene()->addChild(text);
    Image* frame = drawFrame();
    const Rect box = text->getBoundingBox();
    // Edge pixels are blends of fill, outline and background. The tolerance of 10 counts nearly
    // pure colours, so white measures the fill and red the ring.
    const int white = countPixels(*frame, box, [](const Color4& c) { return near(c, Color4::WHITE, 10); });
    const int red = countPixels(*frame, box, [](const Color4& c) { return near(c, RED, 10); });
    EXPECT_GT(white, 50);
    EXPECT_GT(red, 50);
    // Recoloured text is drawn again.
    text->setTextColor(GREEN);
    // One white pixel left over would mean that the old glyph picture is still in use or lies
    // under the new one.
    EXPECT_EQ(countPixels(*drawFrame(), box, [](const Color4& c) { return near(c, Color4::WHITE, 10); }), 0);
}

} // namespace
