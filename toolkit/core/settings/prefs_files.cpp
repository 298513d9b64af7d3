// Settings files: one FORM "PREF" of "PRHD", "KELV" and a chunk of data-space items each
// for the configuration, the window positions and the object states. A null name means
// clipboard unit 0. Every call opens iffparse.library for itself.
#include "config_items.h"
#include "../images/iff_access.h"
#include <dos/dos.h>
#include <proto/intuition.h>
#include <string.h>
#include <kel/ids/application.h>

namespace {

constexpr ULONG kFullNameSize = 1024;

bool HasPrefix(CONST_STRPTR name, const char *prefix) {
    return IUtility->Strnicmp(name, prefix, LONG(strlen(prefix))) == 0;
}

// A name in "env:" or "envarc:" gets the toolkit's drawer there made first; failing to
// make it leaves the open to fail.
void PrepareDrawer(CONST_STRPTR name) {
    const char *drawer = HasPrefix(name, "env:") ? "env:kel" : HasPrefix(name, "envarc:") ? "envarc:kel" : nullptr;
    if (!drawer) return;
    BPTR lock = IDOS->Lock(drawer, SHARED_LOCK);
    if (!lock) lock = IDOS->CreateDir(drawer);
    if (lock) IDOS->UnLock(lock);
}

// The stream of a handle: the clipboard unit or the file, attached and opened.
bool AttachStream(IFFParseIFace *io, IFFHandle *iff, CONST_STRPTR name, LONG mode) {
    if (!name) {
        ClipboardHandle *clip = io->OpenClipboard(0);
        iff->iff_Stream = reinterpret_cast<ULONG>(clip);
        io->InitIFFasClip(iff);
        return clip != nullptr;
    }
    BPTR fh = IDOS->Open(name, mode);
    iff->iff_Stream = ULONG(fh);
    io->InitIFFasDOS(iff);
    return fh != 0;
}

void DetachStream(IFFParseIFace *io, IFFHandle *iff, bool clipboard) {
    if (!iff->iff_Stream) return;
    if (clipboard) io->CloseClipboard(reinterpret_cast<ClipboardHandle *>(iff->iff_Stream));
    else IDOS->Close(BPTR(iff->iff_Stream));
    iff->iff_Stream = 0;
}

// Closes every chunk still open; the first failure is the answer.
LONG PopAll(IFFParseIFace *io, IFFHandle *iff) {
    LONG first = 0;
    while (iff->iff_Depth > 0)
        if (LONG error = io->PopChunk(iff); error && !first) first = error;
    return first;
}

LONG WriteChunk(IFFParseIFace *io, IFFHandle *iff, ULONG id, const void *data, LONG size) {
    if (LONG error = io->PushChunk(iff, 0, LONG(id), size)) return error;
    const LONG wrote = io->WriteChunkBytes(iff, data, size);
    const LONG popped = io->PopChunk(iff);
    if (wrote != size) return wrote < 0 ? wrote : IFFERR_WRITE;
    return popped;
}

LONG WriteHeader(IFFParseIFace *io, IFFHandle *iff) {
    if (LONG error = io->PushChunk(iff, LONG(ID_PREF), LONG(ID_FORM), IFFSIZE_UNKNOWN)) return error;
    const UBYTE header[6] = {UBYTE(KELMASTER_VERSION & 0xff), 0, 0, 0, 0, 0}; // version, type, flags
    if (LONG error = WriteChunk(io, iff, ID_PRHD, header, sizeof header)) return error;
    const ULONG version = ULONG(KELMASTER_VERSION) << 16 | KELMASTER_REVISION;
    return WriteChunk(io, iff, ID_KELV, &version, sizeof version);
}

void FreeHandle(KEL_PrefsWriteHandle *h) {
    if (h->pwh_IIFFParse) {
        if (h->pwh_IFF) h->pwh_IIFFParse->FreeIFF(h->pwh_IFF);
        IExec->DropInterface(reinterpret_cast<Interface *>(h->pwh_IIFFParse));
    }
    if (h->pwh_IFFParseBase) IExec->CloseLibrary(h->pwh_IFFParseBase);
    KELP_FreeVec(h);
}

// Closes the FORM, the stream and the file; false when the file's end could not be
// written, so that a whole write is not reported as done.
bool ClosePrefs(KEL_PrefsWriteHandle *h) {
    IFFParseIFace *io = h->pwh_IIFFParse;
    IFFHandle *iff = h->pwh_IFF;
    char fullName[kFullNameSize];
    const bool named = !h->pwh_Clipboard && IDOS->NameFromFH(BPTR(iff->iff_Stream), fullName, sizeof fullName);
    const bool closed = PopAll(io, iff) == 0;
    io->CloseIFF(iff);
    DetachStream(io, iff, h->pwh_Clipboard);
    if (named) IDOS->SetProtection(fullName, FIBF_EXECUTE);
    FreeHandle(h);
    return closed;
}

} // namespace

