#pragma once
// The process-wide store of what outlives a page: the items chosen for the girl, the captured
// made-up face, how the girl of each room was left, reward-lock flags and the nodes that carry
// lock badges. Pages are rebuilt on every change; this store is not. A new process starts from
// the defaults until a saved look is put back (LookFile).
//
//   GameData::getInstance()->setHairIndex(3);
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "game/core/RoomLook.h"

class SpineNode;

class GameData {
public:
    static GameData* getInstance();
    // Puts back what a new process starts with: the default items, no captured face, no lock
    // flags and no badge or icon nodes (the ad settings read at start stay). The pages holding
    // nodes must be gone.
    void restoreDefaults();
    // A new game's rooms: no record of the spa or the makeup table, no jewels on her face, no
    // dress or shoes chosen (the hair, earrings and necklace stay on, as the lock flags do).
    void forgetRooms();
    // Counts the games begun (the calls of forgetRooms): a page of an earlier game that leaves
    // late records nothing into the new one.
    int gameNumber() const { return _gameNumber; }

    virtual engine::RenderTarget* getMakeUpRender() { return _makeUpRender.get(); }
    // Holds one reference to the capture; the previous one is given up.
    virtual void setMakeUpRender(engine::RenderTarget* r) { _makeUpRender = r; }
    virtual int getHairIndex() { return _hairIndex; }
    virtual void setHairIndex(int i) { _hairIndex = i; }
    virtual int getNecklaceIndex() { return _necklaceIndex; }
    virtual void setNecklaceIndex(int i) { _necklaceIndex = i; }
    virtual int getEarringIndex() { return _earringIndex; }
    virtual void setEarringIndex(int i) { _earringIndex = i; }
    // The dress chosen, or NO_DRESS for the outfit she starts in (dress 0 is a dress of its own).
    virtual int getDressIndex() { return _dressIndex; }
    virtual void setDressIndex(int i) { _dressIndex = i; }
    virtual int getShoseIndex() { return _shoseIndex; }
    virtual void setShoseIndex(int i) { _shoseIndex = i; }
    virtual int getShouPenHuaIndex() { return _shouPenHuaIndex; }
    virtual void setShouPenHuaIndex(int i) { _shouPenHuaIndex = i; }
    virtual engine::Vec2 getStreetVec2() { return _streetVec2; }
    virtual void setStreetVec2(engine::Vec2 v) { _streetVec2 = v; }
    virtual engine::Node* getJiejingType() { return _jiejingType; }
    virtual void setJiejingType(engine::Node* n) { _jiejingType = n; }
    virtual SpineNode* getDressupSkeleton1() { return _dressupSkeleton1; }
    virtual void setDressupSkeleton1(SpineNode* s) { _dressupSkeleton1 = s; }
    virtual SpineNode* getDressupSkeleton2() { return _dressupSkeleton2; }
    virtual void setDressupSkeleton2(SpineNode* s) { _dressupSkeleton2 = s; }
    virtual std::string getappurl() { return _appurl; }
    virtual void setappurl(std::string v) { _appurl = std::move(v); }
    virtual std::string getappname() { return _appname; }
    virtual void setappname(std::string v) { _appname = std::move(v); }
    virtual std::string getapppicname() { return _apppicname; }
    virtual void setapppicname(std::string v) { _apppicname = std::move(v); }
    virtual std::string getbannerid() { return _bannerid; }
    virtual void setbannerid(std::string v) { _bannerid = std::move(v); }
    virtual std::string getamobid() { return _amobid; }
    virtual void setamobid(std::string v) { _amobid = std::move(v); }
    virtual std::string getcbid() { return _cbid; }
    virtual void setcbid(std::string v) { _cbid = std::move(v); }
    virtual std::string getcbsig() { return _cbsig; }
    virtual void setcbsig(std::string v) { _cbsig = std::move(v); }
    virtual std::string getUACode() { return _UACode; }
    virtual void setUACode(std::string v) { _UACode = std::move(v); }
    virtual std::string getmobilecoreid() { return _mobilecoreid; }
    virtual void setmobilecoreid(std::string v) { _mobilecoreid = std::move(v); }
    virtual std::string getadcolonyid() { return _adcolonyid; }
    virtual void setadcolonyid(std::string v) { _adcolonyid = std::move(v); }
    virtual std::string getadcolonyzone() { return _adcolonyzone; }
    virtual void setadcolonyzone(std::string v) { _adcolonyzone = std::move(v); }
    virtual std::string getrewardvideoid() { return _rewardvideoid; }
    virtual void setrewardvideoid(std::string v) { _rewardvideoid = std::move(v); }
    virtual std::vector<bool> getBgLockVector() { return _bgLockVector; }
    virtual void setBgLockVector(std::vector<bool> v) { _bgLockVector = std::move(v); }
    virtual std::vector<bool> gethuazhuangADVector() { return _huazhuangADVector; }
    virtual void sethuazhuangADVector(std::vector<bool> v) { _huazhuangADVector = std::move(v); }

    // How the girl of the spa (house 0) or the makeup table (house 1) was left; empty for a room
    // not worked in since the game began or the room was refreshed.
    const std::vector<NodeLook>& getRoomLook(int house) const;
    void setRoomLook(int house, std::vector<NodeLook> look);
    static constexpr int KEPT_ROOMS = 2;
    // The jewels laid on her face, one of a kind: a new one of a kind replaces the one before.
    const std::vector<JewelLook>& getJewels() const { return _jewels; }
    void layJewel(JewelLook jewel);
    void clearJewels() { _jewels.clear(); }
    static constexpr int NO_DRESS = -1;

    // Lists the reward mechanism and the pages share. Node lists that hold references say so.
    std::vector<engine::Node*> _lockSprites;
    std::vector<engine::Node*> _lockedNodes;
    std::vector<bool> _eyeLockList;
    std::vector<bool> _hairLockList;
    std::vector<bool> _earringLockList;
    std::vector<bool> _dressLockList;
    std::vector<bool> _necklaceLockList;
    std::vector<bool> _shoesLockList;
    std::vector<engine::RefPtr<engine::Sprite>> _listBadges;  // one reference each
    std::vector<engine::RefPtr<engine::Node>> _listIcons;     // one reference each

    static constexpr int LOCK_LIST_SIZE = 33;

private:
    GameData();
    void loadAdSettings();
    // Never destroyed; no virtual destructor on purpose (the store lives for the process).
    ~GameData() = delete;

    engine::RefPtr<engine::RenderTarget> _makeUpRender;
    int _hairIndex = 1;
    int _necklaceIndex = 0;
    int _earringIndex = 0;
    int _dressIndex = NO_DRESS;
    int _shoseIndex = 0;
    int _shouPenHuaIndex = 0;
    engine::Vec2 _streetVec2;
    engine::Node* _jiejingType = nullptr;
    SpineNode* _dressupSkeleton1 = nullptr;
    SpineNode* _dressupSkeleton2 = nullptr;
    std::string _appurl, _appname = "Glimmora", _apppicname = "Glimmora", _bannerid, _amobid, _cbid, _cbsig, _UACode, _mobilecoreid,
        _adcolonyid, _adcolonyzone, _rewardvideoid;
    std::vector<bool> _bgLockVector;
    std::vector<bool> _huazhuangADVector;
    std::vector<NodeLook> _roomLooks[KEPT_ROOMS];
    std::vector<JewelLook> _jewels;
    int _gameNumber = 0;
};
