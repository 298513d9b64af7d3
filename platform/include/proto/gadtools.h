#ifndef PROTO_GADTOOLS_H
#define PROTO_GADTOOLS_H
#include <interfaces/gadtools.h>
// Each module keeps its own gadtools interface pointer, fetched when it opens the library.
extern struct GadToolsIFace *IGadTools;
extern struct Library *GadToolsBase;
#endif
