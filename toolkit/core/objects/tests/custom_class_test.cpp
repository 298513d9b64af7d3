// Custom classes and object creation: class records made at run time, their instance
// layout, the string replacement class, and what disposal gives back.
#include "../../tests/kel_fixture.h"
#include "../../tests/plugins/testpane.h"
#include <kel/ids/notify.h>
#include <tavro/host.h>
#include <dos/var.h>
#include <filesystem>
#include <fstream>

using kel::testing::KelmasterTest;

namespace {

// Exercises class records made at run time through the library interface. The fixture opens the
// library and makes classes whose one dispatcher hands every method to the superclass, so what an
// object does here comes from its superclasses and the sizes in the record. Objects are mostly
// made and used by calling the class's dispatcher hook directly. The tests dispose of objects
// before deleting their class, and delete a child before its parent, so that the counts can be
// seen to fall back to zero. The last test instead rewrites a setting and reopens the library for
// each value.
ULONG PassOn(KELP_Class *cl, Object *obj, Msg msg, Library *) { return kel::DoSuper(cl, obj, msg); }

class CustomClasses : public KelmasterTest {
protected:
    void SetUp() override {
        KelmasterTest::SetUp();
        k_ = Open();
        ASSERT_NE(k_, nullptr);
    }
    // The superclass comes either by name or as another record, with the other argument null. The
    // size is in bytes, before any rounding.
    KEL_CustomClass *Make(CONST_STRPTR super, KEL_CustomClass *superRecord, LONG size) {
        return k_->KEL_CreateCustomClass(nullptr, super, superRecord, size, reinterpret_cast<APTR>(PassOn));
    }
    // No object exists yet when OM_NEW is sent, so the class takes the object's place in the hook
    // call.
    static Object *New(KEL_CustomClass *kcc) {
        opSet msg = {OM_NEW, nullptr, nullptr};
        KELP_Class *cl = kcc->kcc_Class;
        return reinterpret_cast<Object *>(cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, cl, &msg));
    }
    // OM_DISPOSE has no arguments, so a lone method ID is the whole message. The class is read
    // first because the object's header is gone after the call.
    static void Dispose(Object *obj) {
        ULONG method = OM_DISPOSE;
        KELP_Class *cl = KEL_OBJCLASS(obj);
        cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, obj, &method);
    }
    KelmasterIFace *k_ = nullptr;
};

TEST_F(CustomClasses, InstanceSizesAreEvenAndOffsetsFollowTheChain) {
    KELP_Class *notify = k_->KEL_GetClass("Notify.kel");
    // Sizes are rounded up to even: 7 becomes 8 here and 3 becomes 4 for the child. The child's
    // data starts where the parent's ends, at 28 + 8 = 36, and its object takes 40 bytes from the
    // object pointer on.
    KEL_CustomClass *parent = Make("Notify.kel", nullptr, 7);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->kcc_Super, notify);
    EXPECT_EQ(parent->kcc_Class->cl_InstSize, 8);
    EXPECT_EQ(parent->kcc_Class->cl_InstOffset, 28);
    KEL_CustomClass *child = Make(nullptr, parent, 3);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->kcc_Class->cl_InstOffset, 28 + 8);
    EXPECT_EQ(child->kcc_Class->cl_InstSize, 4);
    EXPECT_EQ(parent->kcc_Class->cl_SubclassCount, 1u);
    // An application's class has no name, no library and the platform libraries' handles.
    EXPECT_EQ(child->kcc_Class->cl_ID, nullptr);
    EXPECT_EQ(child->kcc_Class->cl_Dispatcher.h_Data, nullptr);
    EXPECT_EQ(child->kcc_IntuitionBase, reinterpret_cast<Library *>(IExec->OpenLibrary("intuition.library", 0)));
    // Closes the open made for the comparison above; both pointers are the same base.
    IExec->CloseLibrary(child->kcc_IntuitionBase);

    // Three levels below the root: the header, then every class's rounded data; the
    // Notify data starts at the object pointer. The memory checker sees any overrun.
    Object *obj = New(child);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(KEL_OBJCLASS(obj), child->kcc_Class);
    EXPECT_EQ(child->kcc_Class->cl_ObjectCount, 1u);
    auto *bytes = reinterpret_cast<UBYTE *>(obj);
    for (int i = 0; i < 28 + 8 + 4; i++) EXPECT_EQ(bytes[i], 0) << i;
    // Byte 39 is the last of the child's rounded data, one past the three bytes asked for, so the
    // rounding has to be in the allocation too.
    bytes[28 + 8 + 3] = 0xAA;
    KEL_NOTIFYDATA(obj)->nd_UserData = 5;
    const LONG kelOpens = k_->Data.LibBase->lib_OpenCnt;
    k_->KEL_DisposeObject(obj);
    EXPECT_EQ(child->kcc_Class->cl_ObjectCount, 0u);
    EXPECT_EQ(k_->Data.LibBase->lib_OpenCnt, kelOpens);
    k_->KEL_DisposeObject(nullptr);

    // The child goes first, since the parent counts it as a subclass until then.
    EXPECT_TRUE(k_->KEL_DeleteCustomClass(child));
    EXPECT_EQ(parent->kcc_Class->cl_SubclassCount, 0u);
    EXPECT_TRUE(k_->KEL_DeleteCustomClass(parent));
}

