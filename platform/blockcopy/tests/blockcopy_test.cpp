// BlockCopy run from the shell: the arguments it refuses and a device that does not open,
// each with its message and return code.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <string>

// Runs the installed program through the shell with its output redirected to a RAM: file, then
// compares return code and exact text. The suite installs the program once; each test opens
// dos.library for itself, and the Text helper reads through that interface.
struct DOSIFace *IDOS = nullptr;

namespace {

class BlockCopyTest : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(BLOCKCOPY_PROGRAM_FILE, "C/BlockCopy");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new tavro::testing::OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
    }
    void TearDown() override {
        // Undoes SetUp in reverse, giving dos back before the base fixture ends.
        delete dos_;
        SystemTest::TearDown();
    }
    std::string Text(const char *name) {
        std::string text;
        if (BPTR f = IDOS->Open(name, MODE_OLDFILE)) {
            char buf[256];
            // Read returns 0 at the end and -1 on an error; both end the loop. A file that does
            // not open gives an empty text.
            for (LONG n; (n = IDOS->Read(f, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
            IDOS->Close(f);
        }
        return text;
    }
    tavro::testing::OpenedLibrary<DOSIFace> *dos_ = nullptr;
};

TEST_F(BlockCopyTest, RefusesArgumentsAndADeviceThatDoesNotOpen) {
    const std::string direction = "BlockCopy: give TO=FILE (unit to file) or FROM=FILE (file to unit)\n";
    struct Case {
        const char *args, *said;
        long rc;
    } cases[] = {
        {"sii0680ata.device 0", direction.c_str(), RETURN_ERROR},
        {"sii0680ata.device 0 TO=RAM:a FROM=RAM:b", direction.c_str(), RETURN_ERROR},
        {"sii0680ata.device -1 TO=RAM:a", "BlockCopy: the unit and flags are numbers from 0\n", RETURN_ERROR},
        {"nosuch.device 3 TO=RAM:a", "BlockCopy: nosuch.device unit 3 does not open (error -1)\n", RETURN_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        // Each run's redirection replaces RAM:said, so no case sees the text of the one before.
        EXPECT_EQ(tavro::RunShellLine(std::string("BlockCopy >RAM:said ") + c.args), c.rc);
        EXPECT_EQ(Text("RAM:said"), c.said);
    }
    // The program opens its output file only after the unit has opened and given its geometry.
    EXPECT_EQ(IDOS->Lock("RAM:a", SHARED_LOCK), BPTR(0)) << "no file made";
}

} // namespace
