// Asking a device what it is, on a port and request of the query's own.
#include "device_lists.h"
#include "../scsi/scsi_layer.h"
#include <devices/newstyle.h>
#include <devices/scsidisk.h>
#include <devices/trackdisk.h>
#include <proto/exec.h>
#include <cstring>

namespace {
// The list ends at a zero word, so command 0 is never found and an empty list answers false.
bool Lists(const UWORD *commands, UWORD command) {
    for (; *commands; commands++)
        if (*commands == command) return true;
    return false;
}
} // namespace

// Opens the first of unitCount units that will open, asks it with NSCMD_DEVICEQUERY and closes it
// again. With both pool and slot given, the command list is copied into memory that stays with the
// pool, and a failed copy fails the whole query.
int dm_device_query(CONST_STRPTR name, UWORD unitCount, ULONG openFlags, APTR pool, UWORD **slot, WORD *changeState,
                    ULONG deviceFlags) {
    if (changeState) *changeState = 0;
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return DM_QUERY_FAILED;
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, 176));
    if (!io) {
        IExec->DeleteMsgPort(port);
        return DM_QUERY_FAILED;
    }
    bool opened = false;
    for (UWORD i = 0; i < unitCount && !opened; i++)
        opened = IExec->OpenDevice(name, dm_device_unit(deviceFlags, i, 0), reinterpret_cast<IORequest *>(io), openFlags) == 0;
    // Stands when no unit opens at all; a device that opens but gives no usable answer is
    // DM_QUERY_FAILED instead.
    int answer = DM_QUERY_NOT_DISK;
    if (opened) {
        NSDeviceQueryResult q{};
        io->io_Command = NSCMD_DEVICEQUERY;
        io->io_Data = &q;
        io->io_Length = sizeof q;
        io->io_Flags = 0;
        io->io_Actual = 0;
        BYTE err = IExec->DoIO(reinterpret_cast<IORequest *>(io));
        // Both sizes must match exactly; a shorter or a longer reply counts as no answer.
        bool answered = err == 0 && io->io_Actual == sizeof q && q.SizeAvailable == sizeof q;
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
        const UWORD *commands = answered ? q.SupportedCommands : nullptr;
        if (!commands) {
            answer = DM_QUERY_FAILED;
        } else {
            if (pool && slot) {
                ULONG count = 0;
                while (commands[count]) count++;
                // The extra entry keeps the closing zero: 3 commands take (3 + 1) * 2 = 8 bytes.
                auto *copy = static_cast<UWORD *>(IExec->AllocPooled(pool, (count + 1) * 2));
                if (copy) {
                    memcpy(copy, commands, (count + 1) * 2);
                    *slot = copy;
                    commands = copy;
                }
                if (!copy) answer = DM_QUERY_FAILED;
            }
            if (answer != DM_QUERY_FAILED) {
                if (q.DeviceType != NSDEVTYPE_TRACKDISK) {
                    answer = DM_QUERY_NOT_DISK;
                } else if (Lists(commands, HD_SCSICMD)) {
                    answer = DM_QUERY_SCSI_DISK;
                } else {
                    // Reached only without HD_SCSICMD, so a disk that takes SCSI commands leaves
                    // the flag at 0.
                    if (changeState && Lists(commands, TD_CHANGESTATE)) *changeState = 1;
                    answer = DM_QUERY_PLAIN_DISK;
                }
            }
        }
    }
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
    return answer;
}
