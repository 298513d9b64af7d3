// Driveroster.kel loaded by name in a real window: its lines against dos's own list of
// devices, volumes and assigns, read by the test with dos's calls.
#include "window_fixture.h"
#include <opened_library.h>
#include <kel/driveroster.h>
#include <kel/list.h>
#include <proto/dos.h>
#include <dos/dosextens.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

// The dos calls in this file go through this global; SetUp fills it and TearDown clears it, so it
// is valid only inside a test.
struct DOSIFace *IDOS = nullptr;

namespace {

// One expected line, with kind as the plain number and -1 for a size dos would not tell, as in
// DriverosterEntry.
struct Expect {
    std::string name;
    int kind;
    long long total, used;
};

int Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
// Strict order by name without regard to case, with the end of a string counting as 0, so a
// shorter name comes before its extensions. Equal names give false, as std::stable_sort requires.
bool Before(const std::string &a, const std::string &b) {
    for (size_t i = 0;; i++) {
        const int x = i < a.size() ? Lower(a[i]) : 0, y = i < b.size() ? Lower(b[i]) : 0;
        if (x != y || !x) return x < y;
    }
}

// dos's list as the class is to show it: kinds by the size rule and the memory names.
std::vector<Expect> FromDos() {
    // Names and types are only collected under the lock; devices are asked for their size after it
    // is released, in the same two steps the class takes.
    const ULONG flags = LDF_READ | LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS;
    std::vector<std::pair<std::string, LONG>> raw;
    DosList *dl = IDOS->LockDosList(flags);
    while ((dl = IDOS->NextDosEntry(dl, flags & ~LDF_READ)))
        if (dl->dol_Type != DLT_DEVICE || dl->dol_Task)
            raw.push_back({std::string(BSTR_TEXT(dl->dol_Name), std::min<size_t>(BSTR_LENGTH(dl->dol_Name), 30)) + ":", dl->dol_Type});
    IDOS->UnLockDosList(flags);
    // Kept as a separate list instead of being shared with the class, so that a change to the
    // class's names shows up as a failure.
    const std::set<std::string> memory = {"ram:", "ram disk:", "rad:", "vdk:", "vd0:", "env:", "conclip:", "textclip:", "fifo:"};
    std::vector<Expect> out;
    for (const auto &[name, type] : raw) {
        Expect e{name, 0, -1, -1};
        switch (type) {
        case DLT_DEVICE: {
            if (BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK)) {
                InfoData info{};
                if (IDOS->Info(lock, &info)) {
                    // The leading 1LL makes the whole product 64 bits wide.
                    e.total = 1LL * info.id_BytesPerBlock * info.id_NumBlocks;
                    e.used = 1LL * info.id_BytesPerBlock * info.id_NumBlocksUsed;
                }
                IDOS->UnLock(lock);
            }
            std::string lower;
            for (char c : name) lower += char(Lower(c));
            // A memory name wins over the size. Otherwise 3686400 bytes, or an unknown size of -1,
            // still gives kind 2, and one byte more gives 0.
            e.kind = memory.count(lower) ? 3 : e.total > 3686400 ? 0 : 2;
            break;
        }
        case DLT_VOLUME: e.kind = 4; break;
        case DLT_DIRECTORY: e.kind = 5; break;
        case DLT_LATE: e.kind = 6; break;
        case DLT_NONBINDING: e.kind = 7; break;
        // Continues the loop over raw, not the switch, so an entry of another type never reaches
        // push_back.
        default: continue;
        }
        out.push_back(e);
    }
    return out;
}

// The expected text for a size, with the decimal cut off: 1300000 gives 1 and 13000000 / 1048576 %
// 10 = 2, so "1.2M".
std::string Size(long long v) {
    const struct {
        long long unit;
        char name;
    } units[] = {{1LL << 30, 'G'}, {1LL << 20, 'M'}, {1LL << 10, 'K'}};
    char buf[32];
    for (const auto &u : units)
        if (v >= u.unit) {
            snprintf(buf, sizeof buf, "%lld.%lld%c", v / u.unit, (v * 10 / u.unit) % 10, u.name);
            return buf;
        }
    snprintf(buf, sizeof buf, "%lldB", v);
    return buf;
}

class DriverosterTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        // TAVRO_SYS has to be set in the environment, as the path of the module starts from it.
        tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Libs/kel/Driveroster.kel", "Libs/kel/Driveroster.kel");
    }
    void SetUp() override {
        WindowTest::SetUp();
        dos_ = std::make_unique<tavro::testing::OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
    }
    void TearDown() override {
        // The objects go in reverse order of creation, while dos is still open.
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        // AssignLock with a zero lock removes the assign. All three are removed after each test,
        // whether it made them or not, because a leftover would change the DOS list the next test
        // sees. This needs IDOS, so it comes before dos_ is reset.
        IDOS->AssignLock("ROSTERLATE", 0);
        IDOS->AssignLock("ROSTERPATH", 0);
        IDOS->AssignLock("ROSTERPLAIN", 0);
        dos_.reset();
        IDOS = nullptr;
        WindowTest::TearDown();
    }
    // Makes the list, puts it into a list view in an open window and lets the loop settle, so
    // setup has run and the images and the event handler are in place. It returns null when the
    // class could not be made, which the tests check.
    Object *Shown(std::vector<TagItem> tags = {}) {
        Object *list = New("Driveroster.kel", tags);
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        Object *view = New("Listview.kel", {{KELA_List_Self, Addr(list)}, {KELA_Area_FixedWidth, 300}, {KELA_Area_FixedHeight, 200}});
        win_ = Win(Group({view}));
        EXPECT_TRUE(Open(win_));
        RunLoopUntilIdle(app_);
        return list;
    }
    static std::vector<std::string> Names(Object *list) {
        std::vector<std::string> out;
        const LONG n = LONG(Get(list, KELA_List_Entries));
        for (LONG i = 0; i < n; i++) {
            const char *s = nullptr;
            // Sent to the object itself, so the class's own KELM_List_GetEntry answers and s
            // receives the name, not the record.
            Do(list, {KELM_List_GetEntry, ULONG(i), Addr(&s)});
            out.push_back(s ? s : "<none>");
        }
        return out;
    }
    // The record behind line i (the List's own answer) and the five texts its display
    // hook gives it.
    DriverosterEntry *Record(Object *list, LONG i) {
        ULONG msg[] = {KELM_List_GetEntry, ULONG(i), 0};
        KELP_Class *cl = kel_->KEL_GetClass("Driveroster.kel");
        // Starting above the class skips its exchange of record for name. No variable is passed,
        // so the record comes back as the method's result.
        auto *e = reinterpret_cast<DriverosterEntry *>(kel::DoSuper(cl, list, reinterpret_cast<Msg>(msg)));
        kel_->KEL_FreeClass(cl);
        return e;
    }
    // Calls the List's display hook directly. The texts are copied into strings at once, because
    // the hook reuses its buffers for the next entry. A null entry asks for the titles.
    std::vector<std::string> Columns(Object *list, DriverosterEntry *e) {
        auto *d = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), list));
        const char *texts[5] = {};
        d->ld_DisplayHook->h_Entry(d->ld_DisplayHook, texts, e);
        std::vector<std::string> out;
        for (const char *t : texts) out.push_back(t ? t : "");
        return out;
    }
    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
    Object *win_ = nullptr;
};

