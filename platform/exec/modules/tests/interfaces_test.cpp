// Interfaces: slot offsets, method replacement, and private clones per opener.
#include <system_fixture.h>
#include <cstring>

using tavro::testing::SystemTest;

namespace {

class Interfaces : public SystemTest {};

ULONG Twice(Interface *, ULONG v) { return 2 * v; }
ULONG Thrice(Interface *, ULONG v) { return 3 * v; }

struct CalcIFace {
    InterfaceData Data;
    APTR std[4];
    ULONG (*Scale)(Interface *, ULONG);
};

TEST_F(Interfaces, TheKernelsOwnMethodsCanBeReplacedAndStayCallable) {
    // The two reboot entries sit at byte offsets 732 and 824 of the kernel interface.
    auto *base = reinterpret_cast<char *>(IExec);
    EXPECT_EQ(*reinterpret_cast<APTR *>(base + 732), reinterpret_cast<APTR>(IExec->ColdReboot.fn));
    EXPECT_EQ(*reinterpret_cast<APTR *>(base + 824), reinterpret_cast<APTR>(IExec->IceColdReboot.fn));
    EXPECT_EQ(IExec->Data.LibBase, &SysBase->LibNode);
    EXPECT_STREQ(IExec->Data.Link.ln_Name, "main");

    static APTR (*oldAlloc)(ExecIFace *, ULONG, ULONG);
    static int calls;
    calls = 0;
    auto counting = [](ExecIFace *self, ULONG size, ULONG flags) -> APTR {
        calls++;
        return oldAlloc(self, size, flags);
    };
    APTR (*replacement)(ExecIFace *, ULONG, ULONG) = counting;
    oldAlloc = reinterpret_cast<APTR (*)(ExecIFace *, ULONG, ULONG)>(
        IExec->SetMethod(reinterpret_cast<Interface *>(IExec), offsetof(ExecIFace, AllocVec),
                         reinterpret_cast<APTR>(replacement)));
    ASSERT_NE(oldAlloc, nullptr);
    // The kernel's own calls go through the vector too: a port allocates through AllocVec.
    MsgPort *port = IExec->CreateMsgPort();
    EXPECT_EQ(calls, 1);
    IExec->DeleteMsgPort(port);
    APTR mine = IExec->SetMethod(reinterpret_cast<Interface *>(IExec), offsetof(ExecIFace, AllocVec),
                                 reinterpret_cast<APTR>(oldAlloc));
    EXPECT_EQ(mine, reinterpret_cast<APTR>(replacement));
    EXPECT_TRUE(IExec->Data.Flags & IFLF_CHANGED);
}

TEST_F(Interfaces, BadOffsetsAreRefused) {
    auto *self = reinterpret_cast<Interface *>(IExec);
    EXPECT_EQ(IExec->SetMethod(self, 12, reinterpret_cast<APTR>(Twice)), nullptr) << "inside the header";
    EXPECT_EQ(IExec->SetMethod(self, 78, reinterpret_cast<APTR>(Twice)), nullptr) << "not a slot boundary";
    EXPECT_EQ(IExec->SetMethod(self, IFACE_SLOT_OFFSET(TAVRO_EXEC_SLOTS), reinterpret_cast<APTR>(Twice)), nullptr)
        << "past the vector";
}

TEST_F(Interfaces, APrivateInterfaceIsClonedForEachOpener) {
    static const APTR vector[] = {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<APTR>(Twice),
                                  reinterpret_cast<APTR>(-1)};
    TagItem itags[] = {{MIT_Name, ULONG("main")},
                       {MIT_VectorTable, ULONG(vector)},
                       {MIT_Version, 1},
                       {MIT_Flags, IFLF_PRIVATE},
                       {MIT_DataSize, 64},
                       {TAG_DONE, 0}};
    const APTR ifaces[] = {itags, nullptr};
    TagItem tags[] = {{CLT_DataSize, sizeof(Library)}, {CLT_Interfaces, ULONG(ifaces)}, {TAG_DONE, 0}};
    Library *lib = IExec->CreateLibrary(tags, 0);
    ASSERT_NE(lib, nullptr);
    auto *a = reinterpret_cast<CalcIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    auto *b = reinterpret_cast<CalcIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Data.Flags & (IFLF_PRIVATE | IFLF_CLONED), ULONG(IFLF_PRIVATE | IFLF_CLONED));
    EXPECT_EQ(a->Data.RefCount, 1u);
    EXPECT_EQ(a->Data.NegativeSize, 64u);
    // Each clone has its own data area below it, and its own vector.
    memset(reinterpret_cast<char *>(a) - 64, 0xAA, 64);
    EXPECT_NE(*(reinterpret_cast<UBYTE *>(b) - 1), 0xAA);
    IExec->SetMethod(reinterpret_cast<Interface *>(a), offsetof(CalcIFace, Scale), reinterpret_cast<APTR>(Thrice));
    EXPECT_EQ(a->Scale(reinterpret_cast<Interface *>(a), 5), 15u);
    EXPECT_EQ(b->Scale(reinterpret_cast<Interface *>(b), 5), 10u);
    IExec->DropInterface(reinterpret_cast<Interface *>(a));
    IExec->DropInterface(reinterpret_cast<Interface *>(b));
    IExec->DeleteLibrary(lib);
}

} // namespace
