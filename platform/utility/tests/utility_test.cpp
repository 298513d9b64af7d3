/*
 * Exercises utility.library from the outside, through an opened base and its "main" interface, the
 * way a client program would. The fixture opens both once and publishes the interface in a global,
 * which the tests and the Walk helper then call through. Most tag tests build lists on the stack,
 * let the library rewrite them and compare what a fresh walk still sees. The remaining tests cover
 * hooks, text, memory blocks, dates and unique IDs against fixed expected values. Whatever a test
 * allocates or opens for itself it also gives back before it ends.
 */
#include <system_fixture.h>
#include <proto/utility.h>
#include "../../core/tagwalk.h"
#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using tavro::testing::SystemTest;

// Valid only between SetUpTestSuite and TearDownTestSuite. Free helpers such as Walk read it as
// well, so they cannot be used from static initialisers.
struct UtilityIFace *IUtility = nullptr;

// The library is opened once for the binary: its base and interfaces live for the whole
// run, so opening it inside a test would count as memory left behind.
class Utility : public SystemTest {
protected:
    // Order matters: the interface is asked for from the base, so the open has to succeed first.
    // ASSERT_NE returns at once on a null base, before GetInterface could be handed it.
    static void SetUpTestSuite() {
        base_ = IExec->OpenLibrary("utility.library", 53);
        ASSERT_NE(base_, nullptr);
        IUtility = reinterpret_cast<UtilityIFace *>(IExec->GetInterface(base_, "main", 1, nullptr));
        ASSERT_NE(IUtility, nullptr);
    }
    // Undoes the setup in reverse: the interface belongs to the base, so it is dropped while the
    // library is still open.
    static void TearDownTestSuite() {
        IExec->DropInterface(reinterpret_cast<Interface *>(IUtility));
        IExec->CloseLibrary(base_);
        IUtility = nullptr;
    }
    // Static because the suite-level setup is static and googletest builds a new fixture object
    // for each test; an ordinary member would be lost between tests.
    static Library *base_;
};
// The definition that a non-inline static member needs outside its class; null until the suite is
// set up.
Library *Utility::base_ = nullptr;

namespace {

// Counted up from TAG_USER to stay clear of the control tags (TAG_DONE, TAG_IGNORE, TAG_MORE,
// TAG_SKIP), which the walker acts on instead of returning.
constexpr Tag kA = TAG_USER + 1, kB = TAG_USER + 2, kC = TAG_USER + 3, kD = TAG_USER + 4, kE = TAG_USER + 5;

using Pairs = std::vector<std::pair<ULONG, ULONG>>;

// Flattens a list to the items a client would see, so one comparison checks order, count and
// values together. The cursor is this function's own copy of the pointer, so the caller's stays at
// the start; a null list gives an empty result.
Pairs Walk(const TagItem *list) {
    Pairs out;
    while (TagItem *t = IUtility->NextTagItem(&list)) out.emplace_back(t->ti_Tag, t->ti_Data);
    return out;
}

} // namespace

TEST_F(Utility, OpensByNameAsVersion53WithAMainInterface) {
    EXPECT_EQ(base_->lib_Version, 53);
    // Has to be kept equal to the identifier in library.cpp, version and date included.
    EXPECT_STREQ(static_cast<const char *>(base_->lib_IdString), "utility 53.1 (21.12.2026)");
    EXPECT_EQ(IUtility->Data.LibBase, base_);
    // The version asked for is a minimum, so 54 is refused by a version 53 library. Null means
    // nothing was opened, and no close is owed.
    EXPECT_EQ(IExec->OpenLibrary("utility.library", 54), nullptr);
    EXPECT_EQ(IExec->GetInterface(base_, "main", 2, nullptr), nullptr);
    // A second opener gets the same base; the open count follows opens and closes.
    UWORD before = base_->lib_OpenCnt;
    // A minimum of 0 accepts whatever version is there.
    Library *again = IExec->OpenLibrary("utility.library", 0);
    EXPECT_EQ(again, base_);
    EXPECT_EQ(base_->lib_OpenCnt, before + 1);
    // Balances the extra open; without it the count would stay one too high after the suite's own
    // close.
    IExec->CloseLibrary(again);
    EXPECT_EQ(base_->lib_OpenCnt, before);
}

