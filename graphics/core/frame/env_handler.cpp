// The environment process "Ombra": DOS tells it of every change of the variables under
// "ENV:Ombra/", and each variable's handler turns its first line into option bits,
// numbers or display-mode properties.
#include "vidcore_private.h"
#include <dos/dostags.h>
#include <dos/notify.h>
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <graphics/monitor.h>
#include <interfaces/icon.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

// Keeps option bits and numbers in gBase, and the property flags of display modes, in step with a
// set of text variables. EnvHandlerMain asks DOS for one notification per row of kVariables,
// stores the row's handler in the request and then waits on a single port. Each message sends
// ReadVariable to the file, and the first line goes to the handler. The requests also ask for an
// initial message, so the same path loads the values at start and follows later changes. One
// process runs the handlers in turn, so they do not overlap.
const char kYes[] = "YES|1|ON|TRUE";
const char kNo[] = "NO|FALSE|0|OFF";
// These are the two models whose rows in SelectCpuRoutines carry a non-zero DMA minimum size. A
// model added there needs adding here too, or its DMA variables are ignored.
constexpr ULONG kDmaCpus[] = {CPUTYPE_PPC440EP, CPUTYPE_PPC460EX};

// Mode properties the handlers change.
constexpr ULONG kPropShown = 0x00000100;
constexpr ULONG kPropHidden = 0x80000000;
constexpr UWORD kBeamControl31kHz = 0x1B88;
constexpr UBYTE kChipRevisionsWith31kHz = 0x02 | 0x08;
constexpr ULONG kBoardPreferredFormats = 1616; // BoardContext: one bit per preferred format

// The list holds alternatives split by '|', and the match ignores case. IIcon is used without a
// test, so it has to be set before the first message is handled.
bool Matches(CONST_STRPTR list, CONST_STRPTR value) {
    return reinterpret_cast<IconIFace *>(IIcon)->MatchToolValue(list, value);
}

bool CpuHasDma() {
    ULONG model = 0;
    IExec->GetCPUInfoTags(GCIT_Model, &model, TAG_DONE);
    for (ULONG m : kDmaCpus)
        if (m == model) return true;
    return false;
}

// One read-modify-write of the whole word: readers see each bit old or new.
void SetFlag(ULONG bit, bool on) {
    const ULONG flags = gBase->optionFlags;
    gBase->optionFlags = on ? flags | bit : flags & ~bit;
}
// A yes word sets the bit, a no word clears it; anything else leaves it. Answers whether
// the value was one of the words.
bool YesNo(CONST_STRPTR value, ULONG bit) {
    if (Matches(kYes, value)) SetFlag(bit, true);
    else if (Matches(kNo, value)) SetFlag(bit, false);
    else return false;
    return true;
}

// ---- display modes

// The pixel format of a board mode from bits 0-1 and 8-9 of its display ID.
ULONG FormatOfModeId(ULONG id) {
    static const UBYTE kFormats[16] = {1, 0, 0, 0, 4, 5, 10, 11, 2, 3, 12, 13, 6, 7, 8, 9};
    // Bits 8-9 move down to bits 2-3 and join bits 0-1 as the table index. An ID ending in 0x0301
    // gives 1 | 12 = 13, which is format 7.
    return kFormats[(id & 3) | ((id >> 6) & 12)];
}

// Every mode of the display database, board modes (those with a display record) or the
// platform's native ones, with its display information to change and write back.
template <typename Change> void ForEachMode(bool boardModes, Change change) {
    for (ULONG id = IGraphics->NextDisplayId(INVALID_ID); id != INVALID_ID; id = IGraphics->NextDisplayId(id)) {
        DisplayRecord *rec = ISelf->FindDisplayRecord(id);
        // Having a record is what makes a mode a board mode, so `rec` is null in the callbacks of
        // a native walk and must not be followed there.
        if ((rec != nullptr) != boardModes) continue;
        DisplayInfo info = {};
        if (!IGraphics->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, id)) continue;
        change(id, rec, info);
        IGraphics->SetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, id);
    }
}

