// clipboard.device reached by name: clips written in chunks and made current, read back
// to the end, clip IDs, and what tests see of a unit from the host.
#include <system_fixture.h>
#include <devices/clipboard.h>
#include <tavro/clipboard_host.h>
#include <cstring>
#include <string>

using tavro::testing::SystemTest;

namespace {

// Requests made through Open share one reply port and are recorded in opened_, so a test can open
// more units without closing them itself.
class Clipboard : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
        req_ = Open(PRIMARY_CLIP);
        ASSERT_NE(req_, nullptr);
    }
    void TearDown() override {
        for (IOClipReq *r : opened_) {
            IExec->CloseDevice(reinterpret_cast<IORequest *>(r));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(r));
        }
        // The port goes last because the requests reply to it.
        IExec->DeleteMsgPort(port_);
        SystemTest::TearDown();
    }
    // Returns null on failure, with the request already deleted, so TearDown closes only requests
    // that did open.
    IOClipReq *Open(ULONG unit) {
        auto *r = reinterpret_cast<IOClipReq *>(IExec->CreateIORequest(port_, sizeof(IOClipReq)));
        if (!r) return nullptr;
        if (IExec->OpenDevice(CLIPBOARDNAME, unit, reinterpret_cast<IORequest *>(r), 0) != 0) {
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(r));
            return nullptr;
        }
        opened_.push_back(r);
        return r;
    }
    // Leaves io_Offset and io_ClipID as the last command set them, which is what lets chunks
    // follow on. Callers starting afresh have to zero both.
    static BYTE Do(IOClipReq *r, UWORD command, const void *data = nullptr, ULONG length = 0) {
        r->io_Command = command;
        r->io_Data = static_cast<STRPTR>(const_cast<void *>(data));
        r->io_Length = length;
        return IExec->DoIO(reinterpret_cast<IORequest *>(r));
    }
    // Writes the text as a new clip in chunks of the given size and makes it current.
    LONG WriteClip(IOClipReq *r, const std::string &text, size_t chunk) {
        r->io_Offset = 0;
        r->io_ClipID = 0;
        // The text must not be empty: with no write there would be no pending clip, and the
        // CMD_UPDATE below would fail with ID 0.
        for (size_t at = 0; at < text.size(); at += chunk) {
            size_t n = std::min(chunk, text.size() - at);
            EXPECT_EQ(Do(r, CMD_WRITE, text.data() + at, ULONG(n)), 0);
            EXPECT_EQ(r->io_Actual, n);
            EXPECT_EQ(r->io_Offset, at + n) << "the offset moves on by what was written";
        }
        EXPECT_EQ(Do(r, CMD_UPDATE), 0);
        return r->io_ClipID;
    }
    // Reads the current clip to its end in chunks.
    std::string ReadClip(IOClipReq *r, ULONG chunk, LONG *id = nullptr) {
        std::string out;
        r->io_Offset = 0;
        r->io_ClipID = 0;
        // Bounds the chunk size callers may pass: the device is told chunk, not the size of this
        // buffer.
        char buf[64];
        for (;;) {
            EXPECT_EQ(Do(r, CMD_READ, buf, chunk), 0);
            if (r->io_Actual == 0) break;
            out.append(buf, r->io_Actual);
        }
        if (id) *id = r->io_ClipID;
        return out;
    }

    MsgPort *port_ = nullptr;
    IOClipReq *req_ = nullptr;
    std::vector<IOClipReq *> opened_;
};

