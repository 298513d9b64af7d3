/*
 * Lays down the binary contract between the toolkit core and the code that calls it, and in the
 * other direction between the core and class plug-ins. One macro table holds slot number, name and
 * signature of the core's functions. It is expanded twice, first into the members of
 * KelmasterIFace and then into offset checks on those members, so that a slot number and its real
 * position cannot drift apart unnoticed. The 68k jump table is counted from the same slots. At the
 * end stand the interface through which a plug-in hands over its classes and the dispatcher type
 * such classes are called by.
 */
#ifndef KEL_KELMASTER_H
#define KEL_KELMASTER_H
// "kelmaster.library": the toolkit's core. Its "main" interface in slot order; callers
// compiled against it rely on that order. Every varargs slot takes the leading arguments
// of the array slot before it and passes the variable words on as its tag list (or, for
// KEL_Request and KEL_MakeObject, as its argument array).
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <intuition/classusr.h>
#include <kel/object.h>
#include <kel/area.h>
#include <kel/renderinfo.h>

#define KELMASTERNAME "kelmaster.library"
// OpenLibrary compares a caller's minimum with a library's version alone, never with its revision.
// A caller that depends on a newly added slot can therefore ask only for a version.
#define KELMASTER_VERSION 20
#define KELMASTER_REVISION 2344

// The method table passes these types by pointer alone, so their names are enough and the headers
// defining them need not be included. KelmasterIFace is named here too because it is still
// incomplete while its own members are declared with it as a template argument.
struct KelmasterIFace;
struct RastPort;
struct Region;
struct TextFont;
struct TextAttr;
struct BitMap;
struct ColorMap;
struct ViewPort;
struct IntuiMessage;
struct Window;
struct Hook;
struct BitMapHeader;
struct ConfigItem;
struct KEL_PrefsWriteHandle;
struct RDArgs;

