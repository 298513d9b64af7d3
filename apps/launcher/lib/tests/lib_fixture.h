#ifndef LAUNCHER_LIB_TESTS_LIB_FIXTURE_H
#define LAUNCHER_LIB_TESTS_LIB_FIXTURE_H
// dos opened once per test binary, and for each test the volume "Work:" over a fresh
// host folder, which is also the current directory.
#include <system_fixture.h>
#include <opened_library.h>
#include "../base/exception.h"
#include "../base/estring.h"
#include "../base/library_start.h"
#include <proto/dos.h>
#include <tavro/dos_host.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

#include "expect_raises.h"

class LibTest : public tavro::testing::SystemTest {
protected:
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
        classlib::StartClassLibrary();
        host_ = tavro::testing::TreeRoot() + "/work-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(host_);
        std::filesystem::create_directories(host_);
        ASSERT_TRUE(tavro::AddDosVolume("Work", host_));
        workLock_ = IDOS->Lock("Work:", SHARED_LOCK);
        ASSERT_NE(workLock_, 0);
        oldDir_ = IDOS->CurrentDir(workLock_);
        IDOS->SetIoErr(0);
    }
    void TearDown() override {
        IDOS->CurrentDir(oldDir_);
        IDOS->UnLock(workLock_);
        tavro::RemoveDosVolume("Work");
        std::error_code ec;
        std::filesystem::remove_all(host_, ec);
        classlib::EndClassLibrary();
        SystemTest::TearDown();
    }
    // Host path of a name in the Work: folder.
    std::string H(const std::string &name) const { return host_ + "/" + name; }
    static std::string HostRead(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void HostWrite(const std::string &path, const std::string &bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string Text(const classlib::StringPtr &s) { return s ? std::string(s->text()) : std::string("<NIL>"); }
    static ULONG Protection(const char *dosPath) {
        BPTR lock = IDOS->Lock(dosPath, SHARED_LOCK);
        FileInfoBlock fib{};
        LONG ok = lock ? IDOS->Examine(lock, &fib) : 0;
        IDOS->UnLock(lock);
        return ok ? ULONG(fib.fib_Protection) : 0xDEADBEEF;
    }
    static std::string Comment(const char *dosPath) {
        BPTR lock = IDOS->Lock(dosPath, SHARED_LOCK);
        FileInfoBlock fib{};
        LONG ok = lock ? IDOS->Examine(lock, &fib) : 0;
        IDOS->UnLock(lock);
        return ok ? std::string(fib.fib_Comment) : "<none>";
    }
    std::string host_;
    BPTR workLock_ = 0, oldDir_ = 0;
};

#endif
