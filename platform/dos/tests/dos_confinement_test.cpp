// Names never lead out of their volume's folder: ".." and "." are no parent or self on
// this platform, there is no parent above a volume's root, host symbolic links in the
// tree are no way out, and over-long parts name nothing. Each call on such a name fails
// with a clear error and nothing outside the tree is read, written or deleted.
#include "dos_fixture.h"
#include <tavro/host_files.h>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSecret = "host data\n";
// What the tests put into the tree's root (and take away again).
const char *const kMadeInTree[] = {"out",         "outfile", "up", "forged", ".tavro-meta", "Libs/outside.library",
                                   "inlink", "nx", "climb", "loop-a", "loop-b", "long", "linked"};

class Confinement : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        root_ = tavro::testing::TreeRoot();
        outside_ = root_ + "-outside";
        outName_ = fs::path(outside_).filename().string();
        fs::remove_all(outside_);
        fs::create_directories(outside_);
        HostWrite(outside_ + "/secret", kSecret);
        HostWrite(outside_ + "/sample.library", HostRead(SAMPLE_LIBRARY_FILE));
        // Host links inside the tree that point out of it.
        std::error_code ec;
        for (const char *made : kMadeInTree) fs::remove_all(root_ + "/" + made, ec);
        fs::create_directory_symlink(outside_, root_ + "/out");
        fs::create_symlink(outside_ + "/secret", root_ + "/outfile");
        fs::create_directory_symlink("..", root_ + "/up");
        fs::create_directories(root_ + "/Libs");
        fs::create_symlink(outside_ + "/sample.library", root_ + "/Libs/outside.library");
        // A directory link whose metadata was written by hand: it names a place in the
        // tree, but the host reaches that place through a link out.
        fs::create_directory_symlink(root_ + "/out", root_ + "/forged");
        HostWrite(root_ + "/.tavro-meta", "forged\t00000000\t00000000\tD\t\n");
        before_ = OutsideState();
    }
    void TearDown() override {
        EXPECT_EQ(OutsideState(), before_) << "something outside the tree changed";
        std::error_code ec;
        for (const char *made : kMadeInTree) fs::remove_all(root_ + "/" + made, ec);
        fs::remove_all(outside_, ec);
        DosTest::TearDown();
    }
    // The names in the folder outside the tree and beside it, and the secret's contents.
    std::set<std::string> OutsideState() const {
        std::set<std::string> seen;
        for (const auto &e : fs::directory_iterator(outside_)) seen.insert(e.path().filename().string());
        for (const auto &e : fs::directory_iterator(fs::path(root_).parent_path())) {
            std::string n = e.path().filename().string();
            if (n.find("confined-") != std::string::npos) seen.insert("../" + n);
        }
        seen.insert("secret=" + HostRead(outside_ + "/secret"));
        return seen;
    }
    // Names that reach the outside folder (or a file in it) on a host that gives ".."
    // and links their host meaning.
    std::vector<std::string> EscapingFolders() const {
        return {"SYS:../" + outName_,      "SYS:./../" + outName_,     "SYS:C/../../" + outName_,
                "SYS:/" + outName_,        "SYS:C///" + outName_, "../" + outName_,
                "SYS:out",                 "SYS:up/" + outName_,       "RAM:../" + outName_,
                "SYS:forged"};
    }
    std::vector<std::string> EscapingFiles() const {
        std::vector<std::string> names;
        for (const std::string &folder : EscapingFolders()) names.push_back(folder + "/secret");
        return names;
    }
    static void ExpectRefused(const std::string &call, const std::string &name) {
        LONG e = IDOS->IoErr();
        EXPECT_TRUE(e == ERROR_OBJECT_NOT_FOUND || e == ERROR_INVALID_COMPONENT_NAME)
            << call << "(" << name << ") failed with " << e;
    }
    std::string root_, outside_, outName_;
    std::set<std::string> before_;
};

