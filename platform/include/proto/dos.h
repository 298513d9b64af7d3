#ifndef PROTO_DOS_H
#define PROTO_DOS_H
#include <interfaces/dos.h>
// Each module keeps its own dos interface pointer, fetched when it opens the library.
extern struct DOSIFace *IDOS;
extern struct DosLibrary *DOSBase;
#endif
