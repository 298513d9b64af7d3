// A recursive walk by directory listings over a tree the test makes (5,000 entries, 20
// levels, soft links, unreadable entries) finds exactly what the host's find lists.
#include "lib_fixture.h"
#include "../host/host_dir.h"
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace classlib;

namespace {

std::string Name(const char *prefix, int i) { return prefix + std::to_string(i); }

// Directories end in "/"; links count as what they point at and are walked into.
void Walk(const std::string &relative, std::set<std::string> &seen, int depth) {
    ASSERT_LT(depth, 64) << relative;
    std::vector<std::string> subdirs;
    {
        cHostDir dir;
        dir.init();
        // Forced, so a read-protected directory is listed too (its protection comes back at close).
        ASSERT_TRUE(dir.open(("Work:/" + relative).c_str(), true, true)) << relative;
        auto list = dir.makeEntryList();
        for (bool on = list->gotoFirst(kAnyEntry); on; on = list->gotoNext(kAnyEntry)) {
            std::string entry = relative + list->infoName();
            EXPECT_TRUE(seen.insert(entry).second) << entry;
            if (entry.back() == '/') subdirs.push_back(entry);
        }
        dir.close();
    }
    for (const std::string &sub : subdirs) Walk(sub, seen, depth + 1);
}

} // namespace

class DirWalk : public LibTest {};

TEST_F(DirWalk, ListingsGiveWhatFindLists) {
    namespace fs = std::filesystem;
    std::string level = host_;
    for (int depth = 0; depth < 20; ++depth) {
        for (int s = 0; s < 12; ++s) {
            std::string sub = level + "/" + Name("s", s);
            fs::create_directory(sub);
            for (int f = 0; f < 20; ++f) HostWrite(sub + "/" + Name("file", f), "x");
        }
        HostWrite(level + "/" + Name("top", depth), "level file");
        level += "/" + Name("d", depth);
        fs::create_directory(level);
    }
    fs::create_directory_symlink("d0/s3", H("linkdir"));
    fs::create_symlink("nowhere", H("dangling"));
    fs::create_symlink("d0/top1", H("linkfile"));
    fs::create_directory_symlink("s4", H("d0/d1/sibling"));
    chmod(H("d0/s1/file0").c_str(), 0);
    chmod(H("d0/s2").c_str(), 0);

    std::string listing = host_ + ".find";
    std::string command = "find -L '" + host_ + "' -mindepth 1 -type d -printf '%P/\\n' -o -printf '%P\\n' > '" + listing + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the host's find is needed: " << command;
    std::set<std::string> expected;
    std::istringstream lines(HostRead(listing));
    for (std::string line; std::getline(lines, line);) expected.insert(line);
    fs::remove(listing);
    ASSERT_GT(expected.size(), 5000u);
    ASSERT_TRUE(expected.count("d0/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13/d14/d15/d16/d17/d18/d19/"));

    std::set<std::string> seen;
    Walk("", seen, 0);
    EXPECT_EQ(seen.size(), expected.size());
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), seen.begin(), seen.end(), std::back_inserter(missing));
    std::set_difference(seen.begin(), seen.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << missing.front();
    EXPECT_TRUE(extra.empty()) << extra.size() << " extra, first " << extra.front();
    // Protection removed for the walk is back.
    struct stat st{};
    ASSERT_EQ(stat(H("d0/s2").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0u);
}
