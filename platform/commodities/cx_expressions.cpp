// Input descriptions at the interface: the 12-byte record, matching, and the reverse
// of the keymap for a single character.
#include "cx_methods.h"
#include "cx_private.h"
#include "../keymap/key_mapping.h"

namespace tavro::cx {
namespace {

Expression FromRecord(const IX &ix) {
    return Expression{ix.ix_Version, ix.ix_Class, ix.ix_Code, ix.ix_CodeMask, ix.ix_Qualifier, ix.ix_QualMask,
                      ix.ix_QualSame};
}

} // namespace

// 0 when the text is a description, -1 when it is not (the record is left alone).
LONG ParseIX(CommoditiesIFace *, CONST_STRPTR text, IX *ix) {
    Expression e;
    if (!ix || !ParseDescription(text, e)) return -1;
    ix->ix_Version = e.version;
    ix->ix_Class = e.cls;
    ix->ix_Code = e.code;
    ix->ix_CodeMask = e.codeMask;
    ix->ix_Qualifier = e.qualifier;
    ix->ix_QualMask = e.qualMask;
    ix->ix_QualSame = e.synonyms;
    return 0;
}

BOOL MatchIX(CommoditiesIFace *, const InputEvent *event, const IX *ix) {
    if (!event || !ix) return FALSE;
    return MatchExpression(*event, FromRecord(*ix)) ? TRUE : FALSE;
}

// The raw key event that types the character; an accented letter carries its dead key
// as the previous key.
BOOL InvertKeyMap(CommoditiesIFace *, ULONG ansiCode, InputEvent *event, const KeyMap *) {
    if (!event || ansiCode > 0xFF) return FALSE;
    char c = char(ansiCode);
    char strokes[4];
    LONG pairs = keymap::MapText(&c, 1, strokes, sizeof strokes);
    if (pairs < 1) return FALSE;
    event->ie_Class = IECLASS_RAWKEY;
    event->ie_SubClass = 0;
    event->ie_EventAddress = nullptr;
    if (pairs == 2) {
        event->ie_Prev1DownCode = UBYTE(strokes[0]);
        event->ie_Prev1DownQual = UBYTE(strokes[1]);
    }
    event->ie_Code = UBYTE(strokes[2 * (pairs - 1)]);
    event->ie_Qualifier = UBYTE(strokes[2 * (pairs - 1) + 1]);
    return TRUE;
}

} // namespace tavro::cx
