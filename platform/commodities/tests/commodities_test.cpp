// commodities.library reached by name: input descriptions and their matching, brokers,
// their objects working on the real input stream (events typed with the input driver),
// broker commands and event injection.
#include "../../testing/task_harness.h"
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <devices/input.h>
#include <devices/rawkeycodes.h>
#include <proto/commodities.h>
#include <tavro/commodities_host.h>
#include <tavro/input_driver.h>
#include <string>
#include <vector>

// SetUp fills this for each test. The custom functions and DeleteAll are not members of the
// fixture, so they reach the library through it.
struct CommoditiesIFace *ICommodities = nullptr;

using tavro::testing::SystemTest;
namespace drv = tavro::driver;

namespace {

// The hot key test gives this ID to its sender and expects it back from CxMsgID.
constexpr LONG kHotKeyId = 0x03131248;

// What reaches the end of the input chain.
struct Tail {
    // is_Data of the node points back at the Tail, so the object must stay at its address from
    // IND_ADDHANDLER to IND_REMHANDLER.
    Interrupt node{};
    std::vector<InputEvent> keys;
    // Records copies and hands the list on unchanged. Classes other than keys and mouse buttons,
    // such as timer events, are left out so that tests can compare exact sequences.
    static InputEvent *Code(InputEvent *events, APTR data) {
        for (InputEvent *e = events; e; e = e->ie_NextEvent)
            if (e->ie_Class == IECLASS_RAWKEY || e->ie_Class == IECLASS_RAWMOUSE) static_cast<Tail *>(data)->keys.push_back(*e);
        return events;
    }
    std::vector<UWORD> Codes() const {
        std::vector<UWORD> out;
        for (const InputEvent &e : keys) out.push_back(e.ie_Code);
        return out;
    }
};

// Each test gets an open library, a message port for its brokers and a recording handler behind
// the commodities handler. What a test typed can so be checked in two places: messages at port_
// and events in tail_.
class Commodities : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        base_.open("commodities.library", 40);
        ASSERT_NE(base_.library(), nullptr);
        ICommodities = base_.get();
        ASSERT_NE(ICommodities, nullptr);
        port_ = IExec->CreateMsgPort();
        inputPort_ = IExec->CreateMsgPort();
        req_ = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(inputPort_, sizeof(IOStdReq)));
        ASSERT_EQ(IExec->OpenDevice(INPUTNAME, 0, reinterpret_cast<IORequest *>(req_), 0), 0);
        // The node is filled in before it is added, since the input task may call the handler as
        // soon as it is in the chain.
        tail_.node.is_Node.ln_Pri = 0;
        tail_.node.is_Data = &tail_;
        tail_.node.is_Code = reinterpret_cast<APTR>(Tail::Code);
        InputCommand(IND_ADDHANDLER, &tail_.node);
    }
    // The order matters. Brokers go first so that nothing more is sent to port_; the handler is
    // removed while the device and its request still exist; messages left at port_ are replied
    // before the port is deleted.
    void TearDown() override {
        for (CxObj *b : brokers_) ICommodities->DeleteCxObjAll(b);
        InputCommand(IND_REMHANDLER, &tail_.node);
        drv::ResetInput();
        IExec->CloseDevice(reinterpret_cast<IORequest *>(req_));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(req_));
        IExec->DeleteMsgPort(inputPort_);
        while (Message *m = IExec->GetMsg(port_)) IExec->ReplyMsg(m);
        IExec->DeleteMsgPort(port_);
        base_.close();
        SystemTest::TearDown();
    }
    // DoIO returns when the command is finished, so the handler is in or out of the chain by then.
    // The function returns void because ASSERT_EQ needs that.
    void InputCommand(UWORD command, APTR data) {
        req_->io_Command = command;
        req_->io_Data = data;
        ASSERT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(req_)), 0);
    }
    // An active broker (deleted with everything on it by the fixture).
    CxObj *Broker(const char *name, BYTE pri = 0, WORD unique = NBU_DUPLICATE, MsgPort *port = nullptr,
                  LONG *error = nullptr) {
        // Without a port of its own the broker uses port_, where Take looks by default. The error
        // pointer goes straight to CxBroker, so a test can read the result even when no broker
        // comes back.
        NewBroker nb{NB_VERSION, name, "Title", "Description", unique, COF_SHOW_HIDE, pri, port ? port : port_, 0};
        CxObj *b = ICommodities->CxBroker(&nb, error);
        // A refused broker is null and is not recorded, so brokers_ holds just those that TearDown
        // has to delete, in order of creation.
        if (b) {
            brokers_.push_back(b);
            ICommodities->ActivateCxObj(b, TRUE);
        }
        return b;
    }
    // The messages at the port: type and ID; replied.
    std::vector<std::pair<ULONG, LONG>> Take(MsgPort *port = nullptr, std::vector<InputEvent> *events = nullptr) {
        // GetMsg does not wait, so this collects what is there now and returns an empty vector for
        // an empty port.
        std::vector<std::pair<ULONG, LONG>> out;
        while (Message *m = IExec->GetMsg(port ? port : port_)) {
            auto *cm = reinterpret_cast<CxMsg *>(m);
            out.emplace_back(ICommodities->CxMsgType(cm), ICommodities->CxMsgID(cm));
            // The event is copied before the reply, because the library frees its message copy
            // once that has come back.
            if (events && ICommodities->CxMsgType(cm) == CXM_IEVENT)
                events->push_back(*static_cast<InputEvent *>(ICommodities->CxMsgData(cm)));
            IExec->ReplyMsg(m);
        }
        return out;
    }

    tavro::LibraryInterface<CommoditiesIFace> base_;
    MsgPort *port_ = nullptr;
    MsgPort *inputPort_ = nullptr;
    IOStdReq *req_ = nullptr;
    Tail tail_;
    std::vector<CxObj *> brokers_;
};

