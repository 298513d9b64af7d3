// Matching input against input descriptions and the table of control keys. The rule is
// the commodities one, kept here so that key tests need no commodities call per event.
#include "../frame/utility_helpers.h"

BOOL KELP_MatchIX(const InputEvent *event, const IX *ix) {
    if (ix->ix_Class == IECLASS_NULL) return TRUE;
    if (event->ie_Class != ix->ix_Class) return FALSE;
    if ((event->ie_Code ^ ix->ix_Code) & ix->ix_CodeMask) return FALSE;
    UWORD q = event->ie_Qualifier;
    if ((ix->ix_QualSame & IXSYM_SHIFT) && (q & IXSYM_SHIFTMASK)) q |= IXSYM_SHIFTMASK;
    if ((ix->ix_QualSame & IXSYM_CAPS) && (q & IXSYM_CAPSMASK)) q |= IXSYM_CAPSMASK;
    if ((ix->ix_QualSame & IXSYM_ALT) && (q & IXSYM_ALTMASK)) q |= IXSYM_ALTMASK;
    return ((q ^ ix->ix_Qualifier) & ix->ix_QualMask) == 0;
}

LONG FindControlKey(const IX table[kControlKeyCount], const InputEvent *event, bool rawKeysOnly) {
    for (LONG i = 0; i < kControlKeyCount; i++) {
        const IX &ix = table[i];
        if (rawKeysOnly && ix.ix_Class != IECLASS_NULL && ix.ix_Class != IECLASS_RAWKEY) continue;
        if (!KELP_MatchIX(event, &ix)) continue;
        // Both press keys (Return and the numeric-pad Enter) report as press or release.
        if (i == 0 || i == kControlKeyCount - 1) return (event->ie_Code & IECODE_UP_PREFIX) ? kPressReleased : 0;
        return i;
    }
    return kNoControlKey;
}
