// The skip list, the device-defaults list and the preferences file that extends both.
#include "device_tables.h"
#include "../engine/engine.h"
#include <dos/dos.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Until the first build both list heads are null, which the lookups test before they call
// FindName.
List gDmSkipList;
List gDmDefaultsList;

namespace {

APTR gListsPool = nullptr;
// The size of an exec Node without padding: two links, type, priority and name pointer, 4 + 4 + 1
// + 1 + 4 bytes.
constexpr ULONG kSkipNodeSize = 14;
constexpr ULONG kLineMax = 128; // 127 characters and the end

// Frees nothing: the nodes belong to the pool and go only with it.
void EmptyList(List &l) {
    IExec->NewList(&l);
    l.lh_Type = 254;
}

// Keeps the pointer and does not copy the name, so the string must live as long as the node: a
// built-in name or a copy from the same pool.
Node *NewSkipNode(STRPTR name) {
    auto *n = static_cast<Node *>(IExec->AllocPooled(gListsPool, kSkipNodeSize));
    if (!n) return nullptr;
    n->ln_Type = 254;
    n->ln_Pri = 0;
    n->ln_Name = name;
    IExec->AddTail(&gDmSkipList, n);
    return n;
}

DmDefaultsNode *AddDefaults(const DM_DEVDEFENTRY &e) {
    auto *n = static_cast<DmDefaultsNode *>(IExec->AllocPooled(gListsPool, sizeof(DmDefaultsNode)));
    if (!n) return nullptr;
    memset(n, 0, sizeof *n);
    n->dn_Entry = e;
    n->dn_Node.ln_Type = 254;
    // The name points into the node's own copy of the entry, so a node must not be moved or copied
    // elsewhere.
    n->dn_Node.ln_Name = n->dn_Entry.de_Name;
    IExec->AddTail(&gDmDefaultsList, &n->dn_Node);
    return n;
}

// The whole word must be a number: "FFFFFFFE" passes, while "12G" leaves the G unread and fails.
bool Hex(const char *text, ULONG *value) {
    char *end = nullptr;
    *value = strtoul(text, &end, 16);
    return *text && end && *end == 0;
}

ULONG CountNodes(const List &l) {
    ULONG n = 0;
    for (Node *node = l.lh_Head; node->ln_Succ; node = node->ln_Succ) n++;
    return n;
}

// One preferences line; false when it stops the reading.
bool TakeLine(const char *line) {
    char words[4][64] = {};
    unsigned long numbers[2] = {0, 0};
    int fields = sscanf(line, "%63s %63s %63s %63s %lu %lu", words[0], words[1], words[2], words[3], &numbers[0],
                        &numbers[1]);
    // Blank lines and those whose first word starts with a semicolon are passed over, and the
    // reading goes on.
    if (fields <= 0 || words[0][0] == 0 || words[0][0] == ';') return true;
    if (!strcmp(words[0], "DENYDEVICE")) {
        // A line without a name stops the reading, as any line that cannot be used.
        if (fields < 2 || dm_is_skipped(words[1])) return false;
        auto *copy = static_cast<STRPTR>(IExec->AllocPooled(gListsPool, strlen(words[1]) + 1));
        if (!copy) return true;
        strcpy(copy, words[1]);
        if (!NewSkipNode(copy)) IExec->FreePooled(gListsPool, copy, strlen(words[1]) + 1);
        return true;
    }
    if (!strcmp(words[0], "SCSIDEVICE")) {
        // All six fields are needed: keyword, name, transfer limit and mask in hexadecimal, then
        // host id and flags in decimal, as in "SCSIDEVICE my.device 7FFFFFFF FFFFFFFE 7 3". A name
        // that already has defaults stops the reading, even a built-in one.
        ULONG transfer, mask;
        if (fields != 6 || !Hex(words[2], &transfer) || !Hex(words[3], &mask) || dm_find_defaults(words[1]))
            return false;
        // Clearing the entry supplies the end of the name and a zero memory type, which the line
        // cannot give.
        DM_DEVDEFENTRY e{};
        // The entry's field holds 27 characters and the end, fewer than the 30 the line may give.
        size_t length = strnlen(words[1], sizeof e.de_Name - 1);
        memcpy(e.de_Name, words[1], length);
        e.de_Mask = mask;
        e.de_MaxTransfer = transfer;
        e.de_HostID = ULONG(numbers[0]);
        e.de_Flags = ULONG(numbers[1]);
        AddDefaults(e);
        return true;
    }
    return false;
}

} // namespace

