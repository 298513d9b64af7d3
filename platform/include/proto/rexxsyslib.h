#ifndef PROTO_REXXSYSLIB_H
#define PROTO_REXXSYSLIB_H
#include <interfaces/rexxsyslib.h>
// Each module keeps its own REXX interface pointer, fetched when it opens the library.
extern struct RexxSysIFace *IRexxSys;
extern struct Library *RexxSysBase;
#endif
