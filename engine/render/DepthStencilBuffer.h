#pragma once
// The depth 24 / stencil 8 storage of a framebuffer object (the headless frame and render
// targets): one packed renderbuffer where GL_OES_packed_depth_stencil exists, separate depth
// and stencil renderbuffers otherwise, or the combined one of WebGL 1 (on WebGL at once; elsewhere
// where the separate pair does not make a complete framebuffer).
//
//   DepthStencilBuffer ds = DepthStencilBuffer::attach(w, h);  // to the bound framebuffer
//   ds.release();
namespace engine {

struct DepthStencilBuffer {
    unsigned packed = 0, depth = 0, stencil = 0;

    // Creates the renderbuffers and attaches them to the bound framebuffer.
    static DepthStencilBuffer attach(int width, int height);
    // Deletes them (the GL context that made them must be current).
    void release();
};

}  // namespace engine
