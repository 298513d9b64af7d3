// Handler devices: a mount entry gives a device its handler file, stack, priority and
// start-up text; the handler runs as a process that answers packets on the port it puts
// into the device node.
#include "handler_devices.h"
#include "../names/doslist_private.h"
#include "../../exec/kernel.h"
#include <dos/dostags.h>
#include <cstring>
#include <deque>
#include <vector>

namespace tavro::dos {
namespace {

SignalSemaphore gStartLock; // one start of a handler at a time

// Texts the DOS list's entries point at; they live as long as dos.
std::deque<std::vector<char>> gTexts;

BSTR KeepBstr(const std::string &text) {
    std::vector<char> &store = gTexts.emplace_back(text.size() + 8, 0);
    char *at = reinterpret_cast<char *>((uintptr_t(store.data()) + 3) & ~uintptr_t(3));
    at[0] = char(text.size() > 255 ? 255 : text.size());
    memcpy(at + 1, text.data(), UBYTE(at[0]));
    return MKBADDR(at);
}

std::string TrimBlanks(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The text of "DEVS:Mount/<device>", false when there is none.
bool MountText(const std::string &device, std::string &text) {
    if (!FindEntry("DEVS", ~0UL)) return false;
    BPTR fh = gIDOS->Open(("DEVS:Mount/" + device).c_str(), MODE_OLDFILE);
    if (!fh) return false;
    char block[512];
    for (LONG n; (n = gIDOS->Read(fh, block, sizeof block)) > 0;) text.append(block, size_t(n));
    gIDOS->Close(fh);
    return true;
}

struct MountEntry {
    std::string handler, startup;
    LONG stack = 4096, priority = 0;
};

// Lines of "Keyword = value", ';' starts a comment line.
MountEntry ParseMountEntry(const std::string &text) {
    MountEntry e;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = TrimBlanks(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
        size_t eq = line.find('=');
        if (line.empty() || line[0] == ';' || eq == std::string::npos) continue;
        std::string key = UpperName(TrimBlanks(line.substr(0, eq))), value = TrimBlanks(line.substr(eq + 1));
        if (key == "HANDLER") e.handler = value;
        else if (key == "STARTUP") e.startup = value;
        else if (key == "STACKSIZE") e.stack = strtol(value.c_str(), nullptr, 10);
        else if (key == "PRIORITY") e.priority = strtol(value.c_str(), nullptr, 10);
    }
    return e;
}

// Reads "DEVS:Mount/<device>" into a new device entry.
bool ReadMountEntry(const std::string &device, DosList *&out) {
    // Only a name that is no volume can be a mounted device: asked without the
    // requester that an unknown volume would otherwise raise.
    VolumeTarget known;
    Task *me = gIExec->FindTask(nullptr);
    Process *pr = me->tc_Node.ln_Type == NT_PROCESS ? reinterpret_cast<Process *>(me) : nullptr;
    APTR window = pr ? pr->pr_WindowPtr : nullptr;
    if (pr) pr->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    const bool isVolume = FindVolumeTarget(device, known) == 0;
    if (pr) pr->pr_WindowPtr = window;
    std::string text;
    if (isVolume || !MountText(device, text)) return false;
    const MountEntry e = ParseMountEntry(text);
    if (e.handler.empty()) return false;
    DosList *dl = NewEntry(device.c_str(), DLT_DEVICE);
    if (!dl) return false;
    dl->dol_misc.dol_handler.dol_Handler = KeepBstr(e.handler);
    dl->dol_misc.dol_handler.dol_StackSize = e.stack;
    dl->dol_misc.dol_handler.dol_Priority = e.priority;
    dl->dol_misc.dol_handler.dol_Startup = e.startup.empty() ? 0 : KeepBstr(e.startup);
    gEntryInfo[dl].own = true;
    LinkEntry(dl);
    out = dl;
    return true;
}

// Starts the device's handler with its start-up packet; true once it has answered yes.
bool StartHandler(DosList *dl, LONG &error) {
    BSTR file = dl->dol_misc.dol_handler.dol_Handler;
    std::string path(BSTR_TEXT(file), BSTR_LENGTH(file));
    BPTR seg = gIDOS->LoadSeg(path.c_str());
    if (!seg) return error = ERROR_OBJECT_NOT_FOUND, false;
    MsgPort *reply = gIExec->CreateMsgPort();
    if (!reply) {
        gIDOS->UnLoadSeg(seg);
        return error = ERROR_NO_FREE_STORE, false;
    }
    StandardPacket sp{};
    sp.sp_Msg.mn_Node.ln_Name = reinterpret_cast<char *>(&sp.sp_Pkt);
    sp.sp_Msg.mn_ReplyPort = reply;
    sp.sp_Msg.mn_Length = sizeof sp;
    sp.sp_Pkt.dp_Link = &sp.sp_Msg;
    sp.sp_Pkt.dp_Port = reply;
    sp.sp_Pkt.dp_Type = ACTION_STARTUP;
    sp.sp_Pkt.dp_Arg1 = LONG(file);
    sp.sp_Pkt.dp_Arg2 = LONG(dl->dol_misc.dol_handler.dol_Startup);
    sp.sp_Pkt.dp_Arg3 = LONG(MKBADDR(dl));
    LONG stack = dl->dol_misc.dol_handler.dol_StackSize;
    Process *p = gIDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, TRUE, NP_Name, BSTR_TEXT(dl->dol_Name),
                                          NP_StackSize, stack < 4096 ? 4096 : stack, NP_Priority,
                                          dl->dol_misc.dol_handler.dol_Priority, NP_StartupMsg, &sp, TAG_DONE);
    bool ok = false;
    if (!p) {
        gIDOS->UnLoadSeg(seg);
        error = ERROR_NO_FREE_STORE;
    } else {
        gIExec->WaitPort(reply);
        gIExec->GetMsg(reply);
        ok = sp.sp_Pkt.dp_Res1 != DOSFALSE && dl->dol_Task;
        if (!ok) error = sp.sp_Pkt.dp_Res2 ? sp.sp_Pkt.dp_Res2 : ERROR_OBJECT_NOT_FOUND;
    }
    gIExec->DeleteMsgPort(reply);
    return ok;
}

} // namespace

void InitHandlerDevices() { gIExec->InitSemaphore(&gStartLock); }

bool HasMountEntry(const std::string &device) {
    std::string text;
    return !device.empty() && MountText(device, text) && !ParseMountEntry(text).handler.empty();
}

MsgPort *HandlerPort(const std::string &name, LONG &error) {
    error = 0;
    size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0) return nullptr;
    std::string device = name.substr(0, colon);
    auto served = [](DosList *d) { return d && d->dol_Type == DLT_DEVICE && d->dol_misc.dol_handler.dol_Handler; };
    DosList *dl = FindEntry(device, ~0UL);
    // Other names never wait here, so a handler may use files while it starts.
    if (dl && !served(dl)) return nullptr;
    gIExec->ObtainSemaphore(&gStartLock);
    if (!dl && !(dl = FindEntry(device, ~0UL))) ReadMountEntry(device, dl);
    MsgPort *port = nullptr;
    if (served(dl) && (dl->dol_Task || StartHandler(dl, error))) port = dl->dol_Task;
    gIExec->ReleaseSemaphore(&gStartLock);
    return port;
}

