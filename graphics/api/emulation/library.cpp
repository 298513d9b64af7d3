// emulation.library's frame: the platform libraries it opens when it is loaded, the
// graphics core and the three older graphics libraries it finds on the first open, its
// "main" interface (whose functions the core copies into those libraries) and the 68k
// entries with each function's registers.
#include "emulation_private.h"
#include <tavro/frame.h>
#include <exec/emulation.h>
#include <exec/execbase.h>
#include <graphics/rastport.h>
#include <utility/hooks.h>

namespace emulation {

// Connects three ways of calling the same functions. kSpec hands the frame its dependency list,
// the interface vector and the 68k jump table; the frame fills the interface pointers below from
// kNeeds, all but IVidcore. Open runs FindAll, which gathers library bases and interfaces into
// gFound and sets IVidcore. A 68k call then goes from the jump table through a trap cell to a
// function that unpacks registers and passes an interface from gFound as Self. The 68k entries
// therefore rely on an open having succeeded first.
GfxIFace *IGraphics = nullptr;
LayersIFace *ILayers = nullptr;
IntuitionIFace *IIntuition = nullptr;
UtilityIFace *IUtility = nullptr;
GadToolsIFace *IGadTools = nullptr;
Interface *INewlib = nullptr;
// Absent from kNeeds: FindAll sets it as its last step, so it stays null until an open gets that
// far.
VidcoreIFace *IVidcore = nullptr;
OmbraAPIIFace *IOmbraAPI = nullptr;

namespace {

constexpr char kName[] = "emulation.library";
// The lowest version OpenLibrary may accept for the core; with an older one FindAll stops at its
// first step and the open fails.
constexpr UWORD kCoreVersion = 41;
constexpr UWORD kHexaGraphVersion = 43, kHexaGraphRevision = 0;

// What the first open gathers; an open that fails keeps what it found and the next one
// looks only for the rest.
struct Found {
    // The one base here got with OpenLibrary. Keeping it means a repeated attempt does not raise
    // the core's open count again.
    Library *vidcore = nullptr;
    Library *hexagraph = nullptr, *hgxvideo = nullptr, *boardintuisup = nullptr;
    Interface *hexagraphMain = nullptr, *hgxvideoMain = nullptr, *boardintuisupMain = nullptr;
    // Turns true only when FindAll has filled every pointer above and IVidcore; from then on Open
    // answers without searching.
    bool complete = false;
};
// Shared by the whole library, not kept per opener. FindAll writes it and the 68k entries read
// their interfaces from it at each call.
Found gFound;

Library *FindLibrary(const char *name) {
    // Another task could add or remove a library while FindName walks the list, so task switching
    // is off for the walk. FindName gives null when the name is absent, and the caller treats that
    // as not found yet.
    IExec->Forbid();
    auto *lib = reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, name));
    IExec->Permit();
    return lib;
}

// Each step is skipped when its pointer is already set, and the first missing piece ends the
// attempt. If hgxvideo.library is absent at the first open, for example, the core and
// hexagraph.library are kept, and the next open really begins with hgxvideo.library.
bool FindAll() {
    Found &f = gFound;
    if (!f.vidcore) f.vidcore = IExec->OpenLibrary("vidcore.library", kCoreVersion);
    if (!f.vidcore) return false;
    if (!f.hexagraph) f.hexagraph = FindLibrary("hexagraph.library");
    if (!f.hexagraph) return false;
    // OpenLibrary compares the wanted version with this field: with 43 here a request for 42
    // succeeds and one for 44 fails. It is written on every attempt that finds the library, so it
    // holds even when a later step ends the attempt.
    f.hexagraph->lib_Version = kHexaGraphVersion; // programs ask for the version these functions give
    f.hexagraph->lib_Revision = kHexaGraphRevision;
    if (!f.hgxvideo && !(f.hgxvideo = FindLibrary("hgxvideo.library"))) return false;
    if (!f.boardintuisup && !(f.boardintuisup = FindLibrary("boardintuisup.library"))) return false;
    // Interfaces are asked for only when all three bases are known. Testing the stored pointer
    // first keeps a repeated attempt from obtaining the same interface a second time.
    if (!f.hexagraphMain && !(f.hexagraphMain = IExec->GetInterface(f.hexagraph, "main", 1, nullptr))) return false;
    if (!f.hgxvideoMain && !(f.hgxvideoMain = IExec->GetInterface(f.hgxvideo, "main", 1, nullptr))) return false;
    if (!f.boardintuisupMain && !(f.boardintuisupMain = IExec->GetInterface(f.boardintuisup, "main", 1, nullptr)))
        return false;
    // Comes last, so a true result means that every field the 68k entries read is set as well.
    if (!IVidcore) IVidcore = reinterpret_cast<VidcoreIFace *>(IExec->GetInterface(f.vidcore, "main", 1, nullptr));
    return IVidcore != nullptr;
}

