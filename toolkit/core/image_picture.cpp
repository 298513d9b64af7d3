// Opening the files of image kinds without requesters.
#include "image_cache.h"
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <proto/dos.h>
#include <proto/exec.h>

namespace {

// Suppresses the platform's error requesters of this process while it lives.
class QuietRequesters {
public:
    QuietRequesters() : process_(reinterpret_cast<Process *>(IExec->FindTask(nullptr))) {
        saved_ = process_->pr_WindowPtr;
        process_->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    }
    ~QuietRequesters() { process_->pr_WindowPtr = saved_; }
    QuietRequesters(const QuietRequesters &) = delete;
    QuietRequesters &operator=(const QuietRequesters &) = delete;

private:
    Process *process_;
    APTR saved_;
};

} // namespace

BPTR SafeOpen(CONST_STRPTR path, LONG mode) {
    QuietRequesters quiet;
    if (mode != MODE_OLDFILE) return IDOS->Open(path, mode);
    BPTR lock = IDOS->Lock(path, SHARED_LOCK);
    if (!lock) return 0;
    BPTR file = IDOS->OpenFromLock(lock);
    if (!file) IDOS->UnLock(lock);
    return file;
}
