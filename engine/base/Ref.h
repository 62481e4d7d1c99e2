#pragma once
// Intrusive reference counting. Every engine object that is shared between the scene graph and
// the lists that refer to it derives from Ref; RefPtr is the handle that owns one count.
//
//   RefPtr<Node> n = Node::create();   // count 1, owned by n
//   parent->addChild(n);               // count 2, the parent holds it too
#include <cstddef>
#include <utility>

namespace engine {

class Ref {
public:
    void retain() { ++_refCount; }
    void release() {
        if (--_refCount == 0) delete this;
    }
    int getReferenceCount() const { return _refCount; }

protected:
    Ref() = default;
    Ref(const Ref&) : _refCount(0) {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref() = default;

private:
    int _refCount = 0;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : _p(o._p) { if (_p) _p->retain(); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : _p(o.get()) { if (_p) _p->retain(); }
    ~RefPtr() { if (_p) _p->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = _p;
            _p = o._p;
            o._p = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) { reset(nullptr); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = _p;
        _p = p;
        if (old) old->release();
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const RefPtr& o) const { return _p == o._p; }
    bool operator!=(const RefPtr& o) const { return _p != o._p; }
    bool operator==(const T* p) const { return _p == p; }
    bool operator!=(const T* p) const { return _p != p; }

private:
    T* _p = nullptr;
};

// Takes ownership of a freshly constructed object (count 0 -> 1).
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U>
RefPtr<T> dynamicRefCast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace engine
