// The disc's track list and the play lists: entries are copies that refer to the track
// list's entries, so that every list shares their labels and titles.
#include "discplayer.h"
#include <proto/exec.h>
#include <proto/timer.h>
#include <cstring>

// Keeps track entries in Exec lists that also hold a count and a current entry, and supplies the
// random numbers for shuffling. The track list is built from the disc's contents, and its entries
// own the label text; a shuffled list holds copies that point back to them. Reference counts keep
// a track-list entry in memory while copies still use its text. Entries join a list through
// discplayer_list_move and leave it through Unlink, which keeps owner, count and current in step.
// Entries and lists come from the pool, so that must exist first.
LONG gRandomSeed = 1;

namespace {

// Space behind a track-list entry for its label, so one pool free releases both.
constexpr ULONG kLabelSpace = 85;
constexpr LONG kModulus = 2147483647; // 2^31 - 1

void Unlink(PlayEntry *e) {
    PlayList *owner = e->owner;
    if (!owner) return;
    owner->count--;
    // A current entry hands over to its successor, or to its predecessor if it was last: with A,
    // B, C and C current, B takes over. This reads the links, so it must come before Remove.
    if (owner->current == e) {
        Node *succ = e->node.ln_Succ, *pred = e->node.ln_Pred;
        bool last = !succ->ln_Succ, first = !pred->ln_Pred;
        owner->current = !last ? reinterpret_cast<PlayEntry *>(succ) : !first ? reinterpret_cast<PlayEntry *>(pred) : nullptr;
    }
    IExec->Remove(&e->node);
    e->owner = nullptr;
}

// Counts from 0 and returns null when n is past the end.
PlayEntry *At(PlayList *list, ULONG n) {
    if (!list) return nullptr;
    ULONG i = 0;
    for (Node *node = list->list.lh_Head; node->ln_Succ; node = node->ln_Succ, i++)
        if (i == n) return reinterpret_cast<PlayEntry *>(node);
    return nullptr;
}

} // namespace

PlayList *discplayer_list_new() {
    auto *list = static_cast<PlayList *>(discplayer_pool_alloc(sizeof(PlayList)));
    // NewList sets up just the list header; count and current are expected to be zero already in
    // the pool's memory.
    if (list) IExec->NewList(&list->list);
    return list;
}

void discplayer_list_free(PlayList *list) {
    if (!list) return;
    while (list->list.lh_Head->ln_Succ) discplayer_entry_free(reinterpret_cast<PlayEntry *>(list->list.lh_Head));
    discplayer_pool_free(list);
}

PlayEntry *discplayer_entry_copy(PlayEntry *entry) {
    auto *copy = static_cast<PlayEntry *>(discplayer_pool_alloc(sizeof(PlayEntry)));
    if (!copy) return nullptr;
    copy->node.ln_Name = entry->node.ln_Name;
    copy->track = entry->track;
    copy->title = entry->title;
    // A copy of a copy refers straight to the track-list entry, so references are counted in one
    // place. The copy belongs to no list until it is moved into one.
    PlayEntry *root = entry;
    while (root->root) root = root->root;
    copy->root = root;
    root->references++;
    return copy;
}

// Appends the entry, taking it out of its former list first. An entry already in this list keeps
// its place, and the first one into an empty list becomes current.
void discplayer_list_move(PlayList *list, PlayEntry *entry) {
    if (entry->owner == list) return;
    Unlink(entry);
    if (!list->current) list->current = entry;
    IExec->AddTail(&list->list, &entry->node);
    entry->owner = list;
    list->count++;
}

// An entry with 2 copies is unlinked but stays in memory; freeing the copies takes its count to 1,
// then 0, and the second one releases it.
void discplayer_entry_free(PlayEntry *entry) {
    Unlink(entry);
    if (PlayEntry *root = entry->root) {
        root->references--;
        // A track-list entry that went while copies referred to it goes with its last copy.
        if (root->references == 0 && !root->owner) discplayer_pool_free(root);
    }
    if (entry->references == 0) discplayer_pool_free(entry);
}

// On success the caller owns the new list. On failure the entries made so far are freed, out stays
// null and the error code is returned.
LONG discplayer_build_track_list(PlayList **out, DiscInfo *info) {
    *out = nullptr;
    PlayList *list = discplayer_list_new();
    if (!list) return DP_NO_MEMORY;
    LONG first = 0, last = 0;
    if (LONG r = discplayer_toc_first_audio(&first)) return discplayer_list_free(list), r;
    if (LONG r = discplayer_toc_last_audio(&last)) return discplayer_list_free(list), r;
    for (LONG i = first; i <= last; i++) {
        // Data tracks may lie between the first and last audio track.
        if (!discplayer_toc_is_audio(i)) continue;
        auto *e = static_cast<PlayEntry *>(discplayer_pool_alloc(sizeof(PlayEntry) + kLabelSpace));
        if (!e) return discplayer_list_free(list), DP_NO_MEMORY;
        char *label = reinterpret_cast<char *>(e + 1);
        char title[80];
        TrackInfo *t = discplayer_find_track_info(info, i); // the database counts tracks from 0
        if (t && t->title) discplayer_format(title, sizeof title, "%s", t->title);
        else discplayer_format(title, sizeof title, discplayer_get_string(3), i + 1);
        discplayer_format(label, 80, "%02ld. %s", i + 1, title);
        e->node.ln_Name = label;
        // The number, full stop and space take 4 characters for tracks up to 99, as in "07. ", so
        // the title is the rest of the label and needs no storage of its own.
        e->title = label + 4;
        e->track = i;
        discplayer_list_move(list, e);
    }
    list->current = reinterpret_cast<PlayEntry *>(list->list.lh_Head->ln_Succ ? list->list.lh_Head : nullptr);
    *out = list;
    return 0;
}

