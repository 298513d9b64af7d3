// Notify.kel's notification lists: adding, killing and firing notifications.
#include "classes/notify/notify.h"
#include "../../frame/utility_helpers.h"
#include <libraries/commodities.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <initializer_list>
#include <stddef.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace kel::notify {
namespace {

// The lists block carries, behind the two lists, how many firing passes of the object are
// under way. Killed nodes are freed only when the outermost pass ends, so a nested pass
// never frees a node that an enclosing pass still holds as its next one.
struct ListsBlock {
    struct KEL_NotifyLists lists;
    ULONG passDepth;
};
// The object's list word points at the lists, which are also the block to free.
static_assert(offsetof(ListsBlock, lists) == 0);

ListsBlock *BlockOf(KEL_NotifyData *nd) { return reinterpret_cast<ListsBlock *>(nd->nd_Lists); }

bool IsEmpty(const MinList *l) { return l->mlh_TailPred == reinterpret_cast<const MinNode *>(&l->mlh_Head); }

KEL_NotifyNode *First(MinList *l) {
    return IsEmpty(l) ? nullptr : reinterpret_cast<KEL_NotifyNode *>(l->mlh_Head);
}
KEL_NotifyNode *Next(KEL_NotifyNode *n) {
    MinNode *succ = n->nn_Node.mln_Succ;
    return succ && succ->mln_Succ ? reinterpret_cast<KEL_NotifyNode *>(succ) : nullptr;
}

void Append(MinList *l, KEL_NotifyNode *n) {
    IExec->AddTail(reinterpret_cast<List *>(l), reinterpret_cast<Node *>(&n->nn_Node));
}
void Unlink(KEL_NotifyNode *n) { IExec->Remove(reinterpret_cast<Node *>(&n->nn_Node)); }

// Pending notifications join the end of the active list, in order.
void MovePendingToActive(KEL_NotifyLists *lists) {
    while (KEL_NotifyNode *n = First(&lists->nl_Pending)) {
        Unlink(n);
        Append(&lists->nl_Active, n);
    }
}

void FreeNode(KEL_NotifyNode *n) {
    if ((n->nn_Flags & KELNNF_INPUTTRIGGER) && n->nn_TriggerValue) KELP_FreeVec(reinterpret_cast<APTR>(n->nn_TriggerValue));
    KELP_FreeVec(n);
}

void FreeKilled(KEL_NotifyLists *lists) {
    for (MinList *l : {&lists->nl_Active, &lists->nl_Pending}) {
        KEL_NotifyNode *n = First(l);
        while (n) {
            KEL_NotifyNode *next = Next(n);
            if (n->nn_Flags & KELNNF_KILLED) {
                Unlink(n);
                FreeNode(n);
            }
            n = next;
        }
    }
}

ULONG Negated(ULONG value) { return value == 0 ? 1 : 0; }

// The input description of an input-event notification, parsed once when it is added;
// 0 when the text does not parse (the notification then never fires).
ULONG ParseInputDescription(ULONG text) {
    auto *ix = static_cast<IX *>(KELP_AllocVec(sizeof(IX)));
    if (!ix) return 0;
    ix->ix_Version = IX_VERSION;
    if (!text || ICommodities->ParseIX(reinterpret_cast<CONST_STRPTR>(text), ix) != 0) {
        KELP_FreeVec(ix);
        return 0;
    }
    return reinterpret_cast<ULONG>(ix);
}

// Every-value notifications find their placeholders once, when they are added.
void NotePlaceholders(KEL_NotifyNode *n) {
    n->nn_Flags |= KELNNF_EVERYVALUE;
    bool found = false;
    for (UWORD k = 0; k < n->nn_ParamCount; k++) {
        ULONG w = n->nn_Params[k];
        if (w != KELV_Notify_Value && w != KELV_Notify_NotValue) continue;
        if (found) {
            n->nn_Flags |= KELNNF_MANYPLACEHOLDERS;
            break;
        }
        found = true;
        n->nn_Flags |= w == KELV_Notify_Value ? KELNNF_VALUEPLACEHOLDER : KELNNF_NOTVALUEPLACEHOLDER;
        n->nn_TriggerValue = k;
    }
}

void Send(Object *dest, KEL_NotifyNode *n) { kel::DoMethodA(dest, reinterpret_cast<Msg>(n->nn_Params)); }

// Sends one notification for the tag's value, with its placeholders filled in.
void FireNode(Object *dest, KEL_NotifyNode *n, ULONG value) {
    constexpr UWORD kOnePlaceholder = KELNNF_VALUEPLACEHOLDER | KELNNF_NOTVALUEPLACEHOLDER;
    if (n->nn_Flags & KELNNF_MANYPLACEHOLDERS) {
        constexpr int kMaxReplaced = 4;
        UWORD place[kMaxReplaced];
        ULONG constant[kMaxReplaced];
        int replaced = 0;
        for (UWORD k = 0; k < n->nn_ParamCount && replaced < kMaxReplaced; k++) {
            ULONG w = n->nn_Params[k];
            if (w != KELV_Notify_Value && w != KELV_Notify_NotValue) continue;
            place[replaced] = k;
            constant[replaced++] = w;
            n->nn_Params[k] = w == KELV_Notify_Value ? value : Negated(value);
        }
        Send(dest, n);
        for (int r = 0; r < replaced; r++) n->nn_Params[place[r]] = constant[r];
    } else if (n->nn_Flags & kOnePlaceholder) {
        ULONG k = n->nn_TriggerValue;
        ULONG constant = n->nn_Params[k];
        n->nn_Params[k] = (n->nn_Flags & KELNNF_VALUEPLACEHOLDER) ? value : Negated(value);
        Send(dest, n);
        n->nn_Params[k] = constant;
    } else {
        Send(dest, n);
    }
}

// Whether the node fires for this tag at all (its destination is resolved separately).
bool Triggers(const KEL_NotifyNode *n, const TagItem *tag) {
    if (n->nn_Flags & KELNNF_INPUTTRIGGER) {
        const auto *ix = reinterpret_cast<const IX *>(n->nn_TriggerValue);
        return ix && tag->ti_Data && KELP_MatchIX(reinterpret_cast<const InputEvent *>(tag->ti_Data), ix);
    }
    if (!(n->nn_Flags & KELNNF_EVERYVALUE)) return tag->ti_Data == n->nn_TriggerValue;
    return true;
}

} // namespace

