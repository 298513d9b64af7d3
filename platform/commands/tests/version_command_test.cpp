// C:version run by its path on files, as programs run it: the text after the version mark
// up to its line's end, and failures for a file without a mark and for one that is not
// there.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <dos/dostags.h>
#include <string>
#include <utility>

struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

class VersionCommandTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(VERSION_COMMAND_FILE, "C/version");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
    }
    void TearDown() override {
        delete dos_;
        SystemTest::TearDown();
    }
    void Write(const char *name, const std::string &bytes) {
        BPTR f = IDOS->Open(name, MODE_NEWFILE);
        ASSERT_NE(f, 0) << name;
        IDOS->Write(f, bytes.data(), LONG(bytes.size()));
        IDOS->Close(f);
    }
    // Return code and what the command printed.
    std::pair<LONG, std::string> Run(const std::string &line) {
        BPTR out = IDOS->Open("RAM:version.out", MODE_NEWFILE);
        const LONG rc = IDOS->SystemTags(line.c_str(), SYS_Input, 0, SYS_Output, out, SYS_Error, out, TAG_DONE);
        IDOS->Close(out);
        return {rc, tavro::testing::ReadDosFile("RAM:version.out")};
    }
    OpenedLibrary<DOSIFace> *dos_ = nullptr;
};

TEST_F(VersionCommandTest, PrintsTheTextAfterTheVersionMark) {
    struct Case {
        const char *what;
        std::string bytes;
        LONG rc;
        std::string out;
    } cases[] = {
        {"a line end ends it", std::string("\x7f" "ELF\0\0junk", 10) + "$VER: Editor 2.5 (1.1.2000)\nrest", 0,
         "Editor 2.5 (1.1.2000)\n"},
        {"a NUL ends it", std::string("$VER: tool v3\0$VER: second\n", 27), 0, "tool v3\n"},
        {"past the first read block", std::string(4093, 'x') + "$VER: Far 1.0 (2.2.2002)", 0, "Far 1.0 (2.2.2002)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Write("RAM:v", c.bytes);
        EXPECT_EQ(Run("c:version \"RAM:v\" file full"), std::make_pair(c.rc, c.out));
    }
    Write("RAM:v", "$VE: not a mark\n");
    for (const char *name : {"RAM:v", "RAM:nothing"}) {
        const auto failed = Run(std::string("c:version \"") + name + "\" file full");
        EXPECT_EQ(failed.first, RETURN_FAIL) << name;
        EXPECT_NE(failed.second.find(name), std::string::npos) << failed.second;
    }
    IDOS->DeleteFile("RAM:v");
}

} // namespace