// The expected fields of a parsed record; same stands against ix_QualSame, the flags of the groups
// where either key will do.
struct Expected {
    const char *text;
    UBYTE cls;
    UWORD code, codeMask, qualifier, qualMask, same;
};

// The mask 0xFF7F in the "-upstroke" rows is 0xFFFF without the release bit 0x80. A plain
// "upstroke" keeps the full mask and has 0x80 in the code instead.
TEST_F(Commodities, DescriptionsParseIntoInputExpressions) {
    const Expected cases[] = {
        {"control p", IECLASS_RAWKEY, RAWKEY_P, 0xFFFF, IEQUALIFIER_CONTROL, IX_NORMALQUALS, 0},
        {"-upstroke return", IECLASS_RAWKEY, RAWKEY_RETURN, 0xFF7F, 0, IX_NORMALQUALS, 0},
        {"upstroke return", IECLASS_RAWKEY, RAWKEY_RETURN | 0x80, 0xFFFF, 0, IX_NORMALQUALS, 0},
        {"-repeat space", IECLASS_RAWKEY, RAWKEY_SPACE, 0xFFFF, 0, IX_NORMALQUALS & ~IEQUALIFIER_REPEAT, 0},
        {"numpad -upstroke enter", IECLASS_RAWKEY, RAWKEY_KP_ENTER, 0xFF7F, IEQUALIFIER_NUMERICPAD, IX_NORMALQUALS, 0},
        {"-repeat alt shift tab", IECLASS_RAWKEY, RAWKEY_TAB, 0xFFFF, IXSYM_ALTMASK | IXSYM_SHIFTMASK,
         IX_NORMALQUALS & ~IEQUALIFIER_REPEAT, IXSYM_ALT | IXSYM_SHIFT},
        {"f1", IECLASS_RAWKEY, RAWKEY_F1, 0xFFFF, 0, IX_NORMALQUALS, 0},
        {"F9", IECLASS_RAWKEY, RAWKEY_F9, 0xFFFF, 0, IX_NORMALQUALS, 0},
        {"Control  Y", IECLASS_RAWKEY, RAWKEY_Y, 0xFFFF, IEQUALIFIER_CONTROL, IX_NORMALQUALS, 0},
        {"caps a", IECLASS_RAWKEY, RAWKEY_A, 0xFFFF, IXSYM_CAPSMASK, IX_NORMALQUALS, IXSYM_CAPS},
        {"-shift lcommand x", IECLASS_RAWKEY, RAWKEY_X, 0xFFFF, IEQUALIFIER_LCOMMAND, IX_NORMALQUALS & ~IXSYM_SHIFTMASK, 0},
        {"?", IECLASS_RAWKEY, RAWKEY_SLASH, 0xFFFF, IXSYM_SHIFTMASK, IX_NORMALQUALS, IXSYM_SHIFT},
        {"numpad 7", IECLASS_RAWKEY, RAWKEY_KP_7, 0xFFFF, IEQUALIFIER_NUMERICPAD, IX_NORMALQUALS, 0},
        {"rawmouse leftbutton mouse_leftpress", IECLASS_RAWMOUSE, IECODE_LBUTTON, 0xFFFF, IEQUALIFIER_LEFTBUTTON,
         IX_NORMALQUALS, 0},
        {"diskinserted", IECLASS_DISKINSERTED, 0, 0, 0, IX_NORMALQUALS, 0},
        // Qualifiers alone: any key, with them held.
        {"control", IECLASS_RAWKEY, 0, 0, IEQUALIFIER_CONTROL, IX_NORMALQUALS, 0},
    };
    for (const Expected &c : cases) {
        IX ix{};
        ASSERT_EQ(ICommodities->ParseIX(c.text, &ix), 0) << c.text;
        EXPECT_EQ(ix.ix_Version, IX_VERSION) << c.text;
        EXPECT_EQ(ix.ix_Class, c.cls) << c.text;
        EXPECT_EQ(ix.ix_Code, c.code) << c.text;
        EXPECT_EQ(ix.ix_CodeMask, c.codeMask) << c.text;
        EXPECT_EQ(ix.ix_Qualifier, c.qualifier) << c.text;
        EXPECT_EQ(ix.ix_QualMask, c.qualMask) << c.text;
        EXPECT_EQ(ix.ix_QualSame, c.same) << c.text;
    }
    // The reasons differ: no words at all, an unknown word, a word after the key ("p control",
    // "control p q", "x rawkey"), a second class, contradicting strokes, a don't-care key, and a
    // character that no key gives.
    for (const char *bad : {"", "   ", "bogus", "p control", "control p q", "-upstroke upstroke x",
                            "x rawkey", "rawkey rawmouse x", "-x", "\xe9"}) {
        IX ix{};
        // A marker value: it must survive the failed parse, which shows that nothing was written
        // to the record.
        ix.ix_Code = 0x1234;
        EXPECT_EQ(ICommodities->ParseIX(bad, &ix), -1) << bad;
        EXPECT_EQ(ix.ix_Code, 0x1234) << "a failed parse leaves the record: " << bad;
    }
    IX ix{};
    EXPECT_EQ(ICommodities->ParseIX(nullptr, &ix), -1);
}

