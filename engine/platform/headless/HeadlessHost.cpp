#include "engine/platform/headless/HeadlessHost.h"

namespace engine {

bool HeadlessHost::openView(const std::string& /*title*/, const GLContextAttrs& /*attrs*/) {
    // The off-screen frame is always RGBA8 with neither depth nor stencil, which is what
    // applications ask for; the title has nowhere to show.
    if (!_context)
        _context = HeadlessContext::create(static_cast<int>(_frameSize.width), static_cast<int>(_frameSize.height));
    return _context != nullptr;
}

}  // namespace engine