// The frame reaches this through the spec's open field. A failed attempt leaves complete false, so
// the next opener tries again instead of getting a remembered failure.
BOOL Open(FrameBase *) {
    if (gFound.complete) return TRUE;
    gFound.complete = FindAll();
    return gFound.complete;
}

// ---- the 68k entries: each reads its function's registers and passes the older
// library's "main" interface.
Self *HexaGraph() { return reinterpret_cast<Self *>(gFound.hexagraphMain); }
// Reads gFound at each call instead of keeping a copy, because the pointer is still null when the
// library is loaded.
Self *HgxVideo() { return reinterpret_cast<Self *>(gFound.hgxvideoMain); }
// A 68k register holds a 32-bit address that is used as it stands; a register of 0 arrives in the
// called function as a null pointer.
template <typename T> T *Ptr(ULONG v) { return reinterpret_cast<T *>(v); }
// For signed 16-bit arguments. A 68k program that loads only the low word leaves old bits in the
// upper half, so that half is dropped and the sign extended: 0x0001FFFF becomes -1.
LONG Word(ULONG v) { return LONG(WORD(v & 0xFFFF)); }
// The unsigned counterpart: the upper half is dropped too, but 0x0001FFFF becomes 65535.
ULONG UWord(ULONG v) { return v & 0xFFFF; }

