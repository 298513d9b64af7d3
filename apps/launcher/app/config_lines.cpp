// Reading one setting of an emulator config: the value of the key's first line.
#include "config_services.h"
#include "utilities.h"
#include <path.h>
#include <cstring>
#include <strings.h>

namespace emulaunch {

StringPtr getUaeConfigValue(const char *configPath, const char *key) {
    StringPtr neutral = classlib::cPath::ImportFilePath(configPath);
    Lines lines = readLines(neutral ? neutral->text() : configPath);
    const size_t n = strlen(key);
    for (const classlib::EString *line = lines.first.get(); line; line = line->next()) {
        if (size_t(line->length()) > n && strncasecmp(line->text(), key, n) == 0 && line->text()[n] == '=')
            return classlib::CopyString(line->text() + n + 1);
    }
    return nullptr;
}

} // namespace emulaunch
