// clocksync.library: SyncClock asks the servers of its tag list in turn until one gives
// a usable time, and writes it, converted to local time, into the clocks asked for.
// Nothing is kept between calls.
#include "sync_context.h"
#include "time_prefs.h"
#include <interfaces/clocksync.h>
#include <tavro/frame.h>
#include <tavro/tagwalk.h>
#include <proto/dos.h>
#include <proto/utility.h>
#include <proto/locale.h>
#include <libraries/locale.h>
#include <libraries/timezone.h>
#include <cstdarg>
#include <cstdio>
#include <new>

// Implements the library's two calls and its start and shutdown. Init fills the three global
// interfaces below, which TargetOf and SystemOffset depend on, and Expunge gives them back. Each
// SyncClock call builds its own SyncContext, opens the timer, gathers servers and options from the
// tags, then turns one entry at a time into a ServerTarget for AskServer. Error details collect in
// that context and are copied to the caller before it is freed.
struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct LocaleIFace *ILocale = nullptr;

namespace clocksync {

// frame has to stay first, because Init and Expunge cast the frame pointer to this type. The
// newlib pair is placed through the offsets in kNeeds; the other three libraries are opened by
// Init.
struct ClockSyncBase {
    FrameBase frame;
    Library *newlibBase;
    Interface *newlib;
    Library *utilityBase;
    Library *dosBase;
    Library *localeBase;
};

namespace {

constexpr char kName[] = CLOCKSYNCNAME;
constexpr ULONG kRecoverableAlert = 0x00030000;

// One server to ask; the name is the caller's.
struct ServerEntry {
    // Has to stay first: SyncClock casts the node back to its ServerEntry and frees the entry by
    // the node's address.
    MinNode node;
    CONST_STRPTR name;
};

bool AddServer(MinList &list, CONST_STRPTR name) {
    auto *e = static_cast<ServerEntry *>(IExec->AllocVec(sizeof(ServerEntry), MEMF_CLEAR));
    if (!e) return false;
    e->name = name;
    IExec->AddTail(reinterpret_cast<List *>(&list), reinterpret_cast<Node *>(&e->node));
    return true;
}

// On failure everything opened so far is released again in reverse order, so CloseTimer may be
// called only after a true result.
bool OpenTimer(SyncContext &ctx) {
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return false;
    ctx.timer = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    if (ctx.timer && IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &ctx.timer->Request, 0) == 0) {
        ctx.timerIface = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(ctx.timer->Request.io_Device), "main", 1, nullptr));
        if (ctx.timerIface) return true;
        IExec->CloseDevice(&ctx.timer->Request);
    }
    if (ctx.timer) IExec->DeleteIORequest(&ctx.timer->Request);
    ctx.timer = nullptr;
    IExec->DeleteMsgPort(port);
    return false;
}

void CloseTimer(SyncContext &ctx) {
    // The port is kept nowhere but in the request, so it is fetched before the request is deleted.
    MsgPort *port = ctx.timer->Request.io_Message.mn_ReplyPort;
    IExec->DropInterface(reinterpret_cast<Interface *>(ctx.timerIface));
    IExec->CloseDevice(&ctx.timer->Request);
    IExec->DeleteIORequest(&ctx.timer->Request);
    IExec->DeleteMsgPort(port);
}

void OpenTimezone(SyncContext &ctx) {
    ctx.timezoneBase = IExec->OpenLibrary(TIMEZONENAME, 53);
    if (!ctx.timezoneBase) return;
    ctx.timezone = reinterpret_cast<TimezoneIFace *>(IExec->GetInterface(ctx.timezoneBase, "main", 1, nullptr));
    UWORD v = ctx.timezoneBase->lib_Version, r = ctx.timezoneBase->lib_Revision;
    if (ctx.timezone && (v >= 52 || (v == 51 && r >= 3))) return;
    if (ctx.timezone) IExec->DropInterface(reinterpret_cast<Interface *>(ctx.timezone));
    IExec->CloseLibrary(ctx.timezoneBase);
    ctx.timezone = nullptr;
    ctx.timezoneBase = nullptr;
}

// Local time minus UTC in seconds, from the time-zone library when it is there, else
// from the default locale.
LONG SystemOffset(SyncContext &ctx) {
    LONG minutes = 0;
    if (Locale *locale = ILocale->OpenLocale(nullptr)) {
        minutes = locale->loc_GMTOffset;
        ILocale->CloseLocale(locale);
    }
    if (ctx.timezone) {
        LONG utcOffset = 0;
        ctx.timezone->GetTimezoneAttrs(nullptr, TZA_UTCOffset, &utcOffset, TAG_DONE);
        // Replaces the locale's value, with the sign turned: an offset of -60 becomes 60 minutes,
        // and 3600 seconds are returned.
        minutes = -utcOffset;
    }
    return minutes * 60;
}

