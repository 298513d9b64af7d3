#ifndef KEL_TESTS_TESTPANE_H
#define KEL_TESTS_TESTPANE_H
// What the test plug-in class keeps in its objects, for the tests to read back.
#include <kel/class_support.h>

struct Library;

struct TestpaneData {
    ULONG marker;  // TESTPANE_MARKER once the class's own new step ran
    Library *base; // the library base the class's dispatcher was handed
};
#define TESTPANE_MARKER 0x7E57FA11

// The test class's dispatcher: marks each new object and keeps the base it was handed.
inline ULONG TestpaneDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *base) {
    if (msg->MethodID == OM_NEW) {
        ULONG result = kel::DoSuper(cl, obj, msg);
        if (!result) return 0;
        auto *data = static_cast<TestpaneData *>(INST_DATA(cl, reinterpret_cast<Object *>(result)));
        data->marker = TESTPANE_MARKER;
        data->base = base;
        return result;
    }
    return kel::DoSuper(cl, obj, msg);
}

#endif