void ShowOrHide(ULONG id, const DisplayRecord *rec, DisplayInfo &info) {
    ULONG formats = gBase->modeMask;
    if (gBase->optionFlags & OPTF_ESSENTIALMODES) {
        formats = 0;
        // With the essential set in force the board's own mask replaces modeMask. A record without
        // a board keeps 0, which hides its mode.
        if (rec->board) memcpy(&formats, reinterpret_cast<const UBYTE *>(rec->board) + kBoardPreferredFormats, 4);
    }
    // Bit n stands for format n: a mask of 0x0003 shows formats 0 and 1 and hides the rest.
    const bool shown = formats & (1UL << FormatOfModeId(id));
    info.PropertyFlags = shown ? (info.PropertyFlags | kPropShown) & ~kPropHidden
                               : (info.PropertyFlags | kPropHidden) & ~kPropShown;
}
void UpdateShownModes() { ForEachMode(true, ShowOrHide); }

void UpdateDoubleBuffering() {
    ForEachMode(true, [](ULONG id, const DisplayRecord *, DisplayInfo &info) {
        const bool planarOnly = gBase->optionFlags & OPTF_PLANARDBUF;
        if (planarOnly && FormatOfModeId(id) != 0) info.PropertyFlags &= ~DIPF_IS_DBUFFER;
        else info.PropertyFlags |= DIPF_IS_DBUFFER;
    });
}

// ---- the handlers

bool NativeChips() { return gBase->nativeChipSet != 0; }

void TavroVideo(CONST_STRPTR value, ULONG) {
    if (!NativeChips()) return;
    const bool was = gBase->optionFlags & OPTF_NATIVE31KHZ;
    // Anything but this one word turns the option off, unlike YesNo, which leaves the bit alone on
    // an unknown word.
    const bool on = Matches("31khz", value);
    SetFlag(OPTF_NATIVE31KHZ, on);
    auto *gfx = reinterpret_cast<GfxBase *>(gBase->gfxBase);
    if (on == was || !(gfx->ChipRevBits0 & kChipRevisionsWith31kHz)) return;
    ForEachMode(false, [&](ULONG id, const DisplayRecord *, DisplayInfo &info) {
        MonitorInfo monitor = {};
        IGraphics->GetDisplayData(nullptr, &monitor, sizeof monitor, DTAG_MNTR, id);
        info.PropertyFlags = on ? info.PropertyFlags | DIPF_IS_PROGBEAM : info.PropertyFlags & ~DIPF_IS_PROGBEAM;
        // Mspc points at the monitor's own record, so this store acts at once and does not depend
        // on `info` being written back. The zeroed `monitor` leaves the pointer null if the query
        // fails.
        if (monitor.Mspc) monitor.Mspc->ms_BeamControl = on ? kBeamControl31kHz : 0;
    });
    // Task switching is off so that another task cannot replace ActiView between the test and the
    // call.
    IExec->Forbid();
    gfx->current_tot_rows--;
    if (gfx->ActiView) IGraphics->ShowView(gfx->ActiView);
    IExec->Permit();
}

void ShowModes(CONST_STRPTR value, ULONG) {
    const bool essential = gBase->optionFlags & OPTF_ESSENTIALMODES;
    if (Matches("Essential", value)) {
        gBase->modeMask = 0xFFFF;
        if (essential) return;
        SetFlag(OPTF_ESSENTIALMODES, true);
    } else if (Matches("All", value)) {
        const ULONG mask = gBase->modeMask;
        gBase->modeMask = 0xFFFF;
        // Leaving the essential set needs a refresh whatever the old mask was, so the masks are
        // compared only when the flag was already clear.
        if (essential) SetFlag(OPTF_ESSENTIALMODES, false);
        else if (mask == 0xFFFF) return;
    } else {
        LONG n = 0;
        if (!ParseNumber(value, &n)) {
            gBase->modeMask = 0xFFFF;
            return;
        }
        const ULONG mask = gBase->modeMask;
        gBase->modeMask = ULONG(n);
        if (essential) SetFlag(OPTF_ESSENTIALMODES, false);
        else if (mask == ULONG(n)) return;
    }
    UpdateShownModes();
}

void PlanarOnlyDoubleBuffer(CONST_STRPTR value, ULONG) {
    const bool was = gBase->optionFlags & OPTF_PLANARDBUF;
    if (!YesNo(value, OPTF_PLANARDBUF)) return;
    if (bool(gBase->optionFlags & OPTF_PLANARDBUF) != was) UpdateDoubleBuffering();
}