TEST_F(Clipboard, AWrittenClipIsReadBackWholeAndSeenFromTheHost) {
    // The length is given because the text holds zero bytes; without it the string would end after
    // "FORM". Its 24 bytes go out as four chunks of 5 and one of 4, and come back as three of 7
    // and one of 3.
    const std::string text("FORM\0\0\0\x0c" "FTXTCHRS\0\0\0\x03" "abc\0", 24);
    LONG id = WriteClip(req_, text, 5);
    EXPECT_GT(id, 0);
    EXPECT_EQ(tavro::ClipboardContents(PRIMARY_CLIP), text);
    EXPECT_EQ(tavro::ClipboardClipID(PRIMARY_CLIP), id);
    LONG readId = 0;
    EXPECT_EQ(ReadClip(req_, 7, &readId), text);
    EXPECT_EQ(readId, id);

    // Reading with no buffer skips; the next write gets a new ID.
    req_->io_Offset = 0;
    req_->io_ClipID = 0;
    ASSERT_EQ(Do(req_, CMD_READ, nullptr, 20), 0);
    EXPECT_EQ(req_->io_Actual, 20u);
    EXPECT_EQ(req_->io_Offset, 20u);
    LONG next = WriteClip(req_, "second", 64);
    EXPECT_NE(next, id);
    ASSERT_EQ(Do(req_, CBD_CURRENTREADID), 0);
    EXPECT_EQ(req_->io_ClipID, next);
    ASSERT_EQ(Do(req_, CBD_CURRENTWRITEID), 0);
    EXPECT_EQ(req_->io_ClipID, next);
}

TEST_F(Clipboard, AClipBecomesCurrentOnlyWhenItsWriteIsUpdated) {
    WriteClip(req_, "old", 3);
    req_->io_Offset = 0;
    req_->io_ClipID = 0;
    ASSERT_EQ(Do(req_, CMD_WRITE, "new", 3), 0);
    LONG writing = req_->io_ClipID;
    // Uses a second request, as ReadClip resets the offset and ID, and req_ still has to finish
    // its write.
    EXPECT_EQ(ReadClip(Open(PRIMARY_CLIP), 16), "old") << "the write is not finished";
    req_->io_ClipID = writing + 100;
    EXPECT_EQ(Do(req_, CMD_UPDATE), CBERR_OBSOLETEID);
    // The refused update left the pending clip in place, so the right ID still completes it.
    req_->io_ClipID = writing;
    EXPECT_EQ(Do(req_, CMD_UPDATE), 0);
    EXPECT_EQ(tavro::ClipboardContents(), "new");
    EXPECT_EQ(Do(req_, CMD_UPDATE), CBERR_OBSOLETEID) << "once only";

    // A read that began on a clip since replaced is told so.
    req_->io_ClipID = writing - 1;
    req_->io_Offset = 0;
    char buf[4];
    EXPECT_EQ(Do(req_, CMD_READ, buf, 4), CBERR_OBSOLETEID);
}

TEST_F(Clipboard, UnitsAreSeparateAndBadRequestsAreRefused) {
    IOClipReq *other = Open(7);
    ASSERT_NE(other, nullptr);
    WriteClip(req_, "zero", 4);
    WriteClip(other, "seven", 2);
    EXPECT_EQ(tavro::ClipboardContents(0), "zero");
    EXPECT_EQ(tavro::ClipboardContents(7), "seven");
    // Units run from 0 to 255, so this is the first one out of range.
    EXPECT_EQ(Open(256), nullptr);

    req_->io_Offset = 0;
    req_->io_ClipID = 0;
    EXPECT_EQ(Do(req_, CMD_WRITE, nullptr, 4), IOERR_BADADDRESS);
    EXPECT_EQ(Do(req_, CMD_CLEAR), IOERR_NOCMD);
    // The refused write did start a pending clip, but the current one changes only on CMD_UPDATE.
    EXPECT_EQ(tavro::ClipboardContents(0), "zero") << "nothing was lost";
}

TEST_F(Clipboard, ProgramsReadWhatTheHostPuts) {
    // Unit 3 has not been opened yet: the host can fill a unit before any program uses it.
    LONG id = tavro::SetClipboardContents(3, "from the host");
    IOClipReq *r = Open(3);
    LONG readId = 0;
    EXPECT_EQ(ReadClip(r, 4, &readId), "from the host");
    EXPECT_EQ(readId, id);
    // A quick request is done at once and not replied.
    r->io_Command = CBD_CURRENTREADID;
    r->io_Flags = IOF_QUICK;
    // BeginIO is called directly because DoIO would hide whether a reply was sent. The flag still
    // being set tells the caller that the request is finished, and the empty port shows that no
    // message followed.
    IExec->BeginIO(reinterpret_cast<IORequest *>(r));
    EXPECT_TRUE(r->io_Flags & IOF_QUICK);
    EXPECT_EQ(IExec->GetMsg(port_), nullptr);
}

} // namespace