// The called function returns nothing, and the 0 only satisfies the entry's type. Its cell below
// is therefore declared TRAPTYPE_NORESULT, as for the other entries that wrap a void function.
ULONG LockAccess68k(Regs68k *r) { LockBitMapAccessHgx(HexaGraph(), Ptr<HgxBitMapAccess>(r->a[0])); return 0; }
ULONG UnlockAccess68k(Regs68k *r) { UnlockBitMapAccessHgx(HexaGraph(), Ptr<HgxBitMapAccess>(r->a[0])); return 0; }
ULONG GetBitMapAttr68k(Regs68k *r) { return GetBitMapAttrHgx(HexaGraph(), Ptr<BitMap>(r->a[0]), r->d[0]); }
ULONG GetModeAttr68k(Regs68k *r) { return GetModeAttrHgx(HexaGraph(), r->d[0], r->d[1]); }
ULONG MoveArea68k(Regs68k *r) {
    // The first four numbers are signed and the last two unsigned: 0xFFF0 means -16 in d2 but
    // 65520 in d4. Swapping the helpers would change what programs with negative positions get.
    return MoveAreaHgx(HexaGraph(), Word(r->d[0]), Word(r->d[1]), Ptr<RastPort>(r->a[1]), Word(r->d[2]),
                       Word(r->d[3]), UWord(r->d[4]), UWord(r->d[5]));
}
ULONG VideoControl68k(Regs68k *r) {
    return VideoControlTagListHgx(HexaGraph(), Ptr<ViewPort>(r->a[0]), Ptr<TagItem>(r->a[1]));
}
ULONG LockTags68k(Regs68k *r) {
    // The result is a pointer, handed to the 68k caller as its 32-bit value.
    return reinterpret_cast<ULONG>(LockBitMapTagListHgx(HexaGraph(), Ptr<BitMap>(r->a[0]), Ptr<TagItem>(r->a[1])));
}
ULONG Unlock68k(Regs68k *r) { UnlockBitMapHgx(HexaGraph(), Ptr<void>(r->a[0])); return 0; }
ULONG UnlockTags68k(Regs68k *r) {
    UnlockBitMapTagListHgx(HexaGraph(), Ptr<void>(r->a[0]), Ptr<TagItem>(r->a[1]));
    return 0;
}
ULONG ReadPixel68k(Regs68k *r) { return ReadRGBPixelHgx(HexaGraph(), Ptr<RastPort>(r->a[1]), Word(r->d[0]), Word(r->d[1])); }
ULONG WritePixel68k(Regs68k *r) {
    // The coordinates are signed words, but d2 goes through whole, since cutting it to a word
    // would lose the upper half of the colour. The cast keeps the bits of a signed result, so -1
    // would reach the caller as 0xFFFFFFFF.
    return ULONG(WriteRGBPixelHgx(HexaGraph(), Ptr<RastPort>(r->a[1]), Word(r->d[0]), Word(r->d[1]), r->d[2]));
}
ULONG InvertRect68k(Regs68k *r) {
    // Widened without sign, unlike the pixel entries: 0xFFFF in d0 arrives as 65535, not as -1.
    // The outer LONG only matches the parameter type.
    InvertRectHgx(HexaGraph(), Ptr<RastPort>(r->a[1]), LONG(UWord(r->d[0])), LONG(UWord(r->d[1])), UWord(r->d[2]),
                  UWord(r->d[3]));
    return 0;
}
ULONG FillRect68k(Regs68k *r) {
    // Positions and sizes are unsigned words as in InvertRect68k, while d4 is passed with all 32
    // bits.
    return FillRectRGBHgx(HexaGraph(), Ptr<RastPort>(r->a[1]), LONG(UWord(r->d[0])), LONG(UWord(r->d[1])),
                          UWord(r->d[2]), UWord(r->d[3]), r->d[4]);
}
ULONG DrawWithHook68k(Regs68k *r) {
    return DrawWithHookTagListHgx(HexaGraph(), Ptr<Hook>(r->a[0]), Ptr<RastPort>(r->a[1]), Ptr<TagItem>(r->a[2]));
}
ULONG ExtractColor68k(Regs68k *r) {
    // The RastPort is in a0 here and the bitmap in a1, whereas the other entries that take a
    // RastPort read it from a1. The four numbers are full signed longs, so the upper halves of d1
    // to d4 count.
    return ExtractColorHgx(HexaGraph(), Ptr<RastPort>(r->a[0]), Ptr<BitMap>(r->a[1]), r->d[0], LONG(r->d[1]),
                           LONG(r->d[2]), LONG(r->d[3]), LONG(r->d[4]));
}
ULONG AlphaTemplate68k(Regs68k *r) {
    // The numbers in d0 to d5 are full longs, not words, so a caller must set the whole registers.
    BlitAlphaTemplateHgx(HexaGraph(), Ptr<UBYTE>(r->a[0]), LONG(r->d[0]), LONG(r->d[1]), Ptr<RastPort>(r->a[1]),
                         LONG(r->d[2]), LONG(r->d[3]), LONG(r->d[4]), LONG(r->d[5]));
    return 0;
}
// The array transfers: array, three words, RastPort, four words, the format byte.
ULONG ScaleArray68k(Regs68k *r) {
    // All seven numbers are unsigned words. Only the low byte of d7 counts: 0x00000103 gives
    // format 3.
    return ScaleArrayHgx(HexaGraph(), Ptr<void>(r->a[0]), UWord(r->d[0]), UWord(r->d[1]), UWord(r->d[2]),
                         Ptr<RastPort>(r->a[1]), UWord(r->d[3]), UWord(r->d[4]), UWord(r->d[5]), UWord(r->d[6]),
                         UBYTE(r->d[7]));
}
ULONG ReadArray68k(Regs68k *r) {
    return ReadArrayHgx(HexaGraph(), Ptr<void>(r->a[0]), UWord(r->d[0]), UWord(r->d[1]), UWord(r->d[2]),
                        Ptr<RastPort>(r->a[1]), UWord(r->d[3]), UWord(r->d[4]), UWord(r->d[5]), UWord(r->d[6]),
                        UBYTE(r->d[7]));
}
ULONG WriteArray68k(Regs68k *r) {
    return WriteArrayHgx(HexaGraph(), Ptr<void>(r->a[0]), UWord(r->d[0]), UWord(r->d[1]), UWord(r->d[2]),
                         Ptr<RastPort>(r->a[1]), UWord(r->d[3]), UWord(r->d[4]), UWord(r->d[5]), UWord(r->d[6]),
                         UBYTE(r->d[7]));
}
ULONG WriteArrayLayer68k(Regs68k *r) {
    // Differs from WriteArray68k in its signs: d0, d1, d3 and d4 are signed, so 0xFFF8 means -8,
    // while d2, d5 and d6 stay unsigned.
    return WriteArrayLayerHgx(HexaGraph(), Ptr<void>(r->a[0]), WORD(r->d[0]), WORD(r->d[1]), UWord(r->d[2]),
                              Ptr<RastPort>(r->a[1]), WORD(r->d[3]), WORD(r->d[4]), UWord(r->d[5]), UWord(r->d[6]),
                              UBYTE(r->d[7]));
}
ULONG WriteLutArray68k(Regs68k *r) {
    // The extra table pointer comes from a2 and sits right after the RastPort in the call, so the
    // data registers keep the same roles as in the other array transfers.
    return WriteLutArrayHgx(HexaGraph(), Ptr<void>(r->a[0]), UWord(r->d[0]), UWord(r->d[1]), UWord(r->d[2]),
                            Ptr<RastPort>(r->a[1]), Ptr<const ULONG>(r->a[2]), UWord(r->d[3]), UWord(r->d[4]),
                            UWord(r->d[5]), UWord(r->d[6]), UBYTE(r->d[7]));
}
ULONG WriteAlphaArray68k(Regs68k *r) {
    // d7 is passed whole here, not cut to a byte as in the other array transfers.
    return WriteAlphaArrayHgx(HexaGraph(), Ptr<void>(r->a[0]), UWord(r->d[0]), UWord(r->d[1]), UWord(r->d[2]),
                              Ptr<RastPort>(r->a[1]), UWord(r->d[3]), UWord(r->d[4]), UWord(r->d[5]), UWord(r->d[6]),
                              r->d[7]);
}

