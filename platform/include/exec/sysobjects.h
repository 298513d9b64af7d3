#ifndef EXEC_SYSOBJECTS_H
#define EXEC_SYSOBJECTS_H
#include <exec/types.h>

// Kinds of kernel objects made by AllocSysObject.
enum {
    ASOT_IOREQUEST = 0,
    ASOT_HOOK = 1,
    ASOT_INTERRUPT = 2,
    ASOT_LIST = 3,
    ASOT_DMAENTRY = 4,
    ASOT_NODE = 5,
    ASOT_PORT = 6,
    ASOT_MESSAGE = 7,
    ASOT_SEMAPHORE = 8,
    ASOT_TAGLIST = 9,
    ASOT_MEMPOOL = 10,
    ASOT_ITEMPOOL = 11,
    ASOT_RMAP = 12,
    ASOT_MUTEX = 13,
    ASOT_EXTMEM = 14
};

#define ASO_NoTrack (0x80000000 + 1)
#define ASO_MemoryOvr (0x80000000 + 2)

#define ASOIOR_Size (0x80000000 + 10)
#define ASOIOR_ReplyPort (0x80000000 + 11)
#define ASOIOR_Duplicate (0x80000000 + 12)
#define ASOIOR_Flags (0x80000000 + 13)

#define ASOHOOK_Size (0x80000000 + 10)
#define ASOHOOK_Entry (0x80000000 + 11)
#define ASOHOOK_Subentry (0x80000000 + 12)
#define ASOHOOK_Data (0x80000000 + 13)

#define ASOINTR_Size (0x80000000 + 10)
#define ASOINTR_Code (0x80000000 + 11)
#define ASOINTR_Data (0x80000000 + 12)
#define ASOINTR_SoftInt (0x80000000 + 13)

#define ASOLIST_Size (0x80000000 + 10)
#define ASOLIST_Type (0x80000000 + 11)
#define ASOLIST_Min (0x80000000 + 12)

#define ASONODE_Size (0x80000000 + 10)
#define ASONODE_Min (0x80000000 + 11)
#define ASONODE_Type (0x80000000 + 12)
#define ASONODE_Pri (0x80000000 + 13)
#define ASONODE_Name (0x80000000 + 14)

#define ASOPORT_Size (0x80000000 + 10)
#define ASOPORT_AllocSig (0x80000000 + 11)
#define ASOPORT_Action (0x80000000 + 12)
#define ASOPORT_Pri (0x80000000 + 13)
#define ASOPORT_Name (0x80000000 + 14)
#define ASOPORT_Signal (0x80000000 + 15)
#define ASOPORT_Target (0x80000000 + 16)
#define ASOPORT_Public (0x80000000 + 17)
#define ASOPORT_CopyName (0x80000000 + 18)

#define ASOMSG_Size (0x80000000 + 10)
#define ASOMSG_ReplyPort (0x80000000 + 11)
#define ASOMSG_Length (0x80000000 + 12)
#define ASOMSG_Name (0x80000000 + 13)

#define ASOSEM_Size (0x80000000 + 10)
#define ASOSEM_Name (0x80000000 + 11)
#define ASOSEM_Pri (0x80000000 + 12)
#define ASOSEM_Public (0x80000000 + 13)
#define ASOSEM_CopyName (0x80000000 + 14)

#define ASOTAGS_Size (0x80000000 + 10)
#define ASOTAGS_NumEntries (0x80000000 + 11)

#define ASOPOOL_MFlags (0x80000000 + 10)
#define ASOPOOL_Puddle (0x80000000 + 11)
#define ASOPOOL_Threshold (0x80000000 + 12)
#define ASOPOOL_Protected (0x80000000 + 13)
#define ASOPOOL_Name (0x80000000 + 14)
#define ASOPOOL_LockMem (0x80000000 + 15)

// Item pools: fixed-size items, kept in batches.
#define ASOITEM_MFlags (0x80000000 + 10)
#define ASOITEM_ItemSize (0x80000000 + 11)
#define ASOITEM_BatchSize (0x80000000 + 12)
#define ASOITEM_MaxSize (0x80000000 + 13)
#define ASOITEM_GCPolicy (0x80000000 + 14)
#define ASOITEM_GCParameter (0x80000000 + 15)
#define ASOITEM_LowMemThresh (0x80000000 + 16)
#define ASOITEM_Protected (0x80000000 + 17)
#define ASOITEM_Clear (0x80000000 + 18)

#define ITEMGC_NONE 0
#define ITEMGC_AFTERCOUNT 1
#define ITEMGC_WHENLOW 2

#define ASOMUTEX_Recursive (0x80000000 + 10)

// DMA entry arrays: the fragments of a transfer, as the DMA calls fill them in.
#define ASODMAE_Size (0x80000000 + 10)       // bytes
#define ASODMAE_NumEntries (0x80000000 + 11) // entries

TAVRO_PACK_BEGIN
struct DMAEntry {
    APTR PhysicalAddress; // +0
    ULONG BlockLength;    // +4
};
TAVRO_PACK_END
TAVRO_LAYOUT(DMAEntry, 8);

#endif