void EnableBootVGA(CONST_STRPTR value, ULONG) { FindBootVGAMode(Matches(kYes, value)); }

void ForceOnBoard(CONST_STRPTR value, ULONG) {
    // Both bits are worked out in a local copy and stored once, so a reader does not catch them
    // cleared in passing. A value on none of the lists leaves both off.
    ULONG flags = gBase->optionFlags & ~(OPTF_ONBOARDBLITS | OPTF_ONBOARDNEW);
    if (Matches("YES|1|ON|TRUE|ALL|ALWAYS", value)) flags |= OPTF_ONBOARDBLITS | OPTF_ONBOARDNEW;
    else if (Matches("Blit|Blits", value)) flags |= OPTF_ONBOARDBLITS;
    else if (Matches("New", value)) flags |= OPTF_ONBOARDNEW;
    gBase->optionFlags = flags;
}

void AltiVec(CONST_STRPTR value, ULONG) {
    ULONG vectorUnit = 0;
    IExec->GetCPUInfoTags(GCIT_VectorUnit, &vectorUnit, TAG_DONE);
    if (Matches(kYes, value)) {
        // A yes is ignored on a processor without the unit, so this variable cannot set the bit
        // there; a no is obeyed on any processor.
        if (vectorUnit == VECTORTYPE_ALTIVEC) SetFlag(OPTF_VECTORUNIT, true);
    } else if (Matches(kNo, value)) {
        SetFlag(OPTF_VECTORUNIT, false);
    }
}

template <ULONG Bit> void Flag(CONST_STRPTR value, ULONG) { YesNo(value, Bit); }
template <ULONG Bit> void NativeFlag(CONST_STRPTR value, ULONG) {
    if (NativeChips()) YesNo(value, Bit);
}
template <ULONG Bit> void DmaFlag(CONST_STRPTR value, ULONG) {
    if (CpuHasDma()) YesNo(value, Bit);
}
template <ULONG VidcoreBase::*Field> void DmaNumber(CONST_STRPTR value, ULONG) {
    LONG n = 0;
    if (CpuHasDma() && ParseNumber(value, &n)) gBase->*Field = ULONG(n);
}

using Handler = void (*)(CONST_STRPTR value, ULONG length);
struct Variable {
    const char *path;
    Handler handler;
};
const Variable kVariables[] = {
    {"ENV:Ombra/TavroVideo", TavroVideo},
    {"ENV:Ombra/Debug", Flag<OPTF_DEBUG>},
    {"ENV:Ombra/BlackSwitching", Flag<OPTF_BLACKSWITCH>},
    {"ENV:Ombra/ShowModes", ShowModes},
    {"ENV:Ombra/PlanarOnlyDIPFDBUF", PlanarOnlyDoubleBuffer},
    {"ENV:Ombra/DisableTavroBlitter", NativeFlag<OPTF_NONATIVEBLIT>},
    {"ENV:Ombra/PlanesToFast", NativeFlag<OPTF_PLANESTOFAST>},
    {"ENV:Ombra/Experimental", Flag<OPTF_EXPERIMENTAL>},
    {"ENV:Ombra/EnableBootVGA", EnableBootVGA},
    {"ENV:Ombra/AlertSupport", NativeFlag<OPTF_ALERTS>},
    {"ENV:Ombra/AreaEndSupport", NativeFlag<OPTF_AREAFILL>},
    {"ENV:Ombra/NoVSync", Flag<OPTF_NOVSYNC>},
    {"ENV:Ombra/AltiVec", AltiVec},
    {"ENV:Ombra/SWComposite", Flag<OPTF_SWCOMPOSITE>},
    {"ENV:Ombra/ForceOnBoard", ForceOnBoard},
    {"ENV:Ombra/SmartCopyBack", Flag<OPTF_SMARTCOPYBACK>},
    {"ENV:Ombra/UseDMA", DmaFlag<OPTF_USEDMA>},
    {"ENV:Ombra/DMAMinSize", DmaNumber<&VidcoreBase::dmaMinSize>},
    {"ENV:Ombra/DMABLToVRAM", DmaNumber<&VidcoreBase::dmaToCardBlock>},
    {"ENV:Ombra/DMABLFromVRAM", DmaNumber<&VidcoreBase::dmaFromCardBlock>},
};
constexpr int kVariableCount = sizeof(kVariables) / sizeof(kVariables[0]);
static_assert(kVariableCount == 20, "twenty variables");

