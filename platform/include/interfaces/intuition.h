/*
 * Describes the method table of intuition.library as a struct whose byte positions are the
 * contract between modules. A single list macro holds slot number, name and signature; it is
 * expanded once to declare the members and once more to compare their offsets with the numbers.
 * Slot n lies at byte 60 + 4 * n, so slot 4 is at 76. A member's place comes from the order of the
 * entries and the widths of the reserved ranges, not from its number, so an entry inserted,
 * dropped or moved shifts what follows it and the comparison fails.
 */
#ifndef INTERFACES_INTUITION_H
#define INTERFACES_INTUITION_H
// intuition.library's "main" interface. The slot order is the library's interface: callers
// reach every method through it, the library reaches its own methods through it too, and a
// module may replace any slot with SetMethod (the graphics core replaces the screen-opening
// and alert methods).
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <utility/hooks.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <intuition/classes.h>
#include <intuition/classusr.h>
#include <intuition/cghooks.h>

// The members take this type as a template argument while the struct is still incomplete, so the
// name has to exist first. In the list that follows, the group headings are block comments for a
// reason: a line comment in front of a backslash would run on through the joined lines and swallow
// the remaining entries. The commas inside a signature do not split the macro argument because
// they stand within its parentheses.
struct IntuitionIFace;
// AllocRemember and FreeRemember mention this type only through a pointer to a pointer, so the
// bare declaration is enough here. Code that looks into a record needs the full definition.
struct RememberRecord;

