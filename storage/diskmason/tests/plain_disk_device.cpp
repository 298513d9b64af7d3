// "plaindisk.device": a disk that knows no SCSI commands, only the trackdisk ones, as
// floppy-like and memory-card drivers are. Unit 0 is the image file SYS:plaindisk.img,
// read afresh at each geometry query (a test grows it to change the medium), with 512-byte
// blocks, 4 heads and 32 blocks a track; its drive type is a 3.5" drive with a motor.
#include <tavro/frame.h>
#include <devices/newstyle.h>
#include <devices/trackdisk.h>
#include <proto/dos.h>
#include <proto/exec.h>

namespace {

// A cylinder is 4 * 32 = 128 blocks, or 64 KiB.
constexpr ULONG kBlock = 512, kHeads = 4, kTrackBlocks = 32;
constexpr CONST_STRPTR kImage = "SYS:plaindisk.img";
constexpr ULONG kDrive35 = 1;

// The zero ends the list. It has to agree with the cases in Serve(), since a caller learns from it
// which commands it may send.
const UWORD kCommands[] = {CMD_READ, CMD_WRITE, CMD_UPDATE, TD_MOTOR, TD_CHANGESTATE, TD_GETDRIVETYPE,
                           TD_GETGEOMETRY, NSCMD_DEVICEQUERY, 0};

// The frame must stay the first member: Init() casts the FrameBase pointer it receives to this
// type, and kSpec gives this structure's size as the base size.
struct PlainDiskBase {
    struct FrameBase frame;
    DOSIFace *dos;
    ULONG motor;
};

PlainDiskBase *gBase = nullptr;

// Answers -1 when there is no readable image, which the callers treat as no disk in the drive. An
// empty image is a disk of 0 blocks, and a trailing partial block is dropped: 1000 bytes count as
// 1 block.
LONG ImageBlocks() {
    BPTR f = gBase->dos->Open(kImage, MODE_OLDFILE);
    if (!f) return -1;
    LONG size = LONG(gBase->dos->GetFileSize(f));
    gBase->dos->Close(f);
    return size < 0 ? -1 : size / LONG(kBlock);
}

BYTE Geometry(IOStdReq *io) {
    LONG blocks = ImageBlocks();
    if (blocks < 0) return TDERR_DiskChanged;
    if (io->io_Length < sizeof(DriveGeometry)) return IOERR_BADLENGTH;
    auto *g = static_cast<DriveGeometry *>(io->io_Data);
    *g = DriveGeometry{};
    g->dg_SectorSize = kBlock;
    g->dg_TotalSectors = ULONG(blocks);
    g->dg_Heads = kHeads;
    g->dg_TrackSectors = kTrackBlocks;
    g->dg_CylSectors = kHeads * kTrackBlocks;
    // Rounds down, so an image of 300 blocks reports 2 cylinders while dg_TotalSectors still says
    // 300.
    g->dg_Cylinders = ULONG(blocks) / (kHeads * kTrackBlocks);
    g->dg_BufMemType = MEMF_PUBLIC;
    g->dg_DeviceType = DG_DIRECT_ACCESS;
    io->io_Actual = sizeof(DriveGeometry);
    return 0;
}

BYTE Transfer(IOStdReq *io, bool write) {
    // Offset and length are in bytes and must both be multiples of 512: offset 1024 with length
    // 512 is block 2, while offset 100 is refused before the image is opened.
    if (io->io_Offset % kBlock || io->io_Length % kBlock) return IOERR_BADLENGTH;
    BPTR f = gBase->dos->Open(kImage, MODE_OLDFILE);
    if (!f) return TDERR_DiskChanged;
    BYTE err = 0;
    if (gBase->dos->Seek(f, LONG(io->io_Offset), OFFSET_BEGINNING) < 0) {
        err = TDERR_SeekError;
    } else {
        LONG n = write ? gBase->dos->Write(f, io->io_Data, LONG(io->io_Length))
                       : gBase->dos->Read(f, io->io_Data, LONG(io->io_Length));
        // A short transfer, such as a read past the end of the image, counts as a failure, and
        // io_Actual keeps the 0 that Serve() stored.
        if (n != LONG(io->io_Length)) err = write ? TDERR_WriteProt : TDERR_NotSpecified;
        else io->io_Actual = ULONG(n);
    }
    gBase->dos->Close(f);
    return err;
}

BYTE Serve(IOStdReq *io) {
    // Cleared first, so that commands which fail or return no data do not leave a count from the
    // request's previous use.
    io->io_Actual = 0;
    switch (io->io_Command) {
    case CMD_READ: return Transfer(io, false);
    case CMD_WRITE: return Transfer(io, true);
    case CMD_UPDATE: return 0;
    case TD_MOTOR: // answers the state before
        io->io_Actual = gBase->motor;
        gBase->motor = io->io_Length ? 1 : 0;
        return 0;
    // Zero means a disk is present. The image is opened at each query, so removing the file acts
    // as taking the disk out.
    case TD_CHANGESTATE: io->io_Actual = ImageBlocks() < 0 ? 1 : 0; return 0;
    case TD_GETDRIVETYPE: io->io_Actual = kDrive35; return 0;
    case TD_GETGEOMETRY: return Geometry(io);
    case NSCMD_DEVICEQUERY: {
        if (io->io_Length < sizeof(NSDeviceQueryResult)) return IOERR_BADLENGTH;
        auto *q = static_cast<NSDeviceQueryResult *>(io->io_Data);
        q->SizeAvailable = sizeof *q;
        q->DeviceType = NSDEVTYPE_TRACKDISK;
        q->DeviceSubType = 0;
        q->SupportedCommands = kCommands;
        io->io_Actual = sizeof *q;
        return 0;
    }
    default: return IOERR_NOCMD;
    }
}

void DevOpen(FrameBase *, IORequest *io, ULONG unit, ULONG) {
    if (unit != 0) io->io_Error = IOERR_OPENFAIL;
}

void DevClose(FrameBase *, IORequest *) {}

// The work is finished before this returns, and io_Error is set before any reply, because the
// sender may reuse the request once it is replied. A quick request gets no message; its sender
// sees IOF_QUICK still set.
void BeginIO(FrameBase *, IORequest *io) {
    io->io_Error = Serve(reinterpret_cast<IOStdReq *>(io));
    if (!(io->io_Flags & IOF_QUICK)) IExec->ReplyMsg(&io->io_Message);
}

LONG AbortIO(FrameBase *, IORequest *) { return -1; } // nothing waits: every request is done at once

// Without dos.library 50 or its main interface the initialisation fails, as every access to the
// image goes through gBase->dos.
BOOL Init(FrameBase *b) {
    gBase = reinterpret_cast<PlainDiskBase *>(b);
    Library *dos = IExec->OpenLibrary("dos.library", 50);
    gBase->dos = dos ? reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos, "main", 1, nullptr)) : nullptr;
    return gBase->dos != nullptr;
}

const FrameSpecRecord kSpec = {
    .name = "plaindisk.device",
    .versionText = "$VER: plaindisk.device 1.0 (27.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(PlainDiskBase),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .init = Init,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
};

} // namespace

TAVRO_MODULE(kSpec);