TEST_F(DriverosterTest, ListsDosListByKindAndName) {
    // The three assigns give one entry each of kinds 6, 7 and 5, so every assign branch of the
    // class is met whatever the system has mounted. Nothing here opens ROSTERLATE:, since using a
    // late assign would turn it into a plain one.
    ASSERT_TRUE(IDOS->AssignLate("ROSTERLATE", "SYS:"));
    ASSERT_TRUE(IDOS->AssignPath("ROSTERPATH", "SYS:"));
    BPTR sys = IDOS->Lock("SYS:", SHARED_LOCK);
    ASSERT_TRUE(IDOS->AssignLock("ROSTERPLAIN", sys)); // the assign takes the lock
    // Must come after the assigns are made and before the list is created, because the class reads
    // the DOS list at creation.
    std::vector<Expect> expected = FromDos();
    std::stable_sort(expected.begin(), expected.end(), [](const Expect &a, const Expect &b) {
        return a.kind != b.kind ? a.kind < b.kind : Before(a.name, b.name);
    });
    std::vector<std::string> names;
    for (const Expect &e : expected) names.push_back(e.name);
    // The three assigns and at least one entry of the system's own; fewer would mean the DOS list
    // was not read properly.
    ASSERT_GE(names.size(), 4u);

    Object *list = Shown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list), names);

    // The records behind the lines and what they show: the image of the kind, and for
    // devices with a size the share in use, the free and the used space.
    for (size_t i = 0; i < expected.size(); i++) {
        const Expect &x = expected[i];
        DriverosterEntry *e = Record(list, LONG(i));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->de_Kind, x.kind) << x.name;
        EXPECT_EQ(e->de_Total, x.total) << x.name;
        const std::vector<std::string> cols = Columns(list, e);
        // Only the start of the image text is checked, as the rest depends on the application's
        // image settings.
        EXPECT_EQ(cols[0].substr(0, 3), "\033I[") << x.name;
        EXPECT_EQ(cols[1], x.name);
        if (x.total > 0) {
            char percent[32];
            snprintf(percent, sizeof percent, "%3lld%%", x.used * 100 / x.total);
            EXPECT_EQ(cols[2], percent) << x.name;
            EXPECT_EQ(cols[3], Size(x.total - x.used)) << x.name;
            EXPECT_EQ(cols[4], Size(x.used)) << x.name;
        } else {
            // Joined together they are empty only if all three are, as for assigns, volumes and
            // devices without a known size.
            EXPECT_EQ(cols[2] + cols[3] + cols[4], "") << x.name;
        }
    }
    const std::vector<std::string> titles = Columns(list, nullptr);
    EXPECT_EQ(titles, (std::vector<std::string>{"", "Name", "full", "free", "used"}));
}

TEST_F(DriverosterTest, OnePerKindAndDiskChanges) {
    std::vector<Expect> all = FromDos();
    std::set<int> kinds;
    for (const Expect &e : all) kinds.insert(e.kind);
    Object *list = Shown({{KELA_Driveroster_OnePerKind, TRUE}});
    ASSERT_NE(list, nullptr);
    // One line for each distinct kind present, however many entries share it.
    EXPECT_EQ(Get(list, KELA_List_Entries), ULONG(kinds.size()));

    // A disk change while the window is open fills the list again.
    Object *full = New("Driveroster.kel", {});
    ASSERT_NE(full, nullptr);
    Object *view = New("Listview.kel", {{KELA_List_Self, Addr(full)}, {KELA_Area_FixedWidth, 200}, {KELA_Area_FixedHeight, 100}});
    Object *win = Win(Group({view}));
    ASSERT_TRUE(Open(win));
    RunLoopUntilIdle(app_);
    const std::vector<std::string> before = Names(full);
    // The new assign changes the DOS list but sends no disk event, so the names must stay the same
    // until the event is sent below.
    ASSERT_TRUE(IDOS->AssignPath("ROSTERPATH", "SYS:"));
    EXPECT_EQ(Names(full), before) << "nothing changes without a disk event";
    Send(win, IDCMP_DISKINSERTED);
    const std::vector<std::string> after = Names(full);
    // Exactly one more line: the refill clears the old entries first, so nothing is doubled. This
    // counts on ROSTERPATH not existing when before was taken.
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_NE(std::find(after.begin(), after.end(), "ROSTERPATH:"), after.end());
}

} // namespace
