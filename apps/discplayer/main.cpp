// discplayer: start-up in its fixed order, the one error report, and shutdown.
#include "discplayer.h"
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <desktop/startup.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <dos/dostags.h>
#include <exec/execbase.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <tavro/program.h>
#include <interfaces/dos.h>
#include <interfaces/gadtools.h>
#include <interfaces/graphics.h>
#include <interfaces/icon.h>
#include <interfaces/input.h>
#include <interfaces/intuition.h>
#include <interfaces/keymap.h>
#include <interfaces/utility.h>
#include <cstdio>
#include <initializer_list>
#include <cstring>

namespace {

// Starts the player, runs its event loop and takes everything down again. Libraries are opened as
// a base with an interface, and the interfaces go into gLib for the rest of the program. Until the
// drive is registered, a failure goes straight to Failed, which reports it and calls Shutdown;
// after that, the drive, disc and audio card must be released first, because Shutdown does not do
// so. DOS is opened first and closed last.
struct Opened {
    Library *base = nullptr;
    Interface *iface = nullptr;
};
Opened gDos, gIntuition, gGraphics, gGadTools, gUtility, gKeymap, gIcon;
MsgPort *gInputPort = nullptr;
IOStdReq *gInputRequest = nullptr;
// An I/O request can exist although its device failed to open, so the pointer alone cannot tell
// Shutdown whether to call CloseDevice.
bool gInputOpen = false, gImageClassOpen = false;

// The library and its interface, or neither.
template <typename IFace> IFace *Open(Opened &o, CONST_STRPTR name, ULONG version) {
    o.base = IExec->OpenLibrary(name, version);
    if (!o.base) return nullptr;
    o.iface = IExec->GetInterface(o.base, "main", 1, nullptr);
    if (!o.iface) {
        IExec->CloseLibrary(o.base);
        o.base = nullptr;
    }
    return reinterpret_cast<IFace *>(o.iface);
}
// Kept apart from CloseLibrary so that Shutdown can drop the interfaces of several libraries
// before closing their bases. Clearing the pointer makes a repeated call harmless.
void DropInterface(Opened &o) {
    if (o.iface) IExec->DropInterface(o.iface);
    o.iface = nullptr;
}
void CloseLibrary(Opened &o) {
    if (o.base) IExec->CloseLibrary(o.base);
    o.base = nullptr;
}

// Shows the message through DOS or, failing that, Intuition; with neither usable, nothing appears.
// It needs those libraries open, so it must run before Shutdown.
void Report(LONG code, CONST_STRPTR extra) {
    char text[100], title[80];
    discplayer_error_text(code, extra, text, sizeof text);
    discplayer_format(title, sizeof title, discplayer_get_string(52), kProgramName);
    CONST_STRPTR ok = discplayer_get_string(46);
    // The timed requester is used from version 51 revision 12 on: 51.11 falls back to Intuition,
    // 52.1 does not.
    const bool timed = gLib.dos && (gLib.dosVersion >= 52 || (gLib.dosVersion == 51 && gLib.dosRevision > 11));
    if (timed) {
        TagItem tags[] = {{TDR_FormatString, ULONG(uintptr_t("%s"))},
                          {TDR_ArgArray, ULONG(uintptr_t(nullptr))},
                          {TDR_TitleString, ULONG(uintptr_t(title))},
                          {TDR_GadgetString, ULONG(uintptr_t(ok))},
                          {TDR_ImageType, TDRIMAGE_ERROR},
                          {TDR_CharSet, gLib.locale ? 4UL : 0UL},
                          {TAG_DONE, 0}};
        ULONG args[1] = {ULONG(uintptr_t(text))};
        // Fills in the TDR_ArgArray entry, which must therefore stay second in the list. The text
        // is passed as an argument to "%s", so a percent sign in it is not taken as a format.
        tags[1].ti_Data = ULONG(uintptr_t(args));
        gLib.dos->TimedDosRequester(tags);
    } else if (gLib.intuition) {
        EasyStruct es{sizeof(EasyStruct), 0, title, "%s", ok};
        ULONG args[1] = {ULONG(uintptr_t(text))};
        gLib.intuition->EasyRequestArgs(nullptr, &es, nullptr, args);
    }
}

// Can run after a partial start, since the steps shown here test what was really opened. Code that
// uses a library comes before the loop that drops its interface.
void Shutdown() {
    if (gImageClassOpen) discplayer_close_image_class();
    gImageClassOpen = false;
    discplayer_free_options();
    discplayer_close_timer();
    // This interface belongs to the input device, so it has to go before CloseDevice.
    if (gLib.input) IExec->DropInterface(reinterpret_cast<Interface *>(gLib.input));
    gLib.input = nullptr;
    for (Opened *o : {&gIcon, &gKeymap, &gUtility, &gGadTools, &gGraphics, &gIntuition}) DropInterface(*o);
    gLib.icon = nullptr;
    gLib.keymap = nullptr;
    gLib.utility = nullptr;
    gLib.gadtools = nullptr;
    gLib.graphics = nullptr;
    gLib.intuition = nullptr;
    if (gInputOpen) IExec->CloseDevice(reinterpret_cast<IORequest *>(gInputRequest));
    gInputOpen = false;
    // The request names the port as its reply port, so it is deleted first.
    if (gInputRequest) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(gInputRequest));
    if (gInputPort) IExec->DeleteMsgPort(gInputPort);
    gInputRequest = nullptr;
    gInputPort = nullptr;
    for (Opened *o : {&gIcon, &gKeymap, &gUtility, &gGadTools, &gGraphics, &gIntuition}) CloseLibrary(*o);
    discplayer_close_sockets();
    discplayer_close_catalog();
    discplayer_pool_delete();
    DropInterface(gDos);
    CloseLibrary(gDos);
    gLib.dos = nullptr;
}