// The video layers, served as the overlay library.
ULONG CreateVideo68k(Regs68k *r) {
    // This entry and the seven after it pass the interface of hgxvideo.library, not that of
    // hexagraph.library, as Self.
    return ULONG(CreateVideoLayerTagListCvid(HgxVideo(), Ptr<Screen>(r->a[0]), Ptr<TagItem>(r->a[1])));
}
ULONG DeleteVideo68k(Regs68k *r) { DeleteVideoLayerCvid(HgxVideo(), Ptr<HgxVideoLayer>(r->a[0])); return 0; }
ULONG AttachVideo68k(Regs68k *r) {
    return AttachVideoLayerTagListCvid(HgxVideo(), Ptr<HgxVideoLayer>(r->a[0]), Ptr<Window>(r->a[1]),
                                       Ptr<TagItem>(r->a[2]));
}
ULONG DetachVideo68k(Regs68k *r) { return DetachVideoLayerCvid(HgxVideo(), Ptr<HgxVideoLayer>(r->a[0])); }
ULONG VideoAttr68k(Regs68k *r) { return GetVideoLayerAttrCvid(HgxVideo(), Ptr<HgxVideoLayer>(r->a[0]), r->d[0]); }
ULONG LockVideo68k(Regs68k *r) { return LockVideoLayerCvid(HgxVideo(), Ptr<HgxVideoLayer>(r->a[0])); }
ULONG UnlockVideo68k(Regs68k *r) { UnlockVideoLayerCvid(HgxVideo(), Ptr<HgxVideoLayer>(r->a[0])); return 0; }
ULONG SetVideoAttrs68k(Regs68k *r) {
    SetVideoLayerAttrsTagListCvid(HgxVideo(), Ptr<HgxVideoLayer>(r->a[0]), Ptr<TagItem>(r->a[1]));
    return 0;
}