// Port 0 and offset -1 mean that the caller gave none. TargetOf relies on these values to let a
// given tag win over the time settings, and those over the system's offset.
struct CallOptions {
    ULONG port = 0;
    LONG offset = -1;
};

ServerTarget TargetOf(SyncContext &ctx, CONST_STRPTR name, const CallOptions &options) {
    ServerTarget target{name, UWORD(options.port), options.offset};
    if (IUtility->Stricmp(name, "PREFS") == 0) {
        TimePrefs &prefs = ctx.prefs;
        if (ReadTimePrefs(prefs)) {
            // The host now comes from ctx.prefs, which the next PREFS entry fills again, so a
            // target has to be used up before another is made.
            target.host = prefs.server;
            if (!options.port) target.port = prefs.port;
            // 65535 is -1 seen as an unsigned 16-bit number, so both count as no offset set.
            if (options.offset == -1 && prefs.offset != 65535 && prefs.offset != -1) target.offset = prefs.offset;
        }
    }
    if (target.offset == -1) target.offset = SystemOffset(ctx);
    return target;
}

LONG SyncClock(ClockSyncIFace *self, const TagItem *tags) {
    auto *base = reinterpret_cast<ClockSyncBase *>(self->Data.LibBase);
    void *memory = IExec->AllocVec(sizeof(SyncContext), MEMF_CLEAR);
    if (!memory) return SC_FAILED;
    // The context is later released with FreeVec and no destructor runs, so SyncContext must not
    // gain members that need one.
    auto *ctx = new (memory) SyncContext{base};
    if (!OpenTimer(*ctx)) {
        IExec->FreeVec(ctx);
        return SC_FAILED;
    }
    OpenTimezone(*ctx);
    MinList servers;
    IExec->NewList(reinterpret_cast<List *>(&servers));
    CallOptions options;
    STRPTR errorText = nullptr;
    LONG *errorCode = nullptr;
    const TagItem *cursor = tags;
    // The whole list is read before a server is asked, so port, offset and flags apply to every
    // server wherever their tags stand.
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case SCT_Server: AddServer(servers, reinterpret_cast<CONST_STRPTR>(t->ti_Data)); break;
        case SCT_Port:
            // Only the low 16 bits count: 0x1007B gives port 123, while 0x10000 gives 0 and leaves
            // an earlier port in force.
            if (t->ti_Data & 0xFFFF) options.port = t->ti_Data & 0xFFFF;
            break;
        case SCT_TimeZoneOffset: options.offset = LONG(t->ti_Data); break;
        case SCT_SetSysClock:
            // The low half must be exactly 1: 0x10001 switches the flag on, while 2 or 0xFFFFFFFF
            // switches it off.
            ctx->flags = (t->ti_Data & 0xFFFF) == 1 ? ctx->flags | kSetSysClock : ctx->flags & ~kSetSysClock;
            break;
        case SCT_SetBattClock:
            ctx->flags = (t->ti_Data & 0xFFFF) == 1 ? ctx->flags | kSetBattClock : ctx->flags & ~kSetBattClock;
            break;
        case SCT_Adjustment: ctx->adjustment = reinterpret_cast<TimeVal *>(t->ti_Data); break;
        case SCT_ErrorText: errorText = reinterpret_cast<STRPTR>(t->ti_Data); break;
        case SCT_ErrorCode: errorCode = reinterpret_cast<LONG *>(t->ti_Data); break;
        case SCT_ServerList:
            if (auto *list = reinterpret_cast<List *>(t->ti_Data))
                for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) AddServer(servers, n->ln_Name);
            break;
        default: break;
        }
    }
    LONG result = SC_FAILED;
    bool any = false;
    // Without a success the result is that of the last entry, so an earlier server's failure is
    // replaced by a later one's. An entry with a null name counts as SC_FAILED and the loop goes
    // on.
    for (MinNode *n = servers.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        any = true;
        auto *entry = reinterpret_cast<ServerEntry *>(n);
        if (!entry->name) {
            result = SC_FAILED;
            continue;
        }
        result = AskServer(*ctx, TargetOf(*ctx, entry->name, options));
        if (result == kServerOk) break;
    }
    if (!any) result = SC_FAILED;
    // Results up to 49 reach the caller unchanged. Higher ones are network failures: their text
    // and number are handed over first, then the result becomes SC_FAILED.
    if (result > 49) {
        if (errorText) snprintf(errorText, kErrorTextSize, "%s", ctx->errorText);
        if (errorCode) {
            // A socket error takes precedence over a resolver error; with neither, the caller's
            // variable is left untouched.
            if (ctx->lastError) *errorCode = ctx->lastError;
            else if (ctx->lastResolverError) *errorCode = ctx->lastResolverError;
        }
        result = SC_FAILED;
    }
    if (ctx->timezone) IExec->DropInterface(reinterpret_cast<Interface *>(ctx->timezone));
    if (ctx->timezoneBase) IExec->CloseLibrary(ctx->timezoneBase);
    CloseTimer(*ctx);
    while (Node *n = IExec->RemHead(reinterpret_cast<List *>(&servers))) IExec->FreeVec(n);
    IExec->FreeVec(ctx);
    return result;
}

