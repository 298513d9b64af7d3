// The library frame: opened by name, set up once, shared singletons, the delayed
// expunge, the version checks of the first open, and the two vectors of entry points.
#include "kel_fixture.h"
#include <exec/emulation.h>
#include <kel/ids/notify.h>
#include <tavro/host.h>

using kel::testing::KelmasterTest;
using kel::testing::OpenLibrarySpy;

namespace {

// A snapshot of pointers; the defaulted comparison is by address, so two snapshots are equal when
// every object and the class are the very same ones, not merely alike.
struct Singletons {
    Object *applist, *config, *cclist;
    KELP_Class *window;
    bool operator==(const Singletons &) const = default;
};

// Fills the snapshot in member order through the library's own getters, so the interface passed in
// must come from an open that succeeded.
Singletons Read(KelmasterIFace *k) {
    return {k->KELP_GetApplistObject(), k->KELP_GetMasterConfigObject(), k->KELP_GetCclistObject(),
            k->KEL_GetClass("Window.kel")};
}

class Frame : public KelmasterTest {};

TEST_F(Frame, OpensByNameWithItsIdentity) {
    KelmasterIFace *k = Open();
    ASSERT_NE(k, nullptr);
    Library *lib = k->Data.LibBase;
    EXPECT_STREQ(lib->lib_Node.ln_Name, "kelmaster.library");
    EXPECT_EQ(lib->lib_Version, 20);
    EXPECT_EQ(lib->lib_Revision, 2344);
    const std::string id = static_cast<const char *>(lib->lib_IdString);
    // rfind with position 0 matches at the very start or not at all, which makes this a prefix
    // test; the text between this prefix and the ending checked next is left free.
    EXPECT_EQ(id.rfind("$VER: kelmaster.library 20.2344 (29.07.2012)", 0), 0u) << id;
    // The nine characters of the bracketed platform mark plus CR and LF make the 11 taken from the
    // end.
    EXPECT_EQ(id.substr(id.size() - 11), "[TV4/PPC]\r\n");
    Singletons s = Read(k);
    EXPECT_NE(s.applist, nullptr);
    EXPECT_NE(s.config, nullptr);
    EXPECT_NE(s.cclist, nullptr);
    EXPECT_NE(s.window, nullptr);
}

TEST_F(Frame, LaterOpensReuseTheSetUpAndTheSingletons) {
    Singletons first = Read(Open());
    // Only the first open in a row checks the versions.
    tavro::SetKernelVersion(51, 9);
    // Kernel 51.9 is one revision below what a first open accepts, so getting an interface here
    // shows that the check was skipped.
    KelmasterIFace *again = Open();
    // The good version goes back before the assertion, so a failure that leaves the test does not
    // leave the old kernel number set.
    tavro::SetKernelVersion(53, 70);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    Singletons second = Read(again);
    EXPECT_EQ(second, first);
    // Two closes answer the two opens above and bring the count to 0 with no expunge asked for.
    Close();
    Close();
    // Closed to a count of 0, the library stays with everything it made.
    ASSERT_NE(Loaded(KELMASTERNAME), nullptr);
    // This open starts again from a count of 0; equal pointers show that the objects were kept
    // through it and not made anew.
    EXPECT_EQ(Read(Open()), first);
}

TEST_F(Frame, AnExpungeWhileOpenWaitsForTheLastClose) {
    KelmasterIFace *k = Open();
    Singletons before = Read(k);
    Library *lib = k->Data.LibBase;
    // With one open outstanding the library cannot go, so the call hands back nothing to unload
    // and just leaves the delayed-expunge flag.
    EXPECT_EQ(IExec->RemLibrary(lib), nullptr);
    EXPECT_TRUE(lib->lib_Flags & LIBF_DELEXP);
    EXPECT_EQ(Read(k), before);
    // The count drops to 0 with the flag set, so this close itself carries out the expunge that
    // was put off, with no second RemLibrary.
    Close();
    EXPECT_EQ(Loaded(KELMASTERNAME), nullptr);
}

TEST_F(Frame, AnOpenCancelsAPendingExpunge) {
    KelmasterIFace *k = Open();
    IExec->RemLibrary(k->Data.LibBase);
    // The second open has to clear the flag; were it left set, the last of the two closes below
    // would unload the library.
    Open();
    EXPECT_FALSE(k->Data.LibBase->lib_Flags & LIBF_DELEXP);
    Close();
    Close();
    EXPECT_NE(Loaded(KELMASTERNAME), nullptr);
}

// Every open makes sure of commodities (required) and datatypes (used when there); a
// refused open leaves the count as it was and a later open works.
TEST_F(Frame, CommoditiesIsRequiredAtOpenDatatypesIsNot) {
    // One row per library that cannot be opened. The expected requests also fix the order: without
    // commodities the open gives up before it asks for datatypes, so that row lists one request.
    struct Case {
        const char *missing;
        bool opens;
        std::vector<OpenLibrarySpy::Request> asked; // of these two, in order
    } cases[] = {
        {"commodities.library", false, {{"commodities.library", 36}}},
        {"datatypes.library", true, {{"commodities.library", 36}, {"datatypes.library", 39}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        std::vector<OpenLibrarySpy::Request> asked;
        KelmasterIFace *k = nullptr;
        {
            // The spy lives in this inner block, so it is gone before the retry below opens the
            // library without it.
            OpenLibrarySpy spy({c.missing});
            k = Open();
            // The open may ask for other libraries too; keeping just these two makes the
            // comparison independent of them.
            for (const OpenLibrarySpy::Request &r : spy.Take())
                if (r.name == "commodities.library" || r.name == "datatypes.library") asked.push_back(r);
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(k != nullptr, c.opens);
        // A refused open may or may not leave the library loaded; if it is still there, its count
        // must not have kept the failed attempt.
        if (Library *lib = Loaded(KELMASTERNAME)) {
            EXPECT_EQ(lib->lib_OpenCnt, c.opens ? 1 : 0);
        }
        // After a refusal the retry supplies the missing interface, so either way exactly one open
        // stands here and the single close below balances it.
        if (!k) {
            ASSERT_NE(k = Open(), nullptr);
        }
        EXPECT_NE(k->KELP_GetApplistObject(), nullptr);
        Close();
        Expunge();
    }
}

// The screen-space object registers its lock under the name "Screenspace.kel"; the
// expunge disposes whatever object owns that lock, and does without one.
TEST_F(Frame, TheExpungeDisposesTheObjectOfTheScreenSpaceLock) {
    KelmasterIFace *k = Open();
    // The name travels as an address in the tag's data word. The object is not disposed here,
    // since that is the expunge's job in this test.
    TagItem tags[] = {{KELA_Semaphore_Name, ULONG("Screenspace.kel")}, {TAG_DONE, 0}};
    Object *space = k->KEL_NewObjectA("Semaphore.kel", tags);
    ASSERT_NE(space, nullptr);
    Close();
    Expunge();
    ASSERT_EQ(Loaded(KELMASTERNAME), nullptr);
    // FindSemaphore walks a list shared by the whole system, so task switching is held off while
    // it is searched.
    IExec->Forbid();
    EXPECT_EQ(IExec->FindSemaphore("Screenspace.kel"), nullptr);
    IExec->Permit();
}

// The first open refuses too old a kernel or window system, with the requester the user
// sees; a refused open leaves nothing open and the next first open checks again.
TEST_F(Frame, FirstOpenChecksKernelAndWindowSystemVersions) {
    // The rows sit on both sides of each limit. 52.0 opens although its revision is below 10, so
    // the revision counts only when the versions are equal. The repeated 51.27 row shows that a
    // refusal is not remembered as a check already done.
    struct Case {
        UWORD kernel, kernelRev, intuition, intuitionRev;
        const char *text; // nullptr: opens
    } cases[] = {
        {51, 9, 54, 1, "This version of KEL requires you to have\nat least version 51.10 of the TavroOS 4 kernel installed!"},
        {51, 10, 54, 1, nullptr},
        {52, 0, 54, 1, nullptr},
        {53, 70, 51, 27, "This version of KEL requires you to have\nat least version 51.28 of intuition.library installed!"},
        {53, 70, 51, 27, "This version of KEL requires you to have\nat least version 51.28 of intuition.library installed!"},
        {53, 70, 51, 28, nullptr},
    };
    // Held open for the whole loop, because the rows change the version fields in its base
    // directly; the real numbers are saved first and put back at the end.
    Library *intuition = IExec->OpenLibrary("intuition.library", 0);
    ASSERT_NE(intuition, nullptr);
    const UWORD ownVersion = intuition->lib_Version, ownRevision = intuition->lib_Revision;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kernel) + "." + std::to_string(c.kernelRev) + " / " + std::to_string(c.intuition) +
                     "." + std::to_string(c.intuitionRev));
        tavro::SetKernelVersion(c.kernel, c.kernelRev);
        intuition->lib_Version = c.intuition;
        intuition->lib_Revision = c.intuitionRev;
        KelmasterIFace *k = Open();
        // Taking the log right after the open ties its requesters to this row.
        std::vector<tavro::RequesterRecord> shown = tavro::TakeRequesterLog();
        if (c.text) {
            EXPECT_EQ(k, nullptr);
            // Exactly one requester is asserted before the first record is read, as indexing an
            // empty log would be out of bounds.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "KEL Error");
            EXPECT_EQ(shown[0].text, c.text);
            EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
        } else {
            EXPECT_NE(k, nullptr);
            EXPECT_TRUE(shown.empty());
            if (k) Close();
        }
        // Unloading after each row makes the next open a first open again; otherwise the version
        // check would be skipped.
        Expunge();
    }
    tavro::SetKernelVersion(53, 70);
    intuition->lib_Version = ownVersion;
    intuition->lib_Revision = ownRevision;
    IExec->CloseLibrary(intuition);
}

// Memory running out anywhere in the load or the first open fails that open cleanly:
// nothing is left behind (the fixture's counts), and the next open works.
TEST_F(Frame, RunningOutOfMemoryFailsTheOpenCleanly) {
    bool sawFailure = false, sawSuccess = false;
    // Each pass moves the point where memory runs out one step further, so the failure visits the
    // steps of the load and the open in turn. It stops at the first open that met no failed
    // allocation; 400 bounds the search, and reaching it without success fails the last check.
    for (long successes = 0; successes < 400 && !sawSuccess; successes++) {
        SCOPED_TRACE(successes);
        bool failedInside = false;
        KelmasterIFace *k = OpenRunningOutAfter(successes, &failedInside);
        if (k) {
            // An open can succeed although an allocation failed inside it, when the library can do
            // without that memory. Such a pass does not count as the clean success, and the search
            // goes on.
            sawSuccess = !failedInside;
            Close();
        } else {
            EXPECT_TRUE(failedInside) << "an open failed with memory to spare";
            sawFailure = true;
        }
        Expunge();
        EXPECT_EQ(Loaded(KELMASTERNAME), nullptr);
        // Asserted, so that damage to memory ends the test at the pass that caused it.
        ASSERT_EQ(tavro::MemoryErrors(), 0ul);
        // A plain open straight after the unload shows that the failed attempt did not block later
        // ones.
        KelmasterIFace *again = Open();
        ASSERT_NE(again, nullptr);
        Close();
        Expunge();
    }
    EXPECT_TRUE(sawFailure);
    EXPECT_TRUE(sawSuccess) << "an open that needed no failing allocation";
}

// The varargs slots hand their variable words to the array slot before them, whatever
// that slot holds.
TEST_F(Frame, VarargsTwinsPassTheirWordsToTheArrayForm) {
    KelmasterIFace *k = Open();
    // The spies must be plain function pointers to fit an interface slot, so they can capture
    // nothing; static variables carry out what they saw.
    static CONST_STRPTR seenName;
    static std::vector<ULONG> seen;
    // Flattens the tag list to tag, data, tag, data up to TAG_DONE. The returned address is a mere
    // marker to be compared and is not an object.
    auto newSpy = [](KelmasterIFace *, CONST_STRPTR name, const TagItem *tags) -> Object * {
        seenName = name;
        seen.clear();
        for (const TagItem *t = tags; t->ti_Tag != TAG_DONE; t++) seen.insert(seen.end(), {t->ti_Tag, t->ti_Data});
        return reinterpret_cast<Object *>(0x1234);
    };
    // Nothing in the array tells its length, so the spy reads three words, matching the three
    // conversions in the format used below.
    auto requestSpy = [](KelmasterIFace *, Object *, Object *, ULONG, CONST_STRPTR title, CONST_STRPTR,
                         CONST_STRPTR, const ULONG *args) -> LONG {
        seenName = title;
        seen.assign(args, args + 3);
        return 2;
    };
    // The type is stored after the two parameters, which is why a call with 9, 40, 41 is expected
    // as 40, 41, 9.
    auto makeSpy = [](KelmasterIFace *, LONG type, const ULONG *params) -> Object * {
        seen.assign(params, params + 2);
        seen.push_back(ULONG(type));
        return nullptr;
    };
    auto *mainIface = reinterpret_cast<Interface *>(k);
    // Assigning the lambda to a typed pointer turns it into a function address, which the cast to
    // APTR needs, and makes the compiler check its signature.
    Object *(*newFn)(KelmasterIFace *, CONST_STRPTR, const TagItem *) = newSpy;
    LONG (*requestFn)(KelmasterIFace *, Object *, Object *, ULONG, CONST_STRPTR, CONST_STRPTR, CONST_STRPTR,
                      const ULONG *) = requestSpy;
    Object *(*makeFn)(KelmasterIFace *, LONG, const ULONG *) = makeSpy;
    // SetMethod returns the function it replaces. Only the array slots are patched, so a spy is
    // reached just when the varargs slot really calls through the interface.
    APTR oldNew = IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(4), reinterpret_cast<APTR>(newFn));
    APTR oldRequest = IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(requestFn));
    APTR oldMake = IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(23), reinterpret_cast<APTR>(makeFn));

    EXPECT_EQ(k->KEL_NewObject("Some.kel", 0x80001111, 5, 0x80002222, 6, TAG_DONE), reinterpret_cast<Object *>(0x1234));
    EXPECT_STREQ(seenName, "Some.kel");
    EXPECT_EQ(seen, (std::vector<ULONG>{0x80001111, 5, 0x80002222, 6}));
    EXPECT_EQ(k->KEL_Request(nullptr, nullptr, 0, "Title", "A|B", "%ld %ld %ld", 7, 8, 9), 2);
    EXPECT_STREQ(seenName, "Title");
    EXPECT_EQ(seen, (std::vector<ULONG>{7, 8, 9}));
    k->KEL_MakeObject(9, 40, 41);
    EXPECT_EQ(seen, (std::vector<ULONG>{40, 41, 9}));

    // The spies return made-up values, so the real functions go back before anything else uses
    // these slots.
    IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(4), oldNew);
    IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(7), oldRequest);
    IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(23), oldMake);

    // The twins whose array forms take a tag list last, each with its leading arguments.
    static std::vector<ULONG> lead;
    // Shared by the four spies below; a static pointer, since they cannot capture a local one.
    static void (*takeTags)(const TagItem *) = [](const TagItem *tags) {
        seen.clear();
        for (const TagItem *t = tags; t->ti_Tag != TAG_DONE; t++) seen.insert(seen.end(), {t->ti_Tag, t->ti_Data});
    };
    APTR (*aslAlloc)(KelmasterIFace *, ULONG, const TagItem *) = [](KelmasterIFace *, ULONG type, const TagItem *t) -> APTR {
        lead = {type};
        takeTags(t);
        return reinterpret_cast<APTR>(0x10);
    };
    BOOL (*asl)(KelmasterIFace *, APTR, const TagItem *) = [](KelmasterIFace *, APTR req, const TagItem *t) -> BOOL {
        lead = {ULONG(req)};
        takeTags(t);
        return TRUE;
    };
    // Five arguments come before the tags here, the longest lead of the four, so a twin that
    // miscounts its fixed arguments would shift words between lead and tags.
    ULONG (*textDim)(KelmasterIFace *, KEL_RenderInfo *, TextFont *, CONST_STRPTR, LONG, CONST_STRPTR, const TagItem *) =
        [](KelmasterIFace *, KEL_RenderInfo *ri, TextFont *font, CONST_STRPTR text, LONG length, CONST_STRPTR prefix,
           const TagItem *t) -> ULONG {
        lead = {ULONG(ri), ULONG(font), ULONG(text), ULONG(length), ULONG(prefix)};
        takeTags(t);
        return 0x00080010;
    };
    LONG (*bestPen)(KelmasterIFace *, ColorMap *, ULONG, ULONG, ULONG, const TagItem *) =
        [](KelmasterIFace *, ColorMap *cm, ULONG r, ULONG g, ULONG b, const TagItem *t) -> LONG {
        lead = {ULONG(cm), r, g, b};
        takeTags(t);
        return 7;
    };
    // Pairs the slot of an array form with its spy; the twin under test is the slot after it, for
    // example 10 for 9.
    struct Twin {
        int arraySlot;
        APTR spy;
    } twins[] = {{9, reinterpret_cast<APTR>(aslAlloc)},
                 {11, reinterpret_cast<APTR>(asl)},
                 {74, reinterpret_cast<APTR>(textDim)},
                 {110, reinterpret_cast<APTR>(bestPen)}};
    // Runs parallel to twins, so the same index later gives each slot its own function back.
    std::vector<APTR> old;
    for (const Twin &t : twins) old.push_back(IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(t.arraySlot), t.spy));
    const std::vector<ULONG> tags = {0x80003333, 1, 0x80004444, 2};
    EXPECT_EQ(k->KEL_AllocAslRequestTags(3, 0x80003333, 1, 0x80004444, 2, TAG_DONE), reinterpret_cast<APTR>(0x10));
    EXPECT_EQ(lead, std::vector<ULONG>{3});
    EXPECT_EQ(seen, tags);
    EXPECT_TRUE(k->KEL_AslRequestTags(reinterpret_cast<APTR>(0x20), 0x80003333, 1, 0x80004444, 2, TAG_DONE));
    EXPECT_EQ(lead, std::vector<ULONG>{0x20});
    EXPECT_EQ(seen, tags);
    EXPECT_EQ(k->KELP_TextDim(reinterpret_cast<KEL_RenderInfo *>(0x30), reinterpret_cast<TextFont *>(0x40), "text", -1,
                              "pre", 0x80003333, 1, 0x80004444, 2, TAG_DONE),
              0x00080010u);
    // The strings are compared by address, and the length -1 as the unsigned word 0xFFFFFFFF, so
    // each argument must arrive unchanged.
    EXPECT_EQ(lead, (std::vector<ULONG>{0x30, 0x40, ULONG("text"), ULONG(-1), ULONG("pre")}));
    EXPECT_EQ(seen, tags);
    EXPECT_EQ(k->KELP_ObtainBestPen(reinterpret_cast<ColorMap *>(0x50), 1, 2, 3, 0x80003333, 1, 0x80004444, 2, TAG_DONE), 7);
    EXPECT_EQ(lead, (std::vector<ULONG>{0x50, 1, 2, 3}));
    EXPECT_EQ(seen, tags);
    for (size_t i = 0; i < std::size(twins); i++) IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(twins[i].arraySlot), old[i]);
}

