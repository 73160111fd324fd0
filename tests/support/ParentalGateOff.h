// The studio's own runs of the ways out of the game: while one of these lives, the grown-ups'
// gate is off and every way out calls the platform at once; it is on again afterwards.
#pragma once

#include "game/services/ParentalGate.h"

namespace testsupport {

struct ParentalGateOff {
    ParentalGateOff() { partysalon::ParentalGate::setEnabled(false); }
    ~ParentalGateOff() { partysalon::ParentalGate::setEnabled(true); }
    ParentalGateOff(const ParentalGateOff&) = delete;
    ParentalGateOff& operator=(const ParentalGateOff&) = delete;
};

} // namespace testsupport