TEST_F(Confinement, NoCallReachesTheHostThroughParentStepsOrLinks) {
    // A link in the tree is an object of its own (Delete removes the link), but what it
    // points to is out of reach.
    for (LONG mode : {MODE_OLDFILE, MODE_READWRITE, MODE_NEWFILE}) {
        EXPECT_EQ(IDOS->Open("SYS:outfile", mode), 0) << "mode " << mode;
        ExpectRefused("Open", "SYS:outfile");
    }
    for (const std::string &name : EscapingFiles()) {
        SCOPED_TRACE(name);
        IDOS->SetIoErr(0);
        BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
        EXPECT_EQ(lock, 0);
        if (lock) IDOS->UnLock(lock);
        ExpectRefused("Lock", name);
        for (LONG mode : {MODE_OLDFILE, MODE_READWRITE, MODE_NEWFILE}) {
            BPTR fh = IDOS->Open(name.c_str(), mode);
            EXPECT_EQ(fh, 0) << "mode " << mode;
            if (fh) IDOS->Close(fh);
            ExpectRefused("Open", name);
        }
        EXPECT_FALSE(IDOS->DeleteFile(name.c_str()));
        ExpectRefused("DeleteFile", name);
        EXPECT_FALSE(IDOS->Rename(name.c_str(), "SYS:confined-renamed"));
        ExpectRefused("Rename from", name);
    }
    DosWrite(P("victim"), "mine");
    for (const std::string &folder : EscapingFolders()) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(IDOS->Rename(P("victim").c_str(), (folder + "/confined-renamed").c_str()));
        ExpectRefused("Rename to", folder);
        BPTR made = IDOS->CreateDir((folder + "/confined-made").c_str());
        EXPECT_EQ(made, 0);
        if (made) IDOS->UnLock(made);
        ExpectRefused("CreateDir", folder);
        BPTR lock = IDOS->Lock(folder.c_str(), SHARED_LOCK);
        EXPECT_EQ(lock, 0) << "the outside folder could be examined";
        if (lock) IDOS->UnLock(lock);
    }
    EXPECT_EQ(HostRead(H("victim")), "mine");
}

TEST_F(Confinement, NamesTheHostCannotHoldAreNoEntries) {
    const std::string longPart(300, 'a');
    struct Case {
        std::string name;
        LONG lockError, createError;
    } cases[] = {
        {P(".."), ERROR_OBJECT_NOT_FOUND, ERROR_INVALID_COMPONENT_NAME},
        {P("."), ERROR_OBJECT_NOT_FOUND, ERROR_INVALID_COMPONENT_NAME},
        {P(longPart), ERROR_OBJECT_NOT_FOUND, ERROR_INVALID_COMPONENT_NAME},
        {P(longPart + "/x"), ERROR_OBJECT_NOT_FOUND, ERROR_OBJECT_NOT_FOUND},
        {"SYS:/", ERROR_OBJECT_NOT_FOUND, ERROR_OBJECT_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.substr(0, 60));
        EXPECT_EQ(IDOS->Lock(c.name.c_str(), SHARED_LOCK), 0);
        EXPECT_EQ(IDOS->IoErr(), c.lockError);
        EXPECT_EQ(IDOS->Open(c.name.c_str(), MODE_NEWFILE), 0);
        EXPECT_EQ(IDOS->IoErr(), c.createError);
        EXPECT_EQ(IDOS->CreateDir(c.name.c_str()), 0);
        EXPECT_EQ(IDOS->IoErr(), c.createError);
    }
    EXPECT_TRUE(fs::is_empty(host_)) << "nothing was made in the folder";
    // A folder's own parent step still works inside the volume.
    DosWrite(P("kept"), "x");
    BPTR lock = IDOS->Lock((P("kept") + "/").c_str(), SHARED_LOCK);
    EXPECT_NE(lock, 0) << IDOS->IoErr();
    IDOS->UnLock(lock);
}

