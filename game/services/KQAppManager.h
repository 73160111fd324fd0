// The maker's catalogue of other apps: fetched from the service at start and kept in memory,
// icons downloaded on demand one at a time, taps opened through the platform. Every installed
// copy talks to the same servers, so at most one catalogue request and one icon download are in
// flight, and after the service fails the next one waits a back-off that doubles from 1 s to
// 60 s; an icon that is missing waits the same back-off on its own address only.
// Whatever the service sends is bounded before the game uses it: the number of entries, the
// length of a name, the size of an icon, which is decoded off the main thread.
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/Image.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

namespace partysalon {

struct KQAPP_TYPE {
    // The entry's place in the answer, from 1; skipped entries still use up their number.
    int32_t id = 0;
    std::string app_name;
    std::string app_url;
    std::string app_image;
    std::string app_bag;
    engine::RefPtr<engine::Image> icon;
};

class KQAppManager {
public:
    static constexpr const char* LOAD_PATH = "/v1/api/appList";
    static constexpr const char* CLICK_PATH = "/v1/api/moreClick";
    static constexpr double FIRST_BACK_OFF = 1.0;
    static constexpr double LONGEST_BACK_OFF = 60.0;
    // The catalogue request asks for this many entries at most, and no more are kept.
    static constexpr int MOST_APPS = 1000;
    // An app's name is cut to this many characters, never inside one.
    static constexpr size_t LONGEST_NAME = 64;
    // An icon wider or taller than this many pixels is refused from its header.
    static constexpr int LARGEST_ICON = 512;

    static KQAppManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    // Not sent while one is in flight or the back-off after a failure is running.
    void onLoadAppHttp();
    std::string getCountry();
    // A copy; an empty entry when none has that id.
    KQAPP_TYPE getApp(int id) const;
    const std::vector<KQAPP_TYPE>& getApps() const { return _apps; }
    bool isLoadAnswered() const { return _loadAnswered; }
    // From the icon request until its picture is decoded.
    bool isDownloading() const { return _downloading; }
    // Seconds until that app's icon may be asked for: the downloads' back-off, and the icon's
    // own after it failed; 0 when it may go now.
    double getIconBackOffLeft(int id) const;
    // False when nothing will come for that app's icon from this catalogue: it has no web
    // address, or the service sent a picture the game refuses.
    bool isIconFetchable(int id) const;
    // Opens the entry's link when its scheme is http, https or market.
    void clickApp(int id);
    void onDownAppHttp(int id);
    void onClickAppHttp();

    // After the game's language changes: the list is emptied and the locale follows the game,
    // so the next fill asks for the catalogue in the new language.
    void changeLanguage(bool chinese);

    static bool isOpenableLink(const std::string& url);

    KQAppManager(const KQAppManager&) = delete;
    KQAppManager& operator=(const KQAppManager&) = delete;

private:
    // The earliest time the next request of one kind may go out.
    struct BackOff {
        double notBefore = 0;
        double delay = 0;
        bool allows(double now) const { return now >= notBefore; }
        double left(double now) const { return notBefore > now ? notBefore - now : 0; }
        void failed(double now);
        void succeeded() { notBefore = delay = 0; }
    };

    KQAppManager() = default;
    void onResponseCallback_Load(engine::HttpClient* client, engine::HttpResponse* response);
    void onResponseCallback_Down(engine::HttpClient* client, engine::HttpResponse* response);
    void onIconDecoded(int id, const std::string& url, engine::Image* image);
    // Backs off the icon's address, and every icon when the service is in trouble; the first
    // failure of each kind is named, the retries are not.
    void iconFailed(int id, const std::string& url, long status, const std::string& kind, const std::string& detail);
    // The service's picture will not do: never asked for again from this catalogue.
    void refuseIcon(int id, const std::string& url, const std::string& kind, const std::string& detail);
    // True the first time a failure of that kind is seen.
    bool isNewFailure(const std::string& kind);
    // False when the answer is no catalogue at all.
    bool readCatalogue(const std::vector<char>& body);
    const KQAPP_TYPE* find(int id) const;
    void emptyList();

    std::vector<KQAPP_TYPE> _apps;
    bool _loadAnswered = true;
    bool _downloading = false;
    std::string _locale;
    BackOff _loadBackOff;
    BackOff _downBackOff;
    // An icon that failed waits on its own address, so that broken pictures never take every
    // turn from the others.
    std::map<std::string, BackOff> _iconBackOffs;
    // A language change while the catalogue is in flight makes its answer stale.
    bool _loadStale = false;
    std::set<std::string> _refusedIcons;
    std::set<std::string> _failuresNamed;
};

} // namespace partysalon
