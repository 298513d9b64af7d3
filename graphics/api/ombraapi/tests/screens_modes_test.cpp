// Screens, system and board queries, colour encoding, the best-mode choice, mode lists
// and mode attributes of OmbraAPI.library on the booted Radeon machine.
#include "ombraapi_fixture.h"
#include <exec/lists.h>
#include <cstdio>
#include <cstring>

using namespace ombraapi_test;

namespace {

// The ID offset of each format in a display ID.
constexpr UWORD kIdOffset[14] = {0, 0x000, 0x200, 0x201, 0x100, 0x101, 0x300, 0x301, 0x302, 0x303, 0x102, 0x103, 0x202, 0x203};

class ModesTest : public OmbraApiTest {
protected:
    // The lowest-numbered format of a list the board has; ties go to it.
    ULONG FirstOf(std::initializer_list<ULONG> formats) const {
        for (ULONG f : formats)
            if (board_->FormatMask & (1U << f)) return f;
        return 0;
    }
    std::vector<ApiModeNode> Modes(const TagItem *tags) {
        std::vector<ApiModeNode> out;
        ::List *list = Api()->ApiAllocModeListTagList(tags);
        if (!list) return out;
        for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto *node = reinterpret_cast<ApiModeNode *>(n);
            EXPECT_EQ(n->ln_Name, node->Label) << "the name is the node's label";
            out.push_back(*node);
        }
        Api()->ApiFreeModeList(list);
        return out;
    }
};

// Scores: a resolution short of the wanted size costs 8 times its relative shortfall, a
// larger one its relative excess; the wanted depth wins, else the next deeper; ties go
// to the lower format number.
TEST_F(ModesTest, BestModeChoices) {
    // The board: CLUT8, ARGB32 and RGB16 at 640 x 480 and 1024 x 768, its monitor's (its
    // 320 x 200 fallback is not offered).
    ASSERT_EQ(board_->FormatMask, (1U << 1) | (1U << 6) | (1U << 10));
    const ULONG m640 = IdOf(640, 480), m1024 = IdOf(1024, 768);
    EXPECT_EQ(IdOf(320, 200), 0u);
    ASSERT_NE(m640, 0u);
    ASSERT_NE(m1024, 0u);
    const struct {
        ULONG w, h, depth, allowed, want;
    } cases[] = {
        {640, 480, 16, 0xFFFFFFFF, m640 | 0x102},
        {640, 480, 8, 0xFFFFFFFF, m640},
        {320, 200, 8, 0xFFFFFFFF, m640},
        {1024, 768, 32, 0xFFFFFFFF, m1024 | 0x300},
        {720, 480, 8, 0xFFFFFFFF, m640},          // 640: 8 x 28 = 227 short; 1024 x 768: 108 + 153 over
        {760, 480, 8, 0xFFFFFFFF, m1024},         // 640: 8 x 40 = 323 short; 1024 x 768: 88 + 153 over
        {640, 480, 15, 0xFFFFFFFF, m640 | 0x102}, // no 15 bits: the deeper 16 wins the tie with 32
        {640, 480, 24, 0xFFFFFFFF, m640 | 0x300}, // no 24 bits: the next deeper
        {640, 480, 16, 1U << 6, m640 | 0x300},    // only ARGB32 allowed
        {640, 480, 8, 0, 0xFFFFFFFF},             // no format allowed
    };
    for (const auto &c : cases) {
        const TagItem tags[] = {{OMBBM_NominalWidth, c.w}, {OMBBM_NominalHeight, c.h}, {OMBBM_Depth, c.depth},
                                {OMBBM_FormatsAllowed, c.allowed}, {TAG_DONE, 0}};
        EXPECT_EQ(Api()->ApiBestModeTagList(tags), c.want) << c.w << "x" << c.h << "x" << c.depth;
        EXPECT_EQ(Api()->ApiBestModeTags(OMBBM_NominalWidth, c.w, OMBBM_NominalHeight, c.h, OMBBM_Depth, c.depth,
                                         OMBBM_FormatsAllowed, c.allowed, TAG_END),
                  c.want)
            << "the varargs form";
    }
    // A wanted size of 0 is taken as 1 rather than divided by.
    const TagItem zero[] = {{OMBBM_NominalWidth, 0}, {OMBBM_NominalHeight, 0}, {OMBBM_Depth, 8}, {TAG_DONE, 0}};
    EXPECT_EQ(Api()->ApiBestModeTagList(zero), m640);
    // The boot display's record is in the board's list but is no board mode.
    for (const MinNode *n = board_->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        if (!(rec->displayId & 0xFFF00000)) {
            EXPECT_NE(Api()->ApiBestModeTags(OMBBM_NominalWidth, 640, OMBBM_NominalHeight, 480, OMBBM_Depth, 8, TAG_END),
                      rec->displayId);
        }
    }
}

