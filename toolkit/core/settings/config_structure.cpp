// The flat settings an application's windows and drawing code read: every item's current
// value, and the control keys parsed from the keyboard items.
#include "config_structure.h"
#include <proto/commodities.h>
#include <string.h>
#include <kel/ids/application.h>

const ULONG KeyConfigItems[kControlKeyCount] = {95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106,
                                                107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 156};

namespace {

// A key setting that does not parse stands for no key at all.
constexpr UBYTE kNoKeyClass = 0xff;

} // namespace

void FillConfigStructure(Object *config, ULONG structure[KEL_CONFIGITEM_COUNT], IX keyIX[kControlKeyCount]) {
    for (ULONG n = 1; n <= KEL_CONFIGITEM_COUNT; n++) kel::DoMethod(config, KELM_Configdata_Get, n, &structure[n - 1]);
    for (int k = 0; k < kControlKeyCount; k++) {
        ULONG text = 0;
        kel::DoMethod(config, KELM_Configdata_Get, KeyConfigItems[k], &text);
        IX &ix = keyIX[k];
        memset(&ix, 0, sizeof ix);
        if (!text || ICommodities->ParseIX(reinterpret_cast<CONST_STRPTR>(text), &ix) != 0) ix.ix_Class = kNoKeyClass;
        // Caps lock never keeps a key from matching.
        ix.ix_QualMask &= UWORD(~IEQUALIFIER_CAPSLOCK);
    }
}
