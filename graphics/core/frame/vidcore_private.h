#ifndef VIDCORE_PRIVATE_H
#define VIDCORE_PRIVATE_H
// What vidcore's parts share inside the library: the base, the interfaces it opened and
// the routines of one part that another calls.
#include <vidcore/vidcore_base.h>
#include <interfaces/vidcore.h>
#include <interfaces/exec.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <interfaces/dos.h>
#include <graphics/gfxbase.h>

namespace vidcore {

extern VidcoreBase *gBase;
extern PriLock *gRenderLock;      // for code without the base at hand
extern VidcoreIFace *ISelf;       // our own "main", through which our slots call each other
extern GfxIFace *IGraphics;
extern LayersIFace *ILayers;
extern IntuitionIFace *IIntuition;
extern UtilityIFace *IUtility;
extern DOSIFace *IDOS;
extern Interface *IIcon;
extern Interface *IIffParse;
extern Interface *INewlib;
extern Interface *ITimer;
extern Interface *IMMU;

// Start-up (startup.cpp)
BOOL LibInit(FrameBase *base);
BOOL LibOpen(FrameBase *base);
APTR IntuitionPatchesInit(APTR, BPTR, ExecIFace *);

// Processor routines (cpu_routines.cpp): OptionFlags bits and the routine fields by CPU.
ULONG SelectCpuRoutines(VidcoreBase *base);
void BuildBitTables(VidcoreBase *base);

// Boot tool types (config_tooltypes.cpp). Splits text in place into at most 15 words
// (blanks end words, and line breaks when asked; double quotes keep blanks inside a
// word); answers the number of words stored, the array ending with NULL.
int SplitToolTypes(STRPTR text, CONST_STRPTR *words, bool lineBreaksEnd);
CONST_STRPTR *LoadConfigToolTypes();

// Board discovery on the boot path (board_discovery.cpp); never returns when a machine
// without native chips has no board.
void DiscoverBoards(VidcoreBase *base);
void InstallResetBlanker();

// The patch table (patch_table.cpp).
void InstallGraphicsPatches(VidcoreBase *base);
void InstallIntuitionPatches();

LONG PutPixelReplacement(GfxIFace *self, RastPort *rp, WORD x, WORD y); // pixel_write.cpp
// The tagged blit (tagged_blit.cpp): -1 done, 0 refused, or the count of tags read up to an
// unknown one (nothing drawn).
LONG TaggedBlitReplacement(GfxIFace *, const struct TagItem *tags);

// The compositing call (compositor_call.cpp): 0 done, else its result code.
ULONG CompositeTagListReplacement(GfxIFace *, ULONG op, struct BitMap *source, struct BitMap *destination,
                                  const struct TagItem *tags);

// Processor access to a vidcore bitmap's pixels (cpu_access.cpp). The lock nests per
// bitmap; it answers 1 for a vidcore bitmap (all fields 0 when it has no pixels), else 0
// with all fields 0. Each lock is paired with one unlock, which marks a board bitmap dirty.
struct BitMapAccess {
    ULONG memory;
    WORD bytesPerRow;
    ULONG format;
};
ULONG LockBitMapForCpu(BitMap *bm, BitMapAccess *access);
void UnlockBitMapForCpu(BitMap *bm);
// The same lock for the graphics library's own drawing on vidcore bitmaps, put into its
// base at start-up (graphics/board_access.h).
extern const struct BoardPixelAccess kGraphicsLibraryAccess;

// The rastport's colours through an 8-bit coverage map at its first pixel
// (coverage_map.cpp); the width is cut to the map's bytes per row.
void DrawCoverageMap(const UBYTE *map, LONG mapBytesPerRow, RastPort *rp, LONG x, LONG y, LONG width, LONG height);

// ScaleBitMap between vidcore chunky bitmaps (bitmap_scaling.cpp).
void ScaleBitMapReplacement(GfxIFace *, struct BitScaleArgs *args);

// The render lock (render_lock.cpp).
void InitPriLock(PriLock *lock);
void ObtainPriLock(PriLock *lock, PriLockNode *node, ULONG exclusive);
void ReleasePriLock(PriLock *lock, PriLockNode *node);
ULONG ObtainRenderLock(VidcoreIFace *, PriLockNode *node, ULONG exclusive);
void ReleaseRenderLock(VidcoreIFace *, PriLockNode *node);
PriLockNode *LockRender(VidcoreIFace *, ULONG exclusive);
void UnlockRender(VidcoreIFace *, PriLockNode *node);

// The registries (registries.cpp).
BoardBitMap *FindBitMapRecord(VidcoreIFace *, const BitMap *bm);
BoardBitMap *AllocBitMapRecord(VidcoreIFace *);
void AddBitMapRecord(VidcoreIFace *, BoardBitMap *rec);
void RemBitMapRecord(VidcoreIFace *, BoardBitMap *rec);
void AddDirtyRect(VidcoreIFace *, BoardBitMap *rec, WORD x0, WORD y0, WORD x1, WORD y1);
DisplayRecord *FindDisplayRecord(VidcoreIFace *, ULONG id);
void AddDisplayRecord(VidcoreIFace *, DisplayRecord *rec);
ULONG FindKeyValue(VidcoreIFace *, APTR key);
ULONG AddKeyValue(VidcoreIFace *, APTR key, ULONG value);
ULONG RemKeyValue(VidcoreIFace *, APTR key);
// The width a vidcore bitmap was allocated with, kept where its rows hold more pixels:
// noted (false: no memory for the note) and dropped by the allocator; OwnWidth answers it,
// else the width its rows give (any bitmap).
bool NoteOwnWidth(const BitMap *bm, ULONG width);
void DropOwnWidth(const BitMap *bm);
LONG OwnWidth(const BitMap *bm);
APTR AllocFromPool(APTR pool, ULONG size);
void FreeToPool(APTR pool, APTR memory, ULONG size);
APTR AllocScratch(ULONG size);
void FreeScratch(APTR buffer);

// InitBoard's options (board_options.cpp): the option word, the card driver's name
// (BOARDTYPE replaces the one asked for) and the tool types they came from.
#define BOPT_SOFTSPRITE 0x0001
#define BOPT_BIGSPRITE 0x0002
#define BOPT_BORDERBLANK 0x000C // two bits: 0x8 alone means not given
#define BOPT_DISPLAYCHAIN 0x0010
#define BOPT_IGNOREMASK 0x0020
#define BOPT_NOPLANAR2CHUNKY 0x0040
#define BOPT_NOBLITTER 0x0080
#define BOPT_QUIET 0x0100
#define BOPT_OVERCLOCK 0x0200
#define BOPT_SYSTEM2SCREEN 0x0400
#define BOPT_DIRECTACCESS 0x0800
#define BOPT_FAKENATIVE 0x1000
#define BOPT_NOINTERRUPT 0x2000
struct BoardOptions {
    CONST_STRPTR cardName;
    ULONG bits;
    CONST_STRPTR *toolTypes; // NULL when the options came from tags
    CONST_STRPTR settingsFile; // the settings file to read the board's modes from; empty: none
    CONST_STRPTR chipName;     // the duplicate test's extra condition; NULL: none
    LONG cmpLength;            // characters of the card name the duplicate test compares
    bool disableFakeNative;    // a completed boot board hides the fake-native modes
    bool modeToolType;         // a MODE tool type is there
    CONST_STRPTR ddcMode;      // the DDCMODE value; NULL: absent
    ULONG memoryClockHz;
};
BoardOptions ReadBoardOptions(CONST_STRPTR cardName, const TagItem *tags);

// The board's resolutions from the settings file (settings_file.cpp): TRUE when at least
// one was added to its list.
BOOL ReadBoardSettings(BoardContext *board, CONST_STRPTR path);
// The modes of a board being set up (board_modes.cpp): the fallback, fake-native and boot
// records, the monitor over DDC, and, once DOS is there, the settings file, the MODE tool
// types and the EDID modes DDCMODE asks for.
void BuildBoardModes(BoardContext *board, const BoardOptions &options);
void AddUserModes(BoardContext *board, const BoardOptions &options);
// The fake-native record (once per system) and the switch that hides its modes again
// (screen_modes.cpp).
void MakeFakeNativeRecord(BoardContext *board, ULONG options);
void DisableFakeNativeModes();
// Board modes (board_modes.cpp): the "OMB-<n>:" identifier a display record's node name
// points at, the fallback mode on the board's list, and the monitor over DDC.
void NameDisplayRecord(DisplayRecord *rec, BoardContext *board);
extern const ModeTiming BootTemplate; // the boot mode's timing, which boards show before any of their own
void AddFallbackMode(BoardContext *board);
void ReadBoardEdid(BoardContext *board);
// A resolution goes in front of the first that is wider, or as wide and taller: equal
// sizes keep the order they were made in.
void InsertResolution(BoardContext *board, DisplayRecord *rec);
// Whether the board can show a timing of a depth class in a format: a frame of the
// resolution's size in its largest piece of card memory, and the class's limits.
bool TimingFitsBoard(BoardContext *board, const ModeTiming *t, ULONG width, ULONG height, int cls, ULONG format);
// Resolutions from the MODE tool types and from the monitor's EDID (mode_building.cpp).
void AddModeToolTypes(BoardContext *board, CONST_STRPTR const *toolTypes);
void AddEdidModes(BoardContext *board, BOOL preferredOnly, BOOL sixtyHertzOnly);

// Board set-up (boards.cpp).
BoardContext *InitBoard(VidcoreIFace *, CONST_STRPTR cardName, const TagItem *tags);
BoardContext *InitBoardTags(VidcoreIFace *, CONST_STRPTR cardName, ...);
ULONG CreateScreenModes(VidcoreIFace *, BoardContext *board);
ULONG SetMonitoolMode(VidcoreIFace *, ModeTiming *timing, ULONG id);
void GetRGB32Replacement(GfxIFace *, const ColorMap *cm, ULONG first, ULONG count, ULONG *table);

// The query records of board modes in the display database (display_db_records.cpp).
// Update 0 adds a record; 1 reads, refreshes and writes it back; 2 does so and also sets
// the monitor and clears the view positions (monitor record only). The dimension
// record's rectangles take width and height when added, the extents when updated: callers
// pass the pixel size there, so that the rectangles are in pixels either way.
void WriteDisplayProperties(DisplayInfoHandle handle, ULONG id, ULONG format, BoardContext *board,
                            const ModeTiming *timing, ULONG flags, UWORD notAvailable, UWORD resX, UWORD resY,
                            ULONG update);
void WriteDimensions(DisplayInfoHandle handle, ULONG id, UWORD maxDepth, UWORD maxRasterWidth, UWORD width,
                     UWORD height, UWORD extentX, UWORD extentY, ULONG update);
void WriteMonitorInfo(DisplayInfoHandle handle, ULONG id, BoardContext *board, const ModeTiming *timing,
                      MonitorSpec *monitor, UWORD width, UWORD height, UWORD resX, UWORD resY, ULONG update);

// The software surface entry points (surface_entries.cpp).
void FillSurfaceRect(VidcoreIFace *, const SurfaceInfo *, LONG x, LONG y, LONG w, LONG h, ULONG pen, ULONG mask,
                     ULONG format);
void InvertSurfaceRect(VidcoreIFace *, const SurfaceInfo *, LONG x, LONG y, LONG w, LONG h, ULONG mask, ULONG format);
void CopySurfaceRect(VidcoreIFace *, const SurfaceInfo *, LONG sx, LONG sy, LONG dx, LONG dy, LONG w, LONG h,
                     ULONG mask, ULONG format);
void DrawSurfaceTemplate(VidcoreIFace *, const SurfaceInfo *, const Template *, LONG x, LONG y, LONG w, LONG h,
                         ULONG mask, ULONG format);
void DrawSurfacePattern(VidcoreIFace *, const SurfaceInfo *, const Pattern *, LONG x, LONG y, LONG w, LONG h,
                        ULONG mask, ULONG format);
void DrawSurfaceEllipse(VidcoreIFace *, const SurfaceInfo *, LONG cx, LONG cy, LONG a, LONG b, ULONG colour, ULONG mask,
                        ULONG format);
void InvertSurfaceEllipse(VidcoreIFace *, const SurfaceInfo *, LONG cx, LONG cy, LONG a, LONG b, ULONG mask,
                          ULONG format);
void DrawSurfaceLine(VidcoreIFace *, const SurfaceInfo *, const LineInfo *, ULONG mask, ULONG format);
void BlitSurfaceRect(VidcoreIFace *, const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy,
                     LONG dx, LONG dy, LONG w, LONG h, ULONG minterm, ULONG format);
// Callbacks once per visible piece of a point or rectangle of a rastport (clipped_hooks.cpp);
// the extended form passes two more values and is reached only from within vidcore.
void DoPixelHookClipped(VidcoreIFace *, struct RastPort *rp, LONG x, LONG y, APTR function);
void DoRectHookClipped(VidcoreIFace *, struct RastPort *rp, LONG x, LONG y, LONG width, LONG height, APTR function);
void WritePixelArrayClipped(VidcoreIFace *, APTR data, LONG sx, LONG sy, struct RastPort *rp, LONG x, LONG y,
                            LONG width, LONG height, APTR function);
void WritePixelArrayClippedEx(APTR data, LONG sx, LONG sy, struct RastPort *rp, LONG x, LONG y, LONG width,
                              LONG height, APTR function, ULONG value1, ULONG value2);
// A colour 0xAARRGGBB into one pixel of memory the caller addresses, and back.
void WriteSurfacePixel(VidcoreIFace *, APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG colour, ULONG format);
ULONG ReadSurfacePixel(VidcoreIFace *, CONST_APTR memory, LONG bytesPerRow, LONG x, LONG y, ULONG format);

// The environment process and its variables (env_handler.cpp). Numbers take "$" (hex),
// "%" (binary) and "-"; anything else in them makes them invalid (FALSE).
LONG EnvHandlerMain(STRPTR, LONG, ExecBase *);
BOOL ParseNumber(CONST_STRPTR text, LONG *value);

// The boot mode (boot_vga.cpp): shown (TRUE) or hidden in the display database.
void FindBootVGAMode(BOOL available);

// Vertical blanks (vblank.cpp): the server in the graphics library's node, and the
// emulation of machines without the native chips.
void UseChipsetVBlankServer(VidcoreBase *base);
void UsePlainVBlankServer(VidcoreBase *base);
void InitVBlankEmulation(VidcoreBase *base);
void UpdateVBlankRate();
BOOL IsVBlankEmulated();
// Counts each frame wait of a list down by one; one that is due (its count at most 1, or
// not positive) is taken off the list before its message is replied, so that its owner
// may free it at once and no later frame replies it again.
void CountDownFrameWaits(FrameCountdown **list);
ULONG VBlankRateFor(const struct MonitorSpec *monitor);

// The old interfaces' libraries (compat_libraries.cpp).
bool CompatibilityLibraryPresent();
void UnscrambleCompatibilityNames();
bool CreateCompatibilityLibraries();
void ForgetScrambleKey();

// The viewport vector tables of the boards (viewport_callbacks.cpp).
void StoreCallbackRecords(VidcoreBase *base);
// The graphics base behind a 68k call with the graphics library in A6.
GfxBase *GraphicsOf68k(const struct Regs68k *regs);

// The boot picture's task (boot_picture.cpp).
Task *StartBootPicture(struct Resident *resident);
// Before the first screen opens: tells the boot picture's task to let go, waits until its
// display is gone and forgets the module.
void LetGoOfBootPicture();

// The window system's screen opening (screen_opening.cpp).
Screen *OpenScreenWithTagsReplacement(IntuitionIFace *, const NewScreen *ns, const TagItem *tags);
Screen *OpenScreenPlainReplacement(IntuitionIFace *, const NewScreen *ns);

// Alerts on the board display (board_alerts.cpp).
LONG ShowTimedAlertReplacement(IntuitionIFace *, ULONG number, CONST_STRPTR string, ULONG height, ULONG time);
LONG ShowAlertReplacement(IntuitionIFace *, ULONG number, CONST_STRPTR string, ULONG height);

} // namespace vidcore

#endif