TEST_F(Confinement, ModulesAreNotLoadedFromOutsideTheTree) {
    const std::string library = outName_ + "/sample.library";
    for (const std::string &name : {"SYS:../" + library, "LIBS:../../" + library, "LIBS:/../" + library,
                                    "SYS:/" + library, std::string("LIBS:outside.library"),
                                    std::string("outside.library")}) {
        SCOPED_TRACE(name);
        Library *lib = IExec->OpenLibrary(name.c_str(), 0);
        EXPECT_EQ(lib, nullptr);
        if (lib) IExec->CloseLibrary(lib);
    }
}

TEST_F(Confinement, TheShellsFileCommandsStayInTheTree) {
    const std::string secret = outName_ + "/secret";
    for (const std::string &line : {"Type SYS:../" + secret, std::string("Type SYS:outfile"), "Delete SYS:../" + secret,
                                    "Delete SYS:C/../../" + secret, "List SYS:../" + outName_,
                                    std::string("List SYS:out")}) {
        SCOPED_TRACE(line);
        auto [rc, out] = RunShell(line);
        EXPECT_GE(rc, RETURN_WARN);
        EXPECT_EQ(out.find("host data"), std::string::npos) << out;
        EXPECT_NE(out.find(": object not found"), std::string::npos) << out;
    }
}

