// The base of every view that shows the player's girl "nv" with the look made in the salon:
// the made-up face is captured, cut to its part of the window (docs/saved-face.md), when the
// makeup level is left and laid over the layout's face elsewhere; hair, jewellery and clothes follow the choices kept
// in the game state. A face picture that is missing or unreadable leaves the plain face.
#pragma once

#include "game/toolkit/DropView.h"

#include <string>

namespace partysalon {

class SaveFaceView : public DropView {
public:
    static SaveFaceView* create();

    // Renders the view's "face" into the slot's snapshot now, and into its picture file and
    // store numbers a few frames later, once a worker has written the picture.
    // Slots other than 0 and 1, and views without a face, save nothing.
    void onSaveFaceQIRAGAME(int slot);
    // Lays the slot's saved picture over the "face" inside "nv", where and as wide as the
    // layout's face stands.
    void addSaveFaceQIRAGAME(int slot);

    // Each part of "nv" shows the current choice; `sparkle` plays its effect, for a choice just
    // made rather than a look being restored.
    void addTongKongQIRAGAME(bool sparkle);
    void addTouFaQIRAGAME(bool sparkle);
    void addXiangLianQIRAGAME(bool sparkle);
    void addErHuanQIRAGAME(bool sparkle);
    void addTouShiQIRAGAME(bool sparkle);
    void addLianYiQIRAGAME(bool sparkle);
    void addXieQIRAGAME(bool sparkle);
    void addShouNaQIRAGAME(bool sparkle);

    // The whole look in the order every screen showing the girl puts it on: the saved face of
    // slot 0 (the pupils are in it), then hair, earrings, necklace, hair accessory, dress,
    // shoes and handbag, without effects.
    void dressFromSavedLook();

    // The picture file of a slot in the writable directory.
    static std::string faceFile(int slot);
};

} // namespace partysalon
