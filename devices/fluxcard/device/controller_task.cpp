/*
 * Serves a card's requests from one task that works in rounds: wait for the tick, send it again,
 * answer the queue, then do the housekeeping. A round begins when the two-second tick expires or
 * when the software interrupt aborts it, which BeginIO causes after queuing a request. Start and
 * stop are handshakes: the task sets a flag in the card record, then signals card->starter. A disk
 * change found in housekeeping is passed on to the units sharing that drive.
 */
#include "controller_task.h"

#include <exec/sysobjects.h>

#include "card_hw.h"
#include "commands.h"

namespace {

constexpr ULONG kStackBytes = 80000;
constexpr ULONG kRoundSeconds = 2;
constexpr LONG kBackoffLimit = 100;

// Aborting the tick ends the task's WaitIO early, so one timer request serves as both clock and
// wake-up.
ULONG WakeHandler(ExceptionContext *, ExecBase *, APTR data) {
    auto *card = static_cast<FluxCard *>(data);
    if (card && card->tick_req) IExec->AbortIO(&card->tick_req->Request);
    return 1;
}

TimeRequest *OpenTimer() {
    MsgPort *port = IExec->CreateMsgPort();
    auto *req = port ? reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest))) : nullptr;
    if (req && IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &req->Request, 0) == 0) return req;
    if (req) IExec->DeleteIORequest(&req->Request);
    if (port) IExec->DeleteMsgPort(port);
    return nullptr;
}

void CloseTimer(TimeRequest *req) {
    if (!req) return;
    // Read first, because the request holding this pointer is deleted before the port.
    MsgPort *port = req->Request.io_Message.mn_ReplyPort;
    IExec->CloseDevice(&req->Request);
    IExec->DeleteIORequest(&req->Request);
    IExec->DeleteMsgPort(port);
}

void SendTick(FluxCard *card) {
    card->tick_req->Request.io_Command = TR_ADDREQUEST;
    card->tick_req->Time.Seconds = kRoundSeconds;
    card->tick_req->Time.Microseconds = 0;
    IExec->SendIO(&card->tick_req->Request);
}

void ServeBatch(FluxCard *card) {
    while (auto *io = reinterpret_cast<IOStdReq *>(IExec->GetMsg(card->MsgPort_))) {
        auto *unit = reinterpret_cast<cwUnit *>(io->io_Unit);
        bool held = false;
        if (unit && unit->driver == card->driver) {
            // Keeps the poll off a unit in use: housekeeping counts 2 to 1 to 0 and polls in the
            // third round after its last request.
            unit->poll_countdown = 2;
            io->io_Error = cmd_execute(unit, io, &held);
        }
        if (!held) IExec->ReplyMsg(&io->io_Message);
    }
}

void Housekeeping(FluxCard *card) {
    // Without this reset check_for_disk_change would return early in every later round.
    card->change_seen[0] = card->change_seen[1] = -1;
    for (cwUnit *u : card->units) {
        if (!u) continue;
        if (u->poll_countdown == 0) {
            check_for_disk_change(u);
            if (u->poll_backoff < kBackoffLimit) u->poll_backoff++;
            // An idle unit is polled less and less: a back-off below 25 gives 0, a poll each
            // round; 25 gives 1, every second round; the limit of 100 gives 4, every fifth.
            u->poll_countdown = u->poll_backoff / 25;
        } else {
            u->poll_countdown--;
        }
        if (u->update_pending) {
            // One write-back answers all held requests with the same result, and it comes before
            // the motor stop below.
            BYTE err = cmd_update(u, nullptr);
            u->update_pending = 0;
            for (int i = 0; i < u->update_req_count; i++) {
                u->update_reqs[i]->io_Error = err;
                IExec->ReplyMsg(&u->update_reqs[i]->io_Message);
            }
            u->update_req_count = 0;
        }
        if (u->motor_off_pending == 1) {
            fluxcard_select_unit(u);
            fluxcard_set_motor(u, 0);
            // The task serves nothing during this half second.
            cw_msdelay(card->timereq, 500);
            u->motor_off_pending = 0;
            u->motor_state = 0;
            fluxcard_select(card, 0, 0);
        }
    }
}