Object *ResolveDestination(Object *obj, ULONG destination) {
    switch (destination) {
    case kNoDestination: return nullptr;
    case KELV_Dest_Self: return obj;
    case KELV_Dest_Window: return WindowObjectOf(obj);
    case KELV_Dest_Application: {
        KEL_GlobalInfo *gi = KEL_NOTIFYDATA(obj)->nd_GlobalInfo;
        return gi ? gi->gi_ApplicationObject : nullptr;
    }
    case KELV_Dest_Parent:
    case KELV_Dest_Grandparent:
    case KELV_Dest_GreatGrandparent: {
        Object *o = obj;
        for (ULONG up = KELV_Dest_Parent - 1; up < destination && o; up++) o = KEL_NOTIFYDATA(o)->nd_Parent;
        return o;
    }
    default: return reinterpret_cast<Object *>(destination);
    }
}

void Fire(Object *obj, const TagItem *tags, const SetControls &controls) {
    KEL_NotifyData *nd = KEL_NOTIFYDATA(obj);
    if (controls.noNotify || !nd->nd_Lists) return;
    ListsBlock *block = BlockOf(nd);
    MovePendingToActive(&block->lists);
    MinList *active = &block->lists.nl_Active;
    if (IsEmpty(active)) return;
    // Notifications that a fired method adds (and a nested set moves to the active list)
    // wait for the next set call: this pass ends at the node that is last now.
    auto *last = reinterpret_cast<KEL_NotifyNode *>(active->mlh_TailPred);
    block->passDepth++;
    const TagItem *cursor = tags;
    while (const TagItem *tag = tavro::NextTag(&cursor)) {
        for (KEL_NotifyNode *n = First(active), *next = nullptr; n; n = next) {
            next = n == last ? nullptr : Next(n);
            if (n->nn_Flags & KELNNF_KILLED) continue;
            if (n->nn_TriggerAttr != tag->ti_Tag) continue;
            Object *dest = ResolveDestination(obj, n->nn_Destination);
            if (!dest || n->nn_ParamCount == 0) continue;
            if (controls.hasExcludedMethod && n->nn_Params[0] == controls.excludedMethod) continue;
            if (Triggers(n, tag)) FireNode(dest, n, tag->ti_Data);
        }
    }
    if (--block->passDepth == 0) FreeKilled(&block->lists);
}

