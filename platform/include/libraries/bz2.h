#ifndef LIBRARIES_BZ2_H
#define LIBRARIES_BZ2_H
// bz2.library: bzip2 compression of buffers and streams. The stream record and the result
// and action codes are the compressor's own.
#include <exec/types.h>

#define BZ2LIBNAME "bz2.library"
#define BZ2LIBVERSION 53

// Actions for BZ2_bzCompress
#define BZ_RUN 0
#define BZ_FLUSH 1
#define BZ_FINISH 2

// Results
#define BZ_OK 0
#define BZ_RUN_OK 1
#define BZ_FLUSH_OK 2
#define BZ_FINISH_OK 3
#define BZ_STREAM_END 4
#define BZ_SEQUENCE_ERROR (-1)
#define BZ_PARAM_ERROR (-2)
#define BZ_MEM_ERROR (-3)
#define BZ_DATA_ERROR (-4)
#define BZ_DATA_ERROR_MAGIC (-5)
#define BZ_IO_ERROR (-6)
#define BZ_UNEXPECTED_EOF (-7)
#define BZ_OUTBUFF_FULL (-8)
#define BZ_CONFIG_ERROR (-9)

// One compression or decompression in progress. The caller fills the input and output
// pointers and counts (and may give its own allocator); the library keeps its state.
struct BZ2Stream {
    char *next_in;                 // +0
    ULONG avail_in;                // +4
    ULONG total_in_lo32;           // +8
    ULONG total_in_hi32;           // +12
    char *next_out;                // +16
    ULONG avail_out;               // +20
    ULONG total_out_lo32;          // +24
    ULONG total_out_hi32;          // +28
    APTR state;                    // +32
    APTR (*bzalloc)(APTR opaque, LONG items, LONG size); // +36 NULL: the library's own
    void (*bzfree)(APTR opaque, APTR block);             // +40
    APTR opaque;                   // +44
};
TAVRO_OFFSET(BZ2Stream, next_out, 16);
TAVRO_OFFSET(BZ2Stream, state, 32);
TAVRO_OFFSET(BZ2Stream, opaque, 44);
TAVRO_LAYOUT(BZ2Stream, 48);

#endif
