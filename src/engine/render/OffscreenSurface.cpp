// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/OffscreenSurface.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {

// Makes a GL context without a window and a framebuffer to draw into and read back. create() opens
// an EGL display, tries each kind of context in turn and keeps the first that becomes current,
// then allocates the framebuffer in it. The GL calls in resize(), read() and the destructor act on
// whichever context is current, so this surface's context must be current when they run. Extension
// names are matched as whole words, so a longer name that merely starts the same does not count.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Returns an initialised display or EGL_NO_DISPLAY. Client extensions are queried without a
// display, and the list is null where EGL lacks that query, which hasExtension() takes as "not
// supported".
EGLDisplay openDisplay() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // Surfaceless needs no display server at all; the default display is the fallback.
    if (hasExtension(client, "EGL_MESA_platform_surfaceless") &&
        hasExtension(client, "EGL_EXT_platform_base")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA,
                                                EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

// One kind of context to try; `contextAttribs` must end with EGL_NONE because EGL reads it as a
// raw list.
struct ContextKind {
    EGLenum api;
    EGLint renderable;
    std::vector<EGLint> contextAttribs;
};

}  // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(glm::ivec2 size, std::string* error,
                                                           Api which) {
    auto fail = [&](const char* why) -> std::unique_ptr<OffscreenSurface> {
        if (error) *error = why;
        return nullptr;
    };
    if (size.x <= 0 || size.y <= 0 || size.x > 8192 || size.y > 8192)
        return fail("offscreen size must be 1 to 8192 pixels each way");
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) return fail("no EGL display (is Mesa's EGL installed?)");
    // With this extension a context can be current with no surface at all; otherwise a small
    // pbuffer is made just to satisfy eglMakeCurrent.
    bool surfaceless =
        hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");

    // Order is preference: desktop GL 3.3 core first, then GLES 3.0.
    const ContextKind apis[] = {
        {EGL_OPENGL_API, EGL_OPENGL_BIT,
         {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
          EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}},
        {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT,
         {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE}},
    };
    for (const ContextKind& api : apis) {
        if (which == OffscreenSurface::Api::GlesOnly && api.api != EGL_OPENGL_ES_API) continue;
        // eglCreateContext makes a context for the API bound last, so this must come before it.
        if (!eglBindAPI(api.api)) continue;
        // A surface type of 0 accepts any config; leaving the attribute out would ask for window
        // support, which a headless display may not offer.
        EGLint configAttribs[] = {EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE, api.renderable,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                  EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) continue;
        EGLContext context =
            eglCreateContext(display, config, EGL_NO_CONTEXT, api.contextAttribs.data());
        if (context == EGL_NO_CONTEXT) continue;
        EGLSurface pbuffer = EGL_NO_SURFACE;
        if (!surfaceless) {
            // The size hardly matters, since drawing goes to the framebuffer object.
            const EGLint pbufferAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            pbuffer = eglCreatePbufferSurface(display, config, pbufferAttribs);
        }
        // On failure this attempt's objects are released before the next API is tried.
        if (!eglMakeCurrent(display, pbuffer, pbuffer, context)) {
            if (pbuffer != EGL_NO_SURFACE) eglDestroySurface(display, pbuffer);
            eglDestroyContext(display, context);
            continue;
        }
        auto surface = std::unique_ptr<OffscreenSurface>(new OffscreenSurface());
        surface->display_ = display;
        surface->context_ = context;
        surface->pbuffer_ = pbuffer;
        surface->size_ = size;
        surface->makeFramebuffer();
        return surface;
    }
    return fail("no OpenGL 3.3 core or OpenGL ES 3.0 context could be made");
}

// GL objects go first, while the context can still delete them. The context is then released,
// because destroying a current one is only deferred. The display stays initialised, as other users
// in the process may hold the same handle.
OffscreenSurface::~OffscreenSurface() {
    freeFramebuffer();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (pbuffer_) eglDestroySurface(display_, pbuffer_);
    eglDestroyContext(display_, context_);
    eglReleaseThread();
}

// Needs the context current and `size_` set; leaves the new framebuffer bound.
void OffscreenSurface::makeFramebuffer() {
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.x, size_.y);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
}

void OffscreenSurface::freeFramebuffer() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    fbo_ = color_ = 0;
}

// An unchanged or non-positive size is ignored. Otherwise the old pixels are lost, and callers
// should ask framebuffer() again.
void OffscreenSurface::resize(glm::ivec2 size) {
    if (size == size_ || size.x <= 0 || size.y <= 0) return;
    freeFramebuffer();
    size_ = size;
    makeFramebuffer();
}

Image OffscreenSurface::read() const {
    Image image(size_.x, size_.y);
    std::vector<std::uint8_t> rows(image.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Packs rows tightly whatever was set before: at width 3 a row is 12 bytes, which an alignment
    // of 8 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows start at the bottom; images start at the top.
    std::size_t stride = static_cast<std::size_t>(size_.x) * 4;
    // At height 4, image row 0 comes from GL row 3 and image row 3 from GL row 0.
    for (int y = 0; y < size_.y; ++y)
        std::memcpy(&image.rgba[y * stride], &rows[(size_.y - 1 - y) * stride], stride);
    return image;
}

}  // namespace engine
