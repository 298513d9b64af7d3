// A command for the boot test: reads blocks of a unit of fluxcard.device and prints each
// as "block N: " and its bytes in hex, as a user's program would reach a floppy.
//   FluxBlocks UNIT/N/A FORMAT/N/A BLOCKS/N/M/A
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <devices/trackdisk.h>
#include <proto/dos.h>

// Parses the arguments through dos.library, then reads the requested blocks one by one with
// synchronous device requests and prints each in hex. ReadBlocks prints through the global IDOS,
// so it may run only after the entry function has set it and before it is cleared. The first
// failed read ends the run.
struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

static LONG ReadBlocks(LONG unit, LONG format, LONG **blocks) {
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = port ? reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq))) : nullptr;
    if (!io) {
        IExec->DeleteMsgPort(port);
        return RETURN_FAIL;
    }
    LONG rc = RETURN_OK;
    BYTE error = IExec->OpenDevice("fluxcard.device", ULONG(unit), reinterpret_cast<IORequest *>(io), ULONG(format));
    if (error) {
        IDOS->Printf("FluxBlocks: fluxcard.device unit %ld does not open (%ld)\n", unit, LONG(error));
        rc = RETURN_ERROR;
    }
    static UBYTE block[512];
    // ReadArgs ends the /M list with a null pointer; a failed open skips the loop altogether.
    for (; !error && *blocks; blocks++) {
        io->io_Command = CMD_READ;
        io->io_Data = block;
        io->io_Length = sizeof block;
        // The device takes byte offsets: block 9 starts at 9 * 512 = 4608.
        io->io_Offset = ULONG(**blocks) * sizeof block;
        if (IExec->DoIO(reinterpret_cast<IORequest *>(io))) {
            IDOS->Printf("FluxBlocks: block %ld not read (%ld)\n", **blocks, LONG(io->io_Error));
            rc = RETURN_ERROR;
            break;
        }
        // Static storage starts zeroed and the loop fills only indexes 0 to 1023, so hex[1024]
        // stays the terminator.
        static char hex[2 * sizeof block + 1];
        for (ULONG i = 0; i < sizeof block; i++) {
            hex[2 * i] = "0123456789abcdef"[block[i] >> 4];
            hex[2 * i + 1] = "0123456789abcdef"[block[i] & 15];
        }
        IDOS->Printf("block %ld: %s\n", **blocks, hex);
    }
    // Only an opened device is closed, and before its request and reply port go.
    if (!error) IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
    return rc;
}

static LONG FluxBlocks(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    if (!dos) return RETURN_FAIL;
    DOSBase = dos.libraryAs<DosLibrary>();
    IDOS = dos.get();
    LONG array[3] = {0, 0, 0};
    RDArgs *rda = IDOS->ReadArgs("UNIT/N/A,FORMAT/N/A,BLOCKS/N/M/A", array, nullptr);
    LONG rc = RETURN_ERROR;
    if (rda) {
        // /N yields pointers to LONGs owned by rda, so FreeArgs must wait until ReadBlocks
        // returns.
        rc = ReadBlocks(*reinterpret_cast<LONG *>(array[0]), *reinterpret_cast<LONG *>(array[1]),
                        reinterpret_cast<LONG **>(array[2]));
        IDOS->FreeArgs(rda);
    } else {
        IDOS->PrintFault(IDOS->IoErr(), "FluxBlocks");
    }
    IDOS = nullptr;
    DOSBase = nullptr;
    return rc;
}

TAVRO_PROGRAM(FluxBlocks)
