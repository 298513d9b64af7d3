// The handler's entry and packet loop. Files opened on the device are empty sinks:
// reading gives the end at once, writing is taken and dropped.
#include "opener.h"
#include "dos_texts.h"
#include "opened_name.h"
#include <tavro/program.h>
#include <tavro/library_interface.h>
#include <proto/dos.h>
#include <proto/utility.h>
#include <dos/dostags.h>
#include <interfaces/version.h>

// Entry sets both pointers and creates no port unless both are there, so the packet code uses them
// without a check.
struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;

namespace opener {
namespace {

// No code refers to this string; the attribute keeps it in the program, where the Version command
// finds it by "$VER:".
const char kVersion[] __attribute__((used)) = "$VER: opener 53.32 (12.5.2012)";
const char kStack[] __attribute__((used)) = "$STACK:50000";

constexpr LONG kActionDie = 5, kActionShutdown = 3000, kActionIsFileSystem = 1027, kActionChangeMode = 1028,
               kAction5323 = 5323;

// A BSTR carries its length in front and need not end in NUL, so the text is taken by length; a
// null one gives "".
std::string BstrToString(BSTR b, size_t limit) {
    if (!b) return "";
    std::string s(BSTR_TEXT(b), BSTR_LENGTH(b));
    return s.substr(0, limit);
}

// The results of every packet but the opens, by type.
bool Serve(OpenerContext &ctx, DosPacket *packet) {
    // Cleared first, so a case that sets only dp_Res1 reports no error.
    packet->dp_Res2 = 0;
    switch (packet->dp_Type) {
    case kActionDie:
    // True asks PacketLoop to end; the packet itself is still replied to there.
    case kActionShutdown: packet->dp_Res1 = DOSTRUE; return true;
    case ACTION_READ: packet->dp_Res1 = 0; break;
    // dp_Arg3 is the byte count asked for; returning it tells the writer that everything was
    // written.
    case ACTION_WRITE: packet->dp_Res1 = packet->dp_Arg3; break;
    case ACTION_FINDUPDATE:
    case ACTION_FINDINPUT:
    case ACTION_FINDOUTPUT: OpenByType(ctx, packet); break;
    case ACTION_END:
    case kActionChangeMode:
    case kAction5323: packet->dp_Res1 = DOSTRUE; break;
    case kActionIsFileSystem: packet->dp_Res1 = DOSFALSE; break;
    default:
        packet->dp_Res1 = DOSFALSE;
        packet->dp_Res2 = ERROR_ACTION_NOT_KNOWN;
        break;
    }
    return false;
}

void Reply(DosPacket *packet) { IExec->ReplyMsg(packet->dp_Link); }

void PacketLoop(OpenerContext &ctx) {
    ctx.deviceName = BstrToString(ctx.device->dn_Name, 255);
    ctx.startupText = Trim(BstrToString(ctx.device->dn_Startup, 255));
    // Entry holds the old value in savedStartup and puts it back after the loop.
    ctx.device->dn_Startup = 0;
    for (;;) {
        IExec->WaitPort(ctx.port);
        int ends = 0;
        // The port is emptied before the loop ends: packets queued behind a die packet are still
        // served and replied to.
        while (Message *m = IExec->GetMsg(ctx.port)) {
            auto *packet = reinterpret_cast<DosPacket *>(m->mn_Node.ln_Name);
            // A DOS packet and its message point at each other; a message without that link goes
            // back unserved.
            if (!packet || packet->dp_Link != m) {
                IExec->ReplyMsg(m);
                continue;
            }
            if (Serve(ctx, packet)) ends++;
            // After the reply the packet belongs to its sender again, so its results must be set
            // by then.
            Reply(packet);
        }
        if (!ends) continue;
        IDOS->Delay(20);
        const ULONG args[] = {ULONG(reinterpret_cast<uintptr_t>(ctx.deviceName.c_str())),
                              ULONG(reinterpret_cast<uintptr_t>(DosText(-1005)))};
        Ask("%s: %s.", args, DosText(-197), TDRIMAGE_INFO, 10);
        return;
    }
}

// Started from a shell: the version texts, nothing else.
void PrintVersion() {
    IDOS->Printf("\n%s\n", kTitle);
    // Without version.library only the title line is printed.
    tavro::LibraryInterface<VersionIFace> version("version.library", 53);
    if (VersionIFace *v = version.get())
        IDOS->Printf("%s (%s)\n%s  %s.\n\n\r", v->GetSystemNameString(), v->GetReleaseString(), v->GetNoticeString(),
                     v->GetMakerString());
}

LONG Entry(STRPTR, LONG) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    me->pr_WindowPtr = nullptr;
    bool fromShell = me->pr_CLI != 0;
    Message *startup = nullptr;
    if (!fromShell) {
        // A process that no shell started is sent its startup packet as its first message.
        IExec->WaitPort(&me->pr_MsgPort);
        startup = IExec->GetMsg(&me->pr_MsgPort);
    }
    auto *startPacket = startup ? reinterpret_cast<DosPacket *>(startup->mn_Node.ln_Name) : nullptr;
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 50);
    IDOS = dos.get();
    tavro::LibraryInterface<UtilityIFace> utility("utility.library", 50);
    IUtility = utility.get();
    OpenerContext ctx;
    // A missing library leaves the port null, which skips all the work and leads to the failure
    // reply below.
    ctx.port = IDOS && IUtility ? IExec->CreateMsgPort() : nullptr;
    if (ctx.port) {
        if (fromShell) {
            PrintVersion();
        } else if (startPacket && startPacket->dp_Link == startup && startPacket->dp_Arg3) {
            ctx.device = static_cast<DeviceNode *>(BADDR(startPacket->dp_Arg3));
            ctx.savedStartup = ctx.device->dn_Startup;
            // With the port in the node, dos sends later opens to this process; it must be there
            // before the startup packet is answered.
            ctx.device->dn_Task = ctx.port;
            startPacket->dp_Res1 = DOSTRUE;
            startPacket->dp_Res2 = 0;
            IExec->ReplyMsg(startup);
            // The packet is answered, so the block at the end must not reply to it again.
            startup = nullptr;
            PacketLoop(ctx);
            // An empty task field lets the next open start a new handler, which finds the startup
            // value restored below.
            ctx.device->dn_Task = nullptr;
            ctx.device->dn_Startup = ctx.savedStartup;
        } else if (startup) {
            Ask("What the heck are you doing ?", nullptr, "(\":<", TDRIMAGE_ERROR, 60, "opener 53.32 (12.5.2012)\r\n");
        }
    }
    if (ctx.port) IExec->DeleteMsgPort(ctx.port);
    utility.close();
    dos.close();
    // Still set when the startup was not accepted; the sender waits for an answer, so it gets a
    // failure.
    if (startup) {
        if (startPacket && startPacket->dp_Link == startup) {
            startPacket->dp_Res1 = DOSFALSE;
            startPacket->dp_Res2 = ERROR_INVALID_RESIDENT_LIBRARY;
        }
        IExec->ReplyMsg(startup);
    }
    return 0;
}

} // namespace

LONG Ask(CONST_STRPTR format, const ULONG *args, CONST_STRPTR buttons, LONG image, LONG timeout, CONST_STRPTR title) {
    return IDOS->TimedDosRequesterTags(TDR_FormatString, format, TDR_ArgArray, args, TDR_TitleString, title,
                                       TDR_GadgetString, buttons, TDR_ImageType, image, TDR_Timeout, timeout, TAG_DONE);
}

} // namespace opener

TAVRO_PROGRAM(opener::Entry)
