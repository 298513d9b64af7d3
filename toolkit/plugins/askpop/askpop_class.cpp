// Askpop.kel: a string with a pop button that opens a file, font or screen-mode
// requester in a process of its own and writes the answer back as text.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <dos/dostags.h>
#include <dos/dosextens.h>
#include <graphics/text.h>
#include <intuition/intuition.h>
#include <interfaces/asl.h>
#include <libraries/asl.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <tavro/quiet_requesters.h>

#define ASKPOP_REVISION 223

namespace {

// One request's tag list has 35 slots, and a wait for the process sleeps 25 ticks at a time, which
// is half a second at the DOS rate of 50 ticks a second.
constexpr ULONG kTags = 35, kWaitTicks = 25;

// This is shared between the object's task and RequesterProcess(). While task is set, the process
// may be reading tags, copy and requester, so OpenFunc() refuses to start again and CloseFunc()
// and OM_DISPOSE wait before they touch the requester.
struct AskpopData {
    ULONG type;
    APTR requester;
    Hook openHook, closeHook;
    // OpenFunc() sets this and the process clears it near its end. It is volatile because
    // WaitForProcess() polls it from another task.
    Process *volatile task;
    Object *self;
    Hook *startHook, *stopHook;
    // The list is kept in the object and not on OpenFunc()'s stack, because the process reads it
    // after OpenFunc() has returned.
    TagItem tags[kTags];
    // Holds the texts that the tags point to, so it has to outlive the request. The process frees
    // it after the requester closes, or OpenFunc() does if no process could be started.
    char *copy;
    ULONG noStyle;
    // firstOpen stays 1 until the first request has returned, disposing keeps the process from
    // reporting back, and up is 1 while KEL_AslRequest() runs, which is when hiding the object can
    // abort it.
    volatile UWORD firstOpen, disposing, up;
};

AskpopData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<AskpopData *>(INST_DATA(cl, obj)); }

void SetOne(Object *obj, ULONG tag, ULONG value) {
    TagItem t[] = {{tag, value}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, t);
}

// A missing object and a null text both give "", so the callers can take its length without a
// check.
const char *Contents(Object *string) {
    ULONG text = 0;
    if (string) IIntuition->GetAttr(KELA_String_Contents, string, &text);
    return text ? reinterpret_cast<const char *>(text) : "";
}

void WaitForProcess(AskpopData *d) {
    while (d->task) IDOS->Delay(kWaitTicks);
}

// The file requester's initial drawer and file from a path.
void FileItems(AskpopData *d, TagItem *t, const char *text) {
    const size_t n = strlen(text);
    // The extra bytes leave room for a second terminator, which the split into drawer and file
    // needs.
    if (!(d->copy = static_cast<char *>(IExec->AllocVec(ULONG(n + 5), MEMF_CLEAR)))) {
        IIntuition->DisplayBeep(nullptr);
        t[0].ti_Tag = TAG_DONE;
        return;
    }
    memcpy(d->copy, text, n + 1);
    char *file = d->copy + n; // empty
    // A closing '/' or ':' already marks a drawer, so the disk is asked just for the other paths.
    // "SYS:Docs" turns out to be a drawer through Examine(), whose entry type is above 0 for
    // directories. A path that can't be locked is treated as drawer plus file.
    bool drawer = n && (text[n - 1] == '/' || text[n - 1] == ':');
    if (n && !drawer) {
        tavro::QuietRequesters quiet;
        if (BPTR lock = IDOS->Lock(text, SHARED_LOCK)) {
            FileInfoBlock *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
            drawer = fib && IDOS->Examine(lock, fib) && fib->fib_DirEntryType > 0;
            if (fib) IDOS->FreeDosObject(DOS_FIB, fib);
            IDOS->UnLock(lock);
        }
    }
    if (!drawer && n) {
        // Drawer and file as two texts in the copy: the drawer keeps its separator.
        const size_t at = size_t(reinterpret_cast<const char *>(IDOS->FilePart(d->copy)) - d->copy);
        // The file part moves up one byte to make room for the drawer's terminator. For
        // "SYS:Docs/readme", n is 15 and at is 9: seven bytes ("readme" and its null) go to offset
        // 10, and offset 9 becomes 0. That leaves "SYS:Docs/" and "readme".
        memmove(d->copy + at + 1, d->copy + at, n - at + 1);
        d->copy[at] = 0;
        file = d->copy + at + 1;
    }
    t[0] = {ASLFR_InitialDrawer, ULONG(d->copy)};
    t[1] = {ASLFR_InitialFile, ULONG(file)};
    t[2] = {TAG_DONE, 0};
}