TEST_F(Utility, NextTagItemWalksIgnoreSkipAndMoreInOrder) {
    // The pair behind TAG_DONE is a trap: 999 in a result would mean that the walk ran past the
    // end.
    TagItem tail[] = {{kD, 40}, {TAG_IGNORE, 0}, {kE, 50}, {TAG_DONE, 0}, {kA, 999}};
    // TAG_SKIP with data 2 passes over the two items after it, not counting itself: from index 3
    // the walk drops 4 and 5 and goes on at 6. TAG_MORE carries the next array's address in its
    // data word, so this array needs no TAG_DONE.
    TagItem list[] = {{kA, 10},
                      {TAG_IGNORE, 77},
                      {kB, 20},
                      {TAG_SKIP, 2},
                      {kC, 666}, // skipped
                      {kC, 667}, // skipped
                      {kC, 30},
                      {TAG_MORE, ULONG(tail)},
                      {kA, 888}}; // never reached: TAG_MORE does not return
    EXPECT_EQ(Walk(list), (Pairs{{kA, 10}, {kB, 20}, {kC, 30}, {kD, 40}, {kE, 50}}));

    // The walker hands out the caller's own items, and ends with a NULL cursor.
    const TagItem *cursor = list;
    // The addresses prove that no copies are returned, which is what makes rewriting in place
    // work.
    EXPECT_EQ(IUtility->NextTagItem(&cursor), &list[0]);
    EXPECT_EQ(IUtility->NextTagItem(&cursor), &list[2]);
    EXPECT_EQ(IUtility->NextTagItem(&cursor), &list[6]);
    EXPECT_EQ(IUtility->NextTagItem(&cursor), &tail[0]);
    EXPECT_EQ(IUtility->NextTagItem(&cursor), &tail[2]);
    EXPECT_EQ(IUtility->NextTagItem(&cursor), nullptr);
    // The null cursor makes the end stable: another call with it returns null again instead of
    // restarting or reading on.
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(IUtility->NextTagItem(&cursor), nullptr);
    EXPECT_EQ(IUtility->NextTagItem(nullptr), nullptr);

    // A TAG_MORE to NULL ends the list.
    TagItem endsInNull[] = {{kA, 1}, {TAG_MORE, 0}};
    EXPECT_EQ(Walk(endsInNull), (Pairs{{kA, 1}}));
}

TEST_F(Utility, FindTagItemAndGetTagDataReadTheFirstOccurrence) {
    TagItem more[] = {{kC, 3}, {TAG_DONE, 0}};
    // kB occurs twice with different data, to show that the earlier item wins; kC can be found
    // only by following TAG_MORE.
    TagItem list[] = {{kA, 0}, {TAG_IGNORE, 0}, {kB, 2}, {kB, 22}, {TAG_MORE, ULONG(more)}};
    EXPECT_EQ(IUtility->FindTagItem(kA, list), &list[0]); // present even with a 0 value
    EXPECT_EQ(IUtility->FindTagItem(kB, list), &list[2]);
    EXPECT_EQ(IUtility->FindTagItem(kC, list), &more[0]);
    EXPECT_EQ(IUtility->FindTagItem(kD, list), nullptr);
    EXPECT_EQ(IUtility->FindTagItem(TAG_IGNORE, list), nullptr); // control tags are never items
    EXPECT_EQ(IUtility->FindTagItem(kA, nullptr), nullptr);
    // An item that is present with data 0 yields 0, not the default of 9; the default stands for
    // absence alone.
    EXPECT_EQ(IUtility->GetTagData(kA, 9, list), 0u);
    EXPECT_EQ(IUtility->GetTagData(kB, 9, list), 2u);
    EXPECT_EQ(IUtility->GetTagData(kC, 9, list), 3u);
    EXPECT_EQ(IUtility->GetTagData(kD, 9, list), 9u);
    // A null list counts as an empty one, so callers without tags need no check of their own.
    EXPECT_EQ(IUtility->GetTagData(kD, 9, nullptr), 9u);
}

TEST_F(Utility, ItemsRewrittenToIgnoreInTheCallersListDropOutOfLaterWalks) {
    TagItem list[] = {{kA, 1}, {kB, 2}, {kC, 3}, {TAG_DONE, 0}};
    const TagItem *cursor = list;
    // The item is rewritten while the walk that returned it is still under way, the same pattern
    // FilterTagItems and MapTags use internally.
    while (TagItem *t = IUtility->NextTagItem(&cursor))
        if (t->ti_Data == 2) t->ti_Tag = TAG_IGNORE;
    EXPECT_EQ(list[1].ti_Tag, TAG_IGNORE);
    EXPECT_EQ(Walk(list), (Pairs{{kA, 1}, {kC, 3}}));
    EXPECT_EQ(IUtility->FindTagItem(kB, list), nullptr);
}

