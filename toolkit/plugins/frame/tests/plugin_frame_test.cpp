// The plug-in frame, through plug-ins of each kind built on it, opened by name from the
// test's system tree: when each kind makes and deletes its class, KCC_Query, the delayed
// expunge, the locale variant's kellocale, the .image kind's public class, concurrent
// openers, the 68k jump table and the file run as a program.
#include <system_fixture.h>
#include <task_harness.h>
#include <kel_fixture.h>
#include <kel/plugin_frame.h>
#include <kel/ids/notify.h>
#include <kel/kellocale.h>
#include <proto/dos.h>
#include <proto/intuition.h>
#include <intuition/imageclass.h>
#include <tavro/host.h>
#include "framepane.h"
#include <opened_library.h>
#include <optional>
#include <filesystem>
#include <string>

struct IntuitionIFace *IIntuition = nullptr;

namespace {

using kel::testing::OpenLibrarySpy;

// Counts the classes the core makes and deletes for the plug-ins.
class ClassSpy {
public:
    explicit ClassSpy(KelmasterIFace *k) : k_(k) {
        active_ = this;
        create_ = IExec->SetMethod(reinterpret_cast<Interface *>(k), offsetof(KelmasterIFace, KEL_CreateCustomClass),
                               reinterpret_cast<APTR>(&Create));
        delete_ = IExec->SetMethod(reinterpret_cast<Interface *>(k), offsetof(KelmasterIFace, KEL_DeleteCustomClass),
                               reinterpret_cast<APTR>(&Delete));
    }
    ~ClassSpy() {
        IExec->SetMethod(reinterpret_cast<Interface *>(k_), offsetof(KelmasterIFace, KEL_CreateCustomClass), create_);
        IExec->SetMethod(reinterpret_cast<Interface *>(k_), offsetof(KelmasterIFace, KEL_DeleteCustomClass), delete_);
        active_ = nullptr;
    }
    int created = 0, deleted = 0, live = 0, mostLive = 0;

private:
    using CreateFn = KEL_CustomClass *(*)(KelmasterIFace *, Library *, CONST_STRPTR, KEL_CustomClass *, LONG, APTR);
    using DeleteFn = BOOL (*)(KelmasterIFace *, KEL_CustomClass *);
    static KEL_CustomClass *Create(KelmasterIFace *self, Library *base, CONST_STRPTR super, KEL_CustomClass *sc,
                                   LONG size, APTR dispatcher) {
        KEL_CustomClass *cls = reinterpret_cast<CreateFn>(active_->create_)(self, base, super, sc, size, dispatcher);
        if (cls) {
            active_->created++;
            active_->mostLive = std::max(active_->mostLive, ++active_->live);
        }
        return cls;
    }
    static BOOL Delete(KelmasterIFace *self, KEL_CustomClass *cls) {
        active_->deleted++;
        active_->live--;
        return reinterpret_cast<DeleteFn>(active_->delete_)(self, cls);
    }
    static inline ClassSpy *active_ = nullptr;
    KelmasterIFace *k_;
    APTR create_ = nullptr, delete_ = nullptr;
};

class PluginFrame : public kel::testing::KelmasterTest {
protected:
    static void SetUpTestSuite() {
        KelmasterTest::SetUpTestSuite();
        tavro::testing::InstallModule(FRAMEPANE_KEL_FILE, "Libs/kel/Framepane.kel");
        tavro::testing::InstallModule(FRAMEPANE_LOCALE_FILE, "Libs/kel/Localepane.kel");
        tavro::testing::InstallModule(FRAMEPANE_KCC_FILE, "Libs/kel/Framepane.kcc");
        tavro::testing::InstallModule(FRAMEPANE_EMPTY_KCC_FILE, "Libs/kel/Emptypane.kcc");
        tavro::testing::InstallModule(FRAMEPANE_IMAGE_FILE, "Libs/framebar.image");
    }
    void SetUp() override {
        KelmasterTest::SetUp();
        k_ = Open();
        ASSERT_NE(k_, nullptr);
        intuition_.emplace("intuition.library", 39);
        IIntuition = intuition_->iface;
    }
    void TearDown() override {
        IIntuition = nullptr;
        intuition_.reset();
        RemoveKellocale();
        KelmasterTest::TearDown();
    }
    static void InstallKellocale() { tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library"); }
    static void RemoveKellocale() {
        tavro::FlushModules();
        std::filesystem::remove(tavro::testing::TreeRoot() + "/Libs/kellocale.library");
    }
    static KEL_CustomClass *Query(Library *lib, ULONG which) {
        auto *kcc = reinterpret_cast<KCCIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
        if (!kcc) return reinterpret_cast<KEL_CustomClass *>(-1);
        KEL_CustomClass *answer = kcc->KCC_Query(kcc, which);
        IExec->DropInterface(reinterpret_cast<Interface *>(kcc));
        return answer;
    }
    KelmasterIFace *k_ = nullptr;
    std::optional<tavro::testing::OpenedLibrary<IntuitionIFace>> intuition_;
};

// The class lives exactly while the plug-in is open; each first open makes it anew.
TEST_F(PluginFrame, AKelClassLivesFromFirstOpenToLastClose) {
    ClassSpy spy(k_);
    Library *lib = IExec->OpenLibrary("kel/Framepane.kel", 20);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_Version, 20);
    EXPECT_EQ(lib->lib_Revision, 26);
    EXPECT_EQ(lib->lib_Flags & (LIBF_CHANGED | LIBF_SUMUSED), LIBF_CHANGED | LIBF_SUMUSED);
    EXPECT_STREQ(static_cast<const char *>(lib->lib_IdString), "$VER: Framepane.kel 20.26 (29.07.2012) (C) 2012 KEL Developers [TV4/PPC]\r\n");
    Library *again = IExec->OpenLibrary("kel/Framepane.kel", 20);
    EXPECT_EQ(again, lib);
    EXPECT_EQ(spy.created, 1) << "a second open makes no second class";
    KEL_CustomClass *cls = Query(lib, KCCQUERY_CLASS);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->kcc_Super, k_->KEL_GetClass("Area.kel"));
    IExec->CloseLibrary(again);
    IExec->CloseLibrary(lib);
    EXPECT_EQ(spy.deleted, 1);
    EXPECT_EQ(Query(lib, KCCQUERY_CLASS), nullptr) << "no class while the count is 0";
    ASSERT_EQ(IExec->OpenLibrary("kel/Framepane.kel", 20), lib);
    EXPECT_EQ(spy.created, 2);
    EXPECT_NE(Query(lib, KCCQUERY_CLASS), nullptr);
    IExec->CloseLibrary(lib);
    EXPECT_EQ(spy.deleted, 2);
}