// Both lists are made valid before the pool is tested, so lookups after a failure find nothing or
// the part built so far.
BOOL dm_devlists_build() {
    if (!gListsPool) gListsPool = IExec->CreatePool(MEMF_SHARED, 1024, 256);
    EmptyList(gDmSkipList);
    EmptyList(gDmDefaultsList);
    if (!gListsPool) return FALSE;
    for (unsigned i = 0; i < kDmSkipCount; i++)
        if (!NewSkipNode(const_cast<STRPTR>(kDmSkipNames[i]))) return FALSE;
    for (unsigned i = 0; i < kDmDefaultsCount; i++)
        if (!AddDefaults(kDmDefaults[i])) return FALSE;
    return TRUE;
}

// Names denied at run time go too, and pointers from dm_find_defaults become invalid. The lists
// stay searchable, but empty.
void dm_devlists_release() {
    if (gListsPool) IExec->DeletePool(gListsPool);
    gListsPool = nullptr;
    EmptyList(gDmSkipList);
    EmptyList(gDmDefaultsList);
}

int dm_prefs_read_from(CONST_STRPTR path) {
    // The built-in lists anew: the pool's earlier nodes are gone with it.
    dm_devlists_release();
    dm_devlists_build();
    int result = 0;
    if (BPTR file = IDOS->Open(path, MODE_OLDFILE)) {
        char line[kLineMax];
        LONG number = 0;
        // A line longer than the buffer arrives in pieces, and each piece is counted and parsed as
        // a line.
        while (number < 0x7FFFFFFF && IDOS->FGets(file, line, sizeof line)) {
            number++;
            if (!TakeLine(line)) {
                result = ~number;
                break;
            }
            result = number;
        }
        IDOS->Close(file);
    }
    // Counted even after an early stop, with the built-in entries included.
    gDm.defaultsCount = CountNodes(gDmDefaultsList);
    gDm.skipCount = CountNodes(gDmSkipList);
    return result;
}

int dm_prefs_read() { return dm_prefs_read_from("PROGDIR:Diskwright.prefs"); }

BOOL dm_is_skipped(CONST_STRPTR name) {
    return gDmSkipList.lh_Head && IExec->FindName(&gDmSkipList, name) != nullptr;
}

// The cast from the found node holds because dn_Node is the first member. The result points into
// the list and lasts until the next release.
const DM_DEVDEFENTRY *dm_find_defaults(CONST_STRPTR name) {
    if (!gDmDefaultsList.lh_Head) return nullptr;
    auto *n = reinterpret_cast<DmDefaultsNode *>(IExec->FindName(&gDmDefaultsList, name));
    return n ? &n->dn_Entry : nullptr;
}

// The numbering by SCSI id is tested first, so it wins over a wide-bus flag in the defaults.
UBYTE dm_max_targets(CONST_STRPTR name) {
    if (dm_id_units(name)) return 16;
    const DM_DEVDEFENTRY *e = dm_find_defaults(name);
    return e && (e->de_Flags & DMDF_WIDEBUS) ? 15 : 7;
}

ULONG dm_id_units(CONST_STRPTR name) {
    for (unsigned i = 0; i < kDmIdUnitCount; i++)
        if (!strcmp(name, kDmIdUnitNames[i])) return DMDF_IDUNITS;
    return 0;
}

// Needs the pool of an earlier dm_devlists_build. Both allocations come before AddTail, so a
// failure leaves the list unchanged.
BOOL dm_deny_device(CONST_STRPTR name) {
    if (!gListsPool) return FALSE;
    auto *node = static_cast<Node *>(IExec->AllocPooled(gListsPool, kSkipNodeSize));
    if (!node) return FALSE;
    ULONG size = strlen(name) + 1;
    auto *copy = static_cast<STRPTR>(IExec->AllocPooled(gListsPool, size));
    if (!copy) {
        IExec->FreePooled(gListsPool, node, kSkipNodeSize);
        return FALSE;
    }
    strcpy(copy, name);
    node->ln_Type = 254;
    node->ln_Pri = 0;
    node->ln_Name = copy;
    IExec->AddTail(&gDmSkipList, node);
    return TRUE;
}
