/*
 * Holds the list of saved faces, one slot per index, with SAVE_FACE_SLOTS slots at the start.
 * Reads and writes go through a getter and setter that pass the whole list by value.
 */
#include "game/state/DataManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/scene/RenderTexture.h"

namespace partysalon {

namespace {
DataManager* instance = nullptr;
} // namespace

DataManager* DataManager::getInstance() {
    if (!instance) {
        engine::singletonMade("DataManager");
        instance = new DataManager();
    }
    return instance;
}

void DataManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

DataManager::DataManager() : SaveFaceQIRAGAME(SAVE_FACE_SLOTS) {}

DataManager::~DataManager() = default;

DataManager::SaveFaceList DataManager::getSaveFaceQIRAGAME() const { return SaveFaceQIRAGAME; }

void DataManager::setSaveFaceQIRAGAME(SaveFaceList value) { SaveFaceQIRAGAME = std::move(value); }

void DataManager::onClearSaveFaceQIRAGAME(int i) {
    // This is a copy, so the change counts only once it is set back.
    SaveFaceList faces = getSaveFaceQIRAGAME();
    if (i < 0 || size_t(i) >= faces.size() || !faces[size_t(i)]) return;
    // The slot is emptied, not erased, so the others keep their index: clearing 1 in A, B, C
    // leaves A, empty, C.
    faces[size_t(i)].reset();
    setSaveFaceQIRAGAME(std::move(faces));
}

} // namespace partysalon
