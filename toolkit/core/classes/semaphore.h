#ifndef KEL_CLASSES_SEMAPHORE_H
#define KEL_CLASSES_SEMAPHORE_H
// Semaphore.kel: an object that is itself a nestable reader-writer lock (a platform
// signal semaphore at the object pointer), the base of the objects shared by every
// application. It derives from the root class directly: no Notify data, no notification.
#include <kel/ids.h>
#include "../kelmaster_private.h"
#include <exec/semaphores.h>



#endif
