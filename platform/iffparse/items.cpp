// Handlers that run when a chunk starts or ends (stop, property, collection and the
// client's own), and the property and collection data they keep in the open groups.
#include "iffparse_private.h"
#include <cstring>

namespace tavro::iffparse {
namespace {

// Takes the head of whichever list is to grow, so root and context lists share it. The record then
// belongs to that list and is freed with it by FreeHandlers.
LONG AddHandler(Handle *h, Handler **list, LONG type, LONG id, bool exit, HandlerKind kind, Hook *hook,
                APTR object) {
    auto *handler = static_cast<Handler *>(Alloc(sizeof(Handler)));
    if (!handler) return IFFERR_NOMEM;
    (void)h;
    *handler = {*list, type, id, exit, kind, hook, object};
    *list = handler; // the newest handler of a chunk wins
    return 0;
}

// Needs no open stream or chunk, since the handler hangs on the handle and not on a context.
LONG AddRootHandler(IFFHandle *iff, LONG type, LONG id, bool exit, HandlerKind kind) {
    if (!iff) return IFFERR_NOSCOPE;
    if (!gIIFFParse->GoodType(type) || !gIIFFParse->GoodID(id)) return IFFERR_SYNTAX;
    Handle *h = HandleOf(iff);
    return AddHandler(h, &h->rootHandlers, type, id, exit, kind, nullptr, nullptr);
}

// The array runs type, id, type, id: a count of 2 reads pairs[0] to pairs[3]. The first error ends
// the loop, and handlers added before it stay.
LONG AddEach(IFFHandle *iff, const LONG *pairs, LONG count, bool exit, HandlerKind kind) {
    if (count < 0 || (count > 0 && !pairs)) return IFFERR_SYNTAX;
    for (LONG i = 0; i < count; i++)
        if (LONG r = AddRootHandler(iff, pairs[2 * i], pairs[2 * i + 1], exit, kind)) return r;
    return 0;
}

// Entry and exit handlers share one list, so exit is part of the key.
Handler *Match(Handler *list, LONG type, LONG id, bool exit) {
    for (; list; list = list->next)
        if (list->type == type && list->id == id && list->exit == exit) return list;
    return nullptr;
}

// Reads the rest of the current chunk into a fresh block behind a record of recordSize.
LONG ReadChunkData(Handle *h, Context *c, ULONG recordSize, APTR *block, LONG *size) {
    const LONG n = c->node.cn_Size - c->node.cn_Scan;
    // The block is cleared, so the extra byte leaves a zero behind the data that the size does not
    // count. An empty chunk still gets a block.
    auto *mem = static_cast<UBYTE *>(Alloc(recordSize + ULONG(n) + 1));
    if (!mem) return IFFERR_NOMEM;
    if (LONG r = StreamRead(h, mem + recordSize, n)) {
        Free(mem);
        return r;
    }
    // The data counts as consumed: nothing is left in the chunk for a later read.
    c->node.cn_Scan += n;
    *block = mem;
    *size = n;
    return 0;
}

// The search for a scope starts outside c, as the property must outlive its own chunk. In a FORM
// it is kept by that FORM; in a PROP it goes to the LIST around it, where later FORMs of the LIST
// can find it. The type stored is that of the enclosing group, so only searches for that type
// match.
LONG StoreProperty(Handle *h, Context *c) {
    Context *scope = PropertyScope(h, OuterContext(h, c));
    if (!scope) return IFFERR_NOSCOPE;
    APTR block;
    LONG size;
    // Reading comes before the replacement below, so a failed read leaves the earlier property in
    // place.
    if (LONG r = ReadChunkData(h, c, sizeof(Property), &block, &size)) return r;
    auto *p = static_cast<Property *>(block);
    p->type = c->node.cn_Type;
    p->id = c->node.cn_ID;
    p->stored.sp_Size = size;
    p->stored.sp_Data = reinterpret_cast<UBYTE *>(p) + sizeof(Property);
    // A second chunk of the same kind in one group replaces the first.
    for (Property **link = &scope->properties; *link; link = &(*link)->next) {
        if ((*link)->type == p->type && (*link)->id == p->id) {
            Property *old = *link;
            *link = old->next;
            // A StoredProperty that FindProp returned for the old chunk is gone from here on.
            Free(old);
            break;
        }
    }
    p->next = scope->properties;
    // Searches reach this list only through the keeper pointers, so its first entry has to be
    // announced.
    if (!scope->properties) NowKeeps(scope, kProperties);
    scope->properties = p;
    return 0;
}

// The first match is enough, because its head already runs on into the items of the contexts
// further out.
CollectionItem *OuterItems(Handle *h, Context *from, LONG type, LONG id) {
    for (Context *c = KeeperFrom(from, kCollections); c; c = KeeperFrom(OuterContext(h, c), kCollections))
        for (Collection *col = c->collections; col; col = col->next)
            if (col->type == type && col->id == id) return col->head;
    return nullptr;
}

LONG StoreCollectionItem(Handle *h, Context *c) {
    Context *scope = PropertyScope(h, OuterContext(h, c));
    if (!scope) return IFFERR_NOSCOPE;
    const LONG type = c->node.cn_Type, id = c->node.cn_ID;
    Collection *col = scope->collections;
    while (col && !(col->type == type && col->id == id)) col = col->next;
    if (!col) {
        col = static_cast<Collection *>(Alloc(sizeof(Collection)));
        if (!col) return IFFERR_NOMEM;
        col->type = type;
        col->id = id;
        // The new list starts as the outer one, and this context's items are then put in front of
        // it.
        col->head = OuterItems(h, OuterContext(h, scope), type, id);
        col->next = scope->collections;
        if (!scope->collections) NowKeeps(scope, kCollections);
        scope->collections = col;
    }
    APTR block;
    LONG size;
    // The collection is already linked in, so a failed read leaves it without items of its own but
    // still leading to the outer ones.
    if (LONG r = ReadChunkData(h, c, sizeof(CollectionItem), &block, &size)) return r;
    auto *item = static_cast<CollectionItem *>(block);
    item->ci_Size = size;
    item->ci_Data = reinterpret_cast<UBYTE *>(item) + sizeof(CollectionItem);
    item->ci_Next = col->head;
    // The first item stored stays the last of this context's own. After A and then B the list is
    // B, A, outer items, with own at A; PopContext stops freeing there.
    if (!col->own) col->own = item;
    col->head = item;
    return 0;
}

} // namespace

// Handlers kept in contexts come before root handlers, even when the root handler was added later.
// Each step jumps to the next context that keeps handlers.
Handler *FindHandler(Handle *h, Context *c, LONG type, LONG id, bool exit) {
    for (c = KeeperFrom(c, kHandlers); c; c = KeeperFrom(OuterContext(h, c), kHandlers))
        if (Handler *found = Match(c->handlers, type, id, exit)) return found;
    return Match(h->rootHandlers, type, id, exit);
}

LONG RunHandler(Handle *h, Context *c, bool exit) {
    Handler *handler = FindHandler(h, c, c->node.cn_Type, c->node.cn_ID, exit);
    if (!handler) return 0;
    switch (handler->kind) {
    case HandlerKind::Stop: return IFF_RETURN2CLIENT;
    // A group holds chunks and not plain data, so it is passed over here and parsing goes on into
    // it.
    case HandlerKind::Property: return c->group ? 0 : StoreProperty(h, c);
    case HandlerKind::Collection: return c->group ? 0 : StoreCollectionItem(h, c);
    case HandlerKind::Client: {
        if (!handler->hook || !handler->hook->h_Entry) return 0;
        LONG command = exit ? IFFCMD_EXIT : IFFCMD_ENTRY;
        // The hook gets the command by address. Only a negative result is passed on; zero and
        // positive ones both mean go on.
        LONG r = LONG(handler->hook->h_Entry(handler->hook, handler->object, &command));
        return r < 0 ? r : 0;
    }
    }
    return 0;
}

LONG PropChunk(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id) {
    return AddRootHandler(iff, type, id, false, HandlerKind::Property);
}
LONG PropChunks(IFFParseIFace *, IFFHandle *iff, const LONG *pairs, LONG count) {
    return AddEach(iff, pairs, count, false, HandlerKind::Property);
}
LONG StopChunk(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id) {
    return AddRootHandler(iff, type, id, false, HandlerKind::Stop);
}
LONG StopChunks(IFFParseIFace *, IFFHandle *iff, const LONG *pairs, LONG count) {
    return AddEach(iff, pairs, count, false, HandlerKind::Stop);
}
LONG CollectionChunk(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id) {
    return AddRootHandler(iff, type, id, false, HandlerKind::Collection);
}
LONG CollectionChunks(IFFParseIFace *, IFFHandle *iff, const LONG *pairs, LONG count) {
    return AddEach(iff, pairs, count, false, HandlerKind::Collection);
}
LONG StopOnExit(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id) {
    return AddRootHandler(iff, type, id, true, HandlerKind::Stop);
}

namespace {
// Unlike root handlers, those placed with IFFSLI_TOP or IFFSLI_PROP need a fitting open chunk and
// vanish when its context is popped. Without one, list stays NULL and the result is
// IFFERR_NOSCOPE.
LONG AddClientHandler(IFFHandle *iff, LONG type, LONG id, LONG position, Hook *hook, APTR object, bool exit) {
    if (!iff) return IFFERR_NOSCOPE;
    if (!hook) return IFFERR_NOHOOK;
    if (!gIIFFParse->GoodType(type) || !gIIFFParse->GoodID(id)) return IFFERR_SYNTAX;
    Handle *h = HandleOf(iff);
    Handler **list = nullptr;
    Context *keeper = nullptr;
    switch (position) {
    case IFFSLI_ROOT: list = &h->rootHandlers; break;
    case IFFSLI_TOP: keeper = TopContext(h); break;
    case IFFSLI_PROP: keeper = PropertyScope(h, TopContext(h)); break;
    default: return IFFERR_SYNTAX;
    }
    if (keeper) list = &keeper->handlers;
    if (!list) return IFFERR_NOSCOPE;
    // Has to be noted before AddHandler, which makes the list non-empty. NowKeeps then runs only
    // if the handler was really added.
    const bool first = keeper && !keeper->handlers;
    const LONG r = AddHandler(h, list, type, id, exit, HandlerKind::Client, hook, object);
    if (!r && first) NowKeeps(keeper, kHandlers);
    return r;
}
} // namespace

LONG EntryHandler(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id, LONG position, Hook *hook, APTR object) {
    return AddClientHandler(iff, type, id, position, hook, object, false);
}

LONG ExitHandler(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id, LONG position, Hook *hook, APTR object) {
    return AddClientHandler(iff, type, id, position, hook, object, true);
}

// Searches from the innermost context out, so a FORM's own property hides one from the LIST around
// it. The result belongs to the context and lasts until that is popped or the property is
// replaced.
StoredProperty *FindProp(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id) {
    if (!iff) return nullptr;
    Handle *h = HandleOf(iff);
    for (Context *c = KeeperFrom(TopContext(h), kProperties); c; c = KeeperFrom(OuterContext(h, c), kProperties))
        for (Property *p = c->properties; p; p = p->next)
            if (p->type == type && p->id == id) return &p->stored;
    return nullptr;
}

// The items come newest first, with those of outer contexts after the inner ones. They stay owned
// by their contexts, so the caller must not free them.
CollectionItem *FindCollection(IFFParseIFace *, IFFHandle *iff, LONG type, LONG id) {
    if (!iff) return nullptr;
    Handle *h = HandleOf(iff);
    return OuterItems(h, TopContext(h), type, id);
}

} // namespace tavro::iffparse
