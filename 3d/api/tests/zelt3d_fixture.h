#ifndef ZELT3D_TESTS_FIXTURE_H
#define ZELT3D_TESTS_FIXTURE_H
// Zelt3D.library opened by name in a booted system, with the stand-in graphics driver in
// LIBS:Zelt3D/GFXdrivers/ and reference drivers where a test puts them. The reference
// drivers write every call they receive to T:Zelt3D-ref.log, one line a call, starting
// with the driver's tag ("a", "b", "s").
#include <system_fixture.h>
#include <opened_library.h>
#include <interfaces/dos.h>
#include <interfaces/zelt3d.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zelt3d_test {

// dos.library for one call (nothing stays open between the fixture's counts).
struct Dos : tavro::LibraryInterface<DOSIFace> {
    Dos() : LibraryInterface("dos.library", 50) {}
};

inline void SetVar(const char *name, const std::string &value) {
    ASSERT_NE(Dos()->SetVar(name, value.c_str(), LONG(value.size()), GVF_GLOBAL_ONLY), 0) << name;
}
inline void ClearVar(const char *name) { Dos()->DeleteVar(name, GVF_GLOBAL_ONLY); }

// The reference drivers' calls since the last look.
inline std::vector<std::string> TakeLog() {
    std::istringstream in(tavro::testing::ReadDosFile("T:Zelt3D-ref.log"));
    Dos()->DeleteFile("T:Zelt3D-ref.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The calls of one method (its name without the driver prefix), each line whole.
inline std::vector<std::string> CallsOf(const std::vector<std::string> &log, const std::string &method) {
    std::vector<std::string> out;
    for (const std::string &line : log) {
        const size_t at = line.find(' ') + 1, end = line.find(' ', at);
        if (line.compare(at, end == std::string::npos ? std::string::npos : end - at, method) == 0) out.push_back(line);
    }
    return out;
}

inline std::string Hex(const void *p) {
    char text[16];
    snprintf(text, sizeof(text), "0x%08x", ULONG(reinterpret_cast<uintptr_t>(p)));
    return text;
}

inline void InstallDriver(const char *builtFile, const std::string &treePath) {
    tavro::testing::InstallModule(builtFile, treePath);
}

// Takes every driver out of the tree again.
inline void RemoveDrivers() {
    std::filesystem::remove_all(tavro::testing::TreeRoot() + "/Libs/Zelt3D/HWdrivers");
    std::filesystem::create_directories(tavro::testing::TreeRoot() + "/Libs/Zelt3D/HWdrivers");
}

inline void InstallLibrary() {
    tavro::testing::InstallModule(ZELT3D_FILE, "Libs/Zelt3D.library");
    tavro::testing::InstallModule(BOARDGFX_LIBRARY_FILE, "Libs/Zelt3D/GFXdrivers/boardgfx.library");
    tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
}

// Zelt3D.library as a program holds it; closed and expunged again by Close(), so the
// next open scans the drivers afresh.
class Zelt3DHolder {
public:
    bool Open() {
        lib_.open(ZELT3D_NAME, ZELT3D_VERSION);
        return bool(lib_);
    }
    void Close() {
        lib_.close();
        tavro::FlushModules();
    }
    Zelt3DIFace *operator->() const { return lib_.get(); }
    Zelt3DIFace *get() const { return lib_.get(); }
    Library *library() const { return lib_.library(); }

private:
    tavro::LibraryInterface<Zelt3DIFace> lib_;
};

// The driver entries Z3D_GetDrivers hands out, up to the NULL that ends them.
inline std::vector<Z3D_DriverEntry *> Entries(Zelt3DIFace *z) {
    std::vector<Z3D_DriverEntry *> out;
    Z3D_DriverEntry **list = z->Z3D_GetDrivers();
    for (int i = 0; list && list[i] && i < 21; i++) out.push_back(list[i]);
    return out;
}

} // namespace zelt3d_test

#endif
