// qnstartup.library opened by name: the list file written and read byte for byte, damaged
// files refused with the list kept, entries in start order with the looks that tell what
// is missing, start options from icons and default tools found along the command path.
#include "rivet_fixture.h"
#include <opened_library.h>
#include <desktop/desktop.h>
#include <dos/dosextens.h>
#include <dos/dostags.h>
#include <gadgets/listbrowser.h>
#include <interfaces/qnstartup.h>
#include "list_file.h"
#include <proto/dos.h>
#include <proto/icon.h>
#include <string>
#include <vector>

// Drives qnstartup.library through its opened interface and compares the list files it writes byte
// for byte with files put together by helpers. The fixture opens the libraries, fills the global
// IDOS and IIcon that its helpers call through, and gives each test one list, three real modules
// and no saved list. Tests add or load entries, then read them back as Entry copies. A separate
// scope class lends the process a command path where the search for default tools matters.
struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;

namespace {

using tavro::testing::OpenedLibrary;
using namespace qnstartup_test;


// A copy of what one list node shows. The text is copied too, so an Entry stays valid after its
// node is freed or the list is loaded again.
struct Entry {
    std::string text;
    ULONG settings;
    LONG priority, pen;
    bool checkBox, checked;
};

class QNStartupLibrary : public tavro::testing::RivetTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(QNSTARTUP_LIBRARY_FILE, "Libs/qnstartup.library");
        RivetTest::SetUpTestSuite();
        KeepServices({"quarn.library", "icon.library", "qnstartup.library", "dos.library"});
    }
    void SetUp() override {
        RivetTest::SetUp();
        // IDOS must be set before the drawers are made and the old lists deleted further down,
        // since those steps call through it.
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 53);
        IDOS = dos_->iface;
        icon_ = new OpenedLibrary<IconIFace>("icon.library", 53);
        IIcon = icon_->iface;
        lib_ = new OpenedLibrary<QNStartupIFace>("qnstartup.library", 53);
        lb_ = reinterpret_cast<ListBrowserIFace *>(Open("gadgets/listbrowser.gadget"));
        ASSERT_TRUE(*lib_);
        IExec->NewList(&list_);
        // Parents come before children: SYS:Mods must exist before SYS:Mods/Sub. CreateDir answers
        // a lock that has to be given back, or the drawer stays in use; for a drawer left by an
        // earlier test it answers 0, which UnLock accepts.
        for (const char *dir : {"ENV:Sys", "ENVARC:Sys", "SYS:Mods", "SYS:Mods/Sub", "SYS:PathA", "SYS:PathB"})
            IDOS->UnLock(IDOS->CreateDir(dir));
        // Loading falls back to these two files, so one left by an earlier test would turn an
        // expected "no list" into a filled one.
        for (const char *f : {"ENV:Sys/qnstartup.prefs", "ENVARC:Sys/qnstartup.prefs"}) IDOS->DeleteFile(f);
        // These three have both an icon and a file, so entries for them get the normal looks: no
        // pen and a check box.
        Tool("SYS:Mods/Clock");
        Tool("SYS:Mods/Blanker");
        Tool("SYS:Mods/Exchange");
    }
    void TearDown() override {
        // The nodes belong to the list browser and are freed through it before the libraries are
        // closed, in the reverse of the order they were opened.
        lb_->FreeListBrowserList(&list_);
        delete lib_;
        delete icon_;
        delete dos_;
        RivetTest::TearDown();
    }
    QNStartupIFace *Q() { return lib_->iface; }

    // True for files and drawers alike, since a shared lock can be had on either.
    static bool Exists(const char *name) {
        BPTR l = IDOS->Lock(name, SHARED_LOCK);
        if (l) IDOS->UnLock(l);
        return l != 0;
    }
    // An icon of `type` with tool types, and the object beside it (a file) unless told not to.
    static void Icon(const std::string &name, LONG type, std::vector<std::string> types = {}, const char *tool = nullptr,
                     bool withObject = true) {
        // The content hardly matters: the library locks the object and asks whether it is a file,
        // but does not read it.
        if (withObject) WriteBytes(name.c_str(), Bytes{0, 0, 3, 0xF3});
        WriteIcon(name, type, types, tool);
    }
    static void Tool(const std::string &name, std::vector<std::string> types = {}) { Icon(name, WBTOOL, types); }

    std::vector<Entry> Entries() {
        std::vector<Entry> out;
        // An exec list ends at a tail marker whose ln_Succ is null, so the test is on the
        // successor and an empty list gives no entries.
        for (Node *n = list_.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            STRPTR text = nullptr;
            ULONG settings = 0, pen = 0, box = 0, checked = 0;
            // The text and pen tags follow LBNA_Column because they apply to the column chosen
            // there. The pen arrives in a ULONG; casting it back to LONG makes "no pen" read as
            // -1.
            lb_->GetListBrowserNodeAttrs(n, LBNA_UserData, &settings, LBNA_CheckBox, &box, LBNA_Checked, &checked,
                                         LBNA_Column, 0, LBNCA_Text, &text, LBNCA_FGPen, &pen, TAG_DONE);
            out.push_back({text ? text : "", settings, n->ln_Pri, LONG(pen), box != 0, checked != 0});
        }
        return out;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto &e : Entries()) out.push_back(e.text);
        return out;
    }
    // With no window the answer is 1 for a listed module and 0 for a refused one. The settings are
    // a local copy, so a disabled bit set by the library is seen only in the entry's user data.
    ULONG Add(const char *name, ULONG settings) { return Q()->AddStartupModule(nullptr, &list_, name, &settings); }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<IconIFace> *icon_ = nullptr;
    OpenedLibrary<QNStartupIFace> *lib_ = nullptr;
    ListBrowserIFace *lb_ = nullptr;
    // A bare exec list that is unusable until SetUp has called NewList on it. Tests free its
    // entries halfway and go on adding to it.
    List list_;
};

