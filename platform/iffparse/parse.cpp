// Reading: ParseIFF walks the file chunk by chunk. Each step either enters a chunk
// (reads its header and opens a context) or reaches the end of the innermost one; the
// context of an ended chunk stays current until the next call leaves it.
#include "iffparse_private.h"

namespace tavro::iffparse {
namespace {

enum Event { kEnter = 1, kEnd = 2 };

LONG Long(const UBYTE *b) { return LONG(ULONG(b[0]) << 24 | ULONG(b[1]) << 16 | ULONG(b[2]) << 8 | b[3]); }

// Reads a chunk header at the current position of group (NULL: the top of the file)
// and opens its context.
LONG Enter(Handle *h, Context *group) {
    UBYTE header[12];
    LONG r = StreamRead(h, header, 8);
    if (r) return group ? r : (r == IFFERR_READ ? r : IFFERR_NOTIFF);
    const LONG id = Long(header), size = Long(header + 4);
    if (!group) {
        if (id != LONG(ID_FORM) && id != LONG(ID_LIST) && id != LONG(ID_CAT)) return IFFERR_NOTIFF;
    } else {
        group->node.cn_Scan += 8;
        if (size < 0 || size > group->node.cn_Size - group->node.cn_Scan) return IFFERR_MANGLED;
        if (!gIIFFParse->GoodID(id)) return IFFERR_SYNTAX;
    }
    const bool isGroup = IsGroupID(id);
    if (group) {
        // Data chunks live in a FORM or PROP; a LIST or CAT holds groups, and PROPs only in a LIST.
        const LONG parent = group->node.cn_ID;
        const bool dataParent = parent == LONG(ID_FORM) || parent == LONG(ID_PROP);
        if (!isGroup && !dataParent) return IFFERR_SYNTAX;
        if (id == LONG(ID_PROP) && parent != LONG(ID_LIST)) return IFFERR_SYNTAX;
    }
    LONG type = group ? group->node.cn_Type : 0;
    if (isGroup) {
        if (size < 4) return IFFERR_MANGLED;
        if ((r = StreamRead(h, header + 8, 4))) return r;
        type = Long(header + 8);
        if (!GroupTypeAllowed(id, type)) return IFFERR_SYNTAX;
    }
    if (!PushContext(h, id, type, size, isGroup)) return IFFERR_NOMEM;
    h->started = true;
    return kEnter;
}

LONG Step(Handle *h) {
    if (h->pendingPop) {
        if (LONG r = LeaveTop(h)) return r;
    }
    Context *top = TopContext(h);
    if (!top) return h->topDone ? IFFERR_EOF : Enter(h, nullptr);
    if (!top->group) return kEnd;
    const LONG remaining = top->node.cn_Size - top->node.cn_Scan;
    if (remaining <= 0) return kEnd;
    if (remaining < 8) return IFFERR_MANGLED;
    return Enter(h, top);
}

} // namespace

// Skips what is left of the top context and its pad byte, and closes it. A pad byte
// the group has no room for (a last odd chunk written without one) is not read.
LONG LeaveTop(Handle *h) {
    Context *c = TopContext(h);
    if (!c) return 0;
    if (LONG r = StreamSkip(h, c->node.cn_Size - c->node.cn_Scan)) return r;
    c->node.cn_Scan = c->node.cn_Size;
    Context *parent = OuterContext(h, c);
    LONG used = c->node.cn_Size;
    if ((used & 1) && parent && parent->node.cn_Size - parent->node.cn_Scan > used) {
        if (LONG r = StreamSkip(h, 1)) return r;
        used++;
    }
    if (parent) parent->node.cn_Scan += used;
    PopContext(h);
    h->pendingPop = false;
    if (!parent) h->topDone = true;
    return 0;
}

LONG ParseIFF(IFFParseIFace *, IFFHandle *iff, LONG control) {
    if (!iff) return IFFERR_NOSCOPE;
    Handle *h = HandleOf(iff);
    if (!h->open || (iff->iff_Flags & IFFF_RWBITS) != IFFF_READ) return IFFERR_SYNTAX;
    if (control != IFFPARSE_SCAN && control != IFFPARSE_STEP && control != IFFPARSE_RAWSTEP) return IFFERR_SYNTAX;
    for (;;) {
        LONG event = Step(h);
        if (event < 0) return event;
        Context *c = TopContext(h);
        if (event == kEnd) h->pendingPop = true;
        if (control == IFFPARSE_RAWSTEP) return event == kEnter ? 0 : IFFERR_EOC;
        LONG r = RunHandler(h, c, event == kEnd);
        if (r < 0 && r != IFF_RETURN2CLIENT) return r;
        if (r == IFF_RETURN2CLIENT || control == IFFPARSE_STEP) return event == kEnter ? 0 : IFFERR_EOC;
    }
}

ContextNode *CurrentChunk(IFFParseIFace *, IFFHandle *iff) {
    if (!iff) return nullptr;
    Context *c = TopContext(HandleOf(iff));
    return c ? &c->node : nullptr;
}

ContextNode *ParentChunk(IFFParseIFace *, ContextNode *cn) {
    if (!cn) return nullptr;
    MinNode *next = cn->cn_Node.mln_Succ;
    return next && next->mln_Succ ? reinterpret_cast<ContextNode *>(next) : nullptr;
}

} // namespace tavro::iffparse
