/*
 * Writes one tab-separated line per frame step: where the game was, how long the step took without
 * its drawing, and the memory in use. stepBegins() must come before each step and stepEnded()
 * after it, as they share the start time and the drawing time gathered by a renderer wrapped
 * around the director's own. On every _every-th frame stepEnded() also draws the frame and
 * measures that. The destructor adds the summary lines and gives the director its renderer back.
 */
#include "desktop/FrameProfile.h"

#include "desktop/Screen.h"
#include "desktop/Session.h"

#include "game/app/EffectLayer.h"
#include "game/app/LoadingView.h"
#include "game/app/ScreenManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <utility>

using engine::Director;

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes to the system time, so a difference cannot come out
// negative.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What the process holds in memory now, from the kernel's count of its resident pages.
long residentKilobytes() {
    // The second number is the resident size in pages; with pages of 4096 bytes each counts as 4
    // KB. If the file can't be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// VmHWM is the kernel's high-water mark of resident memory, given in kilobytes. Returns 0 when the
// entry is not found.
long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    return 0;
}

// Visits the scene as drawing would, without drawing: the scene graph's own part of a frame.
class Untouched : public engine::Renderer {
public:
    void beginFrame(const engine::Color4&) override {}
    void endFrame() override {}
};

} // namespace

const char* screenName(int scene) {
    switch (scene) {
    case SCENE_LOGO: return "logo";
    case SCENE_HOME: return "home";
    case SCENE_MAP: return "map";
    case SCENE_HUAZHUANG: return "makeup";
    case SCENE_ZHUANGBAN: return "dress-up";
    case SCENE_CHECK: return "check";
    case SCENE_BUTTERFLY: return "butterflies";
    case SCENE_SHUIQIANG: return "water-guns";
    case SCENE_CHI: return "cake";
    case SCENE_ZHENTOU: return "pillows";
    default: return "none";
    }
}

// Looks only at the direct children of the effect layer; a LoadingView nested deeper would not
// count.
bool curtainIsUp() {
    for (const engine::Node* child : EffectLayer::getInstance()->getChildren())
        if (dynamic_cast<const LoadingView*>(child)) return true;
    return false;
}

// The director's renderer while profiling: render textures drawn during a frame step (the
// face and the screenshots) are drawing too, so their time is taken out of the step's.
class FrameProfile::TimedRenderer : public engine::Renderer {
public:
    // Not owned. The forwarding calls use it unchecked, so stepBegins() installs the wrapper only
    // when there is a renderer to put here.
    engine::Renderer* inner = nullptr;
    double seconds = 0;

    void beginFrame(const engine::Color4& clearColor) override {
        timed([&] { inner->beginFrame(clearColor); });
    }
    void endFrame() override {
        timed([&] { inner->endFrame(); });
    }
    void beginRenderTarget(const engine::Image& picture) override {
        timed([&] { inner->beginRenderTarget(picture); });
    }
    void endRenderTarget(engine::Image& result) override {
        timed([&] { inner->endRenderTarget(result); });
    }
    void drawTexture(engine::Texture2D& texture, const engine::Rect& source, const engine::Rect& quad,
                     const engine::AffineTransform& nodeToWorld, const engine::Color4& tint, bool flipX,
                     bool flipY) override {
        timed([&] { inner->drawTexture(texture, source, quad, nodeToWorld, tint, flipX, flipY); });
    }
    void drawTriangles(engine::Texture2D* texture, const engine::Vertex* vertices, size_t count,
                       const engine::AffineTransform& nodeToWorld, const engine::BlendFunc& blend) override {
        timed([&] { inner->drawTriangles(texture, vertices, count, nodeToWorld, blend); });
    }
    void fillRect(const engine::Rect& rect, const engine::AffineTransform& nodeToWorld,
                  const engine::Color4& color) override {
        timed([&] { inner->fillRect(rect, nodeToWorld, color); });
    }
    void pushClip(const engine::Rect& worldRect) override {
        timed([&] { inner->pushClip(worldRect); });
    }
    void popClip() override {
        timed([&] { inner->popClip(); });
    }
    bool beginLayer() override {
        bool begun = false;
        timed([&] { begun = inner->beginLayer(); });
        return begun;
    }
    void endLayer(const engine::LayerTile* tiles, size_t count) override {
        timed([&] { inner->endLayer(tiles, count); });
    }
    engine::DrawStats getDrawStats() const override { return inner->getDrawStats(); }
    void finish() override {
        timed([&] { inner->finish(); });
    }

private:
    // Adds the time of one forwarded call to `seconds`, which grows until stepBegins() sets it
    // back to zero.
    template <class Call>
    void timed(Call&& call) {
        const Clock::time_point start = Clock::now();
        call();
        seconds += secondsSince(start);
    }
};

