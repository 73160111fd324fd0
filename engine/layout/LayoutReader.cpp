/*
 * Turns parsed layout documents into trees of nodes, hands out their timelines and lists the
 * pictures they use. File-based entry points go through one cache of parsed documents keyed by
 * full path, while layouts given as bytes are parsed on each call and not kept. A build walks the
 * document depth first: each entry is created by kind, given its common fields, then its children,
 * and an entry naming another layout file restarts the walk in that file's document. Picture
 * collection walks the same documents without creating any nodes.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/Timeline.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace engine {

using layout::Document;
using layout::Kind;
using layout::NodeDesc;

namespace {

// Nested layouts deeper than this, or trees larger than this, are broken content; the
// nested layout that would pass the limit is left empty.
constexpr size_t MAX_NESTED_FILES = 16;
constexpr size_t MAX_NODES = 20000;

// The map is created on first use, together with the purge handler that empties it, and is never
// deleted, so no static destructor runs on it at exit.
std::unordered_map<std::string, std::shared_ptr<const Document>>& cache() {
    static auto* documents = [] {
        Director::getInstance()->addPurgeHandler([] { LayoutReader::purgeCache(); });
        return new std::unordered_map<std::string, std::shared_ptr<const Document>>();
    }();
    return *documents;
}

// The parsed document of a file and its full path; null when missing or malformed.
std::shared_ptr<const Document> loadDocument(const std::string& fileName, std::string& fullPath) {
    // An empty name skips the lookup and takes the same path as a file that was not found.
    fullPath = fileName.empty() ? "" : FileUtils::getInstance()->fullPathForFilename(fileName);
    if (fullPath.empty()) {
        diagnostic("layout: no file \"%s\"", fileName.c_str());
        return nullptr;
    }
    auto cached = cache().find(fullPath);
    if (cached != cache().end()) return cached->second;
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    std::shared_ptr<const Document> document = layout::parseDocument(bytes.data(), bytes.size(), fileName);
    // Only successful parses are kept, so a malformed file is read and parsed again each time it
    // is asked for.
    if (document) cache().emplace(fullPath, document);
    return document;
}

Node* emptyNode() {
    Node* node = Node::create();
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    return node;
}

// Holds the state of one build: the chain of open files and the running node count span all nested
// layouts, so one Builder must serve the whole tree.
class Builder {
public:
    Node* build(const NodeDesc& desc);

    std::vector<std::string> files; // the nested files being built, outermost first
    size_t nodes = 0;

private:
    Node* create(const NodeDesc& desc);
    Node* nested(const NodeDesc& desc);
};

// For a nested layout, create() returns a root that is already complete with its own fields and
// children. Each optional field set here then overrides the root's value, an unset one leaves it
// alone, and the entry's children are added after the root's.
Node* Builder::build(const NodeDesc& desc) {
    ++nodes;
    Node* node = create(desc);
    // Set on every node so that fading or tinting the root carries through the whole layout.
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);

    if (desc.name) node->setName(*desc.name);
    if (desc.tag) node->setTag(*desc.tag);
    if (desc.anchor) node->setAnchorPoint(*desc.anchor);
    // A sprite takes its size from its picture; without one it keeps its box in the layout, so a
    // sprite that is tapped can still be tapped where it stands.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (desc.size && !(sprite && sprite->getTexture())) node->setContentSize(*desc.size);
    if (desc.position) node->setPosition(*desc.position);
    if (desc.scale) node->setScale(desc.scale->x, desc.scale->y);
    if (desc.rotation) node->setRotation(*desc.rotation);
    // Runs after the plain rotation, so when an entry has both, the two skew angles are applied
    // last.
    if (desc.rotationSkew) {
        node->setRotationSkewX(desc.rotationSkew->x);
        node->setRotationSkewY(desc.rotationSkew->y);
    }
    if (desc.visible) node->setVisible(*desc.visible);
    if (desc.opacity) node->setOpacity(*desc.opacity);
    if (desc.color) node->setColor(*desc.color);
    if (desc.zOrder) node->setLocalZOrder(*desc.zOrder);

    // Asked of the node rather than the entry: a nested layout's root may be of any kind.
    // A scroll view's children are its content and scroll inside it.
    auto* scroll = dynamic_cast<ScrollView*>(node);
    // The kind is checked too because an entry of kind Layout may have a scroll view as its root;
    // that view keeps the inner size its own file gave it.
    if (scroll && desc.kind == Kind::ScrollView && desc.scroll.innerSize)
        scroll->setInnerContainerSize(*desc.scroll.innerSize);
    for (const NodeDesc& childDesc : desc.children) {
        Node* child = build(childDesc);
        if (scroll)
            scroll->addChild(child);
        else
            node->addChild(child);
    }
    // Arranging has to wait until the children are added. A scroll view is also a Panel, hence the
    // explicit exclusion. A nested panel root is arranged a second time here, after the entry may
    // have changed its size or added children.
    if (auto* panel = dynamic_cast<Panel*>(node); panel && !scroll) panel->doLayout();
    return node;
}

// Shared by panels and scroll views; the background opacity has an effect only together with a
// background colour.
void applyPanel(Panel* panel, const layout::PanelDesc& desc) {
    if (desc.clipping) panel->setClippingEnabled(*desc.clipping);
    if (desc.backgroundColor) panel->setBackgroundColor(*desc.backgroundColor, desc.backgroundOpacity);
}

Node* createText(const NodeDesc& node) {
    const layout::TextDesc& desc = node.text;
    Text* text = Text::create(desc.text, desc.font, desc.fontSize);
    text->setTextColor(desc.textColor);
    if (desc.outlineSize > 0) text->enableOutline(desc.outlineColor, desc.outlineSize);
    if (desc.centred) text->setAlignment(TextAlignment::CENTER);
    // Fitting needs a box, so a text that asks for it but has no size falls back to the plain
    // sizing rule below.
    if (desc.fit != layout::TextFitting::None && node.size)
        text->setFitBox(*node.size, desc.fit == layout::TextFitting::Line ? TextFit::LINE : TextFit::BOX);
    else
        text->ignoreContentAdaptWithSize(desc.ignoreSize);
    return text;
}

// Makes only what is specific to the kind; build() applies the common fields afterwards.
Node* Builder::create(const NodeDesc& desc) {
    switch (desc.kind) {
    case Kind::Node: return Node::create();
    case Kind::Sprite: return desc.file.empty() ? Sprite::create() : Sprite::create(desc.file);
    case Kind::Particle: return ParticleSystem::create(desc.file);
    case Kind::Layout: return nested(desc);
    case Kind::Text: return createText(desc);
    case Kind::LoadingBar:
        return LoadingBar::create(desc.file,
                                  desc.bar.rightToLeft ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT,
                                  desc.bar.percent);
    case Kind::Panel: {
        Panel* panel = Panel::create();
        panel->setLayoutType(desc.panel.layout == layout::PanelLayout::Horizontal     ? Panel::LayoutType::HORIZONTAL
                                 : desc.panel.layout == layout::PanelLayout::Vertical ? Panel::LayoutType::VERTICAL
                                                                                      : Panel::LayoutType::ABSOLUTE);
        applyPanel(panel, desc.panel);
        return panel;
    }
    case Kind::ScrollView: {
        ScrollView* scroll = ScrollView::create();
        // Indexed by the layout's direction value, so the order must match that enum, and a new
        // direction there needs an entry here.
        static const ScrollView::Direction directions[] = {ScrollView::Direction::NONE, ScrollView::Direction::VERTICAL,
                                                           ScrollView::Direction::HORIZONTAL,
                                                           ScrollView::Direction::BOTH};
        scroll->setDirection(directions[int(desc.scroll.direction)]);
        applyPanel(scroll, desc.panel);
        return scroll;
    }
    }
    return Node::create();
}

// The nested file's root stands in place of the entry; the entry's own fields then apply
// over the root's.
Node* Builder::nested(const NodeDesc& desc) {
    std::string fullPath;
    std::shared_ptr<const Document> document = loadDocument(desc.file, fullPath);
    if (!document) return Node::create();
    // The list holds only files still being built, so a layout may appear twice side by side; only
    // one inside itself is refused. Full paths are compared, so different names for the same file
    // still match.
    if (std::find(files.begin(), files.end(), fullPath) != files.end()) {
        diagnostic("layout: \"%s\" contains itself", desc.file.c_str());
        return Node::create();
    }
    // With 15000 nodes counted, a document of 5000 still passes, and one of 5001 is refused.
    // Layouts nested inside that document are checked when their own turn comes.
    if (files.size() >= MAX_NESTED_FILES || nodes + document->nodeCount > MAX_NODES) {
        diagnostic("layout: \"%s\" nested too deeply or too large", desc.file.c_str());
        return Node::create();
    }
    // Must be popped once the root is built, or a later sibling using the same file would be taken
    // for a cycle.
    files.push_back(fullPath);
    --nodes; // the entry and the nested root are one node
    Node* root = build(document->root);
    files.pop_back();
    return root;
}

Node* buildDocument(const std::shared_ptr<const Document>& document, const std::string& fullPath) {
    if (!document) return emptyNode();
    Builder builder;
    // A file's own path takes the first of the 16 places, leaving 15 nested levels below it; a
    // layout from bytes has no path and leaves all 16.
    if (!fullPath.empty()) builder.files.push_back(fullPath);
    return builder.build(document->root);
}

} // namespace

Node* LayoutReader::createNode(const std::string& fileName) {
    std::string fullPath;
    std::shared_ptr<const Document> document = loadDocument(fileName, fullPath);
    return buildDocument(document, fullPath);
}

Node* LayoutReader::createNode(const std::vector<uint8_t>& data) {
    return buildDocument(layout::parseDocument(data.data(), data.size(), "(bytes)"), "");
}

namespace {

// Gathers pictures over several layouts: the vector keeps the order of first meeting, the sets
// prevent repeats.
struct PictureList {
    std::vector<std::string> pictures;
    std::unordered_set<std::string> named;
    std::unordered_set<std::string> layoutsRead;

    void add(const std::string& file) {
        // Names are compared as written in the layouts, not as full paths.
        if (!file.empty() && named.insert(file).second) pictures.push_back(file);
    }
    void addLayout(const std::string& fileName) {
        std::string fullPath;
        // Stops after 16 * 16 = 256 different layouts; further ones are skipped without a message.
        if (layoutsRead.size() >= MAX_NESTED_FILES * MAX_NESTED_FILES) return;
        std::shared_ptr<const Document> document = loadDocument(fileName, fullPath);
        // The path is recorded before its entries are walked, which ends the recursion when a
        // layout contains itself.
        if (!document || !layoutsRead.insert(fullPath).second) return;
        addNode(document->root);
        // Keyframes can swap in pictures that no entry names; keys without a texture give an empty
        // name, which add() ignores.
        if (document->timeline)
            for (const layout::Track& track : document->timeline->tracks)
                for (const layout::Keyframe& key : track.keyframes) add(key.texture);
    }
    void addNode(const NodeDesc& node) {
        if (node.kind == layout::Kind::Sprite || node.kind == layout::Kind::LoadingBar) add(node.file);
        if (node.kind == layout::Kind::Layout) addLayout(node.file);
        for (const NodeDesc& child : node.children) addNode(child);
    }
};

} // namespace

std::vector<std::string> LayoutReader::picturesOf(const std::vector<std::string>& fileNames) {
    PictureList list;
    for (const std::string& fileName : fileNames) list.addLayout(fileName);
    // A member of a local is not moved implicitly, so without std::move the vector would be
    // copied.
    return std::move(list.pictures);
}

Timeline* LayoutReader::createTimeline(const std::string& fileName) {
    std::string fullPath;
    std::shared_ptr<const Document> document = loadDocument(fileName, fullPath);
    // The timeline data is passed as a shared pointer, so it can outlive the cached document after
    // a purge.
    return Timeline::create(document ? document->timeline : nullptr);
}

Timeline* LayoutReader::createTimeline(const std::vector<uint8_t>& data) {
    std::shared_ptr<const Document> document = layout::parseDocument(data.data(), data.size(), "(bytes)");
    return Timeline::create(document ? document->timeline : nullptr);
}

// Drops only the cache's references; a build in progress holds its own and can finish.
void LayoutReader::purgeCache() { cache().clear(); }

} // namespace engine
