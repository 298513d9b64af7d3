// The object system: classes made, published and freed, objects made by class or public
// name, methods sent down a chain of classes with the caller's own tag list, members of
// lists walked, and the platform's image classes answering as users see them.
#include "intuition_objects_fixture.h"
#include <intuition/screens.h>
#include <string>
#include <vector>

namespace {

using tavro::testing::ObjectsTest;

// Each class of the chain owns one attribute, bound to its dispatcher as a template argument in
// SetUp. The IDs start at TAG_USER, so they can't be confused with control tags such as TAG_DONE
// or TAG_IGNORE.
constexpr ULONG kAttrA = TAG_USER + 0x100, kAttrB = TAG_USER + 0x200, kAttrC = TAG_USER + 0x300;

// Shared by all three dispatchers and by every test in turn. Entries are added on entry to a
// dispatcher, so the order in the log is the order in which the classes were reached.
std::vector<std::string> gLog;
// Kept only to compare addresses. It points at the list of whoever sent the last OM_SET to reach
// A, which may be gone once that call returns, so it must not be read through.
const TagItem *gListSeenByA = nullptr;

const char *MethodName(ULONG id) {
    switch (id) {
    case OM_NEW: return "new";
    case OM_DISPOSE: return "dispose";
    case OM_SET: return "set";
    case OM_GET: return "get";
    // List methods such as OM_ADDTAIL and OM_REMOVE end up here.
    default: return "other";
    }
}

// Returns the entry itself, not its value, so that a dispatcher can rewrite the tag in place. The
// first match wins, a null list finds nothing, and the walk is a plain step to TAG_DONE: control
// tags that chain or skip entries are not followed.
TagItem *Find(ULONG tag, TagItem *list) {
    for (TagItem *t = list; t && t->ti_Tag != TAG_DONE; t++)
        if (t->ti_Tag == tag) return t;
    return nullptr;
}

// Each class of the chain A <- B <- C keeps one word, logs the methods it sees and
// passes every one on to its superclass.
template <char Name, ULONG Attr> ULONG ChainDispatcher(Hook *h, APTR o, APTR m) {
    // The dispatcher hook is the first member of a class, so the hook's address is the class's
    // address. This is the class whose turn it is, not the object's true class, and both INST_DATA
    // and DoSuperMethodA depend on that.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    gLog.push_back(std::string(1, Name) + ":" + MethodName(msg->MethodID));
    switch (msg->MethodID) {
    case OM_NEW: {
        // For OM_NEW the object argument is not an object yet, so the superclasses must run first
        // and hand back the real one. Only then does INST_DATA have something to work on; a null
        // result is passed down unchanged as the failure.
        APTR obj = reinterpret_cast<APTR>(IIntuition->DoSuperMethodA(cl, static_cast<Object *>(o), msg));
        if (obj)
            if (TagItem *t = Find(Attr, reinterpret_cast<opSet *>(msg)->ops_AttrList))
                *static_cast<ULONG *>(INST_DATA(cl, obj)) = t->ti_Data;
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_SET: {
        auto *set = reinterpret_cast<opSet *>(msg);
        if (Name == 'A') gListSeenByA = set->ops_AttrList;
        // The object exists already, so this class handles its own word before its superclass
        // runs. If B holds 7 and the list says 7, the tag becomes TAG_IGNORE and the classes above
        // B no longer see that attribute; a new value such as 5 is stored and the tag stays.
        if (TagItem *t = Find(Attr, set->ops_AttrList)) {
            ULONG *word = static_cast<ULONG *>(INST_DATA(cl, o));
            // An unchanged value is marked as ignored in the caller's own list.
            if (*word == t->ti_Data) t->ti_Tag = TAG_IGNORE;
            else *word = t->ti_Data;
        }
        return IIntuition->DoSuperMethodA(cl, static_cast<Object *>(o), msg);
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        // The class that owns the attribute answers and ends the send here. A get of kAttrC
        // therefore logs C alone, while one of kAttrA logs C, B and A.
        if (get->opg_AttrID == Attr) {
            *get->opg_Storage = *static_cast<ULONG *>(INST_DATA(cl, o));
            return TRUE;
        }
        // An attribute none of the three owns travels on to the root class, whose answer is
        // returned as it is.
        return IIntuition->DoSuperMethodA(cl, static_cast<Object *>(o), msg);
    }
    default:
        // OM_DISPOSE comes this way too: the chain holds nothing but its instance words, yet the
        // method must still reach the root class for the object to be released.
        return IIntuition->DoSuperMethodA(cl, static_cast<Object *>(o), msg);
    }
}

// Builds root <- A <- B <- C afresh for each test. The instance sizes 8, 4 and 12 all differ, so a
// wrong offset can't pass for a right one.
class ClassesTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // The globals outlive a fixture, so what the previous test left in them has to go.
        gLog.clear();
        gListSeenByA = nullptr;
        // A finds its superclass by public name, B and C by pointer. None of the three has a name
        // of its own, so they stay private.
        a_ = IIntuition->MakeClass(nullptr, ROOTCLASS, nullptr, 8, 0);
        ASSERT_NE(a_, nullptr);
        a_->cl_Dispatcher.h_Entry = ChainDispatcher<'A', kAttrA>;
        b_ = IIntuition->MakeClass(nullptr, nullptr, a_, 4, 0);
        ASSERT_NE(b_, nullptr);
        b_->cl_Dispatcher.h_Entry = ChainDispatcher<'B', kAttrB>;
        c_ = IIntuition->MakeClass(nullptr, nullptr, b_, 12, 0);
        ASSERT_NE(c_, nullptr);
        c_->cl_Dispatcher.h_Entry = ChainDispatcher<'C', kAttrC>;
    }
    void TearDown() override {
        // Subclasses go first, because FreeClass refuses a class that still has subclasses or
        // objects. A test that leaves an object undisposed therefore fails here.
        EXPECT_TRUE(IIntuition->FreeClass(c_));
        EXPECT_TRUE(IIntuition->FreeClass(b_));
        EXPECT_TRUE(IIntuition->FreeClass(a_));
        ObjectsTest::TearDown();
    }
    IClass *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
};

