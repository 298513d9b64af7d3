// Object states: one attribute of an object stored in a data space under the object's ID,
// and set again from there. The export and import methods of classes are these bodies;
// the message's first word after the method is the data space.
#include "../frame/utility_helpers.h"
#include <kel/dataspace.h>
#include <proto/intuition.h>
#include <string.h>
#include <kel/ids/application.h>

namespace {

ULONG ObjectID(Object *obj) { return obj ? KEL_NOTIFYDATA(obj)->nd_ObjectID : 0; }
Object *DataspaceOf(Msg msg) { return reinterpret_cast<Object *const *>(msg)[1]; }

// The stored block of the object and the number of bytes it holds; null when none.
const UBYTE *Stored(Object *dataspace, ULONG id, ULONG *length) {
    if (!dataspace) return nullptr;
    auto *data = reinterpret_cast<const UBYTE *>(kel::DoMethod(dataspace, KELM_Dataspace_Find, id));
    if (data) *length = KEL_DSDataLength(data);
    return data;
}

void SetAttribute(Object *obj, ULONG attr, ULONG value) {
    TagItem tags[] = {{attr, value}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

} // namespace

ULONG KELP_ExportNumber(Object *obj, Msg msg, ULONG attr) {
    const ULONG id = ObjectID(obj);
    Object *dataspace = DataspaceOf(msg);
    if (!id || !dataspace) return 0;
    ULONG value = 0;
    IIntuition->GetAttr(attr, obj, &value);
    kel::DoMethod(dataspace, KELM_Dataspace_Add, &value, sizeof value, id);
    return 0;
}

ULONG KELP_ExportString(Object *obj, Msg msg, ULONG attr) {
    const ULONG id = ObjectID(obj);
    Object *dataspace = DataspaceOf(msg);
    if (!id || !dataspace) return 0;
    ULONG text = 0;
    IIntuition->GetAttr(attr, obj, &text);
    if (text) kel::DoMethod(dataspace, KELM_Dataspace_Add, text, strlen(reinterpret_cast<const char *>(text)) + 1, id);
    return 0;
}

// A stored state may come from a file: a number needs its four bytes, a text its zero.
ULONG KELP_ImportNumber(Object *obj, Msg msg, ULONG attr) {
    const ULONG id = ObjectID(obj);
    ULONG length = 0;
    const UBYTE *data = id ? Stored(DataspaceOf(msg), id, &length) : nullptr;
    if (data && length >= sizeof(ULONG)) SetAttribute(obj, attr, *reinterpret_cast<const ULONG *>(data));
    return 0;
}

ULONG KELP_ImportString(Object *obj, Msg msg, ULONG attr) {
    const ULONG id = ObjectID(obj);
    ULONG length = 0;
    const UBYTE *data = id ? Stored(DataspaceOf(msg), id, &length) : nullptr;
    if (data && memchr(data, 0, length)) SetAttribute(obj, attr, reinterpret_cast<ULONG>(data));
    return 0;
}
