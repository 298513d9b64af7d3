// The utility entries of kelmaster's main interface: CRCs against Python's zlib, raw keys
// to characters, template parsing of texts, object states through a data space, the
// key test's answers outside an application, memory from a caller's pool.
#include "../../tests/settings_fixture.h"
#include <devices/rawkeycodes.h>
#include <dos/rdargs.h>
#include <exec/sysobjects.h>
#include <intuition/intuition.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

using UtilityTest = SettingsTest;

TEST_F(UtilityTest, CRCsEqualZlibs) {
    EXPECT_EQ(kel_->KELP_CRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(kel_->KELP_CRC32("x", 0), 0u);
    // Buffers of every byte value and lengths around the table's word size.
    for (ULONG length : {1u, 3u, 255u, 4096u, 70001u}) {
        Bytes data(length, '\0');
        for (ULONG k = 0; k < length; k++) data[k] = char((k * 131 + length) ^ (k >> 8));
        const std::string file = Host("T:") + "/crc.bin";
        WriteHostFile(file, data);
        const std::string zlib = "python3 -c \"import zlib,sys; print(zlib.crc32(open(sys.argv[1],'rb').read()))\" ";
        const ULONG expected = std::stoul(RunHost(zlib + "'" + file + "'"));
        EXPECT_EQ(kel_->KELP_CRC32(data.data(), length), expected) << length << " bytes";
    }
}

// A raw-key window message as the window system makes one: IAddress leads to the keys
// pressed before.
struct KeyMessage {
    IntuiMessage msg{};
    UBYTE previous[4] = {};
    KeyMessage(UWORD code, UWORD qualifier, ULONG cls = IDCMP_RAWKEY) {
        msg.Class = cls;
        msg.Code = code;
        msg.Qualifier = qualifier;
        msg.IAddress = previous;
    }
};

TEST_F(UtilityTest, RawKeysMapToCharactersWithTheIgnoredBitsLeftOut) {
    struct Case {
        UWORD code, qualifier;
        ULONG codeIgnore, qualIgnore;
        LONG expected;
    } cases[] = {
        {RAWKEY_A, 0, 0, 0, 'a'},
        {RAWKEY_A, IEQUALIFIER_LSHIFT, 0, 0, 'A'},
        {RAWKEY_A, IEQUALIFIER_LSHIFT, 0, IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT, 'a'},
        {RAWKEY_A | IECODE_UP_PREFIX, 0, 0, 0, -1},              // a release types nothing
        {RAWKEY_A | IECODE_UP_PREFIX, 0, IECODE_UP_PREFIX, 0, 'a'}, // unless its bit is ignored
        {RAWKEY_RETURN, 0, 0, 0, 0x0D},
        {RAWKEY_CRSRUP, 0, 0, 0, 0x9B}, // the first byte of a sequence
    };
    for (const Case &c : cases) {
        KeyMessage key(c.code, c.qualifier);
        EXPECT_EQ(kel_->KELP_IMsgToChar(&key.msg, c.codeIgnore, c.qualIgnore), c.expected) << std::hex << c.code;
    }
    KeyMessage accented(RAWKEY_E, 0);
    accented.previous[0] = RAWKEY_F; // Alt+F: the acute accent waits for the next key
    accented.previous[1] = IEQUALIFIER_LALT;
    EXPECT_EQ(kel_->KELP_IMsgToChar(&accented.msg, 0, 0), 0xE9) << "the previous dead key counts";
    KeyMessage mouse(RAWKEY_A, 0, IDCMP_MOUSEBUTTONS);
    EXPECT_EQ(kel_->KELP_IMsgToChar(&mouse.msg, 0, 0), -1);
}

TEST_F(UtilityTest, KeyTestsOutsideAnApplicationFindNoControlKey) {
    KeyMessage tab(RAWKEY_TAB, 0);
    Object *loose = NewRecorder();
    EXPECT_EQ(kel_->KELP_TestIntuiMsg(nullptr, &tab.msg), -1);
    EXPECT_EQ(kel_->KELP_TestIntuiMsg(loose, &tab.msg), -1) << "not set up in an application";
    KeyMessage button(0x68, 0, IDCMP_MOUSEBUTTONS);
    EXPECT_EQ(kel_->KELP_TestIntuiMsg(loose, &button.msg), -1);
    Dispose(loose);
}

TEST_F(UtilityTest, TextsParseWithATemplate) {
    // A long text goes through a copy of its own; one ending in a newline is parsed as it is.
    std::string longText(2000, 'x');
    longText[0] = 'a';
    longText[1999] = 'z';
    LONG array[3] = {};
    RDArgs *args = kel_->KELP_ReadArgsString(longText.c_str(), "TEXT/F", array);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(array[0])), longText);
    kel_->KELP_FreeArgs(args);

    LONG words[3] = {};
    args = kel_->KELP_ReadArgsString("one 42 QUIET\n", "NAME,N/N,QUIET/S", words);
    ASSERT_NE(args, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(words[0]), "one");
    EXPECT_EQ(*reinterpret_cast<const LONG *>(words[1]), 42);
    EXPECT_NE(words[2], 0);
    kel_->KELP_FreeArgs(args);

    LONG none[1] = {};
    args = kel_->KELP_ReadArgsString(nullptr, "NAME", none);
    ASSERT_NE(args, nullptr) << "no text is an empty line";
    EXPECT_EQ(none[0], 0);
    kel_->KELP_FreeArgs(args);
    EXPECT_EQ(kel_->KELP_ReadArgsString("", "NAME/A", none), nullptr) << "a required argument missing";
    EXPECT_EQ(IDOS->IoErr(), ERROR_REQUIRED_ARG_MISSING);
    kel_->KELP_FreeArgs(nullptr);
}

