// The "main" interface of kelmaster.library in slot order, its varargs twins and the 68k
// jump table. Every slot forwards its arguments unchanged to the function it names.
#include "kelmaster_private.h"
#include "main_interface.h"
#include "../render/render.h"
#include "utility_helpers.h"
#include "../settings/config_items.h"
#include "../requesters/requesters.h"
#include "../render/locked_layer.h"
#include "../dragdrop/drag_drop.h"
#include <tavro/tagwalk.h>
#include <stdarg.h>
#include <stdlib.h>

namespace kelmaster {
namespace {

// A slot's function: the interface argument dropped, everything else passed on.
template <auto F> struct Forward;
// The specialization takes a function pointer apart into its result R and parameter types A, so
// call gets a matching signature without one being written by hand. The primary template is only
// declared, so anything but a plain function pointer fails to compile here. F is a template
// argument and not a run-time value, so each forwarded function has a call of its own whose
// address can stand in a slot.
template <typename R, typename... A, R (*F)(A...)> struct Forward<F> {
    // A static member has no hidden this, so its address is an ordinary function pointer whose
    // first parameter is the interface. KELP_AllocVecPooled, which takes (APTR, ULONG), becomes
    // call(KelmasterIFace *, APTR, ULONG); KEL_Error, with an empty A, takes the interface alone.
    // The return also compiles where R is void, as for KELP_FreeVecPooled.
    static R call(KelmasterIFace *, A... a) { return F(a...); }
};

// ---- varargs twins: the variable words become the array form's last argument ----
// Tag lists are taken whatever their length; a twin whose list finds no memory fails.

// The words a requester format reads: one per conversion ("%%" reads none).
size_t FormatWords(CONST_STRPTR format) {
    // Only the number of conversions matters, as RequestVar reads every word as a ULONG; the
    // characters after the sign are not interpreted. For "%s holds %ld files, 50%% full" the count
    // is 2: one for %s, one for %ld, none for the pair.
    size_t n = 0;
    // A null format ends the loop at once and counts 0, like an empty one.
    for (const char *p = format; p && *p; p++) {
        if (*p != '%') continue;
        // The pair has to be stepped over as a whole. Otherwise its second sign would be looked at
        // again, and in "50%% full" it would count as a conversion that has no argument behind it.
        if (p[1] == '%') {
            p++;
            continue;
        }
        // A single percent sign at the very end has no conversion after it, so it adds nothing;
        // p[1] is then the closing zero, which is still within the string.
        if (p[1]) n++;
    }
    // RequestVar both sizes its buffer and reads its arguments by this number, so the caller has
    // to pass at least one word for each conversion counted here.
    return n;
}

// KEL_MakeObject's parameters: no object type takes more than this many words.
constexpr int kMakeObjectWords = 16;

// Words is deduced from the caller's va_list and taken by reference, so this works whether the
// platform defines va_list as an array or as a plain type, and the caller's own list is the one
// that advances. The caller keeps the duty of va_start before and va_end after, and words must
// have room for count entries.
template <typename Words> void CollectWords(ULONG *words, size_t count, Words &ap) {
    // The arguments are stored in the order they were passed, which is the order the array forms
    // index them in. A count of 0 reads nothing and leaves words untouched.
    for (size_t k = 0; k < count; k++) words[k] = va_arg(ap, ULONG);
}

// This is the pattern of all the tag twins: gather the variable words into a tag list, close the
// va_list, then call the array form through the same interface. Going through self and not
// straight to the function means the call uses whatever that interface holds in the array form's
// slot.
Object *NewObjectVar(KelmasterIFace *self, CONST_STRPTR name, ...) {
    // Declared at function level so that the collected list is still there while the array form
    // runs; it must not move into a narrower scope than the final call.
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, name);
    // The first tag is fetched here and handed over separately, and collect takes the rest from
    // ap. The caller must end the list with TAG_DONE, as nothing else tells where the arguments
    // stop.
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    // Closed before the result is tested, so the early return below does not leave an open va_list
    // behind.
    va_end(ap);
    // No list could be built, so no object is made and the caller gets null, without the array
    // form having been called.
    if (!items) return 0;
    return self->KEL_NewObjectA(name, items);
}

// Unlike the tag twins, this one has no end marker among its arguments, so the format string alone
// decides how many words are read. The format must therefore be the same string the arguments were
// written for.
LONG RequestVar(KelmasterIFace *self, Object *app, Object *win, ULONG flags, CONST_STRPTR title, CONST_STRPTR buttons,
                CONST_STRPTR format, ...) {
    // Counted before any argument is read, because the buffer has to be chosen first.
    const size_t count = FormatWords(format);
    ULONG inlineWords[16];
    // Up to 16 words stay on the stack and need no allocation; a format with 17 conversions takes
    // 17 * sizeof(ULONG) bytes from the heap. A count of 0 also uses the stack array, so malloc is
    // never asked for 0 bytes and a null result can only mean that memory ran out.
    ULONG *words = count <= 16 ? inlineWords : static_cast<ULONG *>(malloc(count * sizeof(ULONG)));
    // This test stands before va_start, so there is no va_list to close on this path. The
    // requester is not shown.
    if (!words) return 0;
    va_list ap;
    va_start(ap, format);
    CollectWords(words, count, ap);
    va_end(ap);
    // The result is held in a local because the words must stay valid until KEL_RequestA returns,
    // and only then may the buffer go.
    LONG result = self->KEL_RequestA(app, win, flags, title, buttons, format, words);
    // Comparing the pointers tells which buffer was chosen above. The stack array must not reach
    // free.
    if (words != inlineWords) free(words);
    return result;
}

// The type is the last named parameter, so the tag list starts with the word right after it. The
// twin passes the type on unexamined.
APTR AllocAslRequestVar(KelmasterIFace *self, ULONG type, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, type);
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // Null here means that no requester was allocated, so there is nothing for the caller to free.
    if (!items) return 0;
    return self->KEL_AllocAslRequest(type, items);
}