// M(slot, name, signature); A(slot, name, other name, signature) gives one slot two names;
// R(first, last) marks reserved slots.
#define TAVRO_INTUITION_METHODS(M, A, R) \
    /* time, the base and the display */ \
    M(4, CurrentTime, void(ULONG *, ULONG *)) \
    M(5, DoubleClick, BOOL(ULONG, ULONG, ULONG, ULONG)) \
    M(6, DisplayBeep, void(struct Screen *)) \
    M(7, LockIBase, ULONG(ULONG)) \
    M(8, UnlockIBase, void(ULONG)) \
    M(9, ViewAddress, struct View *()) \
    M(10, ViewPortAddress, struct ViewPort *(const struct Window *)) \
    M(11, GetGUIAttrsA, ULONG(APTR, struct DrawInfo *, const struct TagItem *)) \
    M(12, GetGUIAttrs, ULONG(APTR, struct DrawInfo *, ...)) \
    R(13, 13) \
    M(14, ShowAlert, LONG(ULONG, CONST_STRPTR, ULONG)) \
    /* screens */ \
    M(15, CloseScreen, BOOL(struct Screen *)) \
    M(16, ScreenToFront, void(struct Screen *)) \
    M(17, ScreenToBack, void(struct Screen *)) \
    M(18, MoveScreen, void(struct Screen *, LONG, LONG)) \
    M(19, ScreenPosition, void(struct Screen *, ULONG, LONG, LONG, LONG, LONG)) \
    M(20, MakeScreen, LONG(struct Screen *)) \
    M(21, RethinkDisplay, LONG()) \
    M(22, ShowTitle, void(struct Screen *, BOOL)) \
    M(23, LockPubScreen, struct Screen *(CONST_STRPTR)) \
    M(24, UnlockPubScreen, void(CONST_STRPTR, struct Screen *)) \
    M(25, LockPubScreenList, struct List *()) \
    M(26, UnlockPubScreenList, void()) \
    M(27, NextPubScreen, STRPTR(const struct Screen *, STRPTR)) \
    M(28, SetDefaultPubScreen, void(CONST_STRPTR)) \
    M(29, GetDefaultPubScreen, void(STRPTR)) \
    M(30, PubScreenStatus, UWORD(struct Screen *, ULONG)) \
    R(31, 31) \
    M(32, OpenScreenPlain, struct Screen *(const struct NewScreen *)) \
    M(33, CloseDesktopScreen, LONG()) \
    M(34, OpenDesktopScreen, ULONG()) \
    M(35, GetScreenDrawInfo, struct DrawInfo *(struct Screen *)) \
    M(36, FreeScreenDrawInfo, void(struct Screen *, struct DrawInfo *)) \
    M(37, GetScreenAttrsA, ULONG(struct Screen *, const struct TagItem *)) \
    M(38, GetScreenAttrs, ULONG(struct Screen *, ...)) \
    M(39, GetScreenAttr, ULONG(struct Screen *, ULONG, APTR, ULONG)) \
    M(40, LockScreen, ULONG(struct Screen *, ULONG)) \
    M(41, UnlockScreen, void(struct Screen *)) \
    M(42, StartScreenNotifyTagList, APTR(const struct TagItem *)) \
    M(43, StartScreenNotifyTags, APTR(ULONG, ...)) \
    M(44, EndScreenNotify, BOOL(APTR)) \
    R(45, 47) \
    /* windows */ \
    M(48, OpenWindow, struct Window *(const struct NewWindow *)) \
    M(49, OpenWindowTagList, struct Window *(const struct NewWindow *, const struct TagItem *)) \
    M(50, OpenWindowTags, struct Window *(const struct NewWindow *, ...)) \
    M(51, CloseWindow, void(struct Window *)) \
    M(52, ModifyIDCMP, BOOL(struct Window *, ULONG)) \
    M(53, ActivateWindow, void(struct Window *)) \
    M(54, WindowToFront, void(struct Window *)) \
    M(55, WindowToBack, void(struct Window *)) \
    M(56, MoveWindowInFrontOf, void(struct Window *, struct Window *)) \
    M(57, MoveWindow, void(struct Window *, LONG, LONG)) \
    M(58, SizeWindow, void(struct Window *, LONG, LONG)) \
    M(59, ChangeWindowBox, void(struct Window *, LONG, LONG, LONG, LONG)) \
    M(60, ZipWindow, void(struct Window *)) \
    M(61, WindowLimits, BOOL(struct Window *, LONG, LONG, ULONG, ULONG)) \
    M(62, SetWindowTitles, void(struct Window *, CONST_STRPTR, CONST_STRPTR)) \
    M(63, RefreshWindowFrame, void(struct Window *)) \
    R(64, 64) \
    M(65, RemakeDisplay, LONG()) \
    M(66, BeginRefresh, void(struct Window *)) \
    M(67, EndRefresh, void(struct Window *, BOOL)) \
    M(68, SetWindowPointerA, void(struct Window *, const struct TagItem *)) \
    M(69, SetWindowPointer, void(struct Window *, ...)) \
    M(70, SetPointer, void(struct Window *, UWORD *, LONG, LONG, LONG, LONG)) \
    M(71, ClearPointer, void(struct Window *)) \
    /* gadget lists */ \
    M(72, AddGadget, UWORD(struct Window *, struct Gadget *, ULONG)) \
    M(73, RemoveGadget, UWORD(struct Window *, struct Gadget *)) \
    M(74, AddGList, UWORD(struct Window *, struct Gadget *, ULONG, LONG, struct Requester *)) \
    M(75, RemoveGList, UWORD(struct Window *, struct Gadget *, LONG)) \
    M(76, RefreshGadgets, void(struct Gadget *, struct Window *, struct Requester *)) \
    M(77, RefreshGList, void(struct Gadget *, struct Window *, struct Requester *, LONG)) \
    M(78, ActivateGadget, BOOL(struct Gadget *, struct Window *, struct Requester *)) \
    M(79, OnGadget, void(struct Gadget *, struct Window *, struct Requester *)) \
    M(80, OffGadget, void(struct Gadget *, struct Window *, struct Requester *)) \
    M(81, ModifyProp, void(struct Gadget *, struct Window *, struct Requester *, ULONG, ULONG, ULONG, ULONG, ULONG)) \
    M(82, NewModifyProp, void(struct Gadget *, struct Window *, struct Requester *, ULONG, ULONG, ULONG, ULONG, ULONG, LONG)) \
    R(83, 83) \
    /* requesters */ \
    M(84, InitRequester, void(struct Requester *)) \
    M(85, Request, BOOL(struct Requester *, struct Window *)) \
    M(86, EndRequest, void(struct Requester *, struct Window *)) \
    M(87, EasyRequestArgs, LONG(struct Window *, const struct EasyStruct *, ULONG *, const APTR)) \
    M(88, EasyRequest, LONG(struct Window *, const struct EasyStruct *, ULONG *, ...)) \
    M(89, BuildEasyRequestArgs, struct Window *(struct Window *, const struct EasyStruct *, ULONG, const APTR)) \
    M(90, SysReqHandler, LONG(struct Window *, ULONG *, BOOL)) \
    M(91, FreeSysRequest, void(struct Window *)) \
    M(92, AutoRequest, BOOL(struct Window *, const struct IntuiText *, const struct IntuiText *, const struct IntuiText *, ULONG, ULONG, ULONG, ULONG)) \
    M(93, SetDMRequest, BOOL(struct Window *, struct Requester *)) \
    M(94, ClearDMRequest, BOOL(struct Window *)) \
    R(95, 95) \
    /* menus */ \
    M(96, SetMenuStrip, BOOL(struct Window *, struct Menu *)) \
    M(97, ResetMenuStrip, BOOL(struct Window *, struct Menu *)) \
    M(98, ClearMenuStrip, void(struct Window *)) \
    M(99, ItemAddress, struct MenuItem *(const struct Menu *, ULONG)) \
    M(100, OnMenu, void(struct Window *, ULONG)) \
    M(101, OffMenu, void(struct Window *, ULONG)) \
    R(102, 104) \
    A(105, OpenScreenWithTags, OpenScreenTagList, struct Screen *(const struct NewScreen *, const struct TagItem *)) \
    M(106, OpenScreenTags, struct Screen *(const struct NewScreen *, ...)) \
    R(107, 107) \
    /* the object system */ \
    M(108, MakeClass, struct IClass *(ClassID, ClassID, const struct IClass *, ULONG, ULONG)) \
    M(109, AddClass, void(struct IClass *)) \
    M(110, RemoveClass, void(struct IClass *)) \
    M(111, FreeClass, BOOL(struct IClass *)) \
    M(112, NewObjectA, APTR(struct IClass *, ClassID, const struct TagItem *)) \
    M(113, NewObject, APTR(struct IClass *, ClassID, ...)) \
    M(114, DisposeObject, void(APTR)) \
    M(115, SetAttrsA, ULONG(APTR, const struct TagItem *)) \
    M(116, SetAttrs, ULONG(APTR, ...)) \
    M(117, GetAttr, ULONG(ULONG, APTR, ULONG *)) \
    M(118, SetGadgetAttrsA, ULONG(struct Gadget *, struct Window *, struct Requester *, const struct TagItem *)) \
    M(119, SetGadgetAttrs, ULONG(struct Gadget *, struct Window *, struct Requester *, ...)) \
    M(120, NextObject, APTR(APTR)) \
    A(121, DoMethodA, IDoMethodA, ULONG(Object *, Msg)) \
    A(122, DoMethod, IDoMethod, ULONG(Object *, ULONG, ...)) \
    A(123, DoSuperMethodA, IDoSuperMethodA, ULONG(struct IClass *, Object *, Msg)) \
    A(124, DoSuperMethod, IDoSuperMethod, ULONG(struct IClass *, Object *, ULONG, ...)) \
    A(125, CoerceMethodA, ICoerceMethodA, ULONG(struct IClass *, Object *, Msg)) \
    A(126, CoerceMethod, ICoerceMethod, ULONG(struct IClass *, Object *, ULONG, ...)) \
    M(127, DoGadgetMethodA, ULONG(struct Gadget *, struct Window *, struct Requester *, Msg)) \
    M(128, DoGadgetMethod, ULONG(struct Gadget *, struct Window *, struct Requester *, ULONG, ...)) \
    A(129, SetSuperAttrsA, ISetSuperAttrsA, ULONG(struct IClass *, Object *, const struct TagItem *)) \
    A(130, SetSuperAttrs, ISetSuperAttrs, ULONG(struct IClass *, Object *, ...)) \
    M(131, ObtainGIRPort, struct RastPort *(struct GadgetInfo *)) \
    M(132, ReleaseGIRPort, void(struct RastPort *)) \
    R(133, 133) \
    /* images, borders and texts */ \
    M(134, DrawImage, void(struct RastPort *, struct Image *, LONG, LONG)) \
    M(135, DrawImageState, void(struct RastPort *, struct Image *, LONG, LONG, ULONG, const struct DrawInfo *)) \
    M(136, EraseImage, void(struct RastPort *, struct Image *, LONG, LONG)) \
    M(137, PointInImage, BOOL(ULONG, struct Image *)) \
    M(138, DrawBorder, void(struct RastPort *, const struct Border *, LONG, LONG)) \
    M(139, PrintIText, void(struct RastPort *, const struct IntuiText *, LONG, LONG)) \
    M(140, IntuiTextLength, LONG(const struct IntuiText *)) \
    /* memory kept under a remember key */ \
    M(141, AllocRemember, APTR(struct RememberRecord **, ULONG, ULONG)) \
    M(142, FreeRemember, void(struct RememberRecord **, LONG)) \
    R(143, 145) \
    M(146, ShowTimedAlert, LONG(ULONG, CONST_STRPTR, ULONG, ULONG)) \
    R(147, 159)

