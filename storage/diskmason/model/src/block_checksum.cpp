// The longword checksum of rigid disk blocks and block-list records.
#include <diskmason/block_checksum.h>

int dm_checksum(ULONG *block, UWORD index, ULONG count, WORD check_only) {
    if (count > DM_SUM_MAXLONGS) return DM_SUM_WRONG;
    ULONG sum = 0;
    for (ULONG i = 0; i < count; i++) sum += block[i];
    if (!sum) return DM_SUM_RIGHT;
    // A checksum longword outside the summed ones could never make the sum 0.
    if (check_only || index >= count) return DM_SUM_WRONG;
    block[index] -= sum;
    return DM_SUM_SET;
}

int dm_checksum_block(ULONG *block, UWORD index, UWORD count_index, WORD check_only) {
    return dm_checksum(block, index, block[count_index], check_only);
}
