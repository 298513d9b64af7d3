#ifndef KEL_LOOK_CHECKS_H
#define KEL_LOOK_CHECKS_H
// The forms a look text must have before the settings keep it under an item of the image,
// frame or pen kind. The settings store checks every value it is given with these, and
// the look classes share them through their own look-text header, so that a text one of
// them hands on is judged the same way everywhere.
#include <exec/types.h>
#include <kel/prefs.h>

namespace kel::looks {

constexpr UBYTE kParamMark = 0xA7; // "§": the start of an image text's parameters

inline bool IsLetterOrDigit(UBYTE c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(UBYTE c) { return c >= '0' && c <= '9'; }
// The first letters of the pen kinds: system, toolkit, palette and colour pens.
inline bool IsPenKind(UBYTE c) { return c == 's' || c == 'm' || c == 'p' || c == 'r'; }

// Six letters or digits (the first may be ':'), then the end, ':' or the mark.
inline bool IsStorableFrame(const char *text) {
    const auto *t = reinterpret_cast<const UBYTE *>(text);
    if (!(t[0] == ':' || IsLetterOrDigit(t[0]))) return false;
    for (int k = 1; k < 6; k++)
        if (!IsLetterOrDigit(t[k])) return false;
    return t[6] == 0 || t[6] == ':' || t[6] == kParamMark;
}
// Empty, or a pen kind's letter.
inline bool IsStorablePen(const char *text) { return text[0] == 0 || IsPenKind(UBYTE(text[0])); }
// Empty, the mark (transparent), a kind digit with its ':', or a bare pen.
inline bool IsStorableImage(const char *text) {
    const auto *t = reinterpret_cast<const UBYTE *>(text);
    return t[0] == 0 || t[0] == kParamMark || (IsDigit(t[0]) && t[1] == ':') || IsPenKind(t[0]);
}

// Whether a settings item of that kind may hold the text; kinds without a look take any.
inline bool IsStorableLook(UBYTE kind, const char *text) {
    if (!text) return false;
    switch (kind) {
    case KELCIK_FRAME: return IsStorableFrame(text);
    case KELCIK_PEN: return IsStorablePen(text);
    case KELCIK_IMAGE: return IsStorableImage(text);
    default: return true;
    }
}

} // namespace kel::looks

#endif