TEST_F(QNStartupLibrary, ListFileIsWrittenAndReadInItsExactForm) {
    // Saved: magic, flags, then the records in list order (start order).
    EXPECT_EQ(Add("SYS:Mods/Clock", 0x10000000 | 5), 1u);
    EXPECT_EQ(Add("SYS:Mods/Blanker", 0x100 | 0xFB), 1u); // disabled, priority -5
    EXPECT_EQ(Add("SYS:Mods/Exchange", 0x00420000), 1u);   // unknown bits are carried
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, 5, 0, "RAM:golden.prefs"), 1u);
    // Exchange was added last but stands second: the low byte of 0x00420000 is 0, which sorts
    // between 5 and -5. The bits outside the priority byte must not influence the order.
    const Bytes golden = ListFile(815037, 5,
                                  {{0x10000005, "SYS:Mods/Clock"}, {0x00420000, "SYS:Mods/Exchange"}, {0x1FB, "SYS:Mods/Blanker"}});
    EXPECT_EQ(ReadBytes("RAM:golden.prefs"), golden);
    EXPECT_FALSE(Exists("RAM:golden.prefs.new")) << "no temporary file is left";

    // Read back into a list that held something else, then saved again: every byte kept.
    lb_->FreeListBrowserList(&list_);
    // This entry must be gone after the load, which frees the old entries once the magic and flags
    // have been read. Three entries rather than four prove it.
    Add("SYS:Mods/Other-never-there", 0);
    ULONG flags = 0;
    // The answer is the largest result of any added entry. Without a window each gives 1, so three
    // modules still give 1.
    EXPECT_EQ(Q()->LoadStartupPrefs(nullptr, &list_, &flags, "RAM:golden.prefs"), 1u);
    EXPECT_EQ(flags, 5u);
    const auto e = Entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].text, "SYS:Mods/Clock");
    EXPECT_EQ(e[0].priority, 5);
    EXPECT_TRUE(e[0].checkBox && e[0].checked);
    EXPECT_EQ(e[1].settings, 0x00420000u);
    EXPECT_EQ(e[2].priority, -5);
    EXPECT_FALSE(e[2].checked) << "bit 8 shows unchecked";
    EXPECT_EQ(e[2].pen, -1) << "a module in order has no pen";
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, flags, 0, "RAM:again.prefs"), 1u);
    EXPECT_EQ(ReadBytes("RAM:again.prefs"), golden);
}

