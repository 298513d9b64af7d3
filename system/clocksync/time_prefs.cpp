// Reads "ENV:Sys/time.prefs" with iffparse.library, open only while the file is read.
#include "time_prefs.h"
#include <tavro/library_interface.h>
#include <proto/dos.h>
#include <interfaces/iffparse.h>
#include <libraries/iffparse.h>
#include <cstring>

namespace clocksync {
namespace {

// Loads the server, port and offset from the settings file. ReadTimePrefs opens the stream and
// ScanForm checks the form and copies the raw TIME chunk; the fields are decoded only after the
// whole scan succeeded, so a failure leaves the caller's prefs as they were. IDOS has to be set
// before the call.
constexpr LONG ID_PREF = MAKE_ID('P', 'R', 'E', 'F');
constexpr LONG ID_PRHD = MAKE_ID('P', 'R', 'H', 'D');
constexpr LONG ID_TIME = MAKE_ID('T', 'I', 'M', 'E');
constexpr LONG kTimeChunkSize = 104;

// Walks the form chunk by chunk: the header must be there, the first TIME chunk is taken.
bool ScanForm(IFFParseIFace *iff, IFFHandle *handle, UBYTE *time) {
    bool header = false, haveTime = false, timeFits = false;
    for (;;) {
        LONG error = iff->ParseIFF(handle, IFFPARSE_RAWSTEP);
        // The end of a chunk, not of the file: keep stepping.
        if (error == IFFERR_EOC) continue;
        // Success needs a proper end of file, so damage after a good TIME chunk still fails.
        if (error) return error == IFFERR_EOF && header && haveTime && timeFits;
        ContextNode *cn = iff->CurrentChunk(handle);
        if (!cn) return false;
        if (cn->cn_ID == ID_FORM) {
            if (handle->iff_Depth == 1 && cn->cn_Type != ID_PREF) return false;
        } else if (cn->cn_ID == ID_PRHD) {
            header = true;
        } else if (cn->cn_ID == ID_TIME && !haveTime) {
            // Set even when the size is wrong, so a later TIME chunk cannot make up for a bad
            // first one.
            haveTime = true;
            timeFits = cn->cn_Size == kTimeChunkSize &&
                       iff->ReadChunkBytes(handle, time, kTimeChunkSize) == kTimeChunkSize;
        }
    }
}

} // namespace

bool ReadTimePrefs(TimePrefs &prefs) {
    tavro::LibraryInterface<IFFParseIFace> library("iffparse.library", 53);
    IFFParseIFace *iff = library.get();
    if (!iff) return false;
    IFFHandle *handle = iff->AllocIFF();
    if (!handle) return false;
    bool ok = false;
    UBYTE time[kTimeChunkSize];
    BPTR file = IDOS->Open("ENV:Sys/time.prefs", MODE_OLDFILE);
    if (file) {
        handle->iff_Stream = ULONG(file);
        iff->InitIFFasDOS(handle);
        if (iff->OpenIFF(handle, IFFF_READ) == 0) {
            ok = ScanForm(iff, handle, time);
            iff->CloseIFF(handle);
        }
        IDOS->Close(file);
    }
    iff->FreeIFF(handle);
    if (!ok) return false;
    memcpy(prefs.server, time + 18, 80);
    // The 80 bytes may hold no terminator.
    prefs.server[80] = 0;
    prefs.port = UWORD((time[98] << 8) | time[99]);
    // Big-endian and signed: FF FF F1 F0 gives -3600.
    prefs.offset = LONG((ULONG(time[100]) << 24) | (ULONG(time[101]) << 16) | (ULONG(time[102]) << 8) | time[103]);
    return true;
}

} // namespace clocksync
