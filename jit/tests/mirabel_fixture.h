// Opens mirabel.library by name from the test tree, as the platform's 68k emulation does.
// The library never leaves memory, so it is opened once for the run, before the first
// test's memory count, together with dos.library.
#include <system_fixture.h>
#include <interfaces/mirabel.h>
#include <mirabel/context.h>
#include <mirabel/registry.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <ostream>
#include <vector>

// One test source per binary includes this.
struct DOSIFace *IDOS = nullptr;
inline Library *gMirabel = nullptr;
inline JITIFace *gJIT = nullptr;

class MirabelTest : public tavro::testing::SystemTest {
public:
    static JITLibBase *Base() { return reinterpret_cast<JITLibBase *>(gMirabel); }

protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(MIRABEL_FILE, "Libs/mirabel.library");
        if (!gMirabel) {
            gMirabel = IExec->OpenLibrary(MIRABELNAME, MIRABEL_VERSION);
            ASSERT_NE(gMirabel, nullptr);
            gJIT = reinterpret_cast<JITIFace *>(IExec->GetInterface(gMirabel, "main", 1, nullptr));
            ASSERT_NE(gJIT, nullptr);
            // Page descriptors stay for the library's lifetime, and the link pool keeps
            // its batches: a segment over 512 pages, added and removed, leaves enough free
            // items that the tests' pages take none of their own.
            gJIT->JITAddSegment(0x50000000, 512 * 0x10000 - 1, 0);
            gJIT->JITRemSegment(0x50000000, 0);
        }
        if (!IDOS) {
            Library *dos = IExec->OpenLibrary("dos.library", 50);
            ASSERT_NE(dos, nullptr);
            IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos, "main", 1, nullptr));
        }
    }
    void SetUp() override {
        SystemTest::SetUp();
        ASSERT_NE(gJIT, nullptr);
        jit_ = gJIT;
    }
    void TearDown() override {
        // The registry is the library's for the whole run: each test leaves it empty.
        for (const JITSegmentInfo &s : Segments()) jit_->JITRemSegment(s.start, 0);
        SystemTest::TearDown();
    }
    // The registered ranges, through the interface.
    std::vector<JITSegmentInfo> Segments() {
        JITSegmentInfo *info = nullptr;
        jit_->JITGetSegmentsTags(nullptr, JITTAG_GetSegments, reinterpret_cast<ULONG>(&info), TAG_DONE);
        std::vector<JITSegmentInfo> out;
        for (JITSegmentInfo *s = info; s && (s->start || s->end || s->flags); s++) out.push_back(*s);
        IExec->FreeVec(info);
        return out;
    }
    JITIFace *jit_ = nullptr;
};

inline bool operator==(const JITSegmentInfo &a, const JITSegmentInfo &b) {
    return a.start == b.start && a.end == b.end && a.flags == b.flags;
}
inline std::ostream &operator<<(std::ostream &os, const JITSegmentInfo &s) {
    return os << std::hex << "[" << s.start << "-" << s.end << ", " << s.flags << "]";
}
