// The ordered factor list: nodes from the list's own pool, largest value at the head.
#include <diskmason/factor_list.h>
#include <proto/exec.h>

namespace {

constexpr ULONG kPoolPuddle = 4096;
constexpr ULONG kPoolThreshold = 2048;

List *AsList(DM_FACTORLIST *list) { return reinterpret_cast<List *>(&list->fl_List); }

ULONG TakeNode(DM_FACTORLIST *list, Node *node) {
    if (!node) return 1;
    ULONG value = reinterpret_cast<DM_FACTORNODE *>(node)->fn_Value;
    IExec->FreePooled(list->fl_Pool, node, sizeof(DM_FACTORNODE));
    list->fl_Count--;
    return value;
}

} // namespace

DM_FACTORLIST *dm_factors_new() {
    APTR pool = IExec->CreatePool(MEMF_ANY, kPoolPuddle, kPoolThreshold);
    if (!pool) return nullptr;
    auto *list = static_cast<DM_FACTORLIST *>(IExec->AllocPooled(pool, sizeof(DM_FACTORLIST)));
    if (!list) {
        IExec->DeletePool(pool);
        return nullptr;
    }
    IExec->NewList(AsList(list));
    list->fl_Count = 0;
    list->fl_Pool = pool;
    list->fl_Unused = 0;
    return list;
}

BOOL dm_factors_add(DM_FACTORLIST *list, ULONG value) {
    auto *node = static_cast<DM_FACTORNODE *>(IExec->AllocPooled(list->fl_Pool, sizeof(DM_FACTORNODE)));
    if (!node) return FALSE;
    node->fn_Value = value;
    // From the tail, past every smaller or equal value: the new one goes after the
    // first greater value, or at the head.
    MinNode *pred = list->fl_List.mlh_TailPred;
    while (pred->mln_Pred && reinterpret_cast<DM_FACTORNODE *>(pred)->fn_Value <= value) pred = pred->mln_Pred;
    IExec->Insert(AsList(list), reinterpret_cast<Node *>(node), pred->mln_Pred ? reinterpret_cast<Node *>(pred) : nullptr);
    list->fl_Count++;
    return TRUE;
}

ULONG dm_factors_take_largest(DM_FACTORLIST *list) {
    return list->fl_Count ? TakeNode(list, IExec->RemHead(AsList(list))) : 1;
}

ULONG dm_factors_take_smallest(DM_FACTORLIST *list) {
    return list->fl_Count ? TakeNode(list, IExec->RemTail(AsList(list))) : 1;
}

void dm_factors_free(DM_FACTORLIST *list) {
    if (list) IExec->DeletePool(list->fl_Pool);
}