// A link is an object of its folder: Delete removes the link itself (with ALL too, never
// entering it), and what it points to stays, out of the tree or in it.
TEST_F(Confinement, TheShellsDeleteRemovesALinkNotWhatItPointsTo) {
    fs::create_directories(root_ + "/linked");
    HostWrite(root_ + "/linked/kept", "mine");
    fs::create_directory_symlink("linked", root_ + "/inlink");
    const struct {
        const char *line, *link;
    } cases[] = {
        {"Delete SYS:outfile", "outfile"}, {"Delete SYS:out ALL", "out"},        {"Delete SYS:up", "up"},
        {"Delete SYS:forged ALL", "forged"}, {"Delete SYS:inlink ALL", "inlink"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto [rc, out] = RunShell(c.line);
        EXPECT_EQ(rc, RETURN_OK) << out;
        EXPECT_NE(out.find(std::string("SYS:") + c.link + "  Deleted"), std::string::npos) << out;
        EXPECT_FALSE(fs::is_symlink(root_ + "/" + c.link));
    }
    EXPECT_EQ(HostRead(outside_ + "/secret"), kSecret);
    EXPECT_EQ(HostRead(root_ + "/linked/kept"), "mine");
    fs::remove_all(root_ + "/linked");
}

// Ways out that a check of the nearest existing folder let through: a link in the tree
// whose text climbs out behind a folder of the tree ("nx/../../.."), and a path whose real
// form is longer than the host resolves in one piece (links adding 250-byte folders, then
// ".." down past the tree); and a path with ".." behind a part that is not made yet.
void MakeWaysOut(const std::string &root, const std::string &outside) {
    fs::create_directories(root + "/nx");
    std::string climb = "nx";
    for (int i = 0; i < 12; i++) climb += "/..";
    fs::create_symlink(climb + outside + "/made-by-link", root + "/climb");
    const std::string part(250, 'p');
    fs::create_directories(root + "/long/" + part);
    std::string link = "long/l1";
    fs::create_directory_symlink(part, root + "/" + link);
    for (int n = 2; n <= 20; n++) {
        fs::create_directories(root + "/" + link + "/" + part);
        const std::string next = "long/l" + std::to_string(n);
        fs::create_directory_symlink("l" + std::to_string(n - 1) + "/" + part, root + "/" + next);
        link = next;
    }
    fs::create_symlink("loop-b", root + "/loop-a");
    fs::create_symlink("loop-a", root + "/loop-b");
}

// A path down the long chain (20 folders of 250 bytes) and 80 steps back up, then to the
// outside folder.
std::string PastTheHostsLength(const std::string &root, const std::string &outside) {
    std::string path = root + "/long/l20";
    for (int i = 0; i < 80; i++) path += "/..";
    return path + outside + "/secret";
}

// What a runtime of the host's own opens by host path is checked against the volumes'
// folders, links followed part by part.
TEST_F(Confinement, HostPathsInTheTreeAreToldFromPathsOutside) {
    MakeWaysOut(root_, outside_);
    const struct {
        std::string path;
        bool inTree;
    } cases[] = {
        {root_ + "/climb", false},
        {PastTheHostsLength(root_, outside_), false},
        {root_ + "/not-made-yet/../../" + outName_ + "/secret", false},
        {root_ + "/not-made-yet/deeper/file", true},
        {root_ + "/long/l20", true},
        {root_ + "/loop-a", false},
        {root_ + "/nx/../Libs", true},
        {root_ + "/Libs", true},
        {root_ + "/not-made-yet/file", true},
        {tavro::HostPath("RAM:") + "/file", true}, // a volume of its own, beside the tree
        {outside_ + "/secret", false},
        {root_ + "/outfile", false},
        {root_ + "/out/secret", false},
        {root_ + "/up/" + outName_, false},
        {root_ + "/../" + outName_ + "/secret", false},
        {root_ + "/forged", false},
        {"", false},
    };
    for (const auto &c : cases) EXPECT_EQ(tavro::HostPathInTree(c.path.c_str()) != 0, c.inTree) << c.path;
}

// Where a call on a host path acts: the folder holding its last part and that part,
// reached from the volume's folder with every link read along the way. The place is
// checked against the host's own idea of the object (its device and inode).
TEST_F(Confinement, HostPlacesAreResolvedPartByPartInsideTheTree) {
    MakeWaysOut(root_, outside_);
    fs::create_directories(root_ + "/linked");
    HostWrite(root_ + "/linked/kept", "mine");
    fs::create_directory_symlink("linked", root_ + "/inlink");
    const struct {
        std::string path;
        bool follow;
        LONG error;
        std::string object; // the host path of what the place names; "" for a name to be made
    } cases[] = {
        {root_ + "/Libs", true, 0, root_ + "/Libs"},
        {root_, true, 0, root_},
        {root_ + "/inlink/kept", true, 0, root_ + "/linked/kept"},
        {root_ + "/inlink", false, 0, root_ + "/inlink"},
        {root_ + "/outfile", false, 0, root_ + "/outfile"}, // the link itself
        {root_ + "/nx/../not-made-yet", true, 0, ""},
        {root_ + "/outfile", true, EACCES, ""},
        {root_ + "/out/secret", true, EACCES, ""},
        {root_ + "/up/" + outName_, true, EACCES, ""},
        {root_ + "/forged", true, EACCES, ""},
        {root_ + "/climb", true, EACCES, ""},
        {PastTheHostsLength(root_, outside_), true, EACCES, ""},
        {root_ + "/../" + outName_ + "/secret", true, EACCES, ""},
        {outside_ + "/secret", true, EACCES, ""},
        {root_ + "/not-made-yet/file", true, ENOENT, ""},
        {root_ + "/linked/kept/x", true, ENOTDIR, ""},
        {root_ + "/loop-a", true, ELOOP, ""},
        {root_ + "/" + std::string(300, 'n'), true, ENAMETOOLONG, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.substr(0, 200));
        LONG folder = -1;
        char name[256] = "";
        EXPECT_EQ(tavro::HostPlaceInTree(c.path.c_str(), c.follow, &folder, name, sizeof name), c.error);
        if (c.error) {
            EXPECT_EQ(folder, -1);
            continue;
        }
        ASSERT_GE(folder, 0);
        struct stat placed, host;
        const int found = fstatat(int(folder), name, &placed, AT_SYMLINK_NOFOLLOW);
        if (c.object.empty()) {
            EXPECT_NE(found, 0) << name << " is to be made";
        } else {
            ASSERT_EQ(found, 0) << name;
            ASSERT_EQ(lstat(c.object.c_str(), &host), 0);
            EXPECT_EQ(placed.st_ino, host.st_ino);
            EXPECT_EQ(placed.st_dev, host.st_dev);
        }
        close(int(folder));
    }
    fs::remove_all(root_ + "/linked");
}

} // namespace
