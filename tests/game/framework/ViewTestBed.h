// A game test bed on a 1080 x 1920 screen whose resource folder the test fills with its own
// small pictures and layouts, and views that count the touches they see.
#pragma once

#include "support/Files.h"
#include "support/GameTestBed.h"
#include "support/TempDir.h"

#include "game/framework/BaseView.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace partysalon;

namespace viewtest {

struct ContentFolder {
    testsupport::TempDir dir;

    // A PNG whose pixel (x, y) (y up, as in node space) is `colourAt(x, y)`.
    void picture(const std::string& path, int width, int height,
                 const std::function<engine::Color4(int x, int y)>& colourAt) const {
        std::filesystem::create_directories(std::filesystem::path(dir.file(path)).parent_path());
        std::vector<uint8_t> pixels;
        for (int row = 0; row < height; ++row) {
            for (int x = 0; x < width; ++x) {
                const engine::Color4 c = colourAt(x, height - 1 - row);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        engine::Image image;
        image.initWithRawData(pixels.data(), width, height);
        image.saveToFile(dir.file(path));
    }
    void text(const std::string& path, const std::string& content) const {
        testsupport::writeFile(dir.file(path), content);
    }
};

class ViewTest : public ::testing::Test {
protected:
    ContentFolder content;
    testsupport::GameTestBed bed{{1080, 1920}, content.dir.path()};
};

// A view that may claim touches and writes down what it sees, in order, under its label.
class ProbeView : public BaseView {
public:
    static ProbeView* create(std::vector<std::string>* log, const std::string& label, bool claims) {
        auto* view = engine::createAutoreleased<ProbeView>();
        view->_log = log;
        view->_label = label;
        view->_claims = claims;
        return view;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        _log->push_back(_label + " began");
        return _claims;
    }
    void onTouchEnded(engine::Touch*, engine::Event*) override { _log->push_back(_label + " ended"); }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _label;
    bool _claims = false;
};

} // namespace viewtest