// One more than the highest slot, with the four fixed pointers counted in: 60 + 160 * 4 gives the
// 700 bytes the layout check expects. To put a method into the last reserved range, split the
// range, for example into M(147, ...) and R(148, 159); the total then stays the same.
#define TAVRO_INTUITION_SLOTS 160

// Supplies the semicolon itself, which is why the list entries carry none. The signature leaves
// out Self; the interface type is handed to Method separately. A Method member has to fill exactly
// one 4-byte slot, otherwise the offset of the member after it no longer fits.
#define TAVRO_INTUITION_MEMBER(slot, name, sig) tavro::Method<slot, struct IntuitionIFace, sig> name;
// Both names cover the same 4 bytes, so a method replaced in slot 105 changes for callers of
// OpenScreenWithTags and of OpenScreenTagList alike. Two separate members would take two slots and
// push OpenScreenTags from 484 to 488. The union has no name, so either member is reached directly
// on the interface.
#define TAVRO_INTUITION_ALIASED(slot, name, other, sig) \
    union { \
        tavro::Method<slot, struct IntuitionIFace, sig> name; \
        tavro::Method<slot, struct IntuitionIFace, sig> other; \
    };
// Both ends belong to the range: R(45, 47) becomes Reserved45[3], 12 bytes, and OpenWindow lands
// on slot 48. The first number is pasted into the member name, so it must be written as a plain
// number, not as an expression.
#define TAVRO_INTUITION_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

