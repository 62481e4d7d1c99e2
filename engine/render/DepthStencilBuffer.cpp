#include "engine/render/DepthStencilBuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <initializer_list>

#include "engine/render/GLExtensions.h"

namespace engine {

namespace {

bool hasGLExtension(const char* name) {
    return extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

// The combined depth-stencil renderbuffer of WebGL 1 (and desktop GL): its format and its
// attachment point. WebGL 1 refuses separate depth and stencil attachments.
constexpr GLenum kDepthStencil = 0x84F9, kDepthStencilAttachment = 0x821A;

// WebGL 1 always has the combined form, and warns on the console about the separate pair.
bool isWebGL() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "WebGL");
}

unsigned makeRenderbuffer(GLenum format, int width, int height, std::initializer_list<GLenum> attachments) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    for (GLenum a : attachments) glFramebufferRenderbuffer(GL_FRAMEBUFFER, a, GL_RENDERBUFFER, rb);
    return rb;
}

}  // namespace

DepthStencilBuffer DepthStencilBuffer::attach(int width, int height) {
    DepthStencilBuffer b;
    if (isWebGL()) {
        b.packed = makeRenderbuffer(kDepthStencil, width, height, {kDepthStencilAttachment});
        return b;
    }
    if (hasGLExtension("GL_OES_packed_depth_stencil")) {
        b.packed = makeRenderbuffer(GL_DEPTH24_STENCIL8_OES, width, height, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        return b;
    }
    const GLenum depthFormat = hasGLExtension("GL_OES_depth24") ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16;
    b.depth = makeRenderbuffer(depthFormat, width, height, {GL_DEPTH_ATTACHMENT});
    b.stencil = makeRenderbuffer(GL_STENCIL_INDEX8, width, height, {GL_STENCIL_ATTACHMENT});
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return b;
    for (GLenum a : {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}) glFramebufferRenderbuffer(GL_FRAMEBUFFER, a, GL_RENDERBUFFER, 0);
    b.release();
    // A GL ES 2 without the combined format reports an error here, and the framebuffer stays
    // incomplete, as it was.
    b.packed = makeRenderbuffer(kDepthStencil, width, height, {kDepthStencilAttachment});
    return b;
}

void DepthStencilBuffer::release() {
    for (unsigned* rb : {&packed, &depth, &stencil})
        if (*rb) {
            glDeleteRenderbuffers(1, rb);
            *rb = 0;
        }
}

}  // namespace engine
