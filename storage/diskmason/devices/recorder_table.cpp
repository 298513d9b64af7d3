// The CD-recorder table: lead-in start codes and the makers they belong to, read once
// at start from the program's directory.
#include "unit_discovery.h"
#include "../engine/engine.h"
#include <dos/dos.h>

DmRecorderTable gDmRecorders = {};

namespace {

bool ReadAll(BPTR file, APTR into, ULONG size) { return size == 0 || IDOS->Read(file, into, LONG(size)) == LONG(size); }

bool ReadLong(BPTR file, ULONG *value) { return ReadAll(file, value, 4); }

} // namespace

BOOL dm_load_recorder_table_from(CONST_STRPTR path) {
    dm_free_recorder_table();
    gDmRecorders.pool = IExec->CreatePool(MEMF_SHARED, 16384, 8192);
    if (!gDmRecorders.pool) return FALSE;
    bool ok = false;
    if (BPTR file = IDOS->Open(path, MODE_OLDFILE)) {
        ULONG magic = 0, n = 0, m = 0;
        ok = ReadLong(file, &magic) && magic == 0x5254515A && ReadLong(file, &n) && ReadLong(file, &m);
        // Counts a file of this kind cannot hold are refused before anything is allocated.
        ok = ok && n < 0x1000000 && m < 0x100000;
        if (ok) {
            gDmRecorders.codes = static_cast<ULONG *>(IExec->AllocPooled(gDmRecorders.pool, n * 4 + 4));
            gDmRecorders.records = static_cast<UBYTE *>(IExec->AllocPooled(gDmRecorders.pool, m * 64 + 4));
            ok = gDmRecorders.codes && gDmRecorders.records && ReadAll(file, gDmRecorders.codes, n * 4) &&
                 ReadAll(file, gDmRecorders.records, m * 64);
            gDmRecorders.codeCount = n;
            gDmRecorders.recordCount = m;
        }
        IDOS->Close(file);
    }
    if (!ok) {
        dm_free_recorder_table();
        return FALSE;
    }
    gDmRecorders.loaded = TRUE;
    return TRUE;
}

BOOL dm_load_recorder_table() { return dm_load_recorder_table_from("PROGDIR:RecorderTable"); }

void dm_free_recorder_table() {
    if (gDmRecorders.pool) IExec->DeletePool(gDmRecorders.pool);
    gDmRecorders = {};
}
