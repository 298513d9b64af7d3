// Timer waits run on the test system's virtual clock: the clock jumps to the wait's end
// as soon as every task waits.
#include "model_fixture.h"
#include <diskmason/timer_wait.h>

class TimerWait : public ModelTest {};

TEST_F(TimerWait, WaitsTheGivenTimeOnTheVerticalBlankUnit) {
    UQUAD start = tavro::ClockMicros();
    EXPECT_EQ(dm_wait(UNIT_VBLANK, 5, 0), 0);
    UQUAD waited = tavro::ClockMicros() - start;
    EXPECT_GE(waited, 5000000u);
    EXPECT_LT(waited, 5100000u);
    start = tavro::ClockMicros();
    EXPECT_EQ(dm_wait(UNIT_MICROHZ, 0, 250000), 0);
    EXPECT_GE(tavro::ClockMicros() - start, 250000u);
}

TEST_F(TimerWait, RequestHandsTheTimeBack) {
    tavro::AdvanceClock(3000000);
    TimeVal now = {0, 0};
    ASSERT_EQ(dm_timer_request(&now, UNIT_MICROHZ, TR_GETSYSTIME), 0);
    UQUAD micros = UQUAD(now.Seconds) * 1000000 + now.Microseconds;
    EXPECT_GE(micros, 3000000u);
}

TEST_F(TimerWait, FailuresAreResults) {
    TimeVal t = {1, 0};
    EXPECT_NE(dm_timer_request(&t, 99, TR_ADDREQUEST), 0); // no such timer unit
    tavro::FailAllocationAfter(0); // no port
    EXPECT_EQ(dm_wait(UNIT_VBLANK, 1, 0), -1);
    tavro::FailAllocationAfter(1); // a port, but no request
    EXPECT_EQ(dm_wait(UNIT_VBLANK, 1, 0), -1);
}