KEL_PrefsWriteHandle *KELP_OpenPrefsWrite(CONST_STRPTR name) {
    if (name) PrepareDrawer(name);
    auto *h = static_cast<KEL_PrefsWriteHandle *>(KELP_AllocVec(sizeof(KEL_PrefsWriteHandle)));
    if (!h) return nullptr;
    h->pwh_IFFParseBase = IExec->OpenLibrary(kel::kIffParseName, kel::kIffParseVersion);
    if (h->pwh_IFFParseBase)
        h->pwh_IIFFParse = reinterpret_cast<IFFParseIFace *>(IExec->GetInterface(h->pwh_IFFParseBase, "main", 1, nullptr));
    IFFParseIFace *io = h->pwh_IIFFParse;
    if (!io || !(h->pwh_IFF = io->AllocIFF())) {
        FreeHandle(h);
        return nullptr;
    }
    h->pwh_Clipboard = name == nullptr;
    IFFHandle *iff = h->pwh_IFF;
    const bool attached = AttachStream(io, iff, name, MODE_NEWFILE);
    const bool opened = attached && io->OpenIFF(iff, IFFF_WRITE) == 0;
    if (opened && WriteHeader(io, iff) == 0) return h;
    // A file whose header could not be written goes again.
    if (opened) {
        PopAll(io, iff);
        io->CloseIFF(iff);
    }
    DetachStream(io, iff, h->pwh_Clipboard);
    if (attached && name) IDOS->DeleteFile(name);
    FreeHandle(h);
    return nullptr;
}

void KELP_ClosePrefsWrite(KEL_PrefsWriteHandle *handle) {
    if (handle) ClosePrefs(handle);
}

BOOL KELP_WritePrefs(CONST_STRPTR name, Object *config, Object *windows, Object *objects) {
    KEL_PrefsWriteHandle *h = KELP_OpenPrefsWrite(name);
    if (!h) return FALSE;
    const struct {
        Object *space;
        ULONG id;
    } chunks[] = {{config, ID_KELC}, {windows, ID_KELW}, {objects, ID_KELO}};
    bool written = true;
    for (const auto &chunk : chunks) {
        if (!chunk.space) continue;
        if (LONG(kel::DoMethod(chunk.space, KELM_Dataspace_WriteIFF, h->pwh_IFF, 0, chunk.id)) < 0) {
            written = false;
            break;
        }
    }
    return ClosePrefs(h) && written;
}

BOOL KELP_ReadPrefs(CONST_STRPTR name, Object *config, Object *windows, Object *objects) {
    kel::IffLibrary lib(kel::kIffParseName, kel::kIffParseVersion);
    IFFParseIFace *io = lib.get();
    IFFHandle *iff = io ? io->AllocIFF() : nullptr;
    if (!iff) return FALSE;
    BOOL result = FALSE;
    if (AttachStream(io, iff, name, MODE_OLDFILE) && io->OpenIFF(iff, IFFF_READ) == 0) {
        for (;;) {
            const LONG step = io->ParseIFF(iff, IFFPARSE_RAWSTEP);
            if (step == IFFERR_EOC) continue;
            if (step) {
                result = step == IFFERR_EOF;
                break;
            }
            // Only the chunks of a FORM "PREF" count.
            ContextNode *cn = io->CurrentChunk(iff);
            ContextNode *form = cn ? io->ParentChunk(cn) : nullptr;
            if (!form || form->cn_ID != LONG(ID_FORM) || cn->cn_Type != LONG(ID_PREF)) continue;
            Object *space = nullptr;
            switch (ULONG(cn->cn_ID)) {
            case ID_KELC: space = config; break;
            case ID_KELW: space = windows; break;
            case ID_KELO: space = objects; break;
            case ID_KELV:
                if (ULONG version; config && io->ReadChunkBytes(iff, &version, sizeof version) == sizeof version) {
                    TagItem tags[] = {{KELA_Configdata_Version, version}, {TAG_DONE, 0}};
                    IIntuition->SetAttrsA(config, tags);
                }
                break;
            }
            if (space && LONG(kel::DoMethod(space, KELM_Dataspace_ReadIFF, iff)) < 0) break;
        }
        io->CloseIFF(iff);
    }
    DetachStream(io, iff, name == nullptr);
    io->FreeIFF(iff);
    return result;
}
