#ifndef KEL_TESTS_OBJECT_TREE_FIXTURE_H
#define KEL_TESTS_OBJECT_TREE_FIXTURE_H
// Tests of the object model open "kelmaster.library" by name (the library fixture) and make
// objects through its interface, as a program does. A recording class (a custom class below Notify.kel, made
// the way an application makes one) stands in for the objects that notifications and
// families talk to: it keeps every method besides the window system's own and every set
// it receives (and lets Notify.kel handle them too), and answers gets of the attributes a
// test gives it.
#include "kel_fixture.h"
#include <tavro/library_interface.h>
#include <kel/area.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/class_support.h>
#include <kel/kelmaster.h>
#include <exec/libraries.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

struct IntuitionIFace *IIntuition = nullptr; // this binary's, fetched by the fixture

namespace kel::testing {

// One method a recording object received: the object, the method ID and the three words
// after it (the test methods always carry three; shorter messages leave the rest unused).
struct Received {
    Object *to;
    ULONG method;
    ULONG args[3];
    ULONG drawRequests; // for KELM_Area_Draw: the requests pending when it arrived
};

// Methods and an attribute of no toolkit class.
constexpr ULONG kTestMethod = 0x7e570001;
constexpr ULONG kOtherTestMethod = 0x7e570002;
constexpr ULONG kTestAttribute = 0x7e57a001;

struct RecorderState {
    std::vector<Received> received;
    std::vector<std::pair<Object *, TagItem>> sets;
    std::map<std::pair<Object *, ULONG>, ULONG> answers;
    std::function<ULONG(const Received &)> onMethod;
};
inline RecorderState &Recorder() {
    static RecorderState state;
    return state;
}

inline ULONG PassOn(KELP_Class *cl, Object *obj, Msg msg) { return kel::DoSuper(cl, obj, msg); }

inline ULONG RecorderDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    RecorderState &r = Recorder();
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID == OM_SET) {
        const TagItem *cursor = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor)) r.sets.push_back({obj, *t});
    } else if (msg->MethodID == OM_GET) {
        auto known = r.answers.find({obj, w[1]});
        if (known != r.answers.end()) {
            *reinterpret_cast<ULONG *>(w[2]) = known->second;
            return 1;
        }
    } else if (msg->MethodID > OM_REMMEMBER) {
        Received got{obj, w[0], {w[1], w[2], w[3]}, 0};
        if (w[0] == KELM_Area_Draw) got.drawRequests = KEL_AREADATA(obj)->mad_Flags & KELADF_DRAWREQUESTS;
        r.received.push_back(got);
        ULONG answer = PassOn(cl, obj, msg);
        return r.onMethod ? r.onMethod(got) : answer;
    }
    return PassOn(cl, obj, msg);
}

class ObjectTreeTest : public KelmasterTest {
protected:
    static void SetUpTestSuite() {
        KelmasterTest::SetUpTestSuite();
        intuitionBase_.open("intuition.library", 36);
        IIntuition = intuitionBase_.get();
    }
    static void TearDownTestSuite() {
        intuitionBase_.close();
    }
    void SetUp() override {
        KelmasterTest::SetUp();
        Recorder() = RecorderState();
        kel_ = kelIface_ = Open();
        ASSERT_NE(kel_, nullptr);
        recorderClass_ = kel_->KEL_CreateCustomClass(nullptr, "Notify.kel", nullptr, 0,
                                                      reinterpret_cast<APTR>(RecorderDispatcher));
        ASSERT_NE(recorderClass_, nullptr);
        CountObjectsOf(recorderClass_->kcc_Class);
    }
    // The objects are counted while the classes of the test still exist.
    void TearDown() override {
        ExpectNoObjectsLeft();
        if (recorderClass_) kel_->KEL_DeleteCustomClass(recorderClass_);
        for (KEL_CustomClass *c : classes_) kel_->KEL_DeleteCustomClass(c);
        for (Library *lib : libraries_) {
            IExec->RemLibrary(lib);
            IExec->DeleteLibrary(lib);
        }
        Recorder() = RecorderState();
        KelmasterTest::TearDown();
    }