// The packing has to end again right after the struct, or types declared by headers included later
// would be laid out differently from what their other users expect.
TAVRO_PACK_BEGIN
struct IntuitionIFace {
    // Accounts for the 60 bytes in front of slot 0. If this type changed its size, the slots would
    // all move with it.
    struct InterfaceData Data;
    // This pointer and the next three are slots 0 to 3. They stand outside the list, so the list
    // checks do not test them by name; one pointer too many or too few shows up as a wrong offset
    // of CurrentTime in slot 4. Unlike the listed methods they take Self openly.
    ULONG (*Obtain)(struct IntuitionIFace *Self);
    ULONG (*Release)(struct IntuitionIFace *Self);
    void (*Expunge)(struct IntuitionIFace *Self);
    // The result has the general interface type, so a caller must cast it before using the clone's
    // own methods.
    struct Interface *(*Clone)(struct IntuitionIFace *Self);
    // The three macros go in as M, A, R, and the checks pass theirs in the same order. A tag-list
    // method and its variant with open arguments are two slots, such as OpenWindowTagList in 49
    // and OpenWindowTags in 50, so replacing one leaves the pointer in the other as it was.
    TAVRO_INTUITION_METHODS(TAVRO_INTUITION_MEMBER, TAVRO_INTUITION_ALIASED, TAVRO_INTUITION_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_INTUITION_CHECK(slot, name, sig) TAVRO_OFFSET(IntuitionIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_INTUITION_CHECK2(slot, name, other, sig) \
    TAVRO_OFFSET(IntuitionIFace, name, IFACE_SLOT_OFFSET(slot)); \
    TAVRO_OFFSET(IntuitionIFace, other, IFACE_SLOT_OFFSET(slot));
#define TAVRO_INTUITION_NOCHECK(first, last)
TAVRO_INTUITION_METHODS(TAVRO_INTUITION_CHECK, TAVRO_INTUITION_CHECK2, TAVRO_INTUITION_NOCHECK)
TAVRO_LAYOUT(IntuitionIFace, IFACE_SLOT_OFFSET(TAVRO_INTUITION_SLOTS));

// Slots other modules replace or call by byte offset.
TAVRO_OFFSET(IntuitionIFace, ShowAlert, 116);
// 60 + 32 * 4 = 188. The literal offsets catch what the list checks cannot: if an entry and its
// number were changed together, the list would still agree with itself, but not with modules that
// use the old offset. Replacing this slot does not touch the pointer in slot 105, the opening call
// that also takes tags.
TAVRO_OFFSET(IntuitionIFace, OpenScreenPlain, 188);
// Slot 34. The result is a ULONG, not a screen pointer as from the other opening calls.
TAVRO_OFFSET(IntuitionIFace, OpenDesktopScreen, 196);
// Slot 65 stands among the window methods although it takes no window. The group headings only
// help reading; the number decides.
TAVRO_OFFSET(IntuitionIFace, RemakeDisplay, 320);
// Slot 105, named here by its first name; the list check has compared OpenScreenTagList with the
// same offset.
TAVRO_OFFSET(IntuitionIFace, OpenScreenWithTags, 480);
// Slot 146, far from ShowAlert in slot 14. It takes one more ULONG, so one replacement function
// cannot serve both slots.
TAVRO_OFFSET(IntuitionIFace, ShowTimedAlert, 644);

#endif
