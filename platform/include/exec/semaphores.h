#ifndef EXEC_SEMAPHORES_H
#define EXEC_SEMAPHORES_H
#include <exec/lists.h>
#include <exec/tasks.h>

TAVRO_PACK_BEGIN
struct SemaphoreRequest {
    struct MinNode sr_Link; // +0
    struct Task *sr_Waiter; // +8 low bit set: a shared request
};
struct SignalSemaphore {
    struct Node ss_Link;                    // +0  public semaphores: name and priority
    WORD ss_NestCount;                      // +14
    struct MinList ss_WaitQueue;            // +16 SemaphoreRequests in arrival order
    struct SemaphoreRequest ss_MultipleLink; // +28
    struct Task *ss_Owner;                  // +40 exclusive owner, NULL when free or shared
    WORD ss_QueueCount;                     // +44 -1 when free
};
TAVRO_PACK_END
TAVRO_LAYOUT(SemaphoreRequest, 12);
TAVRO_LAYOUT(SignalSemaphore, 46);
TAVRO_OFFSET(SignalSemaphore, ss_NestCount, 14);
TAVRO_OFFSET(SignalSemaphore, ss_WaitQueue, 16);
TAVRO_OFFSET(SignalSemaphore, ss_Owner, 40);
TAVRO_OFFSET(SignalSemaphore, ss_QueueCount, 44);

#define SM_SHARED 1
#define SM_EXCLUSIVE 0

#endif
