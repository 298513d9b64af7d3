// A plug-in built on the frame for its tests; FRAMEPANE_KIND picks the kind. Its objects
// record that their class's own new step ran and what DoSuperNew handed on.
#include <kel/plugin_frame.h>
#include <kel/ids/notify.h>
#include "framepane.h"

namespace {

#if FRAMEPANE_KIND != 5
// Serves the .kel, locale and .kcc kinds; methods other than OM_NEW go to the superclass
// unchanged.
ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    if (msg->MethodID != OM_NEW) return kel::DoSuper(cl, obj, msg);
    auto *ops = reinterpret_cast<opSet *>(msg);
    // TAG_MORE chains the caller's list behind the class's own tag, so an object made with
    // KELA_Notify_ObjectID 77 gets both that ID and the user data 0x5EED.
    Object *made = DoSuperNew(cl, obj, KELA_Notify_UserData, FRAMEPANE_USERDATA, TAG_MORE,
                              reinterpret_cast<ULONG>(ops->ops_AttrList), TAG_DONE);
    // During OM_NEW obj is not yet an instance, so the data is reached through the returned
    // object, which is null when the superclass refuses.
    if (made) static_cast<FramepaneData *>(INST_DATA(cl, made))->marker = FRAMEPANE_MARKER;
    return reinterpret_cast<ULONG>(made);
}

#else
// Adds no tags of its own: the superclass receives the caller's OM_NEW message as it came.
ULONG ImageDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    if (msg->MethodID != OM_NEW) return kel::DoSuper(cl, obj, msg);
    ULONG made = kel::DoSuper(cl, obj, msg);
    if (made) static_cast<FramepaneData *>(INST_DATA(cl, reinterpret_cast<Object *>(made)))->marker = FRAMEPANE_MARKER;
    return made;
}
#endif

} // namespace

#if FRAMEPANE_KIND == 1
// The number is the library revision: the test expects 26 here and 213 for the image.
KEL_PLUGIN_KEL(Framepane, "Framepane.kel", 26, "Area.kel", FramepaneData, Dispatcher)
#elif FRAMEPANE_KIND == 2
KEL_PLUGIN_KEL_LOCALE(Localepane, "Localepane.kel", 3, "Area.kel", FramepaneData, Dispatcher)
#elif FRAMEPANE_KIND == 3
KEL_PLUGIN_KCC("Framepane.kcc", 34, "Area.kel", FramepaneData, Dispatcher, "Framepane.kcp")
#elif FRAMEPANE_KIND == 4
KEL_PLUGIN_KCC("Emptypane.kcc", 25, "Area.kel", FramepaneData, Dispatcher)
#elif FRAMEPANE_KIND == 5
KEL_PLUGIN_IMAGE(framebar, "framebar.image", 213, "imageclass", FramepaneData, ImageDispatcher)
#endif
