// The file panel's keys while one of its strings is active, the type-ahead mark that a
// typed name moves through the list, selection and double clicks, the argument list of
// a multiple selection and the requester's entry filter.
#include "pathpicker_private.h"
#include <desktop/desktop.h>
#include <dos/dosasl.h>
#include <dos/exall.h>
#include <intuition/intuition.h>
#include <libraries/locale.h>
#include <proto/exec.h>
#include <proto/locale.h>
#include <cstring>

namespace pathpicker {

namespace {

constexpr UWORD kRightCommand = 0x80;
constexpr ULONG kIgnoredQualifiers = 0xc0;
constexpr LONG kKeyUp = 2, kKeyPageUp = 4, kMoveDown = -5;

FileInfoBlock *Entry(Object *list, LONG position) {
    return reinterpret_cast<FileInfoBlock *>(kel::DoMethod(list, KELM_List_GetEntry, ULONG(position), 0));
}

// Names compared as the locale's plain mode does; without a locale library, without
// regard to case.
LONG CompareNames(PathpickerData *d, const char *a, const char *b) {
    if (ILocale) return ILocale->StrnCmp(d->locale, a, b, -1, SC_ASCII);
    return IUtility->Stricmp(a, b);
}

struct Shortcut {
    LONG text;  // kellocale string whose first character is the key, or 0
    UWORD raw;  // raw key code, used when text is 0
    bool toList;
    ULONG method;
};
const Shortcut kShortcuts[] = {
    {0x2a2, 0, false, KELM_Pathpicker_Parent}, {0x2a3, 0, false, KELM_Pathpicker_Volumes},
    {0x2a4, 0, false, KELM_Pathpicker_Select}, {0x2a0, 0, true, KELM_Asldir_Delete},
    {0x29f, 0, true, KELM_Asldir_Rename},      {0x2a1, 0, true, KELM_Asldir_NewDrawer},
    {0, 0x41, false, KELM_Pathpicker_Parent},  {0, 0x40, false, KELM_Pathpicker_Select},
    {0, 0x46, true, KELM_Asldir_Delete},
};

ULONG CommandKey(Object *panel, PathpickerData *d, const IntuiMessage *im) {
    LONG c = IKELMaster->KELP_IMsgToChar(im, 0, kIgnoredQualifiers);
    if (c >= 'a' && c <= 'z') c -= 32;
    for (const Shortcut &s : kShortcuts) {
        const bool hit = s.text ? c && c == static_cast<unsigned char>(Text(s.text)[0]) : im->Code == s.raw;
        if (!hit) continue;
        Object *target = s.toList ? d->dirList : panel;
        if (target) kel::DoMethod(target, s.method);
        return 1;
    }
    return 0;
}

} // namespace

ULONG HandleEvent(Object *panel, PathpickerData *d, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    const auto *im = reinterpret_cast<const IntuiMessage *>(w[1]);
    const LONG key = LONG(w[2]);
    ULONG result = 0;
    if (im && im->Class == IDCMP_RAWKEY) {
        d->pendingFile[0] = 0;
        if (im->Qualifier & kRightCommand) result = CommandKey(panel, d, im);
    }
    if (key == -1) return result;
    d->keyForwarding = 1;
    if (key >= 2 && key <= 7 && d->dirList) {
        Object *win = WindowObjectOf(panel);
        Object *active = reinterpret_cast<Object *>(GetValue(win, KELA_Window_ActiveObject));
        if (active && active == d->fileString) {
            const LONG mark = LONG(GetValue(d->dirList, KELA_List_CursorPos));
            if (LONG(GetValue(d->dirList, KELA_List_Active)) >= 0 || mark == -1) {
                kel::DoMethodA(d->dirList, msg);
            } else {
                LONG target = mark;
                if (!GetValue(d->dirList, KELA_List_CursorExact) && mark != 0 && (key == kKeyUp || key == kKeyPageUp))
                    target = mark - 1;
                Set(d->dirList, KELA_List_CursorPos, ULONG(-1));
                Set(d->dirList, KELA_List_Active, ULONG(target));
            }
            result = 1;
        } else if (active && active == d->drawerString) {
            result = 1;
            if (d->volumesList) kel::DoMethodA(d->volumesList, msg);
        }
    }
    d->keyForwarding = 0;
    return result;
}

ULONG UpdateFromString(Object *, PathpickerData *d) {
    Object *list = d->dirList;
    if (!list) return 0;
    if (d->markName[0]) {
        for (LONG i = 0; FileInfoBlock *fib = Entry(list, i); i++) {
            if (fib->fib_DirEntryType > 0 && IUtility->Stricmp(fib->fib_FileName, d->markName) == 0) {
                SetQuiet(list, KELA_List_Active, ULONG(-1));
                Set(list, KELA_List_CursorExact, 1);
                Set(list, KELA_List_CursorPos, ULONG(i));
                d->markName[0] = 0;
                return 0;
            }
        }
        d->markName[0] = 0;
    }
    char typed[128];
    CopyText(typed, Contents(d->fileString), sizeof typed);
    const size_t n = strlen(typed);
    if (n > 1 && typed[n - 1] == '/' && typed[n - 2] != '/' && typed[n - 2] != ':') typed[n - 1] = 0;
    LONG candidate = -1;
    for (LONG i = 0; FileInfoBlock *fib = Entry(list, i); i++) {
        const LONG order = CompareNames(d, typed, fib->fib_FileName);
        if (order == 0) {
            SetQuiet(list, KELA_List_Active, ULONG(i));
            Set(list, KELA_List_CursorExact, 0);
            Set(list, KELA_List_CursorPos, ULONG(-1));
            return 0;
        }
        if (fib->fib_DirEntryType >= 0) continue;
        if (candidate < 0) candidate = i;
        if (order > 0) candidate = i + 1;
    }
    SetQuiet(list, KELA_List_Active, ULONG(-1));
    Set(list, KELA_List_CursorExact, 0);
    Set(list, KELA_List_CursorPos, d->typeAheadMark ? ULONG(candidate) : ULONG(-1));
    return 0;
}

ULONG ToggleBetweenCursor(PathpickerData *d) {
    if (!d->dirList) return 0;
    const bool byName = !GetValue(d->dirList, KELA_Foldview_SortType) && !GetValue(d->dirList, KELA_Foldview_SortDirs) &&
                        !GetValue(d->dirList, KELA_Foldview_SortHighLow);
    d->typeAheadMark = byName;
    if (!byName) Set(d->dirList, KELA_List_CursorPos, ULONG(-1));
    return 0;
}

ULONG UpdateFromList(PathpickerData *d) {
    FileInfoBlock *fib = d->dirList ? Entry(d->dirList, -1) : nullptr;
    if (!fib) return 0;
    char text[128];
    CopyText(text, fib->fib_FileName, sizeof text);
    if (fib->fib_DirEntryType > 0)
        IDOS->AddPart(text, d->keyForwarding ? "" : IDOS->FilePart(Contents(d->fileString)), sizeof text);
    Set(d->dirList, KELA_List_CursorPos, ULONG(-1));
    SetQuiet(d->fileString, KELA_String_Contents, ULONG(text));
    return 0;
}

ULONG Select(PathpickerData *d) {
    if (!d->multiSelect || !d->dirList) return 0;
    const LONG active = LONG(GetValue(d->dirList, KELA_List_Active));
    if (active < 0) return 0;
    kel::DoMethod(d->dirList, KELM_List_Select, ULONG(active), 2, 0);
    Set(d->dirList, KELA_List_Active, ULONG(kMoveDown));
    return 0;
}

ULONG Doubleclick(Object *panel, PathpickerData *d) {
    FileInfoBlock *fib = d->dirList ? Entry(d->dirList, -1) : nullptr;
    if (!fib) return 0;
    if (fib->fib_DirEntryType < 0) Set(panel, KELA_Panel_Done, TRUE);
    else kel::DoMethod(panel, KELM_Pathpicker_Return);
    return 0;
}

ULONG CreateArgList(PathpickerData *d, ULONG *countOut, WBArg **argsOut) {
    if (!d->dirList || !countOut || !argsOut) return 0;
    const char *directory = reinterpret_cast<const char *>(GetValue(d->dirList, KELA_Foldview_Directory));
    const char *file = d->fileString ? Contents(d->fileString) : nullptr;
    UQUAD count = 0, total = 0;
    for (LONG position = -1; kel::DoMethod(d->dirList, KELM_List_NextSelected, ULONG(&position)) && position >= 0;) {
        if (FileInfoBlock *fib = Entry(d->dirList, position)) {
            count++;
            total += strlen(fib->fib_FileName) + 1;
            file = nullptr;
        }
    }
    if (file && *file) count = 1, total = strlen(file) + 1;
    if (!count || !directory) return 0;
    const UQUAD size = count * sizeof(WBArg) + total;
    if (size > 0x7fffffffULL) return 0;
    BPTR lock = LockQuiet(directory);
    if (!lock) return 0;
    auto *block = static_cast<UBYTE *>(IExec->AllocVec(ULONG(size), MEMF_SHARED | MEMF_CLEAR));
    if (!block) {
        IDOS->UnLock(lock);
        return 0;
    }
    auto *args = reinterpret_cast<WBArg *>(block);
    char *texts = reinterpret_cast<char *>(block + count * sizeof(WBArg));
    ULONG made = 0;
    auto add = [&](const char *name) {
        const size_t n = strlen(name) + 1;
        if (made >= count || UQUAD(texts + n - reinterpret_cast<char *>(block)) > size) return;
        memcpy(texts, name, n);
        args[made].wa_Lock = lock;
        args[made].wa_Name = reinterpret_cast<STRPTR>(texts);
        texts += n;
        made++;
    };
    if (file && *file) {
        add(file);
    } else {
        for (LONG position = -1; kel::DoMethod(d->dirList, KELM_List_NextSelected, ULONG(&position)) && position >= 0;)
            if (FileInfoBlock *fib = Entry(d->dirList, position)) add(fib->fib_FileName);
    }
    if (!made) {
        IExec->FreeVec(block);
        IDOS->UnLock(lock);
        return 0;
    }
    count = made;
    *countOut = ULONG(count);
    *argsOut = args;
    return ULONG(count);
}

ULONG AcceptEntry(Object *panel, PathpickerData *d, const ULONG *msg) {
    const auto *rec = reinterpret_cast<const ExAllData *>(msg[1]);
    if (!d->filterHook || !rec) return TRUE;
    AnchorPath anchor{};
    FileInfoBlock &fib = anchor.ap_Info;
    fib.fib_DirEntryType = fib.fib_EntryType = rec->ed_Type;
    CopyText(fib.fib_FileName, rec->ed_Name ? reinterpret_cast<const char *>(rec->ed_Name) : "", 108);
    fib.fib_Protection = LONG(rec->ed_Prot);
    fib.fib_Size = LONG(rec->ed_Size);
    fib.fib_Date.ds_Days = LONG(rec->ed_Days), fib.fib_Date.ds_Minute = LONG(rec->ed_Mins);
    fib.fib_Date.ds_Tick = LONG(rec->ed_Ticks);
    CopyText(fib.fib_Comment, rec->ed_Comment ? reinterpret_cast<const char *>(rec->ed_Comment) : "", 80);
    if (d->request && d->request->pr_Requester) {
        // The requester's drawer field names the directory being read while its hook runs.
        auto *drawer = reinterpret_cast<ULONG *>(d->request->pr_Requester) + 2;
        const ULONG old = *drawer;
        *drawer = msg[2];
        const ULONG result = kel::DoMethod(panel, KELM_Panel_CallAslHook, ULONG(d->filterHook), ULONG(&anchor));
        *drawer = old;
        return result;
    }
    return kel::DoMethod(panel, KELM_Panel_CallAslHook, ULONG(d->filterHook), ULONG(&anchor));
}

} // namespace pathpicker
