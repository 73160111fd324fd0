#include "game/levels/SaveFaceView.h"

#include "game/stage/SceneFlow.h"
#include "game/framework/ScreenScale.h"
#include "game/effects/GameHelper.h"
#include "game/effects/ParManager.h"
#include "game/state/DataManager.h"
#include "game/state/LocalManager.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace partysalon {

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

const char* const GIRL = "nv";
const char* const FACE = "face";

// The makeup level has hair pictures of its own, drawn for its close-up of the face.
const std::string MAKEUP_FOLDER = "w_huanzhuangguan/w_huazhuang/";
const std::string DRESS_FOLDER = "w_huanzhuangguan/w_huanzhuang/";

// Hairstyles that leave the ears free: the earrings hang in front of the hair.
constexpr int EARRINGS_IN_FRONT_OF[] = {1, 2, 3, 4, 11, 13, 14};
constexpr int EARRINGS_FRONT_Z = 3;
constexpr int EARRINGS_BEHIND_Z = -3;
// Lenses come in from 1; a choice of none still shows eyes.
constexpr int PLAIN_PUPILS = 1;
constexpr float SPARKLE_SCALE = 1.0f;
// A saved face was on screen when it was captured: its anchor is a share of the window, and it
// is as wide and high as a face a window shows. The makeup level's close-up shows it a fifth to
// two thirds of the window wide, whatever the screen's shape; a sixteenth of the window to four
// windows leaves room for a launch on another screen, and nothing near a dot or a wall.
constexpr float SMALLEST_FACE_SHARE = 1.0f / 16;
constexpr float LARGEST_FACE_SHARE = 4;

// Folder, prefix and item join to a path: "w_hyxl_" with item 3 ends in "w_hyxl_3.png".
std::string picture(const std::string& folder, const char* prefix, int item) {
    return folder + prefix + std::to_string(item) + ".png";
}

// Guards the slot before it indexes the snapshot list.
bool validSlot(int slot) { return slot >= 0 && slot < DataManager::SAVE_FACE_SLOTS; }

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

DataManager* state() { return DataManager::getInstance(); }

