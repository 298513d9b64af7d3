// Kccprefs.kel, the base class of settings panels: the gadget registry and its lookups,
// the context menus wired to the hosting editor, the class check passed to it, and the
// version answers of the class itself and of panel subclasses.
#include "object_tree_fixture.h"
#include <tavro/host.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>

using namespace kel::testing;

namespace {

// Panels are created with plain rectangles as their gadgets, and recording objects play the host
// and the menus. Tests register gadgets under item IDs, look them up again and read from the
// record what reached the host. Panels and recorders go into owned_ for disposal, while the
// rectangles from Panel leave with their panel as its children.
class KccprefsTest : public ObjectTreeTest {
protected:
    void TearDown() override {
        for (Object *o : owned_) Dispose(o);
        owned_.clear();
        ObjectTreeTest::TearDown();
    }
    // A panel hosted by a recording object, with that many rectangles as its gadgets.
    Object *Panel(Object *host, int gadgets, CONST_STRPTR className = "Kccprefs.kel") {
        std::vector<TagItem> tags;
        // A panel without a host gets no host tag at all, instead of one holding null.
        if (host) tags.push_back({KELA_Kccprefs_Host, Addr(host)});
        for (int k = 0; k < gadgets; k++) {
            // The list grows with every call and is not cleared, so gadgets_[0] is the first
            // gadget of the first panel made in a test.
            gadgets_.push_back(New("Rectangle.kel"));
            tags.push_back({KELA_Group_Child, Addr(gadgets_.back())});
        }
        Object *panel = New(className, tags);
        EXPECT_NE(panel, nullptr);
        owned_.push_back(panel);
        return panel;
    }
    Object *Owned(Object *o) {
        owned_.push_back(o);
        return o;
    }
    // The answer is 1 for an accepted entry and 0 for a refused one. The title is kept only when
    // the flags ask for it, as the test below shows with flags 0.
    static ULONG Register(Object *panel, Object *gadget, ULONG id, ULONG flags = 0, CONST_STRPTR title = nullptr) {
        return Do(panel, {KELM_Kccprefs_RegisterGadget, Addr(gadget), id, flags, Addr(title)});
    }
    std::vector<Object *> gadgets_, owned_;
};

TEST_F(KccprefsTest, RegistersUpToFiftyGadgetsAndFindsTheFirstOfEach) {
    Object *panel = Panel(nullptr, 3);
    Object *a = gadgets_[0], *b = gadgets_[1], *c = gadgets_[2];
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 7}), 0u) << "no entries";
    EXPECT_EQ(Do(panel, {KELM_Group_FindExtraTitle, Addr(a)}), 0u);
    // The two refusals must not use up a slot: the 3 entries made next and the 47 from the loop
    // add up to exactly 50.
    EXPECT_EQ(Register(panel, nullptr, 7), 0u) << "no gadget";
    EXPECT_EQ(Register(panel, a, 0), 0u) << "no item";
    EXPECT_EQ(Register(panel, a, 7, 0x1, "Title of a"), 1u);
    EXPECT_EQ(Register(panel, b, 7, 0x1, "Title of b"), 1u);
    EXPECT_EQ(Register(panel, c, 9, 0, "dropped"), 1u);
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 7}), Addr(a)) << "the first of two with one ID";
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 9}), Addr(c));
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 8}), 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Do(panel, {KELM_Group_FindExtraTitle, Addr(b)})), "Title of b");
    EXPECT_EQ(Do(panel, {KELM_Group_FindExtraTitle, Addr(c)}), 0u) << "flags 0 keep no extra title";
    EXPECT_EQ(Do(panel, {KELM_Group_FindExtraTitle, Addr(panel)}), 0u);
    // IDs 10 to 56 are 47 entries, and with the 3 above the registry is full. The same gadget may
    // stand in it under many IDs.
    for (ULONG id = 10; id < 57; id++) EXPECT_EQ(Register(panel, a, id), 1u) << id;
    EXPECT_EQ(Register(panel, b, 100), 0u) << "the 51st";
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 100}), 0u);
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 56}), Addr(a)) << "the 50th stays";
}

TEST_F(KccprefsTest, ARegistryWithoutMemoryRefusesAndTheNextTryWorks) {
    Object *panel = Panel(nullptr, 1);
    // The panel has to exist before this line, since from here on the next allocation fails. The
    // registry gets its memory at the first registration, which is the call that must fail. The -1
    // below switches the failure off again.
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(Register(panel, gadgets_[0], 5), 0u);
    tavro::FailAllocationAfter(-1);
    // The failed try must leave no half-made registry behind: the lookup finds nothing, and the
    // same registration then succeeds.
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 5}), 0u);
    EXPECT_EQ(Register(panel, gadgets_[0], 5), 1u);
    EXPECT_EQ(Do(panel, {KELM_Area_FindGadget, 5}), Addr(gadgets_[0]));
}

