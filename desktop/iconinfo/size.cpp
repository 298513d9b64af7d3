// The size of a drawer: every file below it counted, the window kept usable meanwhile.
#include "iconinfo.h"
#include <classes/window.h>
#include <interfaces/dos.h>
#include <interfaces/intuition.h>
#include <intuition/gadgetclass.h>
#include <proto/exec.h>
#include <initializer_list>
#include <vector>

namespace iconinfo {
namespace {

struct Counters {
    ULONG files, drawers, blocks;
    UQUAD bytes;
};

void ShowCounts(InfoWindow *iw, const Counters &c) {
    if ((c.bytes >> 32) == 0) {
        FormatText(iw->sizeText, sizeof iw->sizeText, Text(96), ULONG(c.bytes), Plural(ULONG(c.bytes), 94), c.files,
                   Plural(c.files, 90), c.drawers, Plural(c.drawers, 92), c.blocks, Plural(c.blocks, 88));
    } else {
        char k[32];
        FormatKilobytes(ULONG(c.bytes >> 10), k, sizeof k);
        FormatText(iw->sizeText, sizeof iw->sizeText, Text(110), k, c.files, Plural(c.files, 90), c.drawers,
                   Plural(c.drawers, 92), c.blocks, Plural(c.blocks, 88));
    }
    ShowFormatted(iw, 12, "%s", iw->sizeText);
}

// Ticks since the last intermediate text; a minute or a day apart always counts.
bool TimeForUpdate(InfoWindow *iw) {
    DateStamp now;
    IDOS->DateStamp(&now);
    const DateStamp &last = iw->lastSizeUpdate;
    if (now.ds_Days != last.ds_Days || now.ds_Minute != last.ds_Minute) return true;
    return now.ds_Tick - last.ds_Tick > 4;
}

// One drawer being counted: its lock, its listing's record, and whether to go on.
struct Level {
    BPTR dir;
    FileInfoBlock *fib;
    bool listed, go;
    BPTR old, sub; // while a drawer inside it is counted: the current directory before, its lock
};

// The other signals of the window: its events are taken meanwhile, a close stops the walk.
void TakeSignals(InfoWindow *iw, bool &stopped) {
    const ULONG got = IExec->SetSignal(0, iw->signalMask) & iw->signalMask;
    if (got && !stopped) {
        BPTR old = IDOS->CurrentDir(iw->lock);
        const LONG close = HandleEvents(iw, got);
        IDOS->CurrentDir(old);
        if (close) {
            IExec->Signal(iw->task, SIGBREAKF_CTRL_C);
            IDOS->SetIoErr(ERROR_BREAK);
            stopped = true;
        }
    }
}

void OpenLevel(std::vector<Level> &open, BPTR dir) {
    auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    open.push_back({dir, fib, fib && IDOS->Examine(dir, fib), true, 0, 0});
}

// Counts everything below the drawer; true when the whole tree was read. The drawers
// being counted are a list of their own, not nested calls, so a tree of any depth counts.
bool Walk(InfoWindow *iw, BPTR top, Counters &c, bool &stopped) {
    iw->lastSizeUpdate = DateStamp{};
    std::vector<Level> open;
    OpenLevel(open, top);
    bool result = false;
    while (!open.empty()) {
        Level &l = open.back();
        if (!l.listed || !l.go || stopped || !IDOS->ExNext(l.dir, l.fib)) {
            // The drawer is done: what it came to goes to the one holding it.
            result = l.listed && l.go && !stopped && IDOS->IoErr() == ERROR_NO_MORE_ENTRIES;
            if (l.fib) IDOS->FreeDosObject(DOS_FIB, l.fib);
            open.pop_back();
            if (open.empty() || TimeForUpdate(iw)) {
                IDOS->DateStamp(&iw->lastSizeUpdate);
                ShowCounts(iw, c);
            }
            if (open.empty()) break;
            Level &holder = open.back();
            holder.go = result;
            IDOS->UnLock(holder.sub);
            IDOS->CurrentDir(holder.old);
            c.drawers++;
            TakeSignals(iw, stopped);
            continue;
        }
        const FileInfoBlock *fib = l.fib;
        const LONG type = fib->fib_DirEntryType;
        if (type == ST_SOFTLINK) {
            // A link counts once, as what it points to; its target is not entered.
            LONG targetType = 0;
            BPTR old = IDOS->CurrentDir(l.dir);
            if (BPTR target = IDOS->Lock(fib->fib_FileName, SHARED_LOCK)) {
                FileInfoBlock other;
                if (IDOS->Examine(target, &other)) targetType = other.fib_DirEntryType;
                IDOS->UnLock(target);
            }
            IDOS->CurrentDir(old);
            if (targetType < 0) c.files++;
            else c.drawers++;
            continue;
        }
        if (type < 0) {
            const ULONG blockSize = ULONG(iw->volumeInfo.id_BytesPerBlock);
            c.blocks += ULONG(fib->fib_NumBlocks);
            const UQUAD bytes = FileBytes(l.dir, fib->fib_FileName, *fib);
            const UQUAD estimate = UQUAD(ULONG(fib->fib_NumBlocks)) * blockSize + (blockSize ? bytes % blockSize : 0);
            // The whole size where dos has it; the block estimate only for a file whose
            // record is all there is and cannot hold its size.
            c.bytes += bytes != 0x7FFFFFFF || (estimate >> 32) == 0 ? bytes : estimate;
            c.files++;
        } else if (type == ST_LINKDIR) {
            c.drawers++;
        } else {
            l.go = false;
            l.old = IDOS->CurrentDir(l.dir);
            l.sub = IDOS->Lock(fib->fib_FileName, SHARED_LOCK);
            if (l.sub) {
                OpenLevel(open, l.sub); // its entries come next
                continue;
            }
            IDOS->CurrentDir(l.old);
            c.drawers++;
        }
        TakeSignals(iw, stopped);
    }
    return result;
}

} // namespace

void ComputeDrawerSize(InfoWindow *iw) {
    BPTR lock = IDOS->Lock(iw->name, SHARED_LOCK);
    if (!lock) {
        ShowError(iw, IDOS->IoErr());
        return;
    }
    if (!iw->volumeInfo.id_BytesPerBlock) IDOS->Info(lock, &iw->volumeInfo);
    IIntuition->SetAttrs(iw->windowObject, WA_Title, ULONG(Text(61)), TAG_DONE);
    SetGadget(iw, 12, GA_ReadOnly, TRUE);
    for (ULONG item : {6UL, 7UL, 8UL, 9UL, 10UL, 102UL}) EnableMenu(iw, item, false);
    iw->signalMask &= ~(SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_E);
    Task *me = IExec->FindTask(nullptr);
    const LONG oldPri = IExec->SetTaskPri(me, -1);
    iw->sizeScanActive = TRUE;
    Counters c{};
    bool stopped = false;
    const bool done = Walk(iw, lock, c, stopped);
    iw->sizeScanActive = FALSE;
    if (done) {
        RelayoutWindow(iw);
        RegisterDropZones(iw);
    }
    IExec->SetTaskPri(me, oldPri);
    iw->signalMask |= SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_E;
    SetGadget(iw, 12, GA_ReadOnly, FALSE);
    for (ULONG item : {6UL, 7UL, 8UL, 9UL, 10UL, 102UL}) EnableMenu(iw, item, true);
    if (iw->windowObject) IIntuition->SetAttrs(iw->windowObject, WA_Title, ULONG(iw->path), TAG_DONE);
    IDOS->UnLock(lock);
}

} // namespace iconinfo
