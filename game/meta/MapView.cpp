/*
 * Shows a map of rooms and turns a tap on a room or its signpost into a change of scene. A touch
 * picks a node, and lifting over that same node confirms it; every room but the salon then needs
 * enough stars. A paid visit first lets the stars fly to the room, a free one goes on at once, and
 * both end in the same zoom, celebration and scene change. Touches are switched off at the
 * confirmation, so one choice is carried through to the end. Meanwhile looping actions animate the
 * decorations and the frame update moves the clouds.
 */
#include "game/meta/MapView.h"

#include "game/meta/MenuScreen.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/NodeSteps.h"
#include "game/effects/ParManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/QIRAGAMEBriefMethodView.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/KQAppDiTuView.h"
#include "game/services/LanguageManager.h"
#include "game/services/PingFenManager.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const BACKGROUND_LAYOUT = "w_csb/w_dt_bj.csb";
const char* const MAIN_LAYOUT = "w_csb/w_ditu.csb";
// The more-apps badge, in the main layout's space.
const Vec2 BADGE_POSITION{145, 126};

const char* const ROOMS = "gk";
const char* const SIGNPOSTS = "shu";
const char* const CLOUDS = "yun";
const char* const ROOM_NAME = "step";

// Rooms are known by their node tags, 1 to 5, and the salon is the one that costs nothing.
constexpr int SALON = 1;
constexpr int FIRST_ROOM = 1;
constexpr int LAST_ROOM = 5;
constexpr int PARTY_PRICE = 10;
// A finger on a signpost counts within this circle around it.
constexpr float SIGNPOST_DIAMETER = 100;

const char* const SCREEN_PARTICLE = "particle_ditu.plist";
const char* const CHOSEN_PARTICLE = "particle/guanka/particle_guanka.plist";
const char* const CLICK_SOUND = "click_btn.mp3";
const char* const CHOSEN_SOUND = "wancheng.mp3";

constexpr float PAY_SWELL_SECONDS = 0.5f;
constexpr float PAY_SWELL = 1.05f;
constexpr float ZOOM_SECONDS = 0.5f;
constexpr float ZOOM = 1.2f;
constexpr float CELEBRATE_AFTER = 0.5f;
constexpr float CHANGE_AFTER_CELEBRATION = 1.0f;

// The picture each room shows; its opaque pixels are where the room can be tapped.
std::string roomPicture(int room) {
    // Indexed by room number, with an unused 0 in front because rooms start at 1. Room 2 gives
    // "w_ditu/w_2guan_9.png". There is no range check here, so callers must pass 1 to 5.
    static const int pictureNumber[LAST_ROOM + 1] = {0, 5, 9, 5, 7, 5};
    return "w_ditu/w_" + std::to_string(room) + "guan_" + std::to_string(pictureNumber[room]) + ".png";
}

std::string chineseSignpost(int room) { return "w_ditu/add/gk" + std::to_string(room) + "_ZH.png"; }

using nodesteps::find;

Node* findTagged(Node* root, const std::string& name, int tag) {
    return root ? GameHelper::getChildFromNodeByNameAndTag(root, name, tag) : nullptr;
}

Vec2 worldPositionOf(Node* node) {
    Node* parent = node->getParent();
    // A node's position is in its parent's space, so it is the parent that converts it; a node
    // without a parent is taken as it stands.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Swells and shrinks back forever. `startScale` (when set) is taken first, so the first step
// brings it down to the layout's size.
void pulse(Node* node, float first, float second, float startScale = 0) {
    if (!node) return;
    if (startScale > 0) node->setScale(startScale);
    // The factors have to be inverses of each other, or the node would grow or shrink a little
    // more on each round.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleBy::create(0.75f, first), engine::ScaleBy::create(0.75f, second)})));
}

// Two ways a heart or a butterfly beats: shrinking from 1.2 and back, or swelling by a tenth.
void beatFromLarge(Node* node) { pulse(node, 1 / 1.2f, 1.2f, 1.2f); }
void beatFromRest(Node* node) { pulse(node, 1.1f, 1 / 1.1f); }

void blinkAfter(Node* node, float delay) {
    if (!node) return;
    // The delay stands outside the loop and is waited out once, so nodes with different delays
    // keep the same distance from each other while they blink.
    node->runAction(
        engine::Sequence::create({engine::Delay::create(delay), engine::CallBack::create([node] {
                                      node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                                          {engine::FadeTo::create(0.5f, 0), engine::FadeTo::create(0.5f, 255)})));
                                  })}));
}

QIRAGAMEUIView* overlay() { return QIRAGAMEUIView::getUIView(); }

} // namespace

MapView* MapView::create() { return engine::createAutoreleased<MapView>(); }

