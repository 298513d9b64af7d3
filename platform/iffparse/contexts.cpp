// The stack of open chunks of a handle, and what each keeps while it is open.
#include "iffparse_private.h"
#include "../exec/kernel.h"

namespace tavro::iffparse {

APTR Alloc(ULONG size) { return gIExec->AllocVec(size, MEMF_CLEAR); }
void Free(APTR p) {
    if (p) gIExec->FreeVec(p);
}

Context *TopContext(Handle *h) {
    MinNode *head = h->contexts.mlh_Head;
    return head->mln_Succ ? reinterpret_cast<Context *>(head) : nullptr;
}

Context *OuterContext(Handle *, Context *c) {
    MinNode *next = c->node.cn_Node.mln_Succ;
    return next && next->mln_Succ ? reinterpret_cast<Context *>(next) : nullptr;
}

Context *PropertyScope(Handle *h, Context *c) {
    for (; c; c = OuterContext(h, c)) {
        if (c->node.cn_ID == LONG(ID_FORM)) return c;
        if (c->node.cn_ID == LONG(ID_PROP)) return OuterContext(h, c); // the PROP's LIST
    }
    return nullptr;
}

Context *PushContext(Handle *h, LONG id, LONG type, LONG size, bool group) {
    auto *c = static_cast<Context *>(Alloc(sizeof(Context)));
    if (!c) return nullptr;
    c->node.cn_ID = id;
    c->node.cn_Type = type;
    c->node.cn_Size = size;
    c->node.cn_Scan = group ? 4 : 0; // a group's type is its first four bytes
    c->group = group;
    // A new context keeps nothing yet: it finds what the one around it finds.
    if (Context *outer = TopContext(h))
        for (int k = 0; k < kKinds; k++) c->keeper[k] = outer->keeper[k];
    MinNode *n = &c->node.cn_Node;
    n->mln_Succ = h->contexts.mlh_Head;
    n->mln_Pred = reinterpret_cast<MinNode *>(&h->contexts.mlh_Head);
    h->contexts.mlh_Head->mln_Pred = n;
    h->contexts.mlh_Head = n;
    h->pub.iff_Depth++;
    return c;
}

void NowKeeps(Context *c, Kept kind) {
    // Inwards from c up to the first context that keeps such items itself (the ones
    // inside that one find it first).
    for (Context *in = c;;) {
        in->keeper[kind] = c;
        MinNode *inner = in->node.cn_Node.mln_Pred;
        if (!inner || !inner->mln_Pred) return;
        in = reinterpret_cast<Context *>(inner);
        if (in->keeper[kind] == in) return;
    }
}

void FreeHandlers(Handler *list) {
    while (list) {
        Handler *next = list->next;
        Free(list);
        list = next;
    }
}

void PopContext(Handle *h) {
    Context *c = TopContext(h);
    if (!c) return;
    MinNode *n = &c->node.cn_Node;
    n->mln_Pred->mln_Succ = n->mln_Succ;
    n->mln_Succ->mln_Pred = n->mln_Pred;
    h->pub.iff_Depth--;
    FreeHandlers(c->handlers);
    for (Property *p = c->properties; p;) {
        Property *next = p->next;
        Free(p);
        p = next;
    }
    for (Collection *col = c->collections; col;) {
        Collection *next = col->next;
        // Only this context's own items are freed; the rest belong to outer contexts.
        CollectionItem *item = col->head;
        while (col->own && item) {
            CollectionItem *after = item->ci_Next;
            bool last = item == col->own;
            Free(item);
            item = after;
            if (last) break;
        }
        Free(col);
        col = next;
    }
    Free(c);
}

} // namespace tavro::iffparse
