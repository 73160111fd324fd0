// The player's state shared by every screen: stars, the party of the current visit, the chosen
// look, achievements, win counters, first-time hints and the two snapshots of the made-up face.
// It saves nothing itself: whoever changes a lasting value writes its key (see LocalManager).
#pragma once

#include "engine/base/Ref.h"

#include <array>
#include <vector>

namespace engine {
class RenderTexture;
}

namespace partysalon {

class DataManager {
public:
    // Each slot holds one counted reference to its snapshot, or nothing.
    using SaveFaceList = std::vector<engine::RefPtr<engine::RenderTexture>>;

    static constexpr int SAVE_FACE_SLOTS = 2;
    // The items of a category of the look are numbered from 1, and 0 is none worn. Dresses and
    // shoes come in 24, every other category in 16.
    static constexpr int CATEGORY_ITEMS = 16;
    static constexpr int DRESS_AND_SHOE_ITEMS = 24;

    static DataManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    int get_message_index() const { return _message_index; }
    void set_message_index(int value) { _message_index = value; }
    int getstar_count() const { return star_count; }
    void setstar_count(int value) { star_count = value; }
    int getlast_message() const { return last_message; }
    void setlast_message(int value) { last_message = value; }
    int getmessage_type() const { return message_type; }
    void setmessage_type(int value) { message_type = value; }
    std::vector<bool> get_jiangbeiIsGet() const { return _jiangbeiIsGet; }
    void set_jiangbeiIsGet(std::vector<bool> value) { _jiangbeiIsGet = std::move(value); }
    int get_gk2_win_count() const { return _winCounts[0]; }
    void set_gk2_win_count(int value) { _winCounts[0] = value; }
    int get_gk3_win_count() const { return _winCounts[1]; }
    void set_gk3_win_count(int value) { _winCounts[1] = value; }
    int get_gk4_win_count() const { return _winCounts[2]; }
    void set_gk4_win_count(int value) { _winCounts[2] = value; }
    int get_gk5_win_count() const { return _winCounts[3]; }
    void set_gk5_win_count(int value) { _winCounts[3] = value; }
    bool getFirstHome() const { return FirstHome; }
    void setFirstHome(bool value) { FirstHome = value; }
    bool get_hudie_tishi() const { return _hudie_tishi; }
    void set_hudie_tishi(bool value) { _hudie_tishi = value; }
    bool get_haibian_tishi() const { return _haibian_tishi; }
    void set_haibian_tishi(bool value) { _haibian_tishi = value; }
    bool get_tangguo_tishi() const { return _tangguo_tishi; }
    void set_tangguo_tishi(bool value) { _tangguo_tishi = value; }
    bool get_shuiyi_tishi() const { return _shuiyi_tishi; }
    void set_shuiyi_tishi(bool value) { _shuiyi_tishi = value; }
    int getTongKongQIRAGAME() const { return TongKongQIRAGAME; }
    void setTongKongQIRAGAME(int value) { TongKongQIRAGAME = value; }
    int getYanYingQIRAGAME() const { return YanYingQIRAGAME; }
    void setYanYingQIRAGAME(int value) { YanYingQIRAGAME = value; }
    int getJieMaoQIRAGAME() const { return JieMaoQIRAGAME; }
    void setJieMaoQIRAGAME(int value) { JieMaoQIRAGAME = value; }
    int getMeiBiQIRAGAME() const { return MeiBiQIRAGAME; }
    void setMeiBiQIRAGAME(int value) { MeiBiQIRAGAME = value; }
    int getSaiHongQIRAGAME() const { return SaiHongQIRAGAME; }
    void setSaiHongQIRAGAME(int value) { SaiHongQIRAGAME = value; }
    int getKouHongQIRAGAME() const { return KouHongQIRAGAME; }
    void setKouHongQIRAGAME(int value) { KouHongQIRAGAME = value; }
    int getTrueYanYingQIRAGAME() const { return TrueYanYingQIRAGAME; }
    void setTrueYanYingQIRAGAME(int value) { TrueYanYingQIRAGAME = value; }
    int getTouFaQIRAGAME() const { return TouFaQIRAGAME; }
    void setTouFaQIRAGAME(int value) { TouFaQIRAGAME = value; }
    int getErHuanQIRAGAME() const { return ErHuanQIRAGAME; }
    void setErHuanQIRAGAME(int value) { ErHuanQIRAGAME = value; }
    int getXiangLianQIRAGAME() const { return XiangLianQIRAGAME; }
    void setXiangLianQIRAGAME(int value) { XiangLianQIRAGAME = value; }
    int getTouShiQIRAGAME() const { return TouShiQIRAGAME; }
    void setTouShiQIRAGAME(int value) { TouShiQIRAGAME = value; }
    int getLianYiQIRAGAME() const { return LianYiQIRAGAME; }
    void setLianYiQIRAGAME(int value) { LianYiQIRAGAME = value; }
    int getXieZiQIRAGAME() const { return XieZiQIRAGAME; }
    void setXieZiQIRAGAME(int value) { XieZiQIRAGAME = value; }
    int getShouNaQIRAGAME() const { return ShouNaQIRAGAME; }
    void setShouNaQIRAGAME(int value) { ShouNaQIRAGAME = value; }
    bool getFirstTiShi() const { return FirstTiShi; }
    void setFirstTiShi(bool value) { FirstTiShi = value; }
    int getLastRoomQIRAGAME() const { return LastRoomQIRAGAME; }
    void setLastRoomQIRAGAME(int value) { LastRoomQIRAGAME = value; }
    // Defined out of line so this header needs no render-texture definition.
    SaveFaceList getSaveFaceQIRAGAME() const;
    void setSaveFaceQIRAGAME(SaveFaceList value);

    // Drops the slot's snapshot, if any, before a new one is taken.
    void onClearSaveFaceQIRAGAME(int i);

protected:
    DataManager();
    ~DataManager();

private:
    int _message_index = 0;
    int star_count = 0;
    int last_message = 0;
    int message_type = 0;
    std::vector<bool> _jiangbeiIsGet;
    // Party games finished, for the rooms 2 to 5 in order.
    std::array<int, 4> _winCounts{};
    bool FirstHome = false;
    bool _hudie_tishi = false;
    bool _haibian_tishi = false;
    bool _tangguo_tishi = false;
    bool _shuiyi_tishi = false;
    int TongKongQIRAGAME = 1;
    int YanYingQIRAGAME = 0;
    int JieMaoQIRAGAME = 0;
    int MeiBiQIRAGAME = 0;
    int SaiHongQIRAGAME = 0;
    int KouHongQIRAGAME = 0;
    int TrueYanYingQIRAGAME = 0;
    int TouFaQIRAGAME = 1;
    int ErHuanQIRAGAME = 0;
    int XiangLianQIRAGAME = 0;
    int TouShiQIRAGAME = 0;
    int LianYiQIRAGAME = 0;
    int XieZiQIRAGAME = 1;
    int ShouNaQIRAGAME = 0;
    bool FirstTiShi = false;
    int LastRoomQIRAGAME = 1;
    SaveFaceList SaveFaceQIRAGAME;
};

} // namespace partysalon
