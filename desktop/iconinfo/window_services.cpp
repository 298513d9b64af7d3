// Services of one information window: opening and closing it, its menus and their
// states, gadget updates through the page group, the busy pointer and requesters.
#include "iconinfo.h"
#include <classes/requester.h>
#include <classes/window.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <gadgets/layout.h>
#include <dos/dostags.h>
#include <interfaces/dos.h>
#include <interfaces/gadtools.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <libraries/gadtools.h>
#include <proto/exec.h>
#include <cctype>
#include <cstdarg>
#include <gadgets/button.h>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <desktop/quarn.h>
#include <interfaces/asl.h>
#include <interfaces/graphics.h>
#include <interfaces/quarn.h>
#include <libraries/asl.h>
#include <graphics/rastport.h>

namespace iconinfo {
namespace {

// One row of the window's menus. The number selects the text and later identifies the chosen item,
// which is why both the table and the handlers use catalog numbers.
struct MenuRow {
    UBYTE type;
    UWORD number; // catalog number and user data; 0: a separator
    UWORD flags;
};
constexpr UWORD kRadio = 1, kToggle = 2;
// The order matters beyond the looks: submenu rows belong to the item before them, and BuildMenus
// expects the first radio item at row 17. A row added above it needs that number changed as well.
const MenuRow kMenu[] = {
    {NM_TITLE, 18, 0}, {NM_ITEM, 105, 0}, {NM_ITEM, 106, 0}, {NM_ITEM, 0, 0}, {NM_ITEM, 111, 0}, {NM_ITEM, 0, 0},
    {NM_ITEM, 100, 0}, {NM_ITEM, 128, 0}, {NM_ITEM, 102, 0}, {NM_ITEM, 101, 0}, {NM_ITEM, 0, 0}, {NM_ITEM, 103, 0},
    {NM_ITEM, 0, 0}, {NM_ITEM, 19, 0}, {NM_ITEM, 0, 0}, {NM_ITEM, 20, 0},
    {NM_TITLE, 62, 0}, {NM_ITEM, 6, kRadio}, {NM_ITEM, 7, kRadio}, {NM_ITEM, 8, kRadio}, {NM_ITEM, 9, kRadio},
    {NM_ITEM, 10, kRadio},
    {NM_TITLE, 63, 0}, {NM_ITEM, 64, 0}, {NM_ITEM, 65, 0}, {NM_ITEM, 66, 0}, {NM_ITEM, 67, 0}, {NM_ITEM, 0, 0},
    {NM_ITEM, 82, 0}, {NM_SUB, 83, 0}, {NM_SUB, 84, 0}, {NM_SUB, 85, 0}, {NM_ITEM, 112, 0}, {NM_SUB, 113, 0},
    {NM_SUB, 114, 0}, {NM_SUB, 117, 0}, {NM_ITEM, 0, 0}, {NM_ITEM, 73, 0}, {NM_ITEM, 74, 0}, {NM_ITEM, 0, 0},
    {NM_ITEM, 68, 0}, {NM_ITEM, 69, 0}, {NM_ITEM, 0, 0}, {NM_ITEM, 70, kToggle}, {NM_ITEM, 71, kToggle},
    {NM_ITEM, 72, kToggle},
    {NM_TITLE, 75, 0}, {NM_ITEM, 76, 0}, {NM_ITEM, 77, 0}, {NM_ITEM, 0, 0}, {NM_ITEM, 78, 0}, {NM_ITEM, 79, 0},
    {NM_ITEM, 81, 0}, {NM_ITEM, 0, 0}, {NM_ITEM, 80, 0},
};
// The type items' own keys; other keys come from the catalog's key field.
char TypeKey(UWORD number) { return number >= 6 && number <= 10 ? char('1' + number - 6) : 0; }

// Finds an item or subitem by its user data and, if asked, its full menu number; null if there is
// none. Titles are not searched. Separators count as positions too, because Intuition numbers them
// like other items.
MenuItem *ItemOf(Menu *strip, ULONG number, ULONG *code = nullptr) {
    UWORD m = 0;
    for (Menu *menu = strip; menu; menu = menu->NextMenu, m++) {
        UWORD i = 0;
        for (MenuItem *item = menu->FirstItem; item; item = item->NextItem, i++) {
            if (ULONG(GTMENUITEM_USERDATA(item)) == number) {
                if (code) *code = FULLMENUNUM(m, i, NOSUB);
                return item;
            }
            UWORD s = 0;
            for (MenuItem *sub = item->SubItem; sub; sub = sub->NextItem, s++)
                if (ULONG(GTMENUITEM_USERDATA(sub)) == number) {
                    if (code) *code = FULLMENUNUM(m, i, s);
                    return sub;
                }
        }
    }
    return nullptr;
}

} // namespace

// Builds the menu strip from kMenu and the current icon. On failure it returns false and leaves
// what was already made in the window record, so that it can be released with the other window
// parts.
bool BuildMenus(InfoWindow *iw) {
    // The type has to be known before the next line puts it into the label of item 128. Skipping
    // two bytes leaves the key field out of the format.
    IdentifyDefaultIconType(iw, iw->defaultIconType, sizeof iw->defaultIconType);
    snprintf(iw->defaultItemText, sizeof iw->defaultItemText, Text(128) + 2, iw->defaultIconType);
    NewMenu menu[std::size(kMenu) + 1];
    // Static, so the key strings outlive this call, and each is a single character with its NUL.
    // The label of item 128 is kept in the window record for the same reason.
    static char keys[std::size(kMenu)][2];
    for (size_t k = 0; k < std::size(kMenu); k++) {
        const MenuRow &r = kMenu[k];
        NewMenu &m = menu[k];
        // The catalog number becomes the user data by which ItemOf, EnableMenu and the menu
        // handlers find the item.
        m = NewMenu{r.type, 0, nullptr, nullptr, 0, 0, reinterpret_cast<APTR>(ULONG(r.number))};
        if (!r.number) m.nm_Label = NM_BARLABEL;
        else if (r.type == NM_TITLE) m.nm_Label = Text(r.number);
        else {
            CONST_STRPTR t = Text(r.number);
            // Texts 6 to 10 are plain type names without a key field, so they are used from their
            // first byte and get the keys 1 to 5 from TypeKey.
            if (r.number >= 6 && r.number <= 10) {
                m.nm_Label = t;
                keys[k][0] = TypeKey(r.number);
            } else {
                m.nm_Label = r.number == 128 ? iw->defaultItemText : t + 2;
                keys[k][0] = t[0];
            }
            keys[k][1] = 0;
            // Without a shortcut the key pointer stays null instead of pointing to an empty
            // string.
            if (keys[k][0]) m.nm_CommKey = keys[k];
        }
        if (r.flags & kRadio) {
            // Text numbers run five ahead of the icon types: "Disk" is text 6 and type 1, so its
            // item is checked for a disk icon.
            m.nm_Flags = CHECKIT | (r.number - 5 == iw->diskObject->do_Type ? CHECKED : 0);
            // Each bit stands for an item's position in this menu, and an item must not exclude
            // itself. "Tool" at row 19 has bit 2, so its mask is 0x1F without 4, which is 0x1B.
            m.nm_MutualExclude = 0x1F & ~(1 << (k - 17));
        }
        if (r.flags & kToggle) {
            // Two of the toggles start from the program's switches; the frameless one is asked
            // from the icon itself just below.
            bool on = (r.number == 71 && Switch(ArgDropNewIcons)) || (r.number == 72 && Switch(ArgDropPlanar));
            if (r.number == 70) {
                LONG frameless = FALSE;
                IIcon->IconControl(iw->diskObject, ICONCTRLA_GetFrameless, ULONG(&frameless), TAG_DONE);
                on = frameless;
            }
            m.nm_Flags = CHECKIT | MENUTOGGLE | (on ? CHECKED : 0);
        }
    }
    menu[std::size(kMenu)] = NewMenu{NM_END, 0, nullptr, nullptr, 0, 0, nullptr};
    // The layout needs the visual information of the very screen on which the window opens, so
    // this comes before the menus are laid out.
    iw->visualInfo = IGadTools->GetVisualInfo(iw->screen, TAG_DONE);
    if (!iw->visualInfo) return false;
    iw->menuStrip = IGadTools->CreateMenusA(menu, nullptr);
    if (!iw->menuStrip) return false;
    return IGadTools->LayoutMenus(iw->menuStrip, iw->visualInfo, GTMN_NewLookMenus, TRUE, TAG_DONE);
}

// Does nothing while the window is closed or when the strip has no such item, so states set before
// opening are lost; OpenInfoWindow therefore updates them afterwards.
void EnableMenu(InfoWindow *iw, ULONG number, bool on) {
    ULONG code = 0;
    if (!iw->window || !ItemOf(iw->menuStrip, number, &code)) return;
    if (on) IIntuition->OnMenu(iw->window, code);
    else IIntuition->OffMenu(iw->window, code);
}

// Derives the menu states from the icon and the current page. It has to run again whenever either
// changes, as ReplaceShownIcon does for a new icon.
void UpdateMenuStates(InfoWindow *iw) {
    DiskObject *o = iw->diskObject;
    LONG isDefault = FALSE, mapped = FALSE, direct = FALSE;
    IconImageRecord second{};
    LONG noSecond = 0;
    IIcon->IconControl(o, ICONCTRLA_IsDefaultIcon, ULONG(&isDefault), ICONCTRLA_IsPaletteMapped, ULONG(&mapped),
                       ICONCTRLA_IsTrueColor, ULONG(&direct), TAG_DONE);
    // A second image may be missing without that being a failure; the error code only tells
    // whether there is one.
    IIcon->IconControl(o, ICONCTRLA_GetImageData2, ULONG(&second), ICONA_ErrorCode, ULONG(&noSecond), TAG_DONE);
    const bool program = o->do_Type == WBTOOL || o->do_Type == WBPROJECT;
    const bool chunky = mapped || direct;
    EnableMenu(iw, 111, program);
    // A default icon shown in place of a missing one can be neither deleted nor replaced by the
    // default.
    EnableMenu(iw, 103, !isDefault);
    EnableMenu(iw, 102, !isDefault);
    EnableMenu(iw, 71, false); // icons here carry no NewIcons data
    // Converting and remapping start from planar images, so both are off once the icon has
    // palette-mapped or true colour data.
    EnableMenu(iw, 82, !chunky);
    EnableMenu(iw, 113, !chunky);
    // Deleting the alternate image needs a second one to be there.
    EnableMenu(iw, 117, chunky && !noSecond);
    EnableMenu(iw, 114, program);
    EnableMenu(iw, 70, true);
    // The tool types menu follows the page: on for the icon page only.
    ULONG page = 0;
    if (iw->gadgets[32]) IIntuition->GetAttr(PAGE_Current, iw->gadgets[32], &page);
    ULONG code = 0;
    if (ItemOf(iw->menuStrip, 76, &code)) {
        // The low five bits of a menu number are the title. Looking it up through item 76 keeps
        // this right if menus are added or moved.
        const ULONG title = code & 0x1F;
        const bool on = o->do_Type != WBDISK && iw->gadgets[32] && page == 1;
        if (iw->window) {
            // Setting all item and subitem bits addresses the whole menu: title 3 becomes 0xFFE3.
            if (on) IIntuition->OnMenu(iw->window, title | 0xFFE0);
            else IIntuition->OffMenu(iw->window, title | 0xFFE0);
        }
    }
}

// Opens the prepared window and then sets up what depends on it. It must run in the task that
// handles the window's input, since the signal allocated here belongs to the calling task.
bool OpenInfoWindow(InfoWindow *iw) {
    ScaleTopBlock(iw);
    iw->window = reinterpret_cast<Window *>(IIntuition->IDoMethod(iw->windowObject, WM_OPEN));
    if (!iw->window) return false;
    // A result of -1 is no reason to fail: shifted clicks then do not toggle lines, and the mask
    // below leaves the signal out.
    iw->toggleSignal = IExec->AllocSignal(-1);
    ULONG windowSignals = 0;
    IIntuition->GetAttr(WINDOW_SigMask, iw->windowObject, &windowSignals);
    // Everything the window's loop waits for in one mask: the window, the application port, the
    // break signals and the toggle signal.
    iw->signalMask = windowSignals | (1UL << iw->appPort->mp_SigBit) | SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_D |
                     SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F | (iw->toggleSignal >= 0 ? 1UL << iw->toggleSignal : 0);
    // Zones are taken from the gadgets' positions in the open window, so they cannot be registered
    // any earlier.
    RegisterDropZones(iw);
    UpdateMenuStates(iw);
    return true;
}

// Takes things down in dependency order: the drop zones refer to the window and go before it
// closes. It must be called by the task that opened the window, because a signal can only be freed
// by its owner.
void CloseInfoWindow(InfoWindow *iw) {
    RemoveDropZones(iw);
    if (iw->windowObject) IIntuition->IDoMethod(iw->windowObject, WM_CLOSE);
    // Functions such as EnableMenu, Shown and RelayoutWindow take a null window as closed and do
    // nothing.
    iw->window = nullptr;
    FreeWindowParts(iw);
    if (iw->toggleSignal >= 0) IExec->FreeSignal(iw->toggleSignal);
    iw->toggleSignal = -1;
}

void RelayoutWindow(InfoWindow *iw) {
    if (iw->window) IIntuition->IDoMethod(iw->windowObject, WM_RETHINK);
}

// Calls nest, so each "on" needs its "off". If a requester opens during other work, the count goes
// 1, 2, 1 and the busy pointer stays until the outer work ends.
void SetBusy(InfoWindow *iw, bool on) {
    if (on) {
        if (iw->busyCount++ == 0 && iw->windowObject) IIntuition->SetAttrs(iw->windowObject, WA_BusyPointer, TRUE, TAG_DONE);
    } else if (iw->busyCount && --iw->busyCount == 0 && iw->windowObject) {
        IIntuition->SetAttrs(iw->windowObject, WA_BusyPointer, FALSE, TAG_DONE);
    }
}

// The common way to change a gadget. Gadgets the window does not have are skipped, so callers need
// not test for them.
void SetGadgetTags(InfoWindow *iw, int n, const TagItem *tags) {
    Object *g = iw->gadgets[n];
    if (!g) return;
    // Gadgets within a page group go through the layout class, which knows whether their page is
    // visible; setting them directly could draw a gadget of a hidden page into the window.
    if (iw->gadgets[32] && iw->classes.ilayout)
        iw->classes.ilayout->SetPageGadgetAttrsA(reinterpret_cast<Gadget *>(g), iw->gadgets[32], iw->window, nullptr, tags);
    else IIntuition->SetGadgetAttrsA(reinterpret_cast<Gadget *>(g), iw->window, nullptr, tags);
}

// Printf-style formatting for catalog texts. Formats are cut to 255 characters and the result to
// the buffer's size, NUL included.
void FormatText(char *buffer, size_t size, CONST_STRPTR format, ...) {
    // The catalog's "%lU" and "%lD" are the plain conversions here.
    char plain[256];
    IUtility->Strlcpy(plain, format, sizeof plain);
    // Only the exact sequences are changed, so "%lU blocks" becomes "%lu blocks". The tests run
    // left to right and stop at the NUL, so nothing behind the end is read.
    for (char *s = plain; *s; s++)
        if (s[0] == '%' && s[1] == 'l' && (s[2] == 'U' || s[2] == 'D')) s[2] = char(s[2] == 'U' ? 'u' : 'd');
    va_list ap;
    va_start(ap, format);
    vsnprintf(buffer, size, plain, ap);
    va_end(ap);
}

// Formats like FormatText, but into the window's own buffer for gadget n. The button keeps a
// pointer to its text, so a local buffer would be gone by the time it is redrawn.
void ShowFormatted(InfoWindow *iw, int n, CONST_STRPTR format, ...) {
    char plain[256];
    IUtility->Strlcpy(plain, format, sizeof plain);
    for (char *s = plain; *s; s++)
        if (s[0] == '%' && s[1] == 'l' && (s[2] == 'U' || s[2] == 'D')) s[2] = char(s[2] == 'U' ? 'u' : 'd');
    va_list ap;
    va_start(ap, format);
    vsnprintf(iw->shown[n], sizeof iw->shown[n], plain, ap);
    va_end(ap);
    // Without an argument array the button shows the finished text literally, so a percent sign
    // from a file name is not taken as a conversion.
    const TagItem tags[] = {{BUTTON_VarArgs, 0}, {GA_Text, ULONG(iw->shown[n])}, {TAG_DONE, 0}};
    SetGadgetTags(iw, n, tags);
}

void SetGadget(InfoWindow *iw, int n, ULONG tag, ULONG value) {
    const TagItem tags[] = {{tag, value}, {TAG_DONE, 0}};
    SetGadgetTags(iw, n, tags);
}

// Returns 0 for a missing gadget, just as for a real 0. Signed attributes such as priorities have
// to be cast back to LONG by the caller.
ULONG GetGadget(InfoWindow *iw, int n, ULONG tag) {
    ULONG value = 0;
    if (iw->gadgets[n]) IIntuition->GetAttr(tag, iw->gadgets[n], &value);
    return value;
}

// Returns the number of the chosen button, where the last one is 0, or -1 if the requester could
// not be made. A caller should therefore compare with the button it means and not merely test for
// non-zero.
LONG Message(InfoWindow *iw, ULONG image, CONST_STRPTR text, CONST_STRPTR buttons, CONST_STRPTR title) {
    if (!iw->classes.requester) return -1;
    // The text is shown as it stands, never taken as a format.
    const ULONG args[] = {ULONG(text)};
    Object *req = static_cast<Object *>(IIntuition->NewObject(iw->classes.requester, nullptr, REQ_TitleText,
                                                              title, REQ_BodyText, "%s", REQ_VarArgs, args,
                                                              REQ_GadgetText,
                                                              buttons ? buttons : Text(86), REQ_Image, image, TAG_DONE));
    if (!req) return -1;
    // The window is busy exactly while the requester waits; the call that opens it returns only
    // after an answer.
    SetBusy(iw, true);
    orRequest msg{RM_OPENREQ, nullptr, iw->window, iw->screen};
    const LONG answer = LONG(IIntuition->DoMethodA(req, reinterpret_cast<Msg>(&msg)));
    SetBusy(iw, false);
    IIntuition->DisposeObject(req);
    return answer;
}

void ShowError(InfoWindow *iw, LONG code) {
    // Zero means no error, so a result code can be passed on without a test.
    if (code == 0) return;
    char fault[147];
    // Some datatype texts contain a "%s" for a name that is not known here; the empty argument
    // fills it. Other codes are DOS errors and get their text from the DOS library.
    if (code >= 2000 && code <= 2099) snprintf(fault, sizeof fault, DatatypeErrorText(code), "");
    else IDOS->Fault(code, nullptr, fault, sizeof fault);
    char text[256];
    snprintf(text, sizeof text, Text(87), fault);
    Message(iw, REQIMAGE_ERROR, text);
}

// Yes is the first of two buttons and gives 1, No gives 0. The -1 of Message comes through as well
// when no requester could be shown.
LONG AskYesNo(InfoWindow *iw, CONST_STRPTR title, CONST_STRPTR text) {
    return Message(iw, REQIMAGE_QUESTION, text, gProgram.yesNoText, title);
}

// Intuition newer than 51.11 has the timed DOS requester; older ones get the window's
// classic requester. Either waits for an answer and shows the text as it stands.
LONG Choose(InfoWindow *iw, ULONG image, CONST_STRPTR title, CONST_STRPTR text, CONST_STRPTR buttons) {
    const Library *intuition = IIntuition->Data.LibBase;
    // The revision counts only within version 51: 51.11 takes the classic requester, 51.12 and
    // 52.0 the timed one.
    const bool timed = intuition->lib_Version > 51 || (intuition->lib_Version == 51 && intuition->lib_Revision > 11);
    const ULONG args[] = {ULONG(text)};
    SetBusy(iw, true);
    LONG answer;
    if (timed) {
        answer = IDOS->TimedDosRequesterTags(TDR_TitleString, ULONG(title), TDR_FormatString, ULONG("%s"),
                                             TDR_ArgArray, ULONG(args), TDR_GadgetString, ULONG(buttons),
                                             TDR_ImageType, image, TDR_Window, ULONG(iw->window), TAG_DONE);
    } else {
        EasyStruct es{sizeof(EasyStruct), 0, title, "%s", buttons, iw->screen, nullptr};
        answer = IIntuition->EasyRequest(iw->window, &es, nullptr, text);
    }
    SetBusy(iw, false);
    return answer;
}

// Asks for a passkey with hidden input. A zero result means cancelled or not shown, and the key is
// then 0; since an accepted blank entry also gives key 0, callers have to look at the result and
// not at the key.
LONG AskPasskey(InfoWindow *iw, ULONG *key, ULONG type, CONST_STRPTR title, CONST_STRPTR text) {
    *key = 0;
    char buffer[128] = "";
    const ULONG args[] = {ULONG(text)};
    Object *req = iw->classes.requester
                      ? static_cast<Object *>(IIntuition->NewObject(
                            iw->classes.requester, nullptr, REQ_Type, type, REQ_TitleText, title, REQ_BodyText, "%s",
                            REQ_VarArgs, args, REQ_GadgetText, Text(153), REQS_Buffer, buffer, REQS_MaxChars,
                            sizeof buffer, REQS_Invisible, TRUE, REQS_AllowEmpty, type == REQTYPE_STRINGEMPTY, TAG_DONE))
                      : nullptr;
    if (!req) {
        // Without a requester the user gets at least a beep, and the caller sees the same result
        // as for a cancelled entry.
        IIntuition->DisplayBeep(iw->screen);
        return 0;
    }
    SetBusy(iw, true);
    orRequest msg{RM_OPENREQ, nullptr, iw->window, iw->screen};
    const LONG answer = LONG(IIntuition->DoMethodA(req, reinterpret_cast<Msg>(&msg)));
    SetBusy(iw, false);
    IIntuition->DisposeObject(req);
    // The requester may use the whole buffer, so the end is set before PasskeyOf looks for it.
    buffer[sizeof buffer - 1] = 0;
    if (answer) *key = PasskeyOf(buffer);
    return answer;
}

// Works through the characters' codes, not their digit values: "12" gives 49 * 10 + 50 = 540. Long
// texts wrap around at 32 bits, and the cast keeps characters above 127 positive.
ULONG PasskeyOf(CONST_STRPTR text) {
    ULONG key = 0;
    for (const char *s = text; *s; s++) key = key * 10 + UBYTE(*s);
    return key;
}

namespace {

// The one area under a highlighted drop zone (icons are dragged one drag at a time).
BitMap *gZoneBackground = nullptr;

// Drawing the same outline twice restores the picture, which ZoneHook uses to remove it. The draw
// mode is put back at the end, since the rastport belongs to the caller.
void ComplementOutline(RastPort *rp, const IBox &b) {
    const ULONG mode = rp->DrawMode;
    IGraphics->SetDrMd(rp, COMPLEMENT);
    IGraphics->Move(rp, b.Left, b.Top);
    IGraphics->Draw(rp, WORD(b.Left + b.Width - 1), b.Top);
    IGraphics->Draw(rp, WORD(b.Left + b.Width - 1), WORD(b.Top + b.Height - 1));
    IGraphics->Draw(rp, b.Left, WORD(b.Top + b.Height - 1));
    // Stops one pixel below the starting corner, because inverting that pixel a second time would
    // erase it.
    IGraphics->Draw(rp, b.Left, WORD(b.Top + 1));
    IGraphics->SetDrMd(rp, mode);
}

// Told by the desktop while an icon is dragged over a zone: a recessed box marks it, and
// what it covered comes back when the icon leaves.
ULONG ZoneHook(Hook *hook, APTR, APTR message) {
    auto *m = static_cast<AppWindowDropZoneMsg *>(message);
    // RegisterDropZones stores the window in the hook, which is how the callback finds its visual
    // information.
    auto *iw = static_cast<InfoWindow *>(hook->h_Data);
    RastPort *rp = m ? m->adzm_RastPort : nullptr;
    // Zone 3 covers the whole window and is not highlighted. An empty box is refused before it can
    // reach the bitmap allocation.
    if (!rp || !iw || m->adzm_ID == 3 || m->adzm_DropZoneBox.Width <= 0 || m->adzm_DropZoneBox.Height <= 0) return 0;
    const IBox &b = m->adzm_DropZoneBox;
    RastPort saved;
    IGraphics->InitRastPort(&saved);
    if (m->adzm_Action == ADZMACTION_Enter) {
        const ULONG depth = rp->BitMap ? rp->BitMap->Depth : 8;
        gZoneBackground = IGraphics->AllocBitMap(ULONG(b.Width), ULONG(b.Height), depth, 0, rp->BitMap);
        if (gZoneBackground) {
            saved.BitMap = gZoneBackground;
            // The background is saved before the box is drawn over it; 0xC0 is the plain copy from
            // source to destination.
            IGraphics->ClipBlit(rp, b.Left, b.Top, &saved, 0, 0, b.Width, b.Height, 0xC0);
            IGadTools->DrawBevelBox(rp, b.Left, b.Top, b.Width, b.Height, GT_VisualInfo, ULONG(iw->visualInfo),
                                    GTBB_Recessed, TRUE, TAG_DONE);
        } else {
            // Without memory for the background the outline is inverted instead. The pointer stays
            // null, and that tells the leaving call below to invert again rather than to copy
            // back.
            ComplementOutline(rp, b);
        }
    } else if (gZoneBackground) {
        saved.BitMap = gZoneBackground;
        IGraphics->ClipBlit(&saved, 0, 0, rp, b.Left, b.Top, b.Width, b.Height, 0xC0);
        IGraphics->FreeBitMap(gZoneBackground);
        // Cleared after freeing, since its value decides on the next leave between copying back
        // and inverting.
        gZoneBackground = nullptr;
    } else {
        ComplementOutline(rp, b);
    }
    return 0;
}

// Looks for the gadget in the window's current list, so one that exists but is not attached to the
// window counts as not shown.
bool Shown(InfoWindow *iw, int n) {
    auto *g = reinterpret_cast<Gadget *>(iw->gadgets[n]);
    if (!g || !iw->window) return false;
    for (Gadget *in = iw->window->FirstGadget; in; in = in->NextGadget)
        if (in == g) return true;
    return false;
}

} // namespace

// Can be called repeatedly, and before any zones were registered, because the pointer is cleared
// after use.
void RemoveDropZones(InfoWindow *iw) {
    if (iw->appWindow) IQuarn->RemoveAppWindow(iw->appWindow);
    iw->appWindow = nullptr;
}

// Starts over each time: the old zones go and new ones are made from the current page and gadget
// positions. It has to be called again after anything that moves the gadgets or changes the page.
void RegisterDropZones(InfoWindow *iw) {
    RemoveDropZones(iw);
    if (!iw->window || !iw->appPort) return;
    iw->appWindow = IQuarn->AddAppWindowA(kAppWindowID, 0, iw->window, iw->appPort, nullptr);
    if (!iw->appWindow) return; // the window works without drop zones
    // The hook lives in the window record because the desktop calls it long after this function
    // has returned.
    iw->zoneHook = Hook{{nullptr, nullptr}, ZoneHook, nullptr, iw};
    ULONG page = 0;
    const bool pages = iw->gadgets[32] != nullptr;
    if (pages) IIntuition->GetAttr(PAGE_Current, iw->gadgets[32], &page);
    struct Zone {
        ULONG id;
        int gadget;
        bool registered;
    };
    // Zones 1 and 2 belong to page 1, while 4 and 5 belong to the other pages; zone 5 also exists
    // in a window without pages. The number tells the receiver where the icon was dropped.
    const Zone zones[] = {
        {0, 15, true},
        {1, 21, pages && page == 1 && iw->gadgets[21]},
        {2, 20, pages && page == 1 && iw->gadgets[37]},
        {4, 11, pages && page != 1 && iw->gadgets[11]},
        {5, 5, iw->gadgets[5] && (!pages || page != 1)},
    };
    auto add = [iw](ULONG id, LONG left, LONG top, LONG width, LONG height) {
        const TagItem tags[] = {{ADZM_Left, ULONG(left)},   {ADZM_Top, ULONG(top)},
                                {ADZM_Width, ULONG(width)}, {ADZM_Height, ULONG(height)},
                                {ADZM_Hook, ULONG(&iw->zoneHook)}, {TAG_DONE, 0}};
        IQuarn->AddAppWindowDropZoneA(iw->appWindow, id, ULONG(iw), tags);
    };
    for (const Zone &z : zones) {
        // Meeting the condition is not enough: a gadget not attached to the window has no valid
        // position to register.
        if (!z.registered || !Shown(iw, z.gadget)) continue;
        auto *g = reinterpret_cast<Gadget *>(iw->gadgets[z.gadget]);
        add(z.id, g->LeftEdge, g->TopEdge, g->Width, g->Height);
    }
    // The whole window comes last, after the smaller zones it overlaps, and takes drops that miss
    // them.
    add(3, 0, 0, iw->window->Width, iw->window->Height);
}

// Takes over the new icon and frees the old one, so the caller must not free or reuse either. The
// new icon must be a different, valid one, as the old is released while the new stays on display.
void ReplaceShownIcon(InfoWindow *iw, DiskObject *icon) {
    DiskObject *old = iw->diskObject;
    Rectangle before{}, after{};
    // Both sizes are measured while the old icon still exists; they decide further down between a
    // new layout and a simple redraw.
    IIcon->GetIconRectangleA(nullptr, old, nullptr, &before, nullptr);
    IIcon->GetIconRectangleA(nullptr, icon, nullptr, &after, nullptr);
    // The gadget tells the icon row the new icon's size.
    SetGadget(iw, 15, GA_UserData, ULONG(icon));
    iw->diskObject = icon;
    IIcon->FreeDiskObject(old);
    // Compares extents, not positions: 0 to 31 and 10 to 41 are the same width.
    const bool sameSize = before.MaxX - before.MinX == after.MaxX - after.MinX &&
                          before.MaxY - before.MinY == after.MaxY - after.MinY;
    if (!sameSize) RelayoutWindow(iw);
    else if (iw->window && iw->gadgets[15])
        IIntuition->RefreshGList(reinterpret_cast<Gadget *>(iw->gadgets[15]), iw->window, nullptr, 1);
    // Comes after the layout, which may have moved the gadgets that the zones are taken from.
    RegisterDropZones(iw);
    UpdateMenuStates(iw);
    iw->modified = TRUE;
}

// The path serves as both the suggestion and the result, and it is overwritten only when the
// function returns true. Cancelling, a missing library and a path that is too long all return
// false.
bool RequestFile(InfoWindow *iw, CONST_STRPTR title, char *path, size_t size, CONST_STRPTR pattern, bool save) {
    Library *base = IExec->OpenLibrary("asl.library", 0);
    auto *asl = base ? reinterpret_cast<AslIFace *>(IExec->GetInterface(base, "main", 1, nullptr)) : nullptr;
    bool chosen = false;
    if (APTR req = asl ? asl->AllocAslRequestTags(ASL_FileRequest, TAG_DONE) : nullptr) {
        char drawer[512];
        // The copy is cut at the end of its drawer part: "Work:Docs/a.txt" opens the requester in
        // "Work:Docs" with "a.txt" as the file.
        IUtility->Strlcpy(drawer, path, sizeof drawer);
        *IDOS->PathPart(drawer) = 0;
        const bool ok = asl->AslRequestTags(req, ASLFR_Window, ULONG(iw->window), ASLFR_SleepWindow, TRUE,
                                            ASLFR_TitleText, ULONG(title), ASLFR_DoSaveMode, save, ASLFR_InitialDrawer,
                                            ULONG(drawer), ASLFR_InitialFile, ULONG(IDOS->FilePart(path)),
                                            ASLFR_DoPatterns, TRUE, ASLFR_InitialPattern, ULONG(pattern ? pattern : ""),
                                            ASLFR_RejectIcons, pattern == nullptr, TAG_DONE);
        if (ok) {
            auto *fr = static_cast<FileRequester *>(req);
            char chosenPath[512];
            IUtility->Strlcpy(chosenPath, fr->fr_Drawer ? fr->fr_Drawer : "", sizeof chosenPath);
            // An empty file name does not count as a choice. The joined path must fit the local
            // buffer and, with its NUL, the caller's: a size of 10 allows 9 characters.
            chosen = fr->fr_File && fr->fr_File[0] && IDOS->AddPart(chosenPath, fr->fr_File, sizeof chosenPath) &&
                     strlen(chosenPath) < size;
            if (chosen) IUtility->Strlcpy(path, chosenPath, size);
        }
        // Drawer and file name belong to the requester, so it is freed only after the path has
        // been copied.
        asl->FreeAslRequest(req);
    }
    // The interface depends on the library and has to be dropped before the library is closed.
    if (asl) IExec->DropInterface(reinterpret_cast<Interface *>(asl));
    if (base) IExec->CloseLibrary(base);
    return chosen;
}

// Finds a name for the icon's type, first by asking TYPEWISE about the file, then from the type
// texts. The buffer gets a text either way.
void IdentifyDefaultIconType(InfoWindow *iw, char *buffer, size_t size) {
    const UBYTE type = iw->diskObject->do_Type;
    if (type == WBTOOL || type == WBPROJECT || type == WBDISK) {
        char quoted[600], command[640];
        // A path that cannot be quoted within the buffer goes straight to the general name;
        // otherwise "Identify " and the quoted path fit the command buffer.
        if (QuoteArgument(iw->path, quoted, sizeof quoted)) {
            snprintf(command, sizeof command, "Identify %s", quoted);
            // An answer counts only if the command succeeded and returned some text; otherwise the
            // copy below overwrites whatever is in the buffer.
            if (RexxSend("TYPEWISE", command, buffer, size) == 0 && buffer[0]) return;
        }
    }
    IUtility->Strlcpy(buffer, TypeName(type), size);
    // The name stands at the start of a label, so it gets a capital. The cast matters for
    // translated names, since toupper must not be given a negative character.
    if (type >= 1 && type <= 8) buffer[0] = char(toupper(UBYTE(buffer[0])));
}

} // namespace iconinfo
