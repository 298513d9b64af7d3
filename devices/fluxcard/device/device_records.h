// The device's records: the base, one card record per card and one unit record per opened
// (card, drive, format). The card and unit records extend what the codecs see of them.
#pragma once

#include <tavro/hw.h>
#include <devices/timer.h>
#include <devices/trackdisk.h>
#include <interfaces/dos.h>
#include <interfaces/expansion.h>
#include <tavro/frame.h>

#include "fluxcard/codec_unit.h"
#include "fluxcard/format_table.h"

constexpr int kMaxCards = 6;
constexpr int kUnitSlots = 2 * CW_NUM_FORMATS; // drive + 2 x format
constexpr int kCacheTracks = 200;

struct cw_driver;
struct cwUnit;

enum TaskState : LONG { TASK_RUNNING = 0, TASK_STOP_REQUESTED = 1, TASK_STOPPED = 2 };

struct FluxCard : fluxcard_contr {
    UBYTE card_type;               // 3: MK3, 4: MK4
    volatile LONG shutdown;        // TaskState
    cw_driver *driver;
    PCIDevice *pci_dev;
    ULONG iobase;
    MsgPort *MsgPort_;             // the controller task's request port
    Task *task;
    cwUnit *units[kUnitSlots];
    TimeRequest *timereq;          // all millisecond waits
    TimeRequest *tick_req;         // the task's 2-second round
    Interrupt *volatile soft_int;  // wakes the task
    BYTE change_seen[2];           // per drive this round: -1 not checked, 1 a change
    volatile BOOL task_ready;      // set once the task is serving (or has ended, see task_failed)
    volatile BOOL task_failed;
    Task *starter;
    // Hardware layer
    ULONG creg_shadow;
    UBYTE hd_bit, sel_bit[2], motor_bit[2], dir_bit, step_bit, trk0_bit, dchg_bit;
    ULONG status_port;
    UBYTE step_ms[2], has_dchg[2], sid_present[2];
};

struct cwUnit : cwDevUnit {
    cw_driver *driver;
    DriveGeometry *geometry;
    Interrupt *change_int;
    IORequest *change_req;         // the TD_ADDCHANGEINT request held while it is installed
    LONG poll_countdown, poll_backoff;
    UBYTE disk_in, motor_state, update_pending, motor_off_pending;
    UBYTE track_valid[CW_MARK_TRACKS];
    UBYTE *track_buf[kCacheTracks];
    UBYTE track_dirty[kCacheTracks];
    IORequest *update_reqs[8];     // CMD_UPDATE requests answered after the batch's write-back
    UBYTE update_req_count;
};

struct cw_driver {
    FrameBase frame;
    Library *dos;
    DOSIFace *IDOS;
    Library *expansion;
    PCIIFace *pci;
    FluxCard *contr[kMaxCards];
    LONG num_controllers, num_units;
    BOOL searched;
    // Opens and closes one at a time: the first open searches and starts the cards' tasks,
    // the last close stops them, and either may wait meanwhile.
    SignalSemaphore open_sem;
    LONG users;                    // opens that succeeded and are not closed
};

inline FluxCard *CardOf(cwDevUnit *u) { return static_cast<FluxCard *>(u->contr); }
inline const cw_format &FormatOf(const cwDevUnit *u) { return cw_formats[u->format]; }
inline int DriveOf(const cwDevUnit *u) { return u->unit_num & 1; }
