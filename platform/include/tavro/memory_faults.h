#ifndef TAVRO_MEMORY_FAULTS_H
#define TAVRO_MEMORY_FAULTS_H
// Memory run short, for tests of the paths taken without memory: after `successes` more
// interface allocations the next `failures` fail. FailAllocationAfter (<tavro/host.h>)
// cancels it with a negative count; AllocationFailurePending is true until the first of
// them has failed.
namespace tavro {
void FailAllocationsAfter(long successes, long failures);
}

#endif