// The board-screen entries, served as boardintuisup.library's.
Self *BoardScreens() { return reinterpret_cast<Self *>(gFound.boardintuisupMain); }
ULONG OpenScreen68k(Regs68k *r) { return ULONG(OpenScreenVis(BoardScreens(), Ptr<VisModeChoice>(r->a[0]))); }
ULONG CloseScreen68k(Regs68k *r) { CloseScreenVis(BoardScreens(), Ptr<Screen>(r->a[0])); return 0; }
ULONG LockScreen68k(Regs68k *r) { return ULONG(LockScreenVis(BoardScreens(), Ptr<Screen>(r->a[0]))); }
ULONG UnlockScreen68k(Regs68k *r) { UnlockScreenVis(BoardScreens(), Ptr<Screen>(r->a[0])); return 0; }
ULONG BlitScreen68k(Regs68k *r) {
    return BlitScreenVis(BoardScreens(), Ptr<Screen>(r->a[0]), Ptr<VisBlitRecord>(r->a[1]));
}
// Fills entries 9, 15 and 21 of the jump table, so that the entries after them keep their places.
ULONG NoOperation68k(Regs68k *) { return 0; }
ULONG IsBoardScreen68k(Regs68k *r) { return IsBoardScreenVis(BoardScreens(), Ptr<Screen>(r->a[0])); }
ULONG VideoMemorySize68k(Regs68k *r) { return VideoMemorySizeVis(BoardScreens(), Ptr<Screen>(r->a[0])); }
ULONG FillScreenMemory68k(Regs68k *r) {
    return FillScreenMemoryVis(BoardScreens(), Ptr<Screen>(r->a[0]), Ptr<VisFillRecord>(r->a[1]));
}
// Gives 0xFFFFFFFF when no mode is chosen, while ModeRequestHgx68k gives 0; the two answers must
// not be mixed up.
ULONG ModeRequestVis68k(Regs68k *r) { return ModeRequestVis(BoardScreens(), Ptr<TagItem>(r->a[0])); }
ULONG QueryMode68k(Regs68k *r) {
    // a0 holds the address of a pointer variable, not of a record, so the called function gets a
    // RememberRecord ** and can update the caller's own variable.
    return ULONG(QueryModeVis(BoardScreens(), Ptr<RememberRecord *>(r->a[0]), Ptr<TagItem>(r->a[1])));
}
ULONG MinusOne68k(Regs68k *) { return ULONG(AnswerMinusOneVis(BoardScreens())); }
ULONG BestModeVis68k(Regs68k *r) { return BestModeVis(BoardScreens(), Ptr<TagItem>(r->a[0])); }
ULONG OpenScreenTagList68k(Regs68k *r) { return ULONG(OpenScreenTagListVis(BoardScreens(), Ptr<TagItem>(r->a[0]))); }
ULONG GetScreenAttr68k(Regs68k *r) { return GetScreenAttrVis(BoardScreens(), Ptr<Screen>(r->a[0]), r->d[0]); }
ULONG RefreshScreen68k(Regs68k *r) { return ULONG(RefreshScreenVis(BoardScreens(), Ptr<Screen>(r->a[0]), r->d[0])); }

