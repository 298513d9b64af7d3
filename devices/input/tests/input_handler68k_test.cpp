// A handler of 68k code in input.device's chain: added as such and called through the
// 68k emulation with the chain in A0, its data in A1, its code in A2 and the kernel base
// in A6; what it leaves in D0 goes on down the chain.
#include "input_fixture.h"
#include <dos/dos.h>
#include <interfaces/dos.h>

using namespace input_test;

namespace {

struct HandlerNotes {
    ULONG calls, events, code, kernel;
};
HandlerNotes gNotes;

class Handler68k : public InputTest {
protected:
    void SetUp() override {
        tavro::testing::InstallModule(MIRABEL_FILE, "Libs/mirabel.library");
        tavro::testing::InstallModule(HANDLER68K_FILE, "C/handler68k");
        InputTest::SetUp();
        dos_ = IExec->OpenLibrary("dos.library", 50);
        ASSERT_NE(dos_, nullptr);
        idos_ = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        // The JIT is there before the hunk loads, so the hunk is registered as 68k code.
        jit_ = IExec->OpenLibrary("mirabel.library", 0);
        ASSERT_NE(jit_, nullptr);
        seg_ = idos_->LoadSeg("SYS:C/handler68k");
        ASSERT_NE(seg_, 0u);
    }
    void TearDown() override {
        idos_->UnLoadSeg(seg_);
        IExec->CloseLibrary(jit_);
        IExec->DropInterface(reinterpret_cast<Interface *>(idos_));
        IExec->CloseLibrary(dos_);
        InputTest::TearDown();
    }
    // The handler's entry is a 68k jump to its body, which is how the platform tells 68k
    // code from native code; the jump's address is made absolute here, as a loader would.
    APTR Code() {
        auto *entry = reinterpret_cast<UBYTE *>(BADDR(seg_)) + 4;
        if (!patched_) {
            ULONG target = ULONG(entry) + (ULONG(entry[2]) << 24 | ULONG(entry[3]) << 16 | ULONG(entry[4]) << 8 | entry[5]);
            for (int i = 0; i < 4; i++) entry[2 + i] = UBYTE(target >> (24 - 8 * i));
            IExec->CacheClearU();
            patched_ = true;
        }
        return entry;
    }
    bool patched_ = false;
    Library *dos_ = nullptr, *jit_ = nullptr;
    DOSIFace *idos_ = nullptr;
    BPTR seg_ = 0;
};

TEST_F(Handler68k, TheEmulationRunsItWithItsRegistersAndItsResultGoesOn) {
    Interrupt node{};
    node.is_Node.ln_Pri = 110; // above the recorder
    node.is_Code = Code();
    node.is_Data = &gNotes;
    gNotes = {};
    ASSERT_EQ(Command(IND_ADDHANDLER, &node), 0);
    EXPECT_EQ(node.is_Node.ln_Type, NT_INTERRUPT) << "not native code";
    InputEvent e{};
    e.ie_Class = IECLASS_RAWMOUSE;
    e.ie_Code = IECODE_NOBUTTON;
    tavro::DebugCapture(true);
    EXPECT_EQ(Command(IND_WRITEEVENT, &e, sizeof e), 0);
    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_EQ(log.find("emul68k"), std::string::npos) << log;
    EXPECT_EQ(gNotes.calls, 1u);
    EXPECT_EQ(gNotes.events, ULONG(&e));
    EXPECT_EQ(gNotes.code, ULONG(Code()));
    EXPECT_EQ(gNotes.kernel, ULONG(SysBase));
    EXPECT_EQ(Take(IECLASS_RAWMOUSE).size(), 1u) << "the recorder below got what the handler returned";
    EXPECT_EQ(Command(IND_REMHANDLER, &node), 0);
}

} // namespace
