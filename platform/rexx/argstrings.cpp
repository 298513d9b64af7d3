// Argument strings and REXX messages. Every argument string made here is remembered, so a
// stray pointer handed to the library or the host is refused rather than followed.
#include "rexx_private.h"
#include <cstring>
#include <set>

namespace tavro::rexx {
namespace {

// Builds length-prefixed strings whose callers see only the text pointer, while the RexxArg header
// lies just before it. This set holds the text address of each live string. Lookups consult it
// before HeaderOf steps back to the header, so an unknown pointer is never dereferenced.
std::set<const void *> gLive; // under Forbid

RexxArg *HeaderOf(CONST_STRPTR text) {
    return reinterpret_cast<RexxArg *>(const_cast<char *>(text) - offsetof(RexxArg, ra_Buff));
}

} // namespace

STRPTR NewArgstring(CONST_STRPTR text, ULONG length) {
    // ra_Length is a UWORD, so 65535 is the longest length it can hold.
    if (length > 0xFFFF) return nullptr;
    LONG size = LONG(offsetof(RexxArg, ra_Buff) + length + 1);
    if (size < LONG(sizeof(RexxArg))) size = sizeof(RexxArg);
    // The cleared block supplies the closing zero byte, and a null text yields a string of zero
    // bytes.
    auto *arg = static_cast<RexxArg *>(IExec->AllocVec(ULONG(size), MEMF_CLEAR));
    if (!arg) return nullptr;
    arg->ra_Size = size;
    arg->ra_Length = UWORD(length);
    if (text) memcpy(arg->ra_Buff, text, length);
    UBYTE hash = 0;
    // The hash is the byte sum modulo 256: "AB" gives 65 + 66 = 131.
    for (ULONG i = 0; i < length; i++) hash = UBYTE(hash + UBYTE(arg->ra_Buff[i]));
    arg->ra_Hash = hash;
    IExec->Forbid();
    gLive.insert(arg->ra_Buff);
    IExec->Permit();
    return reinterpret_cast<STRPTR>(arg->ra_Buff);
}

bool IsArgstring(CONST_STRPTR text) {
    if (!text) return false;
    IExec->Forbid();
    bool known = gLive.count(text) != 0;
    IExec->Permit();
    return known;
}

void FreeArgstring(STRPTR text) {
    if (!text) return;
    IExec->Forbid();
    // Lookup and removal are one step, so of two calls freeing the same string only one reaches
    // FreeVec.
    bool known = gLive.erase(text) != 0;
    IExec->Permit();
    if (known) IExec->FreeVec(HeaderOf(text));
    else IExec->DebugPrintF("rexxsyslib.library: %p is not an argument string, not freed\n", text);
}

ULONG ArgstringLength(CONST_STRPTR text) { return IsArgstring(text) ? HeaderOf(text)->ra_Length : 0; }

bool IsRexxMessage(const RexxMsg *msg) {
    return msg && msg->rm_Node.mn_Length >= sizeof(RexxMsg) && msg->rm_LibBase == gBase &&
           msg->rm_Node.mn_Node.ln_Name && strcmp(msg->rm_Node.mn_Node.ln_Name, "REXX") == 0;
}

} // namespace tavro::rexx