TEST_F(Utility, TagInArrayAndFilterTagItems) {
    const Tag filter[] = {kA, kC, TAG_DONE};
    EXPECT_TRUE(IUtility->TagInArray(kC, filter));
    EXPECT_FALSE(IUtility->TagInArray(kB, filter));
    // A null array contains nothing, so no tag is ever found in it.
    EXPECT_FALSE(IUtility->TagInArray(kA, nullptr));

    TagItem more[] = {{kC, 3}, {kD, 4}, {TAG_DONE, 0}};
    TagItem andList[] = {{kA, 1}, {kB, 2}, {TAG_MORE, ULONG(more)}};
    // The count covers both arrays: kA from the first and kC from the linked one. kB and kD are
    // the two turned into TAG_IGNORE.
    EXPECT_EQ(IUtility->FilterTagItems(andList, filter, TAGFILTER_AND), 2u);
    EXPECT_EQ(Walk(andList), (Pairs{{kA, 1}, {kC, 3}}));
    EXPECT_EQ(andList[1].ti_Tag, TAG_IGNORE); // rewritten in place, through TAG_MORE too
    EXPECT_EQ(more[1].ti_Tag, TAG_IGNORE);

    TagItem notList[] = {{kA, 1}, {kB, 2}, {kC, 3}, {kD, 4}, {TAG_DONE, 0}};
    // The same filter with the opposite logic keeps exactly the complement, here kB and kD.
    EXPECT_EQ(IUtility->FilterTagItems(notList, filter, TAGFILTER_NOT), 2u);
    EXPECT_EQ(Walk(notList), (Pairs{{kB, 2}, {kD, 4}}));
}

TEST_F(Utility, MapTagsRenamesAndRemovesOrKeepsTheRest) {
    // Covers the three outcomes: kA gets an ordinary new tag, kB is mapped to a control tag, and
    // kC is not in the map at all.
    const TagItem map[] = {{kA, kD}, {kB, TAG_DONE}, {TAG_DONE, 0}};
    TagItem removing[] = {{kA, 1}, {kB, 2}, {kC, 3}, {TAG_DONE, 0}};
    IUtility->MapTags(removing, map, MAP_REMOVE_NOT_FOUND);
    // A tag mapped to a control tag is ignored, never turned into an end of list.
    EXPECT_EQ(removing[1].ti_Tag, TAG_IGNORE);
    EXPECT_EQ(Walk(removing), (Pairs{{kD, 1}}));

    TagItem keeping[] = {{kA, 1}, {kB, 2}, {kC, 3}, {TAG_DONE, 0}};
    // The mode decides only about tags the map does not name, so kC now survives. kB is named, and
    // is therefore ignored in both modes.
    IUtility->MapTags(keeping, map, MAP_KEEP_NOT_FOUND);
    EXPECT_EQ(Walk(keeping), (Pairs{{kD, 1}, {kC, 3}}));
}

TEST_F(Utility, ClonesAreFlatWritableCopiesThatRefreshRestores) {
    TagItem more[] = {{kC, 3}, {TAG_DONE, 0}};
    // A walk sees three items: kA, kB and, through TAG_MORE, kC; the skip hides kE. The clone is
    // thus given a capacity of 4, three items and the terminator.
    TagItem original[] = {{kA, 1}, {TAG_IGNORE, 0}, {TAG_SKIP, 1}, {kE, 5}, {kB, 2}, {TAG_MORE, ULONG(more)}};
    TagItem *clone = IUtility->CloneTagItems(original);
    ASSERT_NE(clone, nullptr);
    // Control tags are resolved: the clone is a plain array ending with TAG_DONE.
    EXPECT_EQ(clone[0].ti_Tag, kA);
    EXPECT_EQ(clone[1].ti_Tag, kB);
    EXPECT_EQ(clone[2].ti_Tag, kC);
    EXPECT_EQ(clone[3].ti_Tag, TAG_DONE);
    clone[0].ti_Data = 100;
    // Loses the tag itself, so a refresh that matched items by tag could not bring this one back.
    clone[1].ti_Tag = TAG_IGNORE;
    EXPECT_EQ(Walk(clone), (Pairs{{kA, 100}, {kC, 3}}));
    EXPECT_EQ(Walk(original), (Pairs{{kA, 1}, {kB, 2}, {kC, 3}})); // the original is untouched
    // Restores by position from index 0, which repairs the rewritten tag as well as the changed
    // data.
    IUtility->RefreshTagItemClones(clone, original);
    EXPECT_EQ(Walk(clone), (Pairs{{kA, 1}, {kB, 2}, {kC, 3}}));
    // A refresh from a longer list stays within the clone.
    TagItem longer[] = {{kA, 1}, {kB, 2}, {kC, 3}, {kD, 4}, {kE, 5}, {TAG_DONE, 0}};
    // Five items into a capacity of 4: copying stops after three, when only the slot for TAG_DONE
    // is left, so kD and kE are dropped without a message.
    IUtility->RefreshTagItemClones(clone, longer);
    EXPECT_EQ(Walk(clone), (Pairs{{kA, 1}, {kB, 2}, {kC, 3}}));
    // An original without items leaves just the terminator at index 0; the clone keeps its memory
    // and still has to be freed.
    IUtility->RefreshTagItemClones(clone, nullptr);
    EXPECT_EQ(clone[0].ti_Tag, TAG_DONE);
    // The allocation begins at a header in front of the first item, so a list goes back through
    // FreeTagItems and not straight to FreeVec.
    IUtility->FreeTagItems(clone);

    // Cloning nothing still allocates one slot for TAG_DONE, so a null result means failure and
    // never "no tags".
    TagItem *empty = IUtility->CloneTagItems(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0].ti_Tag, TAG_DONE);
    IUtility->FreeTagItems(empty);

    TagItem *fresh = IUtility->AllocateTagItems(4);
    ASSERT_NE(fresh, nullptr);
    // Each slot already ends the list, so a caller may fill items from the front and is terminated
    // as long as one slot stays unused.
    for (int i = 0; i < 4; i++) EXPECT_EQ(fresh[i].ti_Tag, TAG_DONE);
    IUtility->FreeTagItems(fresh);
    EXPECT_EQ(IUtility->AllocateTagItems(0), nullptr);
    // Refused by the limit on count before any size is computed. In 32 bits, 0xFFFFFFFF items of 8
    // bytes plus the 8-byte header would wrap round to 0.
    EXPECT_EQ(IUtility->AllocateTagItems(0xFFFFFFFF), nullptr);
    IUtility->FreeTagItems(nullptr);
}