// Takes a request that already exists and adds only the tags for this call; the list lives no
// longer than the call.
BOOL AslRequestVar(KelmasterIFace *self, APTR request, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, request);
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    // The request has not been touched at this point and still belongs to the caller, who has to
    // free it as usual.
    if (!items) return 0;
    return self->KEL_AslRequest(request, items);
}

// The parameters are plain words and not tags, so there is no end marker to look for and no list
// to allocate. That is why this twin has no failure path of its own: the answer is the array
// form's.
Object *MakeObjectVar(KelmasterIFace *self, LONG type, ...) {
    // The array has the same size for every type. A type that needed more than 16 parameters would
    // call for a larger kMakeObjectWords, as the type is not consulted here.
    ULONG params[kMakeObjectWords];
    va_list ap;
    va_start(ap, type);
    CollectWords(params, kMakeObjectWords, ap);
    va_end(ap);
    // The array is on this function's stack, so the pointer is good only until this call returns.
    return self->KEL_MakeObjectA(type, params);
}

// The tags begin after prefix, so a caller without a prefix still has to pass a null for it; left
// out, the first tag would be taken as the prefix.
ULONG TextDimVar(KelmasterIFace *self, KEL_RenderInfo *ri, TextFont *font, CONST_STRPTR text, LONG length,
                 CONST_STRPTR prefix, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, prefix);
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    if (!items) return 0;
    // The named arguments go on in the order they came, with the collected list last. The text is
    // not measured or checked for length here.
    return self->KELP_TextDimA(ri, font, text, length, prefix, items);
}

// The three colour parts are named parameters and reach the array form unchanged; the variable
// part starts after b and holds only tags.
LONG ObtainBestPenVar(KelmasterIFace *self, ColorMap *cm, ULONG r, ULONG g, ULONG b, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, b);
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    if (!items) return 0;
    return self->KELP_ObtainBestPenA(cm, r, g, b, items);
}

constexpr char kName[] = "kelmaster.library";