// Labels: board name, colon, the width right-aligned in 4 places, "x", the height
// left-aligned in 4, a space and the format's name. The list runs board, resolution,
// format; limits and depths filter it.
TEST_F(ModesTest, ModeListsAndTheirLabels) {
    const std::vector<ApiModeNode> all = Modes(nullptr);
    ASSERT_FALSE(all.empty());
    const ULONG m640 = IdOf(640, 480);
    bool found = false;
    for (const ApiModeNode &n : all) {
        EXPECT_LE(n.Width, 1600);
        EXPECT_LE(n.Height, 1200);
        EXPECT_GE(n.Depth, 8);
        if (n.DisplayID == m640) {
            found = true;
            EXPECT_STREQ(n.Label, "Radeon 7200: 640x480   8 bit PseudoColor");
            EXPECT_EQ(n.Depth, 8);
        }
        if (n.DisplayID == (m640 | 0x102)) {
            EXPECT_STREQ(n.Label, "Radeon 7200: 640x480  16 bit HiColor RGB");
        }
    }
    EXPECT_TRUE(found);
    // Formats rise within a resolution: CLUT8 (0x000), ARGB32 (0x300), RGB16 (0x102).
    std::vector<ULONG> at640;
    for (const ApiModeNode &n : all)
        if ((n.DisplayID & ~0xFFFU) == m640) at640.push_back(n.DisplayID & 0xFFF);
    EXPECT_EQ(at640, (std::vector<ULONG>{0x000, 0x300, 0x102}));
    EXPECT_EQ(all.front().DisplayID, m640) << "the board's first offered resolution first";

    const TagItem narrow[] = {{OMBML_MaxWidth, 800}, {OMBML_MinDepth, 16}, {TAG_DONE, 0}};
    // (640 x 480 in ARGB32 and RGB16 only)
    const std::vector<ApiModeNode> some = Modes(narrow);
    ASSERT_FALSE(some.empty());
    for (const ApiModeNode &n : some) {
        EXPECT_LE(n.Width, 800);
        EXPECT_GE(n.Depth, 16) << n.Label << ": a 15-bit or pen mode is below the minimum depth";
    }
    const TagItem none[] = {{OMBML_FormatsForbidden, 0xFFFFFFFF}, {TAG_DONE, 0}};
    EXPECT_EQ(Api()->ApiAllocModeListTagList(none), nullptr);
    EXPECT_EQ(Api()->ApiAllocModeListTags(OMBML_MinWidth, 5000, TAG_END), nullptr);
    Api()->ApiFreeModeList(nullptr);
}

// A mode's attributes from its display ID.
TEST_F(ModesTest, ModeAttributes) {
    const ULONG id = IdOf(640, 480) | 0x102; // RGB16
    ASSERT_NE(board_->FormatMask & (1U << 10), 0);
    const struct {
        ULONG attribute, want;
    } rows[] = {{OMBMA_WIDTH, 640},       {OMBMA_HEIGHT, 480},     {OMBMA_DEPTH, 16},     {OMBMA_BYTESPERPIXEL, 2},
                {OMBMA_COLORDEPTH, 16},   {OMBMA_PIXELFORMAT, 10}, {OMBMA_ISOMBRA, 1},    {OMBMA_BOARDNUMBER, 0},
                {OMBMA_BOARDNAME, ULONG(board_->CardName)},        {OMBMA_LEGACYFLAG8, 0}, {14, 0xFFFFFFFF}};
    for (const auto &r : rows) EXPECT_EQ(Api()->ApiGetModeAttr(id, r.attribute), r.want) << r.attribute;
    EXPECT_GE(Api()->ApiGetModeAttr(id, OMBMA_BYTESPERROW), 1280u);
    EXPECT_NE(Api()->ApiGetModeAttr(id, OMBMA_COMPATIBLEFORMATS) & (1U << 10), 0u) << "its own format";
    const ULONG argb = IdOf(640, 480) | 0x300;
    EXPECT_EQ(Api()->ApiGetModeAttr(argb, OMBMA_DEPTH), 32u);
    EXPECT_EQ(Api()->ApiGetModeAttr(argb, OMBMA_COLORDEPTH), 24u);
    EXPECT_EQ(Api()->ApiGetModeAttr(argb, OMBMA_PIXELFORMAT), 6u);
    // No board mode: 0, and -1 above attribute 13.
    for (ULONG none : {0x00001000UL, 0x12340000UL}) {
        EXPECT_EQ(Api()->ApiGetModeAttr(none, OMBMA_WIDTH), 0u);
        EXPECT_EQ(Api()->ApiGetModeAttr(none, 14), 0xFFFFFFFFu);
    }
}

