// BeginIO: cheap commands answered at once on the caller's task, unknown ones refused,
// everything that needs the drive queued for the port's task.
#include "ide_framework.h"
#include <devices/newstyle.h>

// Decides for each incoming request whether it is refused, answered on the spot or handed to the
// port's task. The command is looked up in a rule table, and a command without a rule is refused.
// Requests for the drive have their memory written back from the cache and are then put on the
// port's queue, after which they belong to that task. The list here is only what a device query
// reports, ended by 0; acceptance is decided by the rules.
const UWORD ide_supported_commands[] = {NSCMD_DEVICEQUERY, HD_SCSICMD,     CMD_READ,        CMD_WRITE,
                                        CMD_CLEAR,         TD_FORMAT,      TD_SEEK,         NSCMD_TD_READ64,
                                        NSCMD_TD_WRITE64,  NSCMD_TD_FORMAT64, NSCMD_TD_SEEK64, TD_CHANGENUM,
                                        TD_CHANGESTATE,    TD_PROTSTATUS,  TD_MOTOR,        TD_ADDCHANGEINT,
                                        TD_REMCHANGEINT,   TD_GETGEOMETRY, TD_READ64,       TD_WRITE64,
                                        TD_FORMAT64,       TD_SEEK64,      0};

namespace {

// How each command is handled.
enum class Handling : UBYTE { Refuse, Queue, AtOnce, ChangeNum, ChangeState, Query, Read64 };

struct CommandRule {
    UWORD command;
    Handling handling;
};

constexpr CommandRule kRules[] = {
    {CMD_READ, Handling::Queue},          {CMD_WRITE, Handling::Queue},         {CMD_UPDATE, Handling::Queue},
    {CMD_CLEAR, Handling::AtOnce},        {TD_MOTOR, Handling::AtOnce},         {TD_SEEK, Handling::AtOnce},
    {TD_FORMAT, Handling::Queue},         {TD_CHANGENUM, Handling::ChangeNum},  {TD_CHANGESTATE, Handling::ChangeState},
    {TD_PROTSTATUS, Handling::Queue},     {TD_ADDCHANGEINT, Handling::Queue},   {TD_REMCHANGEINT, Handling::Queue},
    {TD_GETGEOMETRY, Handling::Queue},    {TD_EJECT, Handling::Queue},          {TD_READ64, Handling::Read64},
    {TD_WRITE64, Handling::Queue},        {TD_SEEK64, Handling::AtOnce},        {TD_FORMAT64, Handling::Queue},
    {HD_SCSICMD, Handling::Queue},        {NSCMD_DEVICEQUERY, Handling::Query}, {CMDIDE_CUSTOM, Handling::Queue},
    {NSCMD_TD_READ64, Handling::Queue},   {NSCMD_TD_WRITE64, Handling::Queue},  {NSCMD_TD_SEEK64, Handling::AtOnce},
    {NSCMD_TD_FORMAT64, Handling::Queue},
};

// A caller that set IOF_QUICK sees the request finished when BeginIO returns, so a reply is sent
// only when the flag is clear.
void answer(struct IORequest *io, BYTE error) {
    io->io_Error = error;
    if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
}

// Writes back whatever the bus master or the port's task may read from memory: the request itself,
// its data and, for a SCSI command, the buffers that its structure points to. A request with no
// message length is taken as 48 bytes.
void prepare_dma(struct IOStdReq *io) {
    ULONG length = io->io_Message.mn_Length ? io->io_Message.mn_Length : 48;
    IExec->CacheClearE(io, length, CACRF_ClearD);
    if (io->io_Data && io->io_Length) IExec->CacheClearE(io->io_Data, io->io_Length, CACRF_ClearD);
    // For HD_SCSICMD io_Data is a SCSICmd structure, not plain data, so its own pointers have to
    // be followed; each is skipped when null or of zero length.
    if (io->io_Command != HD_SCSICMD || !io->io_Data) return;
    auto *scsi = static_cast<struct SCSICmd *>(io->io_Data);
    if (scsi->scsi_Command && scsi->scsi_CmdLength) IExec->CacheClearE(scsi->scsi_Command, scsi->scsi_CmdLength, CACRF_ClearD);
    if (scsi->scsi_Data && scsi->scsi_Length) IExec->CacheClearE(scsi->scsi_Data, scsi->scsi_Length, CACRF_ClearD);
    if ((scsi->scsi_Flags & SCSIF_AUTOSENSE) && scsi->scsi_SenseData && scsi->scsi_SenseLength)
        IExec->CacheClearE(scsi->scsi_SenseData, scsi->scsi_SenseLength, CACRF_ClearD);
}

} // namespace

void dev_beginio(struct FrameBase *, struct IORequest *req) {
    auto *io = reinterpret_cast<struct IOStdReq *>(req);
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    // The pointer is compared with null and -1 before the flags are read, since neither can be
    // dereferenced.
    bool present = unit && unit != reinterpret_cast<struct ide_unit *>(-1) && (unit->flags & UNITF_PRESENT);
    Handling handling = Handling::Refuse;
    for (const CommandRule &r : kRules)
        if (r.command == io->io_Command) handling = r.handling;
    switch (handling) {
    case Handling::Refuse: return answer(req, IOERR_NOCMD);
    case Handling::AtOnce: return answer(req, present ? 0 : TDERR_BadUnitNum);
    case Handling::ChangeNum:
        if (!present) return answer(req, TDERR_BadUnitNum);
        io->io_Actual = unit->change_count;
        return answer(req, 0);
    case Handling::ChangeState:
        // An odd change count means a medium is in: a count of 3 gives 0, a count of 4 gives 1. An
        // absent unit also gives 1, without an error.
        io->io_Actual = present && (unit->change_count & 1) ? 0 : 1;
        return answer(req, 0);
    case Handling::Query: {
        // The query describes the device rather than a drive, so it is answered without a present
        // unit.
        if (io->io_Length < sizeof(NSDeviceQueryResult) || !io->io_Data) return answer(req, IOERR_BADLENGTH);
        auto *q = static_cast<NSDeviceQueryResult *>(io->io_Data);
        q->SizeAvailable = sizeof(NSDeviceQueryResult);
        q->DeviceType = NSDEVTYPE_TRACKDISK;
        q->DeviceSubType = 0;
        q->SupportedCommands = ide_supported_commands;
        io->io_Actual = sizeof(NSDeviceQueryResult);
        return answer(req, 0);
    }
    case Handling::Read64:
        // A 64-bit read with length, offset and io_Actual all zero is a caller testing whether the
        // command exists; it succeeds without reaching the drive.
        if (present && io->io_Length == 0 && io->io_Offset == 0 && io->io_Actual == 0) return answer(req, 0);
        break;
    case Handling::Queue: break;
    }
    if (!present) return answer(req, TDERR_BadUnitNum);
    prepare_dma(io);
    io->io_Message.mn_Node.ln_Type = NT_MESSAGE;
    // With the quick flag cleared the caller knows that a reply will come. This must precede
    // PutMsg, because from then on the port's task may already be working on the request.
    io->io_Flags &= UBYTE(~IOF_QUICK);
    IExec->PutMsg(&unit->port->request_port, &io->io_Message);
}