LONG discplayer_shuffle_list(PlayList *source, PlayList **out) {
    *out = nullptr;
    ULONG c = source ? source->count : 0;
    // The order array holds 100 positions, so a longer source is shuffled from its first 100
    // entries.
    if (c > 100) c = 100;
    ULONG order[100];
    for (ULONG k = 0; k < c; k++) {
        bool again;
        // Draws again until the position is new: with 3 entries, draws of 2, 2, 0, 1 give the
        // order 2, 0, 1.
        do {
            order[k] = discplayer_random(c);
            again = false;
            for (ULONG j = 0; j < k; j++) again = again || order[j] == order[k];
        } while (again);
    }
    PlayList *list = discplayer_list_new();
    if (!list) return DP_NO_MEMORY;
    for (ULONG k = 0; k < c; k++) {
        PlayEntry *copy = discplayer_entry_copy(At(source, order[k]));
        if (!copy) return discplayer_list_free(list), DP_NO_MEMORY;
        discplayer_list_move(list, copy);
    }
    *out = list;
    return 0;
}

PlayEntry *discplayer_list_find_track(PlayList *list, LONG track) {
    if (!list) return nullptr;
    for (Node *n = list->list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (reinterpret_cast<PlayEntry *>(n)->track == track) return reinterpret_cast<PlayEntry *>(n);
    return nullptr;
}

LONG discplayer_list_count(PlayList *list, ULONG *count) {
    *count = list ? list->count : 0;
    return list ? 1 : 0;
}

PlayEntry *discplayer_list_current(PlayList *list) { return list ? list->current : nullptr; }

LONG discplayer_list_current_track(PlayList *list, LONG *track) {
    PlayEntry *e = discplayer_list_current(list);
    if (!e) return 0;
    *track = e->track;
    return 1;
}

// Looks ahead without moving current. The node after the last entry is the list's tail marker,
// whose own successor is null.
PlayEntry *discplayer_list_next(PlayList *list) {
    PlayEntry *e = discplayer_list_current(list);
    if (!e || !e->node.ln_Succ->ln_Succ) return nullptr;
    return reinterpret_cast<PlayEntry *>(e->node.ln_Succ);
}

PlayEntry *discplayer_list_previous(PlayList *list) {
    PlayEntry *e = discplayer_list_current(list);
    if (!e || !e->node.ln_Pred->ln_Pred) return nullptr;
    return reinterpret_cast<PlayEntry *>(e->node.ln_Pred);
}

PlayEntry *discplayer_list_last(PlayList *list) {
    // In an empty list lh_TailPred points at the list header, not at an entry, hence this test.
    if (!list || !list->list.lh_Head->ln_Succ) return nullptr;
    return reinterpret_cast<PlayEntry *>(list->list.lh_TailPred);
}

// A position past the end returns 0 and leaves current unchanged.
LONG discplayer_list_select(PlayList *list, ULONG n) {
    PlayEntry *e = At(list, n);
    if (!e) return 0;
    list->current = e;
    return 1;
}

LONG discplayer_list_current_index(PlayList *list, ULONG *n) {
    PlayEntry *current = discplayer_list_current(list);
    if (!current) return 0;
    ULONG i = 0;
    for (Node *node = list->list.lh_Head; node->ln_Succ; node = node->ln_Succ, i++)
        if (reinterpret_cast<PlayEntry *>(node) == current) return *n = i, 1;
    return 0;
}

void discplayer_random_seed() {
    TimeVal now{};
    if (gLib.timer) gLib.timer->GetSysTime(&now);
    // Adds in 64 bits so the sum cannot wrap. Without the timer the sum is 0, the seed becomes 1
    // and the shuffles repeat from run to run.
    gRandomSeed = LONG((UQUAD(now.Seconds) + now.Microseconds) % ULONG(kModulus));
    // A seed of 0 would keep the generator at 0 for ever, and a shuffle would draw for ever.
    if (gRandomSeed == 0) gRandomSeed = 1;
}

ULONG discplayer_random(ULONG n) {
    // Computes 48271 * seed modulo 2^31 - 1 without overflowing 32 bits, since 48271 * 44488 +
    // 3399 is the modulus. Seed 1 gives 48271, and the next call gives 182605794.
    LONG seed = 48271 * (gRandomSeed % 44488) - 3399 * (gRandomSeed / 44488);
    if (seed < 0) seed += kModulus;
    gRandomSeed = seed;
    // The seed advances even when n is 0; otherwise the result lies between 0 and n - 1.
    return n ? ULONG(seed) % n : 0;
}
