#ifndef PROTO_ASL_H
#define PROTO_ASL_H
#include <interfaces/asl.h>
// Each module keeps its own asl interface pointer, fetched when it opens the library.
extern struct AslIFace *IAsl;
extern struct Library *AslBase;
#endif
