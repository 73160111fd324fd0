// What the desktop platform shows above the game, drawn after the scene as a phone draws its
// native ad views above the game's surface: the banner strip, the interstitial card, the
// rewarded video with its countdown and close button, and the notice of a page the game opened.
// Plain engine nodes outside the scene, so scripts and the game never see them.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class Panel;
class Text;
} // namespace engine

namespace desktop {

class DesktopPlatform;

class PlatformOverlay {
public:
    explicit PlatformOverlay(const DesktopPlatform& platform);

    // The overlay as the platform stands now.
    engine::Node* refresh();

private:
    const DesktopPlatform& _platform;
    engine::RefPtr<engine::Node> _root;
    engine::Panel* _banner;
    engine::Panel* _card;
    engine::Text* _cardTitle;
    engine::Panel* _video;
    engine::Text* _countdown;
    engine::Panel* _notice;
    engine::Text* _noticeText;
};

} // namespace desktop
