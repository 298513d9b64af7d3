#ifndef EMULATION_TESTS_HEXAGRAPH_FIXTURE_H
#define EMULATION_TESTS_HEXAGRAPH_FIXTURE_H
// The public library's booted Radeon machine with emulation.library installed in
// LIBS:Ombra/ and hexagraph.library opened by name, as an older program opens it.
#include "ombraapi_fixture.h"
#include <interfaces/hexagraph.h>
#include <exec/emulation.h>
#include <gtest/gtest.h>

namespace ombraapi_test {

class HexaGraphTest : public OmbraApiTest {
protected:
    void SetUp() override {
        OmbraApiTest::SetUp();
        if (HasFatalFailure()) return;
        tavro::testing::InstallModule(EMULATION_LIBRARY_FILE, "Libs/Ombra/emulation.library");
        hgx_.open("hexagraph.library", 0);
        ASSERT_TRUE(hgx_) << "hexagraph.library opens by name";
        emulation_ = reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, "emulation.library"));
        ASSERT_NE(emulation_, nullptr) << "its first open loaded the functions' library";
    }
    void TearDown() override {
        hgx_.close();
        OmbraApiTest::TearDown();
    }
    HexaGraphIFace *Hgx() { return hgx_.get(); }
    ULONG Call68k(LONG offset, Regs68k regs) { return IExec->Call68kFunction(emulation_, offset, &regs); }

    tavro::LibraryInterface<HexaGraphIFace> hgx_;
    Library *emulation_ = nullptr;
};

} // namespace ombraapi_test

#endif
