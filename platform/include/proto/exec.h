#ifndef PROTO_EXEC_H
#define PROTO_EXEC_H
#include <interfaces/exec.h>
// Each module keeps its own kernel interface pointer, given to its initialisation.
extern struct ExecIFace *IExec;
extern struct ExecBase *SysBase;
#endif
