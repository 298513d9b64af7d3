// A module named input.device in the system tree replaces the platform's built-in one:
// the window system, commodities and the test driver reach it through its public
// commands, and the built-in device is never made.
#include "intuition_fixture.h"
#include <tavro/library_interface.h>
#include "modules/sample_input.h"
#include <proto/commodities.h>
#include <devices/input.h>

// Checks, with a sample device that records the commands it receives, that an installed
// input.device takes the place of the built-in one. The suite puts the module in place before the
// system comes up, then opens commodities. Each test reads the record back through CMD_READ and
// compares it with the commands expected from the window system, commodities and the test driver.
// The record lives in the device and is shared by the tests, so the first test, which looks at
// what start-up left there, must run before the second one clears it.
struct CommoditiesIFace *ICommodities = nullptr;

using tavro::testing::InstallModule;

namespace {

class InputReplacement : public tavro::testing::IntuitionTest {
protected:
    static void SetUpTestSuite() {
        // The module has to be in Devs before anything opens input.device, so this comes ahead of
        // the base set-up.
        InstallModule(SAMPLE_INPUT_DEVICE_FILE, "Devs/input.device");
        IntuitionTest::SetUpTestSuite();
        commodities_.open("commodities.library", 40);
        ASSERT_NE(commodities_.library(), nullptr);
        ICommodities = commodities_.get();
        ASSERT_NE(ICommodities, nullptr);
    }
    static void TearDownTestSuite() {
        commodities_.close();
        IntuitionTest::TearDownTestSuite();
    }

    // What the sample device recorded since it was last cleared.
    static std::vector<SampleInputRecord> Recorded() {
        // The buffer is sized for the most the device can hold, then cut down to the bytes
        // reported in io_Actual.
        std::vector<SampleInputRecord> records(SAMPLE_INPUT_CAPACITY);
        IOStdReq *req = Request();
        req->io_Command = CMD_READ;
        req->io_Data = records.data();
        req->io_Length = ULONG(records.size() * sizeof(SampleInputRecord));
        EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(req)), 0);
        // The sample device reports lost records in io_Offset; a nonzero value would make any
        // comparison of the list meaningless.
        EXPECT_EQ(req->io_Offset, 0u) << "records were lost";
        records.resize(req->io_Actual / sizeof(SampleInputRecord));
        Done(req);
        return records;
    }
    static void ClearRecord() {
        IOStdReq *req = Request();
        req->io_Command = CMD_CLEAR;
        EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(req)), 0);
        Done(req);
    }

private:
    // Opens the device by its public name and checks the id string, which shows that the module
    // answered. Each request must be given back through Done.
    static IOStdReq *Request() {
        MsgPort *port = IExec->CreateMsgPort();
        auto *req = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
        EXPECT_EQ(IExec->OpenDevice(INPUTNAME, 0, reinterpret_cast<IORequest *>(req), 0), 0);
        EXPECT_STREQ(static_cast<const char *>(req->io_Device->dd_Library.lib_IdString), SAMPLE_INPUT_ID);
        return req;
    }
    static void Done(IOStdReq *req) {
        // The port is fetched first because the request that points to it is deleted before the
        // port is.
        MsgPort *port = req->io_Message.mn_ReplyPort;
        IExec->CloseDevice(reinterpret_cast<IORequest *>(req));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req));
        IExec->DeleteMsgPort(port);
    }
    static inline tavro::LibraryInterface<CommoditiesIFace> commodities_;
};

// The parts of a SampleInputRecord that the event test compares; x and y hold the wheel steps or
// the pointer move.
struct Expected {
    UWORD command, ieClass, code;
    WORD x, y;
};

} // namespace

TEST_F(InputReplacement, TheHandlersGoToTheModuleAndTheBuiltInDeviceIsNeverMade) {
    std::vector<std::string> added;
    // The record keeps the order of arrival, so this also checks that the window system added its
    // handler before commodities did.
    for (const SampleInputRecord &r : Recorded())
        if (r.command == IND_ADDHANDLER) added.push_back(r.handler);
    EXPECT_EQ(added, (std::vector<std::string>{"intuition.library", "commodities.library"}));
    // Looking up a task by name and walking the device list both need task switching held off, as
    // either list could change meanwhile.
    IExec->Forbid();
    Task *standInTask = IExec->FindTask(INPUTNAME);
    auto *listed = reinterpret_cast<Device *>(IExec->FindName(&SysBase->DeviceList, INPUTNAME));
    IExec->Permit();
    EXPECT_EQ(standInTask, nullptr) << "the built-in device's input task was started";
    ASSERT_NE(listed, nullptr);
    EXPECT_STREQ(static_cast<const char *>(listed->dd_Library.lib_IdString), SAMPLE_INPUT_ID);
}

TEST_F(InputReplacement, TheDriverAndCommoditiesSendTheirEventsAsTheModulesCommands) {
    // Drops the handler commands recorded at start-up, so that the list below can be compared
    // whole.
    ClearRecord();
    tavro::driver::TypeKey(RAWKEY_A);
    tavro::driver::TurnWheel(0, 2);
    InputEvent disk{};
    disk.ie_Class = IECLASS_DISKINSERTED;
    tavro::driver::SendEvent(disk);
    InputEvent chain[2]{};
    chain[0].ie_Class = IECLASS_RAWKEY;
    chain[0].ie_Code = RAWKEY_ESC;
    // Two linked events go in with one call; the expected list has a separate IND_WRITEEVENT for
    // each.
    chain[0].ie_NextEvent = &chain[1];
    chain[1].ie_Class = IECLASS_RAWMOUSE;
    chain[1].ie_Code = IECODE_NOBUTTON;
    chain[1].ie_X = 5;
    chain[1].ie_Y = -3;
    ICommodities->AddIEvents(chain);

    const Expected expected[] = {
        {IND_ADDEVENT, IECLASS_RAWKEY, RAWKEY_A, 0, 0},                      // the driver's keyboard
        {IND_ADDEVENT, IECLASS_RAWKEY, RAWKEY_A | IECODE_UP_PREFIX, 0, 0},
        {IND_WRITEEVENT, IECLASS_MOUSEWHEEL, 0, 0, 2},                      // other events go straight in
        {IND_WRITEEVENT, IECLASS_DISKINSERTED, 0, 0, 0},
        {IND_WRITEEVENT, IECLASS_RAWKEY, RAWKEY_ESC, 0, 0},                  // commodities, one event each
        {IND_WRITEEVENT, IECLASS_RAWMOUSE, IECODE_NOBUTTON, 5, -3},
    };
    const std::vector<SampleInputRecord> got = Recorded();
    // Stops here on a different count, since the loop indexes both lists with the same number.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].command, expected[i].command);
        EXPECT_EQ(got[i].ieClass, expected[i].ieClass);
        EXPECT_EQ(got[i].code, expected[i].code);
        EXPECT_EQ(got[i].x, expected[i].x);
        EXPECT_EQ(got[i].y, expected[i].y);
    }
}
