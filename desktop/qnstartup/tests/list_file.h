#ifndef QNSTARTUP_TESTS_LIST_FILE_H
#define QNSTARTUP_TESTS_LIST_FILE_H
// What the start-up list tests share: the list file written out by hand (big-endian words,
// names without terminator) and whole files read and written through dos (IDOS).
#include <gtest/gtest.h>
#include <proto/dos.h>
#include <proto/icon.h>
#include <desktop/desktop.h>
#include <string>
#include <vector>

namespace qnstartup_test {

using Bytes = std::vector<UBYTE>;
constexpr ULONG kListMagic = 815037;

inline void Word(Bytes &b, ULONG v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(UBYTE(v >> s));
}
struct Record {
    ULONG settings;
    std::string name;
};
// The older form (another magic) has no flags word.
inline Bytes ListFile(ULONG magic, ULONG flags, const std::vector<Record> &records) {
    Bytes b;
    Word(b, magic);
    if (magic == kListMagic) Word(b, flags);
    for (const Record &r : records) {
        Word(b, r.settings);
        Word(b, ULONG(r.name.size()));
        b.insert(b.end(), r.name.begin(), r.name.end());
    }
    return b;
}
inline Bytes ListFile(ULONG flags, const std::vector<Record> &records) { return ListFile(kListMagic, flags, records); }

inline void WriteBytes(const char *name, const Bytes &b) {
    BPTR fh = IDOS->Open(name, MODE_NEWFILE);
    ASSERT_NE(fh, 0) << name;
    if (!b.empty()) IDOS->Write(fh, b.data(), LONG(b.size()));
    IDOS->Close(fh);
}
inline Bytes ReadBytes(const char *name) {
    Bytes b;
    BPTR fh = IDOS->Open(name, MODE_OLDFILE);
    if (!fh) return b;
    UBYTE buf[512];
    for (LONG n; (n = IDOS->Read(fh, buf, sizeof buf)) > 0;) b.insert(b.end(), buf, buf + n);
    IDOS->Close(fh);
    return b;
}

// An icon of `type` with tool types and a default tool, written through icon.library (IIcon).
inline void WriteIcon(const std::string &name, LONG type, std::vector<std::string> types = {},
                      const char *tool = nullptr) {
    DiskObject *icon = IIcon->GetDefDiskObject(type);
    ASSERT_NE(icon, nullptr);
    std::vector<STRPTR> list;
    for (auto &t : types) list.push_back(t.data());
    list.push_back(nullptr);
    STRPTR *oldTypes = icon->do_ToolTypes;
    STRPTR oldTool = icon->do_DefaultTool;
    icon->do_ToolTypes = list.data();
    icon->do_DefaultTool = const_cast<STRPTR>(tool);
    EXPECT_TRUE(IIcon->PutDiskObject(name.c_str(), icon));
    icon->do_ToolTypes = oldTypes;
    icon->do_DefaultTool = oldTool;
    IIcon->FreeDiskObject(icon);
}

} // namespace qnstartup_test

#endif