LONG SyncClockTags(ClockSyncIFace *self, ULONG tag, ...) {
    tavro::VarTags<16> list;
    va_list ap;
    va_start(ap, tag);
    const TagItem *items = list.collect(tag, ap);
    va_end(ap);
    return items ? self->SyncClock(items) : SC_FAILED;
}

// The first of locale, utility and dos that is missing is told in an alert.
BOOL Init(FrameBase *frame) {
    auto *base = reinterpret_cast<ClockSyncBase *>(frame);
    struct Need {
        const char *name;
        Library **library;
        // Holds the address of one of the global interface pointers. Their types differ, so it is
        // void * here and cast to Interface ** on use.
        void *iface;
    } needs[] = {{"locale.library", &base->localeBase, &ILocale},
                 {"utility.library", &base->utilityBase, &IUtility},
                 {"dos.library", &base->dosBase, &IDOS}};
    for (const Need &n : needs) {
        *n.library = IExec->OpenLibrary(n.name, 53);
        Interface *iface = *n.library ? IExec->GetInterface(*n.library, "main", 1, nullptr) : nullptr;
        *static_cast<Interface **>(n.iface) = iface;
        if (!iface) {
            IExec->DebugPrintF("clocksync.library requires %s version %ld or higher.\n", n.name, 53L);
            IExec->Alert(kRecoverableAlert);
            // Goes over the whole table, including entries not reached yet, so the library fields
            // of a new base have to start out null. Each interface is dropped before its library
            // is closed.
            for (const Need &m : needs) {
                if (auto *i = *static_cast<Interface **>(m.iface)) IExec->DropInterface(i);
                if (*m.library) IExec->CloseLibrary(*m.library);
                *static_cast<Interface **>(m.iface) = nullptr;
                *m.library = nullptr;
            }
            return FALSE;
        }
    }
    return TRUE;
}

void Expunge(FrameBase *frame) {
    auto *base = reinterpret_cast<ClockSyncBase *>(frame);
    // All three interfaces must be set, as they are after a successful Init. newlib is listed in
    // kNeeds and is not released here.
    IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
    IExec->DropInterface(reinterpret_cast<Interface *>(IUtility));
    IExec->DropInterface(reinterpret_cast<Interface *>(ILocale));
    IExec->CloseLibrary(base->dosBase);
    IExec->CloseLibrary(base->utilityBase);
    IExec->CloseLibrary(base->localeBase);
}

// A new method needs a line in TAVRO_CLOCKSYNC_METHODS, a higher TAVRO_CLOCKSYNC_SLOTS and a
// TAVRO_SLOT entry here. Slots are 4 bytes apart: slot 4 lies at offset 76 and slot 5 at 80, so
// slot 6 would lie at 84.
const APTR *const kMain = tavro::frame::MainVector<ClockSyncIFace, TAVRO_CLOCKSYNC_SLOTS, kName,
                                                   tavro::frame::Counting::Counted,
                                                   TAVRO_SLOT(ClockSyncIFace, SyncClock, SyncClock),
                                                   TAVRO_SLOT(ClockSyncIFace, SyncClockTags, SyncClockTags)>;

// The empty record ends the list.
const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = 0, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(ClockSyncBase, newlibBase), .interfaceAt = offsetof(ClockSyncBase, newlib)},
    {}};

// The version stands in versionText, version, revision and idString, and its main number also in
// CLOCKSYNC_VERSION, so these have to change together.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: clocksync.library 53.5 (6.7.2012)",
    .version = 53,
    .revision = 5,
    .baseSize = sizeof(ClockSyncBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr,
    .dependencies = kNeeds,
    .init = Init,
    .expunge = Expunge,
    .idString = "clocksync.library 53.5 (6.7.2012)\r\n",
};

} // namespace
} // namespace clocksync

TAVRO_MODULE(clocksync::kSpec);
