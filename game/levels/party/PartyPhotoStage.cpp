/*
 * Turns a finished party game into a photo scene and runs it until the photo view closes. A fixed
 * table gives each game its sound, particles, garland and background handling. From begin, a timed
 * sequence swaps the game's layout for the party scene, walks in the girl and a friend and shows
 * the closing line; closing that line brings up the camera button and the friend picker, and
 * touching the button opens the photo view. No state is kept here: the steps find their nodes
 * again by name under the game, so names and tags must match the layouts.
 */
#include "game/levels/party/PartyPhotoStage.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/DuiHuaBubbles.h"
#include "game/levels/SaveFaceView.h"
#include "game/levels/party/QIRAGAMEToolView.h"
#include "game/levels/party/ZhaoXiangView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/layout/LayoutReader.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <climits>
#include <cstdlib>
#include <functional>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

// What one game adds to the shared party scene. A null sound or particle name means the scene goes
// without it.
struct Decoration {
    PartyPhotoStage::Game game;
    const char* loopSound;
    // Petals fall from the top centre; bubbles rise from the window's centre.
    const char* topParticle;
    const char* centreParticle;
    bool garland;
    // The games played on a plain background hide it for the party scene.
    bool hidesBackground;
    // The games whose friends hid behind cover on the background take them, their cover and
    // their clock away first.
    bool clearsPlayField;
};

// One row per game, found by the game value and not by position. The first row also serves as the
// fallback in decorationOf, so its place matters.
const Decoration DECORATIONS[] = {
    {PartyPhotoStage::Game::BUTTERFLIES, "Lumavale/niaojiao.mp3", "Lumavale/huaban.plist", nullptr, false, true, false},
    {PartyPhotoStage::Game::WATER_GUN, nullptr, nullptr, nullptr, false, false, true},
    {PartyPhotoStage::Game::CAKE, nullptr, nullptr, "Lumavale/paopao.plist", true, true, false},
    {PartyPhotoStage::Game::PILLOWS, nullptr, nullptr, "Lumavale/paopao.plist", true, false, true},
};

const char* const GARLAND_PREFIX = "w_csb/caideng_anim";
// Garland layouts are numbered from 1 to this count. Both the random pick and the decoding ahead
// rely on it, so a new garland file needs the count raised.
constexpr int GARLAND_COUNT = 7;
constexpr float GARLAND_SETTLE_SECONDS = 0.25f;
// Friends carry the tags 1 to 4, which also number their pictures.
constexpr int FRIEND_COUNT = 4;
const char* const CLOCK = "clock";
const char* const COVER = "cover";
const char* const BACKGROUND = "bg";
const char* const BLINK = "biyan";
const char* const ROOM_PREFIX = "w_party/room_";
const char* const PARTY_ROOM = "party_room";
// The camera button sits this many of its heights above the visible screen's bottom.
constexpr float CAMERA_LIFT = 0.75f;

const Decoration& decorationOf(PartyPhotoStage::Game game) {
    for (const Decoration& decoration : DECORATIONS)
        if (decoration.game == game) return decoration;
    // A value without a row of its own gets the butterflies' decoration, so callers can use the
    // returned reference without a check.
    return DECORATIONS[0];
}

using nodesteps::after;
using nodesteps::find;

// Looks among the direct children of the friends' root and needs both name and tag to match. Null
// comes back when the root or the friend is absent, which callers must expect.
Node* friendTagged(Node* uiNode, int tag) {
    Node* friends = find(uiNode, PartyPhotoStage::FRIENDS);
    if (!friends) return nullptr;
    for (Node* child : friends->getChildren())
        if (child->getName() == PartyPhotoStage::FRIEND && child->getTag() == tag) return child;
    return nullptr;
}

void addGarland(SaveFaceView* game) {
    // Adding 1 moves the remainder into the files' numbering: a draw of 9 leaves 2 and loads
    // w_csb/caideng_anim3.csb.
    const std::string file = GARLAND_PREFIX + std::to_string(1 + int(GameRandom::next() % GARLAND_COUNT)) + ".csb";
    Node* garland = ReaderManager::getActionNodeFromStudio(file, ALIGNTYPE::ALIGN_TOP_CENTER, SCALETYPE::SCALE_FULL_X,
                                                           true, ScreenScale::DESIGN_WIDTH, ScreenScale::DESIGN_HEIGHT);
    if (!garland) return;
    // Depth -1 puts the garland in front of the room at -3 and behind the game's layout, which is
    // added without a depth of its own.
    game->addChild(garland, -1);
    // The reference keeps the garland alive until the delayed step has run, even if the game has
    // dropped it by then.
    engine::RefPtr<Node> held(garland);
    // The main layer may sit above the window's bottom; the garland hangs from the visible top.
    after(game, GARLAND_SETTLE_SECONDS, [held] {
        if (MainLayer* main = MainLayer::getInstance()) held->setPositionY(held->getPositionY() - main->getPositionY());
    });
}