    static Object *New(CONST_STRPTR className, std::vector<TagItem> tags = {}) {
        tags.push_back({TAG_DONE, 0});
        return kelIface_->KEL_NewObjectA(className, tags.data());
    }
    // A recording object: made by the platform's object call on the recording class.
    Object *NewRecorder(std::vector<TagItem> tags = {}) {
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(recorderClass_->kcc_Class, nullptr, tags.data()));
    }
    void Dispose(Object *o) { kel_->KEL_DisposeObject(o); }

    static ULONG Do(Object *o, std::vector<ULONG> words) {
        return IIntuition->DoMethodA(o, reinterpret_cast<Msg>(words.data()));
    }
    static ULONG Set(Object *o, std::vector<TagItem> tags) {
        tags.push_back({TAG_DONE, 0});
        return IIntuition->SetAttrsA(o, tags.data());
    }
    static ULONG Get(Object *o, ULONG attr) {
        ULONG v = 0xdeadbeef;
        IIntuition->GetAttr(attr, o, &v);
        return v;
    }
    static bool Answers(Object *o, ULONG attr) {
        ULONG v = 0;
        return IIntuition->GetAttr(attr, o, &v) != 0;
    }
    // KELM_Notify_Notify with the method message as its parameters.
    static ULONG Notify(Object *o, ULONG attr, ULONG value, ULONG destination, std::vector<ULONG> params,
                        bool marked = false) {
        std::vector<ULONG> words = {KELM_Notify_Notify, attr, value, destination,
                                    ULONG(params.size()) | (marked ? 0x80000000 : 0)};
        words.insert(words.end(), params.begin(), params.end());
        return Do(o, words);
    }
    static ULONG Addr(const void *p) { return reinterpret_cast<ULONG>(p); }
    // Word k of an object's data (its Notify data first).
    static ULONG Word(Object *o, int k) { return reinterpret_cast<ULONG *>(o)[k]; }

    // What the recording objects received since the last call, oldest first.
    static std::vector<Received> Taken() { return std::exchange(Recorder().received, {}); }
    static std::vector<ULONG> MethodsTo(const std::vector<Received> &got, Object *to) {
        std::vector<ULONG> ids;
        for (const Received &r : got)
            if (r.to == to) ids.push_back(r.method);
        return ids;
    }

    // A library made here and entered in the system's library list, so that classes can
    // name it as their creating library; it goes at the end of the test.
    Library *MakeLibrary(const char *name, const char *idString) {
        TagItem tags[] = {{CLT_DataSize, sizeof(Library)}, {TAG_DONE, 0}};
        Library *lib = IExec->CreateLibrary(tags, 0);
        EXPECT_NE(lib, nullptr);
        lib->lib_Node.ln_Name = const_cast<STRPTR>(name);
        lib->lib_Node.ln_Type = NT_LIBRARY;
        lib->lib_IdString = const_cast<char *>(idString);
        IExec->AddLibrary(lib);
        libraries_.push_back(lib);
        return lib;
    }
    // A custom class of the recording kind, made as that library's class (or an
    // application's, without one); deleted at the end of the test.
    KEL_CustomClass *MakeClass(Library *creator, CONST_STRPTR superName = "Notify.kel") {
        KEL_CustomClass *c =
            kel_->KEL_CreateCustomClass(creator, superName, nullptr, 0, reinterpret_cast<APTR>(RecorderDispatcher));
        EXPECT_NE(c, nullptr);
        if (c) CountObjectsOf(c->kcc_Class);
        classes_.push_back(c);
        return c;
    }
    std::vector<KEL_CustomClass *> classes_;
    std::vector<Library *> libraries_;

    static inline KelmasterIFace *kelIface_ = nullptr; // the open interface of the running test
    static inline tavro::LibraryInterface<IntuitionIFace> intuitionBase_;
    KelmasterIFace *kel_ = nullptr;
    KEL_CustomClass *recorderClass_ = nullptr;
};

} // namespace kel::testing

#endif
