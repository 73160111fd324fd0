/*
 * Builds the nodes for the ads and the notice once, then shows, hides and relabels them from the
 * platform's state on each refresh. Data flows one way: the overlay reads the platform and never
 * changes it. Positions and sizes are worked out in the constructor from the screen size at that
 * time. The platform is held by reference and must outlive the overlay.
 */
#include "desktop/PlatformOverlay.h"

#include "desktop/DesktopPlatform.h"

#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace desktop {

namespace {

const engine::Color3 BANNER_COLOUR{255, 209, 102};
const engine::Color3 CARD_COLOUR{52, 40, 92};
const engine::Color3 VIDEO_COLOUR{16, 16, 24};
const engine::Color3 CLOSE_COLOUR{90, 90, 104};
const engine::Color3 NOTICE_COLOUR{32, 32, 32};
const engine::Color4 DARK_TEXT{40, 30, 20, 255};
constexpr uint8_t NOTICE_OPACITY = 220;
// Text sizes in parts of the screen width, so the overlay reads the same on every screen.
constexpr float TITLE_SIZE = 1.0f / 14;
// On a screen 1080 points wide this gives text of 45 points.
constexpr float LINE_SIZE = 1.0f / 24;
constexpr float NOTICE_SIZE = 1.0f / 30;
constexpr float COUNTDOWN_SIZE = 1.0f / 4;

engine::Panel* panel(engine::Node* parent, const engine::Rect& area, const engine::Color3& colour,
                     uint8_t opacity = 255) {
    engine::Panel* node = engine::Panel::create();
    // Areas are in the parent's coordinates, with the origin as the corner the panel is placed by.
    node->setPosition(area.origin);
    node->setContentSize(area.size);
    node->setBackgroundColor(colour, opacity);
    parent->addChild(node);
    return node;
}

// Centred on (x, y) of its parent's content.
engine::Text* text(engine::Node* parent, const std::string& string, float size, float x, float y,
                   const engine::Color4& colour = engine::Color4::WHITE) {
    engine::Text* node = engine::Text::create(string, "", size);
    node->setTextColor(colour);
    node->setPosition(x, y);
    parent->addChild(node);
    return node;
}

} // namespace

PlatformOverlay::PlatformOverlay(const DesktopPlatform& platform) : _platform(platform), _root(engine::Node::create()) {
    const engine::Size screen = platform.screen();
    const float w = screen.width;
    const float h = screen.height;
    const engine::Rect whole(engine::Vec2::ZERO, screen);

    const float bannerHeight = float(platform.bannerHeight());
    _banner = panel(_root.get(), {0, 0, w, bannerHeight}, BANNER_COLOUR);
    text(_banner, "Banner ad", w * LINE_SIZE, w / 2, bannerHeight / 2, DARK_TEXT);

    _card = panel(_root.get(), whole, CARD_COLOUR);
    // Left empty here, as refresh() writes the title with the number of the network. It sits just
    // above the middle, with the hint the same distance below.
    _cardTitle = text(_card, "", w * TITLE_SIZE, w / 2, h * 0.55f);
    text(_card, "Click to close", w * LINE_SIZE, w / 2, h * 0.45f);

    _video = panel(_root.get(), whole, VIDEO_COLOUR);
    text(_video, "Rewarded video", w * TITLE_SIZE, w / 2, h * 0.65f);
    _countdown = text(_video, "", w * COUNTDOWN_SIZE, w / 2, h * 0.5f);
    text(_video, "Close early with the X: no reward", w * LINE_SIZE, w / 2, h * 0.35f);
    // Uses the platform's own rectangle for the button, so what is drawn matches the area the
    // platform reports. The video panel starts at the screen's origin, so the rectangle needs no
    // conversion.
    const engine::Rect closeArea = platform.videoCloseButton();
    engine::Panel* close = panel(_video, closeArea, CLOSE_COLOUR);
    text(close, "X", closeArea.size.height * 0.6f, closeArea.size.width / 2, closeArea.size.height / 2);

    // A notice may name a long path: it wraps inside its strip.
    const engine::Rect noticeArea(w * 0.05f, h * 0.6f, w * 0.9f, h * 0.1f);
    _notice = panel(_root.get(), noticeArea, NOTICE_COLOUR, NOTICE_OPACITY);
    _noticeText = text(_notice, "", w * NOTICE_SIZE, noticeArea.size.width / 2, noticeArea.size.height / 2);
    _noticeText->ignoreContentAdaptWithSize(false);
    // On a 1080x1920 screen the strip is 972 by 192 points and the text box about 914 by 173,
    // which leaves a margin around the words.
    _noticeText->setContentSize({noticeArea.size.width * 0.94f, noticeArea.size.height * 0.9f});
    // Comes last because it uses every node made above; it also hides the panels that have nothing
    // to show yet.
    refresh();
}

engine::Node* PlatformOverlay::refresh() {
    _banner->setVisible(_platform.bannerShown());

    _card->setVisible(_platform.interstitial() != 0);
    // While no card shows, the number is 0, but the title is then hidden along with its panel.
    _cardTitle->setString("Interstitial ad " + std::to_string(_platform.interstitial()));

    const bool playing = _platform.videoState() == DesktopPlatform::VideoState::PLAYING;
    _video->setVisible(playing);
    // Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1; 0 appears only when no time is left.
    _countdown->setString(std::to_string(int(std::ceil(_platform.videoSecondsLeft()))));

    _notice->setVisible(!_platform.notice().empty());
    _noticeText->setString(_platform.notice());
    // The overlay keeps its own reference to the root, so the caller gets a pointer it does not
    // own.
    return _root.get();
}

} // namespace desktop