// Each row parses a text and tries it on one event. Rows come in near pairs that differ in one
// thing, such as the release bit, an extra qualifier or the other shift key, so a failure points
// at the rule concerned.
TEST_F(Commodities, ExpressionsMatchTheEventsTheyDescribe) {
    struct Case {
        const char *text;
        UBYTE cls;
        UWORD code, qualifier;
        bool match;
    } cases[] = {
        {"control p", IECLASS_RAWKEY, RAWKEY_P, IEQUALIFIER_CONTROL, true},
        {"control p", IECLASS_RAWKEY, RAWKEY_P, IEQUALIFIER_CONTROL | IEQUALIFIER_RELATIVEMOUSE, true},
        {"control p", IECLASS_RAWKEY, RAWKEY_P, 0, false},
        {"control p", IECLASS_RAWKEY, RAWKEY_P | 0x80, IEQUALIFIER_CONTROL, false},
        {"control p", IECLASS_RAWKEY, RAWKEY_P, IEQUALIFIER_CONTROL | IEQUALIFIER_LSHIFT, false},
        {"control p", IECLASS_RAWMOUSE, RAWKEY_P, IEQUALIFIER_CONTROL, false},
        {"-upstroke return", IECLASS_RAWKEY, RAWKEY_RETURN, 0, true},
        {"-upstroke return", IECLASS_RAWKEY, RAWKEY_RETURN | 0x80, 0, true},
        {"-upstroke return", IECLASS_RAWKEY, RAWKEY_KP_ENTER, IEQUALIFIER_NUMERICPAD, false},
        {"return", IECLASS_RAWKEY, RAWKEY_RETURN | 0x80, 0, false},
        {"-repeat space", IECLASS_RAWKEY, RAWKEY_SPACE, IEQUALIFIER_REPEAT, true},
        {"space", IECLASS_RAWKEY, RAWKEY_SPACE, IEQUALIFIER_REPEAT, false},
        {"repeat space", IECLASS_RAWKEY, RAWKEY_SPACE, 0, false},
        {"shift a", IECLASS_RAWKEY, RAWKEY_A, IEQUALIFIER_RSHIFT, true},
        {"shift a", IECLASS_RAWKEY, RAWKEY_A, IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT, true},
        {"lshift a", IECLASS_RAWKEY, RAWKEY_A, IEQUALIFIER_RSHIFT, false},
        {"caps a", IECLASS_RAWKEY, RAWKEY_A, IEQUALIFIER_CAPSLOCK, true},
        {"alt x", IECLASS_RAWKEY, RAWKEY_X, IEQUALIFIER_RALT, true},
        {"-repeat alt shift tab", IECLASS_RAWKEY, RAWKEY_TAB, IEQUALIFIER_LALT | IEQUALIFIER_RSHIFT | IEQUALIFIER_REPEAT,
         true},
        {"-repeat alt shift tab", IECLASS_RAWKEY, RAWKEY_TAB, IEQUALIFIER_LALT, false},
        {"numpad -upstroke enter", IECLASS_RAWKEY, RAWKEY_KP_ENTER | 0x80, IEQUALIFIER_NUMERICPAD, true},
        {"-shift x", IECLASS_RAWKEY, RAWKEY_X, IEQUALIFIER_LSHIFT, true},
    };
    for (const Case &c : cases) {
        IX ix{};
        ASSERT_EQ(ICommodities->ParseIX(c.text, &ix), 0) << c.text;
        InputEvent e{};
        e.ie_Class = c.cls;
        e.ie_Code = c.code;
        e.ie_Qualifier = c.qualifier;
        EXPECT_EQ(ICommodities->MatchIX(&e, &ix) != 0, c.match)
            << c.text << " against code 0x" << std::hex << c.code << " qualifier 0x" << c.qualifier;
    }
    // A zeroed record has class 0, which is tested before code and qualifiers, so even a timer
    // event matches.
    IX any{};
    InputEvent tick{};
    tick.ie_Class = IECLASS_TIMER;
    EXPECT_TRUE(ICommodities->MatchIX(&tick, &any)) << "class 0 matches every event";
}

