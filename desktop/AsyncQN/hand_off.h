#ifndef ASYNCQN_HAND_OFF_H
#define ASYNCQN_HAND_OFF_H
// Starting a worker process and handing it its records.
#include "asyncqn.h"

namespace asyncqn {

typedef LONG (*ProcessEntry)(STRPTR, LONG, struct ExecBase *);
// Starts the process and waits until it has taken `payload`; false when the process, its
// port or the message could not be had (the payload is still the caller's then).
bool StartWorker(CONST_STRPTR name, ProcessEntry entry, APTR payload, bool ownPriority, bool cli);

} // namespace asyncqn

#endif