TEST_F(CustomClasses, CreationNeedsASuperclass) {
    EXPECT_EQ(Make(nullptr, nullptr, 4), nullptr);
    EXPECT_EQ(Make("Nothing.kel", nullptr, 4), nullptr);
    EXPECT_FALSE(k_->KEL_DeleteCustomClass(nullptr));
    KEL_CustomClass empty = {};
    EXPECT_FALSE(k_->KEL_DeleteCustomClass(&empty));
}

// A class derived by name from a plug-in class holds one open of the plug-in, which its
// deletion gives back.
TEST_F(CustomClasses, ASubclassOfAPluginHoldsThePlugin) {
    KEL_CustomClass *sub = Make("Testpane.kel", nullptr, 4);
    ASSERT_NE(sub, nullptr);
    Library *plugin = Loaded("Testpane.kel");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->lib_OpenCnt, 1);
    Object *obj = New(sub);
    ASSERT_NE(obj, nullptr);
    // The data looked at is the plug-in class's own, found through the superclass of the record.
    // Its marker shows that OM_NEW travelled on from the subclass to the plug-in.
    auto *data = static_cast<TestpaneData *>(INST_DATA(sub->kcc_Super, obj));
    EXPECT_EQ(data->marker, ULONG(TESTPANE_MARKER));
    Dispose(obj);
    EXPECT_TRUE(k_->KEL_DeleteCustomClass(sub));
    EXPECT_FALSE(Held("Testpane.kel"));
}

TEST_F(CustomClasses, RootMethodsLinkObjectsIntoLists) {
    KEL_CustomClass *kcc = Make("Notify.kel", nullptr, 0);
    ASSERT_NE(kcc, nullptr);
    Object *a = New(kcc), *b = New(kcc);
    ASSERT_TRUE(a && b);
    MinList list;
    IExec->NewList(reinterpret_cast<List *>(&list));
    opAddTail add = {OM_ADDTAIL, reinterpret_cast<List *>(&list)};
    KELP_Class *cl = kcc->kcc_Class;
    cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, a, &add);
    cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, b, &add);
    // Lists link the node in the header in front of the object, so a list entry is never the
    // object pointer itself.
    EXPECT_EQ(list.mlh_Head, &KEL_OBJHEADER(a)->oh_Node);
    EXPECT_EQ(list.mlh_TailPred, &KEL_OBJHEADER(b)->oh_Node);
    ULONG remove = OM_REMOVE;
    cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, a, &remove);
    cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, a, &remove); // in no list any more: nothing happens
    EXPECT_EQ(list.mlh_Head, &KEL_OBJHEADER(b)->oh_Node);
    // An object answers this search with itself when it is the one looked for, and with 0
    // otherwise.
    ULONG find[] = {KELM_Notify_FindObject, ULONG(b)};
    EXPECT_EQ(cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, b, find), ULONG(b));
    EXPECT_EQ(cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, a, find), 0u);
    // The list is a local variable whose links would point into freed memory if b were disposed of
    // while still in it.
    cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, b, &remove);
    Dispose(a);
    Dispose(b);
    EXPECT_TRUE(k_->KEL_DeleteCustomClass(kcc));
}

// "kel/stringclass" names a class to make in place of String.kel; it is read when the
// registry is set up.
TEST_F(CustomClasses, TheStringReplacementClass) {
    const std::string var = tavro::HostPath("ENV:") + "/kel/stringclass";
    std::filesystem::create_directories(tavro::HostPath("ENV:") + "/kel");
    // Only a loadable class under a plain name replaces the string class. Its own name, an unknown
    // name and a name with a volume and path all leave String.kel in place.
    struct Case {
        const char *value;
        bool replaced;
    } cases[] = {{"Testpane.kel", true}, {"String.kel", false}, {"Nothing.kel", false}, {"LIBS:kel/Testpane.kel", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        while (!opened_.empty()) Close();
        // The setting is read only at registry setup, so the library has to leave memory before
        // the next open can see a new value.
        Expunge();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the library opens.
        std::ofstream(var, std::ios::trunc) << c.value;
        KelmasterIFace *k = Open();
        ASSERT_NE(k, nullptr);
        Object *obj = k->KEL_NewObjectA("String.kel", nullptr);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(KEL_OBJCLASS(obj) != k->KEL_GetClass("String.kel"), c.replaced);
        if (c.replaced) {
            EXPECT_STREQ(KEL_OBJCLASS(obj)->cl_ID, "Testpane.kel");
        }
        k->KEL_DisposeObject(obj);
    }
    // A file left here would change the string class for later tests.
    std::filesystem::remove(var);
}

} // namespace
