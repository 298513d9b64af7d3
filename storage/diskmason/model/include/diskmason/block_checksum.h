#ifndef DISKMASON_BLOCK_CHECKSUM_H
#define DISKMASON_BLOCK_CHECKSUM_H
// The longword checksum of rigid disk blocks and block-list records: a block is right
// when the 32-bit sum of its first count longwords is 0.
#include <exec/types.h>

#define DM_SUM_RIGHT 0   // the sum is 0, nothing changed
#define DM_SUM_SET 1     // the checksum longword was changed to make the sum 0
#define DM_SUM_WRONG 2   // the sum is not 0 and nothing was changed
#define DM_SUM_MAXLONGS 65535

// With check_only 0 a wrong sum is put right by subtracting it from the longword at
// index. A count above DM_SUM_MAXLONGS, or an index outside the summed longwords in the
// set form, is never right and changes nothing.
int dm_checksum(ULONG *block, UWORD index, ULONG count, WORD check_only);
// The same with the count taken from the block's longword at count_index. The caller
// keeps that count within its buffer.
int dm_checksum_block(ULONG *block, UWORD index, UWORD count_index, WORD check_only);

#endif