// The slots the library fills; the others answer 0 and say so.
const APTR *const kMainVector = tavro::frame::MainVector<
    KelmasterIFace, TAVRO_KELMASTER_SLOTS, kName, tavro::frame::Counting::None,
    TAVRO_SLOT(KelmasterIFace, KEL_NewObjectA, Forward<KEL_NewObjectA>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_NewObject, NewObjectVar),
    TAVRO_SLOT(KelmasterIFace, KEL_DisposeObject, Forward<KEL_DisposeObject>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_RequestA, Forward<KEL_RequestA>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_Request, RequestVar),
    TAVRO_SLOT(KelmasterIFace, KEL_AllocAslRequest, Forward<KEL_AllocAslRequest>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_AllocAslRequestTags, AllocAslRequestVar),
    TAVRO_SLOT(KelmasterIFace, KEL_AslRequest, Forward<KEL_AslRequest>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_AslRequestTags, AslRequestVar),
    TAVRO_SLOT(KelmasterIFace, KEL_FreeAslRequest, Forward<KEL_FreeAslRequest>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_Error, Forward<KEL_Error>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_SetError, Forward<KEL_SetError>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_GetClass, Forward<KEL_GetClass>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_FreeClass, Forward<KEL_FreeClass>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_RequestIDCMP, Forward<KEL_RequestIDCMP>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_RejectIDCMP, Forward<KEL_RejectIDCMP>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_Redraw, Forward<KEL_Redraw>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_CreateCustomClass, Forward<KEL_CreateCustomClass>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_DeleteCustomClass, Forward<KEL_DeleteCustomClass>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_MakeObjectA, Forward<KEL_MakeObjectA>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_MakeObject, MakeObjectVar),
    TAVRO_SLOT(KelmasterIFace, KEL_Layout, Forward<KEL_Layout>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_AllocMem, Forward<KELP_AllocMem>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_FreeMem, Forward<KELP_FreeMem>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_AllocVec, Forward<KELP_AllocVec>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_FreeVec, Forward<KELP_FreeVec>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_ObtainPen, Forward<KEL_ObtainPen>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_ReleasePen, Forward<KEL_ReleasePen>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_AddClipping, Forward<KEL_AddClipping>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_RemoveClipping, Forward<KEL_RemoveClipping>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_AddClipRegion, Forward<KEL_AddClipRegion>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_RemoveClipRegion, Forward<KEL_RemoveClipRegion>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_BeginRefresh, Forward<KEL_BeginRefresh>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_EndRefresh, Forward<KEL_EndRefresh>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetImage, Forward<KELP_GetImage>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ReleaseImage, Forward<KELP_ReleaseImage>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_Show, Forward<KEL_Show>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_Hide, Forward<KEL_Hide>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_LayoutObj, Forward<KEL_LayoutObj>::call),
    TAVRO_SLOT(KelmasterIFace, KEL_Offset, Forward<KEL_Offset>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetVirtualRect, Forward<KELP_GetVirtualRect>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_IsInVirtualRect, Forward<KELP_IsInVirtualRect>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ReadConfigItem, Forward<KELP_ReadConfigItem>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_TestDebug, Forward<KELP_TestDebug>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetApplistObject, Forward<KELP_GetApplistObject>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetMasterConfigObject, Forward<KELP_GetMasterConfigObject>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetConfigItemStructure, Forward<KELP_GetConfigItemStructure>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetCclistObject, Forward<KELP_GetCclistObject>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ShowClipped, Forward<KELP_ShowClipped>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_AllocVecPooled, Forward<KELP_AllocVecPooled>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_FreeVecPooled, Forward<KELP_FreeVecPooled>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetRenderInfo, Forward<KELP_GetRenderInfo>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_FreeRenderInfo, Forward<KELP_FreeRenderInfo>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetFrameAttr, Forward<KELP_GetFrameAttr>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_DrawFrame, Forward<KELP_DrawFrame>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ScrollRaster, Forward<KELP_ScrollRaster>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_IMsgToChar, Forward<KELP_IMsgToChar>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ParseVersionString, Forward<KELP_ParseVersionString>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_DrawImage, Forward<KELP_DrawImage>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetImageAttr, Forward<KELP_GetImageAttr>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_TestIntuiMsg, Forward<KELP_TestIntuiMsg>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetCPUOptLevel, Forward<KELP_GetCPUOptLevel>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ExportNumber, Forward<KELP_ExportNumber>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ExportString, Forward<KELP_ExportString>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ImportNumber, Forward<KELP_ImportNumber>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ImportString, Forward<KELP_ImportString>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_TextDimA, Forward<KELP_TextDimA>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_TextDim, TextDimVar),
    TAVRO_SLOT(KelmasterIFace, KELP_TextPrint, Forward<KELP_TextPrint>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_AppObject, Forward<KELP_AppObject>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_HandleLockedStuff, Forward<KELP_HandleLockedStuff>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ReadPrefs, Forward<KELP_ReadPrefs>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_WritePrefs, Forward<KELP_WritePrefs>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_OpenPrefsWrite, Forward<KELP_OpenPrefsWrite>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ClosePrefsWrite, Forward<KELP_ClosePrefsWrite>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_AskMinMax, Forward<KELP_AskMinMax>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_Setup, Forward<KELP_Setup>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_Cleanup, Forward<KELP_Cleanup>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetKRIBuffer, Forward<KELP_GetKRIBuffer>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_HandleDrag, Forward<KELP_HandleDrag>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ReadArgsString, Forward<KELP_ReadArgsString>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_FreeArgs, Forward<KELP_FreeArgs>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_CRC32, Forward<KELP_CRC32>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetFrame, Forward<KELP_GetFrame>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_DrawDisablePattern, Forward<KELP_DrawDisablePattern>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_AllocBitMap, Forward<KELP_AllocBitMap>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_FreeBitMap, Forward<KELP_FreeBitMap>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetBitMapAttr, Forward<KELP_GetBitMapAttr>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_CloneBitMap, Forward<KELP_CloneBitMap>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_RemapBitMap, Forward<KELP_RemapBitMap>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_MaskBitMap, Forward<KELP_MaskBitMap>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetMBR, Forward<KELP_GetMBR>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ParseImageParams, Forward<KELP_ParseImageParams>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ProcessImageParams, Forward<KELP_ProcessImageParams>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_SetRGB32, Forward<KELP_SetRGB32>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_GetRGB32, Forward<KELP_GetRGB32>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_StringToRGB, Forward<KELP_StringToRGB>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ParseGradientParams, Forward<KELP_ParseGradientParams>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_OpenFont, Forward<KELP_OpenFont>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_CloseFont, Forward<KELP_CloseFont>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ObtainBestPenA, Forward<KELP_ObtainBestPenA>::call),
    TAVRO_SLOT(KelmasterIFace, KELP_ObtainBestPen, ObtainBestPenVar),
    TAVRO_SLOT(KelmasterIFace, KELP_SetFont, Forward<KELP_SetFont>::call)>;

