// Option variables: "Zelt3D/Permedia2/<program>/<option>" wins over
// "Zelt3D/Permedia2/<option>", each only when its text is valid for the option.
#include "p2_driver.h"
#include "../shared/program_name.h"
#include <interfaces/dos.h>
#include <proto/exec.h>
#include <dos/dosextens.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

// Turns the driver's environment variables into bits of an option mask. ReadOptions asks Lookup
// for each table entry, first under the program's name and then under the shared one, and Parse
// judges the text. Results are collected before the mask changes, and an option without a valid
// text keeps the bit the caller passed in.
extern struct DOSIFace *IDOS;

namespace p2 {
namespace {

// Lookup adds a third result, 0, for a variable that is missing or empty.
constexpr UBYTE kTaken = 1, kInvalid = 3;
constexpr ULONG kNameBytes = 768, kValueBytes = 256;

struct Option {
    const char *name;
    ULONG bit; // 0 for the fog handler
};
// Looked up in this order.
constexpr Option kOptions[] = {
    {"Dither", kOptDither},
    {"DisableAdditiveBlending", kOptNoAdditive},
    {"DisableFBClear", kOptNoFBClear},
    {"DisableSubpatchedTextures", kOptNoSubpatch},
    {"EnablePatchedZ", kOptPatchedZ},
    {"ClampDelta", kOptClampDelta},
    {"XLimitEnable", kOptXLimit},
    {"YLimitEnable", kOptYLimit},
    {"UseZTrick", kOptZTrick},
    {"UseChromaTestABGR", kOptChromaABGR},
    {"Fog", 0},
};

// The text's value for one option, or kInvalid.
UBYTE Parse(const Option &o, const char *text, ULONG &value) {
    // Case is ignored, and value is written only together with kTaken. Fog has no word for off, so
    // a variable can choose 1 or 2 but cannot clear the field.
    if (!o.bit) {
        if (!strcasecmp(text, "all")) return value = 1, kTaken;
        if (!strcasecmp(text, "linear")) return value = 2, kTaken;
        return kInvalid;
    }
    if (!strcasecmp(text, "on") || !strcasecmp(text, "true")) return value = 1, kTaken;
    if (!strcasecmp(text, "off") || !strcasecmp(text, "false")) return value = 0, kTaken;
    return kInvalid;
}

// Reads one variable into value; the parse result, 0 when not read.
UBYTE Lookup(const char *name, char *buffer, const Option &o, ULONG &value) {
    LONG length = IDOS->GetVar(name, buffer, kValueBytes, 0);
    if (length <= 0) return 0;
    return Parse(o, buffer, value);
}

} // namespace

void ReadOptions(ULONG *mask, bool globalOnly) {
    Task *me = IExec->FindTask(nullptr);
    // GetVar needs a DOS process; a plain task leaves the mask as it was.
    if (me->tc_Node.ln_Type != NT_PROCESS) return;
    char *names = static_cast<char *>(IExec->AllocVec(kNameBytes + kValueBytes, MEMF_CLEAR));
    if (!names) return;
    // One allocation serves both buffers: 768 bytes for the name, then 256 for the text.
    char *value = names + kNameBytes;
    const char *program = globalOnly ? nullptr : zelt3d_drivers::ProgramName(me);
    struct Result {
        UBYTE program, global;
        ULONG programValue, globalValue;
    } results[sizeof kOptions / sizeof kOptions[0]] = {};
    for (size_t i = 0; i < sizeof kOptions / sizeof kOptions[0]; i++) {
        const Option &o = kOptions[i];
        Result &r = results[i];
        if (program) {
            snprintf(names, kNameBytes, "Zelt3D/%s/%s/%s", "Permedia2", program, o.name);
            r.program = Lookup(names, value, o, r.programValue);
        }
        // An invalid program text falls back to the shared variable too. With a program text of
        // "off" the shared one is not even read.
        if (r.program != kTaken) {
            snprintf(names, kNameBytes, "Zelt3D/%s/%s", "Permedia2", o.name);
            r.global = Lookup(names, value, o, r.globalValue);
        }
    }
    // The results hold only numbers, so the buffers can go before they are applied.
    IExec->FreeVec(names);
    // The fog entry first, then the booleans in table order.
    const size_t fog = sizeof kOptions / sizeof kOptions[0] - 1;
    for (size_t pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < sizeof kOptions / sizeof kOptions[0]; i++) {
            if ((pass == 0) != (i == fog)) continue;
            const Result &r = results[i];
            if (r.program != kTaken && r.global != kTaken) continue;
            ULONG v = r.program == kTaken ? r.programValue : r.globalValue;
            // Fog replaces its whole field, while the other options set or clear a single bit.
            if (i == fog) *mask = (*mask & ~kOptFogMask) | (v & kOptFogMask);
            else *mask = v ? *mask | kOptions[i].bit : *mask & ~kOptions[i].bit;
        }
}

} // namespace p2
