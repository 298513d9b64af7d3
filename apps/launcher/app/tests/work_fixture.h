/*
 * Gives launcher tests live dos.library and icon.library interfaces and a Work: volume that starts
 * out empty. The libraries are opened once per suite and published through the globals IDOS and
 * IIcon, which the launcher's code calls directly. SetUp starts the class library, empties a host
 * folder named after the test and mounts it; TearDown unmounts it before it ends the class
 * library. The Host helpers plant and inspect files from the host side, while the code under test
 * reaches the same files through Work:.
 */
#ifndef EMULAUNCH_TESTS_WORK_FIXTURE_H
#define EMULAUNCH_TESTS_WORK_FIXTURE_H
// A booted system with icon.library and the class library started, a Work: volume over a
// fresh host folder for each test, and the requesters answered by script.
#include <intuition_fixture.h>
#include <opened_library.h>
#include <desktop/desktop.h>
#include "../../lib/base/library_start.h"
#include <proto/dos.h>
#include <proto/icon.h>
#include <tavro/dos_host.h>
#include "globals.h"
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The interfaces the launcher's sources use, defined once per test program.
struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;
// Nothing in this fixture sets it, and while it is null showNotification returns false before it
// registers anything.
struct ApplicationIFace *IApplication = nullptr;

class WorkVolumeTest : public tavro::testing::IntuitionTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        IntuitionTest::SetUpTestSuite();
        dos_.open("dos.library", 53);
        IDOS = dos_.get();
        icon_.open("icon.library", 53);
        IIcon = icon_.get();
    }
    static void TearDownTestSuite() {
        icon_.close();
        dos_.close();
        IIcon = nullptr;
        IDOS = nullptr;
        IntuitionTest::TearDownTestSuite();
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        ASSERT_NE(IIcon, nullptr);
        classlib::StartClassLibrary();
        host_ = tavro::testing::TreeRoot() + "/work-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(host_);
        std::filesystem::create_directories(host_);
        ASSERT_TRUE(tavro::AddDosVolume("Work", host_));
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
    }
    void TearDown() override {
        tavro::RemoveDosVolume("Work");
        classlib::EndClassLibrary();
        tavro::ClearRequesterAnswers();
        IntuitionTest::TearDown();
    }
    void HostWrite(const std::string &name, const std::string &bytes) {
        // The stream is a temporary, so it is flushed and closed before the function returns.
        std::ofstream(host_ + "/" + name, std::ios::binary) << bytes;
    }
    // A missing file reads as "", the same as an empty one; HostExists tells them apart.
    std::string HostRead(const std::string &name) {
        std::ifstream in(host_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool HostExists(const std::string &name) { return std::filesystem::exists(host_ + "/" + name); }
    static std::vector<std::string> Texts(const classlib::EString *chain) {
        std::vector<std::string> out;
        for (; chain; chain = chain->next()) out.push_back(chain->text());
        return out;
    }
    std::string host_;
    inline static tavro::LibraryInterface<DOSIFace> dos_;
    inline static tavro::LibraryInterface<IconIFace> icon_;
};

#endif