// Adds the table's extras to the game itself and not to its layout. Each particle effect hangs on
// an empty node that fixes where it starts, at the top centre or the middle of the window.
void decorate(SaveFaceView* game, const Decoration& decoration) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (decoration.loopSound) SoundManager::getInstance()->playLoopEffect(decoration.loopSound);
    if (decoration.topParticle) {
        Node* top = Node::create();
        top->setPosition(win.width / 2, win.height);
        game->addChild(top);
        ParManager::addNodeParticle(decoration.topParticle, top, 0.5f, 0.5f);
    }
    if (decoration.centreParticle) {
        Node* centre = Node::create();
        centre->setPosition(win.width / 2, win.height / 2);
        game->addChild(centre);
        ParManager::addNodeParticle(decoration.centreParticle, centre, 0.5f, 0.5f);
    }
    if (decoration.garland) addGarland(game);
}

// Removes what play left on the room. The clock is searched for from the game and goes even when
// there is no background node to clear.
void clearPlayField(SaveFaceView* game) {
    Node* background = game->getUIBgNode();
    // The clock hangs in a layout of its own beside the game's.
    if (Node* clock = find(game, CLOCK)) clock->removeFromParent();
    if (!background) return;
    // The friends' hiding places go with them: in the photo they stand out in the open room.
    for (int tag = 1; tag <= FRIEND_COUNT; ++tag)
        for (const char* name : {PartyPhotoStage::FRIEND, COVER})
            if (Node* node = GameHelper::getChildFromNodeByNameAndTag(background, name, tag)) node->removeFromParent();
}

// The game's plain play background gives way to the party room the friends came to.
void showPartyRoom(SaveFaceView* game, int room) {
    Node* plain = find(game->getUIBgNode(), BACKGROUND);
    if (!plain || !plain->getParent()) return;
    plain->setVisible(false);
    // The party picture takes over the plain one's position, both scales and depth, so it fills
    // the same area behind the same neighbours. The plain one is hidden, not removed.
    engine::Sprite* party = engine::Sprite::create(ROOM_PREFIX + std::to_string(room) + ".png");
    party->setName(PARTY_ROOM);
    party->setPosition(plain->getPosition());
    party->setScale(plain->getScaleX(), plain->getScaleY());
    plain->getParent()->addChild(party, plain->getLocalZOrder());
}

// Decoded on the workers while the screen fades to black, so that neither the party scene's
// frame nor the camera's opening decodes on the main thread.
void decodePicturesAhead(const Decoration& decoration) {
    const int room = DataManager::getInstance()->getLastRoomQIRAGAME();
    std::vector<std::string> layouts = {ZhaoXiangView::BACKGROUND_LAYOUT, ZhaoXiangView::LAYOUT};
    // All seven garlands are listed because addGarland draws its number later, when the scene is
    // built. Without a garland in the decoration the condition fails at once and no layout is
    // added.
    for (int garland = 1; decoration.garland && garland <= GARLAND_COUNT; ++garland)
        layouts.push_back(GARLAND_PREFIX + std::to_string(garland) + ".csb");
    std::vector<std::string> pictures = engine::LayoutReader::picturesOf(layouts);
    if (decoration.hidesBackground) pictures.push_back(ROOM_PREFIX + std::to_string(room) + ".png");
    for (int tag = 1; tag <= FRIEND_COUNT; ++tag) pictures.push_back(PartyPhotoStage::friendPicture(room, tag));
    engine::TextureCache::getInstance()->prefetch(pictures);
}

} // namespace

// Picks the picture series by room and the picture by tag: room 3 with tag 2 gives
// w_ui/w_hai_2.png. Room 2 and any number without a case use the w_ui/w_hy_ series.
std::string PartyPhotoStage::friendPicture(int room, int tag) {
    const char* prefix = "w_ui/w_hy_";
    // A party's room number is its game's.
    switch (Game(room)) {
    case Game::WATER_GUN: prefix = "w_ui/w_hai_"; break;
    case Game::CAKE: prefix = "w_ui/w_tg_"; break;
    case Game::PILLOWS: prefix = "w_ui/w_sy_"; break;
    default: break;
    }
    return prefix + std::to_string(tag) + ".png";
}