// F(slot, name, signature): a function; V(...): the varargs twin of the slot before it;
// R(first, last): reserved slots.
#define TAVRO_KELMASTER_METHODS(F, V, R) \
    F(4, KEL_NewObjectA, Object *(CONST_STRPTR, const struct TagItem *)) \
    V(5, KEL_NewObject, Object *(CONST_STRPTR, ...)) \
    F(6, KEL_DisposeObject, void(Object *)) \
    F(7, KEL_RequestA, LONG(Object *, Object *, ULONG, CONST_STRPTR, CONST_STRPTR, CONST_STRPTR, const ULONG *)) \
    V(8, KEL_Request, LONG(Object *, Object *, ULONG, CONST_STRPTR, CONST_STRPTR, CONST_STRPTR, ...)) \
    F(9, KEL_AllocAslRequest, APTR(ULONG, const struct TagItem *)) \
    V(10, KEL_AllocAslRequestTags, APTR(ULONG, ...)) \
    F(11, KEL_AslRequest, BOOL(APTR, const struct TagItem *)) \
    V(12, KEL_AslRequestTags, BOOL(APTR, ...)) \
    F(13, KEL_FreeAslRequest, void(APTR)) \
    F(14, KEL_Error, LONG()) \
    F(15, KEL_SetError, LONG(LONG)) \
    F(16, KEL_GetClass, KELP_Class *(CONST_STRPTR)) \
    F(17, KEL_FreeClass, void(KELP_Class *)) \
    F(18, KEL_RequestIDCMP, void(Object *, ULONG)) \
    F(19, KEL_RejectIDCMP, void(Object *, ULONG)) \
    F(20, KEL_Redraw, void(Object *, ULONG)) \
    F(21, KEL_CreateCustomClass, struct KEL_CustomClass *(struct Library *, CONST_STRPTR, struct KEL_CustomClass *, LONG, APTR)) \
    F(22, KEL_DeleteCustomClass, BOOL(struct KEL_CustomClass *)) \
    F(23, KEL_MakeObjectA, Object *(LONG, const ULONG *)) \
    V(24, KEL_MakeObject, Object *(LONG, ...)) \
    F(25, KEL_Layout, BOOL(Object *, LONG, LONG, LONG, LONG, ULONG)) \
    F(26, KELP_AllocMem, APTR(ULONG)) \
    F(27, KELP_FreeMem, void(APTR, ULONG)) \
    F(28, KELP_AllocVec, APTR(ULONG)) \
    F(29, KELP_FreeVec, void(APTR)) \
    F(30, KEL_ObtainPen, LONG(struct KEL_RenderInfo *, CONST_STRPTR, ULONG)) \
    F(31, KEL_ReleasePen, void(struct KEL_RenderInfo *, LONG)) \
    F(32, KEL_AddClipping, APTR(struct KEL_RenderInfo *, WORD, WORD, WORD, WORD)) \
    F(33, KEL_RemoveClipping, void(struct KEL_RenderInfo *, APTR)) \
    F(34, KEL_AddClipRegion, APTR(struct KEL_RenderInfo *, struct Region *)) \
    F(35, KEL_RemoveClipRegion, void(struct KEL_RenderInfo *, APTR)) \
    F(36, KEL_BeginRefresh, BOOL(struct KEL_RenderInfo *, ULONG)) \
    F(37, KEL_EndRefresh, void(struct KEL_RenderInfo *, ULONG)) \
    F(38, KELP_GetImage, KEL_ImageHandle(struct KEL_RenderInfo *, CONST_STRPTR, ULONG)) \
    F(39, KELP_ReleaseImage, void(KEL_ImageHandle)) \
    F(40, KEL_Show, BOOL(Object *)) \
    F(41, KEL_Hide, BOOL(Object *)) \
    F(42, KEL_LayoutObj, BOOL(Object *, LONG, LONG, LONG, LONG, ULONG)) \
    F(43, KEL_Offset, void(Object *, LONG, LONG)) \
    F(44, KELP_GetVirtualRect, void(Object *, LONG *)) \
    F(45, KELP_IsInVirtualRect, BOOL(Object *, const LONG *)) \
    F(46, KELP_ReadConfigItem, struct ConfigItem *(ULONG)) \
    F(47, KELP_TestDebug, ULONG(ULONG)) \
    F(48, KELP_GetApplistObject, Object *()) \
    R(49, 49) \
    F(50, KELP_GetMasterConfigObject, Object *()) \
    R(51, 53) \
    F(54, KELP_GetConfigItemStructure, struct ConfigItem *()) \
    F(55, KELP_GetCclistObject, Object *()) \
    F(56, KELP_ShowClipped, BOOL(Object *, const LONG *)) \
    F(57, KELP_AllocVecPooled, APTR(APTR, ULONG)) \
    F(58, KELP_FreeVecPooled, void(APTR, APTR)) \
    F(59, KELP_GetRenderInfo, struct KEL_RenderInfo *(struct Screen *, Object *)) \
    F(60, KELP_FreeRenderInfo, void(struct KEL_RenderInfo *)) \
    F(61, KELP_GetFrameAttr, LONG(struct KEL_RenderInfo *, ULONG, ULONG)) \
    F(62, KELP_DrawFrame, void(struct KEL_RenderInfo *, ULONG, LONG, LONG, LONG, LONG, ULONG)) \
    F(63, KELP_ScrollRaster, LONG(struct RastPort *, LONG, LONG, LONG, LONG, LONG, LONG)) \
    F(64, KELP_IMsgToChar, LONG(const struct IntuiMessage *, ULONG, ULONG)) \
    F(65, KELP_ParseVersionString, BOOL(CONST_STRPTR, STRPTR, ULONG, STRPTR *, STRPTR *, STRPTR *, STRPTR *)) \
    F(66, KELP_DrawImage, ULONG(struct KEL_RenderInfo *, KEL_ImageHandle, LONG, LONG, LONG, LONG, ULONG, LONG, LONG, LONG, LONG)) \
    F(67, KELP_GetImageAttr, ULONG(ULONG, ULONG, struct KEL_RenderInfo *)) \
    F(68, KELP_TestIntuiMsg, LONG(Object *, const struct IntuiMessage *)) \
    F(69, KELP_GetCPUOptLevel, CONST_STRPTR()) \
    F(70, KELP_ExportNumber, ULONG(Object *, Msg, ULONG)) \
    F(71, KELP_ExportString, ULONG(Object *, Msg, ULONG)) \
    F(72, KELP_ImportNumber, ULONG(Object *, Msg, ULONG)) \
    F(73, KELP_ImportString, ULONG(Object *, Msg, ULONG)) \
    F(74, KELP_TextDimA, ULONG(struct KEL_RenderInfo *, struct TextFont *, CONST_STRPTR, LONG, CONST_STRPTR, const struct TagItem *)) \
    V(75, KELP_TextDim, ULONG(struct KEL_RenderInfo *, struct TextFont *, CONST_STRPTR, LONG, CONST_STRPTR, ...)) \
    F(76, KELP_TextPrint, void(struct KEL_RenderInfo *, LONG, LONG, LONG, LONG, CONST_STRPTR, LONG, CONST_STRPTR, ULONG)) \
    F(77, KELP_AppObject, Object *()) \
    F(78, KELP_HandleLockedStuff, BOOL(struct Window *, APTR, struct Hook *, struct Hook *, struct Hook *, struct Hook *, ULONG, Object *)) \
    R(79, 79) \
    F(80, KELP_ReadPrefs, BOOL(CONST_STRPTR, Object *, Object *, Object *)) \
    F(81, KELP_WritePrefs, BOOL(CONST_STRPTR, Object *, Object *, Object *)) \
    F(82, KELP_OpenPrefsWrite, struct KEL_PrefsWriteHandle *(CONST_STRPTR)) \
    F(83, KELP_ClosePrefsWrite, void(struct KEL_PrefsWriteHandle *)) \
    R(84, 84) \
    F(85, KELP_AskMinMax, ULONG(Object *)) \
    F(86, KELP_Setup, BOOL(Object *, struct KEL_RenderInfo *)) \
    F(87, KELP_Cleanup, ULONG(Object *)) \
    F(88, KELP_GetKRIBuffer, struct KEL_RenderInfo *(struct KEL_RenderInfo **, APTR, LONG, LONG, ULONG)) \
    F(89, KELP_HandleDrag, Object *(Object *, APTR, Object *, LONG, LONG)) \
    F(90, KELP_ReadArgsString, struct RDArgs *(CONST_STRPTR, CONST_STRPTR, LONG *)) \
    F(91, KELP_FreeArgs, void(struct RDArgs *)) \
    F(92, KELP_CRC32, ULONG(const void *, ULONG)) \
    F(93, KELP_GetFrame, const UBYTE *(ULONG)) \
    F(94, KELP_DrawDisablePattern, void(struct KEL_RenderInfo *, LONG, LONG, LONG, LONG)) \
    F(95, KELP_AllocBitMap, struct BitMap *(ULONG, ULONG, ULONG, ULONG, struct BitMap *)) \
    F(96, KELP_FreeBitMap, void(struct BitMap *)) \
    F(97, KELP_GetBitMapAttr, ULONG(struct BitMap *, ULONG)) \
    F(98, KELP_CloneBitMap, struct BitMap *(struct BitMap *, struct BitMap *)) \
    F(99, KELP_RemapBitMap, struct BitMap *(struct BitMap *, ULONG, const UBYTE *)) \
    F(100, KELP_MaskBitMap, struct BitMap *(struct BitMap *)) \
    F(101, KELP_GetMBR, struct BitMap *(struct KEL_RenderInfo *, const struct BitMapHeader *, const UBYTE *, struct BitMap **)) \
    F(102, KELP_ParseImageParams, STRPTR(CONST_STRPTR, APTR)) \
    F(103, KELP_ProcessImageParams, void()) \
    F(104, KELP_SetRGB32, void(struct ViewPort *, ULONG, ULONG, ULONG, ULONG)) \
    F(105, KELP_GetRGB32, void(struct ColorMap *, ULONG, ULONG *)) \
    F(106, KELP_StringToRGB, BOOL(CONST_STRPTR, ULONG *)) \
    F(107, KELP_ParseGradientParams, ULONG(CONST_STRPTR, APTR)) \
    F(108, KELP_OpenFont, struct TextFont *(CONST_STRPTR, const struct TextAttr *, ULONG *)) \
    F(109, KELP_CloseFont, void(struct TextFont *)) \
    F(110, KELP_ObtainBestPenA, LONG(struct ColorMap *, ULONG, ULONG, ULONG, const struct TagItem *)) \
    V(111, KELP_ObtainBestPen, LONG(struct ColorMap *, ULONG, ULONG, ULONG, ...)) \
    F(112, KELP_SetFont, void(struct RastPort *, struct TextFont *))