// Without tags a 640 x 480 x 8 best mode is looked up and a screen of its size opens
// with a bitmap of its format, which closing frees.
TEST_F(ModesTest, ScreensOnBoardModes) {
    Screen *plain = Api()->ApiOpenScreenTags(TAG_END);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Width, 640);
    EXPECT_EQ(plain->Height, 480);
    BitMap *bm = plain->RastPort.BitMap;
    EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_PIXELFORMAT), ULONG(OMBPF_CLUT8));
    EXPECT_EQ(IGraphics->GetVPModeID(&plain->ViewPort), IdOf(640, 480));
    EXPECT_EQ(Api()->ApiCloseScreen(plain), 1);

    const ULONG rgb16 = IdOf(1024, 768) | 0x102;
    ULONG error = 77;
    Screen *s = Api()->ApiOpenScreenTags(OMBSA_DisplayID, rgb16, OMBSA_ErrorCode, &error, OMBSA_Quiet, TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width, 1024);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(s->RastPort.BitMap, OMBBMA_PIXELFORMAT), 10u);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(s->RastPort.BitMap, OMBBMA_ISONBOARD), 1u);
    EXPECT_EQ(Api()->ApiCloseScreen(s), 1);

    // Refusals and their codes.
    BitMap *planar = IGraphics->AllocBitMap(64, 8, 2, BMF_CLEAR, nullptr);
    const struct {
        std::vector<TagItem> tags;
        ULONG code;
    } refused[] = {
        {{{OMBSA_DisplayID, rgb16}, {OMBSA_PixelFormat, OMBPF_ARGB32}}, OMBSERR_NOTOMBRA},
        {{{OMBSA_FormatMask, 0x6}}, OMBSERR_FORMATMASK},
        {{{OMBSA_DisplayID, 0x00001000}}, OMBSERR_NOTOMBRA},
        {{{OMBSA_BitMap, ULONG(planar)}}, OMBSERR_NOTOMBRA},
    };
    for (const auto &r : refused) {
        std::vector<TagItem> tags = r.tags;
        tags.push_back({OMBSA_ErrorCode, ULONG(&error)});
        tags.push_back({TAG_DONE, 0});
        error = 0;
        EXPECT_EQ(Api()->ApiOpenScreenTagList(tags.data()), nullptr);
        EXPECT_EQ(error, r.code);
    }
    IGraphics->FreeBitMap(planar);
    EXPECT_EQ(Api()->ApiCloseScreen(nullptr), 0);
}

// The number of boards, the board's own fields and its monitor's, and -1 past the last
// board.
TEST_F(ModesTest, SystemAndBoardQueries) {
    ULONG boards = 0;
    EXPECT_EQ(Api()->ApiQueryGlobalTags(OMBGQ_NumBoards, &boards, TAG_END), 1);
    EXPECT_EQ(boards, 1u);
    CONST_STRPTR name = nullptr, monitor = nullptr;
    UWORD number = 7;
    EXPECT_EQ(Api()->ApiQueryBoardTags(0, OMBBQ_BoardName, &name, OMBBQ_Field67, &number, OMBBQ_MonitorText1, &monitor,
                                       TAG_END),
              3);
    EXPECT_STREQ(name, "Radeon 7200");
    EXPECT_EQ(number, 0);
    EXPECT_STREQ(monitor, "TAVRO CRT") << "the name in the monitor's EDID";
    EXPECT_EQ(Api()->ApiQueryBoardTags(1, OMBBQ_BoardName, &name, TAG_END), -1);
}

// Colours as pixel values: 2-byte values in the low 16 bits, 3-byte values with the
// first byte in memory in bits 0-7.
TEST_F(ModesTest, ColoursEncodedForEachFormat) {
    EXPECT_EQ(Api()->ApiEncodeColor(OMBPF_ARGB32, 0x80123456), 0x80123456u);
    EXPECT_EQ(Api()->ApiEncodeColor(OMBPF_BGRA32, 0x80123456), 0x56341280u);
    EXPECT_EQ(Api()->ApiEncodeColor(OMBPF_RGB16, 0x00FF0000) & 0xFFFF, 0xF800u);
    EXPECT_EQ(Api()->ApiEncodeColor(OMBPF_RGB16PC, 0x00FF0000) & 0xFFFF, 0x00F8u);
    EXPECT_EQ(Api()->ApiEncodeColor(OMBPF_RGB24, 0x00112233) & 0xFFFFFF, 0x332211u);
    EXPECT_EQ(Api()->ApiEncodeColor(22, 0x00112233), 0u) << "no such format";
}

} // namespace