bool PartyPhotoStage::keepsInsideScreen(const Vec2& centre, float width, float height) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Half the box must fit on both sides of the centre, and touching an edge already fails. In a
    // window 1000 wide, a box 200 wide needs its centre x above 100 and below 900.
    return width / 2 < centre.x && centre.x < win.width - width / 2 && height / 2 < centre.y &&
        centre.y < win.height - height / 2;
}

// The friend picker joins the game when the closing line closes, so the list stays empty until
// then even though the scene is already built. Hidden friends are left out.
std::vector<int> PartyPhotoStage::friendsInPicture(Node* game) {
    std::vector<int> tags;
    auto* view = dynamic_cast<BaseView*>(game);
    Node* friends = view ? find(view->getUINode(), FRIENDS) : nullptr;
    // The games' own layouts hold friends too; only the party scene has a girl beside them.
    if (!friends || !find(view->getUINode(), GIRL) || !view->getChildByName(FRIEND_PICKER)) return tags;
    for (Node* child : friends->getChildren())
        if (child->getName() == FRIEND && child->isVisible()) tags.push_back(child->getTag());
    return tags;
}

std::vector<int> PartyPhotoStage::friendsTurned(Node* game) {
    std::vector<int> turned;
    auto* view = dynamic_cast<BaseView*>(game);
    // A game that is no BaseView gives an empty list, so the loop body never meets a null view. A
    // negative horizontal scale marks a mirrored friend.
    for (int tag : friendsInPicture(game))
        if (Node* friendNode = friendTagged(view->getUINode(), tag); friendNode && friendNode->getScaleX() < 0)
            turned.push_back(tag);
    return turned;
}

float PartyPhotoStage::zoomOf(Node* game) {
    // Accepts a null game and finds the photo view by the name that onTouchBegan gives it.
    auto* photo = game ? dynamic_cast<ZhaoXiangView*>(game->getChildByName(PHOTO_VIEW)) : nullptr;
    return photo ? photo->getZoom() : -1;
}

engine::Node* PartyPhotoStage::buildGameScreen(SaveFaceView* game, const std::string& room, ALIGNTYPE roomAlignment,
                                               SCALETYPE roomScale, const std::string& layout) {
    Node* background = ReaderManager::getNodeFromStudio(room, roomAlignment, roomScale);
    game->setUIBgNode(background);
    game->addChild(background, -3);
    Node* front = ReaderManager::getNodeFromStudio(layout, ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_SMALL);
    // Registering the layout lets later steps reach it through getUINode, which buildScene uses to
    // take it down again.
    game->setUINode(front);
    game->addChild(front);
    if (Node* bubbles = front->getChildByName(DuiHuaBubbles::ROOT_NAME))
        for (Node* bubble : bubbles->getChildren()) bubble->setVisible(false);
    if (Node* camera = nodesteps::find(front, CAMERA_BUTTON)) camera->setVisible(false);
    return front;
}

// Starts the transition and the decoding at once, then runs the entrance as one sequence on the
// game. The delays add up: the scene is built at 0.5 seconds, the girl enters at 2.0, the first
// friend at 2.5 and the closing line appears at 3.0. Each step asks for the layout when it runs,
// because buildScene replaces it on the way.
void PartyPhotoStage::begin(SaveFaceView* game, Game which) {
    game->keepWithView(EffectManager::addZhuanChang());
    decodePicturesAhead(decorationOf(which));
    game->runAction(engine::Sequence::create({
        engine::Delay::create(SCENE_AFTER),
        engine::CallBack::create([game, which] { buildScene(game, which); }),
        engine::Delay::create(GIRL_AFTER),
        engine::CallBack::create([game] {
            if (Node* girl = find(game->getUINode(), GIRL))
                EffectManager::EnterRole(girl, ENTER_DIRECTOR::ENTER_LEFT, WALK_SECONDS);
        }),
        engine::Delay::create(FRIEND_AFTER),
        engine::CallBack::create([game] {
            if (Node* first = friendTagged(game->getUINode(), 1))
                EffectManager::EnterRole(first, ENTER_DIRECTOR::ENTER_RIGHT, WALK_SECONDS);
        }),
        engine::Delay::create(LINE_AFTER),
        engine::CallBack::create(
            [game] { DuiHuaBubbles::showDialog(game->getUINode(), CLOSING_LINE, &DuiHuaBubbles::gameTextId); }),
    }));
}