TEST_F(Utility, FilterTagChangesKeepsRealChangesAndApplyTagChangesCopiesValues) {
    TagItem original[] = {{kA, 1}, {kB, 2}, {kC, 3}, {TAG_DONE, 0}};
    // One item of each kind: kA repeats the original's value, kB differs from it, and kD is
    // unknown to the original.
    TagItem changes[] = {{kA, 1}, {kB, 20}, {kD, 4}, {TAG_DONE, 0}};
    IUtility->FilterTagChanges(changes, original, FALSE);
    EXPECT_EQ(Walk(changes), (Pairs{{kB, 20}, {kD, 4}})); // unchanged kA dropped, unknown kD kept
    // With apply off the original is only read; kB still holds 2.
    EXPECT_EQ(original[1].ti_Data, 2u);

    // A new change list is needed, because the call above turned kA in the first one into
    // TAG_IGNORE.
    TagItem changes2[] = {{kA, 1}, {kB, 20}, {TAG_DONE, 0}};
    IUtility->FilterTagChanges(changes2, original, TRUE);
    EXPECT_EQ(Walk(changes2), (Pairs{{kB, 20}}));
    EXPECT_EQ(Walk(original), (Pairs{{kA, 1}, {kB, 20}, {kC, 3}}));

    TagItem list[] = {{kA, 1}, {kB, 2}, {kC, 3}, {TAG_DONE, 0}};
    // In another order than the list, to show that values are matched by tag and not by position.
    // kE has no partner in the list and is not added to it.
    const TagItem apply[] = {{kC, 30}, {kA, 10}, {kE, 50}, {TAG_DONE, 0}};
    IUtility->ApplyTagChanges(list, apply);
    EXPECT_EQ(Walk(list), (Pairs{{kA, 10}, {kB, 2}, {kC, 30}}));
}

TEST_F(Utility, PackBoolTagsSetsAndClearsFlagsInListOrder) {
    const TagItem boolMap[] = {{kA, 0x1}, {kB, 0x6}, {kC, 0x10}, {TAG_DONE, 0}};
    // Starting from 0x110: kA gives 0x111, kB 0x117, kD is not in the map, kC clears 0x10 to
    // 0x107, and the second kB clears 0x6 to 0x101. Bit 0x100 belongs to no map entry and comes
    // through untouched.
    const TagItem tags[] = {{kA, TRUE}, {kB, 1}, {kD, TRUE}, {kC, FALSE}, {kB, 0}, {TAG_DONE, 0}};
    // kB is set then cleared again: the later item wins. Bits the list names not stay.
    EXPECT_EQ(IUtility->PackBoolTags(0x110, tags, boolMap), 0x101u);
    // Without a list the initial flags come back as they went in.
    EXPECT_EQ(IUtility->PackBoolTags(0x8, nullptr, boolMap), 0x8u);
}

