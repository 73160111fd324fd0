// The effects' test bed (particle files and sounds) with the girl "nv" of a level built in
// code: a face with a child of its own and every part sprite, inside a scaled and moved
// layout, and the part pictures of the choices the tests make.
#pragma once

#include "effects/EffectsTestBed.h"

#include "game/effects/GameHelper.h"
#include "game/levels/SaveFaceView.h"
#include "game/state/DataManager.h"

#include "engine/scene/Director.h"
#include "engine/resources/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"

#include <string>
#include <vector>

using namespace partysalon;

namespace savefacetest {

const char* const FACE_PICTURE = "girl/face.png";
constexpr int FACE_WIDTH = 160;
constexpr int FACE_HEIGHT = 200;

const char* const PARTS[] = {"tongkong", "toufahou", "toufa",     "erhuan", "xianglian",
                             "toushi",   "yifu",     "yifu_qian", "xiezi",  "shouna"};

// Where a layout puts the girl: the layout's own place and scale, and the face's inside it.
struct Placement {
    engine::Vec2 layoutAt;
    float layoutScale;
    engine::Vec2 faceAt;
    float faceScale;
};

// A view with the girl, as a level's layout would give it.
struct Girl {
    SaveFaceView* view = nullptr;
    engine::Node* nv = nullptr;
    engine::Sprite* face = nullptr;

    engine::Sprite* part(const std::string& name) const {
        return dynamic_cast<engine::Sprite*>(GameHelper::getChildFromNodeByName(nv, name));
    }
};

class SaveFaceTest : public effectstest::EffectsTest {
protected:
    SaveFaceTest() {
        content.picture(FACE_PICTURE, FACE_WIDTH, FACE_HEIGHT);
        content.picture("girl/eyes.png", 60, 20);
        content.picture("girl/part.png", 30, 30);
        for (const std::string& file : choicePictures()) content.picture(file, 12, 12);
    }

    // Every picture the tests' choices show.
    static std::vector<std::string> choicePictures() {
        const std::string makeup = "w_huanzhuangguan/w_huazhuang/";
        const std::string dress = "w_huanzhuangguan/w_huanzhuang/";
        const auto picture = [](std::string folder, const std::string& name, const std::string& item) {
            folder += name;
            folder += item;
            folder += ".png";
            return folder;
        };
        std::vector<std::string> files;
        for (int item : {1, 7, 12}) files.push_back(picture(makeup, "w_hymt_", std::to_string(item)));
        for (int item = 1; item <= 16; ++item) {
            const std::string n = std::to_string(item);
            for (const char* hair : {"w_hytfh_", "w_hytfq_"}) files.push_back(picture(makeup, hair, n));
            for (const char* hair : {"w_hytfh_", "w_hytf_"}) files.push_back(picture(dress, hair, n));
        }
        for (const char* item : {"w_hyxl_3", "w_hyeh_4", "w_hyts_6", "w_hyyf_21", "w_hyyfq_21", "w_hyx_2", "w_hyss_9",
                                 "w_hyxl_0", "w_hyeh_0", "w_hyts_0", "w_hyss_0"})
            files.push_back(picture(dress, item, ""));
        return files;
    }

    Girl girl(const Placement& placement) {
        Girl g;
        g.view = SaveFaceView::create();
        bed.scene()->addChild(g.view);
        engine::Node* layout = engine::Node::create();
        layout->setPosition(placement.layoutAt);
        layout->setScale(placement.layoutScale);
        g.view->addChild(layout);
        g.nv = engine::Node::create();
        g.nv->setName("nv");
        layout->addChild(g.nv);
        g.face = engine::Sprite::create(FACE_PICTURE);
        g.face->setName("face");
        g.face->setPosition(placement.faceAt);
        g.face->setScale(placement.faceScale);
        g.nv->addChild(g.face);
        engine::Sprite* eyes = engine::Sprite::create("girl/eyes.png");
        eyes->setName("eyes");
        g.face->addChild(eyes);
        // Each part at a place of its own, so an effect shows which part it is over.
        float x = 0;
        for (const char* name : PARTS) {
            engine::Sprite* part = engine::Sprite::create("girl/part.png");
            part->setName(name);
            x += 37;
            part->setPosition(x, 90 + x / 2);
            g.nv->addChild(part);
        }
        return g;
    }

    // The makeup level's close-up and the full figure of the later screens.
    Girl closeUp() { return girl({{540, 960}, 1.5f, {-20, 180}, 1.25f}); }
    Girl fullFigure() { return girl({{300, 700}, 0.8f, {130, 520}, 0.9f}); }

    // The face is drawn at once; its picture is written on a worker, and the picture and its
    // numbers are in place from the next frame.
    void saveFace(SaveFaceView* view, int slot) {
        view->onSaveFaceQIRAGAME(slot);
        bed.frame();
    }
    // The size of the slot's saved picture: the face's part of the window.
    static engine::Size savedPictureSize(int slot) {
        engine::RefPtr<engine::Image> picture(engine::Image::createWithImageFile(SaveFaceView::faceFile(slot)));
        return picture ? engine::Size(float(picture->getWidth()), float(picture->getHeight())) : engine::Size();
    }

    static float stored(const std::string& key) { return engine::UserDefault::getInstance()->getFloatForKey(key, -1); }
    static engine::RenderTexture* snapshot(int slot) {
        return DataManager::getInstance()->getSaveFaceQIRAGAME()[size_t(slot)].get();
    }
    static engine::Vec2 worldPosition(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    engine::Size window() const { return engine::Director::getInstance()->getWinSize(); }
};

} // namespace savefacetest
