/*
 * Drives the card through byte-wide I/O registers. Control-line changes go through one shadow
 * byte, because the same port gives drive status when read. Seeking, stepping and the status
 * checks act on the selected drive, so the drive has to be selected first. A read samples into
 * card memory from address 0 and rewinds it for the caller to fetch, while a write sends out what
 * the caller has already stored there. A probe sets the card type, fluxcard_init_controller then
 * fills the line masks and settings that the rest depends on, and fluxcard_init_unit homes the
 * heads.
 */
#include "card_hw.h"

#include <fluxcard_regs.h>

#include <cstring>

#include "fluxcard/flux_codec.h"
#include "mk4_config.h"

namespace {

// With the 1 ms pause between looks this gives a status wait of about 5 s.
constexpr ULONG kAwaitLooks = 5000;
// Counted in register reads per image byte, not in time, because the loop runs with interrupts
// disabled.
constexpr ULONG kConfigPolls = 1000000;
constexpr ULONG kTickMs = 20;
constexpr ULONG kConfigSettleTicks = 250; // about 5 s for the logic to come up after its image

// One system tick, also before the controller task has its timer.
void SleepTick(FluxCard *card) {
    if (card->timereq) cw_msdelay(card->timereq, kTickMs);
    else if (card->driver->IDOS) card->driver->IDOS->Delay(1);
}

// A row with fewer than 50 tracks on one of these drive types moves two physical cylinders for
// each logical one, so logical 10 sits at physical 20.
bool DoubleStepped(cwUnit *unit) {
    UBYTE type = cw_drive_type(unit);
    return FormatOf(unit).tracks < 50 && (type == 1 || type == 2 || type == 3 || type == 7 || type == 9);
}

// One drive of type 8 or 9 is enough, and the answer holds for the whole card: select and motor
// then work both drives' lines together.
bool ThreeInch(FluxCard *card) {
    for (UBYTE t : card->drive_type)
        if (t == 8 || t == 9) return true;
    return false;
}

// Steps towards track 0 until the sensor shows it, at most kSeekStepLimit steps; the
// number of steps taken.
int StepToTrack0(FluxCard *card, ULONG ms) {
    // A set direction bit moves outwards, and the sensor bit reads 0 on track 0. A result of
    // kSeekStepLimit counts as not found, so callers test with >= or <.
    CWSetCReg(card, 0, card->dir_bit);
    int steps = 0;
    while ((CardIn(card, FCR_STATUS) & card->trk0_bit) && steps < kSeekStepLimit) {
        fluxcard_step(card, ms);
        steps++;
    }
    return steps;
}

// The sample clock byte for a read or write of the unit's format, and the run time.
UBYTE ClockFor(cwUnit *unit, bool write, LONG &time) {
    FluxCard *card = CardOf(unit);
    UBYTE clock;
    if (unit->detect_density) {
        clock = fluxcard_is_disk_HD(unit) ? FC_CLOCK_28MHZ : FC_CLOCK_14MHZ;
    } else {
        // The format's value 0, 1 or 2 picks the entry; a larger one falls back to entry 0.
        static const UBYTE kClocks[3] = {FC_CLOCK_28MHZ, FC_CLOCK_14MHZ, FC_CLOCK_56MHZ};
        ULONG c = FormatOf(unit).sample_clock;
        clock = kClocks[c < 3 ? c : 0];
    }
    // Type 5 runs at 14 MHz for writes on either drive and for reads on drive 1. The time is
    // changed through the reference, so 200 becomes 400, while a write time of 0 stays 0 and keeps
    // its index-controlled mode.
    if (card->drive_type[DriveOf(unit)] == 5 && (write || DriveOf(unit) == 1)) {
        clock = FC_CLOCK_14MHZ;
        time *= 2;
    }
    return clock;
}

void SetDensity(cwUnit *unit) {
    FluxCard *card = CardOf(unit);
    if (FormatOf(unit).hd_flag) CWSetCReg(card, 0, card->hd_bit);
    else CWSetCReg(card, card->hd_bit, 0);
}

// Stops on a blank, a NUL or the end and leaves pos there for NextField. An empty field gives 0.
ULONG ParseNumber(const char *text, int &pos, int length) {
    ULONG v = 0;
    while (pos < length && text[pos] && text[pos] != ' ') v = v * 10 + ULONG(text[pos++] - 48);
    return v;
}

// Moves behind the next blank; false when there is none.
bool NextField(const char *text, int &pos, int length) {
    while (pos < length && text[pos] && text[pos] != ' ') pos++;
    if (pos >= length || text[pos] != ' ') return false;
    // Steps over exactly one blank, so two blanks in a row make an empty field that reads as 0.
    pos++;
    return true;
}

} // namespace