TEST_F(ClassesTest, InstanceDataOfAChainFollowsTheSuperclasses) {
    EXPECT_EQ(a_->cl_InstOffset, 0) << "the root class has no instance data";
    // Each offset is the superclass's offset plus its size: 0 + 8 = 8 for B, 8 + 4 = 12 for C.
    EXPECT_EQ(b_->cl_InstOffset, 8);
    EXPECT_EQ(c_->cl_InstOffset, 12);
    EXPECT_EQ(c_->cl_InstSize, 12);
    EXPECT_EQ(c_->cl_Super, b_);
    // Only direct subclasses count: B is one, C belongs to B.
    EXPECT_EQ(a_->cl_SubclassCount, 1u);

    APTR o = IIntuition->NewObject(c_, nullptr, kAttrA, 11, kAttrB, 22, kAttrC, 33, TAG_DONE);
    ASSERT_NE(o, nullptr);
    // Three words in front of the object: two links and the class.
    const ULONG *header = static_cast<const ULONG *>(o) - 3;
    EXPECT_EQ(header[2], reinterpret_cast<ULONG>(c_));
    EXPECT_EQ(OCLASS(o), c_);
    EXPECT_EQ(*static_cast<ULONG *>(INST_DATA(a_, o)), 11u);
    EXPECT_EQ(*static_cast<ULONG *>(INST_DATA(b_, o)), 22u);
    EXPECT_EQ(*static_cast<ULONG *>(INST_DATA(c_, o)), 33u);
    EXPECT_EQ(c_->cl_ObjectCount, 1u);
    EXPECT_EQ(a_->cl_ObjectCount, 0u) << "objects count for their own class only";

    // A refused FreeClass must leave the class whole, since both are used again and TearDown frees
    // them for real.
    EXPECT_FALSE(IIntuition->FreeClass(c_)) << "a class with live objects stays";
    EXPECT_FALSE(IIntuition->FreeClass(a_)) << "a class with subclasses stays";
    IIntuition->DisposeObject(o);
    EXPECT_EQ(c_->cl_ObjectCount, 0u);
}

