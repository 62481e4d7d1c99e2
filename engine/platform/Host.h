#pragma once
// What the frame loop needs of a platform: a view with a GL context, the events of one frame,
// the frame's length, and the pixels of the frame just drawn. Each platform is one class behind
// this interface (desktop/DesktopHost, headless/HeadlessHost), so the core never includes SDL or
// EGL.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/platform/Application.h"

namespace engine {

class Image;

class Host {
public:
    virtual ~Host() = default;

    // Makes the view (window or off-screen frame), makes its GL context current, and gives the
    // Director the view's renderer and size. False, with a log line saying what is missing, when
    // it cannot.
    virtual bool openView(const std::string& title, const GLContextAttrs& attrs) = 0;
    virtual bool hasView() const = 0;
    // The drawable size in pixels.
    virtual Size getFrameSize() const = 0;

    // Delivers the input and life-cycle events that arrived since the last frame (touches and
    // keys to the Director's event dispatcher, background and foreground to the application).
    // False when the user asked to quit.
    virtual bool processEvents(Application& app) = 0;
    // Waits until the next frame is due and returns its dt in seconds: real time on the desktop,
    // exactly one interval on the virtual clock of the headless host.
    virtual float waitForNextFrame(double interval) = 0;
    // The frame drawn last, before it is presented (rows from the top, straight alpha).
    virtual RefPtr<Image> readFrame() = 0;
    // Shows the frame drawn last.
    virtual void present() = 0;
};

}  // namespace engine
