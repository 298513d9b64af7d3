// dos files: writing, reading back through dos and the host, buffered calls, positions,
// sizes, names and the protection and sharing rules of opens.
#include "dos_fixture.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

class DosFiles : public DosTest {};

std::string ReadAll(BPTR fh) {
    std::string out;
    char buf[7]; // small on purpose: reads cross the buffer's edges
    LONG n;
    while ((n = IDOS->Read(fh, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    EXPECT_EQ(n, 0);
    return out;
}

TEST_F(DosFiles, AFileWrittenThroughDosReadsBackOnTheHostAndThroughDos) {
    const std::string text = "first line\nsecond line\n\x01\xff binary\n";
    BPTR fh = IDOS->Open(P("notes.txt").c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(IDOS->Write(fh, text.data(), LONG(text.size())), LONG(text.size()));
    EXPECT_EQ(IDOS->Close(fh), DOSTRUE);
    EXPECT_EQ(HostRead(H("notes.txt")), text);

    fh = IDOS->Open(P("NOTES.TXT").c_str(), MODE_OLDFILE); // names match without regard to case
    ASSERT_NE(fh, 0);
    EXPECT_EQ(ReadAll(fh), text);
    EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_BEGINNING), LONG(text.size()));
    char line[64];
    EXPECT_STREQ(IDOS->FGets(fh, line, sizeof line), "first line\n");
    EXPECT_STREQ(IDOS->FGets(fh, line, 7), "second"); // len - 1 characters at most
    EXPECT_STREQ(IDOS->FGets(fh, line, sizeof line), " line\n");
    EXPECT_EQ(IDOS->FGetC(fh), 1);
    EXPECT_EQ(IDOS->FGetC(fh), 0xff);
    EXPECT_NE(IDOS->UnGetC(fh, -1), DOSFALSE);
    EXPECT_EQ(IDOS->FGetC(fh), 0xff);
    EXPECT_STREQ(IDOS->FGets(fh, line, sizeof line), " binary\n");
    EXPECT_EQ(IDOS->FGets(fh, line, sizeof line), nullptr);
    EXPECT_EQ(IDOS->FGetC(fh), -1);
    EXPECT_EQ(IDOS->IoErr(), 0); // the end is not an error
    IDOS->Close(fh);
}

TEST_F(DosFiles, BufferedAndPlainCallsMixInOrder) {
    BPTR fh = IDOS->Open(P("mix").c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(IDOS->FPutC(fh, 'a'), 'a');
    EXPECT_EQ(IDOS->FPuts(fh, "bc"), 0);
    EXPECT_EQ(IDOS->Write(fh, "D", 1), 1); // the buffered "abc" goes out first
    EXPECT_EQ(IDOS->FWrite(fh, "efgh", 2, 2), 2u);
    EXPECT_EQ(IDOS->FPrintf(fh, "%ld-%s", 42, ULONG("x")), 4);
    EXPECT_EQ(IDOS->Seek(fh, 1, OFFSET_BEGINNING), 12); // the old position counts buffered output
    EXPECT_EQ(IDOS->FGetC(fh), 'b');
    char two[2];
    EXPECT_EQ(IDOS->Read(fh, two, 2), 2); // takes up after the buffered read
    EXPECT_EQ(std::string(two, 2), "cD");
    EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_CURRENT), 4);
    EXPECT_EQ(IDOS->FPuts(fh, "E"), 0); // overwrites at the caller's position, not the read-ahead's
    IDOS->Close(fh);
    EXPECT_EQ(HostRead(H("mix")), "abcDEfgh42-x");
}

TEST_F(DosFiles, SeekReturnsTheOldPositionAndRefusesBeyondTheEnds) {
    DosWrite(P("ten"), "0123456789");
    BPTR fh = IDOS->Open(P("ten").c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(IDOS->Seek(fh, 4, OFFSET_BEGINNING), 0);
    EXPECT_EQ(IDOS->Seek(fh, -2, OFFSET_END), 4);
    EXPECT_EQ(IDOS->FGetC(fh), '8');
    EXPECT_EQ(IDOS->Seek(fh, 1, OFFSET_END), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_SEEK_ERROR);
    EXPECT_EQ(IDOS->Seek(fh, -1, OFFSET_BEGINNING), -1);
    EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_CURRENT), 9); // a refused seek leaves the position
    EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_END), 9);
    char buf[4];
    EXPECT_EQ(IDOS->Read(fh, buf, 4), 0); // at the end reads give nothing
    IDOS->Close(fh);
}