TEST_F(UtilityTest, ObjectStatesGoByTheObjectsID) {
    Object *ds = NewDataspace();
    Object *source = NewRecorder({{KELA_Notify_ObjectID, 77}});
    Object *nameless = NewRecorder();
    Recorder().answers[{source, kTestAttribute}] = 0x01020304;
    Recorder().answers[{nameless, kTestAttribute}] = 9;
    const ULONG exportMsg[] = {KELM_Area_Export, Addr(ds)};
    kel_->KELP_ExportNumber(source, reinterpret_cast<Msg>(const_cast<ULONG *>(exportMsg)), kTestAttribute);
    kel_->KELP_ExportNumber(nameless, reinterpret_cast<Msg>(const_cast<ULONG *>(exportMsg)), kTestAttribute);
    EXPECT_EQ(Items(ds), (std::vector<HeldItem>{{77, 4, Word32(0x01020304)}})) << "ID 0 takes no part";

    // Import sets the attribute of an object with the same ID; one with ID 0 is left alone.
    Object *target = NewRecorder({{KELA_Notify_ObjectID, 77}});
    Recorder().sets.clear();
    const ULONG importMsg[] = {KELM_Area_Import, Addr(ds)};
    kel_->KELP_ImportNumber(target, reinterpret_cast<Msg>(const_cast<ULONG *>(importMsg)), kTestAttribute);
    kel_->KELP_ImportNumber(nameless, reinterpret_cast<Msg>(const_cast<ULONG *>(importMsg)), kTestAttribute);
    ASSERT_EQ(Recorder().sets.size(), 1u);
    EXPECT_EQ(Recorder().sets[0].first, target);
    EXPECT_EQ(Recorder().sets[0].second.ti_Data, 0x01020304u);

    // Texts: stored with their zero; a missing text stores nothing; import hands out the
    // stored block itself.
    Object *named = NewRecorder({{KELA_Notify_ObjectID, 78}});
    Recorder().answers[{named, kTestAttribute}] = Addr("state");
    Object *blank = NewRecorder({{KELA_Notify_ObjectID, 79}});
    Recorder().answers[{blank, kTestAttribute}] = 0;
    kel_->KELP_ExportString(named, reinterpret_cast<Msg>(const_cast<ULONG *>(exportMsg)), kTestAttribute);
    kel_->KELP_ExportString(blank, reinterpret_cast<Msg>(const_cast<ULONG *>(exportMsg)), kTestAttribute);
    EXPECT_EQ(Find(ds, 78), Text("state"));
    EXPECT_EQ(Find(ds, 79), std::nullopt);
    Recorder().sets.clear();
    kel_->KELP_ImportString(named, reinterpret_cast<Msg>(const_cast<ULONG *>(importMsg)), kTestAttribute);
    ASSERT_EQ(Recorder().sets.size(), 1u);
    EXPECT_EQ(Recorder().sets[0].second.ti_Data, Do(ds, {KELM_Dataspace_Find, 78}));

    // States from a file may be cut: a number without its four bytes or a text without
    // its zero is not taken.
    Add(ds, 77, Bytes("\x01\x02", 2));
    Add(ds, 78, Bytes("abc", 3));
    Recorder().sets.clear();
    kel_->KELP_ImportNumber(target, reinterpret_cast<Msg>(const_cast<ULONG *>(importMsg)), kTestAttribute);
    kel_->KELP_ImportString(named, reinterpret_cast<Msg>(const_cast<ULONG *>(importMsg)), kTestAttribute);
    EXPECT_TRUE(Recorder().sets.empty());
    for (Object *o : {source, nameless, target, named, blank, ds}) Dispose(o);
}

TEST_F(UtilityTest, PooledBlocksComeFromTheCallersPoolAndSmallEntriesKeepNoState) {
    APTR pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_Puddle, 1024, ASOPOOL_Threshold, 256, TAG_DONE);
    ASSERT_NE(pool, nullptr);
    auto *block = static_cast<UBYTE *>(kel_->KELP_AllocVecPooled(pool, 300));
    ASSERT_NE(block, nullptr);
    memset(block, 0xAA, 300);
    kel_->KELP_FreeVecPooled(pool, block);
    EXPECT_EQ(kel_->KELP_AllocVecPooled(nullptr, 8), nullptr);
    IExec->FreeSysObject(ASOT_MEMPOOL, pool);
    EXPECT_STREQ(kel_->KELP_GetCPUOptLevel(), "PPC");
    EXPECT_EQ(kel_->KEL_SetError(12), 0);
    EXPECT_EQ(kel_->KEL_Error(), 0) << "no error is kept";
    EXPECT_EQ(kel_->KELP_TestDebug(1), 0u);
}

} // namespace