// A twin takes every tag and word its caller passes, not a first part of them.
TEST_F(Frame, VarargsTwinsTakeListsOfAnyLength) {
    KelmasterIFace *k = Open();
    static std::vector<ULONG> seen;
    Object *(*newFn)(KelmasterIFace *, CONST_STRPTR, const TagItem *) = [](KelmasterIFace *, CONST_STRPTR,
                                                                           const TagItem *tags) -> Object * {
        seen.clear();
        // Keeps the data words alone; as pair n carries n, a lost, repeated or swapped pair shows
        // up in the sequence.
        for (const TagItem *t = tags; t->ti_Tag != TAG_DONE; t++) seen.push_back(t->ti_Data);
        return reinterpret_cast<Object *>(0x1234);
    };
    LONG (*requestFn)(KelmasterIFace *, Object *, Object *, ULONG, CONST_STRPTR, CONST_STRPTR, CONST_STRPTR,
                      const ULONG *) = [](KelmasterIFace *, Object *, Object *, ULONG, CONST_STRPTR, CONST_STRPTR,
                                          CONST_STRPTR, const ULONG *args) -> LONG {
        // Reads exactly the twenty words that the format in the call below asks for.
        seen.assign(args, args + 20);
        return 1;
    };
    auto *mainIface = reinterpret_cast<Interface *>(k);
    APTR oldNew = IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(4), reinterpret_cast<APTR>(newFn));
    APTR oldRequest = IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(requestFn));