// Files past 2 and 4 GiB (sparse on the host): positions are kept whole, a 32-bit answer
// that cannot hold one is -1 with "object too large" (the call has done its work), and
// the 64-bit size stays whole.
TEST_F(DosFiles, PositionsPastTheThirtyTwoBitAnswersAreKeptWhole) {
    constexpr int64_t kGiB = int64_t(1) << 30;
    auto make = [&](const char *name, int64_t size, int64_t markAt) {
        std::filesystem::path path = H(name);
        HostWrite(path, "");
        std::filesystem::resize_file(path, uintmax_t(size));
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(markAt);
        f.put('M');
        return P(name);
    };
    // "answer/IoErr" of a call.
    auto answer = [](auto call) {
        IDOS->SetIoErr(0);
        LONG got = call();
        return std::to_string(got) + "/" + std::to_string(IDOS->IoErr());
    };
    auto seek = [&](BPTR fh, LONG pos, LONG mode) { return answer([=] { return IDOS->Seek(fh, pos, mode); }); };
    auto setSize = [&](BPTR fh, LONG pos, LONG mode) { return answer([=] { return IDOS->SetFileSize(fh, pos, mode); }); };
    const std::string tooLarge = "-1/" + std::to_string(ERROR_OBJECT_TOO_LARGE);

    // 4 GiB + 62: the position at the end is not answered wrapped (as 62), and a write
    // there appends; setting the size to the current position keeps the file.
    const int64_t big = 4 * kGiB + 62;
    std::string name = make("big", big, big - 1);
    BPTR fh = IDOS->Open(name.c_str(), MODE_READWRITE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(seek(fh, 0, OFFSET_END), "0/0");
    EXPECT_EQ(seek(fh, 0, OFFSET_CURRENT), tooLarge);
    EXPECT_EQ(IDOS->Write(fh, "tail", 4), 4);
    EXPECT_EQ(IDOS->GetFileSize(fh), big + 4);
    EXPECT_EQ(setSize(fh, 0, OFFSET_CURRENT), tooLarge);
    EXPECT_EQ(IDOS->GetFileSize(fh), big + 4);
    EXPECT_EQ(setSize(fh, 10, OFFSET_BEGINNING), "10/0");
    EXPECT_EQ(seek(fh, 0, OFFSET_CURRENT), "10/0") << "a cut file's position moves to its end";
    IDOS->Close(fh);
    EXPECT_EQ(std::filesystem::file_size(H("big")), 10u);

    // 6 GiB: a step back of almost 2 GiB from the end, and the steps from there.
    const int64_t huge = 6 * kGiB, mark = huge - 0x7FFFFFFF;
    name = make("huge", huge, mark);
    fh = IDOS->Open(name.c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(seek(fh, 0, OFFSET_END), "0/0");
    EXPECT_EQ(seek(fh, -0x7FFFFFFF, OFFSET_CURRENT), tooLarge);
    EXPECT_EQ(IDOS->FGetC(fh), 'M') << "the step landed at 6 GiB - (2^31 - 1)";
    EXPECT_EQ(seek(fh, 0x7FFFFFFF, OFFSET_CURRENT), "-1/" + std::to_string(ERROR_SEEK_ERROR)) << "past the end";
    EXPECT_EQ(seek(fh, 0x7FFFFFFE, OFFSET_CURRENT), tooLarge);
    EXPECT_EQ(IDOS->FGetC(fh), -1) << "at the end";
    EXPECT_EQ(seek(fh, 5, OFFSET_BEGINNING), tooLarge);
    EXPECT_EQ(seek(fh, 0, OFFSET_CURRENT), "5/0");
    EXPECT_EQ(seek(fh, 0x7FFFFFFF, OFFSET_BEGINNING), "5/0");
    EXPECT_EQ(seek(fh, 0, OFFSET_CURRENT), "2147483647/0") << "the last position a 32-bit answer holds";
    EXPECT_EQ(IDOS->GetFileSize(fh), huge);
    IDOS->Close(fh);
}

TEST_F(DosFiles, FileSizeGrowsAndShrinks) {
    DosWrite(P("size"), "abcdef");
    BPTR fh = IDOS->Open(P("size").c_str(), MODE_READWRITE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(IDOS->GetFileSize(fh), 6);
    EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_END), 0);
    EXPECT_EQ(IDOS->SetFileSize(fh, 2, OFFSET_BEGINNING), 2);
    EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_CURRENT), 2); // a position past the new end moves to it
    EXPECT_EQ(IDOS->SetFileSize(fh, 3, OFFSET_END), 5);
    EXPECT_EQ(IDOS->SetFileSize(fh, -6, OFFSET_END), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_SEEK_ERROR);
    IDOS->Close(fh);
    EXPECT_EQ(HostRead(H("size")), std::string("ab\0\0\0", 5));
}

