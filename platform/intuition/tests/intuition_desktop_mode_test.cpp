// The desktop's stored screen mode: the screen-mode settings file "ENV:Sys/screenmode.prefs"
// (IFF FORM PREF, chunk SCRM), read whenever the desktop opens; a damaged file or a mode
// the display database does not know leaves the defaults. A stored mode that is not
// known yet when the window system starts (its board comes later in the boot) keeps the
// desktop closed until it is first needed.
#include "intuition_fixture.h"
#include <tavro/host.h>
#include <graphics/displayinfo.h>
#include <filesystem>
#include <fstream>
#include <vector>

using tavro::testing::IntuitionTest;

namespace {

using Bytes = std::vector<UBYTE>;

void Put32(Bytes &b, ULONG v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(UBYTE(v >> shift));
}
void Put16(Bytes &b, UWORD v) {
    b.push_back(UBYTE(v >> 8));
    b.push_back(UBYTE(v));
}
void PutId(Bytes &b, const char *id) {
    for (int k = 0; k < 4; k++) b.push_back(UBYTE(id[k]));
}

// A settings file as the preferences editor writes it: a header chunk, then the mode.
Bytes Settings(ULONG id, UWORD width, UWORD height, UWORD depth, UWORD control = 0, ULONG modeChunkSize = 28) {
    Bytes chunks;
    PutId(chunks, "PRHD");
    Put32(chunks, 6);
    chunks.insert(chunks.end(), 6, 0);
    PutId(chunks, "SCRM");
    Put32(chunks, modeChunkSize);
    for (int k = 0; k < 4; k++) Put32(chunks, 0);
    Put32(chunks, id);
    Put16(chunks, width);
    Put16(chunks, height);
    Put16(chunks, depth);
    Put16(chunks, control);
    Bytes file;
    PutId(file, "FORM");
    Put32(file, ULONG(4 + chunks.size()));
    PutId(file, "PREF");
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

void Store(const Bytes &file) {
    const std::filesystem::path path = tavro::HostPath("ENV:") + "/Sys/screenmode.prefs";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
}

constexpr ULONG kPalHires = PAL_MONITOR_ID | HIRES_KEY;         // 640 x 256
constexpr ULONG kDefaultMode = DEFAULT_MONITOR_ID | HIRESLACE_KEY; // the desktop's own default
constexpr ULONG kNotYetKnown = 0x50031102;                     // a board's mode, before its board

class DesktopMode : public IntuitionTest {
public:
    struct Desktop {
        LONG width, height, depth;
        ULONG mode;
        bool operator==(const Desktop &) const = default;
    };

protected:
    // The window system starts with a stored mode that belongs to a board not set up yet.
    static void SetUpTestSuite() {
        Store(Settings(kNotYetKnown, 1024, 768, 16));
        IntuitionTest::SetUpTestSuite();
    }
    // The desktop closed and opened again, as it is.
    static Desktop Reopen() {
        EXPECT_TRUE(IIntuition->CloseDesktopScreen());
        auto *s = reinterpret_cast<Screen *>(IIntuition->OpenDesktopScreen());
        if (!s) return {};
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
        const Desktop d = {s->Width, s->Height, dri ? LONG(dri->dri_Depth) : -1, IGraphics->GetVPModeID(&s->ViewPort)};
        IIntuition->FreeScreenDrawInfo(s, dri);
        return d;
    }
};

std::ostream &operator<<(std::ostream &os, const DesktopMode::Desktop &d) {
    return os << d.width << " x " << d.height << " x " << d.depth << " in mode 0x" << std::hex << d.mode;
}

TEST_F(DesktopMode, AModeNotKnownYetWaitsForTheFirstUse) {
    allowLeaks_ = true; // the desktop it opens stays for the binary's run
    EXPECT_EQ(Base()->FirstScreen, nullptr) << "no desktop at the window system's start";
    Screen *s = IIntuition->LockPubScreen(nullptr);
    ASSERT_NE(s, nullptr) << "the first use opens it, in the defaults while the mode is still unknown";
    EXPECT_EQ(s->Width, 640);
    EXPECT_EQ(s->Height, 480);
    EXPECT_EQ(IGraphics->GetVPModeID(&s->ViewPort), kDefaultMode);
    IIntuition->UnlockPubScreen(nullptr, s);
}

TEST_F(DesktopMode, TheStoredModeSizeAndDepth) {
    const Desktop kDefaults = {640, 480, 8, kDefaultMode};
    const struct {
        const char *what;
        Bytes file;
        Desktop want;
    } kCases[] = {
        {"mode, size and depth as stored", Settings(kPalHires, 800, 600, 24), {800, 600, 24, kPalHires}},
        {"0xFFFF: the mode's own size", Settings(kPalHires, 0xFFFF, 0xFFFF, 4, 1), {640, 256, 4, kPalHires}},
        {"a size of 0 is the mode's too", Settings(kPalHires, 0, 0, 8), {640, 256, 8, kPalHires}},
        {"a size no screen can have", Settings(kPalHires, 20000, 300, 8), {640, 300, 8, kPalHires}},
        {"a depth no screen can have", Settings(kPalHires, 640, 256, 12), {640, 256, 8, kPalHires}},
        {"a mode the database does not know", Settings(kNotYetKnown, 1024, 768, 16), kDefaults},
        {"a mode chunk too short", Settings(kPalHires, 800, 600, 24, 0, 20), kDefaults},
        {"a mode chunk longer than the file", Settings(kPalHires, 800, 600, 24, 0, 0x7FFFFFF0), kDefaults},
        {"not a settings form", [] {
             Bytes b = Settings(kPalHires, 800, 600, 24);
             b[8] = 'X';
             return b;
         }(), kDefaults},
        {"cut inside the form header", Bytes{'F', 'O', 'R', 'M', 0, 0}, kDefaults},
        {"no file", {}, kDefaults},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.file.empty()) std::filesystem::remove(tavro::HostPath("ENV:") + "/Sys/screenmode.prefs");
        else Store(c.file);
        EXPECT_EQ(Reopen(), c.want);
    }
}

} // namespace
