// bz2.library loaded by name: what it compresses is byte for byte what the host's bzip2
// makes, it restores the host's streams, and damaged or short input gives the
// compressor's errors.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <interfaces/bz2.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using tavro::testing::InstallModule;
using tavro::testing::SystemTest;

namespace {

using Bytes = std::vector<char>;

// A missing file is reported by name but does not stop the test; the result is then empty.
Bytes ReadFixture(const std::string &name) {
    std::ifstream in(std::string(BZ2_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Cases() {
    std::ifstream in(std::string(BZ2_FIXTURES) + "/cases.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// Installs the module once for the suite, but opens and closes the library around each test,
// inside the base fixture's own setup and teardown. The two stream helpers run a whole init, work
// and end cycle on a private copy of the input, since next_in wants writable memory.
class Bz2 : public SystemTest {
protected:
    static void SetUpTestSuite() { InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library"); }
    void SetUp() override {
        SystemTest::SetUp();
        lib_.open(BZ2LIBNAME, BZ2LIBVERSION);
        // A fatal failure in SetUp skips the test body, so the tests can use bz_ without checking
        // it.
        ASSERT_NE(lib_.library(), nullptr);
        bz_ = lib_.get();
        ASSERT_NE(bz_, nullptr);
    }
    void TearDown() override {
        lib_.close();
        SystemTest::TearDown();
    }

    // Compresses in one BZ_FINISH call, as the toolkit's data store does.
    Bytes CompressStream(Bytes in, int blockSize) {
        // The zeroed record leaves bzalloc and bzfree null, which selects the library's default
        // allocator.
        BZ2Stream s{};
        EXPECT_EQ(bz_->BZ2_bzCompressInit(&s, blockSize, 0, 0), BZ_OK);
        // Incompressible data grows a little, so there is room for one percent and 600 bytes more:
        // 1000 bytes of input get 1610. With less, the single BZ_FINISH call might not reach the
        // end.
        Bytes out(in.size() + in.size() / 100 + 600);
        s.next_in = in.data();
        s.avail_in = ULONG(in.size());
        s.next_out = out.data();
        s.avail_out = ULONG(out.size());
        EXPECT_EQ(bz_->BZ2_bzCompress(&s, BZ_FINISH), BZ_STREAM_END);
        // The low word is enough for fixtures below 4 GiB.
        out.resize(s.total_out_lo32);
        EXPECT_EQ(s.total_in_lo32, in.size());
        EXPECT_EQ(bz_->BZ2_bzCompressEnd(&s), BZ_OK);
        return out;
    }

    // Decompresses into exactly `room` bytes in one call; returns the call's result.
    LONG DecompressStream(Bytes in, size_t room, Bytes *out, LONG small) {
        BZ2Stream s{};
        EXPECT_EQ(bz_->BZ2_bzDecompressInit(&s, 0, small), BZ_OK);
        out->assign(room, 0);
        s.next_in = in.data();
        s.avail_in = ULONG(in.size());
        s.next_out = out->data();
        s.avail_out = ULONG(room);
        LONG rc = bz_->BZ2_bzDecompress(&s);
        // Keeps only the bytes really written, so a caller can see how far a failed or short call
        // got.
        out->resize(s.total_out_lo32);
        // Ending must succeed after a data error too, as the state is still allocated then.
        EXPECT_EQ(bz_->BZ2_bzDecompressEnd(&s), BZ_OK);
        return rc;
    }

    tavro::LibraryInterface<BZ2IFace> lib_;
    BZ2IFace *bz_ = nullptr;
};

TEST_F(Bz2, StreamsAreTheHostsBytesBothWays) {
    for (const std::string &name : Cases()) {
        Bytes raw = ReadFixture(name + ".raw");
        for (int block : {1, 9}) {
            SCOPED_TRACE(name + " at block size " + std::to_string(block));
            Bytes host = ReadFixture(name + "." + std::to_string(block) + ".bz2");
            EXPECT_EQ(CompressStream(raw, block), host);
            // 1 selects the slower decoder that needs less memory; both must give the same bytes.
            for (LONG small : {0, 1}) {
                Bytes back;
                // The room is exactly the raw size, so the end must be recognised without a spare
                // output byte.
                EXPECT_EQ(DecompressStream(host, raw.size(), &back, small), BZ_STREAM_END);
                EXPECT_EQ(back, raw);
            }
        }
    }
}

TEST_F(Bz2, BuffersAreTheHostsBytesBothWays) {
    for (const std::string &name : Cases()) {
        SCOPED_TRACE(name);
        Bytes raw = ReadFixture(name + ".raw");
        raw.reserve(1); // an empty input still has an address
        Bytes host = ReadFixture(name + ".9.bz2");
        Bytes packed(raw.size() + raw.size() / 100 + 600);
        // Goes in as the room available and comes back as the length used, hence the resize
        // afterwards.
        ULONG n = ULONG(packed.size());
        ASSERT_EQ(bz_->BZ2_bzBuffToBuffCompress(packed.data(), &n, raw.data(), ULONG(raw.size()), 9, 0, 0), BZ_OK);
        packed.resize(n);
        EXPECT_EQ(packed, host);
        // The extra byte gives an empty case a buffer with an address; the library refuses a null
        // destination.
        Bytes back(raw.size() + 1);
        n = ULONG(back.size());
        ASSERT_EQ(bz_->BZ2_bzBuffToBuffDecompress(back.data(), &n, host.data(), ULONG(host.size()), 0, 0), BZ_OK);
        back.resize(n);
        EXPECT_EQ(back, raw);
    }
}

// What a caller sees for input it must refuse: the exact size accepted, one byte of room
// less refused, and damaged or cut streams reported, never read past.
TEST_F(Bz2, ShortRoomAndDamagedStreamsAreErrors) {
    Bytes raw = ReadFixture("text.raw");
    Bytes host = ReadFixture("text.1.bz2");
    Bytes out;
    // With one byte too few the stream call stops at BZ_OK and could go on with more room. The
    // buffer call cannot go on, so the same shortage is BZ_OUTBUFF_FULL at the end of this test.
    EXPECT_EQ(DecompressStream(host, raw.size() - 1, &out, 1), BZ_OK) << "output full is not the end";
    EXPECT_EQ(out.size(), raw.size() - 1);

    Bytes badMagic = host;
    badMagic[0] = 'X';
    Bytes badCheck = host; // the first block's checksum follows "BZh1" and the block mark
    // The header takes bytes 0 to 3 and the block mark bytes 4 to 9, so byte 10 is the first of
    // the checksum. One flipped bit leaves the data decodable but the check wrong.
    badCheck[10] ^= 0x01;
    Bytes cut(host.begin(), host.begin() + host.size() / 2);
    struct Case {
        const char *name;
        Bytes stream;
        LONG buffer; // what the buffer call answers
    } cases[] = {
        {"bad magic", badMagic, BZ_DATA_ERROR_MAGIC},
        {"wrong block checksum", badCheck, BZ_DATA_ERROR},
        {"cut in half", cut, BZ_UNEXPECTED_EOF},
        {"first byte only", Bytes{'B'}, BZ_UNEXPECTED_EOF},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes back(raw.size());
        ULONG n = ULONG(back.size());
        EXPECT_EQ(bz_->BZ2_bzBuffToBuffDecompress(back.data(), &n, c.stream.data(), ULONG(c.stream.size()), 1, 0),
                  c.buffer);
        // Only the end code is ruled out: damaged streams give an error, while cut ones give BZ_OK
        // because the stream call just waits for more input.
        EXPECT_NE(DecompressStream(c.stream, raw.size(), &out, 1), BZ_STREAM_END);
    }
    ULONG n = ULONG(raw.size() - 1);
    Bytes back(n);
    EXPECT_EQ(bz_->BZ2_bzBuffToBuffDecompress(back.data(), &n, host.data(), ULONG(host.size()), 0, 0), BZ_OUTBUFF_FULL);
}

TEST_F(Bz2, BadParametersAreRefused) {
    BZ2Stream s{};
    // Block sizes run from 1 to 9, so 0 and 10 are the nearest values outside.
    EXPECT_EQ(bz_->BZ2_bzCompressInit(&s, 0, 0, 0), BZ_PARAM_ERROR);
    EXPECT_EQ(bz_->BZ2_bzCompressInit(&s, 10, 0, 0), BZ_PARAM_ERROR);
    EXPECT_EQ(bz_->BZ2_bzCompressInit(nullptr, 1, 0, 0), BZ_PARAM_ERROR);
    EXPECT_EQ(bz_->BZ2_bzDecompressInit(&s, 0, 2), BZ_PARAM_ERROR);
    // The refused init calls above left state null, and that is what the library recognises here.
    EXPECT_EQ(bz_->BZ2_bzDecompress(&s), BZ_PARAM_ERROR) << "a stream never set up";
    // The null length is caught by the module's own check, before the library is called.
    EXPECT_EQ(bz_->BZ2_bzBuffToBuffCompress(nullptr, nullptr, nullptr, 0, 1, 0, 0), BZ_PARAM_ERROR);
    EXPECT_STRNE(bz_->BZ2_bzlibVersion(), "");
}

} // namespace