// Ten pairs of tag 0x80001000 + n and data n, counting up from n. The argument stands without
// brackets, which is harmless while it is only added to.
#define KEL_TAGS10(n) 0x80001000 + n, n, 0x80001000 + n + 1, n + 1, 0x80001000 + n + 2, n + 2, 0x80001000 + n + 3, \
                      n + 3, 0x80001000 + n + 4, n + 4, 0x80001000 + n + 5, n + 5, 0x80001000 + n + 6, n + 6,        \
                      0x80001000 + n + 7, n + 7, 0x80001000 + n + 8, n + 8, 0x80001000 + n + 9, n + 9
#define KEL_TAGS50(n) KEL_TAGS10(n), KEL_TAGS10(n + 10), KEL_TAGS10(n + 20), KEL_TAGS10(n + 30), KEL_TAGS10(n + 40)
    // Blocks starting at 0, 50, 100 and 150 give pairs 0 to 199, which is 400 words before
    // TAG_DONE.
    EXPECT_EQ(k->KEL_NewObject("Some.kel", KEL_TAGS50(0), KEL_TAGS50(50), KEL_TAGS50(100), KEL_TAGS50(150), TAG_DONE),
              reinterpret_cast<Object *>(0x1234));
#undef KEL_TAGS50
#undef KEL_TAGS10
    std::vector<ULONG> expected(200);
    for (ULONG n = 0; n < 200; n++) expected[n] = n;
    EXPECT_EQ(seen, expected) << "all 200 pairs, in order";

    // A format with twenty conversions gets twenty words.
    EXPECT_EQ(k->KEL_Request(nullptr, nullptr, 0, "T", "OK", "%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%ld%% %s%lx",
                             0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19),
              1);
    // The %% takes no word, so eighteen %ld, the %s and the %lx account for the words 0 to 19. The
    // %s word is the number 18, not a string, which does no harm as the spy formats nothing.
    EXPECT_EQ(seen, std::vector<ULONG>(expected.begin(), expected.begin() + 20));

    IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(4), oldNew);
    IExec->SetMethod(mainIface, IFACE_SLOT_OFFSET(7), oldRequest);
}

