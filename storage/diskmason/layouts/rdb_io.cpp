// Block transfers of the rigid-disk layer: through a unit's IO request with 32- or 64-bit
// byte offsets, or out of an image file while one is being read.
#include "rdb.h"
#include <devices/trackdisk.h>
#include <proto/exec.h>
#include <proto/dos.h>

namespace {

// Set only for the length of one read from an image file (rdb_reader.cpp).
BPTR gImageFile = 0;

// Sends one request and waits for it to finish. All fields are set anew each time because the
// device changes some of them, io_Actual among them, and a repeated send must not start from
// leftovers. The actual argument is 0 for 32-bit commands and the upper half of the byte offset
// for 64-bit ones.
BYTE Send(IOStdReq *io, UWORD command, ULONG length, APTR buffer, ULONG offset, ULONG actual) {
    io->io_Command = command;
    io->io_Flags = 0;
    io->io_Actual = actual;
    io->io_Length = length;
    io->io_Data = buffer;
    io->io_Offset = offset;
    return IExec->DoIO(reinterpret_cast<IORequest *>(io));
}

// One transfer must fit the request's 32-bit length.
bool LengthFits(ULONG count, ULONG blockBytes) { return count && UQUAD(count) * blockBytes <= 0xFFFFFFFFull; }

} // namespace

// The setting applies to every unit, and the file stays the caller's to close. It must go back to
// 0 afterwards, or dm_rdb_io keeps reading the file and refuses writes.
void dm_set_image_file(BPTR file) { gImageFile = file; }

int dm_block_io(UWORD mode, ULONG count, ULONG first, APTR buffer, IOStdReq *request, ULONG blockBytes) {
    if (blockBytes == 0) return DM_IO_NO_SIZE;
    // Widened before multiplying, so that a large block number cannot wrap. With 512-byte blocks,
    // block 8388607 is the last that starts below 4 GB; the next is refused.
    UQUAD offset = UQUAD(first) * blockBytes;
    if (!request || !LengthFits(count, blockBytes) || offset > 0xFFFFFFFFull) return DM_IO_FAILED;
    UWORD command = mode == DM_IO_READ ? CMD_READ : CMD_WRITE;
    ULONG length = count * blockBytes;
    BYTE error = Send(request, command, length, buffer, ULONG(offset), 0);
    // A second failure of any kind is final.
    if (error == TDERR_DiskChanged) error = Send(request, command, length, buffer, ULONG(offset), 0);
    return error == 0 ? DM_IO_DONE : DM_IO_FAILED;
}

BOOL dm_block_io64(BOOL isRead, ULONG count, UQUAD first, APTR buffer, IOStdReq *request, ULONG blockBytes) {
    // The division shows whether the product would exceed 64 bits before it is formed; the zero
    // test in front keeps it from dividing by zero.
    if (!request || !LengthFits(count, blockBytes) || (blockBytes && first > ~0ull / blockBytes)) return FALSE;
    UQUAD offset = first * blockBytes;
    // Block 8388608 of 512 bytes lies at 0x100000000, which gives low 0 and high 1.
    ULONG length = count * blockBytes, low = ULONG(offset), high = ULONG(offset >> 32);
    BYTE error = Send(request, isRead ? NSCMD_TD_READ64 : NSCMD_TD_WRITE64, length, buffer, low, high);
    // Only an unknown command leads to the older one; other errors are results of the transfer
    // itself and stand.
    if (error == IOERR_NOCMD) error = Send(request, isRead ? TD_READ64 : TD_WRITE64, length, buffer, low, high);
    return error == 0;
}

BOOL dm_read64(ULONG count, UQUAD first, APTR buffer, IOStdReq *request, ULONG blockBytes) {
    return dm_block_io64(TRUE, count, first, buffer, request, blockBytes);
}

BOOL dm_write64(ULONG count, UQUAD first, APTR buffer, IOStdReq *request, ULONG blockBytes) {
    return dm_block_io64(FALSE, count, first, buffer, request, blockBytes);
}

int dm_image_read(UWORD mode, ULONG count, ULONG first, APTR buffer, BPTR file, ULONG blockBytes) {
    if (mode != DM_IO_READ) return DM_IO_FAILED;
    if (blockBytes == 0) return DM_IO_NO_SIZE;
    UQUAD offset = UQUAD(first) * blockBytes, length = UQUAD(count) * blockBytes;
    // The file calls take signed 32-bit positions and lengths.
    if (!count || offset > 0x7FFFFFFFull || length > 0x7FFFFFFFull) return DM_IO_FAILED;
    // Seek returns the previous position, so only a negative value means failure.
    if (IDOS->Seek(file, LONG(offset), OFFSET_BEGINNING) < 0) return DM_IO_FAILED;
    // A short read, as at the end of a truncated image, counts as failed even though part of the
    // buffer was filled.
    return IDOS->Read(file, buffer, LONG(length)) == LONG(length) ? DM_IO_DONE : DM_IO_FAILED;
}

// An image file takes precedence over the device, and both are addressed in the unit's block size,
// so the image is read as if it had the same geometry.
int dm_rdb_io(DM_UNIT *unit, UWORD mode, ULONG count, ULONG first, APTR buffer) {
    ULONG blockBytes = unit->du_Geometry.dg_BlockSize;
    if (gImageFile) return dm_image_read(mode, count, first, buffer, gImageFile, blockBytes);
    return dm_block_io(mode, count, first, buffer, unit->du_Request, blockBytes);
}
