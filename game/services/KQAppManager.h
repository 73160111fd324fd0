// The maker's catalogue of other apps: fetched from the service at start and kept in memory,
// icons downloaded on demand one at a time, taps opened through the platform. Every installed
// copy talks to the same servers, so at most one catalogue request and one icon download are in
// flight, and after a failure the next one waits a back-off that doubles from 1 s to 60 s.
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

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

    static KQAppManager* getInstance();
    // Tests only, to play several launches in one process.
    static void destroyInstance();

    // Not sent while one is in flight or the back-off after a failure is running.
    void onLoadAppHttp();
    std::string getCountry();
    // A copy; an empty entry when none has that id.
    KQAPP_TYPE getApp(int id) const;
    const std::vector<KQAPP_TYPE>& getApps() const { return _apps; }
    bool isLoadAnswered() const { return _loadAnswered; }
    bool isDownloading() const { return _downloading; }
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
        void failed(double now);
        void succeeded() { notBefore = delay = 0; }
    };

    KQAppManager() = default;
    void onResponseCallback_Load(engine::HttpClient* client, engine::HttpResponse* response);
    void onResponseCallback_Down(engine::HttpClient* client, engine::HttpResponse* response);
    // False when the answer is no catalogue at all.
    bool readCatalogue(const std::vector<char>& body);

    std::vector<KQAPP_TYPE> _apps;
    bool _loadAnswered = true;
    bool _downloading = false;
    std::string _locale;
    BackOff _loadBackOff;
    BackOff _downBackOff;
    // A language change while the catalogue is in flight makes its answer stale.
    bool _loadStale = false;
};
