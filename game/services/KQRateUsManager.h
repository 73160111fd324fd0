// The rate-us report to the maker's service, sent on every tap of the rate-us button.
#pragma once

class KQRateUsManager {
public:
    static constexpr const char* PATH = "/v1/api/commentClick";

    static KQRateUsManager* getInstance();

    void onClickRateUsHttp();

private:
    KQRateUsManager() = default;
};