void FontItems(AskpopData *d, TagItem *t, const char *text) {
    const size_t n = strlen(text);
    // Ten spare bytes cover the terminator and the five characters of ".font" that may be appended
    // below.
    if (!(d->copy = static_cast<char *>(IExec->AllocVec(ULONG(n + 10), MEMF_CLEAR)))) {
        IIntuition->DisplayBeep(nullptr);
        t[0].ti_Tag = TAG_DONE;
        return;
    }
    memcpy(d->copy, text, n + 1);
    ULONG size = 8, style = FS_NORMAL;
    if (char *slash = strchr(d->copy, '/')) {
        // The size and style are read from the caller's text, not from the copy, which is cut at
        // the slash afterwards. "sans/13/b/i" gives size 13, since strtoul() stops at the next
        // slash, and style 6 (bold 2 plus italic 4). Without a slash the size stays 8 and the
        // style plain.
        const char *rest = text + (slash - d->copy);
        size = ULONG(strtoul(rest + 1, nullptr, 10));
        if (strstr(rest, "/b")) style |= FSF_BOLD;
        if (strstr(rest, "/i")) style |= FSF_ITALIC;
        if (strstr(rest, "/u")) style |= FSF_UNDERLINED;
        *slash = 0;
    }
    // An empty name stays empty, so that the requester isn't asked for a font called ".font".
    if (d->copy[0] && !strstr(d->copy, ".font")) strcat(d->copy, ".font");
    size_t i = 0;
    t[i++] = {ASLFO_InitialName, ULONG(d->copy)};
    t[i++] = {ASLFO_InitialSize, size};
    if (!d->noStyle) {
        t[i++] = {ASLFO_InitialStyle, style};
        t[i++] = {ASLFO_DoStyle, TRUE};
    }
    t[i] = {TAG_DONE, 0};
}

LONG RequesterProcess(STRPTR, LONG) {
    auto *me = IExec->FindTask(nullptr);
    auto *d = static_cast<AskpopData *>(me->tc_UserData);
    // Waits until OpenFunc() has stored task. Without this a quick process could clear task first
    // and OpenFunc() would then set it again, leaving the object busy for good.
    IExec->Wait(SIGBREAKF_CTRL_C);
    d->up = 1;
    const BOOL result = IKELMaster->KEL_AslRequest(d->requester, d->tags);
    d->firstOpen = 0;
    d->up = 0;
    if (d->copy) IExec->FreeVec(d->copy);
    d->copy = nullptr;
    // Task switching goes off before task is cleared, because WaitForProcess() in the object's
    // task returns once it sees null, while d is still read below. There is no Permit(): the
    // process ends in this state.
    IExec->Forbid();
    d->task = nullptr;
    // The answer is handed over as a pushed method, so KELM_Popstring_Close runs from the
    // application's own loop and not in this process. An object being disposed gets no push.
    if (!d->disposing) {
        ULONG app = 0;
        IIntuition->GetAttr(KELA_Notify_ApplicationObject, d->self, &app);
        if (app)
            kel::DoMethod(reinterpret_cast<Object *>(app), KELM_Application_PushMethod, ULONG(d->self), 2, KELM_Popstring_Close,
                          ULONG(result));
    }
    return 0;
}

