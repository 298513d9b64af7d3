#ifndef KEL_CLASSES_APPLIST_H
#define KEL_CLASSES_APPLIST_H
// Applist.kel: the list of running applications, chained through their object headers.
#include <kel/ids.h>
#include "../kelmaster_private.h"



#endif