// Objects of a plug-in's class, made by the core by class name: the class's own new step
// runs, and DoSuperNew hands its own tags and the caller's on to the superclass.
TEST_F(PluginFrame, ThePluginsClassMakesObjectsThroughDoSuperNew) {
    for (const char *name : {"Framepane.kel", "Framepane.kcc"}) {
        Object *obj = k_->KEL_NewObject(name, KELA_Notify_ObjectID, 77, TAG_DONE);
        ASSERT_NE(obj, nullptr) << name;
        KELP_Class *cl = KEL_OBJCLASS(obj);
        EXPECT_STREQ(cl->cl_ID, name);
        EXPECT_EQ(static_cast<FramepaneData *>(INST_DATA(cl, obj))->marker, ULONG(FRAMEPANE_MARKER)) << name;
        ULONG user = 0, id = 0;
        IIntuition->GetAttr(KELA_Notify_UserData, obj, &user);
        IIntuition->GetAttr(KELA_Notify_ObjectID, obj, &id);
        EXPECT_EQ(user, ULONG(FRAMEPANE_USERDATA)) << name;
        EXPECT_EQ(id, 77u) << name;
        k_->KEL_DisposeObject(obj);
    }
}

// KCC_Query answers 0 with the class in both kinds, 6 with the preference-class names in
// the .kcc kind only, and nothing else.
TEST_F(PluginFrame, KccQueryAnswersItsSelectorsOnly) {
    struct Case {
        const char *file;
        std::vector<std::string> kcps; // empty: selector 6 answers NULL
        bool answersKcps;
    } cases[] = {{"kel/Framepane.kel", {}, false},
                 {"kel/Framepane.kcc", {"Framepane.kcp"}, true},
                 {"kel/Emptypane.kcc", {}, true}};
    for (const Case &c : cases) {
        Library *lib = IExec->OpenLibrary(c.file, 0);
        ASSERT_NE(lib, nullptr) << c.file;
        EXPECT_NE(Query(lib, 0), nullptr) << c.file;
        for (ULONG which : {1u, 2u, 7u, 0xFFFFFFFFu}) EXPECT_EQ(Query(lib, which), nullptr) << c.file << " " << which;
        auto *names = reinterpret_cast<const char *const *>(Query(lib, KCCQUERY_USEDKCPS));
        if (!c.answersKcps) {
            EXPECT_EQ(names, nullptr) << c.file;
        } else {
            ASSERT_NE(names, nullptr) << c.file;
            size_t k = 0;
            for (; names[k]; k++) {
                ASSERT_LT(k, c.kcps.size()) << c.file;
                EXPECT_EQ(names[k], c.kcps[k]) << c.file;
            }
            EXPECT_EQ(k, c.kcps.size()) << c.file << ": the array ends with NULL";
        }
        IExec->CloseLibrary(lib);
    }
}