UBYTE CardIn(FluxCard *card, ULONG offset) { return card->driver->pci->InByte(card->iobase + offset); }
void CardOut(FluxCard *card, ULONG offset, UBYTE value) { card->driver->pci->OutByte(card->iobase + offset, value); }

// The port cannot be read back for the current control bits, so each change starts from the
// shadow. Clearing comes before setting: a bit named in both masks ends up set.
void CWSetCReg(FluxCard *card, UBYTE clear, UBYTE set) {
    card->creg_shadow = (card->creg_shadow & ~ULONG(clear)) | set;
    card->driver->pci->OutByte(card->status_port, UBYTE(card->creg_shadow));
}

// Returns 1 once all mustClear bits are 0 and all mustSet bits are 1 in the same look, 0 when time
// runs out. A mask of 0 asks for nothing.
int CWAwaitCReg(FluxCard *card, UBYTE mustClear, UBYTE mustSet) {
    for (ULONG i = 0; i < kAwaitLooks; i++) {
        UBYTE s = card->driver->pci->InByte(card->status_port);
        if (!(s & mustClear) && (s & mustSet) == mustSet) return 1;
        cw_msdelay(card->timereq, 1);
    }
    return 0;
}

// Blocks the calling task until the time is up. 1500 ms is sent as 1 second and 500000
// microseconds, since the microseconds field holds just the part below a second. Without a timer
// request it returns at once.
void cw_msdelay(TimeRequest *timer, ULONG ms) {
    if (!timer) return;
    timer->Request.io_Command = TR_ADDREQUEST;
    timer->Time.Seconds = ms / 1000;
    timer->Time.Microseconds = (ms % 1000) * 1000;
    IExec->DoIO(&timer->Request);
}

// A step is a low pulse, and both halves last ms, so a step time of 6 costs 12 ms. The direction
// bit has to be set before the call.
void fluxcard_step(FluxCard *card, ULONG ms) {
    CWSetCReg(card, card->step_bit, 0);
    cw_msdelay(card->timereq, ms);
    CWSetCReg(card, 0, card->step_bit);
    cw_msdelay(card->timereq, ms);
}

// Select lines are active low, so a wanted drive goes into the clear mask. Passing 0, 0 releases
// both drives.
void fluxcard_select(FluxCard *card, int s0, int s1) {
    if (ThreeInch(card) && (s0 || s1)) s0 = s1 = 1;
    UBYTE clear = 0, set = 0;
    (s0 ? clear : set) |= card->sel_bit[0];
    (s1 ? clear : set) |= card->sel_bit[1];
    CWSetCReg(card, clear, set);
}

void fluxcard_select_unit(cwUnit *unit) { fluxcard_select(CardOf(unit), DriveOf(unit) == 0, DriveOf(unit) == 1); }

void fluxcard_set_motor(cwUnit *unit, int on) {
    FluxCard *card = CardOf(unit);
    // Motor lines are active low too, which is why switching on clears the bits.
    UBYTE bits = ThreeInch(card) ? UBYTE(card->motor_bit[0] | card->motor_bit[1]) : card->motor_bit[DriveOf(unit)];
    if (on) CWSetCReg(card, bits, 0);
    else CWSetCReg(card, 0, bits);
}

// The line is active low and belongs to the selected drive. On a drive without a change line
// fluxcard_write reads the same bit as a ready signal.
int disk_has_changed(cwUnit *unit) {
    FluxCard *card = CardOf(unit);
    return (CardIn(card, FCR_STATUS) & card->dchg_bit) == 0;
}

int fluxcard_write_protected(cwUnit *unit) { return (CardIn(CardOf(unit), FCR_STATUS) & FCS_WRITE_ENABLE) == 0; }

// Leaves the unit's drive selected, and gives the masked status bit, not 1, for high density.
int fluxcard_is_disk_HD(cwUnit *unit) {
    fluxcard_select_unit(unit);
    return CardIn(CardOf(unit), FCR_STATUS) & CardOf(unit)->hd_bit;
}