// A period below 1 becomes 1, since stepEnded() divides by it.
FrameProfile::FrameProfile(const std::string& path, int every)
    : _file(path), _timed(std::make_unique<TimedRenderer>()), _every(std::max(1, every)) {
    _file << "# frame\tplace\tstep_ms\tvisit_ms\tdraw_ms\tfilled\tasked\tchanges\trss_kb\n";
}

FrameProfile::~FrameProfile() {
    if (_firstDrawn) _file << "# first_frame_drawn_unix_ms\t" << _firstFrame << '\n';
    _file << "# peak_rss_kb\t" << peakResidentKilobytes() << '\n';
    Director* director = Director::getInstance();
    // The director must not keep a pointer to the wrapper, which dies with this object. If another
    // renderer has been set meanwhile, it is left in place.
    if (director->getRenderer() == _timed.get()) director->setRenderer(_timed->inner);
}

void FrameProfile::stepBegins(Session& session) {
    Director* director = Director::getInstance();
    // A relaunch gives the director the screen's renderer again.
    if (session.screen() && director->getRenderer() != _timed.get()) {
        // Taken afresh each time the wrapper is found missing, so calls go to the current renderer
        // and not to one from before a relaunch.
        _timed->inner = director->getRenderer();
        director->setRenderer(_timed->inner ? _timed.get() : nullptr);
    }
    // Drawing done between steps is dropped here, so only what happens within the step is
    // subtracted from it.
    _timed->seconds = 0;
    _stepStart = Clock::now();
}

// Call it once per frame, as it also updates the curtain state and the count of changes. Home with
// no curtain gives "home"; once the curtain is up and curScene has become the map it gives
// "home->map", until the curtain is gone and the map becomes the steady scene.
std::string FrameProfile::place() {
    const int scene = ScreenManager::getInstance()->curScene;
    const bool curtain = curtainIsUp();
    // Counts only the frame on which the curtain appears, not those on which it stays up.
    if (curtain && !_curtain) ++_changes;
    _curtain = curtain;
    if (!curtain) {
        _steadyScene = scene;
        return screenName(scene);
    }
    return std::string(screenName(_steadyScene)) + "->" + screenName(scene);
}

void FrameProfile::stepEnded(Session& session) {
    // Taken first, so that finding the place, writing the line and drawing the frame are not
    // counted in the step.
    const double step = secondsSince(_stepStart) - _timed->seconds;
    const std::string where = place();
    ++_frames;
    _file << _frames << '\t' << where << std::fixed << std::setprecision(3) << '\t' << step * 1e3;
    // The first frame is always drawn: with a period of 3 these are frames 1, 4, 7 and so on. The
    // others write four dashes, for visit, draw, filled and asked, to keep the columns aligned.
    if ((_frames - 1) % uint64_t(_every) == 0)
        drawAndCount(session);
    else
        _file << "\t-\t-\t-\t-";
    _file << '\t' << _changes << '\t' << residentKilobytes() << '\n';
}

void FrameProfile::drawAndCount(Session& session) {
    const Clock::time_point visitStart = Clock::now();
    // Timed on its own before the real drawing, so the cost of walking the scene can be told apart
    // from that of drawing it.
    if (engine::Scene* scene = Director::getInstance()->getRunningScene()) {
        Untouched untouched;
        scene->visit(untouched, engine::AffineTransform::IDENTITY);
    }
    const double visit = secondsSince(visitStart);

    engine::Renderer* renderer = session.screen() ? session.screen()->renderer() : nullptr;
    // Subtracted from the figures after the frame, so pixels counted before it are left out.
    const engine::DrawStats before = renderer ? renderer->getDrawStats() : engine::DrawStats();
    const Clock::time_point drawStart = Clock::now();
    session.drawFrame();
    // Waits for the GPU: its time is the frame's drawing, and frames drawn faster than it
    // keeps up would pile up in its queue.
    if (renderer) renderer->finish();
    const double draw = secondsSince(drawStart);
    const engine::DrawStats cost = (renderer ? renderer->getDrawStats() : engine::DrawStats()) - before;
    _file << '\t' << visit * 1e3 << '\t' << draw * 1e3 << '\t' << cost.pixelsFilled << '\t' << cost.pixelsAsked;
    if (!_firstDrawn) {
        _firstDrawn = true;
        // Wall-clock time, because the steady clock has no fixed epoch and could not be compared
        // with times noted outside the process.
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        _firstFrame = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    }
}

} // namespace desktop