// A .kcc plug-in makes its class when it loads and keeps it while closed.
TEST_F(PluginFrame, AKccClassLivesFromLoadToExpunge) {
    ClassSpy spy(k_);
    Library *lib = IExec->OpenLibrary("kel/Framepane.kcc", 0);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(spy.created, 1);
    IExec->CloseLibrary(lib);
    EXPECT_EQ(spy.deleted, 0);
    EXPECT_NE(Query(lib, KCCQUERY_CLASS), nullptr) << "kept while closed";
    tavro::FlushModules();
    EXPECT_EQ(Loaded("Framepane.kcc"), nullptr);
    EXPECT_EQ(spy.deleted, 1);
}

// An expunge asked for while the plug-in is open only marks it; the last close performs
// it, and an open in between takes the mark back.
TEST_F(PluginFrame, AnExpungeWhileOpenWaitsForTheLastClose) {
    Library *lib = IExec->OpenLibrary("kel/Framepane.kel", 20);
    ASSERT_NE(lib, nullptr);
    IExec->RemLibrary(lib);
    EXPECT_NE(Loaded("Framepane.kel"), nullptr);
    EXPECT_TRUE(lib->lib_Flags & LIBF_DELEXP);
    Library *second = IExec->OpenLibrary("kel/Framepane.kel", 20);
    ASSERT_EQ(second, lib);
    EXPECT_FALSE(lib->lib_Flags & LIBF_DELEXP) << "the next open clears the mark";
    IExec->CloseLibrary(second);
    EXPECT_NE(Loaded("Framepane.kel"), nullptr) << "no expunge without the mark";
    IExec->RemLibrary(lib);
    const UWORD coreOpens = Loaded(KELMASTERNAME)->lib_OpenCnt;
    IExec->CloseLibrary(lib);
    EXPECT_EQ(Loaded("Framepane.kel"), nullptr) << "the last close performs the expunge";
    EXPECT_EQ(Loaded(KELMASTERNAME)->lib_OpenCnt, coreOpens - 1) << "and closes kelmaster";
}