namespace {
// A varargs twin as modules write them: up to eight pairs are collected on the caller's
// stack, more on the heap, and read back through the library's walker.
Pairs WalkVarTags(ULONG tag1, ...) {
    // Has to outlive the walk, because the collected items may lie inside it. Walk copies the
    // pairs out, so nothing refers to it after the return.
    tavro::VarTags<8> tags;
    va_list ap;
    va_start(ap, tag1);
    // The first tag is passed apart from the rest because a va_list starts with the argument after
    // the last named one.
    const TagItem *items = tags.collect(tag1, ap);
    va_end(ap);
    return Walk(items);
}
} // namespace

TEST_F(Utility, VarargsTwinCollectsEveryPair) {
    TagItem callers[] = {{kD, 4}, {TAG_DONE, 0}};
    EXPECT_EQ(WalkVarTags(kA, 1, TAG_IGNORE, 0, kB, 2, TAG_MORE, ULONG(callers)),
              (Pairs{{kA, 1}, {kB, 2}, {kD, 4}}));
    // TAG_DONE ends the collecting by itself, so no data word has to follow it.
    EXPECT_EQ(WalkVarTags(kA, 1, kC, 3, TAG_DONE), (Pairs{{kA, 1}, {kC, 3}}));
    // The named first tag can already be the end, in which case there is nothing to read from the
    // variable arguments.
    EXPECT_EQ(WalkVarTags(TAG_DONE), Pairs{});
    // Past the collector's own room: every pair, and a TAG_MORE still ends the list.
    EXPECT_EQ(WalkVarTags(kA, 1, kA, 2, kA, 3, kA, 4, kA, 5, kA, 6, kA, 7, kA, 8, kB, 9, TAG_MORE, ULONG(callers), kC, 10),
              (Pairs{{kA, 1}, {kA, 2}, {kA, 3}, {kA, 4}, {kA, 5}, {kA, 6}, {kA, 7}, {kA, 8}, {kB, 9}, {kD, 4}}));
}

namespace {
// What a hook's entry was given. The message words are copied and not pointed to, since CallHook
// builds its message in a local array that is gone once it returns.
struct HookCall {
    Hook *hook;
    APTR object;
    ULONG words[4];
};
// Finds its record through h_Data, so it needs no global and each test can supply its own.
ULONG RecordingEntry(Hook *hook, APTR object, APTR message) {
    auto *seen = static_cast<HookCall *>(hook->h_Data);
    seen->hook = hook;
    seen->object = object;
    // Copies four words whatever the caller meant to send, so a message for this entry must be at
    // least that long.
    memcpy(seen->words, message, sizeof seen->words);
    // Different from 0, the result for a missing hook or entry, so the tests can tell that the
    // call really arrived.
    return 0xC0DE;
}
} // namespace

TEST_F(Utility, HooksAreCalledWithHookObjectAndMessage) {
    HookCall seen{};
    Hook hook{};
    hook.h_Entry = RecordingEntry;
    hook.h_Data = &seen;
    ULONG message[4] = {0x101, 2, 3, 4};
    // Only the address counts; its value is never read.
    int object = 0;
    EXPECT_EQ(IUtility->CallHookPkt(&hook, &object, message), 0xC0DEu);
    EXPECT_EQ(seen.hook, &hook);
    EXPECT_EQ(seen.object, &object);
    EXPECT_EQ(seen.words[0], 0x101u);
    EXPECT_EQ(seen.words[3], 4u);

    // The varargs twin passes its words as the message, laid out in order.
    seen = {};
    EXPECT_EQ(IUtility->CallHook(&hook, &object, 0x202, 7, 8, 9), 0xC0DEu);
    EXPECT_EQ(seen.object, &object);
    EXPECT_EQ(seen.words[0], 0x202u);
    EXPECT_EQ(seen.words[1], 7u);
    EXPECT_EQ(seen.words[2], 8u);
    EXPECT_EQ(seen.words[3], 9u);

    EXPECT_EQ(IUtility->CallHookPkt(nullptr, &object, message), 0u);
    // Zero-initialised, so h_Entry is null: the call is answered with 0 instead of jumping to
    // address 0.
    Hook noEntry{};
    EXPECT_EQ(IUtility->CallHookPkt(&noEntry, &object, message), 0u);
}