TEST_F(KccprefsTest, ContextMenusReachTheHostWithItemPanelAndChoice) {
    Object *host = Owned(NewRecorder());
    Object *panelMenu = Owned(NewRecorder()), *gadgetMenu = Owned(NewRecorder());
    Object *panel = Panel(host, 3);
    Object *a = gadgets_[0], *b = gadgets_[1], *unregistered = gadgets_[2];
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_SetContextMenus, Addr(panelMenu), Addr(gadgetMenu)}), 0u) << "no entries";
    Register(panel, a, 21);
    Register(panel, b, 22);
    // The gadget menu is what makes the call do anything. Without it the panel menu is not set
    // either, although one was passed.
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_SetContextMenus, Addr(panelMenu), 0}), 0u) << "no gadget menu";
    EXPECT_EQ(Get(a, KELA_Area_ContextMenu), 0u);
    EXPECT_EQ(Get(panel, KELA_Area_ContextMenu), 0u) << "nothing wired, so no panel menu either";

    // The answer is the number of gadgets wired. The third rectangle is a child of the panel but
    // was never registered, so it is neither counted nor given the menu.
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_SetContextMenus, Addr(panelMenu), Addr(gadgetMenu)}), 2u);
    EXPECT_EQ(Get(a, KELA_Area_ContextMenu), Addr(gadgetMenu));
    EXPECT_EQ(Get(b, KELA_Area_ContextMenu), Addr(gadgetMenu));
    EXPECT_EQ(Get(unregistered, KELA_Area_ContextMenu), 0u);
    EXPECT_EQ(Get(panel, KELA_Area_ContextMenu), Addr(panelMenu));
    // Drops what the set-up has recorded, so that each case below sees exactly one method.
    Taken();
    struct Case {
        Object *chosenOn;
        ULONG choice;
        ULONG item, panelArg;
    } cases[] = {{b, 77, 22, 0}, {a, 3, 21, 0}, {panel, 5, 0, Addr(panel)}};
    for (const Case &c : cases) {
        // Setting the trigger attribute stands in for the user picking a menu entry, and the
        // notification on it carries the choice to the host.
        Set(c.chosenOn, {{KELA_Area_ContextMenuTrigger, c.choice}});
        std::vector<Received> got = Taken();
        ASSERT_EQ(got.size(), 1u) << c.choice;
        EXPECT_EQ(got[0].to, host);
        EXPECT_EQ(got[0].method, ULONG(KELM_Settings_ContextChoice));
        EXPECT_EQ(got[0].args[0], c.item);
        EXPECT_EQ(got[0].args[1], c.panelArg);
        EXPECT_EQ(got[0].args[2], c.choice);
    }
    Set(unregistered, {{KELA_Area_ContextMenuTrigger, 9}});
    EXPECT_TRUE(Taken().empty());
}

TEST_F(KccprefsTest, WithoutAHostNothingIsWiredAndTheCheckAnswersZero) {
    Object *gadgetMenu = Owned(NewRecorder());
    Object *panel = Panel(nullptr, 1);
    Register(panel, gadgets_[0], 4);
    // The gadget is registered and a menu is given, so the missing host is the one reason left for
    // the answer 0.
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_SetContextMenus, 0, Addr(gadgetMenu)}), 0u);
    EXPECT_EQ(Get(gadgets_[0], KELA_Area_ContextMenu), 0u);
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_CheckClass, 1, 2}), 0u);
}

TEST_F(KccprefsTest, TheClassCheckIsTheHostsAnswerToTheSameMessage) {
    Object *host = Owned(NewRecorder());
    Object *panel = Panel(host, 0);
    // The answer depends on the first argument, 40 + 2 = 42, so it can only come from the host
    // having read the message. The other two arguments must arrive unchanged.
    Recorder().onMethod = [](const Received &r) { return r.method == KELM_Kccprefs_CheckClass ? 40 + r.args[0] : 0; };
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_CheckClass, 2, 0x1234, 0x5678}), 42u);
    std::vector<Received> got = Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].to, host);
    EXPECT_EQ(got[0].args[1], 0x1234u);
    EXPECT_EQ(got[0].args[2], 0x5678u);
    // The base class has no settings of its own to move, so both transfer methods answer 0 here.
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_ConfigToGadgets, Addr(host)}), 0u);
    EXPECT_EQ(Do(panel, {KELM_Kccprefs_GadgetsToConfig, Addr(host)}), 0u);
}

TEST_F(KccprefsTest, VersionsOfTheClassItselfAndOfPanelSubclasses) {
    Object *plain = Panel(nullptr, 0);
    EXPECT_EQ(Get(plain, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
    EXPECT_EQ(Get(plain, KELA_Notify_Revision), ULONG(KELMASTER_REVISION));
    KEL_CustomClass *panelClass = MakeClass(nullptr, "Kccprefs.kel");
    ASSERT_NE(panelClass, nullptr);
    // The subclass is created without a public name, so its objects are made from the class
    // pointer and not by name as in Panel.
    auto made = [&] {
        Object *o = static_cast<Object *>(IIntuition->NewObject(panelClass->kcc_Class, nullptr, TAG_DONE));
        EXPECT_NE(o, nullptr);
        return Owned(o);
    };
    Object *own = made(), *silent = made();
    Recorder().answers[{own, KELA_Notify_Version}] = 3;
    Recorder().answers[{own, KELA_Notify_Revision}] = 14;
    EXPECT_EQ(Get(own, KELA_Notify_Version), 3u);
    EXPECT_EQ(Get(own, KELA_Notify_Revision), 14u);
    // The base gives the library's version only for objects of its own class. For a subclass
    // without an answer it must stay silent, or a panel would be taken to have the library's
    // version.
    EXPECT_NE(Get(silent, KELA_Notify_Version), ULONG(KELMASTER_VERSION)) << "a subclass is not answered for";
    // The subclass still has the registry of its base.
    Object *gadget = Owned(New("Rectangle.kel"));
    EXPECT_EQ(Register(silent, gadget, 12), 1u);
    EXPECT_EQ(Do(silent, {KELM_Area_FindGadget, 12}), Addr(gadget));
}

} // namespace
