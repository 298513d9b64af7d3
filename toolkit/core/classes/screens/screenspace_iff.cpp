// "PublicScreens.prefs": FORM "PREF" of "PRHD" and one "KPUB" record per screen. The
// export writes the desktop screen's record only.
#include "classes/screens/screens.h"
#include "../../images/iff_access.h"
#include <kel/prefs.h>
#include <dos/dos.h>
#include <string.h>
#include <kel/ids/application.h>
#include <tavro/quiet_requesters.h>

// Reads screen descriptions out of an IFF preference file and writes the desktop's own back into
// one. An import steps through the chunks, copies each fitting record into a zeroed struct, turns
// it into a description and hands that to the service object. The export takes the opposite way
// with fewer fields. Both acquire in one order, IFF handle, DOS file, OpenIFF, and release in
// reverse, while the library object outlives them all.
#define ID_KPUB MAKE_ID('K', 'P', 'U', 'B')

namespace kel::screens {
namespace {

// A record's text field may fill its array: the copy is cut one short and terminated.
template <size_t N, size_t M> void TextFrom(char (&to)[N], const char (&from)[M]) {
    // The array may hold no zero at all, so one is added here before CopyText looks for the end;
    // 32 letters F arrive as 31.
    char field[M + 1];
    memcpy(field, from, M);
    field[M] = 0;
    CopyText(to, N, field);
}

void DescFromRecord(const KPubRecord &r, KEL_PubScreenDesc *d) {
    memset(d, 0, sizeof *d);
    TextFrom(d->psd_Name, r.name);
    TextFrom(d->psd_Title, r.title);
    TextFrom(d->psd_Font, r.font);
    TextFrom(d->psd_Background, r.background);
    TextFrom(d->psd_Skin, r.skin);
    TextFrom(d->psd_Monitor, r.monitor);
    d->psd_ModeID = r.modeID;
    d->psd_Width = r.width;
    d->psd_Height = r.height;
    d->psd_Depth = r.depth;
    d->psd_Overscan = r.overscan;
    d->psd_AutoScroll = r.autoScroll;
    d->psd_NoDrag = r.noDrag;
    d->psd_Exclusive = r.exclusive;
    d->psd_Interleaved = r.interleaved;
    d->psd_Compositing = r.compositing;
    d->psd_Behind = r.behind;
    for (int p = 0; p < KEL_PUBSCREEN_PENS; p++) d->psd_Pens[p] = r.pens[p];
    memcpy(d->psd_Colours, r.colours, sizeof d->psd_Colours);
    // The mark wins over the name: a marked record called "Anything" becomes the desktop under
    // kDesktopName. Records that pass neither test keep the ID 0 from the memset.
    if (r.desktop == 1 || IsDesktopName(d->psd_Name)) {
        d->psd_ID = KEL_PUBSCREEN_DESKTOPID;
        CopyText(d->psd_Name, sizeof d->psd_Name, kDesktopName);
    }
}

bool Exists(CONST_STRPTR name) {
    BPTR lock;
    {
        tavro::QuietRequesters quiet;
        lock = IDOS->Lock(name, SHARED_LOCK);
    }
    if (lock) IDOS->UnLock(lock);
    return lock != 0;
}

LONG WriteChunk(IFFParseIFace *io, IFFHandle *iff, ULONG id, const void *data, LONG size) {
    if (LONG error = io->PushChunk(iff, 0, LONG(id), size)) return error;
    // The pop follows even a short write, so the chunk does not stay open on the handle. A wrong
    // count is reported ahead of the pop's own result.
    const LONG wrote = io->WriteChunkBytes(iff, data, size);
    const LONG popped = io->PopChunk(iff);
    return wrote != size ? IFFERR_WRITE : popped;
}

} // namespace

LONG ImportIFF(Object *space, CONST_STRPTR name) {
    if (!name || !*name || !Exists(name)) return -1;
    kel::IffLibrary lib(kel::kIffParseName, kel::kIffParseVersion);
    IFFParseIFace *io = lib.get();
    IFFHandle *iff = io ? io->AllocIFF() : nullptr;
    if (!iff) return -1;
    LONG handed = -1;
    BPTR fh = IDOS->Open(name, MODE_OLDFILE);
    iff->iff_Stream = ULONG(fh);
    io->InitIFFasDOS(iff);
    if (fh && io->OpenIFF(iff, IFFF_READ) == 0) {
        handed = 0;
        for (;;) {
            const LONG step = io->ParseIFF(iff, IFFPARSE_RAWSTEP);
            // A raw step also stops at the end of a chunk, which is no error. Other non-zero
            // results, the end of the file among them, leave the loop, and the count so far
            // stands.
            if (step == IFFERR_EOC) continue;
            if (step) break;
            ContextNode *cn = io->CurrentChunk(iff);
            ContextNode *form = cn ? io->ParentChunk(cn) : nullptr;
            if (!form || form->cn_ID != LONG(ID_FORM) || cn->cn_Type != LONG(ID_PREF) || cn->cn_ID != LONG(ID_KPUB)) continue;
            if (ULONG(cn->cn_Size) < kKPubShortest) continue;
            KPubRecord record{};
            // A shorter record fills just the front of the zeroed struct: 1084 bytes of 1152 leave
            // skin, monitor and mark empty. Bytes past the struct stay unread.
            const LONG wanted = cn->cn_Size < LONG(sizeof record) ? cn->cn_Size : LONG(sizeof record);
            if (io->ReadChunkBytes(iff, &record, wanted) != wanted) break;
            if (record.version <= 12) continue;
            KEL_PubScreenDesc desc;
            DescFromRecord(record, &desc);
            kel::DoMethod(space, KELM_Screenspace_AddScreen, reinterpret_cast<ULONG>(&desc));
            handed++;
        }
        io->CloseIFF(iff);
    }
    if (fh) IDOS->Close(fh);
    io->FreeIFF(iff);
    return handed;
}

bool WriteDesktopIFF(CONST_STRPTR name, const KEL_PubScreenDesc &desktop) {
    kel::IffLibrary lib(kel::kIffParseName, kel::kIffParseVersion);
    IFFParseIFace *io = lib.get();
    IFFHandle *iff = io ? io->AllocIFF() : nullptr;
    if (!iff) return false;
    // The zeroes matter: fields not set below, such as title, font, pens and colours, go into the
    // file as zero.
    KPubRecord record{};
    record.version = kKPubVersion;
    CopyText(record.name, sizeof record.name, desktop.psd_Name);
    record.modeID = desktop.psd_ModeID;
    record.width = UWORD(desktop.psd_Width);
    record.height = UWORD(desktop.psd_Height);
    record.depth = UBYTE(desktop.psd_Depth);
    record.autoScroll = UBYTE(desktop.psd_AutoScroll);
    CopyText(record.skin, sizeof record.skin, desktop.psd_Skin);
    record.desktop = 1;
    CopyText(record.monitor, sizeof record.monitor, desktop.psd_Monitor);
    const UBYTE header[6] = {};
    bool written = false;
    BPTR fh = IDOS->Open(name, MODE_NEWFILE);
    iff->iff_Stream = ULONG(fh);
    io->InitIFFasDOS(iff);
    if (fh && io->OpenIFF(iff, IFFF_WRITE) == 0) {
        written = io->PushChunk(iff, LONG(ID_PREF), LONG(ID_FORM), IFFSIZE_UNKNOWN) == 0 &&
                  WriteChunk(io, iff, ID_PRHD, header, sizeof header) == 0 &&
                  WriteChunk(io, iff, ID_KPUB, &record, sizeof record) == 0;
        // After a good run just the FORM is still open, and popping it fills in the size given as
        // unknown above. A failed pop turns the result to false.
        while (iff->iff_Depth > 0)
            if (io->PopChunk(iff)) written = false;
        io->CloseIFF(iff);
    }
    if (fh) {
        IDOS->Close(fh);
        IDOS->SetProtection(name, FIBF_EXECUTE);
    }
    io->FreeIFF(iff);
    return written;
}

} // namespace kel::screens