ULONG TaskMain(ULONG cardWord) {
    auto *card = reinterpret_cast<FluxCard *>(cardWord);
    card->MsgPort_ = IExec->CreateMsgPort();
    card->tick_req = OpenTimer();
    // Opened only after tick_req, so a non-null timereq means both timers exist.
    card->timereq = card->tick_req ? OpenTimer() : nullptr;
    if (card->MsgPort_ && card->timereq) {
        fluxcard_init_unit(card);
        card->soft_int = static_cast<Interrupt *>(IExec->AllocSysObjectTags(
            ASOT_INTERRUPT, ASOINTR_Code, reinterpret_cast<ULONG>(WakeHandler), ASOINTR_Data, ULONG(card), TAG_DONE));
    }
    // start_controller_task cleared soft_int, so this one test catches a failure of any step
    // above.
    if (!card->soft_int) {
        CloseTimer(card->timereq);
        CloseTimer(card->tick_req);
        if (card->MsgPort_) IExec->DeleteMsgPort(card->MsgPort_);
        card->timereq = card->tick_req = nullptr;
        card->MsgPort_ = nullptr;
        card->task_failed = TRUE;
        card->shutdown = TASK_STOPPED;
        IExec->Signal(card->starter, SIGF_SINGLE);
        return 0;
    }
    card->task_ready = TRUE;
    IExec->Signal(card->starter, SIGF_SINGLE);
    SendTick(card);
    while (card->shutdown == TASK_RUNNING) {
        IExec->WaitIO(&card->tick_req->Request);
        // Sent before the batch is served: a wake-up arriving meanwhile aborts this new tick, and
        // the next WaitIO returns at once.
        if (card->shutdown == TASK_RUNNING) SendTick(card);
        ServeBatch(card);
        Housekeeping(card);
    }
    if (!IExec->CheckIO(&card->tick_req->Request)) IExec->AbortIO(&card->tick_req->Request);
    IExec->WaitIO(&card->tick_req->Request);
    ServeBatch(card); // nothing queued stays unanswered
    fluxcard_select(card, 0, 0);
    Interrupt *wake = card->soft_int;
    card->soft_int = nullptr;
    IExec->FreeSysObject(ASOT_INTERRUPT, wake);
    CloseTimer(card->timereq);
    CloseTimer(card->tick_req);
    card->timereq = card->tick_req = nullptr;
    IExec->DeleteMsgPort(card->MsgPort_);
    card->MsgPort_ = nullptr;
    // Set after the last use of the card's units, since StopCards frees them once the stop
    // returns.
    card->shutdown = TASK_STOPPED;
    IExec->Signal(card->starter, SIGF_SINGLE);
    return 0;
}

} // namespace

bool start_controller_task(FluxCard *card) {
    card->shutdown = TASK_RUNNING;
    card->task_ready = FALSE;
    card->task_failed = FALSE;
    card->soft_int = nullptr;
    card->starter = IExec->FindTask(nullptr);
    // Drops a stale signal; the loop below also rechecks the flags, as SIGF_SINGLE may be raised
    // for other reasons.
    IExec->SetSignal(0, SIGF_SINGLE);
    TagItem tags[] = {{AT_Param1, ULONG(card)}, {TAG_DONE, 0}};
    card->task = IExec->CreateTask("fluxcard.device", 0, reinterpret_cast<APTR>(TaskMain), kStackBytes, tags);
    if (!card->task) return false;
    while (!card->task_ready && !card->task_failed) IExec->Wait(SIGF_SINGLE);
    // The task has already ended, so stop_controller_task must find nothing to stop.
    if (card->task_failed) card->task = nullptr;
    return card->task_ready;
}

void stop_controller_task(FluxCard *card) {
    if (!card->task) return;
    // The closing task may not be the one that opened, and it must be recorded before the stop is
    // requested.
    card->starter = IExec->FindTask(nullptr);
    IExec->SetSignal(0, SIGF_SINGLE);
    card->shutdown = TASK_STOP_REQUESTED;
    IExec->Cause(card->soft_int);
    while (card->shutdown != TASK_STOPPED) IExec->Wait(SIGF_SINGLE);
    card->task = nullptr;
}

void disk_changed_on_drive(FluxCard *card, int drive, UBYTE diskIn) {
    for (cwUnit *u : card->units) {
        if (!u || DriveOf(u) != drive) continue;
        u->disk_in = diskIn;
        // Polling returns to its fastest pace after a change.
        u->poll_backoff = 0;
        if (diskIn) {
            u->poll_countdown = 2;
        } else {
            u->poll_countdown = 0;
            motor_off(u);
        }
        // What the cache holds belongs to the disk that went: unsaved changes have nowhere to go.
        drop_all_tracks(u);
        if (u->change_int) IExec->Cause(u->change_int);
    }
}

int watch_disk(cwUnit *u) {
    if (!fluxcard_disk_changed(u)) return 0;
    disk_changed_on_drive(CardOf(u), DriveOf(u), u->disk_in);
    return 1;
}

void check_for_disk_change(cwUnit *u) {
    FluxCard *card = CardOf(u);
    const int drive = DriveOf(u);
    // The drive's line is read once a round; a change reaches all its units at once.
    if (card->change_seen[drive] != -1) return;
    fluxcard_select_unit(u);
    // Stores 0 or 1, either of which stops the drive's other units from checking again this round.
    card->change_seen[drive] = BYTE(watch_disk(u));
    fluxcard_select(card, 0, 0);
}