TEST_F(QNStartupLibrary, OlderFormKeepsTheCallersFlagsAndIsSavedInTheCurrentForm) {
    WriteBytes("RAM:old.prefs", ListFile(815036, 0, {{0, "SYS:Mods/Clock"}}));
    // The older form has no flags word, so the load leaves the caller's 4 alone, and the save then
    // writes that 4 behind the current magic.
    ULONG flags = 4;
    EXPECT_EQ(Q()->LoadStartupPrefs(nullptr, &list_, &flags, "RAM:old.prefs"), 1u);
    EXPECT_EQ(flags, 4u);
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, flags, 0, "RAM:old.prefs"), 1u);
    EXPECT_EQ(ReadBytes("RAM:old.prefs"), ListFile(815037, 4, {{0, "SYS:Mods/Clock"}}));
}

TEST_F(QNStartupLibrary, DamagedFilesAreRefusedOrReadAsFarAsTheyAreWhole) {
    struct Case {
        const char *what;
        Bytes file;
        ULONG result;
        std::vector<std::string> names; // the list afterwards
    };
    Bytes cut = ListFile(815037, 1, {{0, "SYS:Mods/Clock"}, {0, "SYS:Mods/Blanker"}});
    // The last name is 16 bytes long and now has 13. The short read ends the loop before the
    // module is added, so only Clock remains.
    cut.resize(cut.size() - 3);
    // A name past the limit is passed over with the records behind it kept; a length
    // that runs past the end of the file ends the list.
    Bytes tooLong = ListFile(815037, 1, {{0, "SYS:Mods/Clock"}});
    Word(tooLong, 0);
    // One byte past the limit of 1023. The 1024 name bytes are all in the file, so the reader can
    // seek over them and find the next record's settings word.
    Word(tooLong, 1024);
    tooLong.insert(tooLong.end(), 1024, 'x');
    Word(tooLong, 0);
    // The length of "SYS:Mods/Blanker": 9 bytes of path and 7 of name.
    Word(tooLong, 16);
    const std::string blanker = "SYS:Mods/Blanker";
    tooLong.insert(tooLong.end(), blanker.begin(), blanker.end());
    Bytes pastTheEnd = ListFile(815037, 1, {{0, "SYS:Mods/Clock"}});
    Word(pastTheEnd, 0);
    // As a signed 32-bit number this length would be -16 and a seek by it would go backwards. The
    // library compares it in 64 bits with the 2000 bytes left, finds it too long and ends the
    // list.
    Word(pastTheEnd, 0xFFFFFFF0);
    pastTheEnd.insert(pastTheEnd.end(), 2000, 'x');
    Bytes settingsCut = ListFile(815037, 1, {{0, "SYS:Mods/Blanker"}});
    // A single byte where the next settings word would begin. The reader wants four, so it stops
    // there with Blanker already listed.
    settingsCut.push_back(0);
    // Result 0 has two meanings here. A file refused at its magic or flags word leaves Exchange in
    // the list, while a whole file without modules also answers 0 but empties it. The magic 815037
    // is 0x000C6FBD, so the bytes 0, 0x0C, 0x6F are its first three.
    const std::vector<Case> cases = {
        {"wrong magic", ListFile(815038, 1, {{0, "SYS:Mods/Clock"}}), 0, {"SYS:Mods/Exchange"}},
        {"shorter than a magic", Bytes{0, 0x0C, 0x6F}, 0, {"SYS:Mods/Exchange"}},
        {"empty", Bytes{}, 0, {"SYS:Mods/Exchange"}},
        {"magic without its flags word", Bytes{0, 0x0C, 0x6F, 0xBD, 0}, 0, {"SYS:Mods/Exchange"}},
        {"a list without modules", ListFile(815037, 1, {}), 0, {}},
        {"last record cut", cut, 1, {"SYS:Mods/Clock"}},
        {"name longer than 1023 bytes", tooLong, 1, {"SYS:Mods/Clock", "SYS:Mods/Blanker"}},
        {"name length past the end", pastTheEnd, 1, {"SYS:Mods/Clock"}},
        {"settings word cut", settingsCut, 1, {"SYS:Mods/Blanker"}},
    };
    for (const Case &c : cases) {
        lb_->FreeListBrowserList(&list_);
        Add("SYS:Mods/Exchange", 0);
        WriteBytes("RAM:damaged.prefs", c.file);
        // A marker no case's file contains. Flags are stored only after the header was accepted,
        // so a refused file must leave 77.
        ULONG flags = 77;
        EXPECT_EQ(Q()->LoadStartupPrefs(nullptr, &list_, &flags, "RAM:damaged.prefs"), c.result) << c.what;
        EXPECT_EQ(Names(), c.names) << c.what;
        // Only the refused cases end with Exchange alone, since none of the files names it.
        if (c.names.size() == 1 && c.names[0] == "SYS:Mods/Exchange") {
            EXPECT_EQ(flags, 77u) << c.what;
        }
    }
}

