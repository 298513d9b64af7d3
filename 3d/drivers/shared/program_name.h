#ifndef Z3D_DRIVERS_PROGRAM_NAME_H
#define Z3D_DRIVERS_PROGRAM_NAME_H
// The name the 3D drivers' per-program option variables are keyed by: the running
// command's file name, else the task's own name (either may be NULL).
#include <interfaces/dos.h>
#include <dos/dosextens.h>
#include <exec/tasks.h>

extern struct DOSIFace *IDOS;

namespace zelt3d_drivers {

inline const char *ProgramName(Task *me) {
    if (me->tc_Node.ln_Type == NT_PROCESS) {
        auto *cli = static_cast<CommandLineInterface *>(BADDR(reinterpret_cast<Process *>(me)->pr_CLI));
        if (cli && cli->cli_Module && cli->cli_CommandName) {
            const UBYTE *bstr = static_cast<const UBYTE *>(BADDR(cli->cli_CommandName));
            if (bstr[0] && bstr[bstr[0] + 1] == 0) {
                const char *file = IDOS->FilePart(reinterpret_cast<CONST_STRPTR>(bstr + 1));
                if (file && *file) return file;
            }
        }
    }
    return me->tc_Node.ln_Name;
}

} // namespace zelt3d_drivers

#endif
