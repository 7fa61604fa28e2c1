/*
 * Finds the folder of the library that holds the anchor, loads the named module from that folder
 * and looks up its entry; each failure logs a warning and yields null.
 */
#include "widgets/module_beside.h"

#include <dlfcn.h>
#include <string>

namespace tallyra {

void* moduleEntryBeside(const void* anchor, const char* file, const char* entry, const QLoggingCategory& category,
                        const char* what)
{
    Dl_info self{};
    if (dladdr(anchor, &self) == 0 || self.dli_fname == nullptr) {
        qCWarning(category) << "cannot find the" << what << "module: the library's path is unknown";
        return nullptr;
    }
    const std::string own = self.dli_fname;
    const std::size_t slash = own.rfind('/');
    const std::string path = (slash == std::string::npos ? std::string() : own.substr(0, slash + 1)) + file;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call. The handle is not
    // closed, so the module stays loaded and the returned address stays usable.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        qCWarning(category) << "cannot load the" << what << "module:" << dlerror();
        return nullptr;
    }
    void* found = dlsym(module, entry);
    if (found == nullptr)
        qCWarning(category) << "the" << what << "module has no entry:" << dlerror();
    return found;
}

} // namespace tallyra
