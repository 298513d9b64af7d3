// Tintedit.kel loaded by name on a system without the colour wheel's and the gradient
// slider's libraries: the sliders alone, still editing the colour.
#include "played_input.h"
#include <kel/ids/gadgets.h>
#include <kel/ids/looks.h>

namespace kel::testing {
namespace {

class TinteditBareTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_TINTEDIT_FILE, "Tintedit.kel"}, {KEL_TINTFIELD_FILE, "Tintfield.kel"}, {KEL_OBJSYS_FILE, "Objsys.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
    }
};

TEST_F(TinteditBareTest, SlidersAloneWithoutTheGadgets) {
    // Green starts at 0 while red and blue keep their default of full, so the three guns begin
    // unequal and a mix-up between them would show.
    Object *editor = New("Tintedit.kel", {{KELA_Tintedit_Green, 0}});
    ASSERT_NE(editor, nullptr);
    std::vector<Object *> sliders;
    int fields = 0;
    for (Object *c : Children(editor)) {
        // Tintfield.kel is installed above, so a count of zero comes from the layout chosen, not
        // from a missing class.
        fields += Answers(c, KELA_Tintfield_RGB);
        // The sliders sit one level down, inside a group child; answering to Numeric_Max tells
        // them from the grid's other cells.
        if (KEL_AREADATA(c)->mad_Flags & KELADF_GROUP)
            for (Object *k : Children(c))
                if (!(KEL_AREADATA(k)->mad_Flags & KELADF_GROUP) && Answers(k, KELA_Numeric_Max)) sliders.push_back(k);
    }
    EXPECT_EQ(fields, 0) << "no colour field";
    ASSERT_EQ(sliders.size(), 3u) << "the grid of sliders";
    Object *win = ShowOn(editor, 8);
    Focus(win, sliders[0]);
    // One step down takes red from 255 to 254, and 0xFE repeated in all four bytes gives
    // 0xFEFEFEFE; the other guns must stay put.
    Type(RAWKEY_CRSRLEFT);
    const ULONG *guns = reinterpret_cast<const ULONG *>(Get(editor, KELA_Tintedit_RGB));
    EXPECT_EQ(guns[0], 0xFEFEFEFEu);
    EXPECT_EQ(guns[1], 0u);
    EXPECT_EQ(guns[2], 0xFFFFFFFFu);
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
