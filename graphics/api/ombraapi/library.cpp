// OmbraAPI.library's frame: the platform libraries it opens when it is loaded, the
// graphics core it opens on the first open and keeps for its life, its "main" interface
// and the 68k jump table with each operation's registers.
#include "ombraapi_private.h"
#include <tavro/frame.h>
#include <exec/emulation.h>
#include <cstddef>

namespace ombraapi {

// Programs reach the operations by two routes: native ones through the slots of the "main"
// interface, 68k ones through a jump table whose cells lead to small functions that unpack
// registers and call the same interface methods. The library pointers here are shared by the whole
// library. The dependency table names the variables for the platform interfaces, while Open fills
// the two graphics core pointers, so operations that use the core count on a successful open
// first.
GfxIFace *IGraphics = nullptr;
LayersIFace *ILayers = nullptr;
IntuitionIFace *IIntuition = nullptr;
UtilityIFace *IUtility = nullptr;
GadToolsIFace *IGadTools = nullptr;
Interface *INewlib = nullptr;
// Set together with gVidcore by Open and never cleared after that. Code such as RenderHold calls
// through it without a null check.
VidcoreIFace *IVidcore = nullptr;
VidcoreBase *gVidcore = nullptr;

namespace {

// The frame has to stay the first member, because Open receives a FrameBase pointer and casts it
// to this type.
struct OmbraBase {
    struct FrameBase frame;
    Library *vidcoreBase; // once the first open has succeeded
};

constexpr char kName[] = "OmbraAPI.library";
constexpr UWORD kCoreVersion = 53, kCoreNewestRefused = 5; // 53.6 or newer

// Opened on the first open: a core too old for the board records read here refuses it,
// and the next open tries again.
BOOL Open(FrameBase *frame) {
    auto *base = reinterpret_cast<OmbraBase *>(frame);
    // Later opens stop here, so the library holds a single open of the core however many callers
    // it has.
    if (base->vidcoreBase) return TRUE;
    Library *core = IExec->OpenLibrary(VIDCORE_NAME, kCoreVersion);
    // OpenLibrary already refuses anything below version 53, so the revision matters only within
    // version 53: 53.5 is refused, 53.6 passes, and 54.0 passes because its version differs.
    if (core && (core->lib_Version != kCoreVersion || core->lib_Revision > kCoreNewestRefused)) {
        auto *iface = reinterpret_cast<VidcoreIFace *>(IExec->GetInterface(core, "main", 1, nullptr));
        if (iface) {
            // The base and both globals are set only once the interface is in hand, so a failed
            // attempt leaves no half-filled state behind.
            base->vidcoreBase = core;
            gVidcore = reinterpret_cast<VidcoreBase *>(core);
            IVidcore = iface;
            return TRUE;
        }
    }
    // Reached when the core is too old or has no "main" interface. Closing it balances the
    // OpenLibrary above, and vidcoreBase is still null, which is what lets the next open try
    // again.
    if (core) IExec->CloseLibrary(core);
    return FALSE;
}

BOOL Init(FrameBase *) {
    IVidcore = nullptr;
    gVidcore = nullptr;
    return TRUE;
}

// ---- the 68k entries: each reads its operation's registers ----
Self *MainOf(const Regs68k *r) {
    // A 68k library call carries the library base in A6, and the native interface is found from
    // that base.
    return reinterpret_cast<Self *>(tavro::frame::MainOfLibrary(reinterpret_cast<Library *>(r->a[6])));
}
template <typename T> T *Ptr(ULONG v) { return reinterpret_cast<T *>(v); }
// Coordinates and sizes count as signed 16-bit values, so whatever the caller left in the upper
// half of the register is dropped: 0x1234FFFF becomes -1, and 0x00018000 becomes -32768.
LONG Word(ULONG v) { return LONG(WORD(v & 0xFFFF)); }

ULONG AllocBitMap68k(Regs68k *r) {
    // Width and height go through as full 32-bit values, not through Word, so 0x10000 meets the
    // size limit in ApiAllocBitMap and is refused instead of wrapping to 0. The format comes in
    // D7, not in the next free data register.
    return ULONG(MainOf(r)->ApiAllocBitMap(r->d[0], r->d[1], r->d[2], r->d[3], Ptr<BitMap>(r->a[0]), r->d[7]));
}
ULONG FreeBitMap68k(Regs68k *r) { MainOf(r)->ApiFreeBitMap(Ptr<BitMap>(r->a[0])); return 0; }
ULONG GetBitMapAttr68k(Regs68k *r) { return MainOf(r)->ApiGetBitMapAttr(Ptr<BitMap>(r->a[0]), r->d[0]); }
ULONG LockBitMap68k(Regs68k *r) {
    // D0 is the size of the caller's info structure, which decides how much ApiLockBitMap may fill
    // in.
    return MainOf(r)->ApiLockBitMap(Ptr<BitMap>(r->a[0]), Ptr<ApiRenderInfo>(r->a[1]), r->d[0]);
}
ULONG UnlockBitMap68k(Regs68k *r) { MainOf(r)->ApiUnlockBitMap(Ptr<BitMap>(r->a[0]), r->d[0]); return 0; }
ULONG BestMode68k(Regs68k *r) { return MainOf(r)->ApiBestModeTagList(Ptr<TagItem>(r->a[0])); }
ULONG RequestMode68k(Regs68k *r) { return MainOf(r)->ApiRequestModeTagList(Ptr<TagItem>(r->a[0])); }
ULONG AllocModeList68k(Regs68k *r) { return ULONG(MainOf(r)->ApiAllocModeListTagList(Ptr<TagItem>(r->a[0]))); }
ULONG FreeModeList68k(Regs68k *r) { MainOf(r)->ApiFreeModeList(Ptr<List>(r->a[0])); return 0; }
ULONG GetModeAttr68k(Regs68k *r) { return MainOf(r)->ApiGetModeAttr(r->d[0], r->d[1]); }
ULONG OpenScreen68k(Regs68k *r) { return ULONG(MainOf(r)->ApiOpenScreenTagList(Ptr<TagItem>(r->a[0]))); }
ULONG CloseScreen68k(Regs68k *r) { return ULONG(MainOf(r)->ApiCloseScreen(Ptr<Screen>(r->a[0]))); }
ULONG WritePixelArray68k(Regs68k *r) {
    MainOf(r)->ApiWritePixelArray(Ptr<ApiRenderInfo>(r->a[0]), Word(r->d[0]), Word(r->d[1]), Ptr<RastPort>(r->a[1]),
                                  Word(r->d[2]), Word(r->d[3]), Word(r->d[4]), Word(r->d[5]));
    return 0;
}
ULONG ReadPixelArray68k(Regs68k *r) {
    MainOf(r)->ApiReadPixelArray(Ptr<ApiRenderInfo>(r->a[0]), Word(r->d[0]), Word(r->d[1]), Ptr<RastPort>(r->a[1]),
                                 Word(r->d[2]), Word(r->d[3]), Word(r->d[4]), Word(r->d[5]));
    return 0;
}
ULONG WritePixel68k(Regs68k *r) {
    // The rastport is in A1 here and in the other drawing calls. The colour in D2 keeps all 32
    // bits, while the coordinates are cut to words.
    MainOf(r)->ApiWritePixel(Ptr<RastPort>(r->a[1]), Word(r->d[0]), Word(r->d[1]), r->d[2]);
    return 0;
}
ULONG ReadPixel68k(Regs68k *r) { return MainOf(r)->ApiReadPixel(Ptr<RastPort>(r->a[1]), Word(r->d[0]), Word(r->d[1])); }
ULONG RectFill68k(Regs68k *r) {
    MainOf(r)->ApiRectFill(Ptr<RastPort>(r->a[1]), Word(r->d[0]), Word(r->d[1]), Word(r->d[2]), Word(r->d[3]), r->d[4]);
    return 0;
}
ULONG WriteTrueColor68k(Regs68k *r) {
    MainOf(r)->ApiWriteTrueColorData(Ptr<ApiTrueColorInfo>(r->a[0]), Word(r->d[0]), Word(r->d[1]),
                                     Ptr<RastPort>(r->a[1]), Word(r->d[2]), Word(r->d[3]), Word(r->d[4]),
                                     Word(r->d[5]));
    return 0;
}
ULONG ReadTrueColor68k(Regs68k *r) {
    MainOf(r)->ApiReadTrueColorData(Ptr<ApiTrueColorInfo>(r->a[0]), Word(r->d[0]), Word(r->d[1]),
                                    Ptr<RastPort>(r->a[1]), Word(r->d[2]), Word(r->d[3]), Word(r->d[4]),
                                    Word(r->d[5]));
    return 0;
}
ULONG OpenPip68k(Regs68k *r) { return ULONG(MainOf(r)->ApiOpenPip(Ptr<TagItem>(r->a[0]))); }
ULONG ClosePip68k(Regs68k *r) { return ULONG(MainOf(r)->ApiClosePip(Ptr<Window>(r->a[0]))); }
ULONG SetPipAttrs68k(Regs68k *r) { return MainOf(r)->ApiSetPipAttrs(Ptr<Window>(r->a[0]), Ptr<TagItem>(r->a[1])); }
ULONG GetPipAttrs68k(Regs68k *r) { return MainOf(r)->ApiGetPipAttrs(Ptr<Window>(r->a[0]), Ptr<TagItem>(r->a[1])); }
ULONG GetPipMsg68k(Regs68k *r) { return ULONG(MainOf(r)->ApiGetPipMsg(Ptr<MsgPort>(r->a[0]))); }
// The message is taken from A1, whereas GetPipMsg68k takes its port from A0.
ULONG ReplyPipMsg68k(Regs68k *r) { MainOf(r)->ApiReplyPipMsg(Ptr<Message>(r->a[1])); return 0; }
ULONG QueryGlobal68k(Regs68k *r) { return ULONG(MainOf(r)->ApiQueryGlobalTagList(Ptr<TagItem>(r->a[0]))); }
// A result of -1, given for a board number that does not exist, reaches the 68k caller as
// 0xFFFFFFFF in D0.
ULONG QueryBoard68k(Regs68k *r) { return ULONG(MainOf(r)->ApiQueryBoardTagList(r->d[0], Ptr<TagItem>(r->a[0]))); }
ULONG EncodeColor68k(Regs68k *r) { return MainOf(r)->ApiEncodeColor(r->d[0], r->d[1]); }

// Joins an operation's name to its 68k function and names the resulting cell. The kind must agree
// with the native method: where it is TRAPTYPE_NORESULT, the function's return of 0 only satisfies
// the common signature.
#define CELL(name, kind) TAVRO_TRAP68K(name##Cell, kind, name##68k)
CELL(AllocBitMap, TRAPTYPE_RESULT);
CELL(FreeBitMap, TRAPTYPE_NORESULT);
CELL(GetBitMapAttr, TRAPTYPE_RESULT);
CELL(LockBitMap, TRAPTYPE_RESULT);
CELL(UnlockBitMap, TRAPTYPE_NORESULT);
CELL(BestMode, TRAPTYPE_RESULT);
CELL(RequestMode, TRAPTYPE_RESULT);
CELL(AllocModeList, TRAPTYPE_RESULT);
CELL(FreeModeList, TRAPTYPE_NORESULT);
CELL(GetModeAttr, TRAPTYPE_RESULT);
CELL(OpenScreen, TRAPTYPE_RESULT);
CELL(CloseScreen, TRAPTYPE_RESULT);
CELL(WritePixelArray, TRAPTYPE_NORESULT);
CELL(ReadPixelArray, TRAPTYPE_NORESULT);
CELL(WritePixel, TRAPTYPE_NORESULT);
CELL(ReadPixel, TRAPTYPE_RESULT);
CELL(RectFill, TRAPTYPE_NORESULT);
CELL(WriteTrueColor, TRAPTYPE_NORESULT);
CELL(ReadTrueColor, TRAPTYPE_NORESULT);
CELL(OpenPip, TRAPTYPE_RESULT);
CELL(ClosePip, TRAPTYPE_RESULT);
CELL(SetPipAttrs, TRAPTYPE_RESULT);
CELL(GetPipAttrs, TRAPTYPE_RESULT);
CELL(GetPipMsg, TRAPTYPE_RESULT);
CELL(ReplyPipMsg, TRAPTYPE_NORESULT);
CELL(QueryGlobal, TRAPTYPE_RESULT);
CELL(QueryBoard, TRAPTYPE_RESULT);
CELL(EncodeColor, TRAPTYPE_RESULT);
#undef CELL

using tavro::frame::Cell68k;
// Slot order without the varargs forms and the two on-board lock calls.
const APTR *const k68k = tavro::frame::Jump68k<
    Cell68k<&AllocBitMapCell>, Cell68k<&FreeBitMapCell>, Cell68k<&GetBitMapAttrCell>, Cell68k<&LockBitMapCell>,
    Cell68k<&UnlockBitMapCell>, Cell68k<&BestModeCell>, Cell68k<&RequestModeCell>, Cell68k<&AllocModeListCell>,
    Cell68k<&FreeModeListCell>, Cell68k<&GetModeAttrCell>, Cell68k<&OpenScreenCell>, Cell68k<&CloseScreenCell>,
    Cell68k<&WritePixelArrayCell>, Cell68k<&ReadPixelArrayCell>, Cell68k<&WritePixelCell>, Cell68k<&ReadPixelCell>,
    Cell68k<&RectFillCell>, Cell68k<&WriteTrueColorCell>, Cell68k<&ReadTrueColorCell>, Cell68k<&OpenPipCell>,
    Cell68k<&ClosePipCell>, Cell68k<&SetPipAttrsCell>, Cell68k<&GetPipAttrsCell>, Cell68k<&GetPipMsgCell>,
    Cell68k<&ReplyPipMsgCell>, Cell68k<&QueryGlobalCell>, Cell68k<&QueryBoardCell>, Cell68k<&EncodeColorCell>>::table;

#define S(member) TAVRO_SLOT(OmbraAPIIFace, member, member)
// Callers find methods by position, so this order must match the interface declaration. It has 39
// entries: the 28 of the 68k table, nine varargs forms and the two on-board lock calls.
const APTR *const kMain = tavro::frame::MainVector<
    OmbraAPIIFace, TAVRO_OMBRAAPI_SLOTS, kName, tavro::frame::Counting::Counted, S(ApiAllocBitMap), S(ApiFreeBitMap),
    S(ApiGetBitMapAttr), S(ApiLockBitMap), S(ApiUnlockBitMap), S(ApiBestModeTagList), S(ApiBestModeTags),
    S(ApiRequestModeTagList), S(ApiRequestModeTags), S(ApiAllocModeListTagList), S(ApiAllocModeListTags),
    S(ApiFreeModeList), S(ApiGetModeAttr), S(ApiOpenScreenTagList), S(ApiOpenScreenTags), S(ApiCloseScreen),
    S(ApiWritePixelArray), S(ApiReadPixelArray), S(ApiWritePixel), S(ApiReadPixel), S(ApiRectFill),
    S(ApiWriteTrueColorData), S(ApiReadTrueColorData), S(ApiOpenPip), S(ApiOpenPipTags), S(ApiClosePip),
    S(ApiSetPipAttrs), S(ApiSetPipAttrsTags), S(ApiGetPipAttrs), S(ApiGetPipAttrsTags), S(ApiGetPipMsg),
    S(ApiReplyPipMsg), S(ApiQueryGlobalTagList), S(ApiQueryGlobalTags), S(ApiQueryBoardTagList),
    S(ApiQueryBoardTags), S(ApiEncodeColor), S(ApiLockBitMapOnBoard), S(ApiUnlockBitMapOnBoard)>;
#undef S

constexpr ULONG kNoNewlib = 0x0003800E;
// Each entry names the global that receives its interface, and the empty entry ends the list. The
// graphics core is left out on purpose of loading: without it the library still loads, and only
// the open fails. Newlib alone carries an alert code.
const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &INewlib,
     .alert = kNoNewlib},
    {.name = "intuition.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGraphics},
    {.name = "utility.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IUtility},
    {.name = "layers.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &ILayers},
    {.name = "gadtools.library", .version = 39, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IGadTools},
    {}};

// The version appears four times, as numbers and inside both strings, and these must change
// together. baseSize covers OmbraBase, not just the frame, so that vidcoreBase has room. Since the
// library is never expunged, nothing here has to give back the core or its interface.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: OmbraAPI.library 53.4 (14.4.2012)",
    .version = 53,
    .revision = 4,
    .baseSize = sizeof(OmbraBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .dependencies = kNeeds,
    .init = Init,
    .open = Open,
    .idString = "OmbraAPI.library 53.4 (14.4.2012)\r\n",
    .neverExpunge = true,
};

} // namespace
} // namespace ombraapi

// Stands outside the namespaces and hands the frame the one record from which it builds the
// library.
TAVRO_MODULE(ombraapi::kSpec);
