#ifndef KEL_TESTS_SETTINGS_FIXTURE_H
#define KEL_TESTS_SETTINGS_FIXTURE_H
// Tests of data spaces, settings files and configurations: objects made by the library
// opened by name, files made and read by fixtures/prefs_file.py (by the byte layout,
// with Python's chunk module), host tools run beside the test.
#include "object_tree_fixture.h"
#include <tavro/library_interface.h>
#include <kel/dataspace.h>
#include <kel/prefs.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <cstring>
#include <string>
#include <vector>
#include <kel/ids/application.h>

struct DOSIFace *IDOS = nullptr; // this binary's, fetched by the fixture

namespace kel::testing {

using Bytes = std::string;

// One item of a data space as Iterate hands it out.
struct HeldItem {
    ULONG id;
    ULONG lengthWord;
    Bytes data;
    bool operator==(const HeldItem &) const = default;
};

inline std::string HexOf(const Bytes &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}
inline Bytes Word32(ULONG v) { return Bytes{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline Bytes Text(const char *t) { return Bytes(t, strlen(t) + 1); }

// What a host command prints; the test fails when it does not end well.
inline std::string RunHost(const std::string &command) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "(did not start)";
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0) << command << ": " << out;
    return out;
}

inline Bytes ReadHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline void WriteHostFile(const std::string &path, const Bytes &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
inline bool HostFileExists(const std::string &path) { return std::ifstream(path).good(); }

class SettingsTest : public ObjectTreeTest {
protected:
    void SetUp() override {
        ObjectTreeTest::SetUp();
        dos_.open("dos.library", 36);
        IDOS = dos_.get();
        ASSERT_NE(IDOS, nullptr);
    }
    void TearDown() override {
        dos_.close();
        IDOS = nullptr;
        ObjectTreeTest::TearDown();
    }
    static std::string Script() { return std::string(KEL_FIXTURE_DIR) + "/prefs_file.py"; }
    static std::string Host(const std::string &platformPath) { return tavro::HostPath(platformPath.c_str()); }

    // The chunks and items of a settings file, as Python reads them.
    static std::string Dump(const std::string &platformPath) {
        return RunHost("python3 '" + Script() + "' dump '" + Host(platformPath) + "'");
    }
    // A settings file written by the script from its JSON description.
    static void WriteLayout(const std::string &platformPath, const std::string &json) {
        const std::string layout = Host("T:") + "/layout.json";
        WriteHostFile(layout, json);
        RunHost("python3 '" + Script() + "' write '" + Host(platformPath) + "' '" + layout + "'");
    }

    Object *NewDataspace(std::vector<TagItem> tags = {}) {
        Object *ds = New("Dataspace.kel", std::move(tags));
        EXPECT_NE(ds, nullptr);
        return ds;
    }
    static std::vector<HeldItem> Items(Object *ds) {
        std::vector<HeldItem> items;
        ULONG cursor = 0;
        while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(Do(ds, {KELM_Dataspace_Iterate, Addr(&cursor)})))
            items.push_back({item->di_ID, item->di_Length,
                             Bytes(reinterpret_cast<char *>(KEL_DSITEM_DATA(item)), KEL_DS_HELD(item->di_Length))});
        return items;
    }
    static ULONG Add(Object *ds, ULONG id, const Bytes &data) {
        return Do(ds, {KELM_Dataspace_Add, Addr(data.data()), ULONG(data.size()), id});
    }
    // The held bytes of an item (restored when compressed), or nothing.
    static std::optional<Bytes> Find(Object *ds, ULONG id) {
        auto *data = reinterpret_cast<const char *>(Do(ds, {KELM_Dataspace_Find, id}));
        if (!data) return std::nullopt;
        return Bytes(data, reinterpret_cast<const ULONG *>(data)[-1] & 0x7fffffff);
    }

    tavro::LibraryInterface<DOSIFace> dos_;
};

} // namespace kel::testing

#endif
