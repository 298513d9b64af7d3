// A program's printf, puts, putchar, fwrite and getchar go through its DOS streams, so the
// shell's redirections take them to files; system() runs through the platform's shell.
#include <system_fixture.h>
#include <fstream>
#include <sstream>
#include <string>

using tavro::testing::InstallModule;
using tavro::testing::SystemTest;

namespace {

class CStreams : public SystemTest {
protected:
    static void SetUpTestSuite() {
        InstallModule(C_STREAMS_PROBE_FILE, "C/CStreamsProbe");
        // The shell's first line sets up what it keeps for the run; no test counts that.
        tavro::RunShellLine("Echo >NIL: ready");
    }
    static std::string Read(const char *platformPath) {
        std::ifstream in(tavro::HostPath(platformPath), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const char *platformPath, const std::string &text) {
        std::ofstream(tavro::HostPath(platformPath), std::ios::binary) << text;
    }
};

TEST_F(CStreams, AProgramsStandardStreamsFollowTheShellsRedirections) {
    Write("T:in", "abc\nxyz");
    EXPECT_EQ(tavro::RunShellLine("CStreamsProbe <T:in >T:out *>T:err"), 3);
    EXPECT_EQ(Read("T:out"), "printf 42 words\n"
                             "puts line\n"
                             "c\n"
                             "fwrite\n"
                             "ABC\nXYZ"
                             "from the shell\n"
                             "system gave 0\n"
                             "missing gave -1\n");
    EXPECT_EQ(Read("T:err"), "to stderr\nNoSuchCommandHere: object not found\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(tavro::RunShellLine("CStreamsProbe <NIL: >NIL:"), 3);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("from a plain task\n"), std::string::npos)
        << "outside a process printf is the host's";
}

TEST_F(CStreams, AppendingAndAnEmptyInput) {
    Write("T:empty", "");
    Write("T:log", "before\n");
    EXPECT_EQ(tavro::RunShellLine("CStreamsProbe <T:empty >>T:log"), 3);
    std::string log = Read("T:log");
    EXPECT_EQ(log.rfind("before\nprintf 42 words\n", 0), 0u) << log;
    EXPECT_NE(log.find("to stderr\n"), std::string::npos) << "without its own error stream stderr joins the output";
}

} // namespace
