// Deleting one file, link or empty directory by its host-neutral path.
#include "../paths/path.h"
#include "../host/dos_support.h"
#include "../paths/path_queries.h"
#include <optional>

namespace classlib {

bool cPath::Delete(const char *path, bool removeProtection, bool anyKind) {
    if (!path) RaiseProcedure("EPU", "cPath", "Delete", "path=NIL");
    StringPtr exported = ExportPath(path);
    std::optional<InfoBlock> fib;
    bool examined = false;
    if (removeProtection) {
        fib.emplace();
        if (!*fib) Raise("MEM");
        examined = examineViaParent(exported->text(), fib->get());
    } else if (!anyKind) {
        LockHolder lock(IDOS->Lock(exported->text(), SHARED_LOCK));
        if (lock) {
            fib.emplace();
            if (!*fib) Raise("MEM");
            examined = IDOS->Examine(lock.get(), fib->get()) != DOSFALSE;
        }
    }
    if (!anyKind && examined && dirEntryTypeIsFile((*fib)->fib_DirEntryType, exported->text()) != NamesFile(path))
        return false;
    bool cleared = false;
    ULONG oldProtection = 0;
    if (removeProtection) {
        LONG type = examined ? (*fib)->fib_DirEntryType : 0;
        bool link = type == ST_SOFTLINK || type == ST_LINKDIR || type == ST_LINKFILE;
        if (!link) {
            oldProtection = examined ? ULONG((*fib)->fib_Protection) : 0;
            cleared = IDOS->SetProtection(exported->text(), 0) != DOSFALSE;
        }
    }
    if (IDOS->DeleteFile(exported->text())) return true;
    // A refused delete leaves the object as it was found, protection included.
    if (cleared && examined && oldProtection != 0) {
        LONG error = IDOS->IoErr();
        IDOS->SetProtection(exported->text(), oldProtection);
        IDOS->SetIoErr(error);
    }
    return false;
}

} // namespace classlib