// The locale variant holds kellocale from its first open to its last close; without
// kellocale an open fails with no class left behind, and kelmaster, once opened, stays
// open until the expunge.
TEST_F(PluginFrame, TheLocaleVariantNeedsKellocale) {
    ClassSpy spy(k_);
    Library *core = Loaded(KELMASTERNAME);
    const UWORD coreOpens = core->lib_OpenCnt;
    EXPECT_EQ(IExec->OpenLibrary("kel/Localepane.kel", 20), nullptr);
    EXPECT_EQ(spy.created, spy.deleted) << "no class left behind";
    EXPECT_EQ(core->lib_OpenCnt, coreOpens) << "a library that never opened is expunged at once";

    InstallKellocale();
    Library *lib = IExec->OpenLibrary("kel/Localepane.kel", 20);
    ASSERT_NE(lib, nullptr);
    Library *strings = Loaded(KELLOCALENAME);
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->lib_OpenCnt, 1);
    EXPECT_NE(Query(lib, KCCQUERY_CLASS), nullptr);
    IExec->CloseLibrary(lib);
    EXPECT_EQ(strings->lib_OpenCnt, 0) << "released at the last close";
    EXPECT_EQ(spy.live, 0);

    // kellocale goes; the plug-in stays loaded and closed, so its next open fails alone.
    RemoveKellocale();
    ASSERT_EQ(Loaded("Localepane.kel"), nullptr) << "the flush took the unused plug-in too";
    InstallKellocale();
    ASSERT_NE(lib = IExec->OpenLibrary("kel/Localepane.kel", 20), nullptr);
    IExec->CloseLibrary(lib);
    IExec->RemLibrary(Loaded(KELLOCALENAME));
    std::filesystem::remove(tavro::testing::TreeRoot() + "/Libs/kellocale.library");
    ASSERT_EQ(Loaded(KELLOCALENAME), nullptr);
    const int made = spy.created;
    EXPECT_EQ(IExec->OpenLibrary("kel/Localepane.kel", 20), nullptr);
    EXPECT_EQ(Loaded("Localepane.kel"), lib);
    EXPECT_EQ(lib->lib_OpenCnt, 0) << "the count is restored";
    EXPECT_EQ(spy.created, made + 1);
    EXPECT_EQ(spy.live, 0) << "the class made by the failed open is deleted again";
    EXPECT_EQ(Query(lib, KCCQUERY_CLASS), nullptr);
    EXPECT_EQ(core->lib_OpenCnt, coreOpens + 1) << "kelmaster stays open until the expunge";
}

// The .image kind adds a public class at its first open and takes it away at its last;
// without intuition it fails to open and holds nothing.
TEST_F(PluginFrame, TheImageKindPublishesItsClassWhileOpen) {
    EXPECT_EQ(IIntuition->NewObject(nullptr, "framebar", TAG_DONE), nullptr);
    Library *lib = IExec->OpenLibrary("framebar.image", 0);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_Revision, 213);
    Interface *main = IExec->GetInterface(lib, "main", 1, nullptr);
    ASSERT_NE(main, nullptr) << "a main interface with the four standard slots only";
    IExec->DropInterface(main);
    auto *obj = static_cast<Object *>(IIntuition->NewObject(nullptr, "framebar", IA_Width, 10, TAG_DONE));
    ASSERT_NE(obj, nullptr);
    IClass *cl = OCLASS(obj);
    EXPECT_STREQ(cl->cl_ID, "framebar");
    EXPECT_EQ(static_cast<FramepaneData *>(INST_DATA(cl, obj))->marker, ULONG(FRAMEPANE_MARKER));
    IIntuition->DisposeObject(obj);
    IExec->CloseLibrary(lib);
    EXPECT_EQ(IIntuition->NewObject(nullptr, "framebar", TAG_DONE), nullptr) << "gone at the last close";

    const UWORD gfxOpens = Loaded("graphics.library")->lib_OpenCnt;
    {
        OpenLibrarySpy refuse({"intuition.library"});
        EXPECT_EQ(IExec->OpenLibrary("framebar.image", 0), nullptr);
    }
    EXPECT_EQ(lib->lib_OpenCnt, 0);
    EXPECT_EQ(Loaded("graphics.library")->lib_OpenCnt, gfxOpens) << "graphics closed again";
    EXPECT_EQ(IIntuition->NewObject(nullptr, "framebar", TAG_DONE), nullptr);
    ASSERT_EQ(IExec->OpenLibrary("framebar.image", 0), lib) << "a later open succeeds";
    IExec->CloseLibrary(lib);
}