// The first library's mode entries.
ULONG IsBoardMode68k(Regs68k *r) { return ULONG(IsBoardModeHgx(HexaGraph(), r->d[0])); }
ULONG BestModeHgx68k(Regs68k *r) { return BestModeTagListHgx(HexaGraph(), Ptr<TagItem>(r->a[0])); }
ULONG ModeRequestHgx68k(Regs68k *r) {
    return ModeRequestHgx(HexaGraph(), Ptr<void>(r->a[0]), Ptr<TagItem>(r->a[1]));
}
ULONG AllocModeList68k(Regs68k *r) { return ULONG(AllocModeListTagListHgx(HexaGraph(), Ptr<TagItem>(r->a[1]))); }
// A null list is accepted and ignored, so a caller may hand back the null that the list call gives
// when no mode matched.
ULONG FreeModeList68k(Regs68k *r) { FreeModeListHgx(HexaGraph(), Ptr<List>(r->a[0])); return 0; }

// Pastes the name on both sides: CELL(OpenScreen, ...) makes OpenScreenCell, which traps into
// OpenScreen68k. The kind tells whether the entry has a result for the 68k caller.
#define CELL(name, kind) TAVRO_TRAP68K(name##Cell, kind, name##68k)
// The order of these lines has no effect on callers; an entry's place comes from the k68k table
// below, which names the cells.
CELL(OpenScreen, TRAPTYPE_RESULT);
CELL(CloseScreen, TRAPTYPE_NORESULT);
CELL(LockScreen, TRAPTYPE_RESULT);
CELL(UnlockScreen, TRAPTYPE_NORESULT);
CELL(BlitScreen, TRAPTYPE_RESULT);
CELL(NoOperation, TRAPTYPE_NORESULT);
CELL(IsBoardScreen, TRAPTYPE_RESULT);
CELL(VideoMemorySize, TRAPTYPE_RESULT);
CELL(FillScreenMemory, TRAPTYPE_RESULT);
CELL(ModeRequestVis, TRAPTYPE_RESULT);
CELL(QueryMode, TRAPTYPE_RESULT);
CELL(MinusOne, TRAPTYPE_RESULT);
CELL(BestModeVis, TRAPTYPE_RESULT);
CELL(OpenScreenTagList, TRAPTYPE_RESULT);
CELL(GetScreenAttr, TRAPTYPE_RESULT);
CELL(RefreshScreen, TRAPTYPE_RESULT);
CELL(IsBoardMode, TRAPTYPE_RESULT);
CELL(BestModeHgx, TRAPTYPE_RESULT);
CELL(ModeRequestHgx, TRAPTYPE_RESULT);
CELL(AllocModeList, TRAPTYPE_RESULT);
CELL(FreeModeList, TRAPTYPE_NORESULT);
CELL(LockAccess, TRAPTYPE_NORESULT);
CELL(UnlockAccess, TRAPTYPE_NORESULT);
CELL(GetBitMapAttr, TRAPTYPE_RESULT);
CELL(GetModeAttr, TRAPTYPE_RESULT);
CELL(MoveArea, TRAPTYPE_RESULT);
CELL(VideoControl, TRAPTYPE_RESULT);
CELL(LockTags, TRAPTYPE_RESULT);
CELL(Unlock, TRAPTYPE_NORESULT);
CELL(UnlockTags, TRAPTYPE_NORESULT);
CELL(ReadPixel, TRAPTYPE_RESULT);
CELL(WritePixel, TRAPTYPE_RESULT);
CELL(InvertRect, TRAPTYPE_NORESULT);
CELL(FillRect, TRAPTYPE_RESULT);
CELL(DrawWithHook, TRAPTYPE_RESULT);
CELL(ExtractColor, TRAPTYPE_RESULT);
CELL(AlphaTemplate, TRAPTYPE_NORESULT);
CELL(ScaleArray, TRAPTYPE_RESULT);
CELL(ReadArray, TRAPTYPE_RESULT);
CELL(WriteArray, TRAPTYPE_RESULT);
CELL(WriteArrayLayer, TRAPTYPE_RESULT);
CELL(WriteLutArray, TRAPTYPE_RESULT);
CELL(WriteAlphaArray, TRAPTYPE_RESULT);
CELL(CreateVideo, TRAPTYPE_RESULT);
CELL(DeleteVideo, TRAPTYPE_NORESULT);
CELL(AttachVideo, TRAPTYPE_RESULT);
CELL(DetachVideo, TRAPTYPE_RESULT);
CELL(VideoAttr, TRAPTYPE_RESULT);
CELL(LockVideo, TRAPTYPE_RESULT);
CELL(UnlockVideo, TRAPTYPE_NORESULT);
CELL(SetVideoAttrs, TRAPTYPE_NORESULT);
#undef CELL

