// The grammar: an optional event class, then qualifier words, each with an optional
// leading '-' that makes it a don't-care, and last the key. "upstroke" asks for the
// release, "-upstroke" takes press and release; "repeat" asks for a repeated key,
// "-repeat" takes both. "shift", "caps" and "alt" stand for either key of their group.
#include "input_description.h"
#include "../keymap/us_keymap.h"
#include "../core/charcase.h"
#include <devices/rawkeycodes.h>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace tavro::cx {
namespace {

struct Word {
    const char *name;
    UWORD value;
};

// A class word counts only as the first token and without a '-'; the parser then keeps its value
// as the class instead of the default raw key.
constexpr Word kClasses[] = {
    {"rawkey", IECLASS_RAWKEY},         {"rawmouse", IECLASS_RAWMOUSE},       {"event", IECLASS_EVENT},
    {"pointerpos", IECLASS_POINTERPOS}, {"timer", IECLASS_TIMER},             {"newprefs", IECLASS_NEWPREFS},
    {"diskremoved", IECLASS_DISKREMOVED}, {"diskinserted", IECLASS_DISKINSERTED},
};

constexpr Word kQualifiers[] = {
    {"lshift", IEQUALIFIER_LSHIFT},        {"rshift", IEQUALIFIER_RSHIFT},
    {"capslock", IEQUALIFIER_CAPSLOCK},    {"control", IEQUALIFIER_CONTROL},
    {"ctrl", IEQUALIFIER_CONTROL},         {"lalt", IEQUALIFIER_LALT},
    {"ralt", IEQUALIFIER_RALT},            {"lcommand", IEQUALIFIER_LCOMMAND},
    {"rcommand", IEQUALIFIER_RCOMMAND},    {"numericpad", IEQUALIFIER_NUMERICPAD},
    {"numpad", IEQUALIFIER_NUMERICPAD},    {"repeat", IEQUALIFIER_REPEAT},
    {"midbutton", IEQUALIFIER_MIDBUTTON},  {"mbutton", IEQUALIFIER_MIDBUTTON},
    {"rbutton", IEQUALIFIER_RBUTTON},      {"leftbutton", IEQUALIFIER_LEFTBUTTON},
    {"lbutton", IEQUALIFIER_LEFTBUTTON},   {"relativemouse", IEQUALIFIER_RELATIVEMOUSE},
};

// Unlike a plain qualifier, a group needs two values: bits are the qualifier bits it covers, and
// synonym is the flag that lets MatchExpression accept any one of those bits for the whole group.
struct Synonym {
    const char *name;
    UWORD bits, synonym;
};
constexpr Synonym kSynonyms[] = {
    {"shift", kShiftMask, kSynonymShift},
    {"caps", kCapsMask, kSynonymCaps},
    {"alt", kAltMask, kSynonymAlt},
};

// Names longer than one character have to be here, since only single characters go to the keymap.
// "enter" is the keypad's key and "return" the main one.
constexpr Word kKeys[] = {
    {"space", RAWKEY_SPACE},         {"backspace", RAWKEY_BACKSPACE}, {"tab", RAWKEY_TAB},
    {"enter", RAWKEY_KP_ENTER},      {"return", RAWKEY_RETURN},       {"esc", RAWKEY_ESC},
    {"escape", RAWKEY_ESC},          {"del", RAWKEY_DEL},             {"delete", RAWKEY_DEL},
    {"help", RAWKEY_HELP},           {"up", RAWKEY_CRSRUP},           {"down", RAWKEY_CRSRDOWN},
    {"right", RAWKEY_CRSRRIGHT},     {"left", RAWKEY_CRSRLEFT},       {"insert", RAWKEY_INSERT},
    {"pageup", RAWKEY_PAGEUP},       {"pagedown", RAWKEY_PAGEDOWN},   {"home", RAWKEY_HOME},
    {"end", RAWKEY_END},             {"f1", RAWKEY_F1},               {"f2", RAWKEY_F2},
    {"f3", RAWKEY_F3},               {"f4", RAWKEY_F4},               {"f5", RAWKEY_F5},
    {"f6", RAWKEY_F6},               {"f7", RAWKEY_F7},               {"f8", RAWKEY_F8},
    {"f9", RAWKEY_F9},               {"f10", RAWKEY_F10},             {"f11", RAWKEY_F11},
    {"f12", RAWKEY_F12},             {"mouse_leftpress", IECODE_LBUTTON},
    {"mouse_middlepress", IECODE_MBUTTON}, {"mouse_rightpress", IECODE_RBUTTON},
};

// The lengths are compared first, so "f1" cannot match the start of "f10"; the rest of the
// comparison ignores case.
bool Same(const std::string &token, const char *name) {
    size_t n = strlen(name);
    return token.size() == n && Latin1Compare(token.c_str(), name, LONG(n)) == 0;
}

template <typename T, size_t N> const T *Lookup(const T (&table)[N], const std::string &token) {
    for (const T &entry : table)
        if (Same(token, entry.name)) return &entry;
    return nullptr;
}

// The closing zero is handled as a separator too, so the last word is stored before the loop ends.
// A run of blanks finds cur empty and adds nothing, so blank text gives an empty list.
std::vector<std::string> Tokens(const char *text) {
    std::vector<std::string> out;
    std::string cur;
    for (const char *p = text;; p++) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || !*p) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            if (!*p) break;
        } else {
            cur += *p;
        }
    }
    return out;
}

