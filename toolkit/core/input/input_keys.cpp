// Key tests of window messages and input events against the application's control keys,
// and raw keys mapped to characters with the default keymap.
#include "../frame/utility_helpers.h"
#include <intuition/intuition.h>
#include <string.h>

// The Application class answers its parsed control keys; a test build of this file
// without that class sees none.
__attribute__((weak)) const IX *ApplicationKeyTable(Object *) { return nullptr; }

namespace {

const IX *KeyTableOf(Object *obj) {
    Object *app = obj ? kel::ApplicationOf(obj) : nullptr;
    return app ? ApplicationKeyTable(app) : nullptr;
}

} // namespace

LONG KELP_TestIntuiMsg(Object *obj, const IntuiMessage *imsg) {
    if (!imsg || imsg->Class != IDCMP_RAWKEY) return kNoControlKey;
    const IX *table = KeyTableOf(obj);
    if (!table) return kNoControlKey;
    InputEvent event{};
    event.ie_Class = IECLASS_RAWKEY;
    event.ie_Code = imsg->Code;
    event.ie_Qualifier = imsg->Qualifier;
    return FindControlKey(table, &event, true);
}

LONG KELP_TestInputEvent(Object *obj, const InputEvent *event) {
    const IX *table = event ? KeyTableOf(obj) : nullptr;
    return table ? FindControlKey(table, event, false) : kNoControlKey;
}

LONG KELP_IMsgToChar(const IntuiMessage *imsg, ULONG codeIgnore, ULONG qualIgnore) {
    if (!imsg || imsg->Class != IDCMP_RAWKEY) return -1;
    InputEvent event{};
    event.ie_Class = IECLASS_RAWKEY;
    event.ie_Code = UWORD(imsg->Code & ~codeIgnore);
    event.ie_Qualifier = UWORD(imsg->Qualifier & ~qualIgnore);
    // The message's address field leads to the previous keys (the dead-key state).
    if (imsg->IAddress) memcpy(&event.ie_position, imsg->IAddress, sizeof(APTR));
    event.ie_TimeStamp.Seconds = imsg->Seconds;
    event.ie_TimeStamp.Microseconds = imsg->Micros;
    char buffer[3];
    if (IKeymap->MapRawKey(&event, buffer, sizeof buffer, nullptr) < 1) return -1;
    return UBYTE(buffer[0]);
}
