#ifndef INSTALLER_TEXT_LABEL_H
#define INSTALLER_TEXT_LABEL_H
// The installer's own gadget class: a text of several lines in a rectangle, broken at word
// boundaries to fit its width, hard line breaks kept, drawn in the screen's text pen and
// optionally in a bevel frame. It takes no input.
#include <exec/types.h>

struct IClass;

// The label's attributes.
#define TLA_Text 0xC0000000      // the text (copied while TLA_CopyText is 1)
#define TLA_CopyText 0xC0000001  // 1: texts set from now on are copied
#define TLA_Align 0xC0000002     // kept; the layout does not use it
#define TLA_FrameStyle 0xC0000003 // a bevel style; 4 draws no frame
#define TLA_EdgesOnly 0xC0000004 // 1: the frame is drawn without filling it

namespace TextLabelClass {

// The class (made at the first call), or null when it cannot be made; the next call then
// tries again. The window system's library must be open.
IClass *GetTextLabelClass();
// Frees the class and its box pool; the program calls it at its end, once no label is
// left.
void DeleteClass();

// One laid-out line, as a label keeps it (a 32-byte item of the class's pool).
struct LayoutBox {
    LayoutBox *next;
    const char *start;
    ULONG length;
    LONG x, y; // the drawing position; y is the baseline
};

// Cuts a box of `length` fitted characters of text (the text ends at `end`) back to a
// word boundary; answers how many characters the line uses up (0: the word does not fit
// the line, which ends the layout).
ULONG CutBoxToWord(LayoutBox &box, const char *end);

} // namespace TextLabelClass

#endif
