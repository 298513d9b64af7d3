// expansion.library reached by name: its two interfaces, the machine query, and its
// varargs calls going through its own vectors; the machine settings of the kernel base.
#include <tavro/hw.h>
#include <system_fixture.h>
#include <interfaces/expansion.h>
#include <interfaces/timer.h>
#include <devices/timer.h>

using tavro::testing::SystemTest;

namespace {

// Gives each test an open library and both of its interfaces. The base class is set up first and
// torn down last, so the IExec calls here fall between the two.
class Expansion : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        lib_ = IExec->OpenLibrary("expansion.library", 51);
        // A fatal assertion leaves SetUp at once, so GetInterface is not called with a null base,
        // and the test body does not run.
        ASSERT_NE(lib_, nullptr);
        main_ = reinterpret_cast<ExpansionIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr));
        pci_ = reinterpret_cast<PCIIFace *>(IExec->GetInterface(lib_, "pci", 1, nullptr));
        ASSERT_TRUE(main_ && pci_);
    }
    // Releases in the reverse order of SetUp: the interfaces before the library they belong to.
    void TearDown() override {
        IExec->DropInterface(reinterpret_cast<Interface *>(pci_));
        IExec->DropInterface(reinterpret_cast<Interface *>(main_));
        IExec->CloseLibrary(lib_);
        SystemTest::TearDown();
    }
    Library *lib_ = nullptr;
    ExpansionIFace *main_ = nullptr;
    PCIIFace *pci_ = nullptr;
};

TEST_F(Expansion, OneBaseCarriesTheMainAndThePciInterface) {
    EXPECT_STREQ(lib_->lib_Node.ln_Name, "expansion.library");
    EXPECT_GE(lib_->lib_Version, 51);
    EXPECT_EQ(main_->Data.LibBase, lib_);
    EXPECT_EQ(pci_->Data.LibBase, lib_);
    // Both refusals come from asking for one version too many: "pci" is made with version 1 and
    // the library with 53. Nothing was obtained, so nothing has to be released.
    EXPECT_EQ(IExec->GetInterface(lib_, "pci", 2, nullptr), nullptr);
    EXPECT_EQ(IExec->OpenLibrary("expansion.library", 54), nullptr);
}

TEST_F(Expansion, TheMachineQueryAnswersKindAndName) {
    ULONG kind = 0;
    CONST_STRPTR name = nullptr;
    tavro::hw::SetMachine(MACHINETYPE_SOC_BOARD, "Test board");
    // Three tags go in and two are answered. The unknown one carries a valid address, so it is
    // passed over for its tag and not for missing data.
    EXPECT_EQ(main_->GetMachineInfoTags(GMIT_Machine, &kind, TAG_USER + 99, &kind, GMIT_MachineString, &name,
                                        TAG_DONE),
              2u)
        << "an unknown tag is passed over";
    EXPECT_EQ(kind, ULONG(MACHINETYPE_SOC_BOARD));
    EXPECT_STREQ(name, "Test board");
    tavro::hw::SetMachine(MACHINETYPE_PCI_BOARD_B, "Other board");
    // This list does not ask for the name, yet the check on name below expects the new text: the
    // pointer from the first query must see what the second SetMachine wrote.
    TagItem tags[] = {{GMIT_Machine, ULONG(&kind)}, {TAG_DONE, 0}};
    EXPECT_EQ(main_->GetMachineInfo(tags), 1u);
    EXPECT_EQ(kind, ULONG(MACHINETYPE_PCI_BOARD_B));
    EXPECT_STREQ(name, "Other board") << "the name's address stays valid";
    tavro::hw::SetMachine(MACHINETYPE_PCI_BOARD_D, "Tavro PCI machine");
}

// Shared by both replacement methods and set to 0 at the start of the test that uses them.
ULONG gReplacedCalls = 0;
ULONG ReplacedMachineInfo(ExpansionIFace *, const TagItem *) { 
    ++gReplacedCalls;
    // Differs from the 1 that the real method would return for the same single tag, so the result
    // shows which one ran.
    return 77;
 }
PCIDevice *ReplacedFind(PCIIFace *, const TagItem *) { 
    ++gReplacedCalls;
    return nullptr;
 }

TEST_F(Expansion, VarargsCallsGoThroughTheReplaceableSlots) {
    gReplacedCalls = 0;
    // Slot 4 holds the tag-list method in both interfaces, GetMachineInfo here and
    // FindDeviceTagList below. SetMethod returns the previous method, which is kept for putting
    // back.
    APTR oldInfo = IExec->SetMethod(reinterpret_cast<Interface *>(main_), IFACE_SLOT_OFFSET(4),
                                    reinterpret_cast<APTR>(ReplacedMachineInfo));
    APTR oldFind = IExec->SetMethod(reinterpret_cast<Interface *>(pci_), IFACE_SLOT_OFFSET(4),
                                    reinterpret_cast<APTR>(ReplacedFind));
    ASSERT_TRUE(oldInfo && oldFind);
    // Can stay unset, because the replacement never writes through the tag and the test never
    // reads it.
    ULONG kind;
    EXPECT_EQ(main_->GetMachineInfoTags(GMIT_Machine, &kind, TAG_DONE), 77u);
    EXPECT_EQ(pci_->FindDeviceTags(FDT_VendorID, 0x1002, TAG_DONE), nullptr);
    // One call from each varargs method. A varargs method that called its partner directly would
    // leave the count short.
    EXPECT_EQ(gReplacedCalls, 2u);
    // The real methods go back in before TearDown drops the interfaces, so the replacements do not
    // stay in the slots after this test.
    IExec->SetMethod(reinterpret_cast<Interface *>(main_), IFACE_SLOT_OFFSET(4), oldInfo);
    IExec->SetMethod(reinterpret_cast<Interface *>(pci_), IFACE_SLOT_OFFSET(4), oldFind);
}

TEST_F(Expansion, TheKernelBaseCarriesTheClockFigures) {
    EXPECT_EQ(SysBase->VBlankFrequency, 50);
    auto *port = IExec->CreateMsgPort();
    auto *req = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    // The device has to be open before io_Device can be used as the base for GetInterface below.
    ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_ECLOCK, &req->Request, 0), 0);
    auto *timer = reinterpret_cast<TimerIFace *>(
        IExec->GetInterface(reinterpret_cast<Library *>(req->Request.io_Device), "main", 1, nullptr));
    EClockVal v;
    // ReadEClock returns the tick rate and stores the current count in v. The test compares the
    // rate and ignores the count.
    EXPECT_EQ(SysBase->ex_EClockFrequency, timer->ReadEClock(&v)) << "the base and the E-clock agree";
    // The order matters: the interface goes before its device is closed, the request after that,
    // and the reply port last because the request was created on it.
    IExec->DropInterface(reinterpret_cast<Interface *>(timer));
    IExec->CloseDevice(&req->Request);
    IExec->DeleteIORequest(&req->Request);
    IExec->DeleteMsgPort(port);
}

} // namespace