// One more than the highest slot, since counting starts at 0 and includes the four head slots
// ahead of the table. With slot 112 last this gives 113, and a structure of 60 + 113 * 4 = 512
// bytes. A function appended at slot 113 raises this to 114; the size check below fails if the two
// disagree.
#define TAVRO_KELMASTER_SLOTS 113

// Used for plain functions and varargs twins alike, as both fill one slot. The signature arrives
// as a single macro argument because its commas lie inside parentheses. The slot number is part of
// the member's type, so two functions with the same signature still have different types.
#define TAVRO_KELMASTER_MEMBER(slot, name, sig) tavro::Method<slot, struct KelmasterIFace, sig> name;
// Both ends count, hence the + 1: R(49, 49) gives one pointer, R(51, 53) gives Reserved51[3], 12
// bytes. The first number is pasted into the member name, so it must be a plain literal in the
// table.
#define TAVRO_KELMASTER_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];
// Callers find a function by its distance from the start, so an entry can be neither removed nor
// moved without shifting those behind it. A slot that loses its function has to stay as a reserved
// one.
TAVRO_PACK_BEGIN
struct KelmasterIFace {
    // This header takes 60 bytes, which puts slot n at 60 + 4 * n.
    struct InterfaceData Data;
    // Slots 0 to 3 are written out by hand; the table starts at 4.
    ULONG (*LibObtain)(struct KelmasterIFace *Self);
    ULONG (*LibRelease)(struct KelmasterIFace *Self);
    // Empty2 and Empty3 keep slots 2 and 3 occupied. Without one of them KEL_NewObjectA would move
    // from 76 to 72, and everything after it by the same 4 bytes.
    APTR Empty2;
    APTR Empty3;
    TAVRO_KELMASTER_METHODS(TAVRO_KELMASTER_MEMBER, TAVRO_KELMASTER_MEMBER, TAVRO_KELMASTER_RESERVED)
};
// The second expansion compares each named member with the position its slot number demands.
// Reserved runs are not checked themselves, but a wrong length shows at the next function: with
// R(51, 52), slot 54 would land at 272 instead of 276.
TAVRO_PACK_END
#define TAVRO_KELMASTER_CHECK(slot, name, sig) TAVRO_OFFSET(KelmasterIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_KELMASTER_NOCHECK(first, last)
TAVRO_KELMASTER_METHODS(TAVRO_KELMASTER_CHECK, TAVRO_KELMASTER_CHECK, TAVRO_KELMASTER_NOCHECK)
TAVRO_LAYOUT(KelmasterIFace, IFACE_SLOT_OFFSET(TAVRO_KELMASTER_SLOTS));
// Literal numbers for the first and last function, 60 + 4 * 4 and 60 + 112 * 4. The checks above
// take their expected value from IFACE_SLOT_OFFSET, so a change to that macro could pass there
// when the members moved along with it; these two would still fail.
TAVRO_OFFSET(KelmasterIFace, KEL_NewObjectA, 76);
TAVRO_OFFSET(KelmasterIFace, KELP_SetFont, 508);