void MapView::onRun() {
    Node* layout = MenuScreen::load(this, BACKGROUND_LAYOUT, MAIN_LAYOUT, SCALETYPE::SCALE_FULL_Y);
    KQAppDiTuView* badge = KQAppDiTuView::create();
    badge->setPosition(BADGE_POSITION);
    // Added to the main layout and not to the view, because its position is given in the layout's
    // units.
    layout->addChild(badge);

    // The overlay may not exist, and the map works without it.
    if (QIRAGAMEUIView* ui = overlay()) ui->check_jiangbei();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    ParManager::addParticle(SCREEN_PARTICLE, Vec2(win.width / 2, win.height / 2));
    if (LanguageManager::getInstance()->getCurrentLanguage() == LANGUAGE_TYPE::LANGUAGE_CHINESE) localiseSignposts();
    startDecorations();
    // Starts the per-frame cloud drift.
    scheduleUpdate();
    PingFenManager::getInstance()->check_add_pingfen();
}

void MapView::localiseSignposts() {
    Node* signposts = find(getUINode(), SIGNPOSTS);
    if (!signposts) return;
    // Signposts are found by the room's number as their tag; a missing one, or a node that isn't a
    // sprite, keeps what the layout gave it.
    for (int room = FIRST_ROOM; room <= LAST_ROOM; ++room)
        if (auto* signpost = dynamic_cast<engine::Sprite*>(signposts->getChildByTag(room)))
            signpost->setTexture(chineseSignpost(room));
}

void MapView::startDecorations() {
    Node* rooms = find(getUINode(), ROOMS);
    // Missing nodes need no checks here: findTagged passes a null root on, and pulse and
    // blinkAfter ignore a null node.
    Node* salon = findTagged(rooms, ROOM_NAME, 1);
    beatFromLarge(find(salon, "xin_1"));
    beatFromRest(find(salon, "xin_2"));

    Node* garden = findTagged(rooms, ROOM_NAME, 2);
    beatFromLarge(find(garden, "Node_13"));
    beatFromLarge(find(garden, "Node_12"));
    beatFromRest(find(garden, "Node_11"));

    Node* beach = findTagged(rooms, ROOM_NAME, 3);
    if (Node* glint = find(beach, "w_3guan_3_29")) {
        glint->setOpacity(0);
        glint->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeIn::create(0.5f), engine::Delay::create(1.0f), engine::FadeOut::create(0.5f)})));
    }
    if (Node* glint = find(beach, "w_3guan_4_30")) {
        glint->setOpacity(0);
        // Both glints repeat every 2 seconds, so they stay in step: this one starts fading in at
        // 0.5, just as the other reaches full brightness, and both are dark again by the end of
        // the round.
        glint->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::Delay::create(0.5f), engine::FadeIn::create(0.5f),
                                      engine::FadeOut::create(0.5f), engine::Delay::create(0.5f)})));
    }

    Node* cake = findTagged(rooms, ROOM_NAME, 4);
    // Delays of 0.3 seconds within a blink of 1 second make the three nodes light up one after
    // another.
    const float cakeDelays[] = {0, 0.3f, 0.6f};
    for (int tag = 1; tag <= 3; ++tag) blinkAfter(findTagged(cake, "bian", tag), cakeDelays[tag - 1]);

    Node* pyjamas = findTagged(rooms, ROOM_NAME, 5);
    const float pyjamaDelays[] = {0.15f, 0.45f};
    for (int tag = 1; tag <= 2; ++tag) blinkAfter(findTagged(pyjamas, "bian", tag), pyjamaDelays[tag - 1]);
}

void MapView::update(float) {
    Node* clouds = find(getUINode(), CLOUDS);
    if (!clouds) return;
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    for (Node* cloud : clouds->getChildren()) {
        // One unit a frame: the drift is tied to frames, not to seconds.
        cloud->setPositionX(cloud->getPositionX() - 1);
        const float halfWidth = cloud->getContentSize().width * cloud->getScaleX() / 2;
        // The edge is compared in world space, where 0 is the left side of the screen, as the
        // layout itself may be scaled or shifted.
        const Vec2 rightEdge =
            clouds->convertToWorldSpace(Vec2(cloud->getPositionX() + halfWidth, cloud->getPositionY()));
        if (rightEdge.x >= 0) continue;
        const Vec2 screenRight = clouds->convertToNodeSpace(Vec2(windowWidth, rightEdge.y));
        // Half a width beyond the screen's right side, so the cloud comes back fully out of sight
        // and drifts in; with a half width of 60 its centre starts 60 units past the edge.
        cloud->setPositionX(screenRight.x + halfWidth);
    }
}

Node* MapView::pickSignpost(const Vec2& p) {
    Node* signposts = find(getUINode(), SIGNPOSTS);
    if (!signposts) return nullptr;
    const auto& children = signposts->getChildren();
    // Goes from the last child to the first, so where two circles overlap the later child wins.
    // The name test skips other nodes in the same group.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getName() == ROOM_NAME && getIsClickNodeCircle(*it, p, SIGNPOST_DIAMETER)) return *it;
    return nullptr;
}

Node* MapView::pickRoom(const Vec2& p) {
    Node* rooms = find(getUINode(), ROOMS);
    if (!rooms) return nullptr;
    const auto& children = rooms->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* room = *it;
        const int tag = room->getTag();
        // The tag range also protects roomPicture, whose table has entries for these rooms only.
        if (room->getName() != ROOM_NAME || tag < FIRST_ROOM || tag > LAST_ROOM) continue;
        if (getIsClickColor(room, roomPicture(tag), p)) return room;
    }
    return nullptr;
}

