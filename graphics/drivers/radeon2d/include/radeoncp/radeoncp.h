#ifndef RADEONCP_RADEONCP_H
#define RADEONCP_RADEONCP_H
// "radeoncp.resource": how every user of a Radeon board's command processor (the chip
// driver's 2D and compositing code, the 3D drivers) finds the board, shares its lock, its
// programmed-I/O command queue and its mirror of the chip's 3D registers. The records'
// offsets are fixed: other modules read them.
#include <exec/nodes.h>
#include <exec/types.h>
#include <tavro/graphics_boards.h>

#define RADEONCP_NAME "radeoncp.resource"
#define RADEONCP_VERSION 1

struct RadeonCPBoard;
// A state block is a run of 32-bit words (see the word numbers below); users write the
// words and OR the groups they changed into word 3.
typedef ULONG RadeonStateBlock;

// The board's method table, slot by slot (copied into every board record).
enum {
    RCPM_Attach = 0,
    RCPM_Detach,
    RCPM_WaitIdle,
    RCPM_Lock,
    RCPM_Unlock,
    RCPM_EmitRegisters,
    RCPM_ResetEngine,
    RCPM_NewState,
    RCPM_FreeState,
    RCPM_EmitState,
    RCPM_EmitRegistersB,
    RCPM_Count
};

TAVRO_PACK_BEGIN
struct RadeonCPBoard {
    struct Node node;          // +0 name: the text at +120
    UWORD pad;                 // +14
    ULONG RegisterAperture;    // +16 BAR 2
    ULONG FrameBuffer;         // +20 BAR 0
    ULONG FrameBufferSize;     // +24 BAR 0's other word (nothing reads it)
    APTR Methods[RCPM_Count];  // +28
    APTR PciDevice;            // +72
    ULONG EngineFlags;         // +76 RCPF_QUEUE_READY
    ULONG UseCount;            // +80
    ULONG DeviceID;            // +84
    ULONG ChipCode;            // +88
    ULONG Family;              // +92 1 R100, 2 R200, 3 R300 class
    ULONG IdleLimit;           // +96 microseconds
    APTR BoardMutex;           // +100 recursive
    ULONG QueueFree;           // +104
    ULONG QueueOffset;         // +108 0 to 0x1F8
    ULONG QueueSize;           // +112
    RadeonStateBlock *HardwareState; // +116
    char Name[2];              // +120 "PCI:bus.device,function"
};

struct RadeonCPResource {
    struct Node node;          // +0 name "radeoncp.resource"
    UWORD pad;                 // +14
    ULONG Version;             // +16
    struct RadeonCPBoard *(*FindBoard)(CONST_STRPTR name);                              // +20
    void (*Detach)(struct RadeonCPBoard *);                                             // +24
    ULONG (*WaitIdle)(struct RadeonCPBoard *);                                          // +28
    ULONG (*Lock)(struct RadeonCPBoard *);                                              // +32
    void (*Unlock)(struct RadeonCPBoard *);                                             // +36
    void (*EmitRegisters)(struct RadeonCPBoard *, const ULONG *words, ULONG count);     // +40
    ULONG (*GetFamily)(struct RadeonCPBoard *);                                         // +44
    ULONG (*GetChipCode)(struct RadeonCPBoard *);                                       // +48
    RadeonStateBlock *(*NewState)(struct RadeonCPBoard *);                              // +52
    void (*FreeState)(struct RadeonCPBoard *, RadeonStateBlock *);                      // +56
    void (*EmitState)(struct RadeonCPBoard *, RadeonStateBlock *);                      // +60
    void (*EmitRegistersB)(struct RadeonCPBoard *, const ULONG *words, ULONG count);    // +64
};
TAVRO_PACK_END
TAVRO_OFFSET(RadeonCPBoard, Methods, 28);
TAVRO_OFFSET(RadeonCPBoard, PciDevice, 72);
// The 3D graphics driver reads the family by this offset.
TAVRO_OFFSET(RadeonCPBoard, Family, tavro::graphics_boards::kRadeonCPFamily);
TAVRO_OFFSET(RadeonCPBoard, HardwareState, 116);
TAVRO_OFFSET(RadeonCPBoard, Name, 120);
TAVRO_OFFSET(RadeonCPResource, FindBoard, 20);
TAVRO_LAYOUT(RadeonCPResource, 68);

#define RCPF_QUEUE_READY 2u
#define RADEONCP_BOARD_BYTES 120
#define RADEONCP_IDLE_LIMIT 1000000

// ---- state blocks: header words
enum {
    RSB_TotalWords = 0,
    RSB_FixedWords = 1,
    RSB_Stream = 2, // pointer to the first stream word
    RSB_Dirty = 3,
    RSB_BlendStages = 4, // R200 blocks only
};