using tavro::frame::Cell68k;
using tavro::frame::Reserved68k;
using R = Reserved68k;
// Entries 4-21: the board-screen functions; 22-43: the first library's -42 to -174;
// 44-51: the video-overlay library's; 52-56: the first library's -180 to -222. Those not
// yet given a function answer 0, as the core's placeholders do.
const APTR *const k68k = tavro::frame::Jump68k<
    Cell68k<&OpenScreenCell>, Cell68k<&CloseScreenCell>, Cell68k<&LockScreenCell>,       // 4-6
    Cell68k<&UnlockScreenCell>, Cell68k<&BlitScreenCell>, Cell68k<&NoOperationCell>,     // 7-9
    Cell68k<&IsBoardScreenCell>, Cell68k<&VideoMemorySizeCell>, Cell68k<&FillScreenMemoryCell>, // 10-12
    Cell68k<&ModeRequestVisCell>, Cell68k<&QueryModeCell>, Cell68k<&NoOperationCell>,    // 13-15
    Cell68k<&MinusOneCell>, Cell68k<&BestModeVisCell>, Cell68k<&OpenScreenTagListCell>,  // 16-18
    Cell68k<&GetScreenAttrCell>, Cell68k<&RefreshScreenCell>, Cell68k<&NoOperationCell>, // 19-21
    Cell68k<&LockAccessCell>, Cell68k<&UnlockAccessCell>, Cell68k<&IsBoardModeCell>,     // 22-24
    Cell68k<&BestModeHgxCell>, Cell68k<&ModeRequestHgxCell>, Cell68k<&AllocModeListCell>, // 25-27
    Cell68k<&FreeModeListCell>,                                                           // 28
    Cell68k<&ScaleArrayCell>, Cell68k<&GetBitMapAttrCell>, Cell68k<&GetModeAttrCell>, // 29-31
    Cell68k<&ReadPixelCell>, Cell68k<&WritePixelCell>,                           // 32-33
    Cell68k<&ReadArrayCell>, Cell68k<&WriteArrayCell>,                           // 34-35
    Cell68k<&MoveAreaCell>, Cell68k<&WriteArrayLayerCell>,                       // 36-37
    Cell68k<&InvertRectCell>, Cell68k<&FillRectCell>,                            // 38-39
    Cell68k<&DrawWithHookCell>, Cell68k<&VideoControlCell>,                      // 40-41
    Cell68k<&LockTagsCell>, Cell68k<&UnlockCell>,                               // 42-43
    Cell68k<&CreateVideoCell>, Cell68k<&DeleteVideoCell>, Cell68k<&AttachVideoCell>, Cell68k<&DetachVideoCell>,
    Cell68k<&VideoAttrCell>, Cell68k<&LockVideoCell>, Cell68k<&UnlockVideoCell>, Cell68k<&SetVideoAttrsCell>, // 44-51
    Cell68k<&UnlockTagsCell>, Cell68k<&ExtractColorCell>, Cell68k<&WriteLutArrayCell>, // 52-54
    Cell68k<&WriteAlphaArrayCell>, Cell68k<&AlphaTemplateCell>>::table;          // 55-56