// ---- the 68k jump table: every slot from 4 on but the varargs twins ----

using tavro::frame::Reserved68k;
// Position is the contract here: 68k callers jump to fixed offsets from the library base, so
// inserting, dropping or reordering a cell would send every later call to the wrong function.
// Reserved68k holds the place of an offset without a function. KELP_GetApplistObject is the 40th
// entry, one reserved cell follows, KELP_GetMasterConfigObject is the 42nd, and after three more
// KELP_GetConfigItemStructure is the 46th. A new function has to keep all existing cells where
// they are.
const APTR *const k68kCells = tavro::frame::Jump68k<
    TAVRO_TRAP(KelmasterIFace, KEL_NewObjectA),
    TAVRO_TRAP(KelmasterIFace, KEL_DisposeObject),
    TAVRO_TRAP(KelmasterIFace, KEL_RequestA),
    TAVRO_TRAP(KelmasterIFace, KEL_AllocAslRequest),
    TAVRO_TRAP(KelmasterIFace, KEL_AslRequest),
    TAVRO_TRAP(KelmasterIFace, KEL_FreeAslRequest),
    TAVRO_TRAP(KelmasterIFace, KEL_Error),
    TAVRO_TRAP(KelmasterIFace, KEL_SetError),
    TAVRO_TRAP(KelmasterIFace, KEL_GetClass),
    TAVRO_TRAP(KelmasterIFace, KEL_FreeClass),
    TAVRO_TRAP(KelmasterIFace, KEL_RequestIDCMP),
    TAVRO_TRAP(KelmasterIFace, KEL_RejectIDCMP),
    TAVRO_TRAP(KelmasterIFace, KEL_Redraw),
    TAVRO_TRAP(KelmasterIFace, KEL_CreateCustomClass),
    TAVRO_TRAP(KelmasterIFace, KEL_DeleteCustomClass),
    TAVRO_TRAP(KelmasterIFace, KEL_MakeObjectA),
    TAVRO_TRAP(KelmasterIFace, KEL_Layout),
    TAVRO_TRAP(KelmasterIFace, KELP_AllocMem),
    TAVRO_TRAP(KelmasterIFace, KELP_FreeMem),
    TAVRO_TRAP(KelmasterIFace, KELP_AllocVec),
    TAVRO_TRAP(KelmasterIFace, KELP_FreeVec),
    TAVRO_TRAP(KelmasterIFace, KEL_ObtainPen),
    TAVRO_TRAP(KelmasterIFace, KEL_ReleasePen),
    TAVRO_TRAP(KelmasterIFace, KEL_AddClipping),
    TAVRO_TRAP(KelmasterIFace, KEL_RemoveClipping),
    TAVRO_TRAP(KelmasterIFace, KEL_AddClipRegion),
    TAVRO_TRAP(KelmasterIFace, KEL_RemoveClipRegion),
    TAVRO_TRAP(KelmasterIFace, KEL_BeginRefresh),
    TAVRO_TRAP(KelmasterIFace, KEL_EndRefresh),
    TAVRO_TRAP(KelmasterIFace, KELP_GetImage),
    TAVRO_TRAP(KelmasterIFace, KELP_ReleaseImage),
    TAVRO_TRAP(KelmasterIFace, KEL_Show),
    TAVRO_TRAP(KelmasterIFace, KEL_Hide),
    TAVRO_TRAP(KelmasterIFace, KEL_LayoutObj),
    TAVRO_TRAP(KelmasterIFace, KEL_Offset),
    TAVRO_TRAP(KelmasterIFace, KELP_GetVirtualRect),
    TAVRO_TRAP(KelmasterIFace, KELP_IsInVirtualRect),
    TAVRO_TRAP(KelmasterIFace, KELP_ReadConfigItem),
    TAVRO_TRAP(KelmasterIFace, KELP_TestDebug),
    TAVRO_TRAP(KelmasterIFace, KELP_GetApplistObject),
    Reserved68k,
    TAVRO_TRAP(KelmasterIFace, KELP_GetMasterConfigObject),
    Reserved68k,
    Reserved68k,
    Reserved68k,
    TAVRO_TRAP(KelmasterIFace, KELP_GetConfigItemStructure),
    TAVRO_TRAP(KelmasterIFace, KELP_GetCclistObject),
    TAVRO_TRAP(KelmasterIFace, KELP_ShowClipped),
    TAVRO_TRAP(KelmasterIFace, KELP_AllocVecPooled),
    TAVRO_TRAP(KelmasterIFace, KELP_FreeVecPooled),
    TAVRO_TRAP(KelmasterIFace, KELP_GetRenderInfo),
    TAVRO_TRAP(KelmasterIFace, KELP_FreeRenderInfo),
    TAVRO_TRAP(KelmasterIFace, KELP_GetFrameAttr),
    TAVRO_TRAP(KelmasterIFace, KELP_DrawFrame),
    TAVRO_TRAP(KelmasterIFace, KELP_ScrollRaster),
    TAVRO_TRAP(KelmasterIFace, KELP_IMsgToChar),
    TAVRO_TRAP(KelmasterIFace, KELP_ParseVersionString),
    TAVRO_TRAP(KelmasterIFace, KELP_DrawImage),
    TAVRO_TRAP(KelmasterIFace, KELP_GetImageAttr),
    TAVRO_TRAP(KelmasterIFace, KELP_TestIntuiMsg),
    TAVRO_TRAP(KelmasterIFace, KELP_GetCPUOptLevel),
    TAVRO_TRAP(KelmasterIFace, KELP_ExportNumber),
    TAVRO_TRAP(KelmasterIFace, KELP_ExportString),
    TAVRO_TRAP(KelmasterIFace, KELP_ImportNumber),
    TAVRO_TRAP(KelmasterIFace, KELP_ImportString),
    TAVRO_TRAP(KelmasterIFace, KELP_TextDimA),
    TAVRO_TRAP(KelmasterIFace, KELP_TextPrint),
    TAVRO_TRAP(KelmasterIFace, KELP_AppObject),
    TAVRO_TRAP(KelmasterIFace, KELP_HandleLockedStuff),
    Reserved68k,
    TAVRO_TRAP(KelmasterIFace, KELP_ReadPrefs),
    TAVRO_TRAP(KelmasterIFace, KELP_WritePrefs),
    TAVRO_TRAP(KelmasterIFace, KELP_OpenPrefsWrite),
    TAVRO_TRAP(KelmasterIFace, KELP_ClosePrefsWrite),
    Reserved68k,
    TAVRO_TRAP(KelmasterIFace, KELP_AskMinMax),
    TAVRO_TRAP(KelmasterIFace, KELP_Setup),
    TAVRO_TRAP(KelmasterIFace, KELP_Cleanup),
    TAVRO_TRAP(KelmasterIFace, KELP_GetKRIBuffer),
    TAVRO_TRAP(KelmasterIFace, KELP_HandleDrag),
    TAVRO_TRAP(KelmasterIFace, KELP_ReadArgsString),
    TAVRO_TRAP(KelmasterIFace, KELP_FreeArgs),
    TAVRO_TRAP(KelmasterIFace, KELP_CRC32),
    TAVRO_TRAP(KelmasterIFace, KELP_GetFrame),
    TAVRO_TRAP(KelmasterIFace, KELP_DrawDisablePattern),
    TAVRO_TRAP(KelmasterIFace, KELP_AllocBitMap),
    TAVRO_TRAP(KelmasterIFace, KELP_FreeBitMap),
    TAVRO_TRAP(KelmasterIFace, KELP_GetBitMapAttr),
    TAVRO_TRAP(KelmasterIFace, KELP_CloneBitMap),
    TAVRO_TRAP(KelmasterIFace, KELP_RemapBitMap),
    TAVRO_TRAP(KelmasterIFace, KELP_MaskBitMap),
    TAVRO_TRAP(KelmasterIFace, KELP_GetMBR),
    TAVRO_TRAP(KelmasterIFace, KELP_ParseImageParams),
    TAVRO_TRAP(KelmasterIFace, KELP_ProcessImageParams),
    TAVRO_TRAP(KelmasterIFace, KELP_SetRGB32),
    TAVRO_TRAP(KelmasterIFace, KELP_GetRGB32),
    TAVRO_TRAP(KelmasterIFace, KELP_StringToRGB),
    TAVRO_TRAP(KelmasterIFace, KELP_ParseGradientParams),
    TAVRO_TRAP(KelmasterIFace, KELP_OpenFont),
    TAVRO_TRAP(KelmasterIFace, KELP_CloseFont),
    TAVRO_TRAP(KelmasterIFace, KELP_ObtainBestPenA),
    TAVRO_TRAP(KelmasterIFace, KELP_SetFont)>::table;

} // namespace

// A const at namespace scope is normally private to its source file. The extern declaration in
// main_interface.h, included above, is what gives this name and the next external linkage, so
// dropping that include would make them unreachable from other files.
const APTR *const MainVector = kMainVector;
// Only the pointer is copied; the cells stay in the one table built above, whose own name is
// hidden in the unnamed namespace.
const APTR *const Vector68k = k68kCells;

} // namespace kelmaster
