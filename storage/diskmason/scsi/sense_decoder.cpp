// Sense decoding for DMCMD_DECODESENSE. The numbered texts take the ASCQ twice: in
// decimal, then in hexadecimal.
#include "sense_decoder.h"
#include "../engine/engine.h"
#include "../engine/command_table.h"
#include <cstdio>
#include <cstring>

namespace {

struct Numbered {
    UBYTE asc;
    UBYTE ascqAbove; // the rule applies to ASCQ values above this (0xFF: every ASCQ)
    UWORD id;
    CONST_STRPTR text;
};
constexpr Numbered kNumbered[] = {
    {0x40, 0xFF, DM_SENSE_TEXT_DIAGNOSTIC, "Diagnostic failure on component %u (hex: %x)"},
    {0x70, 0xFF, DM_SENSE_TEXT_DECOMPRESSION, "Decompression exception short algorithm id of %u (hex: %x)"},
    {0x5D, 0x0F, DM_SENSE_TEXT_PREDICTION, "Detailed failure prediction information: %u (hex: %x)"},
    {0x4D, 0xFF, DM_SENSE_TEXT_QUEUE, "Tagged overlapped commands on queue %u (hex: %x)"},
};

// A catalog's text for a numbered message is used only when it asks for exactly the two
// numbers the built-in text does, so a translation cannot make the formatting read more.
bool SameConversions(CONST_STRPTR text) {
    char seen[3] = {};
    int n = 0;
    for (const char *p = text; *p; p++) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            p++;
            continue;
        }
        if (n == 2) return false;
        seen[n++] = p[1];
        if (!p[1]) return false;
        p++;
    }
    return n == 2 && seen[0] == 'u' && seen[1] == 'x';
}

void Copy(STRPTR to, CONST_STRPTR text) {
    strncpy(to, text, DM_SENSE_TEXT_MAX - 1);
    to[DM_SENSE_TEXT_MAX - 1] = 0;
}

} // namespace

BOOL dm_decode_sense(const UBYTE *sense, UBYTE key, UBYTE asc, UBYTE ascq, STRPTR keyText, STRPTR pairText) {
    if (sense) {
        UBYTE code = sense[0] & 0x7F;
        if (code == 0x70 || code == 0x71) {
            key = sense[2];
            asc = sense[12];
            ascq = sense[13];
        } else if (code == 0x72 || code == 0x73) {
            key = sense[1];
            asc = sense[2];
            ascq = sense[3];
        } else {
            return FALSE;
        }
    }
    key &= 0x0F;
    Copy(keyText, dm_catalog_text(kDmSenseKeyNames[key].id, kDmSenseKeyNames[key].text));
    for (const Numbered &n : kNumbered) {
        if (n.asc != asc || (n.ascqAbove != 0xFF && ascq <= n.ascqAbove)) continue;
        CONST_STRPTR format = dm_catalog_text(n.id, n.text);
        if (!SameConversions(format)) format = n.text;
        snprintf(pairText, DM_SENSE_TEXT_MAX, format, unsigned(ascq), unsigned(ascq));
        return TRUE;
    }
    UWORD pair = UWORD(asc << 8 | ascq);
    for (ULONG i = 0; i < kDmSensePairCount; i++)
        if (kDmSensePairs[i].pair == pair) {
            Copy(pairText, dm_catalog_text(kDmSensePairs[i].id, kDmSensePairs[i].text));
            return TRUE;
        }
    Copy(pairText, dm_catalog_text(DM_SENSE_TEXT_UNKNOWN, "Unknown error!"));
    return TRUE;
}

// arg0: sense data in the front end's memory, -1 for the device's last sense data, 0 for
// the key, ASC and ASCQ in arg1-arg3; arg4 and arg5 receive the texts.
DmOutcome dm_cmd_decodesense(DmRequest &req) {
    DM_MSG *m = req.msg;
    STRPTR keyText = reinterpret_cast<STRPTR>(m->dm_Arg4), pairText = reinterpret_cast<STRPTR>(m->dm_Arg5);
    if (keyText && pairText) {
        if (LONG(m->dm_Arg0) == -1) {
            const DM_SCSIBUF &s = req.device->dv_ScsiSense;
            // Only sense data the last command really left are decoded.
            if (s.sb_Buffer && s.sb_Size >= 18)
                dm_decode_sense(static_cast<const UBYTE *>(s.sb_Buffer), 0, 0, 0, keyText, pairText);
        } else if (m->dm_Arg0) {
            dm_decode_sense(reinterpret_cast<const UBYTE *>(m->dm_Arg0), 0, 0, 0, keyText, pairText);
        } else {
            dm_decode_sense(nullptr, UBYTE(m->dm_Arg1), UBYTE(m->dm_Arg2), UBYTE(m->dm_Arg3), keyText, pairText);
        }
    }
    return dm_answer(req, DM_RES_OK);
}
