#ifndef GRAPHICS_GFXBASE_H
#define GRAPHICS_GFXBASE_H
// The graphics library's base. Other modules read and write the fields at these offsets,
// so the layout is fixed; the gaps belong to the library.
#include <exec/libraries.h>
#include <exec/interrupts.h>
#include <exec/lists.h>
#include <exec/semaphores.h>
#include <exec/ports.h>

struct View;
struct TextFont;
struct SimpleSprite;
struct MonitorSpec;
struct DisplayInfoNode;
struct BoardPixelAccess;

TAVRO_PACK_BEGIN
// A wait of a number of frames: the vertical-blank server counts each entry on the
// graphics base's countdown list down by one a frame, takes it off the list when it is
// due and replies its message. Entries are added and removed with interrupts disabled.
struct FrameCountdown {
    struct FrameCountdown *Next; // +0
    ULONG Count;                 // +4 frames still to wait
    struct Message Message;      // +8 replied when the count runs out
};
// Work queued for the native chips, taken off the queue in order by whoever runs it. The
// vertical-blank server clears CHIPQF_AWAIT_FRAME of every entry each frame.
struct ChipQueueEntry {
    struct ChipQueueEntry *Next; // +0
    APTR Work;                   // +4 the queue owner's
    UWORD Control;               // +8 CHIPQF_*
};
struct GfxBase {
    struct Library LibNode;        // +0
    struct View *ActiView;         // +34  the view on display
    struct FrameCountdown *CountdownList; // +38 frame waits (FrameCountdown)
    UWORD *LOFlist;                // +42 the native chips' program of the long frame
    UWORD *SHFlist;                // +46 and of the short frame
    struct ChipQueueEntry *ChipQueue;     // +50 pending chip entries, first to run first
    struct ChipQueueEntry *ChipQueueTail; // +54 the last of them
    UWORD ChipQueueFlags;          // +58 GFXF_CHIPQ_*
    UBYTE reserved1[14];           // +60
    struct Interrupt vbsrv;        // +74  the library's vertical-blank server
    UBYTE reserved2[44];           // +96
    struct List TextFonts;         // +140 fonts in memory
    struct TextFont *DefaultFont;  // +154 the system font
    UWORD Modes;                   // +158 mode word of the active view
    BYTE VBlank;                   // +160 set by each vertical blank
    UBYTE reserved3[31];           // +161
    struct List TOF_WaitQ;         // +192 tasks waiting for the top of the frame
    UWORD DisplayFlags;            // +206
    struct SimpleSprite **SimpleSprites; // +208 table of the simple sprites in use
    UBYTE reserved4[24];           // +212
    UBYTE ChipRevBits0;            // +236 GFXF_* chip revision bits
    UBYTE MemType;                 // +237
    UBYTE SyncPending;             // +238 GFXF_SYNC_* work the next vertical blank does
    UBYTE reserved5[3];            // +239
    UWORD monitor_id;              // +242 default monitor number
    UWORD VBlankStart;             // +244 first line of the native display's vertical blank
    UWORD VBlankStop;              // +246 its last line
    UWORD ReloadLimitLine;         // +248 interlaced: past this beam line the frame's registers are not reloaded
    UBYTE reserved6[100];          // +250
    UWORD current_tot_rows;        // +350
    UWORD current_tot_cclks;       // +352
    UBYTE reserved7[26];           // +354
    struct MonitorSpec *current_monitor; // +380
    struct List MonitorList;       // +384
    struct MonitorSpec *default_monitor; // +398
    struct SignalSemaphore *MonitorListSemaphore; // +402
    struct DisplayInfoNode *DisplayInfoDataBase;  // +406 root of the display database
    UWORD reserved8;               // +410
    struct SignalSemaphore *ActiViewCprSemaphore; // +412 guards the active view and its lists
    UBYTE reserved9[28];           // +416
    WORD SpriteWidth;              // +444
    UBYTE reserved10[6];           // +446
    UBYTE SpriteFlags;             // +452 bit 0: sprite moves are held
    UBYTE reserved11[30];          // +453
    UBYTE DisplayBits;             // +483
    UBYTE reserved12[14];          // +484
    UWORD GfxFlags;                // +498
    ULONG VBCounter;               // +500 vertical blanks so far
    const struct BoardPixelAccess *BoardAccess; // +504 a board graphics core's pixel bracket (graphics/board_access.h)
    UBYTE reserved13[52];          // +508
    ULONG AlphaFonts;              // +560 non-zero: alpha fonts are drawn as coverage
    // Library-private state follows.
    struct SignalSemaphore MonitorListLock;  // +564
    struct SignalSemaphore ActiViewCprLock;  // +610
    struct SignalSemaphore TextFontsLock;    // +656
    APTR Private[8];                         // +702
};
TAVRO_PACK_END
TAVRO_LAYOUT(GfxBase, 734);
TAVRO_OFFSET(GfxBase, ActiView, 34);
TAVRO_OFFSET(GfxBase, CountdownList, 38);
TAVRO_OFFSET(FrameCountdown, Message, 8);
TAVRO_OFFSET(ChipQueueEntry, Control, 8);
TAVRO_OFFSET(GfxBase, ChipQueue, 50);
TAVRO_OFFSET(GfxBase, ChipQueueTail, 54);
TAVRO_OFFSET(GfxBase, ChipQueueFlags, 58);
TAVRO_OFFSET(GfxBase, vbsrv, 74);
TAVRO_OFFSET(GfxBase, TextFonts, 140);
TAVRO_OFFSET(GfxBase, DefaultFont, 154);
TAVRO_OFFSET(GfxBase, Modes, 158);
TAVRO_OFFSET(GfxBase, TOF_WaitQ, 192);
TAVRO_OFFSET(GfxBase, SimpleSprites, 208);
TAVRO_OFFSET(GfxBase, ChipRevBits0, 236);
TAVRO_OFFSET(GfxBase, MemType, 237);
TAVRO_OFFSET(GfxBase, monitor_id, 242);
TAVRO_OFFSET(GfxBase, LOFlist, 42);
TAVRO_OFFSET(GfxBase, SHFlist, 46);
TAVRO_OFFSET(GfxBase, SyncPending, 238);
TAVRO_OFFSET(GfxBase, ReloadLimitLine, 248);
TAVRO_OFFSET(GfxBase, VBlankStart, 244);
TAVRO_OFFSET(GfxBase, VBlankStop, 246);
TAVRO_OFFSET(GfxBase, current_tot_rows, 350);
TAVRO_OFFSET(GfxBase, current_monitor, 380);
TAVRO_OFFSET(GfxBase, MonitorList, 384);
TAVRO_OFFSET(GfxBase, DisplayInfoDataBase, 406);
TAVRO_OFFSET(GfxBase, ActiViewCprSemaphore, 412);
TAVRO_OFFSET(GfxBase, SpriteWidth, 444);
TAVRO_OFFSET(GfxBase, SpriteFlags, 452);
TAVRO_OFFSET(GfxBase, DisplayBits, 483);
TAVRO_OFFSET(GfxBase, GfxFlags, 498);
TAVRO_OFFSET(GfxBase, VBCounter, 500);
TAVRO_OFFSET(GfxBase, BoardAccess, 504);
TAVRO_OFFSET(GfxBase, AlphaFonts, 560);

// ChipRevBits0: which display chip generation SetChipRevision selected
#define GFXF_CHIPREV_1 0x01
#define GFXF_CHIPREV_2 0x02
#define GFXF_CHIPREV_4 0x04
#define GFXF_CHIPREV_8 0x08
#define SETCHIPREV_BEST 0xFFFFFFFF

// SyncPending
#define GFXF_SYNC_LATE_BLANK 0x04 // the vertical blank starts a line later
#define GFXF_SYNC_BEAMCON 0x10    // the beam-control value is to be written

// ChipQueueFlags
#define GFXF_CHIPQ_INTERRUPT_HELD 0x40 // the queue's chip interrupt is to be raised again at the next vertical blank

// ChipQueueEntry Control
#define CHIPQF_AWAIT_FRAME 0x80 // the entry waits for a new frame: every vertical blank clears it

// DisplayFlags bits the native vertical-blank server reads
#define GFXF_DISPLAY_KEEP_FRAME 0x04 // the frame kind is left as the chips have it
#define GFXF_DISPLAY_SYNC_BEAMCON 0x08 // the beam control is written every frame

#endif
