// The headless desktop: the process "Quarn". What a person would do on the desktop comes
// in as driver messages at "QUARN.DRIVER"; the desktop answers as it would on screen,
// with AppMessages to the registered ports and calls of the installed hooks, and logs
// each answer (and each AppMessage that comes back replied).
#include "quarn_private.h"
#include <tavro/desktop_driver.h>
#include <tavro/requesters.h>
#include <tavro/service_process.h>
#include <cstring>

namespace tavro::quarn {
namespace {

ServiceProcess gProcess;
MsgPort *gReplies = nullptr; // AppMessages come back here
ULONG gOutstanding = 0;

// An object the driver names, as the desktop hands it on: a lock on its drawer and its
// name there (a volume: a lock on it and no name).
struct Object {
    std::string drawer, name;
};

bool Split(const char *path, Object &o) {
    if (!path || !*path) return false;
    BPTR lock = IDOS->Lock(path, SHARED_LOCK);
    if (!lock) return false;
    IDOS->UnLock(lock);
    const char *file = IDOS->FilePart(path);
    const char *end = IDOS->PathPart(path);
    o.drawer.assign(path, end);
    o.name = file;
    return true;
}

std::string Joined(const DesktopDriverMsg &m) {
    std::string text;
    for (ULONG i = 0; i < m.dd_Count; i++) text += std::string(i ? " " : "") + m.dd_Paths[i];
    return text;
}

void FreeAppMessage(AppMessage *am) {
    for (LONG i = 0; i < am->am_NumArgs; i++) IDOS->UnLock(am->am_ArgList[i].wa_Lock);
    IExec->FreeVec(am);
}

// One block: the message, its argument records, then the names.
AppMessage *NewAppMessage(const DesktopDriverMsg &m, LONG &result) {
    std::vector<Object> objects(m.dd_Count);
    size_t size = sizeof(AppMessage) + m.dd_Count * sizeof(WBArg);
    for (ULONG i = 0; i < m.dd_Count; i++) {
        if (!Split(m.dd_Paths[i], objects[i])) {
            result = DDR_BAD_OBJECT;
            return nullptr;
        }
        size += objects[i].name.size() + 1;
    }
    auto *am = static_cast<AppMessage *>(IExec->AllocVec(size, MEMF_CLEAR | MEMF_SHARED));
    if (!am) {
        result = DDR_NO_MEMORY;
        return nullptr;
    }
    am->am_Message.mn_Node.ln_Type = NT_MESSAGE;
    am->am_Message.mn_Length = sizeof(AppMessage);
    am->am_Message.mn_ReplyPort = gReplies;
    am->am_Version = AM_VERSION;
    am->am_ArgList = m.dd_Count ? reinterpret_cast<WBArg *>(am + 1) : nullptr;
    char *names = reinterpret_cast<char *>(am + 1) + m.dd_Count * sizeof(WBArg);
    for (ULONG i = 0; i < m.dd_Count; i++) {
        WBArg &arg = am->am_ArgList[i];
        arg.wa_Lock = IDOS->Lock(objects[i].drawer.empty() ? "" : objects[i].drawer.c_str(), SHARED_LOCK);
        if (!arg.wa_Lock) {
            FreeAppMessage(am);
            result = DDR_BAD_OBJECT;
            return nullptr;
        }
        am->am_NumArgs = LONG(i + 1);
        strcpy(names, objects[i].name.c_str());
        arg.wa_Name = names;
        names += objects[i].name.size() + 1;
    }
    DateStamp now;
    IDOS->DateStamp(&now);
    am->am_Seconds = ULONG(now.ds_Days * 86400 + now.ds_Minute * 60 + now.ds_Tick / 50);
    am->am_Micros = ULONG(now.ds_Tick % 50) * 20000;
    return am;
}

ULONG CallZoneHook(DropZone &z, Registration &r, LONG action) {
    if (!z.hook || !z.hook->h_Entry) return 0;
    AppWindowDropZoneMsg msg = {r.window ? r.window->RPort : nullptr, z.box, z.id, z.userData, action};
    return z.hook->h_Entry(z.hook, &r, &msg);
}

const char *const kKindNames[] = {"AppWindow", "AppIcon", "AppMenuItem"};

// Drops, double clicks and picks: an AppMessage to the registration's port.
LONG Deliver(DesktopDriverMsg &m, UWORD type) {
    Locked g;
    Registration *r = FindRegistration(m.dd_Target, type);
    if (!r) return DDR_NO_TARGET;
    LONG result = DDR_OK;
    AppMessage *am = NewAppMessage(m, result);
    if (!am) return result;
    am->am_Type = type;
    am->am_ID = r->id;
    am->am_UserData = r->userData;
    std::string where;
    if (type == AMTYPE_APPWINDOW) {
        am->am_MouseX = m.dd_X;
        am->am_MouseY = m.dd_Y;
        for (DropZone *z : r->zones) {
            const IBox &b = z->box;
            if (m.dd_X < b.Left || m.dd_Y < b.Top || m.dd_X >= b.Left + b.Width || m.dd_Y >= b.Top + b.Height) continue;
            am->am_DropZoneID = z->id;
            am->am_DropZoneUserData = z->userData;
            CallZoneHook(*z, *r, ADZMACTION_Enter);
            CallZoneHook(*z, *r, ADZMACTION_Leave);
            where = " zone " + std::to_string(z->id);
            break;
        }
    }
    std::string title = std::string(kKindNames[type - AMTYPE_APPWINDOW]) + " " + std::to_string(r->id);
    if (!r->text.empty()) title += " \"" + r->text + "\"";
    std::string text = m.dd_Count ? "got " + std::to_string(m.dd_Count) + ": " + Joined(m) + where
                                  : type != AMTYPE_APPICON      ? "picked"
                                  : m.dd_Action == DDA_OpenIcon ? "opened"
                                                                : "double click";
    IExec->PutMsg(r->port, &am->am_Message);
    gOutstanding++;
    tavro::RecordShownMessage("desktop", title, text);
    return DDR_OK;
}

// The Open command on a selected app icon reaches its owner as a double click does,
// unless the owner switched it off: then the command is not offered for the icon.
LONG OpenIcon(DesktopDriverMsg &m) {
    {
        Locked g;
        Registration *r = FindRegistration(m.dd_Target, AMTYPE_APPICON);
        if (!r) return DDR_NO_TARGET;
        if (!r->opens) {
            tavro::RecordShownMessage("desktop", "AppIcon " + std::to_string(r->id) + " \"" + r->text + "\"",
                                      "Open is switched off");
            return DDR_NOT_OFFERED;
        }
    }
    return Deliver(m, AMTYPE_APPICON);
}

// The information method through the library's own interface, so a replacement gets it.
LONG Information(DesktopDriverMsg &m) {
    Object o;
    if (m.dd_Count < 1 || !Split(m.dd_Paths[0], o)) return DDR_BAD_OBJECT;
    BPTR drawer = IDOS->Lock(o.drawer.c_str(), SHARED_LOCK);
    if (!drawer) return DDR_BAD_OBJECT;
    m.dd_Answer = gSelf->QNInfo(drawer, o.name.c_str(), nullptr);
    IDOS->UnLock(drawer);
    return DDR_OK;
}

Hook *HookFor(ULONG action) {
    Locked g;
    return action == DDA_Copy ? gSettings.copyHook : action == DDA_Delete ? gSettings.deleteHook
                                                                          : gSettings.textInputHook;
}

LONG CallHook(Hook *hook, APTR message) { return LONG(hook->h_Entry(hook, nullptr, message)); }

// Calls `each` with a lock on every object's drawer and its name there, until one answers
// an error.
template <typename Each> LONG ForEachObject(const DesktopDriverMsg &m, Each each) {
    for (ULONG i = 0; i < m.dd_Count; i++) {
        Object o;
        BPTR drawer = Split(m.dd_Paths[i], o) ? IDOS->Lock(o.drawer.c_str(), SHARED_LOCK) : 0;
        if (!drawer) return ERROR_OBJECT_NOT_FOUND;
        LONG answer = each(drawer, o.name.c_str());
        IDOS->UnLock(drawer);
        if (answer) return answer;
    }
    return 0;
}

// One user action: a begin message, one per object, an end message; the first error
// the hook answers is the action's answer.
LONG Copy(DesktopDriverMsg &m, Hook *hook) {
    BPTR dest = m.dd_Text ? IDOS->Lock(m.dd_Text, SHARED_LOCK) : 0;
    if (!dest) return DDR_BAD_OBJECT;
    // The hook's workers report here after the action's call has returned: the words
    // outlive it (one pair for the desktop, as the last copy left them).
    static LONG error, busy;
    error = busy = 0;
    CopyBeginMsg msg = {sizeof msg, CPACTION_Begin, 0, nullptr, dest, nullptr, m.dd_X, m.dd_Y, &error, &busy};
    LONG answer = CallHook(hook, &msg);
    if (!answer)
        answer = ForEachObject(m, [&](BPTR source, const char *name) {
            msg.cbm_Action = CPACTION_Copy;
            msg.cbm_SourceLock = source;
            msg.cbm_SourceName = msg.cbm_DestName = const_cast<STRPTR>(name);
            return CallHook(hook, &msg);
        });
    msg = {sizeof msg, CPACTION_End, 0, nullptr, dest, nullptr, 0, 0, &error, &busy};
    LONG end = CallHook(hook, &msg);
    IDOS->UnLock(dest);
    m.dd_Answer = answer ? answer : end;
    return DDR_OK;
}

// Whether the desktop shows the object as a drawer: a link is shown as what it leads to.
bool ShownAsDrawer(BPTR drawer, const char *name) {
    BPTR old = IDOS->CurrentDir(drawer);
    BPTR lock = IDOS->Lock(name, SHARED_LOCK);
    IDOS->CurrentDir(old);
    if (!lock) return false;
    FileInfoBlock *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    bool shown = fib && IDOS->Examine(lock, fib) && fib->fib_DirEntryType > 0;
    if (fib) IDOS->FreeDosObject(DOS_FIB, fib);
    IDOS->UnLock(lock);
    return shown;
}

// As the desktop deletes what is selected: a drawer is its contents and then itself, any
// other object itself. The operation word is the messages' flags (bit 0: do not ask).
LONG Delete(DesktopDriverMsg &m, Hook *hook) {
    const ULONG flags = ULONG(m.dd_Operation);
    DeleteBeginMsg msg = {sizeof msg, DLACTION_BeginDiscard, 0, nullptr, flags};
    LONG answer = CallHook(hook, &msg);
    if (!answer)
        answer = ForEachObject(m, [&](BPTR drawer, const char *name) {
            LONG got = 0;
            if (ShownAsDrawer(drawer, name)) {
                msg = {sizeof msg, DLACTION_DeleteContents, drawer, const_cast<STRPTR>(name), flags};
                got = CallHook(hook, &msg);
            }
            if (got) return got;
            msg = {sizeof msg, DLACTION_DeleteObject, drawer, const_cast<STRPTR>(name), flags};
            return CallHook(hook, &msg);
        });
    msg = {sizeof msg, DLACTION_End, 0, nullptr, flags};
    LONG end = CallHook(hook, &msg);
    m.dd_Answer = answer ? answer : end;
    return DDR_OK;
}

// The object's drawer is the desktop's current directory while the hook runs.
LONG TextInput(DesktopDriverMsg &m, Hook *hook) {
    BPTR drawer = m.dd_Count ? IDOS->Lock(m.dd_Paths[0], SHARED_LOCK) : 0;
    if (m.dd_Count && !drawer) return DDR_BAD_OBJECT;
    BPTR old = IDOS->CurrentDir(drawer);
    TextInputMsg msg = {sizeof msg, m.dd_Operation, const_cast<STRPTR>(m.dd_Text ? m.dd_Text : "")};
    m.dd_Answer = CallHook(hook, &msg);
    IDOS->CurrentDir(old);
    if (drawer) IDOS->UnLock(drawer);
    return DDR_OK;
}

LONG RunHookAction(DesktopDriverMsg &m) {
    Hook *hook = HookFor(m.dd_Action);
    if (!hook || !hook->h_Entry) return DDR_NO_HOOK; // the desktop's own file work is not there headless
    LONG result = m.dd_Action == DDA_Copy ? Copy(m, hook) : m.dd_Action == DDA_Delete ? Delete(m, hook)
                                                                                      : TextInput(m, hook);
    static const char *const kNames[] = {"Copy", "Delete", "Text input"};
    tavro::RecordShownMessage("desktop", kNames[m.dd_Action - DDA_Copy],
                              Joined(m) + (m.dd_Text ? std::string(" -> ") + m.dd_Text : "") + " = " +
                                  std::to_string(m.dd_Answer));
    return result;
}

LONG Act(DesktopDriverMsg &m) {
    if (m.dd_Count && !m.dd_Paths) return DDR_BAD_OBJECT;
    switch (m.dd_Action) {
    case DDA_DropOnWindow: return Deliver(m, AMTYPE_APPWINDOW);
    case DDA_DropOnIcon: return m.dd_Count ? Deliver(m, AMTYPE_APPICON) : DDR_BAD_OBJECT;
    case DDA_DoubleClickIcon: m.dd_Count = 0; return Deliver(m, AMTYPE_APPICON);
    case DDA_OpenIcon: m.dd_Count = 0; return OpenIcon(m);
    case DDA_PickMenuItem: return Deliver(m, AMTYPE_APPMENUITEM);
    case DDA_Information: return Information(m);
    case DDA_Copy:
    case DDA_Delete:
    case DDA_TextInput: return RunHookAction(m);
    default: return DDR_BAD_ACTION;
    }
}

void CollectReplies() {
    while (auto *am = reinterpret_cast<AppMessage *>(IExec->GetMsg(gReplies))) {
        tavro::RecordShownMessage("desktop", "Replied", "AppMessage " + std::to_string(am->am_ID) + " type " +
                                                            std::to_string(am->am_Type));
        FreeAppMessage(am);
        gOutstanding--;
    }
}

void Answer(Message *msg) {
    if (msg->mn_Length < sizeof(DesktopDriverMsg)) {
        IExec->DebugPrintF("Quarn: a driver message of %u bytes is refused\n", unsigned(msg->mn_Length));
    } else {
        auto &m = *reinterpret_cast<DesktopDriverMsg *>(msg);
        m.dd_Result = Act(m);
    }
    IExec->ReplyMsg(msg);
}

LONG DesktopEntry(STRPTR, LONG, ExecBase *) {
    MsgPort *driver = IExec->CreateMsgPort();
    gReplies = IExec->CreateMsgPort();
    if (!driver || !gReplies) {
        IExec->DeleteMsgPort(driver);
        IExec->DeleteMsgPort(gReplies);
        gReplies = nullptr;
        gProcess.Ready(false);
        return RETURN_FAIL;
    }
    driver->mp_Node.ln_Name = const_cast<char *>(QUARN_DRIVER_PORT);
    IExec->AddPort(driver);
    gProcess.Ready(true);
    for (;;) {
        ULONG got = IExec->Wait((1UL << driver->mp_SigBit) | (1UL << gReplies->mp_SigBit) | SIGBREAKF_CTRL_C);
        CollectReplies();
        while (Message *m = IExec->GetMsg(driver)) Answer(m);
        if (got & SIGBREAKF_CTRL_C) break;
    }
    IExec->RemPort(driver);
    while (Message *m = IExec->GetMsg(driver)) Answer(m);
    IExec->DeleteMsgPort(driver);
    CollectReplies();
    // A message its program never replied cannot be freed: it is still the program's.
    if (gOutstanding) IExec->DebugPrintF("Quarn: %lu AppMessages were never replied\n", (unsigned long)gOutstanding);
    else IExec->DeleteMsgPort(gReplies);
    gReplies = nullptr;
    gProcess.Ended();
    return RETURN_OK;
}

} // namespace

bool StartDesktop() { return gProcess.Start(IDOS, "Quarn", DesktopEntry); }
void StopDesktop() { gProcess.Stop(); }

} // namespace tavro::quarn
