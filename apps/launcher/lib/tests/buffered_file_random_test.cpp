// The buffered file and the plain host file given the same random reads, writes, seeks,
// size changes and flushes: every read answers the same, and the files end byte-equal.
#include "lib_fixture.h"
#include "../files/file.h"
#include "../host/host_file.h"
#include <memory>
#include <random>
#include <vector>

using namespace classlib;

class BufferedFileRandom : public LibTest {};

TEST_F(BufferedFileRandom, SameBytesAsThePlainHostFile) {
    constexpr uint8_t kPad = 0x5A;
    constexpr int64_t kSpan = 1300000;  // more than two windows
    std::mt19937 rng(71);
    std::string seed(300000, '\0');
    for (char &c : seed) c = char(rng());
    HostWrite(H("buffered"), seed);
    HostWrite(H("plain"), seed);

    cFile buffered;
    buffered.init(kPad);
    ASSERT_TRUE(buffered.open("Work:/buffered", false, false, false));
    cHostFile plain;
    plain.init(kPad);
    ASSERT_TRUE(plain.open("Work:/plain", false, false, false));
    cBaseFile *files[2] = {&buffered, &plain};
    // The reference: gaps and growth take the pad byte, reads past the end give it.
    std::string model = seed;
    std::vector<std::string> log;

    std::vector<uint8_t> data(700000), got[2] = {std::vector<uint8_t>(700000), std::vector<uint8_t>(700000)};
    auto length = [&]() -> int64_t {
        switch (rng() % 16) {
        case 0: return 512000 + int64_t(rng() % 90000);  // past the window: bypasses it
        case 1: return 400000 + int64_t(rng() % 112001); // up to exactly the window
        case 2: return 0;
        default: return 1 + int64_t(rng() % 5000);
        }
    };
    for (int op = 0; op < 1500; ++op) {
        SCOPED_TRACE(op);
        int64_t position = int64_t(rng() % kSpan);
        int kind = int(rng() % 20);
        for (cBaseFile *f : files) f->setPosition(position);
        char line[160];
        snprintf(line, sizeof line, "%d kind %d at %lld", op, kind, (long long)position);
        log.push_back(line);
        if (kind < 8) {
            int64_t n = length();
            for (int64_t i = 0; i < n; ++i) data[size_t(i)] = uint8_t(rng());
            bool noExtend = rng() % 4 == 0;
            int64_t offset = rng() % 3 == 0 ? int64_t(rng() % 1000) : 0;
            if (n + offset > int64_t(data.size())) offset = 0;
            Transfer a = buffered.write(data.data() - offset, n, offset, noExtend);
            Transfer b = plain.write(data.data() - offset, n, offset, noExtend);
            ASSERT_EQ(a.nextPosition, b.nextPosition);
            ASSERT_EQ(a.notDone, b.notDone);
            int64_t room = noExtend ? std::max<int64_t>(0, int64_t(model.size()) - position) : n;
            int64_t done = std::min(n, room);
            // A write that may extend does so even with no bytes: up to where it ends.
            if (!noExtend && position + done > int64_t(model.size())) model.resize(size_t(position + done), char(kPad));
            std::copy(data.begin(), data.begin() + done, model.begin() + position);
            log.back() += " write " + std::to_string(n) + " noext " + std::to_string(noExtend) + " size " + std::to_string(model.size());
            ASSERT_EQ(b.notDone, n - done);
            // Transfers leave the position; the callers move on themselves.
            for (cBaseFile *f : files) f->setPosition(a.nextPosition);
        } else if (kind < 17) {
            int64_t n = length();
            int stop = rng() % 5 == 0 ? int(rng() % 128) : -1;
            Transfer t[2];
            for (int k = 0; k < 2; ++k) {
                std::fill(got[k].begin(), got[k].end(), 0);
                t[k] = files[k]->read(got[k].data(), n, 0, stop);
            }
            ASSERT_EQ(t[0].nextPosition, t[1].nextPosition);
            ASSERT_EQ(t[0].notDone, t[1].notDone);
            if (stop < 0) {
                for (int k = 0; k < 2; ++k) {
                    int64_t i = 0;
                    for (; i < n; ++i) {
                        char want = position + i < int64_t(model.size()) ? model[size_t(position + i)] : char(kPad);
                        if (char(got[k][size_t(i)]) != want) break;
                    }
                    if (i != n) for (auto &l : log) printf("%s\n", l.c_str());
                    EXPECT_EQ(i, n) << (k ? "plain" : "buffered") << " differs from the reference, read of " << n << " at " << position;
                }
            }
            ASSERT_TRUE(std::equal(got[0].begin(), got[0].begin() + n, got[1].begin())) << "read of " << n << " at " << position << " stop " << stop << " size " << plain.getSize() << " first difference at "
                << (std::mismatch(got[0].begin(), got[0].begin() + n, got[1].begin()).first - got[0].begin()) << " notRead " << t[0].notDone << " next " << t[0].nextPosition;
        } else if (kind == 17) {
            int64_t size = int64_t(rng() % kSpan);
            for (cBaseFile *f : files) f->setSize(size);
            model.resize(size_t(size), char(kPad));
            log.back() += " setSize " + std::to_string(size);
        } else if (kind == 18) {
            buffered.flush();
            log.back() += " flush";
        } else {
            ASSERT_EQ(buffered.getSize(), plain.getSize());
            ASSERT_EQ(buffered.getPosition(false), plain.getPosition(false));
        }
    }
    EXPECT_EQ(buffered.getSize(), plain.getSize());
    buffered.close();
    plain.close();
    std::string a = HostRead(H("buffered")), b = HostRead(H("plain"));
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the files differ";
}
