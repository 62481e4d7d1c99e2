#pragma once
// Looks a name up in a space-separated extension list (GL_EXTENSIONS, EGL_EXTENSIONS) as a
// whole word, so "GL_OES_depth24" does not match "GL_OES_depth24_plus".
namespace engine {

bool extensionListHas(const char* list, const char* name);

}  // namespace engine