// R200 block (families 2 and 3): 128 words, the stream from word 5.
enum {
    R200_PP_MISC = 6, R200_PP_FOG_COLOR = 7, R200_RE_SOLID_COLOR = 8, R200_RB3D_BLENDCNTL = 9,
    R200_RB3D_ZSTENCILCNTL = 11,
    R200_RB3D_CNTL = 13, R200_RB3D_COLOROFFSET = 14, R200_RE_WIDTH_HEIGHT = 15, R200_RB3D_COLORPITCH = 16,
    R200_SE_CNTL = 17, R200_RE_CNTL = 18,
    R200_RB3D_PLANEMASK = 20,
    R200_SE_VTX_FMT_0 = 22, R200_SE_VTX_FMT_1 = 23,
    R200_RE_TOP_LEFT = 25,
    R200_PP_TXFILTER_0 = 27, R200_PP_TXFORMAT_0 = 28, R200_PP_TXFORMAT_X_0 = 29,
    R200_PP_TXFILTER_1 = 31, R200_PP_TXFORMAT_1 = 32, R200_PP_TXFORMAT_X_1 = 33,
    R200_PP_CNTL = 35,
    R200_PP_TXOFFSET_0 = 37, R200_PP_TXOFFSET_1 = 39,
    R200_PP_TEX_SIZE_0 = 41, R200_PP_TEX_PITCH_0 = 42, R200_PP_TEX_SIZE_1 = 44, R200_PP_TEX_PITCH_1 = 45,
    R200_SE_VTE_CNTL = 47, R200_RB3D_ABLENDCNTL = 49,
    R200_RB3D_DEPTHOFFSET = 51, R200_RB3D_DEPTHPITCH = 52, R200_RE_MISC = 54, R200_RE_LINE_PATTERN = 56,
    R200_RB3D_STENCILREFMASK = 58, R200_RB3D_ROPCNTL = 59, R200_SE_LINE_WIDTH = 61,
    R200_PP_TXFILTER_3 = 63, R200_PP_TXFILTER_4 = 67, R200_PP_TXFILTER_5 = 71,
    R200_PP_CHROMA_COLOR = 75, R200_PP_TXOFFSET_3 = 77, R200_PP_TXOFFSET_4 = 79, R200_PP_TXOFFSET_5 = 81,
    R200_PP_TFACTOR_0 = 83, R200_PP_TXFILTER_2 = 90, R200_PP_TXOFFSET_2 = 94,
    R200_BLEND_HEADER = 95, R200_BLEND_STAGE_0 = 96, // stage k: words 96 + 4k to 99 + 4k
    R200_BLOCK_WORDS = 128, R200_MAX_STAGES = 8,
};

// R100 block (family 1): 61 words, the stream from word 4.
enum {
    R100_RE_SOLID_COLOR = 5, R100_RB3D_BLENDCNTL = 6,
    R100_RB3D_STENCILREFMASK = 8, R100_RB3D_ROPCNTL = 9,
    R100_PP_CNTL = 11, R100_RB3D_CNTL = 12, R100_RB3D_COLOROFFSET = 13, R100_RE_WIDTH_HEIGHT = 14,
    R100_RB3D_COLORPITCH = 15, R100_SE_CNTL = 16, R100_SE_COORD_FMT = 17,
    R100_PP_TXFILTER_0 = 19, R100_PP_TXFORMAT_0 = 20, R100_PP_TXOFFSET_0 = 21, R100_PP_TXCBLEND_0 = 22,
    R100_PP_TXABLEND_0 = 23, R100_PP_TFACTOR_0 = 24,
    R100_PP_TXFILTER_1 = 26, R100_PP_TXFORMAT_1 = 27, R100_PP_TXOFFSET_1 = 28, R100_PP_TXCBLEND_1 = 29,
    R100_PP_TXABLEND_1 = 30, R100_PP_TFACTOR_1 = 31,
    R100_RB3D_PLANEMASK = 33, R100_RE_TOP_LEFT = 35,
    R100_PP_TEX_SIZE_0 = 37, R100_PP_TEX_PITCH_0 = 38, R100_PP_TEX_SIZE_1 = 40, R100_PP_TEX_PITCH_1 = 41,
    R100_PP_TXFILTER_2 = 43, R100_PP_TXFORMAT_2 = 44, R100_PP_TXOFFSET_2 = 45, R100_PP_TXCBLEND_2 = 46,
    R100_PP_TXABLEND_2 = 47, R100_PP_TFACTOR_2 = 48,
    R100_PP_MISC = 50, R100_RB3D_DEPTHOFFSET = 52, R100_RB3D_DEPTHPITCH = 53, R100_RB3D_ZSTENCILCNTL = 54,
    R100_PP_FOG_COLOR = 56, R100_SE_LINE_WIDTH = 58, R100_PP_CHROMA_COLOR = 60,
    R100_BLOCK_WORDS = 61,
};

#endif
