// Models libraries loaded by name at run time (see model_libraries.h).
#include "model_libraries.h"
#include <algorithm>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

namespace tavro::hw {

std::vector<std::string> LoadModelLibraries(const std::string &folder) {
    std::vector<std::string> errors, files;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *e = readdir(dir)) {
            const std::string name = e->d_name;
            struct stat st;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0 &&
                stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    for (const std::string &name : files) {
        const std::string path = folder + "/" + name;
        // Kept loaded for the run: the kinds it added point into it.
        void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!library) {
            const char *why = dlerror();
            errors.push_back(path + ": cannot be loaded (" + (why ? why : "unknown reason") + ")");
            continue;
        }
        auto entry = reinterpret_cast<void (*)()>(dlsym(library, TAVRO_MODEL_LIBRARY_ENTRY_NAME));
        if (!entry) {
            errors.push_back(path + ": is no models library (no " TAVRO_MODEL_LIBRARY_ENTRY_NAME ")");
            dlclose(library);
            continue;
        }
        entry();
    }
    return errors;
}

} // namespace tavro::hw