// The variable's first line, its line break included, to its handler.
void ReadVariable(const NotifyRequest *request) {
    BPTR file = IDOS->Open(reinterpret_cast<CONST_STRPTR>(request->nr_Name), MODE_OLDFILE);
    // A variable that does not exist, even one just deleted, leaves its option at the current
    // value.
    if (!file) return;
    char line[256];
    // An empty file yields no line, and its handler is not called. A line of more than 255
    // characters is cut to fit.
    if (IDOS->FGets(file, line, sizeof line)) reinterpret_cast<Handler>(request->nr_UserData)(line, ULONG(strlen(line)));
    IDOS->Close(file);
}

void GiveUp() {
    EasyStruct es = {sizeof(EasyStruct), 0, "Ombra ENV-Handler", "Terminated due to errors", "Bad luck!", nullptr,
                     nullptr};
    if (IIntuition) IIntuition->EasyRequestArgs(nullptr, &es, nullptr, nullptr);
}

} // namespace

// Reads an optional minus, then '$' for hexadecimal or '%' for binary, then digits: "$1F" gives 1
// * 16 + 15 = 31 and "%101" gives 5. Text without digits counts as 0, and on failure *value is not
// written.
BOOL ParseNumber(CONST_STRPTR text, LONG *value) {
    while (*text == ' ' || *text == '\t') text++;
    const bool negative = *text == '-';
    if (negative) text++;
    ULONG base = 10;
    if (*text == '$') base = 16, text++;
    else if (*text == '%') base = 2, text++;
    ULONG n = 0;
    for (; *text; text++) {
        const char c = *text;
        ULONG digit;
        if (c >= '0' && c <= '9') digit = ULONG(c - '0');
        else if (c >= 'a' && c <= 'f') digit = ULONG(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = ULONG(c - 'A' + 10);
        else return FALSE;
        if (digit >= base) return FALSE;
        // Unsigned arithmetic wraps, so too many digits give the value modulo 2^32 rather than a
        // failure.
        n = n * base + digit;
    }
    *value = negative ? -LONG(n) : LONG(n);
    return TRUE;
}

LONG EnvHandlerMain(STRPTR, LONG, ExecBase *) {
    MsgPort *port = IExec->CreateMsgPort();
    NotifyRequest *requests[kVariableCount] = {};
    bool started[kVariableCount] = {};
    bool ok = port != nullptr;
    for (int k = 0; ok && k < kVariableCount; k++) {
        requests[k] = static_cast<NotifyRequest *>(IDOS->AllocDosObjectTags(
            DOS_NOTIFYREQUEST, ADO_NotifyName, kVariables[k].path, ADO_NotifyUserData, kVariables[k].handler,
            ADO_NotifyMethod, NRF_SEND_MESSAGE, ADO_NotifyPort, port, ADO_NotifyInitial, TRUE, ADO_NotifyWaitReply,
            TRUE, TAG_DONE));
        // The && leaves started[k] false when the allocation failed, and the first failure ends
        // the loop.
        ok = requests[k] && (started[k] = IDOS->StartNotify(requests[k]) == DOSTRUE);
    }
    if (!ok) {
        for (int k = 0; k < kVariableCount; k++) {
            // A notification ends before its request is freed, and the port goes last because the
            // requests send to it.
            if (started[k]) IDOS->EndNotify(requests[k]);
            if (requests[k]) IDOS->FreeDosObject(DOS_NOTIFYREQUEST, requests[k]);
        }
        if (port) IExec->DeleteMsgPort(port);
        GiveUp();
        return 0;
    }
    for (;;) {
        IExec->WaitPort(port);
        // One signal can stand for several messages, so the port is emptied before the next wait.
        while (Message *msg = IExec->GetMsg(port)) {
            ReadVariable(reinterpret_cast<NotifyMessage *>(msg)->nm_NReq);
            // The reply follows the reading because ADO_NotifyWaitReply makes DOS hold back this
            // request's next message until then.
            IExec->ReplyMsg(msg);
        }
    }
}

} // namespace vidcore
