#include "game/framework/SUIManager.h"

SUIManager* SUIManager::getInstance() {
    static SUIManager* instance = new SUIManager();
    return instance;
}

int SUIManager::getSUIView_index() { return SUIView_index; }

void SUIManager::setSUIView_index(int index) { SUIView_index = index; }
