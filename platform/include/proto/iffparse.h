#ifndef PROTO_IFFPARSE_H
#define PROTO_IFFPARSE_H
#include <interfaces/iffparse.h>
// Each module keeps its own iffparse interface pointer, fetched when it opens the library.
extern struct IFFParseIFace *IIFFParse;
#endif
