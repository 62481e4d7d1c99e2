#pragma once
// The base of every screen that takes input. When the layer enters the stage it connects a
// swallowing touch listener and a key listener to its own virtual handlers, so a subclass only
// overrides onTouchBegan and friends. Layers drawn in front get touches first.
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

class GameMediator : public engine::Layer {
public:
    virtual engine::Node* getReaderNode() { return _readerNode; }
    virtual void setReaderNode(engine::Node* n) { _readerNode = n; }
    virtual engine::Node* getCallBackNode() { return _callBackNode; }
    virtual void setCallBackNode(engine::Node* n) { _callBackNode = n; }
    virtual engine::Node* getClickNode() { return _clickNode; }
    virtual void setClickNode(engine::Node* n) { _clickNode = n; }

    void onEnter() override;

    // Input handlers; the began handler's answer decides whether the layer takes the touch.
    virtual bool onTouchBegan(engine::Touch*) { return false; }
    virtual void onTouchMoved(engine::Touch*) {}
    virtual void onTouchEnded(engine::Touch*) {}
    virtual void onTouchCancelled(engine::Touch*) {}
    virtual void onKeyPressed(engine::KeyCode) {}
    virtual void onKeyReleased(engine::KeyCode) {}

protected:
    // A layer shown over other layers keeps their keys from them.
    bool _swallowKeys = false;
    // Slots for the subclasses; the base neither fills nor reads them.
    engine::Node* _readerNode = nullptr;
    engine::Node* _callBackNode = nullptr;
    engine::Node* _clickNode = nullptr;
};