void PartyPhotoStage::buildScene(SaveFaceView* game, Game which) {
    const Decoration& decoration = decorationOf(which);
    if (decoration.clearsPlayField) clearPlayField(game);
    // The old layout leaves before the new one is registered; afterwards getUINode would return
    // the new scene and the old one could no longer be reached this way.
    if (Node* old = game->getUINode()) old->removeFromParent();
    Node* scene = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_SMALL);
    game->setUINode(scene);
    game->addChild(scene);
    // Play ended with the listener switched off in the games that shoot.
    if (decoration.clearsPlayField) game->clearEvent(false);
    if (Node* blink = find(scene, BLINK)) EffectManager::addZhaYan(blink);
    decorate(game, decoration);

    game->dressFromSavedLook();

    if (Node* bubbles = scene->getChildByName(DuiHuaBubbles::ROOT_NAME)) {
        // The highest possible depth draws the bubbles over everything else in the scene's layout.
        bubbles->setLocalZOrder(INT_MAX);
        for (Node* bubble : bubbles->getChildren()) bubble->setVisible(false);
    }
    const int room = DataManager::getInstance()->getLastRoomQIRAGAME();
    if (Node* friends = find(scene, FRIENDS)) {
        for (Node* child : friends->getChildren()) {
            // Friends are given the pictures of the room last visited, by tag. A child that is no
            // sprite keeps its look but is hidden like the rest.
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                sprite->setTexture(friendPicture(room, child->getTag()));
            child->setVisible(false);
        }
    }
    if (Node* girl = find(scene, GIRL)) girl->setVisible(false);
    if (Node* camera = find(scene, CAMERA_BUTTON)) camera->setVisible(false);
    if (decoration.hidesBackground) showPartyRoom(game, room);
}

// Tag 5 is the closing line; any other tag, including the 0 passed for a missing text, changes
// nothing.
void PartyPhotoStage::lineClosed(SaveFaceView* game, int lineTag) {
    if (lineTag != CLOSING_LINE) return;
    Node* camera = find(game->getUINode(), CAMERA_BUTTON);
    if (camera && camera->getParent()) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        const float mainY = MainLayer::getInstance() ? MainLayer::getInstance()->getPositionY() : 0;
        // The main layer's height in the window marks the visible bottom. That point is converted
        // into the button's parent space before the lift is added, so a button 120 high ends up 90
        // above it.
        Vec2 place = camera->getParent()->convertToNodeSpace(Vec2(win.width / 2, mainY));
        place.y += camera->getContentSize().height * CAMERA_LIFT;
        camera->setPosition(place);
        camera->setVisible(true);
        EffectManager::playBySmallToBig(camera, 1, 1);
    }
    // A child who wants no photo may leave from here.
    ButtonBar::get()->setNextVisible(true, false);
    // Closing the line again must not stack a second picker on the game.
    if (game->getChildByName(FRIEND_PICKER)) return;
    QIRAGAMEToolView* picker = QIRAGAMEToolView::create();
    picker->setName(FRIEND_PICKER);
    game->addChild(picker);
}

bool PartyPhotoStage::onTouchBegan(SaveFaceView* game, const Vec2& touch) {
    if (DuiHuaBubbles::closeOnTouch(game->getUINode(), touch, game,
                                    [game](Node* text) { lineClosed(game, text ? text->getTag() : 0); }))
        return true;
    // Reached when no bubble took the touch. Returning false leaves the touch to the game's own
    // handling.
    Node* camera = find(game->getUINode(), CAMERA_BUTTON);
    if (!camera || !BaseView::getIsClickNode(camera, touch)) return false;
    SoundManager::getInstance()->playClickTool();
    camera->setVisible(false);
    ZhaoXiangView* photo = ZhaoXiangView::create();
    game->addSUINode(photo, ADD_UI_TYPE::ADD_UI_POP);
    // zoomOf looks the view up by this name, so without it an open photo would count as closed.
    photo->setName(PHOTO_VIEW);
    ButtonBar::get()->setNextVisible(false, false);
    // The picker is hidden and not removed: photoClosed shows the same one again, and
    // friendsInPicture needs it to stay a child of the game.
    if (Node* picker = game->getChildByName(FRIEND_PICKER)) picker->setVisible(false);
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->setVisible(false);
    return true;
}

// Brings back the camera button, the next button and the picker that onTouchBegan hid, so another
// photo can be taken.
void PartyPhotoStage::photoClosed(SaveFaceView* game) {
    if (Node* camera = find(game->getUINode(), CAMERA_BUTTON)) camera->setVisible(true);
    ButtonBar::get()->setNextVisible(true, false);
    if (Node* picker = game->getChildByName(FRIEND_PICKER)) picker->setVisible(true);
}

} // namespace partysalon
