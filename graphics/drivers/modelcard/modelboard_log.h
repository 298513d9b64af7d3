#ifndef MODELCARD_MODELBOARD_LOG_H
#define MODELCARD_MODELBOARD_LOG_H
/* The model chip drivers' call log: every driver function that runs appends its slot
   offset, the record it got and its arguments. The log's address is the record's
   ChipData word 0, so a test reads what reached the driver, native or 68k. Plain C. */

#define MODEL_LOG_CALLS 2048
#define MODEL_LOG_ARGS 10
/* The slot field of InitChip's own entry (no slot has this offset). */
#define MODEL_LOG_INITCHIP 1

struct ModelCall {
    unsigned long slot;  /* the slot's byte offset in the record */
    unsigned long board; /* the record the function was given */
    unsigned long args[MODEL_LOG_ARGS];
};

struct ModelCallLog {
    unsigned long count; /* calls made, also those past the end of the table */
    struct ModelCall calls[MODEL_LOG_CALLS];
};

/* The model chip's overlay (MODELSLOTS "Overlay"): its own attributes beside the ones
   vidcore uses: the buffers' size, the overlay's position and the buffers' format
   (default 64 x 32 RGB16). The buffer count is taken at creation (OVA_BufferCount, 1 to
   4, default 2); OVA_PixelFormat answers the screen's format vidcore sent. */
#define MODEL_OVA_WIDTH 0x80000003
#define MODEL_OVA_HEIGHT 0x80000004
#define MODEL_OVA_LEFT 0x80000005
#define MODEL_OVA_TOP 0x80000006
#define MODEL_OVA_BUFFERFORMAT 0x80000007
#define MODEL_OVERLAY_BUFFERS 4

#endif