// Returns 1 when the disk state differs from the last look or the disk may have been swapped. It
// ends with both drives released, except on a drive without a change line, where a disk is taken
// as present and the lines are left alone.
int fluxcard_disk_changed(cwUnit *unit) {
    FluxCard *card = CardOf(unit);
    int drive = DriveOf(unit);
    if (!card->has_dchg[drive]) {
        unit->disk_in = 1;
        return 0;
    }
    int result = 0;
    fluxcard_select_unit(unit);
    if (disk_has_changed(unit)) {
        // A step clears the line when a disk is in. On the last cylinder the seek can
        // reach (39 when double-stepped: physical 80 is refused) the step goes inwards.
        int back = unit->track < 0 ? 0 : unit->track;
        // For example, on double-stepped cylinder 39 the head goes to 38 and back, and on cylinder
        // 5 it goes to 6 and back.
        const int last = DoubleStepped(unit) ? 39 : 79;
        fluxcard_seek(unit, back >= last ? last - 1 : back + 1);
        fluxcard_seek(unit, back);
        if (disk_has_changed(unit)) {
            // A removal is reported once. Later looks find disk_in already 0 and return 0.
            if (unit->disk_in) {
                unit->motor_off_pending = 1;
                unit->disk_in = 0;
                result = 1;
            }
        } else {
            // A disk is in, and it may not be the one seen last: taken out and put back
            // (or another put in) between two looks.
            unit->disk_in = 1;
            result = 1;
        }
    } else if (!unit->disk_in) {
        unit->disk_in = 1;
        result = 1;
    }
    fluxcard_select(card, 0, 0);
    return result;
}

// unit->track holds the logical cylinder, or -1 when the position is unknown, which forces homing
// first. Going from 8 to 10 on a double-stepped drive is worked out as 16 to 20, so four steps
// inwards. Returns 0 when track 0 is not found or the target lies beyond the drive.
int fluxcard_seek(cwUnit *unit, int cylinder) {
    FluxCard *card = CardOf(unit);
    int drive = DriveOf(unit);
    fluxcard_select_unit(unit);
    const bool dbl = DoubleStepped(unit);
    int target = dbl ? cylinder * 2 : cylinder;
    int track = dbl && unit->track > 0 ? unit->track * 2 : unit->track;
    if (target == 0 || track < 0) {
        // Cylinder 0 is found by the sensor, not by counting, so each seek to 0 also corrects a
        // lost position. If the sensor does not answer, the drive is marked as absent with type 0.
        if (StepToTrack0(card, card->step_ms[drive]) >= kSeekStepLimit) {
            unit->disk_in = 0;
            card->drive_type[drive] = 0;
            return 0;
        }
        track = 0;
        unit->track = 0;
        if (target == 0) return 1;
    }
    // Checked after homing: a refused target with an unknown position still leaves the head on
    // track 0 and unit->track at 0.
    if (target >= 80) return 0;
    int delta = target - track;
    if (delta != 0) {
        if (delta < 0) CWSetCReg(card, 0, card->dir_bit);
        else CWSetCReg(card, card->dir_bit, 0);
        for (int i = 0; i < (delta < 0 ? -delta : delta); i++) fluxcard_step(card, card->step_ms[drive]);
    }
    unit->track = cylinder;
    return 1;
}

void fluxcard_set_head(cwUnit *unit) {
    FluxCard *card = CardOf(unit);
    // A one-headed format stays on side 0 whatever unit->side says.
    if (FormatOf(unit).heads < 2 || unit->side == 0) CWSetCReg(card, 0, FCC_SIDE0);
    else CWSetCReg(card, FCC_SIDE0, 0);
}

void fluxcard_init_unit(FluxCard *card) {
    // Clearing these bits selects both drives, starts both motors and points the direction
    // inwards. The three steps move both heads at once, so they use the slower drive's time.
    CWSetCReg(card, UBYTE(card->dir_bit | card->sel_bit[0] | card->sel_bit[1] | card->motor_bit[0] | card->motor_bit[1]), 0);
    ULONG longest = card->step_ms[0] > card->step_ms[1] ? card->step_ms[0] : card->step_ms[1];
    for (int i = 0; i < 3; i++) fluxcard_step(card, longest);
    bool found[2];
    for (int d = 0; d < 2; d++) {
        fluxcard_select(card, d == 0, d == 1);
        found[d] = StepToTrack0(card, card->step_ms[d]) < kSeekStepLimit;
    }
    for (cwUnit *u : card->units) {
        if (!u) continue;
        if (found[DriveOf(u)]) {
            // Every unit on the drive homes again at its first seek, so no unit relies on an older
            // position of its own.
            u->track = -1;
        } else {
            u->disk_in = 0;
            card->drive_type[DriveOf(u)] = 0;
        }
        // Marks and valid flags go, so reads decode the disk again. The track buffers and their
        // dirty flags are left as they are.
        std::memset(u->sector_ok, 0, sizeof u->sector_ok);
        std::memset(u->track_valid, 0, sizeof u->track_valid);
    }
    // The loop above reaches just the drives that have a unit; this covers a missing drive without
    // one.
    for (int d = 0; d < 2; d++)
        if (!found[d]) card->drive_type[d] = 0;
    CWSetCReg(card, 0, UBYTE(card->motor_bit[0] | card->motor_bit[1] | card->sel_bit[0] | card->sel_bit[1]));
}