// 68k callers find every non-varargs function in slot order from -30, arguments in
// D0 onwards.
TEST_F(Frame, The68kJumpTableFollowsTheSlotOrder) {
    KelmasterIFace *k = Open();
    Library *lib = k->Data.LibBase;
    // The four standard library vectors come before the functions and fill -6 to -24, so the first
    // function lies at -30.
    EXPECT_EQ(lib->lib_NegSize, (4 + KELMASTER_68K_ENTRIES) * LIB_VECTSIZE);
    // Slot 48 is the 42nd non-varargs function from slot 4 (5, 8, 10, 12, 24 are twins).
    Regs68k regs = {};
    // Five twins lie below slot 48 and have no entry, so its index is 48 - 4 - 5 = 39 and its
    // offset -30 - 234 = -264.
    EXPECT_EQ(IExec->Call68kFunction(lib, -30 - 6 * (48 - 4 - 5), &regs), ULONG(k->KELP_GetApplistObject()));
    // Slot 16 (KEL_GetClass) takes the name in D0.
    regs.d[0] = ULONG("Window.kel");
    // Just four twins lie below slot 16, as 24 comes later: index 8, offset -78.
    EXPECT_EQ(IExec->Call68kFunction(lib, -30 - 6 * (16 - 4 - 4), &regs), ULONG(k->KEL_GetClass("Window.kel")));
    // The first entry makes an object from a name and a tag list.
    regs.d[0] = ULONG("Notify.kel");
    // A zero in D1 stands for no tag list at all, which the entry must accept.
    regs.d[1] = 0;
    auto *obj = reinterpret_cast<Object *>(IExec->Call68kFunction(lib, -30, &regs));
    ASSERT_NE(obj, nullptr);
    // The object's class must be the one the native interface finds by that name, so both ways in
    // share one set of classes.
    EXPECT_EQ(KEL_OBJCLASS(obj), k->KEL_GetClass("Notify.kel"));
    k->KEL_DisposeObject(obj);
    // The last entry is KELP_SetFont, slot 112.
    EXPECT_EQ(-30 - 6 * (KELMASTER_68K_ENTRIES - 1), -(4 + KELMASTER_68K_ENTRIES) * LIB_VECTSIZE);
}

} // namespace
