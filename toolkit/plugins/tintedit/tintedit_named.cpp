// The named colours of Tintedit.kel: "kel:presets/rgb.txt", lines of red, green and blue
// (0..255) and a name, read once into a buffer that the pop-up list points into; each
// name's three bytes just before it are overwritten with its colour.
#include "tintedit.h"
#include <dos/dos.h>
#include <dos/dostags.h>
#include <dos/exall.h>
#include <proto/exec.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>
#include <tavro/quiet_requesters.h>

namespace kel::tint {
namespace {

// Offers ready-made colours to pick from by name. AddNamedColours hangs the pop-up into the
// gradient column and ties its hooks to the instance data; the file is read when the list is first
// opened, by ReadFile and then Fill. Choosing a name makes the list notify the editor, and
// ApplyNamedColour takes the colour from the bytes in front of that name and sets it like any
// other change. The list entries are pointers into namedFile, so that buffer has to stay as long
// as they are used.
constexpr char kFile[] = "kel:presets/rgb.txt";
// Larger than any list of colour names; a file beyond it is not read.
constexpr QUAD kLargestFile = 16 * 1024 * 1024;

// Bytes above 127 count as neither digit nor blank, whether char is signed or not.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A signed decimal number: leading blanks, an optional sign, digits. False without a digit.
bool ReadNumber(const char **at, LONG *out) {
    // Works on a copy of the position, so a failure leaves both the caller's position and the
    // output as they were.
    const char *p = *at;
    while (IsSpace(*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!IsDigit(*p)) return false;
    LONG v = 0;
    while (IsDigit(*p)) {
        // Growth stops below 1000000, so a long row of digits can't overflow, while the rest of
        // them are still skipped.
        if (v < 100000) v = v * 10 + (*p - '0'); // anything this large is refused anyway
        p++;
    }
    *out = negative ? -v : v;
    *at = p;
    return true;
}

// One line (already ended with a NUL): its colour and where its name starts, or NULL.
char *ParseLine(char *line, UBYTE rgb[3]) {
    // Lines that begin with anything but a digit or a blank, such as remarks, are passed over.
    if (!IsDigit(line[0]) && !IsSpace(line[0])) return nullptr;
    const char *p = line;
    for (int k = 0; k < 3; k++) {
        if (k > 0) {
            if (IsDigit(*p)) return nullptr;
            while (*p && !IsDigit(*p)) p++;
        }
        LONG v;
        // Any text without digits may part the numbers. A sign before the second or third is
        // skipped with it, so only the first can be refused as negative.
        if (!ReadNumber(&p, &v) || v < 0 || v > 255) return nullptr;
        rgb[k] = UBYTE(v);
    }
    while (IsSpace(*p)) p++;
    // A line without a name is no entry. "255 250 250 snow" gives 255, 250, 250 and a pointer to
    // the s.
    return *p ? line + (p - line) : nullptr;
}

char *ReadFile() {
    BPTR fh = IDOS->Open(kFile, MODE_OLDFILE);
    if (!fh) return nullptr;
    char *buffer = nullptr;
    QUAD size = -1;
    // A size that can't be found stays -1 and, like an empty file, leads to NULL.
    if (ExamineData *ed = IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(kFile), TAG_END)) {
        size = ed->FileSize;
        IDOS->FreeDosObject(DOS_EXAMINEDATA, ed);
    }
    if (size > 0 && size <= kLargestFile) {
        // The extra byte, cleared by the allocation, ends the text for Fill.
        buffer = static_cast<char *>(IExec->AllocVec(ULONG(size) + 1, MEMF_SHARED | MEMF_CLEAR));
        if (buffer && IDOS->Read(fh, buffer, LONG(size)) != LONG(size)) {
            IExec->FreeVec(buffer);
            buffer = nullptr;
        }
    }
    IDOS->Close(fh);
    return buffer;
}

void Fill(TinteditData *d) {
    char *line = d->namedFile;
    // An empty line still holds its newline here, so only the end of the text stops the loop.
    while (*line) {
        char *end = line;
        while (*end && *end != '\n') end++;
        // Noted before the newline is overwritten, as afterwards both cases look the same.
        const bool last = *end == 0;
        *end = 0;
        UBYTE rgb[3];
        if (char *name = ParseLine(line, rgb)) {
            // Three numbers and two separators take at least five characters, so these bytes lie
            // within the line. ParseLine has already read the numbers, so their text may be lost.
            name[-3] = char(rgb[0]), name[-2] = char(rgb[1]), name[-1] = char(rgb[2]);
            kel::DoMethod(d->namedList, KELM_List_InsertSingle, ULONG(name), ULONG(-3));
        }
        if (last) break;
        line = end + 1;
    }
}

ULONG RgbStrObjFunc(Hook *hook, APTR, APTR) {
    auto *d = static_cast<TinteditData *>(hook->h_Data);
    ULONG entries = 0;
    IIntuition->GetAttr(KELA_List_Entries, d->namedList, &entries);
    // A list that is already filled is kept, so opening it again adds no second set of names.
    if (entries) return TRUE;
    // After a failed read the pointer is still NULL, and the next opening tries again.
    if (!d->namedFile) d->namedFile = ReadFile();
    if (d->namedFile) Fill(d);
    return TRUE;
}

ULONG RgbObjStrFunc(Hook *, APTR, APTR) { return 0; }

ULONG RgbWindowFunc(Hook *, APTR object, APTR message) {
    auto *window = reinterpret_cast<Object *>(static_cast<ULONG *>(message)[0]);
    if (window) IIntuition->SetAttrs(window, KELA_Window_DefaultObject, ULONG(object), TAG_DONE);
    return 0;
}

} // namespace

bool NamedColoursInstalled() {
    tavro::QuietRequesters quiet;
    BPTR lock = IDOS->Lock(kFile, SHARED_LOCK);
    if (lock) IDOS->UnLock(lock);
    // The lock is already given back; only whether there was one is answered.
    return lock != 0;
}

void AddNamedColours(Object *obj, TinteditData *d) {
    Object *button = IKELMaster->KEL_MakeObject(KELO_PopButton, 18);
    d->namedList = IKELMaster->KEL_NewObject("List.kel", KELA_List_AdjustWidth, TRUE, KELA_Area_Frame, 6, TAG_DONE);
    Object *view = IKELMaster->KEL_NewObject("Listview.kel", KELA_Listview_List, ULONG(d->namedList), TAG_DONE);
    d->namedPopup = IKELMaster->KEL_NewObject("Popobject.kel", KELA_Area_VertWeight, 0, KELA_Popstring_Button, ULONG(button),
                                              KELA_Popobject_Object, ULONG(view), TAG_DONE);
    if (!d->namedPopup || !d->gradientColumn) {
        if (d->namedPopup) IIntuition->DisposeObject(d->namedPopup);
        // ApplyNamedColour takes a NULL list to mean there are no named colours.
        d->namedPopup = d->namedList = nullptr;
        return;
    }
    // As a member of the column the pop-up is disposed with the editor's other children.
    kel::DoMethod(d->gradientColumn, OM_ADDMEMBER, ULONG(d->namedPopup));
    d->openHook.h_Entry = RgbStrObjFunc;
    d->closeHook.h_Entry = RgbObjStrFunc;
    d->windowHook.h_Entry = RgbWindowFunc;
    // The hooks are fields of the instance data, so their addresses hold as long as the object
    // does.
    d->openHook.h_Data = d->closeHook.h_Data = d->windowHook.h_Data = d;
    IIntuition->SetAttrs(d->namedPopup, KELA_Popobject_StrObjHook, ULONG(&d->openHook), KELA_Popobject_ObjStrHook,
                         ULONG(&d->closeHook), KELA_Popobject_WindowHook, ULONG(&d->windowHook), TAG_DONE);
    kel::DoMethod(d->namedList, KELM_Notify_Notify, KELA_List_Active, KELV_AnyValue, ULONG(obj), 2,
                  KELM_Tintedit_ApplyNamedColour, KELV_AnyValue);
    kel::DoMethod(view, KELM_Notify_Notify, KELA_Listview_DoubleClick, KELV_AnyValue, ULONG(d->namedPopup), 2,
                  KELM_Popstring_Close, FALSE);
}

ULONG ApplyNamedColour(Object *obj, TinteditData *d) {
    if (!d->namedList) return 0;
    const UBYTE *name = nullptr;
    kel::DoMethod(d->namedList, KELM_List_GetEntry, ULONG(-1), ULONG(&name));
    // With no active name the colour stays as it is.
    if (!name) return 0;
    // The multiplication repeats the byte four times: 250 is 0xFA and becomes 0xFAFAFAFA. Reading
    // through UBYTE keeps values above 127 positive.
    ULONG guns[3] = {name[-3] * 0x01010101u, name[-2] * 0x01010101u, name[-1] * 0x01010101u};
    // Set copies the guns before it returns, so a local array is enough.
    IIntuition->SetAttrs(obj, KELA_Tintedit_RGB, ULONG(guns), TAG_DONE);
    return 0;
}

void FreeNamedColours(TinteditData *d) {
    if (d->namedFile) IExec->FreeVec(d->namedFile);
    // Cleared so that a second call does nothing.
    d->namedFile = nullptr;
}

} // namespace kel::tint