// A name is at most 1023 bytes: a longer one is not listed, and a list that holds one
// anyway (its entry's text changed by the caller) is not saved, so every list file can be
// read back whole.
TEST_F(QNStartupLibrary, NamesPastTheLimitAreNeitherListedNorSaved) {
    // "SYS:Mods/" takes 9 bytes, so 1014 letters bring the name to exactly 1023, and one more
    // makes 1024.
    const std::string longest = "SYS:Mods/" + std::string(1023 - 9, 'n'), tooLong = longest + "n";
    EXPECT_EQ(Add("SYS:Mods/Clock", 0), 1u);
    EXPECT_EQ(Add(tooLong.c_str(), 0), 0u);
    // No such file or icon exists, yet the module is listed: a missing module changes an entry's
    // looks, not whether it is accepted.
    EXPECT_EQ(Add(longest.c_str(), 0), 1u);
    EXPECT_EQ(Add("SYS:Mods/Blanker", 0), 1u);
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, 0, 0, "RAM:limit.prefs"), 1u);
    const Bytes saved = ListFile(815037, 0, {{0, "SYS:Mods/Clock"}, {0, longest}, {0, "SYS:Mods/Blanker"}});
    EXPECT_EQ(ReadBytes("RAM:limit.prefs"), saved);
    lb_->FreeListBrowserList(&list_);
    EXPECT_EQ(Q()->LoadStartupPrefs(nullptr, &list_, nullptr, "RAM:limit.prefs"), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"SYS:Mods/Clock", longest, "SYS:Mods/Blanker"}));

    Node *last = list_.lh_TailPred;
    // In an empty exec list lh_TailPred points at the list header, whose ln_Pred reads as null.
    // The check makes sure a real node is changed next.
    ASSERT_NE(last->ln_Pred, nullptr);
    lb_->SetListBrowserNodeAttrs(last, LBNA_Column, 0, LBNCA_CopyText, TRUE, LBNCA_Text, tooLong.c_str(), TAG_DONE);
    // The two good records are already in the ".new" file when the third name is refused. That
    // file is deleted and the target has not been touched yet, so the earlier bytes remain.
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, 0, 0, "RAM:limit.prefs"), 0u);
    EXPECT_EQ(ReadBytes("RAM:limit.prefs"), saved) << "the list file there stays";
}

TEST_F(QNStartupLibrary, FilesAreFoundInUseThenArchivedAndSavedToBoth) {
    ULONG flags = 0;
    EXPECT_EQ(Q()->LoadStartupPrefs(nullptr, &list_, &flags, nullptr), 0u) << "no list anywhere";
    WriteBytes("ENVARC:Sys/qnstartup.prefs", ListFile(815037, 1, {{0, "SYS:Mods/Blanker"}}));
    // A named file that can't be opened is no error: the load goes on to the copy in use, absent
    // here, and then to the archived one.
    EXPECT_EQ(Q()->LoadStartupPrefs(nullptr, &list_, &flags, "RAM:no-such.prefs"), 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{"SYS:Mods/Blanker"});
    WriteBytes("ENV:Sys/qnstartup.prefs", ListFile(815037, 0, {{0, "SYS:Mods/Clock"}}));
    // An empty name counts as none. Both copies exist now, and Clock shows that the one in use
    // wins over the archive.
    EXPECT_EQ(Q()->LoadStartupPrefs(nullptr, &list_, &flags, ""), 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{"SYS:Mods/Clock"});

    // Switch 2 is not 1: only the copy in use.
    Add("SYS:Mods/Exchange", 0);
    const Bytes both = ListFile(815037, 4, {{0, "SYS:Mods/Clock"}, {0, "SYS:Mods/Exchange"}});
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, 4, 2, nullptr), 1u);
    EXPECT_EQ(ReadBytes("ENV:Sys/qnstartup.prefs"), both);
    EXPECT_EQ(ReadBytes("ENVARC:Sys/qnstartup.prefs"), ListFile(815037, 1, {{0, "SYS:Mods/Blanker"}}));
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, 4, 1, nullptr), 1u);
    EXPECT_EQ(ReadBytes("ENVARC:Sys/qnstartup.prefs"), both);
    // A target that cannot be written: 0, and the list that was there stays whole.
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, 4, 0, "RAM:no/such/drawer.prefs"), 0u);
    // A drawer of that name keeps the new copy from being opened, so the save gives up before it
    // deletes the old list.
    IDOS->UnLock(IDOS->CreateDir("ENV:Sys/qnstartup.prefs.new")); // in the way of the new copy
    // The list is emptied so that a save that went through would leave different bytes from those
    // checked below.
    lb_->FreeListBrowserList(&list_);
    EXPECT_EQ(Q()->SaveStartupPrefs(&list_, 0, 1, nullptr), 0u);
    EXPECT_EQ(ReadBytes("ENV:Sys/qnstartup.prefs"), both);
    IDOS->DeleteFile("ENV:Sys/qnstartup.prefs.new");
}

