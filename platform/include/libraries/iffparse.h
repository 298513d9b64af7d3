#ifndef LIBRARIES_IFFPARSE_H
#define LIBRARIES_IFFPARSE_H
// Records and constants of iffparse.library: reading and writing IFF files (big-endian
// 4-byte chunk IDs and sizes, an odd chunk followed by one pad byte) over a DOS file,
// the clipboard or any stream behind a hook.
#include <exec/ports.h>
#include <devices/clipboard.h>
#include <utility/hooks.h>

TAVRO_PACK_BEGIN
// What a client sees of a handle; the library keeps its own state behind it.
struct IFFHandle {
    ULONG iff_Stream; // +0 the stream: a DOS file handle, a ClipboardHandle, or the hook's own
    ULONG iff_Flags;  // +4 IFFF_*
    LONG iff_Depth;   // +8 open chunks (contexts)
};

// The message a stream hook gets: (hook, IFFHandle, IFFStreamCmd).
struct IFFStreamCmd {
    LONG sc_Command; // +0 IFFCMD_*
    APTR sc_Buf;     // +4 bytes to read into or write from
    LONG sc_NBytes;  // +8 byte count, or the signed offset of a seek
};

// One open chunk.
struct ContextNode {
    struct MinNode cn_Node; // +0
    LONG cn_ID;             // +8  chunk ID ("FORM", "BMHD" ...)
    LONG cn_Type;           // +12 the group's type, or for a data chunk the enclosing group's
    LONG cn_Size;           // +16 data size (IFFSIZE_UNKNOWN while writing one of unknown size)
    LONG cn_Scan;           // +20 bytes of it read or written so far
};

// A property chunk's data, kept while its group is open (FindProp).
struct StoredProperty {
    LONG sp_Size; // +0
    APTR sp_Data; // +4
};

// One chunk of a collection (FindCollection); the list runs from the innermost group out.
struct CollectionItem {
    struct CollectionItem *ci_Next; // +0
    LONG ci_Size;                   // +4
    APTR ci_Data;                   // +8
};

// An IFF stream on clipboard.device (OpenClipboard, InitIFFasClip).
struct ClipboardHandle {
    struct IOClipReq cbh_Req;       // +0
    struct MsgPort *cbh_ReplyPort;  // +52
    ULONG cbh_Unit;                 // +56
};
TAVRO_PACK_END
TAVRO_LAYOUT(IFFHandle, 12);
TAVRO_LAYOUT(IFFStreamCmd, 12);
TAVRO_LAYOUT(ContextNode, 24);
TAVRO_OFFSET(ContextNode, cn_ID, 8);
TAVRO_OFFSET(ContextNode, cn_Scan, 20);
TAVRO_LAYOUT(StoredProperty, 8);
TAVRO_LAYOUT(CollectionItem, 12);
TAVRO_LAYOUT(ClipboardHandle, 60);

// Results of ParseIFF and the other calls: 0 is success.
#define IFFERR_EOF (-1)      // the end of the file was reached
#define IFFERR_EOC (-2)      // the end of a context (chunk) was reached
#define IFFERR_NOSCOPE (-3)  // no valid scope for a property
#define IFFERR_NOMEM (-4)
#define IFFERR_READ (-5)     // the stream could not be read
#define IFFERR_WRITE (-6)    // the stream could not be written (also a short write)
#define IFFERR_SEEK (-7)     // the stream could not seek
#define IFFERR_MANGLED (-8)  // the data is corrupt (a chunk does not fit its group, a short chunk)
#define IFFERR_SYNTAX (-9)   // IFF syntax error (bad ID, a data chunk where only groups may be)
#define IFFERR_NOTIFF (-10)  // not an IFF stream
#define IFFERR_NOHOOK (-11)  // no stream hook
#define IFF_RETURN2CLIENT (-12) // a handler's answer: return to the client now

// OpenIFF modes and handle flags
#define IFFF_READ 0L
#define IFFF_WRITE 1L
#define IFFF_RWBITS (IFFF_READ | IFFF_WRITE)
#define IFFF_FSEEK (1L << 1)  // the stream can seek forward
#define IFFF_RSEEK (1L << 2)  // the stream can seek both ways
#define IFFF_RESERVED 0xFFFF0000L

// ParseIFF control
#define IFFPARSE_SCAN 0L    // run handlers, return at stop chunks, stop-on-exit contexts and the end
#define IFFPARSE_STEP 1L    // return at every chunk start (0) and end (IFFERR_EOC), handlers run
#define IFFPARSE_RAWSTEP 2L // as STEP, without handlers

// Where EntryHandler and ExitHandler keep a handler
#define IFFSLI_ROOT 1L // for the whole parse
#define IFFSLI_TOP 2L  // in the current chunk, gone when it ends
#define IFFSLI_PROP 3L // in the innermost FORM or PROP

// PushChunk size for a chunk whose size is set by PopChunk (needs a seekable stream)
#define IFFSIZE_UNKNOWN (-1L)

// Stream hook commands; a hook returns 0 for success
#define IFFCMD_INIT 0    // OpenIFF
#define IFFCMD_CLEANUP 1 // CloseIFF
#define IFFCMD_READ 2
#define IFFCMD_WRITE 3
#define IFFCMD_SEEK 4    // relative to the current position
#define IFFCMD_ENTRY 5   // the command an entry handler is called with
#define IFFCMD_EXIT 6    // the command an exit handler is called with
#define IFFCMD_PURGELCI 7

#define MAKE_ID(a, b, c, d) \
    ((ULONG)(a) << 24 | (ULONG)(b) << 16 | (ULONG)(c) << 8 | (ULONG)(d))

// The group chunks
#define ID_FORM MAKE_ID('F', 'O', 'R', 'M')
#define ID_LIST MAKE_ID('L', 'I', 'S', 'T')
#define ID_CAT MAKE_ID('C', 'A', 'T', ' ')
#define ID_PROP MAKE_ID('P', 'R', 'O', 'P')
#define ID_NULL MAKE_ID(' ', ' ', ' ', ' ')

#endif