TEST_F(Commodities, BrokersAreCheckedAndAUniqueOneTellsTheFirst) {
    // The start value is none of the expected results, so a call that leaves error alone shows up.
    LONG error = -1;
    NewBroker old{4, "Old", "", "", 0, 0, 0, port_, 0};
    EXPECT_EQ(ICommodities->CxBroker(&old, &error), nullptr);
    EXPECT_EQ(error, CBERR_VERSION);
    EXPECT_EQ(ICommodities->CxBroker(nullptr, &error), nullptr);
    EXPECT_EQ(error, CBERR_SYSERR);

    // The refused brokers name this second port, so whatever arrives at port_ was meant for the
    // first holder of the name.
    MsgPort *second = IExec->CreateMsgPort();
    ASSERT_NE(Broker("Single", 0, NBU_UNIQUE | NBU_NOTIFY, nullptr, &error), nullptr);
    EXPECT_EQ(error, CBERR_OK);
    EXPECT_EQ(Broker("single", 0, NBU_UNIQUE | NBU_NOTIFY, second, &error), nullptr) << "names ignore case";
    EXPECT_EQ(error, CBERR_DUP);
    EXPECT_EQ(Take(), (std::vector<std::pair<ULONG, LONG>>{{CXM_COMMAND, CXCMD_UNIQUE}})) << "the holder hears of it";
    // The holder was made with NBU_NOTIFY, yet hears nothing now: it is the newcomer's flags that
    // decide whether it is told.
    EXPECT_EQ(Broker("Single", 0, NBU_UNIQUE, second, &error), nullptr);
    EXPECT_TRUE(Take().empty()) << "without notify nobody is told";
    EXPECT_NE(Broker("Twice"), nullptr);
    EXPECT_NE(Broker("Twice"), nullptr) << "duplicates are allowed unless refused";
    // Both brokers that named this port were refused, so no broker refers to it when it is
    // deleted.
    Take(second);
    IExec->DeleteMsgPort(second);

    // The first recorded broker is "Single", since its refused rivals never got into brokers_.
    CxObj *b = brokers_.front();
    EXPECT_EQ(ICommodities->CxObjType(b), ULONG(CX_BROKER));
    // Broker() switched it on, so the first call reports 1; the second finds it off from the line
    // before and reports 0.
    EXPECT_EQ(ICommodities->ActivateCxObj(b, FALSE), 1) << "the previous state";
    EXPECT_EQ(ICommodities->ActivateCxObj(b, TRUE), 0);
}