int fluxcard_read(cwUnit *unit, int mode) {
    FluxCard *card = CardOf(unit);
    LONG t = FormatOf(unit).read_time;
    // A negative read time asks for one revolution between index pulses; otherwise the sampling
    // runs for that many milliseconds.
    const bool indexed = t < 0;
    if (t < 0) t = -t;
    SetDensity(unit);
    if (card->has_dchg[DriveOf(unit)] && disk_has_changed(unit)) return 0;
    fluxcard_set_head(unit);
    CardOut(card, FCR_ADDRESS, 0);
    UBYTE clock = ClockFor(unit, false, t);
    CardOut(card, FCR_CLOCK, clock);
    CardIn(card, FCR_DATA);
    CardIn(card, FCR_DATA);
    CardOut(card, FCR_CLOCK, 0);
    CardIn(card, FCR_DATA);
    CardOut(card, FCR_CLOCK, 0);
    CardOut(card, FCR_ADDRESS, 0);
    int ok = 1;
    if (indexed) {
        // The idle bit is still set just after the start, so the wait is first for it to clear and
        // then for it to return. Waiting for set alone would end before the revolution began.
        CardIn(card, FCR_START_B);
        // A revolution that never ends (no index) is a failed read, not an empty one.
        ok = CWAwaitCReg(card, FCS_READ_IDLE, 0) && CWAwaitCReg(card, 0, FCS_READ_IDLE);
    } else {
        if (mode == 0) CardIn(card, FCR_START_A);
        else CardOut(card, FCR_RAW_READ, 1);
        // The raw mode runs 2.5 times as long: for a time of 200 it waits 505 ms instead of 202.
        ULONG ms = mode == 0 ? ULONG(t + 2) : ULONG(double(t + 2) * 2.5);
        cw_msdelay(card->timereq, ms);
        CardIn(card, FCR_ADDRESS);
    }
    // The 0xFF goes in right behind the samples. Its top bit is what ends the loop in
    // fluxcard_read_raw_data, and the address is then set to 0 for the reader.
    CardOut(card, FCR_DATA, 0xFF);
    CardOut(card, FCR_ADDRESS, 0);
    return ok;
}

// Card memory must already hold the encoded track, and the drive must be selected. Nothing here
// loads or checks the data.
int fluxcard_write(cwUnit *unit) {
    FluxCard *card = CardOf(unit);
    int drive = DriveOf(unit);
    LONG t = FormatOf(unit).write_time;
    if (!card->has_dchg[drive]) {
        bool ready = false;
        // Without a change line the drive gets about 1 s to report ready, looked at every 20 ms.
        for (int waited = 0; waited <= 1000 && !ready; waited += 20) {
            ready = disk_has_changed(unit);
            if (!ready) cw_msdelay(card->timereq, 20);
        }
        if (!ready) return 0;
    } else if (disk_has_changed(unit)) {
        return 0;
    }
    SetDensity(unit);
    fluxcard_set_head(unit);
    CardOut(card, FCR_ADDRESS, 0);
    CardOut(card, FCR_ADDRESS, 0);
    CardOut(card, FCR_CLOCK, ClockFor(unit, true, t));
    CardIn(card, FCR_DATA);
    CardOut(card, FCR_CLOCK, FC_CLOCK_WRITE_MODE);
    for (int i = 0; i < 6; i++) CardIn(card, FCR_DATA);
    int ok = 1;
    // A write time below 1 writes from index to index, with the same clear-then-set wait as a
    // read; a positive time just runs for that long.
    if (t < 1) {
        CardOut(card, FCR_START_A, 0);
        ok = CWAwaitCReg(card, FCS_WRITE_IDLE, 0) && CWAwaitCReg(card, 0, FCS_WRITE_IDLE);
    } else {
        CardOut(card, FCR_START_B, 0);
        cw_msdelay(card->timereq, ULONG(t));
    }
    CardIn(card, FCR_ADDRESS);
    return ok;
}

