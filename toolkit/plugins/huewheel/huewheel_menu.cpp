// The chooser's context menu (inner display, bars, recent and favourite colours), the
// favourites editor, the recent colours kept at every clean-up, the inner display kept in
// "kel/ring_mode", and the class-wide state behind them.
#include "huewheel.h"
#include <kel/application.h>
#include <kel/kellocale.h>
#include <dos/dos.h>
#include <dos/var.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

namespace kel::huewheel {

// Keeps the class-wide colour lists and ring mode, and runs the chooser's context menu from
// building it to acting on the choice. OpenClassState fills gState, and CloseClassState writes a
// changed mode back and frees the markers. ContextMenuAdd packs an action or a colour into the
// user data of its items, and ContextMenuChoice takes it apart again. Storing a favourite goes
// through StoreCurrent, which opens a text editor inside the chooser, and ends in FavDone, which
// takes over the text and removes the editor. While instances are at work, the recent and
// favourite lists are read and changed under gState.lock through Held.
ClassState gState;

namespace {

// ENV: holds the settings of the running session and ENVARC: the copies that outlast a restart, so
// a changed setting is written to both.
constexpr char kFavouritesFile[] = "env:kel/colors.txt";
constexpr char kFavouritesSaved[] = "envarc:kel/colors.txt";
constexpr char kModeVariable[] = "kel/ring_mode";
constexpr char kModeSaved[] = "envarc:kel/ring_mode";
constexpr char kBuiltinFavourites[] = "000000 black\nffffff white\n808080 grey\nff0000 red\n00ff00 green\n0000ff blue\n"
                                      "00ffff cyan\nff00ff magenta\nffff00 yellow";
// The top byte names the action and the lower 24 bits carry the colour: 0x77ff0000 means "choose
// ff0000". The fixed choices use small numbers whose top byte is zero, so they can't be mistaken
// for a colour.
constexpr ULONG kChooseColour = 0x77000000, kStoreCurrent = 0x66000000;
constexpr size_t kFavouritesMax = sizeof gState.favourites - 1;
constexpr size_t kEditorText = 1008;
constexpr const char *kTitleFormats[5] = {
    "\x1bI[5:KEL:Images/ring_Triangle.mi1] %s", "\x1bI[5:KEL:Images/ring_Wheel.mi1] %s",
    "\x1bI[5:KEL:Images/ring_SlidersNone.mi1] %s", "\x1bI[5:KEL:Images/ring_SlidersRGB.mi1] %s",
    "\x1bI[5:KEL:Images/ring_SlidersHSV.mi1] %s"};

// Without the locale interface the result is an empty string, not null, so titles can still be
// formatted with %s.
CONST_STRPTR LocaleText(LONG id) {
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

// Holds the class lock for the length of a scope, so an early return, as in RememberRecent,
// releases it too.
struct Held {
    Held() { IExec->ObtainSemaphore(&gState.lock); }
    ~Held() { IExec->ReleaseSemaphore(&gState.lock); }
};

// Takes a snapshot under the lock, so the caller can cut up or edit the text without holding it.
// Text longer than the buffer is cut and still terminated.
void CopyFavourites(char *to, size_t size) {
    Held held;
    snprintf(to, size, "%s", gState.favourites);
}

void ReadFavourites() {
    gState.favourites[0] = 0;
    if (BPTR fh = IDOS->Open(kFavouritesFile, MODE_OLDFILE)) {
        const LONG n = IDOS->Read(fh, gState.favourites, LONG(kFavouritesMax));
        IDOS->Close(fh);
        // A failed read gives -1 and so fails this test as well. Fewer than 8 bytes count as no
        // list, and the built-in colours replace whatever was read.
        if (n >= 8) {
            // Read adds no terminator. At most kFavouritesMax bytes were asked for, so index n is
            // at worst the last byte of the array.
            gState.favourites[n] = 0;
            return;
        }
    }
    snprintf(gState.favourites, sizeof gState.favourites, "%s", kBuiltinFavourites);
}

void WriteFile(const char *name, const char *text) {
    // MODE_NEWFILE replaces an existing file. If the file can't be opened, the text stays in
    // memory and nothing is reported.
    if (BPTR fh = IDOS->Open(name, MODE_NEWFILE)) {
        IDOS->Write(fh, text, LONG(strlen(text)));
        IDOS->Close(fh);
    }
}

// Digits of 3 x 5 pixels, drawn in black on a white rim into the marker's top right corner.
void DrawDigit(ULONG *pixels, int digit) {
    // Index 0 draws a "1" and index 1 a "2", so the marker's index is the record's index and the
    // digit is one higher.
    static const char *const kGlyphs[2][5] = {{".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"}};
    // The rim is 5 x 7, one pixel more than the digit on each side; starting at kMarkerWidth - 5
    // makes it end at the right edge.
    const LONG x0 = kMarkerWidth - 5, y0 = 0;
    for (LONG y = 0; y < 7; y++)
        for (LONG x = 0; x < 5; x++) pixels[(y0 + y) * kMarkerWidth + x0 + x] = 0xffffffff;
    for (LONG y = 0; y < 5; y++)
        for (LONG x = 0; x < 3; x++)
            if (kGlyphs[digit][y][x] == '#') pixels[(y0 + 1 + y) * kMarkerWidth + x0 + 1 + x] = 0xff000000;
}

// Lets a temporary pixmap object unpack the crosshair, then copies its pixels twice and draws a
// digit into each copy. On failure a marker already allocated stays in gState, where
// CloseClassState frees it.
bool MakeDigitMarkers() {
    const Picture &p = kPictures[kCrosshair];
    Object *tmp = IKELMaster->KEL_NewObject("Pixmap.kel", KELA_Pixmap_Format, 2, KELA_Pixmap_Compression, 2,
                                            KELA_Pixmap_CompressedSize, p.size, KELA_Pixmap_Data, ULONG(p.data),
                                            KELA_Pixmap_Width, ULONG(p.width), KELA_Pixmap_Height, ULONG(p.height), TAG_DONE);
    if (!tmp) return false;
    ULONG pixels = 0;
    IIntuition->GetAttr(KELA_Pixmap_Pixels, tmp, &pixels);
    // Four bytes per ARGB pixel. The size comes from the marker constants and not from the
    // picture, so the crosshair picture must be at least that large.
    const ULONG bytes = ULONG(kMarkerWidth * kMarkerHeight * 4);
    bool ok = pixels != 0;
    for (int k = 0; k < 2 && ok; k++) {
        gState.digitMarker[k] = static_cast<ULONG *>(IExec->AllocVec(bytes, MEMF_ANY));
        if (!gState.digitMarker[k]) ok = false;
        else {
            memcpy(gState.digitMarker[k], reinterpret_cast<const void *>(pixels), bytes);
            DrawDigit(gState.digitMarker[k], k);
        }
    }
    // The pixels belong to this object, so it may go only after both copies are made.
    IKELMaster->KEL_DisposeObject(tmp);
    return ok;
}

// A favourite's name goes into a menu title, which is marked-up text: escapes are dropped.
void PlainName(char *name) {
    // Compacts in place: out never runs ahead of p. Only the escape character itself goes, so an
    // escape followed by "bred" leaves "bred".
    char *out = name;
    for (char *p = name; *p; p++)
        if (*p != 0x1b) *out++ = *p;
    *out = 0;
}

Object *MenuItem(CONST_STRPTR title, ULONG userData, std::initializer_list<TagItem> more = {}) {
    // Titles are formatted into buffers of the moment: every item keeps a copy of its own
    // (a separator has no text to copy).
    const bool separator = title == reinterpret_cast<CONST_STRPTR>(-1);
    // A title of -1 asks for a separator. TAG_IGNORE then skips the copy tag without ending the
    // list.
    TagItem tags[10] = {{KELA_Menuitem_Title, ULONG(title)}, {separator ? ULONG(TAG_IGNORE) : ULONG(KELA_Menuitem_CopyStrings), TRUE},
                        {KELA_Notify_UserData, userData}};
    size_t n = 3;
    // There is room for six further tags: ten slots less the three above and the closing TAG_DONE.
    for (const TagItem &t : more) tags[n++] = t;
    tags[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Menuitem.kel", tags);
}

// A child that could not be created is passed over, so the rest of the menu is still built.
void AddTo(Object *parent, Object *child) {
    if (parent && child) kel::DoMethod(parent, OM_ADDMEMBER, ULONG(child));
}

void MakeFavEditor(Object *obj, HuewheelData *d) {
    // One editor per chooser: a second request while it is open reuses it.
    if (d->favEditor) return;
    Object *string = IKELMaster->KEL_NewObject("String.kel", KELA_Area_FixHeightTxt, ULONG("\n\n\n"), KELA_Area_CycleChain, TRUE,
                                               KELA_String_MaxLen, kEditorText, TAG_DONE);
    Object *editor = IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Area_Floating, TRUE, KELA_Area_Frame, 4, KELA_Group_VertSpacing, 0, KELA_Area_Font, ULONG(-4),
        KELA_Group_Child, ULONG(IKELMaster->KEL_NewObject("Text.kel", KELA_Text_FitMaxWidth, TRUE, KELA_Text_Contents,
                                                          ULONG("Favorite Colors:"), TAG_DONE)),
        KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(KELO_HBar, 4)), string ? ULONG(KELA_Group_Child) : ULONG(TAG_IGNORE),
        ULONG(string), TAG_DONE);
    if (!editor || !string) {
        if (editor) IKELMaster->KEL_DisposeObject(editor);
        else if (string) IKELMaster->KEL_DisposeObject(string);
        return;
    }
    // The group's user data keeps the string gadget, which is how StoreCurrent and FavDone find it
    // again.
    IIntuition->SetAttrs(editor, KELA_Notify_UserData, ULONG(string), TAG_DONE);
    // Acknowledging the text does not call FavDone directly but queues it at the application.
    // FavDone disposes of this very string gadget, which must not happen while the gadget is still
    // handling the input.
    kel::DoMethod(string, KELM_Notify_Notify, KELA_String_Acknowledge, KELV_AnyValue, KELV_Dest_Application, 5,
                  KELM_Application_PushMethod, ULONG(obj), 2, KELM_Huewheel_FavDone, 1);
    kel::DoMethod(obj, KELM_Group_InitChange);
    kel::DoMethod(obj, OM_ADDMEMBER, ULONG(editor));
    // Set before ExitChange, because LayoutFavEditor does nothing while this is null and a layout
    // started there would pass the editor over.
    d->favEditor = editor;
    kel::DoMethod(obj, KELM_Group_ExitChange);
}

void StoreCurrent(Object *obj, HuewheelData *d, ULONG colour) {
    MakeFavEditor(obj, d);
    if (!d->favEditor) return;
    char text[kEditorText];
    // This prefix is exactly 8 characters: six digits, a blank and a newline. ff8000 gives "ff8000
    // \n", and the present list follows from offset 8, over the prefix's terminator.
    snprintf(text, sizeof text, "%06lx \n", (unsigned long)(colour & 0xffffff));
    CopyFavourites(text + 8, sizeof text - 8);
    Object *string = reinterpret_cast<Object *>(KEL_NOTIFYDATA(d->favEditor)->nd_UserData);
    if (Object *win = WindowOf(obj)) IIntuition->SetAttrs(win, KELA_Window_ActiveObject, ULONG(string), TAG_DONE);
    // Position 7 is between the blank and the newline, so the user types the name right behind the
    // new colour.
    IIntuition->SetAttrs(string, KELA_String_Contents, ULONG(text), KELA_String_BufferPos, 7, TAG_DONE);
}

} // namespace

// Must run before other code uses gState, since it clears the structure and sets up its semaphore.
// It takes no lock itself.
BOOL OpenClassState() {
    memset(&gState, 0, sizeof gState);
    IExec->InitSemaphore(&gState.lock);
    // The recent colours start as a grey ramp: 0 gives 000000, 1 gives 111111 and 15 gives ffffff.
    for (int k = 0; k < 16; k++) gState.recent[k] = 0x111111u * ULONG(k);
    char value[16] = "";
    // A missing variable gives -1 and leaves mode 0. A number of 1 or more becomes 1; other text
    // becomes 0.
    if (IDOS->GetVar(kModeVariable, value, sizeof value, GVF_GLOBAL_ONLY) >= 0)
        gState.modeAtOpen = strtol(value, nullptr, 10) >= 1 ? 1 : 0;
    gState.lastMode = gState.modeAtOpen;
    ReadFavourites();
    // Closing after a failure frees a marker that was already made. It writes no variable, since
    // lastMode still equals modeAtOpen.
    if (!MakeDigitMarkers()) {
        CloseClassState();
        return FALSE;
    }
    return TRUE;
}

void CloseClassState() {
    // The variables are written only if the mode differs from the one found at opening. Setting
    // modeAtOpen afterwards keeps a second call from writing again.
    if (gState.lastMode != gState.modeAtOpen) {
        char text[12];
        snprintf(text, sizeof text, "%d", int(gState.lastMode));
        IDOS->SetVar(kModeVariable, text, -1, GVF_GLOBAL_ONLY);
        IDOS->SetVar(kModeSaved, text, -1, GVF_GLOBAL_ONLY);
        gState.modeAtOpen = gState.lastMode;
    }
    for (ULONG *&m : gState.digitMarker)
        if (m) IExec->FreeVec(m), m = nullptr;
}

// Builds the menu afresh for each request and keeps it in d->menu, by which ContextMenuChoice
// recognises its own items. If the menu can't be made, the superclass handles the request alone.
ULONG ContextMenuAdd(KELP_Class *cl, Object *obj, HuewheelData *d, Msg msg) {
    const ULONG texts[5] = {696, 697, 698, 699, 700};
    for (int k = 0; k < 5; k++) snprintf(d->titles[k], sizeof d->titles[k], kTitleFormats[k], LocaleText(LONG(texts[k])));
    auto choice = [&](int k, ULONG user, bool checked) {
        return MenuItem(d->titles[k], user, {{KELA_Menuitem_Checkit, TRUE}, {KELA_Menuitem_Toggle, TRUE}, {KELA_Menuitem_Checked, ULONG(checked)}});
    };
    Object *recent = MenuItem(LocaleText(701), 0), *favourites = MenuItem(LocaleText(702), 0);
    // User data 1 and 3 select the modes, 4 to 6 the sliders settings 0 to 2. ContextMenuChoice
    // depends on these numbers. Separators and the two submenu titles carry 0 and so trigger
    // nothing.
    Object *items[9] = {choice(0, 1, d->mode == 0), choice(1, 3, d->mode == 1), MenuItem(reinterpret_cast<CONST_STRPTR>(-1), 0),
                        choice(2, 4, d->sliders == 0), choice(3, 5, d->sliders == 1), choice(4, 6, d->sliders == 2),
                        MenuItem(reinterpret_cast<CONST_STRPTR>(-1), 0), recent, favourites};
    TagItem tags[14] = {{KELA_Menu_Title, ULONG(LocaleText(695))}, {KELA_Menu_CopyStrings, TRUE}};
    size_t n = 2;
    // An item that failed is left out. Two leading tags, nine items and TAG_DONE fit the 14 slots.
    for (Object *i : items)
        if (i) tags[n++] = {KELA_Group_Child, ULONG(i)};
    tags[n] = {TAG_DONE, 0};
    d->menu = IKELMaster->KEL_NewObjectA("Menu.kel", tags);
    if (!d->menu) return kel::DoSuper(cl, obj, msg);
    char title[96];
    ULONG recentColours[16];
    {
        // The lock covers only the copy; the menu items are made after it is released.
        Held held;
        memcpy(recentColours, gState.recent, sizeof recentColours);
    }
    for (ULONG c : recentColours) {
        snprintf(title, sizeof title, "\x1bI[2:r%06lx]  R:%02lx G:%02lx B:%02lx", (unsigned long)c, (unsigned long)(c >> 16),
                 (unsigned long)((c >> 8) & 0xff), (unsigned long)(c & 0xff));
        // The colour is or'ed into the tag, so its top byte must be zero or the action would no
        // longer be recognised.
        AddTo(recent, MenuItem(title, kChooseColour | c));
    }
    const ULONG one = d->rec[0].packed;
    snprintf(title, sizeof title, "\x1bI[2:r%06lx]  %s", (unsigned long)one, LocaleText(703));
    AddTo(favourites, MenuItem(title, kStoreCurrent | one));
    AddTo(favourites, MenuItem(reinterpret_cast<CONST_STRPTR>(-1), 0));
    char copy[sizeof gState.favourites];
    CopyFavourites(copy, sizeof copy);
    // Cuts the private copy into lines by putting a zero over each newline. A last line without a
    // newline is still read.
    for (char *line = copy; line && *line;) {
        char *end = strchr(line, '\n');
        if (end) *end = 0;
        unsigned long colour;
        char name[31] = "";
        // The name is optional and ends at the first blank or after 30 characters. Blank lines and
        // lines that don't start with a hexadecimal number are skipped: "ff0000 red" gives an
        // item, "red" does not.
        if (sscanf(line, "%lx %30s", &colour, name) >= 1) {
            PlainName(name);
            snprintf(title, sizeof title, "\x1bI[2:r%06lx]  %s", colour & 0xffffff, name);
            // Masking keeps a number of more than six digits from spilling into the action byte.
            AddTo(favourites, MenuItem(title, kChooseColour | ULONG(colour & 0xffffff)));
        }
        line = end ? end + 1 : nullptr;
    }
    kel::DoMethod(reinterpret_cast<Object *>(reinterpret_cast<const ULONG *>(msg)[1]), OM_ADDMEMBER, ULONG(d->menu));
    return kel::DoSuper(cl, obj, msg);
}

ULONG ContextMenuChoice(KELP_Class *cl, Object *obj, HuewheelData *d, Msg msg) {
    auto *item = reinterpret_cast<Object *>(reinterpret_cast<const ULONG *>(msg)[1]);
    Object *menu = d->menu;
    // Forgotten before anything else, so each menu answers for one choice at most.
    d->menu = nullptr;
    // An item that isn't found in this menu belongs to someone else and goes to the superclass.
    if (!menu || !item || !kel::DoMethod(menu, KELM_Notify_FindObject, ULONG(item))) return kel::DoSuper(cl, obj, msg);
    const ULONG user = KEL_NOTIFYDATA(item)->nd_UserData;
    switch (user) {
    case 1: IIntuition->SetAttrs(obj, KELA_Huewheel_Mode, 0, TAG_DONE); break;
    case 3: IIntuition->SetAttrs(obj, KELA_Huewheel_Mode, 1, TAG_DONE); break;
    case 4: case 5: case 6: IIntuition->SetAttrs(obj, KELA_Huewheel_Sliders, user - 4, TAG_DONE); break;
    default:
        // 0x77804020 sets red 0x80, green 0x40 and blue 0x20 in one call, so the three channels
        // change together.
        if ((user & 0xff000000) == kChooseColour)
            IIntuition->SetAttrs(obj, KELA_Huewheel_Red, (user >> 16) & 0xff, KELA_Huewheel_Green, (user >> 8) & 0xff,
                                 KELA_Huewheel_Blue, user & 0xff, TAG_DONE);
        else if ((user & 0xff000000) == kStoreCurrent)
            StoreCurrent(obj, d, user & 0xffffff);
        break;
    }
    return 0;
}

ULONG FavDone(Object *obj, HuewheelData *d) {
    Object *editor = d->favEditor;
    if (!editor) return 0;
    Object *string = reinterpret_cast<Object *>(KEL_NOTIFYDATA(editor)->nd_UserData);
    const char *got = nullptr;
    IIntuition->GetAttr(KELA_String_Contents, string, reinterpret_cast<ULONG *>(&got));
    // The gadget owns the text it returns, so it is copied before the editor is taken out and
    // disposed of.
    char text[kEditorText] = "";
    if (got) snprintf(text, sizeof text, "%s", got);
    kel::DoMethod(obj, KELM_Group_InitChange);
    kel::DoMethod(obj, OM_REMMEMBER, ULONG(editor));
    kel::DoMethod(obj, KELM_Group_ExitChange);
    // Cleared so that later layouts pass the editor over and the next StoreCurrent makes a new
    // one.
    d->favEditor = nullptr;
    const size_t len = strlen(text);
    // Accepts the text only if a name was typed behind the first colour. Left as StoreCurrent made
    // it, "ff8000 \n" has a newline at index 7 and is dropped; "ff8000 Orange" passes. The lines
    // below it are not checked.
    if (len > 8 && isspace(static_cast<unsigned char>(text[6])) && isalnum(static_cast<unsigned char>(text[7]))) {
        {
            // The inner block ends the lock before the files are written, so other choosers don't
            // wait for the disk.
            Held held;
            snprintf(gState.favourites, sizeof gState.favourites, "%s", text);
        }
        WriteFile(kFavouritesFile, text);
        WriteFile(kFavouritesSaved, text);
    }
    IKELMaster->KEL_DisposeObject(editor);
    return 0;
}

void RememberRecent(Object *obj) {
    // The value -1 can't be a 24-bit colour, so finding it unchanged means that the attribute gave
    // no answer.
    ULONG colour = ULONG(-1);
    IIntuition->GetAttr(KELA_Huewheel_Color1, obj, &colour);
    if (colour == ULONG(-1)) return;
    Held held;
    // Only the newest entry is compared, so a colour further down the list may appear a second
    // time.
    if (gState.recent[0] == colour) return;
    // Moves the first 15 entries down by one and drops the oldest. The ranges overlap, hence
    // memmove.
    memmove(gState.recent + 1, gState.recent, sizeof gState.recent - sizeof gState.recent[0]);
    gState.recent[0] = colour;
}

// Puts the editor at its minimum size into the bottom right corner of the inner area, over the
// picture. Layout calls this on each pass, so the editor follows a resize.
void LayoutFavEditor(Object *obj, HuewheelData *d) {
    if (!d->favEditor) return;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    const KEL_MinMax &m = KEL_AREADATA(d->favEditor)->mad_MinMax;
    // SubWidth less AddLeft is the inset on the right. With Left 10, Width 200, AddLeft 4 and
    // SubWidth 10, right is 204, and an editor 80 wide starts at 124.
    const LONG right = a->mad_Left + a->mad_Width - (a->mad_SubWidth - a->mad_AddLeft);
    const LONG bottom = a->mad_Top + a->mad_Height - (a->mad_SubHeight - a->mad_AddTop);
    IKELMaster->KEL_LayoutObj(d->favEditor, right - m.MinWidth, bottom - m.MinHeight, m.MinWidth, m.MinHeight, 0);
}

} // namespace kel::huewheel