TEST_F(Commodities, AHotKeyFilterSendsAndSwallowsItsKey) {
    CxObj *b = Broker("HotKey");
    CxObj *filter = ICommodities->CreateCxObj(CX_FILTER, LONG("control p"), 0);
    ASSERT_NE(filter, nullptr);
    // The sender must come before the translator: the translator disposes of the message, and
    // objects behind it in the list would not see it.
    ICommodities->AttachCxObj(filter, ICommodities->CreateCxObj(CX_SEND, LONG(port_), kHotKeyId));
    // A translator without events puts nothing in the place of the one it removes, which is how
    // the key is swallowed.
    ICommodities->AttachCxObj(filter, ICommodities->CreateCxObj(CX_TRANSLATE, 0, 0));
    EXPECT_EQ(ICommodities->CxObjError(filter), 0);
    // The broker is already active, so the filter is attached last, when its own list is complete.
    ICommodities->AttachCxObj(b, filter);

    drv::TypeKey(RAWKEY_P, IEQUALIFIER_CONTROL);
    // Same qualifier, other key: this shows that the filter looks at the code and lets the rest
    // by.
    drv::TypeKey(RAWKEY_Q, IEQUALIFIER_CONTROL);
    std::vector<InputEvent> sent;
    // One message, not two: the release of P has 0x80 in its code and does not fit "control p".
    EXPECT_EQ(Take(nullptr, &sent), (std::vector<std::pair<ULONG, LONG>>{{CXM_IEVENT, kHotKeyId}}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ie_Code, RAWKEY_P);
    EXPECT_TRUE(sent[0].ie_Qualifier & IEQUALIFIER_CONTROL);
    // The press was swallowed; its release and the other key went on.
    EXPECT_EQ(tail_.Codes(), (std::vector<UWORD>{RAWKEY_P | 0x80, RAWKEY_Q, RAWKEY_Q | 0x80}));

    // Switched off, the broker lets everything by.
    tail_.keys.clear();
    // Routing steps over an inactive object without entering its list, so neither sender nor
    // translator gets to work.
    ICommodities->ActivateCxObj(b, FALSE);
    drv::TypeKey(RAWKEY_P, IEQUALIFIER_CONTROL);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(tail_.Codes(), (std::vector<UWORD>{RAWKEY_P, RAWKEY_P | 0x80}));
}

// What DropX reports, and one order to it: the object in deleteNext is deleted at the next raw key
// event.
struct CustomLog {
    std::vector<UWORD> seen;
    Task *ranOn = nullptr;
    CxObj *deleteNext = nullptr;
};
// A custom function receives just the message and the object, so the log reaches it through this
// pointer. It must be set before events are typed, as the functions use it without a check.
CustomLog *gLog = nullptr;

// Drops every X; records what it saw and on which task.
void DropX(CxMsg *msg, CxObj *) {
    auto *e = static_cast<InputEvent *>(ICommodities->CxMsgData(msg));
    // FindTask with null gives the running task. It is noted before the class check, so any event
    // at all sets it.
    gLog->ranOn = IExec->FindTask(nullptr);
    if (e->ie_Class != IECLASS_RAWKEY) return;
    gLog->seen.push_back(e->ie_Code);
    // Masking with 0x7F removes the release bit, so both the press and the release of X are
    // dropped.
    if ((e->ie_Code & 0x7F) == RAWKEY_X) ICommodities->DisposeCxMsg(msg);
    if (gLog->deleteNext) {
        // The message being routed may already point at this object as its next stop, which is the
        // case the test wants. Clearing the field afterwards keeps the following event from
        // deleting it a second time.
        ICommodities->DeleteCxObj(gLog->deleteNext);
        gLog->deleteNext = nullptr;
    }
}

TEST_F(Commodities, ACustomObjectRemovesAnEventFromTheStream) {
    CustomLog log;
    gLog = &log;
    CxObj *b = Broker("Custom");
    ICommodities->AttachCxObj(b, ICommodities->CreateCxObj(CX_CUSTOM, LONG(DropX), 7));
    ASSERT_TRUE(drv::TypeText("axb"));
    EXPECT_EQ(log.ranOn, IExec->FindTask(INPUTNAME)) << "custom objects run on the input task";
    // All six events are seen, X included: disposing takes effect after the function returns, and
    // what is missing shows at the tail.
    EXPECT_EQ(log.seen, (std::vector<UWORD>{RAWKEY_A, RAWKEY_A | 0x80, RAWKEY_X, RAWKEY_X | 0x80, RAWKEY_B,
                                            RAWKEY_B | 0x80}));
    EXPECT_EQ(tail_.Codes(), (std::vector<UWORD>{RAWKEY_A, RAWKEY_A | 0x80, RAWKEY_B, RAWKEY_B | 0x80}));

    // The object after it deleted while a message is on its way: routing goes on.
    CxObj *sender = ICommodities->CreateCxObj(CX_SEND, LONG(port_), 1);
    // Attached behind the custom object, the sender is what the message visits next when DropX
    // runs.
    ICommodities->AttachCxObj(b, sender);
    log.deleteNext = sender;
    tail_.keys.clear();
    // The press deletes the sender while its own message is on the way there, and the release then
    // finds the list without it. So neither leaves a message at the port, and both reach the tail.
    drv::TypeKey(RAWKEY_C);
    EXPECT_TRUE(Take().empty()) << "the sender was gone before the message reached it";
    EXPECT_EQ(tail_.Codes(), (std::vector<UWORD>{RAWKEY_C, RAWKEY_C | 0x80}));
    gLog = nullptr;
}

// Covers three things at once: the order of brokers, where a translator's events continue, and
// that they do not start again from the first broker.
TEST_F(Commodities, BrokersSeeEventsInPriorityOrderAndTranslatorsReplaceThem) {
    CustomLog high;
    // The low one is created first, so the order seen later can come only from the priorities.
    CxObj *lowBroker = Broker("Low", -5);
    CxObj *highBroker = Broker("High", 5);
    // C++ has no nested functions; a static member of a local struct gives a plain function
    // pointer that CreateCxObj can take.
    struct Recorder {
        static void High(CxMsg *msg, CxObj *) {
            auto *e = static_cast<InputEvent *>(ICommodities->CxMsgData(msg));
            if (e->ie_Class == IECLASS_RAWKEY) gLog->seen.push_back(e->ie_Code);
        }
    };
    gLog = &high;
    ICommodities->AttachCxObj(highBroker, ICommodities->CreateCxObj(CX_CUSTOM, LONG(Recorder::High), 0));
    // The low broker turns a Y press into "h" "i" (press and release each).
    InputEvent hi[4] = {};
    const UWORD codes[4] = {RAWKEY_H, RAWKEY_H | 0x80, RAWKEY_I, RAWKEY_I | 0x80};
    for (int i = 0; i < 4; i++) {
        hi[i].ie_Class = IECLASS_RAWKEY;
        hi[i].ie_Code = codes[i];
        // The translator takes a linked list, so the four events are chained and the last ends it
        // with null.
        hi[i].ie_NextEvent = i < 3 ? &hi[i + 1] : nullptr;
    }
    CxObj *filter = ICommodities->CreateCxObj(CX_FILTER, LONG("y"), 0);
    ICommodities->AttachCxObj(filter, ICommodities->CreateCxObj(CX_TRANSLATE, LONG(hi), 0));
    // It stands behind the filter in the broker's list, not inside it, so it gets what comes out
    // of the filter as well as what never went in.
    CxObj *after = ICommodities->CreateCxObj(CX_SEND, LONG(port_), 9);
    ICommodities->AttachCxObj(lowBroker, filter);
    ICommodities->AttachCxObj(lowBroker, after);
    // Had the translator kept a pointer to hi, the tail below would show Z in place of H.
    hi[0].ie_Code = RAWKEY_Z; // the translator keeps its own copy
    drv::TypeKey(RAWKEY_Y);
    EXPECT_EQ(high.seen, (std::vector<UWORD>{RAWKEY_Y, RAWKEY_Y | 0x80})) << "the higher broker saw the original";
    // The filter "y" asks for a press, so the release of Y is not translated and arrives last.
    EXPECT_EQ(tail_.Codes(), (std::vector<UWORD>{RAWKEY_H, RAWKEY_H | 0x80, RAWKEY_I, RAWKEY_I | 0x80, RAWKEY_Y | 0x80}));
    // Four new events and the release of Y make five; the press was disposed of inside the filter
    // and did not get here.
    EXPECT_EQ(Take().size(), 5u) << "the new events went on through the objects behind the filter";
    EXPECT_EQ(tavro::BrokerNames(), (std::vector<std::string>{"High", "Low"}));
    gLog = nullptr;
}

TEST_F(Commodities, BrokerCommandsReachTheBrokersPort) {
    ASSERT_NE(Broker("Controlled"), nullptr);
    // The name is written in lower case on purpose: commands find the broker whatever the case.
    for (LONG command : {CXCMD_DISABLE, CXCMD_ENABLE, CXCMD_APPEAR, CXCMD_DISAPPEAR, CXCMD_KILL})
        EXPECT_TRUE(tavro::BrokerCommand("controlled", command));
    // One message for each command, in the order given, with the command as the message's ID.
    EXPECT_EQ(Take(), (std::vector<std::pair<ULONG, LONG>>{{CXM_COMMAND, CXCMD_DISABLE},
                                                           {CXM_COMMAND, CXCMD_ENABLE},
                                                           {CXM_COMMAND, CXCMD_APPEAR},
                                                           {CXM_COMMAND, CXCMD_DISAPPEAR},
                                                           {CXM_COMMAND, CXCMD_KILL}}));
    EXPECT_FALSE(tavro::BrokerCommand("Nobody", CXCMD_KILL));
}

// From a custom object on the input task: the injected event follows the current one.
void InjectMenuDown(CxMsg *msg, CxObj *) {
    auto *e = static_cast<InputEvent *>(ICommodities->CxMsgData(msg));
    // The whole code is compared, so the release of M injects nothing. The injected event is of
    // another class and cannot set this off again.
    if (e->ie_Class != IECLASS_RAWKEY || e->ie_Code != RAWKEY_M) return;
    InputEvent menu{};
    menu.ie_Class = IECLASS_RAWMOUSE;
    menu.ie_Code = IECODE_RBUTTON;
    // menu lives on this function's stack, so the test relies on AddIEvents being done with it on
    // return.
    ICommodities->AddIEvents(&menu);
}

TEST_F(Commodities, AddedEventsEnterTheStream) {
    InputEvent menu{};
    menu.ie_Class = IECLASS_RAWMOUSE;
    menu.ie_Code = IECODE_RBUTTON;
    menu.ie_Qualifier = IEQUALIFIER_LSHIFT;
    ICommodities->AddIEvents(&menu);
    // No waiting is needed: by the time AddIEvents returns, the handler has seen the event. The
    // assertion also guards the two reads of keys[0].
    ASSERT_EQ(tail_.keys.size(), 1u);
    EXPECT_EQ(tail_.keys[0].ie_Code, IECODE_RBUTTON);
    EXPECT_EQ(tail_.keys[0].ie_Qualifier, IEQUALIFIER_LSHIFT);

    tail_.keys.clear();
    CxObj *b = Broker("Injector");
    ICommodities->AttachCxObj(b, ICommodities->CreateCxObj(CX_CUSTOM, LONG(InjectMenuDown), 0));
    drv::TypeKey(RAWKEY_M);
    // The injected button comes after the press that caused it and before the release of the same
    // key.
    EXPECT_EQ(tail_.Codes(), (std::vector<UWORD>{RAWKEY_M, IECODE_RBUTTON, RAWKEY_M | 0x80}));
}

// Entry function for the spawned task. Its argument is a plain number, so the object's address is
// turned back into a pointer here.
ULONG DeleteAll(ULONG object) {
    ICommodities->DeleteCxObjAll(tavro::testing::Ptr<CxObj>(object));
    return 0;
}

// A tree as deep as a program makes it (100,000 filters, each attached to the one before)
// goes whole with DeleteCxObjAll, on a task with the least stack there is: nothing of it
// is left behind (the fixture counts what was not given back).
TEST_F(Commodities, ADeepTreeOfObjectsIsDeletedWhole) {
    // A deletion that called itself for each level would need 100,000 frames, far more than the
    // 4096 bytes of stack given below.
    constexpr int kDepth = 100000;
    CxObj *top = ICommodities->CreateCxObj(CX_FILTER, LONG("rawkey f1"), 0);
    ASSERT_NE(top, nullptr);
    CxObj *last = top;
    // Counting starts at 1 because top is the first level. No broker is involved, so the tree is
    // never routed and the limit of kRouteDepth does not apply.
    for (int n = 1; n < kDepth; n++) {
        CxObj *o = ICommodities->CreateCxObj(CX_FILTER, LONG("rawkey f2"), 0);
        ASSERT_NE(o, nullptr);
        ICommodities->AttachCxObj(last, o);
        ASSERT_EQ(ICommodities->CxObjError(last), 0) << n;
        last = o;
    }
    // Attached inside itself at the bottom: refused, as anywhere.
    ICommodities->AttachCxObj(last, top);
    // The error is set on the object that should have taken top in. The tree itself is unchanged,
    // so it can still be deleted from the top.
    EXPECT_EQ(ICommodities->CxObjError(last), COERR_BADTYPE);
    tavro::testing::TaskGroup group;
    group.Spawn("deleter", 0, reinterpret_cast<APTR>(&DeleteAll), {tavro::testing::Arg(top)}, 4096);
    // Without the wait the test could end, and the fixture count, while the tree is still being
    // deleted.
    group.WaitAll();
}

TEST_F(Commodities, ObjectErrorsAreReportedAndNothingLeaks) {
    EXPECT_EQ(ICommodities->CxObjError(nullptr), COERR_ISNULL);
    EXPECT_EQ(ICommodities->CxObjType(nullptr), ULONG(CX_INVALID));
    // A bad description still gives an object; the failure is kept in its error, so the caller has
    // to ask with CxObjError.
    CxObj *bad = ICommodities->CreateCxObj(CX_FILTER, LONG("no such key"), 0);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(ICommodities->CxObjError(bad), COERR_BADFILTER);
    ICommodities->SetFilter(bad, "f2");
    EXPECT_EQ(ICommodities->CxObjError(bad), 0) << "a good description clears the error";
    // A missing object is reported on the head, the one it should have been attached to.
    ICommodities->AttachCxObj(bad, nullptr);
    EXPECT_EQ(ICommodities->CxObjError(bad), COERR_NULLATTACH);
    ICommodities->ClearCxObjError(bad);
    EXPECT_EQ(ICommodities->CxObjError(bad), 0);
    CxObj *sender = ICommodities->CreateCxObj(CX_SEND, LONG(port_), 0);
    ICommodities->SetFilter(sender, "f3");
    EXPECT_EQ(ICommodities->CxObjError(sender), COERR_BADTYPE);
    // The first attachment is fine and puts bad inside the sender. The second would close a ring,
    // so it is refused and the error lands on bad.
    ICommodities->AttachCxObj(sender, bad);
    ICommodities->AttachCxObj(bad, sender);
    EXPECT_EQ(ICommodities->CxObjError(bad), COERR_BADTYPE) << "an object cannot go inside itself";
    // Cleared first, so that the error checked next can come only from SetFilterIX.
    ICommodities->ClearCxObjError(bad);
    // All zero, so its version is not IX_VERSION.
    IX wrong{};
    ICommodities->SetFilterIX(bad, &wrong);
    EXPECT_EQ(ICommodities->CxObjError(bad), COERR_BADFILTER) << "a record of another version";
    // With no head the object goes, with what hangs on it.
    ICommodities->AttachCxObj(nullptr, sender);
    // An unknown type gives no object at all, unlike the bad filter above, which gives one with an
    // error.
    EXPECT_EQ(ICommodities->CreateCxObj(77, 0, 0), nullptr);
}

} // namespace
