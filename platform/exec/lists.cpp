// Doubly linked lists with a head/tail sentinel pair, the platform's list shape.
#include "kernel.h"
#include "../core/charcase.h"
#include <string.h>

namespace tavro {
namespace {

void NewList(ExecIFace *, List *l) {
    l->lh_Head = reinterpret_cast<Node *>(&l->lh_Tail);
    l->lh_Tail = nullptr;
    l->lh_TailPred = reinterpret_cast<Node *>(l);
}

void Insert(ExecIFace *, List *l, Node *n, Node *pred) {
    if (!pred) pred = reinterpret_cast<Node *>(l); // at the head
    Node *succ = pred->ln_Succ;
    n->ln_Succ = succ;
    n->ln_Pred = pred;
    succ->ln_Pred = n;
    pred->ln_Succ = n;
}

void AddHead(ExecIFace *self, List *l, Node *n) { Insert(self, l, n, nullptr); }

void AddTail(ExecIFace *self, List *l, Node *n) { Insert(self, l, n, l->lh_TailPred); }

void Remove(ExecIFace *, Node *n) {
    n->ln_Pred->ln_Succ = n->ln_Succ;
    n->ln_Succ->ln_Pred = n->ln_Pred;
}

Node *RemHead(ExecIFace *self, List *l) {
    Node *n = l->lh_Head;
    if (!n->ln_Succ) return nullptr;
    Remove(self, n);
    return n;
}

Node *RemTail(ExecIFace *self, List *l) {
    Node *n = l->lh_TailPred;
    if (!n->ln_Pred) return nullptr;
    Remove(self, n);
    return n;
}

// Sorted by descending priority; a node goes behind the nodes of its own priority.
void Enqueue(ExecIFace *self, List *l, Node *n) {
    Node *at = l->lh_Head;
    while (at->ln_Succ && at->ln_Pri >= n->ln_Pri) at = at->ln_Succ;
    Insert(self, l, n, at->ln_Pred);
}

int CaseFolded(const char *a, const char *b) { return int(Latin1Compare(a, b, 0x7FFFFFFF)); }

template <int (*Cmp)(const char *, const char *)> Node *FindBy(List *l, CONST_STRPTR name) {
    if (!l || !name) return nullptr;
    for (Node *n = l->lh_Head; n && n->ln_Succ; n = n->ln_Succ)
        if (n->ln_Name && Cmp(n->ln_Name, name) == 0) return n;
    return nullptr;
}

// FindName may be given a node of the list instead of its head: it searches behind it.
Node *FindName(ExecIFace *, List *l, CONST_STRPTR name) { return FindBy<strcmp>(l, name); }
Node *FindIName(ExecIFace *, List *l, CONST_STRPTR name) { return FindBy<CaseFolded>(l, name); }

void MoveList(ExecIFace *self, List *to, List *from) {
    while (Node *n = RemHead(self, from)) AddTail(self, to, n);
}

} // namespace

void InstallListMethods(ExecIFace *i) {
    i->NewList.fn = NewList;
    i->Insert.fn = Insert;
    i->AddHead.fn = AddHead;
    i->AddTail.fn = AddTail;
    i->Remove.fn = Remove;
    i->RemHead.fn = RemHead;
    i->RemTail.fn = RemTail;
    i->Enqueue.fn = Enqueue;
    i->FindName.fn = FindName;
    i->FindIName.fn = FindIName;
    i->MoveList.fn = MoveList;
}

} // namespace tavro