LONG SendPacket(MsgPort *port, LONG type, LONG arg1, LONG arg2, LONG arg3, LONG arg5, LONG &res2) {
    MsgPort *reply = gIExec->CreateMsgPort();
    if (!reply) return res2 = ERROR_NO_FREE_STORE, DOSFALSE;
    StandardPacket sp{};
    sp.sp_Msg.mn_Node.ln_Name = reinterpret_cast<char *>(&sp.sp_Pkt);
    sp.sp_Msg.mn_ReplyPort = reply;
    sp.sp_Msg.mn_Length = sizeof sp;
    sp.sp_Pkt.dp_Link = &sp.sp_Msg;
    sp.sp_Pkt.dp_Port = reply;
    sp.sp_Pkt.dp_Type = type;
    sp.sp_Pkt.dp_Arg1 = arg1;
    sp.sp_Pkt.dp_Arg2 = arg2;
    sp.sp_Pkt.dp_Arg3 = arg3;
    sp.sp_Pkt.dp_Arg5 = arg5;
    gIExec->PutMsg(port, &sp.sp_Msg);
    gIExec->WaitPort(reply);
    gIExec->GetMsg(reply);
    gIExec->DeleteMsgPort(reply);
    res2 = sp.sp_Pkt.dp_Res2;
    return sp.sp_Pkt.dp_Res1;
}

} // namespace tavro::dos
