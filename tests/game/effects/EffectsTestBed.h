// A game test bed on a 1080 x 1920 screen with the effect layer in the running scene and a
// resource folder holding the effects' particle files, sounds and hand pictures. Every
// particle file has its own capacity, so a test can tell which file a system was made from.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/RecordingBackend.h"
#include "support/TempDir.h"

#include "game/stage/EffectLayer.h"
#include "game/app/ScreenManager.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/scene/Scene.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace partysalon;

namespace effectstest {

// Particle files by the names the effects ask for; a system's capacity is its index + 1.
inline const std::vector<std::string>& particleFiles() {
    static const std::vector<std::string> files = {
        "particle/chuxian/xiaoxing.plist",
        "wancheng/xiaochenggong.plist",
        "wancheng/tongguan.plist",
        "wancheng/tongguan1.plist",
        "wancheng/tongguan2.plist",
        "wancheng/tongguan3.plist",
        "particle/huanzhuang/particle_huanzhuang1.plist",
        "particle/huanzhuang/particle_huanzhuang2.plist",
        "particle/huanzhuang/particle_huanzhuang3.plist",
        "huanzhuang/huanyanjing.plist",
        "huanzhuang/huanxie.plist",
        "particle/particle_q.plist",
        "particle/particle_guide.plist",
    };
    return files;
}

inline const char* const SOUNDS[] = {"chuxian.mp3", "xiaochenggong.mp3", "zhizuowancheng.mp3", "huanzhuang.mp3",
                                     "printscreen/xiangji.mp3"};

struct EffectsContent {
    testsupport::TempDir dir;

    EffectsContent() {
        for (size_t i = 0; i < particleFiles().size(); ++i)
            text(particleFiles()[i],
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                 "<key>maxParticles</key><integer>" +
                     std::to_string(i + 1) +
                     "</integer><key>particleLifespan</key><real>1</real>"
                     "<key>startParticleSize</key><real>4</real></dict></plist>\n");
        for (const char* sound : SOUNDS) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(sound)).parent_path());
            std::filesystem::copy_file(testsupport::testDataDir() + "sounds/tone.mp3", dir.file(sound));
        }
        // The pictures differ in size so a test can see which one a sprite shows.
        picture("head_click1.png", 20, 30);
        picture("head_click2.png", 22, 32);
        picture("head_move.png", 24, 24);
        picture("hei.png", 10, 10);
        picture("printscreen/effect.png", 40, 80);
    }

    void picture(const std::string& path, int width, int height) const {
        testsupport::writePicture(dir.file(path), width, height, {200, 200, 200, 200});
    }
    void text(const std::string& path, const std::string& content) const {
        testsupport::writeFile(dir.file(path), content);
    }
};

class EffectsTest : public ::testing::Test {
protected:
    EffectsContent content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};

    EffectsTest() { bed.scene()->addChild(layer()); }

    static EffectLayer* layer() { return EffectLayer::getInstance(); }
    // The small screen scale of 1080 x 1920: the design's 1210 points high fill its height.
    static float smallScale() { return 1920.0f / 1210; }

    // The file a system was made from, "" when it is none of the effects' files.
    static std::string fileOf(engine::Node* node) {
        auto* particle = dynamic_cast<engine::ParticleSystem*>(node);
        const int index = particle ? particle->getTotalParticles() - 1 : -1;
        return index >= 0 && size_t(index) < particleFiles().size() ? particleFiles()[size_t(index)] : "";
    }
    // The particle files on the effect layer, in child order.
    static std::vector<std::string> layerParticles() {
        std::vector<std::string> files;
        for (engine::Node* child : layer()->getChildren())
            if (!fileOf(child).empty()) files.push_back(fileOf(child));
        return files;
    }
    static std::vector<engine::Node*> layerChildrenNamed(const std::string& name) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : layer()->getChildren())
            if (child->getName() == name) found.push_back(child);
        return found;
    }
    // The sound effects started, by resource name.
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> sounds;
        for (const engine::AudioCall& call : bed.audio().calls())
            if (call.kind == engine::AudioCall::Kind::PlayEffect)
                sounds.push_back(call.path.substr(content.dir.path().size()));
        return sounds;
    }
};

} // namespace effectstest