// Uses one word for both the interface member and the function, so each function must be spelled
// exactly like its member in EmulationIFace.
#define S(member) TAVRO_SLOT(EmulationIFace, member, member)
// Callers reach a function by its place in the interface, so the order here must stay that of
// EmulationIFace. The forms with a variable argument list appear only here; 68k callers have just
// the forms that take a tag list, whose address fits one register.
const APTR *const kMain = tavro::frame::MainVector<
    EmulationIFace, TAVRO_EMULATION_SLOTS, kName, tavro::frame::Counting::Counted, S(OpenScreenVis),
    S(CloseScreenVis), S(LockScreenVis), S(UnlockScreenVis), S(BlitScreenVis), S(NoOperationVis), S(IsBoardScreenVis),
    S(VideoMemorySizeVis), S(FillScreenMemoryVis), S(ModeRequestVis), S(QueryModeVis), S(NoOperationWithArgumentVis),
    S(AnswerMinusOneVis), S(BestModeVis), S(OpenScreenTagsVis), S(OpenScreenTagListVis), S(GetScreenAttrVis),
    S(RefreshScreenVis), S(NoOperationWithTwoVis), S(LockBitMapAccessHgx), S(UnlockBitMapAccessHgx),
    S(IsBoardModeHgx), S(BestModeTagListHgx), S(BestModeTagsHgx), S(ModeRequestHgx), S(ModeRequestTagsHgx),
    S(AllocModeListTagListHgx), S(AllocModeListTagsHgx), S(FreeModeListHgx), S(ScaleArrayHgx), S(GetBitMapAttrHgx),
    S(GetModeAttrHgx), S(ReadRGBPixelHgx), S(WriteRGBPixelHgx), S(ReadArrayHgx), S(WriteArrayHgx), S(MoveAreaHgx),
    S(WriteArrayLayerHgx), S(InvertRectHgx), S(FillRectRGBHgx), S(DrawWithHookTagListHgx), S(DrawWithHookTagsHgx),
    S(VideoControlTagListHgx), S(VideoControlTagsHgx), S(LockBitMapTagListHgx), S(LockBitMapTagsHgx),
    S(UnlockBitMapHgx), S(CreateVideoLayerTagListCvid), S(CreateVideoLayerTagsCvid), S(DeleteVideoLayerCvid),
    S(AttachVideoLayerTagListCvid), S(AttachVideoLayerTagsCvid), S(DetachVideoLayerCvid),
    S(GetVideoLayerAttrCvid), S(LockVideoLayerCvid), S(UnlockVideoLayerCvid), S(SetVideoLayerAttrsTagListCvid),
    S(SetVideoLayerAttrsTagsCvid), S(UnlockBitMapTagListHgx), S(UnlockBitMapTagsHgx), S(ExtractColorHgx),
    S(WriteLutArrayHgx), S(WriteAlphaArrayHgx), S(BlitAlphaTemplateHgx)>;
#undef S

// Each record names the least version wanted and the variable that receives the interface; the
// empty record ends the list. The graphics core is left out on purpose of order: FindAll looks for
// it at an open, so its absence fails that open, not the loading.
const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &INewlib},
    {.name = "intuition.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {.name = "utility.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IUtility},
    {.name = "layers.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &ILayers},
    {.name = "gadtools.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGadTools},
    {.name = "OmbraAPI.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IOmbraAPI},
    {}};

// The version stands in versionText, in version and revision, and in idString, and the four must
// be changed together. The base is a plain FrameBase because all state is in this file's globals.
// Since the core copies function pointers from this library into others, unloading it would leave
// them pointing at freed code, hence neverExpunge.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: emulation.library 53.1 (14.4.2012)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .dependencies = kNeeds,
    .init = nullptr,
    .open = Open,
    .idString = "emulation.library 53.1 (14.4.2012)\r\n",
    .neverExpunge = true,
};

} // namespace
} // namespace emulation

// Stands outside the namespaces, yet can name kSpec because the unnamed namespace is visible
// through emulation within this file.
TAVRO_MODULE(emulation::kSpec);
