#ifndef KEL_DATASPACE_H
#define KEL_DATASPACE_H
// Dataspace.kel's items: data under a 32-bit ID, header and data in one block. Methods
// hand out the data, and the length word always lies just before it.
#include <exec/nodes.h>

TAVRO_PACK_BEGIN
struct KEL_DataspaceItem {
    struct MinNode di_Node; // +0 in insertion order
    ULONG di_ID;            // +8
    ULONG di_Length;        // +12 bytes held; KEL_DSF_COMPRESSED: held bzip2-compressed
    // the data follow at +16
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_DataspaceItem, di_ID, 8);
TAVRO_OFFSET(KEL_DataspaceItem, di_Length, 12);
TAVRO_LAYOUT(KEL_DataspaceItem, 16);

#define KEL_DSF_COMPRESSED 0x80000000
#define KEL_DS_HELD(length) ((length) & 0x7fffffff)
inline UBYTE *KEL_DSItemData(struct KEL_DataspaceItem *item) { return reinterpret_cast<UBYTE *>(item + 1); }
inline const UBYTE *KEL_DSItemData(const struct KEL_DataspaceItem *item) { return reinterpret_cast<const UBYTE *>(item + 1); }
#define KEL_DSITEM_DATA(item) KEL_DSItemData(item)
// The number of bytes held under the data address that Find (or Add) handed out.
inline ULONG KEL_DSDataLength(const void *data) { return KEL_DS_HELD(static_cast<const ULONG *>(data)[-1]); }

// The largest item a settings chunk may hold.
#define KEL_DS_MAXIFFITEM 1000000
// The largest item Compress takes: every compressed item restores in one step.
#define KEL_DS_MAXCOMPRESS 20000

#endif