TEST_F(ClassesTest, MethodsGoDownTheChainInOrder) {
    APTR o = IIntuition->NewObject(c_, nullptr, kAttrA, 1, TAG_DONE);
    ASSERT_NE(o, nullptr);
    TagItem set[] = {{kAttrB, 5}, {kAttrA, 6}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(o, set);
    ULONG value = 0;
    EXPECT_TRUE(IIntuition->GetAttr(kAttrA, o, &value));
    EXPECT_EQ(value, 6u);
    EXPECT_FALSE(IIntuition->GetAttr(TAG_USER + 0x999, o, &value)) << "an attribute no class knows";
    // Disposed before the log is compared, so that the dispose entries are part of it. Five sends
    // through three classes make fifteen entries; the get of the unknown attribute passes all
    // three as well.
    IIntuition->DisposeObject(o);
    const std::vector<std::string> expected = {"C:new", "B:new", "A:new",   "C:set",     "B:set",    "A:set",
                                               "C:get", "B:get", "A:get",   "C:get",     "B:get",    "A:get",
                                               "C:dispose", "B:dispose", "A:dispose"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(ClassesTest, TheCallersTagListIsRewrittenInPlace) {
    APTR o = IIntuition->NewObject(c_, nullptr, kAttrB, 7, TAG_DONE);
    ASSERT_NE(o, nullptr);
    TagItem set[] = {{kAttrB, 7}, {kAttrA, 3}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(o, set);
    EXPECT_EQ(set[0].ti_Tag, TAG_IGNORE) << "B marked its unchanged value in the caller's list";
    EXPECT_EQ(set[1].ti_Tag, kAttrA);
    // Compares addresses: the list has gone through C and B by the time A records it.
    EXPECT_EQ(gListSeenByA, set) << "the superclass got the caller's list, not a copy";

    // The same through the varargs form and through a superclass send.
    IIntuition->SetSuperAttrs(c_, static_cast<Object *>(o), kAttrA, 9, TAG_DONE);
    ULONG value = 0;
    IIntuition->GetAttr(kAttrA, o, &value);
    EXPECT_EQ(value, 9u);
    IIntuition->DisposeObject(o);
}

TEST_F(ClassesTest, SuperAndCoercedSendsStartAtTheClassGiven) {
    APTR o = IIntuition->NewObject(c_, nullptr, TAG_DONE);
    ASSERT_NE(o, nullptr);
    // Drops the three entries NewObject made, leaving only the sends under test.
    gLog.clear();
    ULONG value = 0;
    // Starts above C, so B and A log it. The coerced send below enters at A directly, and the
    // plain one starts at the true class C, which answers its own attribute at once.
    IIntuition->DoSuperMethod(c_, static_cast<Object *>(o), OM_GET, kAttrA, &value);
    IIntuition->CoerceMethod(a_, static_cast<Object *>(o), OM_GET, kAttrA, &value);
    IIntuition->DoMethod(static_cast<Object *>(o), OM_GET, kAttrC, &value);
    const std::vector<std::string> expected = {"B:get", "A:get", "A:get", "C:get"};
    EXPECT_EQ(gLog, expected);
    IIntuition->DisposeObject(o);
}

TEST_F(ClassesTest, PublicClassesAreFoundByName) {
    IClass *pub = IIntuition->MakeClass("testpubclass", nullptr, a_, 4, 0);
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(IIntuition->NewObject(nullptr, "testpubclass", TAG_DONE), nullptr) << "not public before AddClass";
    IIntuition->AddClass(pub);
    EXPECT_TRUE(pub->cl_Flags & CLF_INLIST);
    EXPECT_EQ(IIntuition->MakeClass("testpubclass", nullptr, a_, 4, 0), nullptr) << "the name is taken";
    IClass *sub = IIntuition->MakeClass(nullptr, "testpubclass", nullptr, 0, 0);
    ASSERT_NE(sub, nullptr) << "a superclass by public name";
    EXPECT_EQ(sub->cl_Super, pub);

    APTR o = IIntuition->NewObject(nullptr, "testpubclass", kAttrA, 4, TAG_DONE);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(OCLASS(o), pub);
    IIntuition->DisposeObject(o);

    // The subclass has to go before its superclass can be freed. RemoveClass only takes the name
    // out of public use; the class itself lives until FreeClass.
    EXPECT_TRUE(IIntuition->FreeClass(sub));
    IIntuition->RemoveClass(pub);
    EXPECT_FALSE(pub->cl_Flags & CLF_INLIST);
    EXPECT_EQ(IIntuition->NewObject(nullptr, "testpubclass", TAG_DONE), nullptr);
    EXPECT_TRUE(IIntuition->FreeClass(pub));
    EXPECT_EQ(IIntuition->MakeClass(nullptr, "no such class", nullptr, 0, 0), nullptr);
    EXPECT_EQ(IIntuition->NewObject(nullptr, "no such class", TAG_DONE), nullptr);
}

TEST_F(ClassesTest, NextObjectWalksAListWhileItsMembersLeave) {
    List list;
    IExec->NewList(&list);
    APTR objs[3];
    for (APTR &o : objs) {
        o = IIntuition->NewObject(c_, nullptr, TAG_DONE);
        ASSERT_NE(o, nullptr);
        IIntuition->DoMethod(static_cast<Object *>(o), OM_ADDTAIL, &list);
    }
    // The cursor holds a list node, not an object: the links lie in front of the object's address,
    // and NextObject returns the object while stepping the cursor to the following node.
    APTR cursor = list.lh_Head;
    std::vector<APTR> seen;
    while (APTR o = IIntuition->NextObject(&cursor)) {
        seen.push_back(o);
        // The cursor has moved on: the current member may go.
        IIntuition->DoMethod(static_cast<Object *>(o), OM_REMOVE);
        IIntuition->DisposeObject(o);
    }
    EXPECT_EQ(seen, std::vector<APTR>(objs, objs + 3));
    EXPECT_TRUE(IsListEmpty(&list));
}

TEST_F(ClassesTest, PlatformClassesArePublic) {
    for (const char *name : {ROOTCLASS, IMAGECLASS, FRAMEICLASS, SYSICLASS, GADGETCLASS, PROPGCLASS, STRGCLASS,
                             BUTTONGCLASS, POINTERCLASS}) {
        // Making a subclass by name is enough to prove the class is public, with no need to know
        // what attributes its objects require.
        IClass *sub = IIntuition->MakeClass(nullptr, name, nullptr, 4, 0);
        EXPECT_NE(sub, nullptr) << name;
        if (sub) {
            EXPECT_STREQ(sub->cl_Super->cl_ID, name);
            EXPECT_TRUE(IIntuition->FreeClass(sub));
        }
    }
    // MakeClass yields null here and FreeClass answers false for it. Had a class been made,
    // freeing it would succeed and the expectation would fail.
    EXPECT_FALSE(IIntuition->FreeClass(IIntuition->MakeClass(nullptr, nullptr, nullptr, 0, 0)))
        << "no class without a superclass";
}

// ---- the platform's image classes ----

using ImagesTest = ObjectsTest;

TEST_F(ImagesTest, SystemImagesHaveTheirSizesAndDrawWithTheDrawInfo) {
    struct Case {
        ULONG which, size;
        WORD width, height;
    };
    const Case cases[] = {{SIZEIMAGE, SYSISIZE_MEDRES, 18, 10}, {UPIMAGE, SYSISIZE_MEDRES, 18, 11},
                          {DOWNIMAGE, SYSISIZE_LOWRES, 13, 11}, {LEFTIMAGE, SYSISIZE_HIRES, 16, 20},
                          {RIGHTIMAGE, SYSISIZE_MEDRES, 16, 10}, {CHECKIMAGE, SYSISIZE_MEDRES, 26, 11}};
    for (const Case &c : cases) {
        auto *im = static_cast<Image *>(IIntuition->NewObject(nullptr, SYSICLASS, SYSIA_Which, c.which, SYSIA_Size,
                                                              c.size, TAG_DONE));
        ASSERT_NE(im, nullptr) << c.which;
        EXPECT_EQ(im->Width, c.width) << c.which;
        EXPECT_EQ(im->Height, c.height) << c.which;
        ULONG w = 0;
        EXPECT_TRUE(IIntuition->GetAttr(IA_Width, im, &w));
        EXPECT_EQ(LONG(w), c.width);
        IIntuition->DisposeObject(im);
    }
    EXPECT_EQ(IIntuition->NewObject(nullptr, SYSICLASS, SYSIA_Which, 0x77, TAG_DONE), nullptr) << "no such image";

    // Drawn with these pens: background 1, shadow 2, shine 3, text 4, fill 5.
    UWORD pens[NUMDRIPENS + 1];
    // Every pen gets a valid default first, then the ones under test are overridden. The extra
    // last slot holds the ~0 that ends the pen array.
    for (UWORD &p : pens) p = 1;
    pens[SHINEPEN] = 3;
    pens[SHADOWPEN] = 2;
    pens[TEXTPEN] = 4;
    pens[FILLPEN] = 5;
    pens[BACKGROUNDPEN] = 1;
    pens[NUMDRIPENS] = UWORD(~0);
    DrawInfo dri{};
    dri.dri_Version = DRI_VERSION;
    dri.dri_NumPens = NUMDRIPENS;
    dri.dri_Pens = pens;
    dri.dri_Depth = 3;
    auto *up = static_cast<Image *>(IIntuition->NewObject(nullptr, SYSICLASS, SYSIA_Which, UPIMAGE, SYSIA_DrawInfo,
                                                          &dri, IA_Width, 18, IA_Height, 12, TAG_DONE));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->Width, 18) << "a size given wins";
    IIntuition->DrawImageState(&rp_, up, 10, 20, IDS_NORMAL, &dri);
    // The image is 18 x 12 at (10, 20), so its last pixel is (10 + 17, 20 + 11) = (27, 31).
    EXPECT_EQ(Pen(10, 20), 3) << "top left edge in shine";
    EXPECT_EQ(Pen(27, 31), 2) << "bottom right edge in shadow";
    EXPECT_EQ(Pen(10 + 9, 20 + 6), 4) << "the arrow in the text pen";
    EXPECT_EQ(Pen(10 + 2, 20 + 9), 1) << "the face in the background pen";
    IIntuition->DrawImageState(&rp_, up, 10, 20, IDS_SELECTED, &dri);
    EXPECT_EQ(Pen(10, 20), 2) << "selected: the edges change places";
    IIntuition->DisposeObject(up);
}

TEST_F(ImagesTest, FramesGrowAroundTheirContentsAndDrawRecessed) {
    auto *frame = static_cast<Image *>(IIntuition->NewObject(nullptr, FRAMEICLASS, IA_FrameType, FRAME_BUTTON,
                                                             IA_Width, 20, IA_Height, 10, TAG_DONE));
    ASSERT_NE(frame, nullptr);
    IBox contents{10, 10, 30, 8}, box{};
    impFrameBox fb{IM_FRAMEBOX, &contents, &box, nullptr, 0};
    EXPECT_TRUE(IIntuition->DoMethodA(reinterpret_cast<Object *>(frame), reinterpret_cast<Msg>(&fb)));
    // The button frame adds two pixels left and right and one above and below: 10 - 2 = 8, 10 - 1
    // = 9, 30 + 4 = 34, 8 + 2 = 10.
    EXPECT_EQ(box.Left, 8);
    EXPECT_EQ(box.Top, 9);
    EXPECT_EQ(box.Width, 34);
    EXPECT_EQ(box.Height, 10);

    // Without draw info: light pen 2, dark pen 1, background 0.
    IIntuition->DrawImageState(&rp_, frame, 5, 5, IDS_NORMAL, nullptr);
    EXPECT_EQ(Pen(5, 5), 2);
    EXPECT_EQ(Pen(24, 14), 1);
    IIntuition->SetAttrs(frame, IA_Recessed, TRUE, TAG_DONE);
    IIntuition->DrawImageState(&rp_, frame, 5, 5, IDS_NORMAL, nullptr);
    EXPECT_EQ(Pen(5, 5), 1) << "a recessed frame has its dark edge on top";
    // The point is packed with x in the high word and y in the low one, relative to the image. In
    // a frame 20 wide the columns run from 0 to 19, so x = 12 is inside and x = 20 is just
    // outside.
    EXPECT_TRUE(IIntuition->PointInImage((12 << 16) | 5, frame));
    EXPECT_FALSE(IIntuition->PointInImage((20 << 16) | 5, frame));
    IIntuition->DisposeObject(frame);
}

TEST_F(ImagesTest, PlanarImagesDrawTheirPickedPlanes) {
    // Two planes of a 4 x 2 image: pens 1, 2, 3, 0 on the first row, 0s below.
    static UWORD data[] = {0xA000, 0x0000, 0x6000, 0x0000};
    // Each plane is two rows of one word. In the first row 0xA000 is 1010 and 0x6000 is 0110,
    // giving 1, 2, 3, 0 from left to right. The image's own offset (2, 1) is added to the drawing
    // position, so its first pixel lands on (12, 11).
    Image im{2, 1, 4, 2, 2, data, 0x03, 0x04, nullptr};
    IIntuition->DrawImage(&rp_, &im, 10, 10);
    EXPECT_EQ(Pen(12, 11), 1 | 4) << "plane 2 is not picked: on by PlaneOnOff";
    EXPECT_EQ(Pen(13, 11), 2 | 4);
    EXPECT_EQ(Pen(14, 11), 3 | 4);
    EXPECT_EQ(Pen(15, 11), 0 | 4);
    EXPECT_EQ(Pen(12, 12), 4);
    EXPECT_EQ(Pen(16, 11), 0) << "nothing outside the image";

    // No plane picked: no data is read, the box is all PlaneOnOff's pen.
    Image solid{0, 0, 3, 2, 2, nullptr, 0x00, 0x05, nullptr};
    IIntuition->DrawImage(&rp_, &solid, 20, 10);
    for (int y = 10; y < 12; y++)
        for (int x = 20; x < 23; x++) EXPECT_EQ(Pen(x, y), 5) << x << "," << y;
    EXPECT_EQ(Pen(23, 10), 0);
    EXPECT_EQ(Pen(20, 12), 0);
    // A picked plane without its data draws nothing.
    Image missing{0, 0, 3, 2, 2, nullptr, 0x01, 0x04, nullptr};
    IIntuition->DrawImage(&rp_, &missing, 30, 10);
    EXPECT_EQ(Pen(30, 10), 0);
}

} // namespace
