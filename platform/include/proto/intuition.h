#ifndef PROTO_INTUITION_H
#define PROTO_INTUITION_H
#include <interfaces/intuition.h>
#include <intuition/intuitionbase.h>
// Each module keeps its own intuition interface pointer, fetched when it opens the library.
extern struct IntuitionIFace *IIntuition;
extern struct IntuitionBase *IntuitionBase;
#endif