// Starts the requester and returns TRUE at once; the answer comes later through CloseFunc(). FALSE
// means that nothing was opened: a request is still running, the start hook declined, or no
// process could be had.
ULONG OpenFunc(Hook *hook, Object *obj, const ULONG *msg) {
    auto *d = static_cast<AskpopData *>(hook->h_Data);
    if (d->task) return FALSE;
    Object *string = reinterpret_cast<Object *>(msg[0]);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    Window *w = a->mad_RenderInfo ? a->mad_RenderInfo->Window : nullptr;
    const LONG width = a->mad_Width > 200 ? a->mad_Width : 200;
    d->tags[0] = {ASLFR_Screen, ULONG(w ? w->WScreen : nullptr)};
    d->tags[1] = {ASLFR_PrivateIDCMP, TRUE};
    // Object positions are relative to the window, so the window's edges are added. The
    // requester's top left corner lands just below the object.
    d->tags[2] = {ASLFR_InitialLeftEdge, ULONG((w ? w->LeftEdge : 0) + a->mad_Left)};
    d->tags[3] = {ASLFR_InitialTopEdge, ULONG((w ? w->TopEdge : 0) + a->mad_Top + a->mad_Height)};
    // The width, at least 200, is suggested until a first request has returned. TAG_IGNORE then
    // keeps the slot filled without imposing a width again.
    d->tags[4] = {d->firstOpen ? ULONG(ASLFR_InitialWidth) : ULONG(TAG_IGNORE), ULONG(width)};
    // This slot ends the list, and it is also where the type's own items begin: FileItems(),
    // FontItems() or the start hook overwrite it. With neither a hook nor one of those two types,
    // the list ends here.
    d->tags[5] = {TAG_DONE, 0};
    TagItem *rest = &d->tags[5];
    if (d->startHook) {
        // The hook may write its own tags from slot 5 on, and the low 16 bits of its result decide
        // whether to go on. The last slot is then forced to TAG_DONE, which leaves slots 5 to 33
        // for the hook.
        if (!(IUtility->CallHookPkt(d->startHook, obj, rest) & 0xffff)) return FALSE;
        d->tags[kTags - 1] = {TAG_DONE, 0};
    } else if (d->type == ASL_FileRequest) {
        FileItems(d, rest, Contents(string));
    } else if (d->type == ASL_FontRequest) {
        FontItems(d, rest, Contents(string));
    }
    Process *p = IDOS->CreateNewProcTags(NP_Entry, ULONG(RequesterProcess), NP_Name, ULONG("KEL-Asl-Popup-Task"), NP_StackSize,
                                         8000, NP_UserData, ULONG(d), NP_Child, TRUE, TAG_DONE);
    // With no process to free the copy, it has to be freed here.
    if (!p) {
        if (d->copy) IExec->FreeVec(d->copy);
        d->copy = nullptr;
        return FALSE;
    }
    // The order matters: task is stored before the signal that lets the process run on to the
    // point where it clears it.
    d->task = p;
    IExec->Signal(&p->pr_Task, SIGBREAKF_CTRL_C);
    return TRUE;
}