// Reports first, while the libraries for the requester are still open, then shuts down. The result
// can be returned directly from discplayer_main.
LONG Failed(LONG code, CONST_STRPTR extra = nullptr) {
    Report(code, extra);
    Shutdown();
    return RETURN_ERROR;
}

// A desktop start reads the icon its message names, in that argument's drawer.
void ReadDesktopIcon(DesktopStartup *startup) {
    if (!startup || !gLib.icon || startup->sm_NumArgs < 1 || !startup->sm_ArgList) return;
    WBArg &arg = startup->sm_ArgList[0];
    // The icon's name is relative to its drawer, so that becomes the current directory for the
    // call and the old one is put back. The lock belongs to the startup message and is not
    // released here.
    BPTR old = gLib.dos->CurrentDir(arg.wa_Lock);
    gOptions.icon = gLib.icon->GetDiskObject(arg.wa_Name);
    gLib.dos->CurrentDir(old);
}

} // namespace

// A null startup means a start from the shell. Returns RETURN_OK after a normal run or when the
// drive is already registered, RETURN_ERROR after a reported failure and RETURN_FAIL without DOS.
LONG discplayer_main(DesktopStartup *startup) {
    gLib = Libraries{};
    char extra[200] = {};
    gLib.dos = Open<DOSIFace>(gDos, "dos.library", 36);
    // Nothing is open yet, so there is nothing to report with or to shut down.
    if (!gLib.dos) return RETURN_FAIL;
    gLib.dosVersion = gDos.base->lib_Version;
    gLib.dosRevision = gDos.base->lib_Revision;
    discplayer_open_catalog();
    if (!(gLib.intuition = Open<IntuitionIFace>(gIntuition, "intuition.library", 37))) return Failed(DP_ERR_NO_INTUITION);
    if (!(gLib.graphics = Open<GfxIFace>(gGraphics, "graphics.library", 37))) return Failed(DP_ERR_NO_GRAPHICS);
    if (!(gLib.gadtools = Open<GadToolsIFace>(gGadTools, "gadtools.library", 39))) return Failed(DP_ERR_NO_GADTOOLS);
    if (!(gLib.utility = Open<UtilityIFace>(gUtility, "utility.library", 37))) return Failed(DP_ERR_NO_UTILITY);
    if (!(gLib.keymap = Open<KeymapIFace>(gKeymap, "keymap.library", 37))) return Failed(DP_ERR_NO_KEYMAP);
    // The icon library is optional: its result is not tested, and ReadDesktopIcon returns at once
    // without it.
    gLib.icon = Open<IconIFace>(gIcon, "icon.library", 0);
    gInputPort = IExec->CreateMsgPort();
    // A missing port gives a null request, so the next test covers both failures.
    gInputRequest = gInputPort ? reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(gInputPort, sizeof(IOStdReq)))
                               : nullptr;
    if (!gInputRequest || IExec->OpenDevice("input.device", 0, reinterpret_cast<IORequest *>(gInputRequest), 0) != 0)
        return Failed(1);
    gInputOpen = true;
    // Without the input device's interface the right button simply never counts as held.
    gLib.input = reinterpret_cast<InputIFace *>(IExec->GetInterface(
        reinterpret_cast<Library *>(gInputRequest->io_Device), "main", 1, nullptr));
    if (SysBase->LibNode.lib_Version <= 29) return Failed(DP_ERR_OLD_SYSTEM);
    if (LONG r = discplayer_open_registry()) return Failed(r);
    if (LONG r = discplayer_open_timer()) return Failed(r);
    if (discplayer_pool_create()) return Failed(DP_NO_MEMORY);
    if (discplayer_open_image_class()) return Failed(DP_NO_MEMORY);
    gImageClassOpen = true;
    discplayer_random_seed();
    // Defaults must come first, as the icon and the arguments are read on top of them.
    discplayer_default_options();
    ReadDesktopIcon(startup);
    LONG argumentError = 0;
    const bool argumentsRead = discplayer_read_options(startup == nullptr, &argumentError);
    if (gOptions.use_cddb) discplayer_open_sockets();
    discplayer_parse_network_options();
    discplayer_clamp_settings();
    // A failed argument read is reported only now, after the network options and settings have
    // been processed.
    if (!argumentsRead) return Failed(argumentError);
    discplayer_resolve_dosdev();
    LONG r = discplayer_register_drive(gOptions.device, gOptions.unit);
    // The drive is already registered, so this copy ends quietly. It must not unregister the
    // drive, because the registration is not its own.
    if (r == DP_EXISTS) {
        Shutdown();
        return RETURN_OK;
    }
    if (r) return Failed(r);
    r = discplayer_cd_open(gOptions.device, gOptions.unit, gOptions.drive_flags, gOptions.buffer_memory_type, extra,
                           sizeof extra);
    // Digital playback is used when asked for, or when the drive turns out not to be SCSI-2. From
    // here the result of discplayer_ahi_open replaces that of discplayer_cd_open and alone decides
    // whether the start succeeded.
    if (gSettings.use_digital || r == DP_ERR_NOT_SCSI2) {
        gSettings.use_digital = true;
        r = discplayer_ahi_open(gSettings.has_dos_device ? gSettings.dos_device : nullptr, gOptions.device,
                                gOptions.unit);
        if (r) discplayer_ahi_close();
    }
    if (r) {
        discplayer_cd_close();
        discplayer_unregister_drive();
        return Failed(r, extra);
    }
    PlayerWindow *pw = nullptr;
    r = discplayer_window_open(gOptions.pubscreen, gOptions.list_size, &pw);
    if (r) {
        // Undoes the steps in the reverse of the order they were made: audio card, disc, then
        // registration.
        if (gSettings.use_digital) discplayer_ahi_close();
        discplayer_cd_close();
        discplayer_unregister_drive();
        return Failed(r);
    }
    discplayer_event_loop(pw);
    discplayer_window_close(pw);
    // The window is gone: a copy started from here on is a player of its own, not one to
    // bring to the front, even while the audio card still plays out what was mixed.
    discplayer_unregister_drive();
    if (gSettings.use_digital) discplayer_ahi_close();
    discplayer_cd_close();
    Shutdown();
    return RETURN_OK;
}

namespace {

LONG Main(STRPTR, LONG) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    DesktopStartup *startup = nullptr;
    // A process without a CLI was started from the desktop, which sends a startup message to its
    // port. That message must be collected before the port is used for anything else.
    if (!me->pr_CLI) {
        IExec->WaitPort(&me->pr_MsgPort);
        startup = reinterpret_cast<DesktopStartup *>(IExec->GetMsg(&me->pr_MsgPort));
    }
    LONG result = discplayer_main(startup);
    if (startup) {
        // Once the reply arrives the desktop may unload the program's code. Forbid keeps other
        // tasks from running until this process has ended, so the last instructions still exist.
        IExec->Forbid();
        IExec->ReplyMsg(&startup->sm_Message);
    }
    return result;
}

} // namespace

TAVRO_PROGRAM(Main)
