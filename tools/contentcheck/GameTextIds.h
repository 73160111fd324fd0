// Every text id the game looks up, in one list: the ids the screens name outright and the ids
// they build from party, tier, room and the dialogue tags of our layouts (docs/content-contract.md,
// "Text ids"). Each language file holds exactly these.
#pragma once

#include <string>
#include <vector>

namespace contentcheck {

inline std::vector<std::string> gameTextIds() {
    std::vector<std::string> ids = {
        "0_0",                              // not enough stars for a party
        "0_2",                              // a locked tool in a tray
        "0_6_5",                            // first tap on a locked item
        "0_6_3",                            // not enough stars for it
        "0_6_2",                            // bought
        "0_6_4",                            // a butterfly tap that sets no group free
        "6_1",                              // the outfit check failed
        "6_2",                              // ... passed, first line
        "6_3",                              // ... passed, second line
        "7_1_1", "7_1_2", "7_2_1", "7_2_2", // what earns a badge and a trophy
    };
    const int PARTIES = 4;
    for (int party = 1; party <= PARTIES; ++party)
        for (int type = 1; type <= 2; ++type) ids.push_back("0_" + std::to_string(party) + "_" + std::to_string(type));
    for (int tier = 1; tier <= PARTIES; ++tier)
        for (int kind = 1; kind <= 2; ++kind) ids.push_back("0_5_" + std::to_string(tier) + "_" + std::to_string(kind));
    // The outfit check's bubble (tag 1) speaks line 1 on arrival and line 2 after a pass, in
    // every party room; the room part is the party number.
    const int CHECK_BUBBLE = 1;
    for (int party = 1; party <= PARTIES; ++party)
        for (int line = 1; line <= 2; ++line)
            ids.push_back(std::to_string(CHECK_BUBBLE) + "_" + std::to_string(party) + "_" + std::to_string(line));
    // The party games' bubble (tag 0): the cake game's instructions (line 4) and the photo
    // stage's closing line (line 5), whose layout all four games share.
    ids.push_back("0_4");
    ids.push_back("0_5");
    // The grown-ups' gate: its title, its instruction and the words of the digits 1 to 9.
    ids.push_back("9_1");
    ids.push_back("9_2");
    for (int digit = 1; digit <= 9; ++digit) ids.push_back("9_3_" + std::to_string(digit));
    return ids;
}

} // namespace contentcheck
