#ifndef KEL_CLASSES_GADGETS_POPSTRING_H
#define KEL_CLASSES_GADGETS_POPSTRING_H
// What the pop-up classes share: calling a platform hook with a message of words.
#include <proto/utility.h>
#include <utility/hooks.h>

namespace kel::gadgets {

template <typename... W> ULONG CallHook(Hook *hook, Object *obj, W... words) {
    ULONG msg[] = {ULONG(words)...};
    return hook ? IUtility->CallHookPkt(hook, obj, msg) : 0;
}

} // namespace kel::gadgets

#endif
