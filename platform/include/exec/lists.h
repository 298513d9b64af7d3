#ifndef EXEC_LISTS_H
#define EXEC_LISTS_H
#include <exec/nodes.h>

TAVRO_PACK_BEGIN
struct List {
    struct Node *lh_Head;
    struct Node *lh_Tail;
    struct Node *lh_TailPred;
    UBYTE lh_Type;
    UBYTE l_pad;
};
struct MinList {
    struct MinNode *mlh_Head;
    struct MinNode *mlh_Tail;
    struct MinNode *mlh_TailPred;
};
TAVRO_PACK_END
TAVRO_LAYOUT(List, 14);
TAVRO_LAYOUT(MinList, 12);

#define IsListEmpty(x) (((x)->lh_TailPred) == (struct Node *)(x))
#define IsMinListEmpty(x) (((x)->mlh_TailPred) == (struct MinNode *)(x))

#endif
