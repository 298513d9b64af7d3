#ifndef PROTO_QUARN_H
#define PROTO_QUARN_H
#include <interfaces/quarn.h>
// Each module keeps its own quarn interface pointer, fetched when it opens the library.
extern struct QuarnIFace *IQuarn;
extern struct Library *QuarnBase;
#endif