// A key named by its character: the key that types it. A letter is its key whatever its
// case; other characters bring the qualifier group they need (shift, alt).
bool KeyForCharacter(UBYTE c, bool numericPad, UWORD &code, UWORD &qualifier, UWORD &synonyms) {
    c = Latin1Lower(c);
    for (int pass = 0; pass < 2; pass++) {
        // With "numericpad" the pad's keys come first.
        bool wantPad = (pass == 0) == numericPad;
        // Plain comes first, so a character gets the fewest qualifiers that type it. '?' fails
        // with none and is found with shift on the slash key, which adds 0x0003 to qualifier and
        // sets the shift synonym.
        for (UBYTE q : {UBYTE(0), UBYTE(IEQUALIFIER_LSHIFT), UBYTE(IEQUALIFIER_LALT),
                        UBYTE(IEQUALIFIER_LSHIFT | IEQUALIFIER_LALT)}) {
            for (int k = 0; k <= IECODE_KEY_CODE_LAST; k++) {
                const keymap::KeyDef *def = keymap::KeyAt(UBYTE(k));
                if (!def || def->numericPad != wantPad) continue;
                keymap::KeyOutput out = keymap::Resolve(UBYTE(k), q);
                if (out.kind != keymap::OutputKind::Char || out.value != c) continue;
                code = UWORD(k);
                if (q & IEQUALIFIER_LSHIFT) {
                    qualifier |= kShiftMask;
                    synonyms |= kSynonymShift;
                }
                if (q & IEQUALIFIER_LALT) {
                    qualifier |= kAltMask;
                    synonyms |= kSynonymAlt;
                }
                return true;
            }
        }
    }
    return false;
}

} // namespace

// All work is done on a local record that is copied to out at the very end, so each early return
// leaves the caller's record as it was.
bool ParseDescription(CONST_STRPTR text, Expression &out) {
    if (!text) return false;
    std::vector<std::string> tokens = Tokens(text);
    if (tokens.empty()) return false;
    // codeMask starts at 0, so without a key any code matches: "control" alone fits every key
    // pressed with control held.
    Expression ix{kExpressionVersion, IECLASS_RAWKEY, 0, 0, 0, kNormalQualifiers, 0};
    bool haveClass = false, haveKey = false;
    bool upstroke = false, eitherStroke = false;
    for (size_t i = 0; i < tokens.size(); i++) {
        if (haveKey) return false; // the key ends the description
        const std::string &token = tokens[i];
        // A lone "-" is too short to be a prefix and goes on as the key of that character.
        bool dontCare = token.size() > 1 && token[0] == '-';
        std::string word = dontCare ? token.substr(1) : token;
        if (!dontCare) {
            if (const Word *c = Lookup(kClasses, word)) {
                if (haveClass || i != 0) return false;
                ix.cls = UBYTE(c->value);
                haveClass = true;
                continue;
            }
        }
        // The stroke words are only noted here, because the key's code they change is not known
        // until the last token.
        if (Same(word, "upstroke")) {
            (dontCare ? eitherStroke : upstroke) = true;
            continue;
        }
        if (const Word *q = Lookup(kQualifiers, word)) {
            // A don't-care takes the bit out of the mask, so its state in the event no longer
            // matters; a wanted one stays in the mask and must be set.
            if (dontCare) ix.qualMask &= UWORD(~q->value);
            else ix.qualifier |= q->value;
            continue;
        }
        if (const Synonym *s = Lookup(kSynonyms, word)) {
            if (dontCare) {
                ix.qualMask &= UWORD(~s->bits);
            } else {
                ix.qualifier |= s->bits;
                ix.synonyms |= s->synonym;
            }
            continue;
        }
        // Only qualifiers and "upstroke" can be don't-cares, so "-x" and "-rawkey" end here.
        if (dontCare) return false;
        if (const Word *k = Lookup(kKeys, word)) {
            ix.code = k->value;
        } else if (word.size() == 1) {
            if (!KeyForCharacter(UBYTE(word[0]), ix.qualifier & IEQUALIFIER_NUMERICPAD, ix.code, ix.qualifier,
                                 ix.synonyms))
                return false;
        } else {
            return false;
        }
        ix.codeMask = 0xFFFF;
        haveKey = true;
    }
    if (upstroke && eitherStroke) return false;
    if (haveKey) {
        if (upstroke) ix.code |= IECODE_UP_PREFIX;
        // Clearing the release bit turns the mask 0xFFFF into 0xFF7F, so press and release compare
        // equal.
        if (eitherStroke) ix.codeMask &= UWORD(~IECODE_UP_PREFIX);
    }
    out = ix;
    return true;
}

// A class of IECLASS_NULL matches every event. Otherwise class, masked code and masked qualifiers
// must all agree.
bool MatchExpression(const InputEvent &event, const Expression &ix) {
    if (ix.cls == IECLASS_NULL) return true;
    if (event.ie_Class != ix.cls) return false;
    if ((event.ie_Code ^ ix.code) & ix.codeMask) return false;
    UWORD q = event.ie_Qualifier;
    // One held key of a group is widened to the whole group in the local copy q. For "shift a"
    // with right shift held, q becomes 0x0003, the same as the qualifier parsed from "shift".
    if ((ix.synonyms & kSynonymShift) && (q & kShiftMask)) q |= kShiftMask;
    if ((ix.synonyms & kSynonymCaps) && (q & kCapsMask)) q |= kCapsMask;
    if ((ix.synonyms & kSynonymAlt) && (q & kAltMask)) q |= kAltMask;
    // The comparison works both ways: a qualifier held but not asked for fails as well, unless its
    // bit is out of the mask.
    return ((q ^ ix.qualifier) & ix.qualMask) == 0;
}

} // namespace tavro::cx