// 68k callers: the jump table below the base, the first toolkit function at -30 and
// each further non-varargs slot 6 bytes lower. Arguments arrive in D0-D7, then A0-A5,
// in the order of the function's arguments; the result comes back in D0.
#define KELMASTER_68K_FIRST (-30)
// Slots 4 to 112 are 109, less the 7 varargs twins. Reserved slots are counted and keep their 6
// bytes. KEL_DisposeObject, slot 6, is thus the second entry at -36, and KELP_SetFont the last at
// -30 - 101 * 6 = -636. Appending a plain function raises this count together with the slot count;
// appending a varargs twin raises the slot count alone.
#define KELMASTER_68K_ENTRIES 102

// What a class plug-in offers as the first function of its "main" interface.
struct KCCIFace {
    struct InterfaceData Data;
    // These four fill slots 0 to 3, the same places as the head of KelmasterIFace, and push
    // KCC_Query to slot 4.
    ULONG (*Obtain)(struct KCCIFace *Self);
    ULONG (*Release)(struct KCCIFace *Self);
    void (*Expunge)(struct KCCIFace *Self);
    struct Interface *(*Clone)(struct KCCIFace *Self);
    // The core and a separately built plug-in share this position and signature, so neither can
    // change on one side alone.
    struct KEL_CustomClass *(*KCC_Query)(struct KCCIFace *Self, ULONG which);
};
// 60 bytes of header plus four pointers: 76, the same offset as KEL_NewObjectA in the core's own
// interface.
TAVRO_OFFSET(KCCIFace, KCC_Query, 76);
// Values for the which argument of KCC_Query. One function serves both requests, so a plug-in
// tells them apart by this number only.
#define KCCQUERY_CLASS 0
#define KCCQUERY_SETTINGSCLASS 1

// A custom class's dispatcher: the class, the object, the message and the creating
// library's base (meaningless for a class without library).
typedef ULONG (*KEL_CustomDispatcher)(KELP_Class *cl, Object *obj, Msg msg, struct Library *base);

#endif
