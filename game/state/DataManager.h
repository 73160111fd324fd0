// The player's state shared by every screen: stars, the party of the current visit, the chosen
// look, achievements, win counters, first-time hints and the two snapshots of the made-up face.
// It saves nothing itself: whoever changes a lasting value writes its key (see LocalManager).
#pragma once

#include "engine/base/Ref.h"

#include <vector>

namespace engine {
class RenderTexture;
}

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
    // Tests only, to play several launches in one process: the next getInstance() starts afresh,
    // as at launch. A device never needs it.
    static void destroyInstance();

    virtual int get_message_index() const { return _message_index; }
    virtual void set_message_index(int value) { _message_index = value; }
    virtual int getstar_count() const { return star_count; }
    virtual void setstar_count(int value) { star_count = value; }
    virtual int getlast_message() const { return last_message; }
    virtual void setlast_message(int value) { last_message = value; }
    virtual int getmessage_type() const { return message_type; }
    virtual void setmessage_type(int value) { message_type = value; }
    virtual std::vector<bool> get_jiangbeiIsGet() const { return _jiangbeiIsGet; }
    virtual void set_jiangbeiIsGet(std::vector<bool> value) { _jiangbeiIsGet = std::move(value); }
    virtual int get_gk2_win_count() const { return _gk2_win_count; }
    virtual void set_gk2_win_count(int value) { _gk2_win_count = value; }
    virtual int get_gk3_win_count() const { return _gk3_win_count; }
    virtual void set_gk3_win_count(int value) { _gk3_win_count = value; }
    virtual int get_gk4_win_count() const { return _gk4_win_count; }
    virtual void set_gk4_win_count(int value) { _gk4_win_count = value; }
    virtual int get_gk5_win_count() const { return _gk5_win_count; }
    virtual void set_gk5_win_count(int value) { _gk5_win_count = value; }
    virtual bool getFirstHome() const { return FirstHome; }
    virtual void setFirstHome(bool value) { FirstHome = value; }
    virtual bool get_hudie_tishi() const { return _hudie_tishi; }
    virtual void set_hudie_tishi(bool value) { _hudie_tishi = value; }
    virtual bool get_haibian_tishi() const { return _haibian_tishi; }
    virtual void set_haibian_tishi(bool value) { _haibian_tishi = value; }
    virtual bool get_tangguo_tishi() const { return _tangguo_tishi; }
    virtual void set_tangguo_tishi(bool value) { _tangguo_tishi = value; }
    virtual bool get_shuiyi_tishi() const { return _shuiyi_tishi; }
    virtual void set_shuiyi_tishi(bool value) { _shuiyi_tishi = value; }
    virtual int getTongKongQIRAGAME() const { return TongKongQIRAGAME; }
    virtual void setTongKongQIRAGAME(int value) { TongKongQIRAGAME = value; }
    virtual int getYanYingQIRAGAME() const { return YanYingQIRAGAME; }
    virtual void setYanYingQIRAGAME(int value) { YanYingQIRAGAME = value; }
    virtual int getJieMaoQIRAGAME() const { return JieMaoQIRAGAME; }
    virtual void setJieMaoQIRAGAME(int value) { JieMaoQIRAGAME = value; }
    virtual int getMeiBiQIRAGAME() const { return MeiBiQIRAGAME; }
    virtual void setMeiBiQIRAGAME(int value) { MeiBiQIRAGAME = value; }
    virtual int getSaiHongQIRAGAME() const { return SaiHongQIRAGAME; }
    virtual void setSaiHongQIRAGAME(int value) { SaiHongQIRAGAME = value; }
    virtual int getKouHongQIRAGAME() const { return KouHongQIRAGAME; }
    virtual void setKouHongQIRAGAME(int value) { KouHongQIRAGAME = value; }
    virtual int getTrueYanYingQIRAGAME() const { return TrueYanYingQIRAGAME; }
    virtual void setTrueYanYingQIRAGAME(int value) { TrueYanYingQIRAGAME = value; }
    virtual int getTouFaQIRAGAME() const { return TouFaQIRAGAME; }
    virtual void setTouFaQIRAGAME(int value) { TouFaQIRAGAME = value; }
    virtual int getErHuanQIRAGAME() const { return ErHuanQIRAGAME; }
    virtual void setErHuanQIRAGAME(int value) { ErHuanQIRAGAME = value; }
    virtual int getXiangLianQIRAGAME() const { return XiangLianQIRAGAME; }
    virtual void setXiangLianQIRAGAME(int value) { XiangLianQIRAGAME = value; }
    virtual int getTouShiQIRAGAME() const { return TouShiQIRAGAME; }
    virtual void setTouShiQIRAGAME(int value) { TouShiQIRAGAME = value; }
    virtual int getLianYiQIRAGAME() const { return LianYiQIRAGAME; }
    virtual void setLianYiQIRAGAME(int value) { LianYiQIRAGAME = value; }
    virtual int getXieZiQIRAGAME() const { return XieZiQIRAGAME; }
    virtual void setXieZiQIRAGAME(int value) { XieZiQIRAGAME = value; }
    virtual int getShouNaQIRAGAME() const { return ShouNaQIRAGAME; }
    virtual void setShouNaQIRAGAME(int value) { ShouNaQIRAGAME = value; }
    virtual bool getFirstTiShi() const { return FirstTiShi; }
    virtual void setFirstTiShi(bool value) { FirstTiShi = value; }
    virtual int getLastRoomQIRAGAME() const { return LastRoomQIRAGAME; }
    virtual void setLastRoomQIRAGAME(int value) { LastRoomQIRAGAME = value; }
    // Defined out of line so this header needs no render-texture definition.
    virtual SaveFaceList getSaveFaceQIRAGAME() const;
    virtual void setSaveFaceQIRAGAME(SaveFaceList value);

    // Drops the slot's snapshot, if any, before a new one is taken.
    void onClearSaveFaceQIRAGAME(int i);

protected:
    DataManager();
    virtual ~DataManager();

private:
    int _message_index = 0;
    int star_count = 0;
    int last_message = 0;
    int message_type = 0;
    std::vector<bool> _jiangbeiIsGet;
    int _gk2_win_count = 0;
    int _gk3_win_count = 0;
    int _gk4_win_count = 0;
    int _gk5_win_count = 0;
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