bool MapView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Cleared once a room has been chosen, so no second choice can begin during the flight and the
    // zoom.
    if (!_touchEnabled) return false;
    const Vec2 p = touch->getLocation();
    Node* picked = pickSignpost(p);
    // Signposts come first: one that stands over a room's picture takes the tap, and the pixel
    // test on rooms runs only if no signpost was hit.
    if (!picked) picked = pickRoom(p);
    setClickNode(picked);
    return picked != nullptr;
}

void MapView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* room = getClickNode();
    // Lifting away from the picked node cancels the tap. The node stays stored, but the next touch
    // overwrites it.
    if (!room || !getIsClickNode(room, touch->getLocation())) return;
    setClickNode(nullptr);
    DataManager* data = DataManager::getInstance();
    if (room->getTag() != SALON) {
        // With 9 stars the visit is refused and with 10 it goes through. The refusal returns
        // before touches are switched off, so the map stays usable under the popup.
        if (data->getstar_count() < PARTY_PRICE) {
            addSUINode(QIRAGAMEBriefMethodView::create(), ADD_UI_TYPE::ADD_UI_POP);
            return;
        }
        _paying = true;
        ButtonBar::get()->holdForPaidVisit();
    }

    // From here on the choice is final, for free and paid visits alike; a second tap could
    // otherwise pay again or start another scene change.
    _touchEnabled = false;
    // Stored now because the last callback in onSeleteScene reads it back to tell the next scene
    // which room was chosen.
    data->setLastRoomQIRAGAME(room->getTag());
    QIRAGAMEUIView* ui = overlay();
    if (ui) ui->clearEvent(true);

    if (!_paying) {
        data->setlast_message(0);
        onSeleteScene(room);
        return;
    }
    clearEvent(true);
    room->runAction(engine::ScaleBy::create(PAY_SWELL_SECONDS, PAY_SWELL));
    // The overlay returns how long the stars are in flight, and the room opens after that time;
    // without an overlay the wait is 0.
    const float flight = ui ? ui->remove_star_map(PARTY_PRICE, worldPositionOf(room)) : 0;
    runAction(engine::Sequence::create(
        {engine::Delay::create(flight), engine::CallBack::create([this, room] { onSeleteScene(room); })}));
}

void MapView::onSeleteScene(Node* room) {
    SoundManager::getInstance()->playEffect(CLICK_SOUND);
    EffectManager::playToFlatToInit(room, 1, 1);

    // Taken once, before either layout is moved, so that both zoom about the same point of the
    // screen.
    const Vec2 roomWorld = worldPositionOf(room);
    zoomOnto(getUINode(), roomWorld, getUINode()->convertToNodeSpace(roomWorld));
    // The background is a separate layout with its own transform, so the room's point is converted
    // for it separately; the same numbers need not fit both.
    if (Node* background = getUIBgNode()) zoomOnto(background, roomWorld, background->convertToNodeSpace(roomWorld));

    // The tag is copied so that the last callback doesn't need the room node.
    const int tag = room->getTag();
    room->runAction(engine::Sequence::create({
        engine::Delay::create(CELEBRATE_AFTER),
        engine::CallBack::create([room] {
            SoundManager::getInstance()->playEffect(CHOSEN_SOUND);
            ParManager::addParticle(CHOSEN_PARTICLE, room);
        }),
        engine::Delay::create(CHANGE_AFTER_CELEBRATION),
        engine::CallBack::create([tag] {
            if (tag == SALON) {
                SceneFlow::changeScene(CURRENTSCENE::SCENE_HUAZHUANG, true);
                return;
            }
            DataManager* data = DataManager::getInstance();
            // Numbered one lower than the room: room 2 gives 1 and room 5 gives 4.
            data->setlast_message(data->getLastRoomQIRAGAME() - 1);
            SceneFlow::changeScene(CURRENTSCENE::SCENE_CHECK, true);
        }),
    }));
}

// The layout grows about the room, so the room stays where it is on the screen.
void MapView::zoomOnto(Node* layout, const Vec2& roomWorld, const Vec2& roomInLayout) {
    if (!layout) return;
    // An anchor is a share of the layout's size, taken here as the design size: a room at half the
    // width and a quarter of the height gives (0.5, 0.25). Scaling then leaves that point in
    // place.
    layout->setAnchorPoint(
        Vec2(roomInLayout.x / ScreenScale::DESIGN_WIDTH, roomInLayout.y / ScreenScale::DESIGN_HEIGHT));
    // The screen views sit in the main layer, which rises by the banner's height when it shows.
    layout->setPosition(roomWorld - Vec2(0, MainLayer::getInstance()->getPositionY()));
    // Multiplies the scales the layout already has, so an axis scaled to 0.8 goes to 0.96 and the
    // proportions are kept.
    layout->runAction(engine::ScaleTo::create(ZOOM_SECONDS, layout->getScaleX() * ZOOM, layout->getScaleY() * ZOOM));
}

} // namespace partysalon