void FreeAll(Object *obj) {
    KEL_NotifyData *nd = KEL_NOTIFYDATA(obj);
    if (!nd->nd_Lists) return;
    MovePendingToActive(nd->nd_Lists);
    while (KEL_NotifyNode *n = First(&nd->nd_Lists->nl_Active)) {
        Unlink(n);
        FreeNode(n);
    }
    KELP_FreeVec(nd->nd_Lists);
    nd->nd_Lists = nullptr;
}

} // namespace kel::notify

using namespace kel::notify;

// {trigger attribute, trigger value, destination, parameter count (top bit: marked), parameters...}
ULONG m_Notify_Notify(KELP_Class *, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    ULONG attr = w[1], value = w[2], destination = w[3], count = w[4];
    if (attr == 0) return 0;
    KEL_NotifyData *nd = KEL_NOTIFYDATA(obj);
    if (!nd->nd_Lists) {
        auto *block = static_cast<ListsBlock *>(KELP_AllocVec(sizeof(ListsBlock)));
        if (!block) return 0;
        IExec->NewList(reinterpret_cast<List *>(&block->lists.nl_Active));
        IExec->NewList(reinterpret_cast<List *>(&block->lists.nl_Pending));
        block->passDepth = 0;
        nd->nd_Lists = &block->lists;
    }
    ULONG n = count & 0x7fffffff;
    if (n > 0xffff) return 0; // the node counts its parameters in 16 bits
    auto *node = static_cast<KEL_NotifyNode *>(KELP_AllocVec(KEL_NOTIFYNODE_SIZE(n)));
    if (!node) return 0;
    node->nn_Flags = (count & 0x80000000) ? KELNNF_MARKED : 0;
    node->nn_TriggerAttr = attr;
    node->nn_TriggerValue = value;
    node->nn_Destination = destination;
    node->nn_ParamCount = UWORD(n);
    for (ULONG k = 0; k < n; k++) node->nn_Params[k] = w[5 + k];
    Append(&nd->nd_Lists->nl_Pending, node);
    // A key description is text; the any-value mark is none and fires for every event.
    if (attr == KELA_Window_InputEvent && value != KELV_AnyValue) {
        node->nn_Flags |= KELNNF_INPUTTRIGGER;
        node->nn_TriggerValue = ParseInputDescription(value);
    } else if (value == KELV_AnyValue) {
        NotePlaceholders(node);
    }
    return 1;
}

// {attribute, destination (0: any)}: flags the oldest live match; firing frees it later.
ULONG m_Notify_KillNotifyObj(KELP_Class *, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    ULONG attr = w[1], destination = w[2];
    KEL_NotifyData *nd = KEL_NOTIFYDATA(obj);
    if (!nd->nd_Lists) return 0;
    for (MinList *l : {&nd->nd_Lists->nl_Active, &nd->nd_Lists->nl_Pending}) {
        for (KEL_NotifyNode *n = First(l); n; n = Next(n)) {
            if (n->nn_Flags & KELNNF_KILLED) continue;
            if (destination && n->nn_Destination != destination) continue;
            bool match = attr == KELV_Notify_Marked ? (n->nn_Flags & KELNNF_MARKED) != 0 : n->nn_TriggerAttr == attr;
            if (!match) continue;
            n->nn_Flags |= KELNNF_KILLED;
            return 1;
        }
    }
    return 0;
}

// {attribute}: as KillNotifyObj with any destination, run by Notify itself so that a
// subclass's own KillNotifyObj is not involved.
ULONG m_Notify_KillNotify(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    ULONG kill[3] = {KELM_Notify_KillNotifyObj, w[1], 0};
    return IIntuition->CoerceMethodA(cl, obj, reinterpret_cast<Msg>(kill));
}
