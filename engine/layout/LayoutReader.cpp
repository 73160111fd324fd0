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

namespace engine {

using layout::Document;
using layout::Kind;
using layout::NodeSpec;

namespace {

// Nested layouts deeper than this, or trees larger than this, are broken content; the
// nested layout that would pass the limit is left empty.
constexpr size_t MAX_NESTED_FILES = 16;
constexpr size_t MAX_NODES = 20000;

std::unordered_map<std::string, std::shared_ptr<const Document>>& cache() {
    static auto* documents = [] {
        Director::getInstance()->addPurgeHandler([] { LayoutReader::purgeCache(); });
        return new std::unordered_map<std::string, std::shared_ptr<const Document>>();
    }();
    return *documents;
}

// The parsed document of a file and its full path; null when missing or malformed.
std::shared_ptr<const Document> loadDocument(const std::string& fileName, std::string& fullPath) {
    fullPath = fileName.empty() ? "" : FileUtils::getInstance()->fullPathForFilename(fileName);
    if (fullPath.empty()) {
        diagnostic("layout: no file \"%s\"", fileName.c_str());
        return nullptr;
    }
    auto cached = cache().find(fullPath);
    if (cached != cache().end()) return cached->second;
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    std::shared_ptr<const Document> document = layout::parseDocument(bytes.data(), bytes.size(), fileName);
    if (document) cache().emplace(fullPath, document);
    return document;
}

Node* emptyNode() {
    Node* node = Node::create();
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    return node;
}

class Builder {
public:
    Node* build(const NodeSpec& spec);

    std::vector<std::string> files; // the nested files being built, outermost first
    size_t nodes = 0;

private:
    Node* create(const NodeSpec& spec);
    Node* nested(const NodeSpec& spec);
};

Node* Builder::build(const NodeSpec& spec) {
    ++nodes;
    Node* node = create(spec);
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);

    if (spec.name) node->setName(*spec.name);
    if (spec.tag) node->setTag(*spec.tag);
    if (spec.anchor) node->setAnchorPoint(*spec.anchor);
    // A sprite takes its size from its picture; without one it keeps its box in the layout, so a
    // sprite that is tapped can still be tapped where it stands.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (spec.size && !(sprite && sprite->getTexture())) node->setContentSize(*spec.size);
    if (spec.position) node->setPosition(*spec.position);
    if (spec.scale) node->setScale(spec.scale->x, spec.scale->y);
    if (spec.rotation) node->setRotation(*spec.rotation);
    if (spec.rotationSkew) {
        node->setRotationSkewX(spec.rotationSkew->x);
        node->setRotationSkewY(spec.rotationSkew->y);
    }
    if (spec.visible) node->setVisible(*spec.visible);
    if (spec.opacity) node->setOpacity(*spec.opacity);
    if (spec.color) node->setColor(*spec.color);
    if (spec.zOrder) node->setLocalZOrder(*spec.zOrder);

    // Asked of the node rather than the entry: a nested layout's root may be of any kind.
    // A scroll view's children are its content and scroll inside it.
    auto* scroll = dynamic_cast<ScrollView*>(node);
    if (scroll && spec.kind == Kind::ScrollView && spec.scroll.innerSize)
        scroll->setInnerContainerSize(*spec.scroll.innerSize);
    for (const NodeSpec& childSpec : spec.children) {
        Node* child = build(childSpec);
        if (scroll)
            scroll->addChild(child);
        else
            node->addChild(child);
    }
    if (auto* panel = dynamic_cast<Panel*>(node); panel && !scroll) panel->doLayout();
    return node;
}

void applyPanel(Panel* panel, const layout::PanelSpec& spec) {
    if (spec.clipping) panel->setClippingEnabled(*spec.clipping);
    if (spec.backgroundColor) panel->setBackgroundColor(*spec.backgroundColor, spec.backgroundOpacity);
}

Node* createText(const layout::TextSpec& spec) {
    Text* text = Text::create(spec.text, spec.font, spec.fontSize);
    text->setTextColor(spec.textColor);
    if (spec.outlineSize > 0) text->enableOutline(spec.outlineColor, spec.outlineSize);
    text->ignoreContentAdaptWithSize(spec.ignoreSize);
    return text;
}

Node* Builder::create(const NodeSpec& spec) {
    switch (spec.kind) {
    case Kind::Node: return Node::create();
    case Kind::Sprite: return spec.file.empty() ? Sprite::create() : Sprite::create(spec.file);
    case Kind::Particle: return ParticleSystem::create(spec.file);
    case Kind::Layout: return nested(spec);
    case Kind::Text: return createText(spec.text);
    case Kind::LoadingBar:
        return LoadingBar::create(spec.file,
                                  spec.bar.rightToLeft ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT,
                                  spec.bar.percent);
    case Kind::Panel: {
        Panel* panel = Panel::create();
        panel->setLayoutType(spec.panel.layout == layout::PanelLayout::Horizontal     ? Panel::LayoutType::HORIZONTAL
                                 : spec.panel.layout == layout::PanelLayout::Vertical ? Panel::LayoutType::VERTICAL
                                                                                      : Panel::LayoutType::ABSOLUTE);
        applyPanel(panel, spec.panel);
        return panel;
    }
    case Kind::ScrollView: {
        ScrollView* scroll = ScrollView::create();
        static const ScrollView::Direction directions[] = {ScrollView::Direction::NONE, ScrollView::Direction::VERTICAL,
                                                           ScrollView::Direction::HORIZONTAL,
                                                           ScrollView::Direction::BOTH};
        scroll->setDirection(directions[int(spec.scroll.direction)]);
        applyPanel(scroll, spec.panel);
        return scroll;
    }
    }
    return Node::create();
}

// The nested file's root stands in place of the entry; the entry's own fields then apply
// over the root's.
Node* Builder::nested(const NodeSpec& spec) {
    std::string fullPath;
    std::shared_ptr<const Document> document = loadDocument(spec.file, fullPath);
    if (!document) return Node::create();
    if (std::find(files.begin(), files.end(), fullPath) != files.end()) {
        diagnostic("layout: \"%s\" contains itself", spec.file.c_str());
        return Node::create();
    }
    if (files.size() >= MAX_NESTED_FILES || nodes + document->nodeCount > MAX_NODES) {
        diagnostic("layout: \"%s\" nested too deeply or too large", spec.file.c_str());
        return Node::create();
    }
    files.push_back(fullPath);
    --nodes; // the entry and the nested root are one node
    Node* root = build(document->root);
    files.pop_back();
    return root;
}

Node* buildDocument(const std::shared_ptr<const Document>& document, const std::string& fullPath) {
    if (!document) return emptyNode();
    Builder builder;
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

Timeline* LayoutReader::createTimeline(const std::string& fileName) {
    std::string fullPath;
    std::shared_ptr<const Document> document = loadDocument(fileName, fullPath);
    return Timeline::create(document ? document->timeline : nullptr);
}

Timeline* LayoutReader::createTimeline(const std::vector<uint8_t>& data) {
    std::shared_ptr<const Document> document = layout::parseDocument(data.data(), data.size(), "(bytes)");
    return Timeline::create(document ? document->timeline : nullptr);
}

void LayoutReader::purgeCache() { cache().clear(); }

} // namespace engine
