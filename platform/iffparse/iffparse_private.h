#ifndef TAVRO_IFFPARSE_PRIVATE_H
#define TAVRO_IFFPARSE_PRIVATE_H
// What the parts of iffparse.library share: the state behind an IFFHandle, the open
// chunks (contexts) and the handlers and data kept in them. Calls from one method to
// another go through gIIFFParse, so a replaced method is seen everywhere.
#include <interfaces/iffparse.h>

struct DOSIFace;

namespace tavro::iffparse {

extern IFFParseIFace *gIIFFParse;

// What a handler does when its chunk starts (entry) or ends (exit).
enum class HandlerKind { Stop, Property, Collection, Client };

struct Handler {
    Handler *next;
    LONG type;
    LONG id;
    bool exit;
    HandlerKind kind;
    struct Hook *hook; // Client handlers
    APTR object;
};

struct Property {
    Property *next;
    LONG type;
    LONG id;
    StoredProperty stored; // data follows the record
};

// One context's own items of a collection; the list it hands out goes on into the
// outer contexts' items.
struct Collection {
    Collection *next;
    LONG type;
    LONG id;
    CollectionItem *head; // this context's items (newest first), then the outer ones
    CollectionItem *own;  // the last item of this context's own, or NULL
};

// What a context may keep; each kind is looked for from the innermost context out.
enum Kept { kHandlers, kProperties, kCollections, kKinds };

// An open chunk. The public part comes first; a client sees only that.
struct Context {
    ContextNode node;
    bool group;       // FORM, LIST, CAT or PROP
    bool unknownSize; // written with IFFSIZE_UNKNOWN: PopChunk patches the size
    Handler *handlers; // kept here with IFFSLI_TOP or IFFSLI_PROP
    Property *properties;
    Collection *collections;
    // For each kind, the nearest context from this one out that keeps any: a search
    // steps only over contexts that keep something, however deep the chunks nest.
    Context *keeper[kKinds];
};

struct Handle {
    IFFHandle pub;
    struct Hook *stream;
    bool open;
    bool pendingPop;   // the top context's end was reported; the next ParseIFF leaves it
    bool topDone;      // the file's one top-level chunk has ended
    bool started;      // a top-level chunk was seen
    struct MinList contexts; // innermost first
    Handler *rootHandlers;   // IFFSLI_ROOT: kept until FreeIFF
};

inline Handle *HandleOf(IFFHandle *iff) { return reinterpret_cast<Handle *>(iff); }
inline Context *ContextOf(ContextNode *cn) { return reinterpret_cast<Context *>(cn); }

// Contexts
Context *TopContext(Handle *h);
Context *OuterContext(Handle *h, Context *c); // NULL past the outermost
// The context that keeps properties and collections for chunks inside c's group: the
// innermost FORM or PROP from c outwards, where a PROP hands its items to its LIST.
Context *PropertyScope(Handle *h, Context *c);
Context *PushContext(Handle *h, LONG id, LONG type, LONG size, bool group);
// c's list of the kind has just got its first entry: c and the contexts inside it find it.
void NowKeeps(Context *c, Kept kind);
// The next context from c out (c included) that keeps items of the kind, or NULL.
inline Context *KeeperFrom(Context *c, Kept kind) { return c ? c->keeper[kind] : nullptr; }
void PopContext(Handle *h); // frees the top context and what it keeps
void FreeHandlers(Handler *list);

// The stream behind the handle. Results are 0 or an IFFERR_ code.
LONG StreamCommand(Handle *h, LONG command, APTR buffer, LONG count);
LONG StreamRead(Handle *h, APTR buffer, LONG count);
LONG StreamWrite(Handle *h, CONST_APTR buffer, LONG count);
LONG StreamSeek(Handle *h, LONG offset);
LONG StreamSkip(Handle *h, LONG count); // forward, by seeking when the stream can

// Handlers (items.cpp): the first matching handler from c outwards.
Handler *FindHandler(Handle *h, Context *c, LONG type, LONG id, bool exit);
// Runs the chunk's entry or exit handler. Returns 0 to go on, IFF_RETURN2CLIENT to
// return to the client, or an error.
LONG RunHandler(Handle *h, Context *c, bool exit);

inline bool IsGroupID(LONG id) {
    return id == LONG(ID_FORM) || id == LONG(ID_LIST) || id == LONG(ID_CAT) || id == LONG(ID_PROP);
}
// A group's type: a good type, or blanks for a LIST or CAT of mixed contents.
inline bool GroupTypeAllowed(LONG id, LONG type) {
    if (type == LONG(ID_NULL)) return id == LONG(ID_LIST) || id == LONG(ID_CAT);
    return gIIFFParse->GoodType(type) != 0;
}

// Skips what is left of the top context (and its pad byte) and closes it.
LONG LeaveTop(Handle *h);

// Allocation through the kernel's interface, so the memory checker sees it.
APTR Alloc(ULONG size);
void Free(APTR p);

// dos.library, opened on the first DOS stream.
DOSIFace *Dos();

// The methods of the "main" interface, by source file.
// handles.cpp
IFFHandle *AllocIFF(IFFParseIFace *);
void FreeIFF(IFFParseIFace *, IFFHandle *iff);
LONG OpenIFF(IFFParseIFace *, IFFHandle *iff, LONG mode);
void CloseIFF(IFFParseIFace *, IFFHandle *iff);
// streams.cpp
void InitIFF(IFFParseIFace *, IFFHandle *iff, LONG flags, struct Hook *hook);
void InitIFFasDOS(IFFParseIFace *, IFFHandle *iff);
void InitIFFasClip(IFFParseIFace *, IFFHandle *iff);
ClipboardHandle *OpenClipboard(IFFParseIFace *, LONG unit);
void CloseClipboard(IFFParseIFace *, ClipboardHandle *clip);
// parse.cpp
LONG ParseIFF(IFFParseIFace *, IFFHandle *iff, LONG control);
ContextNode *CurrentChunk(IFFParseIFace *, IFFHandle *iff);
ContextNode *ParentChunk(IFFParseIFace *, ContextNode *cn);
// chunks.cpp
LONG ReadChunkBytes(IFFParseIFace *, IFFHandle *iff, APTR buffer, LONG count);
LONG ReadChunkRecords(IFFParseIFace *, IFFHandle *iff, APTR buffer, LONG recordSize, LONG records);
LONG WriteChunkBytes(IFFParseIFace *, IFFHandle *iff, CONST_APTR buffer, LONG count);
LONG WriteChunkRecords(IFFParseIFace *, IFFHandle *iff, CONST_APTR buffer, LONG recordSize, LONG records);
LONG PushChunk(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id, LONG size);
LONG PopChunk(IFFParseIFace *, IFFHandle *iff);
// items.cpp
LONG EntryHandler(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id, LONG position, struct Hook *hook, APTR object);
LONG ExitHandler(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id, LONG position, struct Hook *hook, APTR object);
LONG PropChunk(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id);
LONG PropChunks(IFFParseIFace *, IFFHandle *iff, const LONG *pairs, LONG count);
LONG StopChunk(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id);
LONG StopChunks(IFFParseIFace *, IFFHandle *iff, const LONG *pairs, LONG count);
LONG CollectionChunk(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id);
LONG CollectionChunks(IFFParseIFace *, IFFHandle *iff, const LONG *pairs, LONG count);
LONG StopOnExit(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id);
StoredProperty *FindProp(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id);
CollectionItem *FindCollection(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id);
// ids.cpp
LONG GoodID(IFFParseIFace *, LONG id);
LONG GoodType(IFFParseIFace *, LONG type);
STRPTR IDtoStr(IFFParseIFace *, LONG id, STRPTR buffer);

} // namespace tavro::iffparse

#endif
