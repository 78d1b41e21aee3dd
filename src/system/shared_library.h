#pragma once
// Libraries loaded when a program first needs them, not at every start.
// libsystemd is the one today: linked, it and the six libraries it needs
// (libcap, libgcrypt, libgpg-error, liblzma, libzstd, liblz4) would be
// loaded and relocated at every start of kmconfig and kmcnf, although only
// setting the clock and reading the journal back use it. Each user resolves
// the functions it calls into a table of its own (sd_bus_functions.h,
// sd_daemon_functions.h, sd_journal_functions.h) and takes a missing
// library, or one too old to have a function, for a missing service.

namespace km {

// The soname of Debian's libsystemd0.
inline constexpr char kLibsystemd[] = "libsystemd.so.0";

// Loads the shared library `file` (a soname, found as the dynamic linker
// finds it, or a path) for the rest of the run; loading it again gives the
// same handle. Null when it cannot be loaded.
void* OpenSharedLibrary(const char* file);

// The address of the function `name` in `library`, or null.
void* FindFunction(void* library, const char* name);

// The same as a pointer to a function of the type `Function` (decltype of
// the function's own declaration, so that its signature is the header's).
template <typename Function>
Function FindFunction(void* library, const char* name) {
  // POSIX guarantees that a function's address survives this conversion.
  return reinterpret_cast<Function>(FindFunction(library, name));  // NOLINT(*-reinterpret-cast)
}

// Fills a table of function pointers from one library, one entry at a time,
// and tells whether every one was found: none is from a library that could
// not be loaded (null).
class FunctionTableFiller {
 public:
  explicit FunctionTableFiller(void* library) : library_(library), complete_(library != nullptr) {}

  // Sets `*function` to the library's function `name`, or null.
  template <typename Function>
  void Find(Function* function, const char* name) {
    *function = FindFunction<Function>(library_, name);
    complete_ = complete_ && *function != nullptr;
  }

  bool Complete() const { return complete_; }

 private:
  void* library_;
  bool complete_;
};

}  // namespace km