// Tasks opening and closing one plug-in at the same time: one class at most at any
// moment, made by each open from 0 and deleted by each close to 0.
void OpenAndCloseMany() {
    for (int round = 0; round < 40; round++) {
        Library *lib = IExec->OpenLibrary("kel/Framepane.kel", 20);
        if (!lib) return;
        tavro::testing::RunReadyTasks(); // the others open and close while this one holds it
        IExec->CloseLibrary(lib);
        if (round % 2) tavro::testing::RunReadyTasks();
    }
}

TEST_F(PluginFrame, ConcurrentOpenersShareOneClass) {
    ClassSpy spy(k_);
    {
        tavro::testing::TaskGroup group;
        for (int k = 0; k < 4; k++) group.Spawn("opener", 0, reinterpret_cast<APTR>(OpenAndCloseMany));
    }
    EXPECT_GT(spy.created, 0);
    EXPECT_EQ(spy.created, spy.deleted);
    EXPECT_EQ(spy.mostLive, 1);
    EXPECT_LT(spy.created, 4 * 40) << "openers overlapped, so some opens found the class made";
    ASSERT_NE(Loaded("Framepane.kel"), nullptr);
    EXPECT_EQ(Loaded("Framepane.kel")->lib_OpenCnt, 0);
}

// The 68k jump table below the base: Open, Close, Expunge, Reserved, then KCC_Query at
// -30, each a JMP to a 10-byte trap cell whose kind says D0 gets the result.
TEST_F(PluginFrame, The68kTableLeadsToTrapCells) {
    Library *lib = IExec->OpenLibrary("kel/Framepane.kcc", 0);
    ASSERT_NE(lib, nullptr);
    auto *base = reinterpret_cast<const UBYTE *>(lib);
    for (int entry = 1; entry <= 5; entry++) {
        const UBYTE *jump = base - 6 * entry;
        ASSERT_EQ(jump[0], 0x4E) << entry;
        ASSERT_EQ(jump[1], 0xF9) << entry;
        const UBYTE *cell = reinterpret_cast<const UBYTE *>(ULONG(jump[2]) << 24 | ULONG(jump[3]) << 16 |
                                                            ULONG(jump[4]) << 8 | jump[5]);
        const UBYTE head[] = {0x4E, 0xF8, 0x00, 0x00, 0x00, 0x04};
        EXPECT_EQ(memcmp(cell, head, sizeof head), 0) << "entry at -" << 6 * entry;
    }
    Regs68k regs = {};
    regs.a[6] = reinterpret_cast<ULONG>(lib);
    regs.d[0] = KCCQUERY_USEDKCPS;
    auto *names = reinterpret_cast<const char *const *>(IExec->Call68kFunction(lib, -30, &regs));
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "Framepane.kcp");
    regs.d[0] = KCCQUERY_CLASS;
    EXPECT_EQ(reinterpret_cast<KEL_CustomClass *>(IExec->Call68kFunction(lib, -30, &regs)), Query(lib, 0));
    regs.d[0] = 0;
    EXPECT_EQ(IExec->Call68kFunction(lib, -18, &regs), 0u) << "Expunge from 68k answers 0";
    IExec->CloseLibrary(lib);
}

// Run as a program, a plug-in file answers 20 and does nothing else.
TEST_F(PluginFrame, APluginFileRunAsAProgramReturns20) {
    for (const char *file : {"LIBS:kel/Framepane.kel", "LIBS:kel/Emptypane.kcc", "LIBS:framebar.image"})
        EXPECT_EQ(tavro::RunShellLine(file), 20) << file;
    EXPECT_EQ(Loaded("Framepane.kel"), nullptr) << "running it does not make the library";
}

} // namespace
