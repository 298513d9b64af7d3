#ifndef KEL_SCREENEDIT_H
#define KEL_SCREENEDIT_H
// What the public-screen editor's class and its private widget classes share.
#include <kel/plugin_frame.h>
#include <kel/screens.h>

namespace kel::screenedit {

constexpr ULONG kInvalidMode = 0xFFFFFFFF;

// The private classes, made at the first open; none can be found by name.
struct PrivateClasses {
    KEL_CustomClass *pixelsize, *sysPenField, *dispIDlist, *dispIDinfo, *depthSlider;
};
extern PrivateClasses gClasses;
extern Object *gStore;

CONST_STRPTR LocaleText(LONG id);
bool MakePrivateClasses();
void DeletePrivateClasses();

// A mode's text form: the database's name, else "0x%08lx <unknown>".
void ModeText(ULONG id, char *out, size_t size);
// The mode a text names; the invalid ID when none.
ULONG ModeOfText(const char *text);

} // namespace kel::screenedit

#endif