TEST_F(DosFiles, ANewFileOpenOfAFileInUseFailsWithoutTruncatingIt) {
    DosWrite(P("source"), "keep me");
    BPTR reader = IDOS->Open(P("source").c_str(), MODE_OLDFILE);
    ASSERT_NE(reader, 0);
    BPTR second = IDOS->Open(P("source").c_str(), MODE_OLDFILE); // readers share
    EXPECT_NE(second, 0);
    EXPECT_EQ(IDOS->Open(P("Source").c_str(), MODE_NEWFILE), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    EXPECT_EQ(HostRead(H("source")), "keep me");
    IDOS->Close(second);
    IDOS->Close(reader);

    BPTR writer = IDOS->Open(P("source").c_str(), MODE_NEWFILE);
    ASSERT_NE(writer, 0);
    EXPECT_EQ(IDOS->Open(P("source").c_str(), MODE_OLDFILE), 0); // a new file is exclusive
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    EXPECT_EQ(IDOS->Lock(P("source").c_str(), SHARED_LOCK), 0);
    IDOS->Close(writer);
    EXPECT_EQ(HostRead(H("source")), "");
}

// Memory running out at each step of creating a file leaves no file behind.
TEST_F(DosFiles, ANewFileThatFailsToOpenIsNotLeftBehind) {
    for (long n = 0;; n++) {
        tavro::FailAllocationAfter(n);
        BPTR fh = IDOS->Open(P("fresh").c_str(), MODE_NEWFILE);
        const bool failedInside = !tavro::AllocationFailurePending();
        tavro::FailAllocationAfter(-1);
        if (fh) {
            IDOS->Close(fh);
            EXPECT_FALSE(failedInside) << n;
            break;
        }
        EXPECT_FALSE(std::ifstream(H("fresh")).good()) << "after failing at allocation " << n;
    }
}

TEST_F(DosFiles, OpenFailuresGiveTheirErrorCodes) {
    IDOS->UnLock(IDOS->CreateDir(P("folder").c_str()));
    struct Case {
        std::string name;
        LONG mode;
        LONG error;
    } cases[] = {
        {P("missing"), MODE_OLDFILE, ERROR_OBJECT_NOT_FOUND},
        {P("nowhere/new"), MODE_NEWFILE, ERROR_OBJECT_NOT_FOUND},
        {P("folder"), MODE_OLDFILE, ERROR_OBJECT_WRONG_TYPE},
        {P("folder"), MODE_NEWFILE, ERROR_OBJECT_WRONG_TYPE},
        {"NOSUCHVOLUME:file", MODE_OLDFILE, ERROR_DEVICE_NOT_MOUNTED},
        {P("x"), 999, ERROR_ACTION_NOT_KNOWN},
    };
    Process *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    APTR window = me->pr_WindowPtr;
    me->pr_WindowPtr = reinterpret_cast<APTR>(-1); // no requester for the unknown volume
    for (const auto &c : cases) {
        EXPECT_EQ(IDOS->Open(c.name.c_str(), c.mode), 0) << c.name;
        EXPECT_EQ(IDOS->IoErr(), c.error) << c.name;
    }
    me->pr_WindowPtr = window;

    // With every file descriptor of the host in use, an open answers a shortage, says
    // which in the log, and leaves no new file behind.
    HostWrite(H("there"), "x");
    tavro::DebugCapture(true);
    tavro::DebugTake();
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    rlimit few = limit;
    few.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256); // so that they are soon all taken
    setrlimit(RLIMIT_NOFILE, &few);
    std::vector<int> held;
    for (int fd; (fd = dup(0)) >= 0;) held.push_back(fd);
    const int dupError = errno;
    BPTR old = IDOS->Open(P("there").c_str(), MODE_OLDFILE);
    LONG oldError = IDOS->IoErr();
    BPTR fresh = IDOS->Open(P("fresh").c_str(), MODE_NEWFILE);
    LONG freshError = IDOS->IoErr();
    for (int fd : held) close(fd);
    setrlimit(RLIMIT_NOFILE, &limit);
    const std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    ASSERT_EQ(dupError, EMFILE);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(oldError, ERROR_NO_FREE_STORE);
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(freshError, ERROR_NO_FREE_STORE);
    EXPECT_FALSE(std::filesystem::exists(H("fresh")));
    EXPECT_NE(log.find("no file descriptor left"), std::string::npos) << log;
    IDOS->Close(old);
    IDOS->Close(fresh);
}