// A node's position is in its parent's space, so the parent does the conversion; without a parent
// it is taken as it is.
Vec2 worldPosition(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

SaveFaceView* SaveFaceView::create() { return engine::createAutoreleased<SaveFaceView>(); }

std::string SaveFaceView::faceFile(int slot) {
    return engine::FileUtils::getInstance()->getWritablePath() + LocalManager::faceFileName(slot);
}

namespace {

// The part sprite inside the girl; a layout without it is a content error, reported only to
// developers.
Sprite* partOf(Node* view, const char* name) {
    Node* girl = GameHelper::getChildFromNodeByName(view, GIRL);
    auto* part = dynamic_cast<Sprite*>(GameHelper::getChildFromNodeByName(girl, name));
    if (!part) engine::diagnostic("saved look: no sprite \"%s\" in \"%s\"", name, GIRL);
    return part;
}

// Returns null when the sprite is not there, which also makes the callers leave out the sparkle.
Sprite* showPart(Node* view, const char* name, const std::string& file) {
    Sprite* part = partOf(view, name);
    if (part) part->setTexture(file);
    return part;
}

} // namespace

namespace {

// The part of the window a saved face is cut from: each side of the window pulled in towards
// the face's anchor by the same share, so that the anchor stays at the same share of the
// picture as of the window, just far enough to keep the face's box whole.
struct Crop {
    int x, y, width, height; // window pixels, y up
};

int cropAxis(float at, float low, float high, int window, int& origin) {
    const float before = at - low, after = high - at;
    float share = 0;
    if (at > 0) share = std::max(share, before / at);
    if (at < float(window)) share = std::max(share, after / (float(window) - at));
    share = std::clamp(share, 0.0f, 1.0f);
    origin = std::clamp(int(std::floor(at - share * at)), 0, window - 1);
    const int end = std::clamp(int(std::ceil(at + share * (float(window) - at))), origin + 1, window);
    return end - origin;
}

Crop cropAround(Node* face, const Vec2& at, const engine::Size& window) {
    const engine::Size size = face->getContentSize();
    float left = at.x, right = at.x, bottom = at.y, top = at.y;
    for (const Vec2& corner : {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
        const Vec2 world = face->convertToWorldSpace(corner);
        left = std::min(left, world.x);
        right = std::max(right, world.x);
        bottom = std::min(bottom, world.y);
        top = std::max(top, world.y);
    }
    Crop crop{};
    crop.width = cropAxis(at.x, left, right, int(window.width), crop.x);
    crop.height = cropAxis(at.y, bottom, top, int(window.height), crop.y);
    return crop;
}

// Draws the face alone as it stands in the window, moved so that the crop's corner is the
// picture's.
engine::RenderTexture* captureFace(Node* face, const Vec2& at, const Crop& crop) {
    engine::RenderTexture* capture = engine::RenderTexture::create(crop.width, crop.height);
    if (!capture) return nullptr;
    const Vec2 standing = face->getPosition();
    Node* parent = face->getParent();
    if (parent) face->setPosition(parent->convertToNodeSpace(at - Vec2(float(crop.x), float(crop.y))));
    capture->begin();
    capture->visitNode(face);
    capture->end();
    face->setPosition(standing);
    return capture;
}

} // namespace

void SaveFaceView::onSaveFaceQIRAGAME(int slot) {
    if (!validSlot(slot)) return;
    Node* face = GameHelper::getChildFromNodeByName(this, FACE);
    if (!face) return;
    DataManager::getInstance()->onClearSaveFaceQIRAGAME(slot);

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const Vec2 at = worldPosition(face);
    const Crop crop = cropAround(face, at, window);
    engine::RenderTexture* capture = captureFace(face, at, crop);
    if (!capture) return;

    const Vec2 anchor((at.x - float(crop.x)) / float(crop.width), (at.y - float(crop.y)) / float(crop.height));
    capture->getSprite()->setAnchorPoint(anchor);
    capture->setContentSize(engine::Size(face->getContentSize().width * ScreenScale::nodeScaleX(face),
                                         face->getContentSize().height * ScreenScale::nodeScaleY(face)));
    addChild(capture);
    capture->setPosition(-window.width, -window.height);

    // Encoded and written off the main thread; the numbers follow the picture once it is in
    // place, and the texture cached from the old file goes with them, so the next restore
    // decodes the new one. A picture that cannot be written leaves the old one, and the old
    // numbers with it.
    const engine::Size placed(capture->getContentSize().width * capture->getScaleX(),
                              capture->getContentSize().height * capture->getScaleY());
    const std::string file = faceFile(slot);
    engine::ImageDecoder::getInstance()->save(
        capture->getTexture()->getImage(), file, true, engine::Image::PngCompression::FAST,
        [slot, file, anchor, placed](bool saved) {
            if (!saved) {
                engine::diagnostic("saved look: the face of slot %d cannot be written; the last one stays", slot);
                return;
            }
            engine::TextureCache::getInstance()->removeTextureForKey(file);
            const engine::UserDefault::Batch placement;
            store()->setFloatForKey(LocalManager::anchorXKey(slot), anchor.x);
            store()->setFloatForKey(LocalManager::anchorYKey(slot), anchor.y);
            store()->setFloatForKey(LocalManager::sizeXKey(slot), placed.width);
            store()->setFloatForKey(LocalManager::sizeYKey(slot), placed.height);
        });

    DataManager::SaveFaceList faces = state()->getSaveFaceQIRAGAME();
    faces[size_t(slot)] = capture;
    state()->setSaveFaceQIRAGAME(std::move(faces));
}

namespace {

// Where in the window the face stood and how large it was, as saved with its picture.
struct SavedPlacement {
    Vec2 anchor;
    float width;
};

// A number no real face could have is read as no saved look at all: drawn as saved, it would
// cover the screen or vanish.
bool plausible(const std::string& key, float value, float lowest, float highest) {
    if (std::isfinite(value) && value >= lowest && value <= highest) return true;
    engine::diagnostic("saved look: \"%s\" is %g, outside %g ... %g; no saved look", key.c_str(), double(value),
                       double(lowest), double(highest));
    return false;
}

std::optional<SavedPlacement> savedPlacement(int slot) {
    const float window = engine::Director::getInstance()->getWinSize().width;
    const float missing = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::string key;
        float lowest;
        float highest;
    } numbers[] = {
        {LocalManager::anchorXKey(slot), 0, 1},
        {LocalManager::anchorYKey(slot), 0, 1},
        {LocalManager::sizeXKey(slot), window * SMALLEST_FACE_SHARE, window * LARGEST_FACE_SHARE},
        {LocalManager::sizeYKey(slot), window * SMALLEST_FACE_SHARE, window * LARGEST_FACE_SHARE},
    };
    float values[std::size(numbers)];
    for (size_t i = 0; i < std::size(numbers); ++i) {
        values[i] = store()->getFloatForKey(numbers[i].key, missing);
        if (!plausible(numbers[i].key, values[i], numbers[i].lowest, numbers[i].highest)) return std::nullopt;
    }
    return SavedPlacement{Vec2(values[0], values[1]), values[2]};
}

} // namespace

void SaveFaceView::addSaveFaceQIRAGAME(int slot) {
    if (!validSlot(slot)) return;
    auto* face =
        dynamic_cast<Sprite*>(GameHelper::getChildFromNodeByName(GameHelper::getChildFromNodeByName(this, GIRL), FACE));
    if (!face) return;
    const std::string file = faceFile(slot);
    // A face still being written is waited for: the picture and its numbers arrive together.
    if (engine::ImageDecoder::getInstance()->isBusy()) engine::ImageDecoder::getInstance()->finishAll();
    if (!engine::FileUtils::getInstance()->isFileExist(file)) return;
    // Everything is checked before the face is touched: a picture cut short, or numbers lost
    // or damaged, must leave the plain face whole rather than half replaced.
    const std::optional<SavedPlacement> placement = savedPlacement(slot);
    engine::Texture2D* picture = placement ? engine::TextureCache::getInstance()->addImage(file) : nullptr;
    if (!picture) {
        engine::diagnostic("saved look: the face of slot %d cannot be shown", slot);
        return;
    }

    face->removeAllChildren();
    face->setScale(face->getContentSize().width * face->getScaleX() / placement->width);
    const Vec2 position = face->getPosition();
    face->setTexture(picture);
    face->setAnchorPoint(placement->anchor);
    face->setPosition(position);
}

void SaveFaceView::addTongKongQIRAGAME(bool sparkle) {
    const int item = state()->getTongKongQIRAGAME();
    Sprite* pupils = showPart(this, "tongkong", picture(MAKEUP_FOLDER, "w_hymt_", item == 0 ? PLAIN_PUPILS : item));
    if (sparkle && pupils) ParManager::addYanJingPar(pupils);
}

void SaveFaceView::addTouFaQIRAGAME(bool sparkle) {
    const int item = state()->getTouFaQIRAGAME();
    const bool makeup = SceneFlow::curScene() == CURRENTSCENE::SCENE_HUAZHUANG;
    showPart(this, "toufahou", picture(makeup ? MAKEUP_FOLDER : DRESS_FOLDER, "w_hytfh_", item));
    Sprite* front = showPart(
        this, "toufa", makeup ? picture(MAKEUP_FOLDER, "w_hytfq_", item) : picture(DRESS_FOLDER, "w_hytf_", item));
    const bool earringsInFront = std::find(std::begin(EARRINGS_IN_FRONT_OF), std::end(EARRINGS_IN_FRONT_OF), item) !=
        std::end(EARRINGS_IN_FRONT_OF);
    if (Sprite* earrings = partOf(this, "erhuan"))
        earrings->setLocalZOrder(earringsInFront ? EARRINGS_FRONT_Z : EARRINGS_BEHIND_Z);
    if (sparkle && front) ParManager::addXiangLianPar(front, SPARKLE_SCALE);
}

void SaveFaceView::addXiangLianQIRAGAME(bool sparkle) {
    Sprite* necklace = showPart(this, "xianglian", picture(DRESS_FOLDER, "w_hyxl_", state()->getXiangLianQIRAGAME()));
    if (sparkle && necklace) ParManager::addXiangLianPar(necklace, SPARKLE_SCALE);
}

void SaveFaceView::addErHuanQIRAGAME(bool sparkle) {
    Sprite* earrings = showPart(this, "erhuan", picture(DRESS_FOLDER, "w_hyeh_", state()->getErHuanQIRAGAME()));
    if (sparkle && earrings) ParManager::addErHuanPar(earrings);
}

void SaveFaceView::addTouShiQIRAGAME(bool sparkle) {
    Sprite* accessory = showPart(this, "toushi", picture(DRESS_FOLDER, "w_hyts_", state()->getTouShiQIRAGAME()));
    if (sparkle && accessory) ParManager::addXiangLianPar(accessory, SPARKLE_SCALE);
}

void SaveFaceView::addLianYiQIRAGAME(bool sparkle) {
    const int item = state()->getLianYiQIRAGAME();
    Sprite* body = showPart(this, "yifu", picture(DRESS_FOLDER, "w_hyyf_", item));
    showPart(this, "yifu_qian", picture(DRESS_FOLDER, "w_hyyfq_", item));
    if (sparkle && body) ParManager::addHuanZhuangParticle2(body, true);
}

void SaveFaceView::addXieQIRAGAME(bool sparkle) {
    Sprite* shoes = showPart(this, "xiezi", picture(DRESS_FOLDER, "w_hyx_", state()->getXieZiQIRAGAME()));
    if (sparkle && shoes) ParManager::addXiangLianPar(shoes, SPARKLE_SCALE);
}

void SaveFaceView::addShouNaQIRAGAME(bool sparkle) {
    Sprite* bag = showPart(this, "shouna", picture(DRESS_FOLDER, "w_hyss_", state()->getShouNaQIRAGAME()));
    if (sparkle && bag) ParManager::addXiangLianPar(bag, SPARKLE_SCALE);
}

// The steps do not depend on each other's success: a part the layout lacks is skipped and the rest
// is still put on.
void SaveFaceView::dressFromSavedLook() {
    addSaveFaceQIRAGAME(0);
    addTouFaQIRAGAME(false);
    addErHuanQIRAGAME(false);
    addXiangLianQIRAGAME(false);
    addTouShiQIRAGAME(false);
    addLianYiQIRAGAME(false);
    addXieQIRAGAME(false);
    addShouNaQIRAGAME(false);
}

} // namespace partysalon
