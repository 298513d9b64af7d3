#ifndef TAVRO_QUIET_REQUESTERS_H
#define TAVRO_QUIET_REQUESTERS_H
// Holds back the system's error requesters ("insert volume" and the like) of the running
// process while it lives, for looking at paths that may well not be there. Only a process
// has a requester window; on a plain task there is nothing to hold back and its memory
// past the task record is not ours to write.
#include <dos/dosextens.h>
#include <exec/tasks.h>
#include <proto/exec.h>

namespace tavro {

class QuietRequesters {
public:
    QuietRequesters() {
        Task *me = IExec->FindTask(nullptr);
        if (me && me->tc_Node.ln_Type == NT_PROCESS) {
            process_ = reinterpret_cast<Process *>(me);
            saved_ = process_->pr_WindowPtr;
            process_->pr_WindowPtr = reinterpret_cast<APTR>(-1);
        }
    }
    ~QuietRequesters() {
        if (process_) process_->pr_WindowPtr = saved_;
    }
    QuietRequesters(const QuietRequesters &) = delete;
    QuietRequesters &operator=(const QuietRequesters &) = delete;

private:
    Process *process_ = nullptr;
    APTR saved_ = nullptr;
};

} // namespace tavro

#endif