TEST_F(QNStartupLibrary, ANewerVersionIsRefused) {
    EXPECT_EQ(IExec->OpenLibrary("qnstartup.library", 54), nullptr);
    // A second opening beside the fixture's own, which needs its own CloseLibrary. The values
    // checked are those of the library's module record.
    Library *base = IExec->OpenLibrary("qnstartup.library", 53);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->lib_Version, 53);
    EXPECT_EQ(base->lib_Revision, 7);
    EXPECT_STREQ(static_cast<const char *>(base->lib_IdString), "qnstartup.library 53.7 (12.2.2012)\r\n");
    IExec->CloseLibrary(base);
}

TEST_F(QNStartupLibrary, EntriesGoInStartOrderOnceEach) {
    // Only the low byte counts, taken as signed: 0x80 is -128, 0x7F is 127, and 0x1FF loses bit 8
    // and leaves 0xFF, which is -1.
    ULONG low = 0x80, high = 0x7F, neg = 0x1FF;
    EXPECT_EQ(Q()->GetModulePriority(&low), -128);
    EXPECT_EQ(Q()->GetModulePriority(&high), 127);
    EXPECT_EQ(Q()->GetModulePriority(&neg), -1);
    Tool("SYS:Mods/A");
    Tool("SYS:Mods/B");
    Tool("SYS:Mods/C");
    Tool("SYS:Mods/D");
    Add("SYS:Mods/A", 0);
    Add("SYS:Mods/B", 5);
    Add("SYS:Mods/C", 0);
    Add("SYS:Mods/D", 5);
    // Equal priorities keep the order they were added in, so B comes before D and A before C.
    EXPECT_EQ(Names(), (std::vector<std::string>{"SYS:Mods/B", "SYS:Mods/D", "SYS:Mods/A", "SYS:Mods/C"}));
    // The name is looked up before a node is made, so the entry already there keeps priority 5 and
    // its place.
    EXPECT_EQ(Add("SYS:Mods/B", 9), 0u) << "listed once";
    EXPECT_EQ(Add("", 0), 0u);
    EXPECT_EQ(Add(nullptr, 0), 0u);
    EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(QNStartupLibrary, EntriesShowWhatIsMissing) {
    Icon("SYS:Mods/GoneTool", WBTOOL, {}, nullptr, false);     // an icon without its program
    Icon("SYS:Mods/Orphan", WBPROJECT, {}, "NoSuchTool");       // a default tool found nowhere
    Icon("SYS:Mods/Toolless", WBPROJECT, {}, nullptr);          // no default tool at all
    // The object is left out because a file of this name would be in the way of the drawer made
    // next. A drawer's icon is neither tool nor project, so its entry keeps the normal looks.
    Icon("SYS:Mods/Drawer", WBDRAWER, {}, nullptr, false);
    IDOS->UnLock(IDOS->CreateDir("SYS:Mods/Drawer"));
    for (const char *n : {"SYS:Mods/Nothing", "SYS:Mods/GoneTool", "SYS:Mods/Orphan", "SYS:Mods/Toolless", "SYS:Mods/Drawer"})
        EXPECT_EQ(Add(n, 0), 1u) << n;
    const auto e = Entries();
    ASSERT_EQ(e.size(), 5u);
    struct Want {
        LONG pen;
        bool box, checked;
        ULONG settings;
    };
    // A missing module gets pen 3 but its settings stay 0, so it still counts as checked. A
    // project without its tool gets pen 2 and the disabled bit 0x100, which also unchecks it. All
    // priorities are 0, so the rows follow the order of adding.
    const Want want[] = {{3, false, true, 0}, {3, false, true, 0}, {2, false, false, 0x100}, {2, false, false, 0x100},
                         {-1, true, true, 0}};
    for (size_t k = 0; k < 5; k++) {
        EXPECT_EQ(e[k].pen, want[k].pen) << e[k].text;
        EXPECT_EQ(e[k].checkBox, want[k].box) << e[k].text;
        EXPECT_EQ(e[k].checked, want[k].checked) << e[k].text;
        EXPECT_EQ(e[k].settings, want[k].settings) << e[k].text;
    }
}

// A shell context with a command path of the given drawers, as a shell gives its commands.
class CommandPath {
public:
    // Builds the path in the order given. The link pointer names the field that the next node goes
    // into, first the head in the shell context and then each node's pn_Next.
    explicit CommandPath(std::initializer_list<const char *> dirs) {
        me_ = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
        saved_ = me_->pr_CLI;
        cli_ = static_cast<CommandLineInterface *>(IDOS->AllocDosObject(DOS_CLI, nullptr));
        BPTR *link = &cli_->cli_CommandDir;
        for (const char *d : dirs) {
            // Cleared memory leaves pn_Next 0 in the last node, which is what ends the search
            // along the path.
            auto *node = static_cast<PathNode *>(IExec->AllocVec(sizeof(PathNode), MEMF_CLEAR));
            node->pn_Lock = IDOS->Lock(d, SHARED_LOCK);
            *link = MKBADDR(node);
            link = &node->pn_Next;
        }
        me_->pr_CLI = MKBADDR(cli_);
    }
    ~CommandPath() {
        // The process gets its former context back first, so it does not point at the one being
        // taken apart.
        me_->pr_CLI = saved_;
        for (BPTR b = cli_->cli_CommandDir; b;) {
            auto *node = static_cast<PathNode *>(BADDR(b));
            // The next link is read before the node holding it is freed.
            b = node->pn_Next;
            IDOS->UnLock(node->pn_Lock);
            IExec->FreeVec(node);
        }
        // The nodes are gone by now, so the head is cleared before the context itself is handed
        // back.
        cli_->cli_CommandDir = 0;
        IDOS->FreeDosObject(DOS_CLI, cli_);
    }

private:
    Process *me_;
    BPTR saved_;
    CommandLineInterface *cli_;
};

TEST_F(QNStartupLibrary, DefaultToolsAreFoundAlongTheCommandPath) {
    // The library looks for a shell context only when the caller is a process; a plain task would
    // go straight to C:.
    ASSERT_EQ(IExec->FindTask(nullptr)->tc_Node.ln_Type, NT_PROCESS);
    IDOS->UnLock(IDOS->CreateDir("SYS:PathA/Viewer"));    // a drawer of the tool's name comes first
    WriteBytes("SYS:PathB/Viewer", Bytes{0, 0, 3, 0xF3});
    WriteBytes("C:OnlyInC", Bytes{0, 0, 3, 0xF3});
    Icon("SYS:Mods/Picture", WBPROJECT, {}, "Viewer");
    Icon("SYS:Mods/Notes", WBPROJECT, {}, "OnlyInC");
    Icon("SYS:Mods/Lost", WBPROJECT, {}, "NotAnywhere");
    {
        CommandPath path({"SYS:PathA", "SYS:PathB"});
        for (const char *n : {"SYS:Mods/Picture", "SYS:Mods/Notes", "SYS:Mods/Lost"}) Add(n, 0);
        const auto e = Entries();
        ASSERT_EQ(e.size(), 3u);
        EXPECT_EQ(e[0].pen, -1) << "found in the second path drawer";
        EXPECT_EQ(e[1].pen, -1) << "found in C:";
        EXPECT_EQ(e[2].pen, 2);
        EXPECT_EQ(e[2].settings, 0x100u);
    }
    // Picture must leave the list first, or the second Add would be refused as a duplicate and the
    // old entry's pen would be checked.
    lb_->FreeListBrowserList(&list_);
    {
        CommandPath path({"SYS:PathA"});
        Add("SYS:Mods/Picture", 0);
        EXPECT_EQ(Entries()[0].pen, 2) << "a drawer is not the tool";
    }
}

TEST_F(QNStartupLibrary, WithoutAShellTheDesktopsProgramPathIsSearched) {
    // The desktop's path holds SYS:Utilities; this process has no shell context.
    IDOS->UnLock(IDOS->CreateDir("SYS:Utilities"));
    WriteBytes("SYS:Utilities/Display", Bytes{0, 0, 3, 0xF3});
    Icon("SYS:Mods/Readme", WBPROJECT, {}, "Display");
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    const BPTR saved = me->pr_CLI;
    // With no context the library fetches a copy of the desktop's path and sets pr_CLI itself
    // during the search. It must be 0 again afterwards, not a pointer to the freed context.
    me->pr_CLI = 0;
    Add("SYS:Mods/Readme", 0);
    EXPECT_EQ(me->pr_CLI, 0) << "the borrowed context is gone again";
    me->pr_CLI = saved;
    EXPECT_EQ(Entries().at(0).pen, -1);
}

TEST_F(QNStartupLibrary, StartOptionsComeFromTheModulesOwnIcon) {
    struct Case {
        std::vector<std::string> types;
        ULONG settings;
    };
    // 200 is stored as its low byte 0xC8, and -5 as 0xFB beside the do-not-wait bit. DONOTWAIT
    // counts by being present, whatever its value. "soon" has no number and gives 0, while "12abc"
    // is read up to the first letter.
    const Case cases[] = {{{"STARTPRI=200"}, 0xC8}, {{"STARTPRI=-5", "DONOTWAIT"}, 0x100000FB},
                          {{"DONOTWAIT=no"}, 0x10000000}, {{"STARTPRI=soon"}, 0}, {{"STARTPRI=12abc"}, 12}, {{}, 0}};
    for (const Case &c : cases) {
        Tool("SYS:Mods/Opt", c.types);
        EXPECT_EQ(Q()->GetModuleToolTypes("SYS:Mods/Opt"), c.settings) << (c.types.empty() ? "" : c.types[0]);
    }
    // The last case wrote an icon without tool types, so nothing of the earlier options may
    // remain.
    ULONG s = Q()->GetModuleToolTypes("SYS:Mods/Opt");
    EXPECT_EQ(s, 0u);
    Tool("SYS:Mods/Opt", {"STARTPRI=200"});
    s = Q()->GetModuleToolTypes("SYS:Mods/Opt");
    // The byte 0xC8 is read back as signed: 200 - 256 = -56.
    EXPECT_EQ(Q()->GetModulePriority(&s), -56);
    // Reading options asks for the module's own icon only, while listing a module may fall back on
    // a default one.
    EXPECT_EQ(Q()->GetModuleToolTypes("SYS:Mods/NoIconHere"), 0u) << "no default icon here";
}

TEST_F(QNStartupLibrary, WithAWindowTheWidestNameIsMeasured) {
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Width, 200, WA_Height, 80, TAG_DONE);
    ASSERT_NE(w, nullptr);
    // The widest name stands in the middle, so an answer taken from the first or last entry would
    // be wrong.
    WriteBytes("RAM:w.prefs", ListFile(815037, 0, {{0, "SYS:Mods/Clock"}, {0, "SYS:Mods/Exchange"}, {0, "SYS:Mods/Blanker"}}));
    const char *widest = "SYS:Mods/Exchange";
    const ULONG expected = ULONG(IGraphics->TextLength(w->RPort, widest, UWORD(strlen(widest))));
    // Without a window an entry answers 1, so a width above 1 shows that the text was really
    // measured.
    EXPECT_GT(expected, 1u);
    EXPECT_EQ(Q()->LoadStartupPrefs(w, &list_, nullptr, "RAM:w.prefs"), expected);
    IIntuition->CloseWindow(w);
}

} // namespace
