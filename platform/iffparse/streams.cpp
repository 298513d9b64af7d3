// The streams a handle reads and writes: any stream behind a client's hook, a DOS file
// handle, or a clip of clipboard.device. A stream hook answers 0 for success; an
// answer that is an IFFERR_ code is passed on as it is, any other failure becomes the
// command's own error.
#include "iffparse_private.h"
#include "../exec/kernel.h"
#include <interfaces/dos.h>

namespace tavro::iffparse {
namespace {

LONG ErrorOf(LONG command) {
    switch (command) {
    case IFFCMD_READ: return IFFERR_READ;
    case IFFCMD_WRITE: return IFFERR_WRITE;
    case IFFCMD_SEEK: return IFFERR_SEEK;
    default: return IFFERR_NOTIFF;
    }
}

// A DOS file handle in iff_Stream. Read and Write move the whole count or fail: a file
// that ends inside a chunk is mangled.
ULONG DosStream(Hook *, APTR object, APTR message) {
    auto *iff = static_cast<IFFHandle *>(object);
    auto *cmd = static_cast<IFFStreamCmd *>(message);
    BPTR fh = BPTR(iff->iff_Stream);
    DOSIFace *dos = Dos();
    if (!dos || !fh) return ULONG(ErrorOf(cmd->sc_Command));
    switch (cmd->sc_Command) {
    case IFFCMD_READ: {
        LONG got = dos->Read(fh, cmd->sc_Buf, cmd->sc_NBytes);
        if (got == cmd->sc_NBytes) return 0;
        return ULONG(got < 0 ? IFFERR_READ : IFFERR_MANGLED);
    }
    case IFFCMD_WRITE:
        return dos->Write(fh, cmd->sc_Buf, cmd->sc_NBytes) == cmd->sc_NBytes ? 0 : ULONG(IFFERR_WRITE);
    case IFFCMD_SEEK:
        return dos->Seek(fh, cmd->sc_NBytes, OFFSET_CURRENT) < 0 ? ULONG(IFFERR_SEEK) : 0;
    default: return 0;
    }
}

BYTE ClipIO(ClipboardHandle *clip, UWORD command, APTR data, ULONG length) {
    clip->cbh_Req.io_Command = command;
    clip->cbh_Req.io_Data = static_cast<STRPTR>(data);
    clip->cbh_Req.io_Length = length;
    clip->cbh_Req.io_Actual = 0;
    return gIExec->DoIO(reinterpret_cast<IORequest *>(&clip->cbh_Req));
}

// A ClipboardHandle in iff_Stream: the clip is read and written at the request's
// offset; a new write or read starts at offset 0 with clip ID 0.
ULONG ClipStream(Hook *, APTR object, APTR message) {
    auto *iff = static_cast<IFFHandle *>(object);
    auto *cmd = static_cast<IFFStreamCmd *>(message);
    auto *clip = reinterpret_cast<ClipboardHandle *>(iff->iff_Stream);
    if (!clip) return ULONG(ErrorOf(cmd->sc_Command));
    IOClipReq &req = clip->cbh_Req;
    const bool writing = (iff->iff_Flags & IFFF_RWBITS) == IFFF_WRITE;
    switch (cmd->sc_Command) {
    case IFFCMD_INIT:
        req.io_Offset = 0;
        req.io_ClipID = 0;
        return 0;
    case IFFCMD_READ:
        if (ClipIO(clip, CMD_READ, cmd->sc_Buf, ULONG(cmd->sc_NBytes)) != 0) return ULONG(IFFERR_READ);
        return req.io_Actual == ULONG(cmd->sc_NBytes) ? 0 : ULONG(IFFERR_MANGLED);
    case IFFCMD_WRITE:
        if (ClipIO(clip, CMD_WRITE, cmd->sc_Buf, ULONG(cmd->sc_NBytes)) != 0) return ULONG(IFFERR_WRITE);
        return req.io_Actual == ULONG(cmd->sc_NBytes) ? 0 : ULONG(IFFERR_WRITE);
    case IFFCMD_SEEK: {
        LONG to = LONG(req.io_Offset) + cmd->sc_NBytes;
        if (to < 0) return ULONG(IFFERR_SEEK);
        req.io_Offset = ULONG(to);
        return 0;
    }
    case IFFCMD_CLEANUP:
        if (writing) return ClipIO(clip, CMD_UPDATE, nullptr, 0) == 0 ? 0 : ULONG(IFFERR_WRITE);
        // A read ends by reading past the clip's end, which lets the device release it.
        for (int i = 0; i < 64; i++) {
            if (ClipIO(clip, CMD_READ, nullptr, 0x40000000) != 0 || req.io_Actual == 0) break;
        }
        return 0;
    default: return 0;
    }
}

Hook gDosStreamHook = {{nullptr, nullptr}, DosStream, nullptr, nullptr};
Hook gClipStreamHook = {{nullptr, nullptr}, ClipStream, nullptr, nullptr};

} // namespace

LONG StreamCommand(Handle *h, LONG command, APTR buffer, LONG count) {
    if (!h->stream || !h->stream->h_Entry) return IFFERR_NOHOOK;
    IFFStreamCmd cmd = {command, buffer, count};
    LONG r = LONG(h->stream->h_Entry(h->stream, &h->pub, &cmd));
    if (r == 0) return 0;
    if (r < 0 && r >= IFF_RETURN2CLIENT) return r;
    return ErrorOf(command);
}

LONG StreamRead(Handle *h, APTR buffer, LONG count) {
    return count > 0 ? StreamCommand(h, IFFCMD_READ, buffer, count) : 0;
}

LONG StreamWrite(Handle *h, CONST_APTR buffer, LONG count) {
    return count > 0 ? StreamCommand(h, IFFCMD_WRITE, const_cast<APTR>(buffer), count) : 0;
}

LONG StreamSeek(Handle *h, LONG offset) {
    if (offset == 0) return 0;
    if (!(h->pub.iff_Flags & (offset < 0 ? IFFF_RSEEK : (IFFF_FSEEK | IFFF_RSEEK)))) return IFFERR_SEEK;
    return StreamCommand(h, IFFCMD_SEEK, nullptr, offset);
}

// Short skips are read, so that a file that ends inside a chunk is found mangled; long
// ones seek when the stream can.
LONG StreamSkip(Handle *h, LONG count) {
    constexpr LONG kReadLimit = 4096;
    if (count <= 0) return 0;
    if (count > kReadLimit && (h->pub.iff_Flags & (IFFF_FSEEK | IFFF_RSEEK))) return StreamSeek(h, count);
    UBYTE scratch[256];
    while (count > 0) {
        LONG n = count < LONG(sizeof(scratch)) ? count : LONG(sizeof(scratch));
        if (LONG r = StreamRead(h, scratch, n)) return r;
        count -= n;
    }
    return 0;
}

void InitIFF(IFFParseIFace *, IFFHandle *iff, LONG flags, Hook *hook) {
    if (!iff) return;
    Handle *h = HandleOf(iff);
    h->stream = hook;
    iff->iff_Flags = (iff->iff_Flags & IFFF_RWBITS) | (ULONG(flags) & (IFFF_FSEEK | IFFF_RSEEK));
}

void InitIFFasDOS(IFFParseIFace *self, IFFHandle *iff) {
    self->InitIFF(iff, IFFF_FSEEK | IFFF_RSEEK, &gDosStreamHook);
}

void InitIFFasClip(IFFParseIFace *self, IFFHandle *iff) {
    self->InitIFF(iff, IFFF_FSEEK | IFFF_RSEEK, &gClipStreamHook);
}

ClipboardHandle *OpenClipboard(IFFParseIFace *, LONG unit) {
    auto *clip = static_cast<ClipboardHandle *>(Alloc(sizeof(ClipboardHandle)));
    if (!clip) return nullptr;
    clip->cbh_ReplyPort = gIExec->CreateMsgPort();
    clip->cbh_Unit = ULONG(unit);
    if (clip->cbh_ReplyPort) {
        clip->cbh_Req.io_Message.mn_ReplyPort = clip->cbh_ReplyPort;
        clip->cbh_Req.io_Message.mn_Length = sizeof(IOClipReq);
        if (gIExec->OpenDevice("clipboard.device", ULONG(unit), reinterpret_cast<IORequest *>(&clip->cbh_Req),
                               0) == 0)
            return clip;
        gIExec->DeleteMsgPort(clip->cbh_ReplyPort);
    }
    Free(clip);
    return nullptr;
}

void CloseClipboard(IFFParseIFace *, ClipboardHandle *clip) {
    if (!clip) return;
    gIExec->CloseDevice(reinterpret_cast<IORequest *>(&clip->cbh_Req));
    gIExec->DeleteMsgPort(clip->cbh_ReplyPort);
    Free(clip);
}

} // namespace tavro::iffparse
