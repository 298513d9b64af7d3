#ifndef KEL_SCREENROSTER_H
#define KEL_SCREENROSTER_H
// What the public-screen list's class and its commands share: the instance data, the one
// store of the system and the look-ups into it.
#include <kel/plugin_frame.h>
#include <kel/screens.h>

namespace kel::screenroster {

constexpr int kEditorSlots = 32;
enum Button { kNew, kCopy, kEdit, kDelete, kOpen, kClose, kJump, kButtonCount };
enum Icon { kClosed, kOpened, kIconCount };

struct ScreenrosterData {
    Object *list;
    Object *buttons[kButtonCount];
    Object *icons[kIconCount];  // Pixmap.kel, made while shown
    Object *images[kIconCount]; // the list's images of them, for the inline-image escape
    Object *editors[kEditorSlots];
    char activeName[36];
    char column1[64], column2[32], column3[32];
    KEL_PubScreenDesc copy; // every look-up copies its description here
};

// The system's one description store; held from the class's open to its close.
extern Object *gStore;

CONST_STRPTR LocaleText(LONG id);
void Beep(Object *obj);
Object *ApplicationOf(Object *obj);
// The description of that ID copied into d->copy under the store's lock; false when gone.
bool LookUp(ScreenrosterData *d, ULONG id);
// The ID of the list's active entry, 0 for none.
ULONG ActiveID(ScreenrosterData *d);
// The active entry's description copied into d->copy; its ID, or 0 (none, or gone).
ULONG LookUpActive(ScreenrosterData *d);

// The commands behind the buttons, the editor windows and dropped icons.
ULONG NewScreen(Object *obj, ScreenrosterData *d);
ULONG CloneScreen(Object *obj, ScreenrosterData *d);
ULONG DeleteScreen(Object *obj, ScreenrosterData *d);
ULONG OpenCloseJump(Object *obj, ScreenrosterData *d, ULONG mode);
ULONG EditScreen(Object *obj, ScreenrosterData *d);
ULONG Finish(ScreenrosterData *d, Object *editor, ULONG use);
void ImportDropped(Object *obj, const void *appMessage);

} // namespace kel::screenroster

#endif
