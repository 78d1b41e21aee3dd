#include "system/shared_library.h"

#include <dlfcn.h>

namespace km {

void* OpenSharedLibrary(const char* file) {
  // Never closed: the library keeps state (sd-bus's connections, the
  // journal's socket) for as long as the program runs. RTLD_NOW resolves
  // everything at once, so that a broken library is refused here rather
  // than failing in the middle of a call.
  return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

void* FindFunction(void* library, const char* name) {
  return library == nullptr ? nullptr : dlsym(library, name);
}

}  // namespace km
