// The SNTP exchange of one server against scripted replies from 127.0.0.1: which replies
// set the clock, to what, and how many attempts each kind of reply costs.
#include "clocksync_fixture.h"
#include <resources/battclock.h>
#include <cstdio>

namespace {

// Plays one SNTP exchange at a time: a scripted server on loopback answers SyncClock, and the test
// compares the result code, the clock afterwards and the requests the server logged. Each round
// sets the clock first, since both the expected transmit stamp and the correction follow from it.
// The server takes one word per expected request, so the number of words is also the number of
// attempts claimed. Requests reads until the server's output ends, so it comes after the call
// under test.
constexpr ULONG kStart = 1000000;                            // the stand-in clock before each exchange
// The platform time (one hour east) at which the stamps' seconds wrap to 0.
constexpr ULONG kEraEnd = ULONG(0x100000000ull - kEpochDifference + 3600);
// In the zone one hour east this stamp reads as 86400 + 3600 = 90000 on the platform's clock, the
// value the cases below expect.
const std::string kDayStamp = "fixed:" + std::to_string(kEpochDifference + 86400); // 2 Jan 1900, UTC

class Exchange : public ClockSyncTest {
protected:
    LONG Sync(int port, std::vector<TagItem> extra = {}) {
        std::vector<TagItem> tags{{SCT_Server, ULONG(reinterpret_cast<uintptr_t>("127.0.0.1"))},
                                  {SCT_Port, ULONG(port)},
                                  {SCT_TimeZoneOffset, 3600}};
        // Extra tags go in before TAG_DONE, which has to stay last because it ends the list.
        tags.insert(tags.end(), extra.begin(), extra.end());
        tags.push_back({TAG_DONE, 0});
        return cs_->SyncClock(tags.data());
    }
    // The transmit stamp of a request sent at platform time t with the zone one hour east.
    static std::string StampAt(ULONG seconds, ULONG micros) {
        char text[17];
        // Adding one matches the rounding up in ToSntp wherever the division leaves a remainder:
        // 999999 microseconds give 4294963001, then 4294963002. Zero divides evenly and stays 0.
        unsigned long long fraction = ((unsigned long long)micros << 32) / 1000000u + (micros ? 1 : 0);
        // The 32-bit sum wraps at the era's end just as the real stamp does: kEraEnd + 50 comes
        // out as 50.
        snprintf(text, sizeof text, "%08lx%08llx", (unsigned long)(seconds + kEpochDifference - 3600), fraction);
        return text;
    }
};

TEST_F(Exchange, RepliesDecideTheResultTheClockAndTheAttempts) {
    struct Case {
        std::vector<std::string> replies;
        LONG result;
        TimeVal clock; // afterwards
        const char *why;
        // Set only by the cases about the wrap. From kEraEnd + 50 the client's stamp has 50
        // seconds and the server's 4294967246; the signed difference is -100, so the clock ends at
        // kEraEnd - 50.
        ULONG start = kStart; // the clock before
    } cases[] = {
        {{kDayStamp}, SC_OK, {90000, 0}, "the server's time, a day after 1900 UTC, in local time"},
        {{"oneunit"}, SC_OK, {kStart, 0}, "a difference of one fraction unit halves to nothing"},
        {{"version4", "version4", "version4"}, SC_UNUSABLE, {kStart, 0}, "only version 3 answers count"},
        {{"short", kDayStamp}, SC_OK, {90000, 0}, "a 47-byte reply is retried"},
        {{"stratum0"}, SC_UNSYNCED, {kStart, 0}, "an unsynchronised server is given up at once"},
        {{"wrongorigin", "wrongorigin", "wrongorigin"}, SC_UNUSABLE, {kStart, 0}, "not an answer to this request"},
        {{"otherport", "otherport", "otherport"}, SC_UNUSABLE, {kStart, 0}, "not from the server asked"},
        {{"zerotransmit", "zerotransmit", "zerotransmit"}, SC_UNUSABLE, {kStart, 0}, "a reply without a time"},
        {{"leap3", "leap3", "leap3"}, SC_UNUSABLE, {kStart, 0}, "a server whose clock is not synchronised"},
        {{"wrongorigin", kDayStamp}, SC_OK, {90000, 0}, "a refused reply leads to the next attempt"},
        // The stamps' seconds wrap in February 2036; the offset is the signed difference.
        {{"fixed:100"}, SC_OK, {kEraEnd - 100 + 200, 0}, "a server past the wrap, a client 100 s before it", kEraEnd - 100},
        {{"fixed:4294967246"}, SC_OK, {kEraEnd + 50 - 100, 0}, "a server 50 s before the wrap, a client past it", kEraEnd + 50},
        {{"fixed:4294967196"}, SC_OK, {kEraEnd - 100, 0}, "both just before it", kEraEnd - 50},
    };
    for (const Case &c : cases) {
        SetClock(c.start);
        Responder server(c.replies);
        ASSERT_GT(server.Port(), 0) << server.Status();
        EXPECT_EQ(Sync(server.Port()), c.result) << c.why;
        TimeVal now = Clock();
        EXPECT_EQ(now.Seconds, c.clock.Seconds) << c.why;
        EXPECT_EQ(now.Microseconds, c.clock.Microseconds) << c.why;
        auto requests = server.Requests();
        // One request per word: three where every reply is refused, one for stratum 0. Fatal on a
        // mismatch, because requests[0] is read below.
        ASSERT_EQ(requests.size(), c.replies.size()) << c.why;
        for (const auto &r : requests) {
            EXPECT_EQ(r.length, 48);
            EXPECT_EQ(r.byte0, 0x1Bu) << "version 3, client";
        }
        EXPECT_EQ(requests[0].transmit, StampAt(c.start, 0)) << "the clock at sending, in UTC";
    }
}

TEST_F(Exchange, TheLastMicrosecondsOfASecondSurviveTheWayThereAndBack) {
    // A server that gives back the request's own time leaves the clock where it was.
    SetClock(kStart, 999999);
    Responder server({"echo"});
    // Works only because ToSntp rounds up: the fraction 4294963002 converts back to 999999, while
    // 4294963001 would give 999998.
    EXPECT_EQ(Sync(server.Port()), SC_OK);
    TimeVal now = Clock();
    EXPECT_EQ(now.Seconds, kStart);
    EXPECT_EQ(now.Microseconds, 999999u);
    EXPECT_EQ(server.Requests().at(0).transmit, StampAt(kStart, 999999));
}

TEST_F(Exchange, ASilentServerGetsTwoMoreAttemptsWithLongerTimeOuts) {
    SetClock(kStart);
    Responder server({"ignore", "ignore", kDayStamp});
    EXPECT_EQ(Sync(server.Port()), SC_OK);
    EXPECT_EQ(Clock().Seconds, 90000u);
    auto r = server.Requests();
    // Fatal, since the gaps below index all three requests. The third wait is not measured, as
    // that attempt is answered.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[1].at - r[0].at, 2.0, 0.8) << "the first attempt waits 2 s";
    EXPECT_NEAR(r[2].at - r[1].at, 4.0, 0.8) << "the second waits 4 s";
}

TEST_F(Exchange, WithoutSettingTheClockTheAdjustmentTellsTheCorrection) {
    SetClock(kStart);
    Responder server({kDayStamp});
    // Filled with ones, so that the zero microseconds expected below prove the call wrote the
    // field.
    TimeVal adjustment{1, 1};
    // The switch looks at the low 16 bits only; -1 has 0xFFFF there, not 1, and so turns the
    // setting off.
    EXPECT_EQ(Sync(server.Port(), {{SCT_SetSysClock, ULONG(-1)}, {SCT_Adjustment, ULONG(reinterpret_cast<uintptr_t>(&adjustment))}}),
              SC_OK);
    EXPECT_EQ(Clock().Seconds, kStart) << "left alone";
    EXPECT_EQ(adjustment.Seconds, kStart - 90000) << "the old clock minus the new one";
    EXPECT_EQ(adjustment.Microseconds, 0u);
}

TEST_F(Exchange, TheBatteryClockIsWrittenOnlyWhenAsked) {
    auto *res = static_cast<Library *>(IExec->OpenResource(BATTCLOCKNAME));
    ASSERT_NE(res, nullptr);
    auto *batt = reinterpret_cast<BattClockIFace *>(IExec->GetInterface(res, "main", 1, nullptr));
    // A marker far from both kStart and 90000, so that an unwanted write shows.
    batt->WriteBattClock(5000000);
    // The round without the tag has to come first: after the other one the battery clock holds
    // about 90000 and the marker is gone.
    for (bool asked : {false, true}) {
        SetClock(kStart);
        Responder server({kDayStamp});
        EXPECT_EQ(Sync(server.Port(), {{SCT_SetBattClock, asked ? 1u : 0u}}), SC_OK);
        ULONG expected = asked ? 90000 : 5000000;
        EXPECT_NEAR(double(batt->ReadBattClock()), double(expected), 2.0) << asked;
    }
    IExec->DropInterface(reinterpret_cast<Interface *>(batt));
}

} // namespace