TEST_F(Utility, CaseFoldingIsLatin1) {
    struct { ULONG lower, upper; } pairs[] = {
        {'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE}, {0xF6, 0xD6}, {0xF8, 0xD8}};
    // Checks both directions and also that a character already in the wanted case is left alone.
    for (auto p : pairs) {
        EXPECT_EQ(IUtility->ToUpper(p.lower), p.upper) << std::hex << p.lower;
        EXPECT_EQ(IUtility->ToLower(p.upper), p.lower) << std::hex << p.upper;
        EXPECT_EQ(IUtility->ToUpper(p.upper), p.upper);
        EXPECT_EQ(IUtility->ToLower(p.lower), p.lower);
    }
    // Characters without a partner stay as they are.
    for (ULONG c : {0xF7u, 0xD7u, 0xFFu, 0xDFu, 0xABu, 0xBBu, 0xA7u, ULONG('@'), ULONG('['), ULONG('1')}) {
        // 0xF7 and 0xD7 are 0x20 apart like a letter pair, but are the division and multiplication
        // signs. 0xFF minus 0x20 would give 0xDF, a different letter, so neither may be folded by
        // that offset. '@' and '[' are the neighbours of 'A' and 'Z' and catch a range that is one
        // too wide.
        EXPECT_EQ(IUtility->ToUpper(c), c) << std::hex << c;
        EXPECT_EQ(IUtility->ToLower(c), c) << std::hex << c;
    }
}

TEST_F(Utility, StricmpAndStrnicmpCompareFoldedCharactersUnsigned) {
    // The literals are split after \xAB because a hex escape takes in as many hex digits as
    // follow, and the F or f of the next word would be read as one of them.
    struct { const char *a, *b; int sign; } cases[] = {
        {"Quarn", "qUARN", 0},
        {"\xAB" "Frontmost\xBB", "\xAB" "fRONTMOST\xBB", 0},
        {"caf\xE9", "CAF\xC9", 0},           // é and É
        {"\xF7", "\xD7", 1},                  // ÷ and × do not fold together
        {"abc", "abd", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"a", "\xE0", -1},                    // 0xE0 is above every ASCII letter
        {"\xFF", "z", 1},
        {"_", "a", 1},                        // folded to capitals: '_' (0x5F) > 'A'
        {nullptr, "", 0},
    };
    for (auto &c : cases) {
        LONG r = IUtility->Stricmp(c.a, c.b);
        // Reduced to -1, 0 or 1, since the tests rely on the sign of the result and not on its
        // size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "NULL") << " vs " << c.b;
        // Swapping the arguments must turn the sign round; this also puts the null string on the
        // other side.
        LONG back = IUtility->Stricmp(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
    // Eight characters reach just past the colon, where both texts agree once folded; the ninth is
    // the first to differ.
    EXPECT_EQ(IUtility->Strnicmp("cloneqn:Work", "CLONEQN:other", 8), 0);
    EXPECT_GT(IUtility->Strnicmp("cloneqn:Work", "CLONEQN:other", 9), 0); // W after O
    EXPECT_EQ(IUtility->Strnicmp("abc", "xyz", 0), 0);
    // Both texts end before the limit, so the comparison stops at the terminators.
    EXPECT_EQ(IUtility->Strnicmp("ab", "AB", 10), 0);
}

TEST_F(Utility, BoundedCopyAndAppendTerminateAndReportTheFullLength) {
    char buf[8];
    // A known filler, so that a byte written beyond the given size would show.
    memset(buf, 'x', sizeof buf);
    // Size 6 leaves room for five characters and the terminator at index 5. The result 11 is not
    // below 6, which tells the caller that text was cut.
    EXPECT_EQ(IUtility->Strlcpy(buf, "hello world", 6), 11u);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(buf[6], 'x');
    EXPECT_EQ(IUtility->Strlcpy(buf, "hi", sizeof buf), 2u);
    EXPECT_STREQ(buf, "hi");
    // "hi" takes 2 of the 8 bytes, so 6 remain for five characters and the terminator. The joined
    // length, 2 + 6 = 8, reaches the size and reports the cut.
    EXPECT_EQ(IUtility->Strlcat(buf, "-there", sizeof buf), 8u);
    EXPECT_STREQ(buf, "hi-ther");
    EXPECT_EQ(IUtility->Strlcpy(buf, "abc", 0), 3u);
    EXPECT_STREQ(buf, "hi-ther"); // size 0 writes nothing
    char full[4] = {'a', 'b', 'c', 'd'}; // no terminator within the size
    // No terminator turns up in 4 bytes, so all 4 count as text already there and the result is 4
    // + 2.
    EXPECT_EQ(IUtility->Strlcat(full, "xy", sizeof full), 6u);
    // Compared as raw bytes, because a string comparison would run past the unterminated array.
    EXPECT_EQ(memcmp(full, "abcd", 4), 0);
}

TEST_F(Utility, StrToLongReadsDecimalHexOctalAndSigns) {
    // The used count runs from the start of the text, so blanks, sign and prefix are included: "
    // 12 rest" uses 4 and "-0x10" uses 5.
    struct { const char *text; LONG used; LONG value; } cases[] = {
        {"42", 2, 42},
        {"-17", 3, -17},
        {"+8", 2, 8},
        {"  12 rest", 4, 12},
        {"\t7", 2, 7},
        {"0x1F", 4, 31},
        {"0XfF", 4, 255},
        {"$ff", 3, 255},
        {"-0x10", 5, -16},
        {"0x00029004 <unknown>", 10, 0x29004},
        {"0xE05D=0x67", 6, 0xE05D},
        {"017", 3, 15},
        {"0", 1, 0},
        {"089", 1, 0},            // octal stops at 8
        {"0x", 1, 0},             // a bare "0x" is the number 0
        {"12abc", 2, 12},
        {"4294967295", 10, -1},   // the full unsigned range reads as its bit pattern
        {"0xFFFFFFFF", 10, -1},
        {"-2147483648", 11, LONG(0x80000000)},
    };
    for (auto &c : cases) {
        // A value that no case expects, so a call that failed to store its result would be
        // noticed.
        LONG value = 12345;
        EXPECT_EQ(IUtility->StrToLong(c.text, &value), c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // No number: -1, and the caller's value stays as it was.
    for (const char *bad : {"", "   ", "-", "+", "$", "$g", "x12", "word", "4294967296", "-2147483649",
                            "0x100000000"}) {
        // The bounds depend on the sign: 4294967296 is one above the unsigned range, and
        // -2147483649 one below the signed range. A lone "$" fails although "0x" reads as 0,
        // because "$" is taken as a prefix and leaves no digit.
        LONG value = 12345;
        EXPECT_EQ(IUtility->StrToLong(bad, &value), -1) << bad;
        EXPECT_EQ(value, 12345) << bad;
    }
    EXPECT_EQ(IUtility->StrToLong(nullptr, nullptr), -1);
}

TEST_F(Utility, SNPrintfFormatsItsVarargsIntoABoundedBuffer) {
    char buf[64];
    // %lD groups the digits of a signed number with commas and %lU those of an unsigned one, while
    // %ld prints them plain. The result of 52 leaves out the terminator.
    EXPECT_EQ(IUtility->SNPrintf(buf, sizeof buf, "%s: %lD of %lU at %.80s, key %lc, %ld%%", "Copy", 1234567,
                                 4000000000u, "disk", 'K', -5),
              52);
    EXPECT_STREQ(buf, "Copy: 1,234,567 of 4,000,000,000 at disk, key K, -5%");
    char small[6];
    // The whole text would be 9 characters, but the result is the 5 that fitted; unlike with
    // Strlcpy, it does not reveal the cut.
    EXPECT_EQ(IUtility->SNPrintf(small, sizeof small, "%ld-%ld", 1234, 5678), 5);
    EXPECT_STREQ(small, "1234-");
    // One word for each conversion, with a string passed as its address. %d without the l reads 16
    // bits as signed, so 0xFFFF prints as -1.
    const ULONG args[] = {ULONG("x"), 0xFFFF};
    EXPECT_EQ(IUtility->VSNPrintf(buf, sizeof buf, "%s=%d", args), 4);
    EXPECT_STREQ(buf, "x=-1");
}

TEST_F(Utility, MemoryMovesOverlapSafelyClearsAndFills) {
    char a[] = "0123456789";
    // The source comes first, the reverse of memmove. Copying byte by byte from the front would
    // overwrite characters before they were read and give "0101010189".
    IUtility->MoveMem(a, a + 2, 6); // forward overlap
    EXPECT_STREQ(a, "0101234589");
    char b[] = "0123456789";
    // The opposite case: here a copy from the back would destroy source bytes still to be read.
    IUtility->MoveMem(b + 3, b, 6); // backward overlap
    EXPECT_STREQ(b, "3456786789");
    UBYTE c[6] = {1, 2, 3, 4, 5, 6};
    IUtility->ClearMem(c + 1, 3);
    EXPECT_EQ(std::vector<UBYTE>(c, c + 6), (std::vector<UBYTE>{1, 0, 0, 0, 5, 6}));
    // 0x1AB keeps only 0xAB, and the returned pointer is the destination itself.
    EXPECT_EQ(IUtility->SetMem(c, 0x1AB, 2), c); // the low byte fills
    EXPECT_EQ(std::vector<UBYTE>(c, c + 6), (std::vector<UBYTE>{0xAB, 0xAB, 0, 0, 5, 6}));
}

namespace {
// Midnight and weekday 0 unless given. The weekday is stored as passed and not worked out from the
// date, so a test that compares it has to supply the right one.
ClockData Date(UWORD year, UWORD month, UWORD mday, UWORD hour = 0, UWORD min = 0, UWORD sec = 0, UWORD wday = 0) {
    ClockData cd{};
    cd.year = year;
    cd.month = month;
    cd.mday = mday;
    cd.hour = hour;
    cd.min = min;
    cd.sec = sec;
    cd.wday = wday;
    return cd;
}
} // namespace

TEST_F(Utility, DatesConvertBothWays) {
    // Seconds from an independent calendar (the host's), with weekdays 0 = Sunday.
    struct { ULONG seconds; ClockData date; } cases[] = {
        {0, Date(1978, 1, 1, 0, 0, 0, 0)},
        {86399, Date(1978, 1, 1, 23, 59, 59, 0)},
        {86400, Date(1978, 1, 2, 0, 0, 0, 1)},
        {68169600, Date(1980, 2, 29, 0, 0, 0, 5)},       // leap day
        {68256000, Date(1980, 3, 1, 0, 0, 0, 6)},
        {699321600, Date(2000, 2, 29, 0, 0, 0, 2)},      // leap: divisible by 400
        {1545399930, Date(2026, 12, 21, 13, 45, 30, 1)},
        {3855081600u, Date(2100, 3, 1, 0, 0, 0, 1)},     // 2100 is no leap year
        {0xFFFFFFFFu, Date(2114, 2, 7, 6, 28, 15, 3)},   // the last second
    };
    for (auto &c : cases) {
        ClockData got{};
        IUtility->SecondsToDate(c.seconds, &got);
        EXPECT_EQ(got.year, c.date.year) << c.seconds;
        EXPECT_EQ(got.month, c.date.month) << c.seconds;
        EXPECT_EQ(got.mday, c.date.mday) << c.seconds;
        EXPECT_EQ(got.hour, c.date.hour) << c.seconds;
        EXPECT_EQ(got.min, c.date.min) << c.seconds;
        EXPECT_EQ(got.sec, c.date.sec) << c.seconds;
        EXPECT_EQ(got.wday, c.date.wday) << c.seconds;
        // The weekday plays no part in either conversion back. In the first row CheckDate's 0 is
        // the epoch itself, the same value it returns for a refused date.
        EXPECT_EQ(IUtility->DateToSeconds(&c.date), c.seconds);
        EXPECT_EQ(IUtility->CheckDate(&c.date), c.seconds);
    }
    // Every 17 days and some seconds, across the whole range, converts back to itself.
    for (ULONG s = 12345; s < 0xFFF00000u; s += 17 * 86400 + 4321) {
        // The extra 4321 seconds in the step move the time of day along with the date. The last
        // value tested is 4,292,686,939; the next, 4,294,160,060, still fits in 32 bits and ends
        // the loop, so a different start or step needs this checked again.
        ClockData cd{};
        IUtility->SecondsToDate(s, &cd);
        // Fatal on purpose in a loop of about 2,900 rounds: the first mismatch ends the test
        // instead of filling the log.
        ASSERT_EQ(IUtility->CheckDate(&cd), s);
        ASSERT_EQ(cd.wday, s / 86400 % 7);
    }
}

TEST_F(Utility, CheckDateRefusesInvalidDates) {
    // The last entry passes each field check and is refused for its total: it comes to
    // 0x100000000, one more than 32 bits hold. The 1977 entry is the second just before the epoch.
    const ClockData bad[] = {
        Date(1979, 2, 29),           // no leap year
        Date(2100, 2, 29),           // a century that is no leap year
        Date(1977, 12, 31, 23, 59, 59),
        Date(1990, 0, 10), Date(1990, 13, 10), Date(1990, 4, 31), Date(1990, 4, 0),
        Date(1990, 4, 1, 24, 0, 0), Date(1990, 4, 1, 0, 60, 0), Date(1990, 4, 1, 0, 0, 60),
        Date(2114, 2, 7, 6, 28, 16), // one second past the range
    };
    for (const ClockData &cd : bad)
        EXPECT_EQ(IUtility->CheckDate(&cd), 0u) << cd.year << "-" << cd.month << "-" << cd.mday;
    EXPECT_EQ(IUtility->CheckDate(nullptr), 0u);
    ClockData leap = Date(2000, 2, 29, 12);
    EXPECT_EQ(IUtility->CheckDate(&leap), 699321600u + 12 * 3600);
    // DateToSeconds does no checks but never reads outside its month table.
    ClockData month13 = Date(1978, 13, 1);
    // Month 13 of 1978 carries over to January 1979, which begins 365 days after the epoch.
    EXPECT_EQ(IUtility->DateToSeconds(&month13), 365u * 86400);
}

TEST_F(Utility, UniqueIDsAreNeverRepeated) {
    ULONG a = IUtility->GetUniqueID();
    ULONG b = IUtility->GetUniqueID();
    // Taken from the kernel directly, to show that both routes draw on one counter.
    ULONG c = IExec->GetUniqueID();
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // Needed besides the other two, since a and c could be equal while both differ from b.
    EXPECT_NE(a, c);
}
