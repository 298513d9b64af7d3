#ifndef KEL_LOOK_TEXTS_H
#define KEL_LOOK_TEXTS_H
// The look texts as the displays, pickers and editors hold them: fixed-size copies that
// never run past their holder, the frame text's one accepted length, and whether another
// object's class knows a look attribute (the drag and drop tests of every look class).
// What the settings keep of a look is judged by the core's own checks (kel/look_checks.h).
#include <kel/look_checks.h>
#include <proto/intuition.h>
#include <cstring>

namespace kel::looks {

constexpr size_t kImageSpecSize = 128; // an ImageSpec holder: 127 characters
constexpr size_t kPenSpecSize = 32;    // a PenSpec holder: 31 characters
constexpr size_t kFrameSpecSize = 128;
constexpr const char *kNoFrame = "000000";

// Copies text (NULL: the empty text) into a holder of `size` bytes, cut at its capacity.
inline void CopyText(char *holder, size_t size, const char *text) {
    if (!text) text = "";
    const size_t n = strnlen(text, size - 1);
    memcpy(holder, text, n);
    holder[n] = 0;
}

// A frame display keeps only a text of exactly six characters; everything else is the
// frame-less text.
inline const char *FrameTextOrNone(const char *text) { return text && strlen(text) == 6 ? text : kNoFrame; }

// Whether obj answers attr (its class knows it); the value in *value.
inline bool Answers(Object *obj, ULONG attr, ULONG *value) {
    *value = 0;
    return obj && IIntuition->GetAttr(attr, obj, value);
}

// The text an object answers for attr, or NULL when it has none.
inline const char *TextOf(Object *obj, ULONG attr) {
    ULONG v = 0;
    return Answers(obj, attr, &v) ? reinterpret_cast<const char *>(v) : nullptr;
}

} // namespace kel::looks

#endif
