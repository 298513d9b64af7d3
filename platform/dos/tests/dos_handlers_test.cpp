// Devices served by a handler program: the mount entry in DEVS:Mount/, the handler
// started on the device's first use, and files opened, read, written and closed on it.
#include "dos_fixture.h"
#include <handler_device.h>
#include <tavro/host.h>
#include <string>

namespace {

using tavro::testing::StopHandlerDevice;

MsgPort *DevicePort(const char *device) {
    DosList *dl = IDOS->LockDosList(LDF_DEVICES | LDF_READ);
    dl = IDOS->FindDosEntry(dl, device, LDF_DEVICES);
    MsgPort *port = dl ? dl->dol_Task : nullptr;
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    return port;
}

std::string ReadAll(BPTR fh) {
    std::string out;
    char block[64];
    for (LONG n; (n = IDOS->Read(fh, block, sizeof block)) > 0;) out.append(block, size_t(n));
    return out;
}

} // namespace

class DosHandlers : public DosTest {
protected:
    static void SetUpTestSuite() {
        DosTest::SetUpTestSuite();
        tavro::testing::InstallModule(SAMPLE_HANDLER_FILE, "L/sample-handler");
        if (BPTR dir = IDOS->CreateDir("DEVS:Mount")) IDOS->UnLock(dir);
        DosWrite("DEVS:Mount/ECHO", "; a test device\nHandler = L:sample-handler\nStackSize = 8192\nPriority = 1\n");
        DosWrite("DEVS:Mount/BROKEN", "Handler = L:no-such-handler\n");
        // The device's entry, made on first use, lives for the run.
        tavro::TakeRequesterLog();
        IDOS->Close(IDOS->Open("ECHO:x", MODE_OLDFILE));
        firstUseRequesters_ = tavro::TakeRequesterLog();
        IDOS->Open("BROKEN:x", MODE_OLDFILE);
        StopHandlerDevice("ECHO");
    }
    inline static std::vector<tavro::RequesterRecord> firstUseRequesters_;
    static ULONG MyID() { return reinterpret_cast<Process *>(IExec->FindTask(nullptr))->pr_ProcessID; }
};

TEST_F(DosHandlers, AMountedDeviceIsServedByItsHandlerFromFirstUse) {
    EXPECT_EQ(DevicePort("ECHO"), nullptr) << "not running before its first use";
    BPTR fh = IDOS->Open("ECHO:some/name", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    MsgPort *port = DevicePort("ECHO");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(ReadAll(fh), "1005 ECHO:some/name " + std::to_string(MyID()));
    EXPECT_TRUE(IDOS->Close(fh));

    // The running handler takes the next opens; the mode picks the packet.
    BPTR out = IDOS->Open("ECHO:new", MODE_NEWFILE);
    ASSERT_NE(out, 0);
    EXPECT_EQ(DevicePort("ECHO"), port);
    EXPECT_EQ(IDOS->Write(out, "0123456789", 10), 10);
    EXPECT_EQ(IDOS->FPuts(out, "buffered"), 0);
    EXPECT_TRUE(IDOS->Close(out));
    BPTR update = IDOS->Open("ECHO:both", MODE_READWRITE);
    EXPECT_EQ(ReadAll(update).substr(0, 15), "1004 ECHO:both ");
    IDOS->Close(update);

    // A name longer than a length byte reaches the handler whole.
    std::string longName = "ECHO:" + std::string(260, 'n');
    BPTR lng = IDOS->Open(longName.c_str(), MODE_OLDFILE);
    ASSERT_NE(lng, 0);
    EXPECT_EQ(ReadAll(lng), "1005 " + longName + " " + std::to_string(MyID()));
    IDOS->Close(lng);

    // After the handler ends, the next use starts it again.
    StopHandlerDevice("ECHO");
    EXPECT_EQ(DevicePort("ECHO"), nullptr);
    fh = IDOS->Open("ECHO:again", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    EXPECT_NE(DevicePort("ECHO"), nullptr);
    IDOS->Close(fh);
    StopHandlerDevice("ECHO");
}

// A device's first use, which reads its mount entry, asks for no volume of its name.
TEST_F(DosHandlers, TheFirstUseAsksForNoVolume) {
    EXPECT_TRUE(firstUseRequesters_.empty()) << firstUseRequesters_[0].text;
}

TEST_F(DosHandlers, FailuresReachTheCaller) {
    EXPECT_EQ(IDOS->Open("ECHO:missing", MODE_OLDFILE), 0) << "the handler's refusal";
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
    StopHandlerDevice("ECHO");
    EXPECT_EQ(IDOS->Open("BROKEN:x", MODE_OLDFILE), 0) << "a handler file that is not there";
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
    // Devices without a mount entry are not touched: plain volumes still open as files.
    DosWrite(P("plain"), "text");
    BPTR fh = IDOS->Open(P("plain").c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(ReadAll(fh), "text");
    IDOS->Close(fh);
}