// Sorts an interval into class 0, 1 or 2 by the current global thresholds. A sample equal to a
// threshold falls into the longer class.
int FindBitsFromRawByte(UBYTE sample) {
    const Thresholds &th = gTavro_Threshold;
    if (sample < thr_b0(th)) return 0;
    if (sample < thr_b1(th)) return 1;
    return 2;
}

ULONG fluxcard_read_raw_data(cwUnit *unit, UBYTE *buffer, ULONG length) {
    FluxCard *card = CardOf(unit);
    ULONG out = 0;
    // Tries again while no byte has come out, at most three times, and returns 0 if all of them
    // stay empty.
    for (int attempt = 0; attempt < 3 && out == 0; attempt++) {
        if (!fluxcard_read(unit, 1)) continue;
        ULONG acc = 0;
        int pending = 0;
        while (out < length) {
            UBYTE s = CardIn(card, FCR_DATA);
            if (s & 0x80) break;
            int k = FindBitsFromRawByte(s);
            // Class k becomes k + 1 zeros and a one. Classes 0, 1, 2 give 01 001 0001: the first
            // eight bits leave as 0x48 and one bit stays pending for the next byte. Fewer than
            // eight bits left at the end are dropped.
            acc = (acc << (k + 2)) | 1;
            pending += k + 2;
            while (pending >= 8 && out < length) {
                buffer[out++] = UBYTE(acc >> (pending - 8));
                pending -= 8;
            }
            acc &= (1UL << pending) - 1;
        }
    }
    return out;
}

// Copies to card memory from the current address, so the caller resets the pointer first. The disk
// is not written until fluxcard_write.
ULONG fluxcard_write_raw_data(cwUnit *unit, const UBYTE *data, ULONG length) {
    for (ULONG i = 0; i < length; i++) CardOut(CardOf(unit), FCR_DATA, data[i]);
    return length;
}

void fluxcard_load_prefs(FluxCard *card) {
    if (card->card_type != 3 && card->card_type != 4) return;
    char text[32] = {};
    LONG length = card->driver->IDOS ? card->driver->IDOS->GetVar("fluxcard.prefs", text, sizeof text, 0) : -1;
    ULONG field[8] = {2, 1, 6, 6, 0, 0, 1, 1};
    int pos = 0, reached = 0;
    if (length >= 16) {
        for (reached = 0; reached < 8;) {
            field[reached] = ParseNumber(text, pos, length);
            reached++;
            if (reached == 5) { // the SID pair is taken as read, whatever follows
                field[5] = NextField(text, pos, length) ? ParseNumber(text, pos, length) : 0;
                reached = 6;
                // A zero SID field sets its pull-up bit: 0x04 for the first, 0x08 for the second,
                // 0x0C when both are 0.
                UBYTE pull = UBYTE((field[4] ? 0 : 0x04) | (field[5] ? 0 : 0x08));
                if (pull) {
                    // The joystick driver's interrupt code switches the bank too.
                    IExec->Disable();
                    CardOut(card, FCR_BANK, FC_BANK_SID);
                    CardOut(card, FCR_SID_PULLUP, pull);
                    CardOut(card, FCR_BANK, FC_BANK_NORMAL);
                    IExec->Enable();
                }
            }
            if (reached == 8 || !NextField(text, pos, length)) break;
        }
    }
    // Incomplete settings are not mixed with defaults, apart from the SID pair. A text that ends
    // after the sixth number keeps that pair, while drive types, step times and change-line flags
    // all go back to the defaults.
    if (reached < 8) {
        static const ULONG kDefaults[8] = {2, 1, 6, 6, 0, 0, 1, 1};
        for (int i : {0, 1, 2, 3, 6, 7}) field[i] = kDefaults[i];
        if (reached < 5) field[4] = field[5] = 0;
    }
    for (int d = 0; d < 2; d++) {
        card->drive_type[d] = UBYTE(field[d]);
        card->step_ms[d] = UBYTE(field[2 + d]);
        card->sid_present[d] = UBYTE(field[4 + d]);
        card->has_dchg[d] = UBYTE(field[6 + d]);
    }
}