TEST_F(DosFiles, ProtectionBitsAreEnforced) {
    DosWrite(P("secret"), "s");
    DosWrite(P("frozen"), "f");
    ASSERT_EQ(IDOS->SetProtection(P("secret").c_str(), FIBF_READ), DOSTRUE);
    ASSERT_EQ(IDOS->SetProtection(P("frozen").c_str(), FIBF_WRITE), DOSTRUE);
    EXPECT_EQ(IDOS->Open(P("secret").c_str(), MODE_OLDFILE), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_READ_PROTECTED);
    EXPECT_EQ(IDOS->Open(P("frozen").c_str(), MODE_NEWFILE), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_WRITE_PROTECTED);
    BPTR fh = IDOS->Open(P("frozen").c_str(), MODE_OLDFILE); // reading is allowed
    ASSERT_NE(fh, 0);
    EXPECT_EQ(IDOS->FGetC(fh), 'f');
    EXPECT_EQ(IDOS->Write(fh, "x", 1), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_WRITE_PROTECTED);
    EXPECT_EQ(IDOS->FPuts(fh, "x"), -1);
    EXPECT_EQ(IDOS->SetFileSize(fh, 0, OFFSET_BEGINNING), -1);
    IDOS->Close(fh);
    EXPECT_EQ(HostRead(H("frozen")), "f");
}

TEST_F(DosFiles, NamesAndLocksOfAnOpenFile) {
    DosWrite(P("Report.TXT"), "12345");
    BPTR fh = IDOS->Open(P("report.txt").c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    char name[128];
    ASSERT_EQ(IDOS->NameFromFH(fh, name, sizeof name), DOSTRUE);
    EXPECT_EQ(std::string(name), "RAM:" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                     "/Report.TXT"); // the case the file was made with
    EXPECT_EQ(IDOS->NameFromFH(fh, name, 8), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_LINE_TOO_LONG);

    FileInfoBlock fib;
    ASSERT_EQ(IDOS->ExamineFH(fh, &fib), DOSTRUE);
    EXPECT_STREQ(fib.fib_FileName, "Report.TXT");
    EXPECT_EQ(fib.fib_Size, 5);
    EXPECT_EQ(fib.fib_DirEntryType, ST_FILE);

    BPTR dup = IDOS->DupLockFromFH(fh);
    BPTR parent = IDOS->ParentOfFH(fh);
    BPTR dir = IDOS->Lock(dir_.c_str(), SHARED_LOCK);
    EXPECT_EQ(IDOS->SameLock(parent, dir), LOCK_SAME);
    IDOS->Close(fh);
    // A file opened from a lock takes the lock over.
    BPTR again = IDOS->OpenFromLock(dup);
    ASSERT_NE(again, 0);
    char buf[8] = {};
    EXPECT_EQ(IDOS->Read(again, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "12345");
    IDOS->Close(again);
    EXPECT_EQ(IDOS->OpenFromLock(dir), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_WRONG_TYPE);
    IDOS->UnLock(dir);
    IDOS->UnLock(parent);
}

} // namespace
