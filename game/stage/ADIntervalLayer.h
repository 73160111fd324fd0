// The clock that spaces interstitial ads: seconds since the last one, starting full so the
// first may be shown as soon as a frame has run.
#pragma once

#include "engine/scene/Layer.h"

namespace partysalon {

class ADIntervalLayer : public engine::Layer {
public:
    static constexpr float MIN_INTERVAL = 30.0f;

    static ADIntervalLayer* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();
    static ADIntervalLayer* create();

    // Counting starts again after the layer was cleaned up with an old scene (launch run twice).
    void onEnter() override;
    void update(float dt) override;

    void reset_interval();
    bool getCanShowAD();

private:
    float _interval = MIN_INTERVAL;
};

} // namespace partysalon
