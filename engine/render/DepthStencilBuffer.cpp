#include "engine/render/DepthStencilBuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <initializer_list>

#include "engine/render/GLExtensions.h"

namespace engine {

namespace {

bool hasGLExtension(const char* name) {
    return extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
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
    if (hasGLExtension("GL_OES_packed_depth_stencil")) {
        b.packed = makeRenderbuffer(GL_DEPTH24_STENCIL8_OES, width, height, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        return b;
    }
    const GLenum depthFormat = hasGLExtension("GL_OES_depth24") ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16;
    b.depth = makeRenderbuffer(depthFormat, width, height, {GL_DEPTH_ATTACHMENT});
    b.stencil = makeRenderbuffer(GL_STENCIL_INDEX8, width, height, {GL_STENCIL_ATTACHMENT});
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
