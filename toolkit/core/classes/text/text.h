#ifndef KEL_CLASSES_TEXT_H
#define KEL_CLASSES_TEXT_H
// Text.kel: a text of the toolkit's text engine inside an Area. Its record, and what the
// class's display part and its mouse-selection part share.
#include "classes/area/area.h"

struct TextData {
    CONST_STRPTR *choices;   // NULL-terminated, or NULL
    STRPTR contents;         // own copy while ownsContents, else the caller's text
    CONST_STRPTR preparse;
    WORD choiceIndex;
    UBYTE shortcutChar, shortcutMarker;
    UBYTE fitMaxHeight, fitMinWidth, fitMaxWidth, copy, centreVertically, multiLine;
    ULONG underlineChar;
    ULONG overflowMode;
    ULONG overflowed;
    LONG anchor, end;        // selection: where the button went down, where the pointer is
    STRPTR marked;           // the contents with the selection highlighted, or NULL
    KEL_EventHandlerNode handler;
    bool ownsContents;
};

namespace kel::text {

inline TextData *Data(Object *obj) { return static_cast<TextData *>(INST_DATA(TextClass, obj)); }

// The inner rectangle's offset from the box and size.
struct Inner {
    LONG left, top, width, height;
};
Inner InnerOf(Object *obj);
// The text's size as the engine measures it with the object's font: width, height.
void Measure(Object *obj, CONST_STRPTR text, LONG *width, LONG *height);
// The top of a text of the given height that Drawing centres in the inner rectangle.
LONG CentredTop(const Inner &in, LONG textHeight);
bool CentresVertically(const TextData *d);

// Drops a marked selection: the marked copy goes, the object is drawn off-screen no more,
// and the node asks for mouse buttons only. redraw: the object repaints when one existed.
void DropSelection(Object *obj, bool redraw);
// The window's input for the selection (KELM_Area_HandleEvent).
ULONG HandleSelectionEvent(Object *obj, Msg msg);

} // namespace kel::text

#endif
