#ifndef TAVRO_TESTS_DOS_FIXTURE_H
#define TAVRO_TESTS_DOS_FIXTURE_H
// dos.library opened once per test binary, and a fresh folder of RAM: for each test.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <tavro/dos_host.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

class DosTest : public tavro::testing::SystemTest {
protected:
    // The library and its interface live for the whole run, so they are made before the
    // first test's memory count.
    static void SetUpTestSuite() {
        dos_.open("dos.library", 53);
        DOSBase = dos_.libraryAs<DosLibrary>();
        IDOS = dos_.get();
        ASSERT_TRUE(tavro::testing::IsOpen(dos_, "dos.library"));
    }
    static void TearDownTestSuite() {
        dos_.close();
        IDOS = nullptr;
    }
    inline static tavro::LibraryInterface<DOSIFace> dos_;
    void SetUp() override {
        SystemTest::SetUp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::string("RAM:") + info->name();
        host_ = tavro::HostPath("RAM:") + "/" + info->name();
        std::filesystem::remove_all(host_);
        std::filesystem::create_directories(host_);
        IDOS->SetIoErr(0);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(host_, ec);
        SystemTest::TearDown();
    }
    // The platform name and host path of an entry of the test's folder.
    std::string P(const std::string &name) const { return dir_ + "/" + name; }
    std::string H(const std::string &name) const { return host_ + "/" + name; }
    static std::string HostRead(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void HostWrite(const std::string &path, const std::string &text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Writes a file through dos.
    static void DosWrite(const std::string &name, const std::string &text) {
        BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
        ASSERT_NE(fh, 0) << name << " IoErr " << IDOS->IoErr();
        EXPECT_EQ(IDOS->Write(fh, text.data(), LONG(text.size())), LONG(text.size()));
        IDOS->Close(fh);
    }
    // Runs a line through the shell with its output and error output in one file.
    static std::pair<long, std::string> RunShell(const std::string &line) {
        BPTR out = IDOS->Open("T:shell-line.out", MODE_NEWFILE);
        BPTR oldOut = IDOS->SelectOutput(out);
        BPTR oldErr = IDOS->SelectErrorOutput(out);
        long rc = tavro::RunShellLine(line);
        IDOS->SelectOutput(oldOut);
        IDOS->SelectErrorOutput(oldErr);
        IDOS->Close(out);
        return {rc, HostRead(tavro::HostPath("T:shell-line.out"))};
    }
    std::string dir_, host_;
};

#endif
