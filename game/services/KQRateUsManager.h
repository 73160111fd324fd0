// The rate-us report to the maker's service, sent on every tap of the rate-us button.
#pragma once

namespace partysalon {

namespace KQRateUsManager {

constexpr const char* PATH = "/v1/api/commentClick";

void onClickRateUsHttp();

} // namespace KQRateUsManager

} // namespace partysalon