// The contents are set before the acknowledge, so whoever listens for the acknowledge already
// finds the new text in the string.
void Acknowledge(Object *string, const char *text) {
    TagItem t[] = {{KELA_String_Contents, ULONG(text)}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(string, t);
    SetOne(string, KELA_String_Acknowledge, ULONG(text));
}

ULONG CloseFunc(Hook *hook, Object *obj, const ULONG *msg) {
    auto *d = static_cast<AskpopData *>(hook->h_Data);
    Object *string = reinterpret_cast<Object *>(msg[0]);
    // The process may still be finishing with the requester, whose fields are read below.
    WaitForProcess(d);
    // msg[1] is the requester's result. A cancelled request leaves the string as it is.
    if (!d->requester || !msg[1]) return 0;
    if (d->stopHook) {
        IUtility->CallHookPkt(d->stopHook, obj, d->requester);
        return 0;
    }
    if (d->type == ASL_FileRequest) {
        auto *fr = static_cast<FileRequester *>(d->requester);
        const char *drawer = fr->fr_Drawer ? reinterpret_cast<const char *>(fr->fr_Drawer) : "";
        const char *file = fr->fr_File ? reinterpret_cast<const char *>(fr->fr_File) : "";
        // Two more bytes hold a separator and the terminator. "SYS:Docs" and "new" need 8 + 3 + 2
        // = 13, exactly "SYS:Docs/new" with its null. AddPart() adds no slash after a colon, so
        // "SYS:" and "x" make "SYS:x".
        const ULONG size = ULONG(strlen(drawer) + strlen(file) + 2);
        auto *path = static_cast<char *>(IExec->AllocVec(size, MEMF_CLEAR));
        if (!path) {
            IIntuition->DisplayBeep(nullptr);
            return 0;
        }
        strcpy(path, drawer);
        IDOS->AddPart(path, file, size);
        Acknowledge(string, path);
        IExec->FreeVec(path);
    } else if (d->type == ASL_FontRequest) {
        auto *fo = static_cast<FontRequester *>(d->requester);
        char name[250] = "", text[256];
        if (fo->fo_Attr.ta_Name) snprintf(name, sizeof name, "%s", reinterpret_cast<const char *>(fo->fo_Attr.ta_Name));
        // Undoes the ".font" that FontItems() appends, and the line below writes the form it can
        // parse again: "sans.font" at 13, underlined, becomes "sans/13/u".
        if (char *dot = strstr(name, ".font")) *dot = 0;
        snprintf(text, sizeof text, "%s/%ld%s%s%s", name, long(fo->fo_Attr.ta_YSize), fo->fo_Attr.ta_Style & FSF_BOLD ? "/b" : "",
                 fo->fo_Attr.ta_Style & FSF_ITALIC ? "/i" : "", fo->fo_Attr.ta_Style & FSF_UNDERLINED ? "/u" : "");
        Acknowledge(string, text);
    }
    return 0;
}

void ReadHooks(AskpopData *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag == KELA_Askpop_StartHook) d->startHook = reinterpret_cast<Hook *>(t->ti_Data);
        if (t->ti_Tag == KELA_Askpop_StopHook) d->stopHook = reinterpret_cast<Hook *>(t->ti_Data);
        if (t->ti_Tag == KELA_Askpop_Type) d->type = t->ti_Data;
    }
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        AskpopData *d = DataOf(cl, made);
        memset(d, 0, sizeof *d);
        d->firstOpen = 1;
        d->self = made;
        // The type has to be known before the requester is allocated. Without a type tag it stays
        // 0, the file requester.
        ReadHooks(d, tags);
        // Only an explicit FALSE turns the style off; a missing tag leaves it on.
        if (const TagItem *style = tavro::FindTag(ASLFO_DoStyle, tags); style && !style->ti_Data) d->noStyle = 1;
        // The creator's whole tag list is chained on, so requester tags given to this object reach
        // the requester itself.
        d->requester = IKELMaster->KEL_AllocAslRequestTags(d->type, ASLFR_PrivateIDCMP, TRUE, TAG_MORE, ULONG(tags), TAG_DONE);
        if (!d->requester) {
            const ULONG dispose = OM_DISPOSE;
            // Disposal starts at this class and not at the object's real class, because a subclass
            // hasn't set up its data yet. OM_DISPOSE copes with the null requester.
            IIntuition->ICoerceMethodA(cl, made, reinterpret_cast<Msg>(const_cast<ULONG *>(&dispose)));
            return 0;
        }
        d->openHook.h_Entry = reinterpret_cast<HOOKFUNC>(OpenFunc);
        d->openHook.h_Data = d;
        d->closeHook.h_Entry = reinterpret_cast<HOOKFUNC>(CloseFunc);
        d->closeHook.h_Data = d;
        TagItem hooks[] = {{KELA_Popstring_OpenHook, ULONG(&d->openHook)},
                           {KELA_Popstring_CloseHook, ULONG(&d->closeHook)},
                           {KELA_Popstring_Toggle, FALSE},
                           {TAG_DONE, 0}};
        ULONG set[] = {OM_SET, ULONG(hooks), 0};
        // The hooks are handed straight to the superclass. They live in the instance data, so they
        // last as long as the object.
        kel::DoSuper(cl, made, reinterpret_cast<Msg>(set));
        return ULONG(made);
    }
    case OM_DISPOSE: {
        AskpopData *d = DataOf(cl, obj);
        // Set before waiting, so that the process sees it and pushes no close to this object. The
        // requester is freed only after the process has let go of it.
        d->disposing = 1;
        WaitForProcess(d);
        if (d->requester) IKELMaster->KEL_FreeAslRequest(d->requester);
        d->requester = nullptr;
        break;
    }
    case OM_SET: ReadHooks(DataOf(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, ASKPOP_REVISION)) return TRUE;
        AskpopData *d = DataOf(cl, obj);
        switch (g->opg_AttrID) {
        case KELA_Askpop_Type: *g->opg_Storage = d->type; return TRUE;
        case KELA_Askpop_StartHook: *g->opg_Storage = ULONG(d->startHook); return TRUE;
        case KELA_Askpop_StopHook: *g->opg_Storage = ULONG(d->stopHook); return TRUE;
        case KELA_Askpop_Active: *g->opg_Storage = d->task != nullptr; return TRUE;
        }
        break;
    }
    case KELM_Area_Hide: {
        AskpopData *d = DataOf(cl, obj);
        // Aborting makes the process's KEL_AslRequest() return, after which it ends in the usual
        // way. Nothing waits for that here. The library is opened just for this call.
        if (d->requester && d->up) {
            if (Library *asl = IExec->OpenLibrary("asl.library", 44)) {
                if (auto *iasl = reinterpret_cast<AslIFace *>(IExec->GetInterface(asl, "main", 1, nullptr))) {
                    iasl->AbortAslRequest(d->requester);
                    IExec->DropInterface(reinterpret_cast<Interface *>(iasl));
                }
                IExec->CloseLibrary(asl);
            }
        }
        break;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Askpop, "Askpop.kel", ASKPOP_REVISION, "Popstring.kel", AskpopData, Dispatcher)