void fluxcard_init_controller(FluxCard *card) {
    // The probes set card_type, so one of them has to run first, or the masks stay unset.
    if (!card->iobase || (card->card_type != 3 && card->card_type != 4)) return;
    card->hd_bit = FCC_DENSITY;
    card->sel_bit[0] = FCC_SELECT0;
    card->sel_bit[1] = FCC_SELECT1;
    card->motor_bit[0] = FCC_MOTOR0;
    card->motor_bit[1] = FCC_MOTOR1;
    card->dir_bit = FCC_DIRECTION;
    card->step_bit = FCC_STEP;
    card->trk0_bit = FCS_TRACK0;
    card->dchg_bit = FCS_CHANGE;
    card->status_port = card->iobase + FCR_STATUS;
    card->data_port = card->iobase + FCR_DATA;
    // All ones means every active-low line is off. The first CWSetCReg sends it to the card.
    card->creg_shadow = 0xFF;
    card->soft_int = nullptr;
    card->sid_present[0] = card->sid_present[1] = 0;
    fluxcard_load_prefs(card);
}

static void ProbeWrites(FluxCard *card, UBYTE second) {
    CardOut(card, FCR_PROBE0, 0xF1);
    CardOut(card, FCR_PROBE1, 0x00);
    CardOut(card, FCR_PROBE2, second);
}

int cwfloppy_probe_mk3(FluxCard *card) {
    card->card_type = 3;
    ProbeWrites(card, 0x00);
    for (ULONG r : {FCR_PROBE4, FCR_PROBE5, FCR_PROBE29, FCR_PROBE2B}) CardOut(card, r, 0x00);
    return 0;
}

int cwfloppy_probe_mk4(FluxCard *card) {
    IExec->DebugPrintF("fluxcard.device: probing MK4 card at I/O 0x%lx\n", card->iobase);
    card->card_type = 4;
    ProbeWrites(card, 0xE3);
    CardOut(card, FCR_BANK, FC_BANK_NORMAL);
    for (ULONG r : {FCR_PROBE4, FCR_PROBE5, FCR_PROBE29, FCR_PROBE2B}) CardOut(card, r, 0x00);
    IExec->Disable();
    CardOut(card, FCR_BANK, FC_BANK_CONFIG_RESET);
    SleepTick(card);
    CardOut(card, FCR_BANK, FC_BANK_NORMAL);
    const UBYTE *image = Mk4ConfigImage();
    for (ULONG i = 0; i < kMk4ConfigBytes; i++) {
        // The low bit of each image byte travels in the bank register, and it has to be there
        // before the logic is polled and the byte itself is sent.
        CardOut(card, FCR_BANK, (image[i] & 1) ? FC_BANK_NORMAL | FC_BANK_CONFIG_BIT : FC_BANK_NORMAL);
        ULONG polls = 0;
        while (!(CardIn(card, FCR_CONFIG_READY) & FC_CONFIG_READY_BIT)) {
            if (++polls >= kConfigPolls) {
                // Interrupts come back on before the early return, or the system would stay
                // stopped.
                IExec->Enable();
                IExec->DebugPrintF("fluxcard.device: MK4 logic does not take its configuration\n");
                return -1;
            }
        }
        CardOut(card, FCR_CONFIG_DATA, image[i]);
    }
    IExec->Enable();
    // Bounded: logic that never comes up is a failed probe, not a hang.
    ULONG ticks = 0;
    while (CardIn(card, FCR_STATUS) == FC_STATUS_UNCONFIGURED) {
        if (++ticks > kConfigSettleTicks) return -1;
        SleepTick(card);
    }
    if (cw4_memory_check(card) != 0) return -1;
    CardOut(card, FCR_BANK, FC_BANK_NORMAL);
    IExec->DebugPrintF("fluxcard.device: MK4 card found at I/O 0x%lx\n", card->iobase);
    return 0;
}

// Overwrites the first 12 bytes of card memory, so a track held there is lost. The address is set
// back to 0 between writing and reading; otherwise the reads would start behind the pattern.
int cw4_memory_check(FluxCard *card) {
    static const UBYTE kPattern[12] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFF, 0x2C, 0x41, 0x03};
    CardOut(card, FCR_ADDRESS, 0);
    for (UBYTE b : kPattern) CardOut(card, FCR_DATA, b);
    CardOut(card, FCR_ADDRESS, 0);
    for (UBYTE b : kPattern)
        if (CardIn(card, FCR_DATA) != b) return -1;
    return 0;
}

void cw_reset_ram_pointer(FluxCard *card) { CardOut(card, FCR_ADDRESS, 0); }
