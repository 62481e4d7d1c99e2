#pragma once
// The headless platform: the same renderer on an off-screen frame of W x H (EGL, surfaceless
// Mesa), no window and no input of its own. Frames follow the virtual clock: each one is
// exactly one Director interval long and none waits, so a script plays as fast as the machine
// draws. Touches come only from scripts and tests. See docs/hosts.md.
//
//   HeadlessHost host({768, 1024});
//   app.run(host, &script, true);
#include "engine/platform/Host.h"
#include "engine/platform/headless/HeadlessContext.h"

namespace engine {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(const Size& frameSize) : _frameSize(frameSize) {}

    bool openView(const std::string& title, const GLContextAttrs& attrs) override;
    bool hasView() const override { return _context != nullptr; }
    Size getFrameSize() const override { return _context ? _frameSize : Size(); }
    bool processEvents(Application&) override { return true; }
    float waitForNextFrame(double interval) override { return static_cast<float>(interval); }
    RefPtr<Image> readFrame() override { return _context ? _context->readFrame() : nullptr; }
    // Nothing to show; the context has already handed the frame to the driver as it ended.
    void present() override {}

private:
    Size _frameSize;
    RefPtr<HeadlessContext> _context;
};

}  // namespace engine
