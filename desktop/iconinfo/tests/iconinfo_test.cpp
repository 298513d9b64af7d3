// iconinfo running in a booted system: the desktop's information requests reach its
// windows, which are worked through the input path (clicks, keys, menu picks, scripted
// file requester answers); the icon files and the objects' attributes are then read back,
// and drawer sizes are compared with the host's du over the same folder.
#include "rivet_fixture.h"
#include <deep_tree.h>
#include <opened_library.h>
#include <desktop/desktop.h>
#include <graphics/regions.h>
#include <desktop/quarn.h>
#include <dos/dostags.h>
#include <dos/dosextens.h>
#include <dos/filehandler.h>
#include <exec/resident.h>
#include <interfaces/quarn.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <gadgets/clicktab.h>
#include <gadgets/getfile.h>
#include <gadgets/integer.h>
#include <libraries/gadtools.h>
#include <proto/dos.h>
#include <proto/icon.h>
#include <desktop/icon.h>
#include <tavro/desktop_driver.h>
#include <tavro/dos_host.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <tavro/intuition_host.h>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;

namespace {

using tavro::testing::OpenedLibrary;

std::string Host(const std::string &sysPath) { return tavro::testing::TreeRoot() + "/" + sysPath; }

std::string Shell(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}
unsigned long long HostNumber(const std::string &command) {
    const std::string out = Shell(command);
    EXPECT_FALSE(out.empty()) << command;
    return std::stoull(out.empty() ? "0" : out);
}

void WriteFile(const std::string &name, const std::string &bytes) {
    BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, 0) << name;
    if (!bytes.empty()) {
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
    }
    IDOS->Close(fh);
}
std::string ReadHostFile(const std::string &hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void MakeDir(const std::string &name) { IDOS->UnLock(IDOS->CreateDir(name.c_str())); }

// With `selectedImage` the icon gets a second image: the first with its bits inverted.
void WriteIcon(const std::string &name, UBYTE type, std::vector<std::string> types = {}, const char *tool = nullptr,
               LONG stack = 0, bool selectedImage = false) {
    DiskObject *icon = IIcon->GetDefDiskObject(type);
    ASSERT_NE(icon, nullptr);
    Image second{};
    std::vector<UWORD> planes;
    APTR oldSelected = icon->do_Gadget.SelectRender;
    if (selectedImage) {
        const Image *first = static_cast<const Image *>(icon->do_Gadget.GadgetRender);
        ASSERT_NE(first, nullptr);
        second = *first;
        const size_t words = size_t((first->Width + 15) / 16) * first->Height * first->Depth;
        planes.assign(first->ImageData, first->ImageData + words);
        for (UWORD &word : planes) word = UWORD(~word);
        second.ImageData = planes.data();
        icon->do_Gadget.SelectRender = &second;
    }
    std::vector<STRPTR> list;
    for (auto &t : types) list.push_back(t.data());
    list.push_back(nullptr);
    STRPTR *oldTypes = icon->do_ToolTypes;
    STRPTR oldTool = icon->do_DefaultTool;
    const LONG oldStack = icon->do_StackSize;
    icon->do_ToolTypes = types.empty() ? nullptr : list.data();
    icon->do_DefaultTool = const_cast<STRPTR>(tool);
    if (stack) icon->do_StackSize = stack;
    EXPECT_TRUE(IIcon->PutDiskObject(name.c_str(), icon));
    icon->do_ToolTypes = oldTypes;
    icon->do_DefaultTool = oldTool;
    icon->do_StackSize = oldStack;
    icon->do_Gadget.SelectRender = oldSelected;
    IIcon->FreeDiskObject(icon);
}

struct IconFacts {
    bool present = false;
    UBYTE type = 0;
    std::vector<std::string> toolTypes;
    std::string defaultTool;
    LONG stack = 0;
};
IconFacts ReadIcon(const std::string &name) {
    IconFacts f;
    DiskObject *icon = IIcon->GetDiskObject(name.c_str());
    if (!icon) return f;
    f.present = true;
    f.type = icon->do_Type;
    for (STRPTR *t = icon->do_ToolTypes; t && *t; t++) f.toolTypes.push_back(*t);
    f.defaultTool = icon->do_DefaultTool ? icon->do_DefaultTool : "";
    f.stack = icon->do_StackSize;
    IIcon->FreeDiskObject(icon);
    return f;
}

// Each pixel's colour index, read from an image's bit planes.
std::vector<int> Pixels(const Image *img) {
    std::vector<int> out;
    if (!img) return out;
    const int words = (img->Width + 15) / 16;
    for (int y = 0; y < img->Height; y++)
        for (int x = 0; x < img->Width; x++) {
            int colour = 0;
            for (int p = 0; p < img->Depth; p++) {
                const UWORD w = img->ImageData[(p * img->Height + y) * words + x / 16];
                if (w & (0x8000 >> (x % 16))) colour |= 1 << p;
            }
            out.push_back(colour);
        }
    return out;
}
struct IconImages {
    std::vector<int> normal, selected;
    bool hasSelected = false;
};
IconImages ImagesOf(const std::string &name) {
    IconImages i;
    DiskObject *icon = IIcon->GetDiskObject(name.c_str());
    if (!icon) return i;
    i.normal = Pixels(static_cast<const Image *>(icon->do_Gadget.GadgetRender));
    i.hasSelected = icon->do_Gadget.SelectRender != nullptr;
    i.selected = Pixels(static_cast<const Image *>(icon->do_Gadget.SelectRender));
    IIcon->FreeDiskObject(icon);
    return i;
}


// A palette-mapped or direct image of an icon file, as icon.library gives it.
struct ChunkyFacts {
    LONG kind = -1;
    int images = 0;
    ULONG width = 0, height = 0;
    std::vector<UBYTE> palette, pixels;
};
// With `second` the icon's second image.
ChunkyFacts ChunkyOf(const std::string &name, bool second = false) {
    ChunkyFacts f;
    DiskObject *icon = IIcon->GetDiskObject(name.c_str());
    if (!icon) return f;
    ULONG kind = 0;
    IconImageRecord one{}, two{};
    LONG e1 = 0, e2 = 0;
    IIcon->IconControl(icon, ICONCTRLA_GetImageKind, &kind, TAG_DONE);
    IIcon->IconControl(icon, ICONCTRLA_GetImageData1, &one, ICONA_ErrorCode, &e1, TAG_DONE);
    IIcon->IconControl(icon, ICONCTRLA_GetImageData2, &two, ICONA_ErrorCode, &e2, TAG_DONE);
    f.kind = LONG(kind);
    f.images = (e1 == 0) + (e2 == 0);
    if (second) {
        one = two;
        e1 = e2;
    }
    if (e1 == 0) {
        f.width = one.Width;
        f.height = one.Height;
        if (one.Palette) f.palette.assign(one.Palette, one.Palette + one.PaletteSize * 3);
        f.pixels.assign(one.Pixels, one.Pixels + one.Width * one.Height * (kind == ICONIMAGE_DIRECT ? 4 : 1));
    }
    IIcon->FreeDiskObject(icon);
    return f;
}
// Red, green and blue of each pixel of an image: a palette-mapped one through its palette.
std::vector<UBYTE> Colours(const ChunkyFacts &f) {
    std::vector<UBYTE> rgb;
    for (size_t i = 0; i < size_t(f.width) * f.height; i++) {
        if (f.kind == ICONIMAGE_DIRECT) rgb.insert(rgb.end(), f.pixels.begin() + i * 4 + 1, f.pixels.begin() + i * 4 + 4);
        else if (size_t(f.pixels[i]) * 3 + 2 < f.palette.size())
            rgb.insert(rgb.end(), f.palette.begin() + f.pixels[i] * 3, f.palette.begin() + f.pixels[i] * 3 + 3);
    }
    return rgb;
}

// Pictures made and read on the host with netpbm.
struct Rgb24 {
    UBYTE r, g, b;
};
// `options` are ppmtoilbm's: "-24if" for a deep picture, "-hamforce" for hold-and-modify.
template <typename F> void MakePicture(const std::string &sysPath, int w, int h, const char *options, F colourAt) {
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const Rgb24 c = colourAt(x, y);
            ppm += char(c.r), ppm += char(c.g), ppm += char(c.b);
        }
    const std::string in = Host(sysPath + ".ppm");
    std::ofstream(in, std::ios::binary) << ppm;
    Shell(std::string("ppmtoilbm -maxplanes 8 ") + options + " '" + in + "' > '" + Host(sysPath) + "' 2>/dev/null");
    ASSERT_GT(ReadHostFile(Host(sysPath)).size(), 40u) << "netpbm's ppmtoilbm made no picture of " << sysPath;
}
struct HostPicture {
    int width = 0, height = 0;
    std::vector<UBYTE> rgb;
};
HostPicture ReadPicture(const std::string &sysPath) {
    HostPicture p;
    const std::string out = Shell("ilbmtoppm '" + Host(sysPath) + "' 2>/dev/null");
    int maxval = 0, used = 0;
    if (sscanf(out.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &used) != 3 || maxval != 255) return p;
    p.rgb.assign(out.begin() + used + 1, out.end());
    return p;
}
std::vector<UBYTE> ColoursOf(int w, int h, Rgb24 (*colourAt)(int, int)) {
    std::vector<UBYTE> rgb;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const Rgb24 c = colourAt(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

struct Attributes {
    LONG protection = 0;
    std::string comment;
    LONG size = 0, blocks = 0;
};
Attributes Examined(const std::string &name) {
    Attributes a;
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    EXPECT_NE(lock, 0) << name;
    if (!lock) return a;
    FileInfoBlock fib;
    EXPECT_TRUE(IDOS->Examine(lock, &fib));
    a = {fib.fib_Protection, fib.fib_Comment, fib.fib_Size, fib.fib_NumBlocks};
    IDOS->UnLock(lock);
    return a;
}

// "1 byte" or "2 bytes", as the window writes its counts.
std::string Counted(unsigned long long n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Reference texts from the formulas: a size in KiB as "1023K", "1.5M" or "2.0G", and a
// share in per-mille rounded to a percent.
std::string Kilobytes(ULONG k) {
    if (k <= 1023) return std::to_string(k) + "K";
    const char *unit = "M";
    if (k > 0xFFFFF) {
        unit = "G";
        k >>= 10;
    }
    const ULONG x = ULONG((unsigned long long)k * 100 >> 10);
    ULONG whole = x / 100, tenth = x % 100 / 10;
    if (x % 10 > 4 && ++tenth == 10) {
        whole++;
        tenth = 0;
    }
    return std::to_string(whole) + "." + std::to_string(tenth) + unit;
}
ULONG Percent(ULONG total, ULONG part) {
    if (total > 0xFFFFF) {
        total >>= 10;
        part >>= 10;
    }
    if (!total) return 0;
    const ULONG p = ULONG((unsigned long long)part * 1000 / total);
    return p / 10 + (p % 10 > 4 ? 1 : 0);
}

// An information request on its way, asked by a program of its own (a process that
// calls quarn.library's information method, which iconinfo took over) so that the
// desktop stays free for drops; the answer comes once the window has closed.
class InfoRequest {
public:
    // With `asDrawer` the drawer itself is locked and the name is empty.
    // With `lowStack` the asking process's task record says only 8 KiB of stack are left.
    explicit InfoRequest(const std::string &path, bool asDrawer = false, bool lowStack = false)
        : path_(path), asDrawer_(asDrawer), lowStack_(lowStack) {
        pending_ = this;
        process_ = IDOS->CreateNewProcTags(NP_Entry, ULONG(&Entry), NP_Name, ULONG("information request"),
                                           NP_StackSize, 65536, TAG_DONE);
        while (process_ && !started_) IDOS->Delay(1);
    }
    // A window a failed test left open is closed by removing the program.
    ~InfoRequest() {
        if (process_ && !done_ && !Wait(100)) {}
    }
    bool Wait(int ticks = 1500) {
        for (int i = 0; i < ticks && !done_; i += 2) IDOS->Delay(2);
        if (done_ || !process_) return done_;
        IDOS->SystemTags("iconinfo", SYS_Input, 0, SYS_Output, 0, TAG_DONE);
        while (!done_) IDOS->Delay(2);
        return false;
    }
    bool Done() const { return done_; }
    LONG Answer() const { return answer_; }
    Task *Asker() const { return &process_->pr_Task; }
    // The stack bounds the record gave before the request and gives after it.
    APTR lowerBefore = nullptr, upperBefore = nullptr, lowerAfter = nullptr, upperAfter = nullptr;

    static inline QuarnIFace *quarn = nullptr;

private:
    static void Entry() {
        InfoRequest *r = pending_;
        r->started_ = true;
        std::string dir = r->path_, name;
        const size_t cut = dir.find_last_of("/:");
        if (!r->asDrawer_ && cut != std::string::npos && cut + 1 < dir.size()) {
            name = dir.substr(cut + 1);
            dir = dir.substr(0, dir[cut] == ':' ? cut + 1 : cut);
        }
        BPTR lock = IDOS->Lock(dir.c_str(), SHARED_LOCK);
        Task *me = IExec->FindTask(nullptr);
        StackSwapStruct narrowed{};
        char here = 0;
        if (r->lowStack_) {
            narrowed.stk_Lower = reinterpret_cast<APTR>(reinterpret_cast<uintptr_t>(&here) - 8192);
            narrowed.stk_Upper = ULONG(&here) + 64;
            narrowed.stk_Pointer = &here;
            IExec->StackSwap(&narrowed);
            r->lowerBefore = me->tc_SPLower;
            r->upperBefore = me->tc_SPUpper;
        }
        if (lock) {
            Screen *s = IIntuition->LockPubScreen(nullptr);
            r->answer_ = quarn->QNInfo(lock, name.c_str(), s);
            if (s) IIntuition->UnlockPubScreen(nullptr, s);
            IDOS->UnLock(lock);
        }
        if (r->lowStack_) {
            r->lowerAfter = me->tc_SPLower;
            r->upperAfter = me->tc_SPUpper;
            IExec->StackSwap(&narrowed);
        }
        r->done_ = true;
    }
    static inline InfoRequest *pending_ = nullptr;
    std::string path_;
    bool asDrawer_ = false, lowStack_ = false;
    Process *process_ = nullptr;
    volatile bool started_ = false, done_ = false;
    volatile LONG answer_ = -1;
};

// The desktop's registration of the window as a drop target, seen on its way.
struct AppWindowSpy {
    static inline AppWindow *(*original)(QuarnIFace *, ULONG, ULONG, Window *, MsgPort *, const TagItem *) = nullptr;
    static inline AppWindow *registration = nullptr;
    static AppWindow *AddAppWindowA(QuarnIFace *self, ULONG id, ULONG user, Window *w, MsgPort *port, const TagItem *tags) {
        return registration = original(self, id, user, w, port, tags);
    }
};

// The drop zones registered, with their boxes and hooks.
struct DropZoneSpy {
    static inline AppWindowDropZone *(*original)(QuarnIFace *, AppWindow *, ULONG, ULONG, const TagItem *) = nullptr;
    struct Zone {
        ULONG id;
        IBox box;
        Hook *hook;
    };
    static inline std::vector<Zone> zones;
    static AppWindowDropZone *AddAppWindowDropZoneA(QuarnIFace *self, AppWindow *aw, ULONG id, ULONG user,
                                                    const TagItem *tags) {
        Zone z{id, {}, nullptr};
        for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++) switch (t->ti_Tag) {
            case ADZM_Left: z.box.Left = WORD(t->ti_Data); break;
            case ADZM_Top: z.box.Top = WORD(t->ti_Data); break;
            case ADZM_Width: z.box.Width = WORD(t->ti_Data); break;
            case ADZM_Height: z.box.Height = WORD(t->ti_Data); break;
            case ADZM_Hook: z.hook = reinterpret_cast<Hook *>(t->ti_Data); break;
            default: break;
            }
        zones.push_back(z);
        return original(self, aw, id, user, tags);
    }
};

// The desktop's registration of the program's AppIcon, and the icon it was given.
struct AppIconSpy {
    static inline AppIcon *(*original)(QuarnIFace *, ULONG, ULONG, CONST_STRPTR, MsgPort *, BPTR, DiskObject *,
                                       const TagItem *) = nullptr;
    static inline AppIcon *registration = nullptr;
    static inline LONG x = 0, y = 0;
    static AppIcon *AddAppIconA(QuarnIFace *self, ULONG id, ULONG user, CONST_STRPTR text, MsgPort *port, BPTR lock,
                                DiskObject *icon, const TagItem *tags) {
        x = icon ? icon->do_CurrentX : 0;
        y = icon ? icon->do_CurrentY : 0;
        return registration = original(self, id, user, text, port, lock, icon, tags);
    }
};

class IconInfoTest : public tavro::testing::RivetTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        tavro::testing::InstallModule(ICONINFO_FILE, "C/iconinfo");
        tavro::testing::InstallModule(MULTIVIEW_STANDIN_FILE, "Utilities/MultiView");
        tavro::testing::InstallModule(MULTIVIEW_STANDIN_FILE, "C/qnrun"); // logs how it was started
        tavro::testing::InstallModule(VERSION_COMMAND_FILE, "C/version");
        RivetTest::SetUpTestSuite();
        KeepServices({"quarn.library", "icon.library", "asl.library", "dos.library", "locale.library",
                      "gadtools.library", "commodities.library", "datatypes.library",
                      "datatypes/picture.datatype"});
    }
    void SetUp() override {
        RivetTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 53);
        IDOS = dos_->iface;
        icon_ = new OpenedLibrary<IconIFace>("icon.library", 53);
        IIcon = icon_->iface;
        quarn_ = new OpenedLibrary<QuarnIFace>("quarn.library", 53);
        desktopMethod_ = InfoMethod();
        InfoRequest::quarn = quarn_->iface;
        AppWindowSpy::registration = nullptr;
        AppIconSpy::registration = nullptr;
        DropZoneSpy::zones.clear();
        DropZoneSpy::original = reinterpret_cast<decltype(DropZoneSpy::original)>(
            IExec->SetMethod(reinterpret_cast<Interface *>(quarn_->iface), offsetof(QuarnIFace, AddAppWindowDropZoneA),
                             reinterpret_cast<APTR>(&DropZoneSpy::AddAppWindowDropZoneA)));
        AppIconSpy::original = reinterpret_cast<decltype(AppIconSpy::original)>(
            IExec->SetMethod(reinterpret_cast<Interface *>(quarn_->iface), offsetof(QuarnIFace, AddAppIconA),
                             reinterpret_cast<APTR>(&AppIconSpy::AddAppIconA)));
        AppWindowSpy::original = reinterpret_cast<decltype(AppWindowSpy::original)>(
            IExec->SetMethod(reinterpret_cast<Interface *>(quarn_->iface), offsetof(QuarnIFace, AddAppWindowA),
                             reinterpret_cast<APTR>(&AppWindowSpy::AddAppWindowA)));
        for (const char *dir : {"ENV:Sys", "ENVARC:Sys"}) MakeDir(dir);
        Shell("rm -rf '" + Host("Work") + "'");
        MakeDir("SYS:Work");
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
    }
    void TearDown() override {
        Stop();
        tavro::ClearRequesterAnswers();
        IExec->SetMethod(reinterpret_cast<Interface *>(quarn_->iface), offsetof(QuarnIFace, AddAppWindowA),
                         reinterpret_cast<APTR>(AppWindowSpy::original));
        IExec->SetMethod(reinterpret_cast<Interface *>(quarn_->iface), offsetof(QuarnIFace, AddAppIconA),
                         reinterpret_cast<APTR>(AppIconSpy::original));
        IExec->SetMethod(reinterpret_cast<Interface *>(quarn_->iface), offsetof(QuarnIFace, AddAppWindowDropZoneA),
                         reinterpret_cast<APTR>(DropZoneSpy::original));
        delete quarn_;
        delete icon_;
        delete dos_;
        RivetTest::TearDown();
    }

    // Started from the shell in the background, as a user starts it.
    void Start(const std::string &args = "") {
        BPTR out = IDOS->Open("T:iconinfo.out", MODE_NEWFILE);
        ASSERT_EQ(IDOS->SystemTags(("iconinfo " + args).c_str(), SYS_Asynch, TRUE, SYS_Input, 0, SYS_Output, out,
                                   NP_StackSize, 65536, TAG_DONE),
                  0);
        for (int i = 0; i < 200 && !Running(); i++) IDOS->Delay(1);
        ASSERT_TRUE(Running()) << ReadHostFile(Host("T/iconinfo.out"));
        running_ = true;
    }
    // A second start removes the running copy.
    void Stop() {
        if (!running_) return;
        IDOS->SystemTags("iconinfo", SYS_Input, 0, SYS_Output, 0, TAG_DONE);
        for (int i = 0; i < 300 && Running(); i++) IDOS->Delay(1);
        EXPECT_FALSE(Running());
        running_ = false;
    }
    // While it runs the desktop's information method is iconinfo's.
    bool Running() { return InfoMethod() != desktopMethod_; }
    APTR InfoMethod() {
        return *reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(quarn_->iface) + offsetof(QuarnIFace, QNInfo));
    }

    static Window *WindowEndingWith(const std::string &tail) {
        for (Screen *s = Base()->FirstScreen; s; s = s->NextScreen)
            for (Window *w = s->FirstWindow; w; w = w->NextWindow) {
                if (!w->Title) continue;
                const std::string t = reinterpret_cast<const char *>(w->Title);
                if (t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0) return w;
            }
        return nullptr;
    }
    static Window *AwaitWindow(const std::string &tail) {
        Window *w = nullptr;
        for (int i = 0; i < 300 && !(w = WindowEndingWith(tail)); i++) IDOS->Delay(1);
        tavro::driver::Settle();
        return w;
    }
    static Gadget *GadgetOf(Window *w, UWORD id) {
        for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
            if (g->GadgetID == id && !(g->GadgetType & GTYP_SYSGADGET)) return g;
        return nullptr;
    }
    static void Click(Window *w, UWORD id, int xPercent = 50) {
        Gadget *g = GadgetOf(w, id);
        ASSERT_NE(g, nullptr) << "gadget " << id;
        tavro::driver::ClickAt(w, WORD(g->LeftEdge + g->Width * xPercent / 100), WORD(g->TopEdge + g->Height / 2));
        tavro::driver::Settle();
    }
    // The text a field or a read-only text shows.
    static std::string TextOf(Window *w, UWORD id) {
        Gadget *g = GadgetOf(w, id);
        if (!g) return "<no gadget " + std::to_string(id) + ">";
        ULONG v = 0;
        IIntuition->GetAttr(GA_Text, reinterpret_cast<Object *>(g), &v);
        if (!v) IIntuition->GetAttr(STRINGA_TextVal, reinterpret_cast<Object *>(g), &v);
        return v ? reinterpret_cast<const char *>(v) : "";
    }
    static bool Selected(Window *w, UWORD id) { return GadgetOf(w, id) && (GadgetOf(w, id)->Flags & GFLG_SELECTED); }
    // A field emptied and typed into, ended with Return.
    static void Type(Window *w, UWORD id, const std::string &text, int xPercent = 95) {
        Click(w, id, xPercent);
        for (int i = 0; i < 40; i++) tavro::driver::TypeKey(0x41); // backspace
        for (int i = 0; i < 40; i++) tavro::driver::TypeKey(0x46); // delete
        ASSERT_TRUE(tavro::driver::TypeText((text + "\n").c_str()));
        tavro::driver::Settle();
    }
    // The "Ico_n" tab, chosen by its key.
    static void IconPage(Window *w) {
        tavro::driver::TypeKey(0x36); // n
        tavro::driver::Settle();
        tavro::driver::PointAt(w, 2, 2);
        tavro::driver::Settle();
    }
    static void Pick(Window *w, UWORD menu, UWORD item, UWORD sub = 31) {
        ASSERT_TRUE(tavro::driver::PickMenuItems(w, {UWORD(menu | item << 5 | sub << 11)}));
        tavro::driver::Settle();
    }
    // The tool types editor cleared from its menu and typed into.
    static void TypeToolTypes(Window *w, const std::string &text) {
        Pick(w, 3, 0); // Tool types / Clear
        Click(w, 21);
        ASSERT_TRUE(tavro::driver::TypeText(text.c_str()));
        tavro::driver::Settle();
    }

    // Objects dropped on the window at the centre of one of its gadgets.
    static void DropOn(Window *w, UWORD id, std::vector<const char *> paths) {
        ASSERT_NE(AppWindowSpy::registration, nullptr);
        Gadget *g = GadgetOf(w, id);
        ASSERT_NE(g, nullptr) << id;
        DesktopDriverMsg drop{};
        drop.dd_Action = DDA_DropOnWindow;
        drop.dd_Target = AppWindowSpy::registration;
        drop.dd_X = WORD(g->LeftEdge + g->Width / 2);
        drop.dd_Y = WORD(g->TopEdge + g->Height / 2);
        drop.dd_Count = ULONG(paths.size());
        drop.dd_Paths = paths.data();
        EXPECT_EQ(tavro::DriveDesktop(drop), LONG(DDR_OK));
        for (int i = 0; i < 20; i++) IDOS->Delay(1);
        tavro::driver::Settle();
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<IconIFace> *icon_ = nullptr;
    OpenedLibrary<QuarnIFace> *quarn_ = nullptr;
    bool running_ = false;
    APTR desktopMethod_ = nullptr;
};

TEST_F(IconInfoTest, AProjectsCommentProtectionToolTypesAndDefaultToolAreSaved) {
    WriteFile("SYS:Work/note", "hello");
    WriteIcon("SYS:Work/note", WBPROJECT, {"CLI", "DONOTPROMPT", "OLD=1"}, "C:Old");
    const Attributes before = Examined("SYS:Work/note");
    Start();
    InfoRequest request("SYS:Work/note");
    Window *w = AwaitWindow("Work/note");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, 5), "note");
    EXPECT_EQ(TextOf(w, 46), "(Project)");
    EXPECT_EQ(TextOf(w, 12), "5 bytes (" + Counted(ULONG(before.blocks), "block", "blocks") + ")");
    // Nothing forbids reading, writing, deleting or running it: those four are ticked.
    for (UWORD id : {6, 7, 14, 16}) EXPECT_TRUE(Selected(w, id)) << id;

    // A name takes no ":" or "/": those keys beep and change nothing.
    const unsigned long beeps = tavro::DisplayBeepCount();
    Type(w, 5, "no:te/");
    EXPECT_EQ(tavro::DisplayBeepCount() - beeps, 2u);
    EXPECT_EQ(TextOf(w, 5), "note");
    Type(w, 11, "A letter");
    Click(w, 6);  // Read off: reading forbidden
    Click(w, 18); // Archive on
    IconPage(w);
    // The start options are gadgets: "Shell" chosen, prompt off; the rest is editor text.
    ASSERT_NE(GadgetOf(w, 21), nullptr);
    EXPECT_FALSE(Selected(w, 25));
    TypeToolTypes(w, "NEW=2\nDEBUG");
    tavro::QueueRequesterChoices("file", {{true, "SYS:C", "Editor"}});
    Click(w, 20, 97);
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    EXPECT_EQ(WindowEndingWith("Work/note"), nullptr);
    EXPECT_FALSE(ReadIcon("SYS:Work/no").present);

    const Attributes after = Examined("SYS:Work/note");
    EXPECT_EQ(after.comment, "A letter");
    EXPECT_EQ(after.protection, (before.protection | FIBF_READ | FIBF_ARCHIVE));
    const IconFacts icon = ReadIcon("SYS:Work/note");
    EXPECT_EQ(icon.type, WBPROJECT);
    EXPECT_EQ(icon.toolTypes, (std::vector<std::string>{"CLI", "DONOTPROMPT", "NEW=2", "DEBUG"}));
    EXPECT_EQ(icon.defaultTool, "SYS:C/Editor");
}

// A file without an icon of its own is saved with CREATEICON ASK: the question comes as the
// timed DOS requester where intuition is newer than 51.11, else as the window's classic
// requester; "no" keeps the file without an icon but still stores the comment.
TEST_F(IconInfoTest, CreateIconAskIsAskedInTheRequesterThatIntuitionsVersionGives) {
    Library &intuition = Base()->LibNode;
    const UWORD version = intuition.lib_Version, revision = intuition.lib_Revision;
    ASSERT_GT(version, 51) << "the platform's intuition is expected to be new";
    struct Case {
        UWORD version, revision;
        LONG answer;
        const char *kind;
        bool iconWritten;
    } cases[] = {
        {version, revision, 1, "dos", true},
        {51, 12, 0, "dos", false},
        {51, 11, 1, "intuition", true},
        {50, 99, 0, "intuition", false},
    };
    Start("CREATEICON ASK");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + "." + std::to_string(c.revision));
        IDOS->DeleteFile("SYS:Work/plain.info");
        WriteFile("SYS:Work/plain", "text");
        InfoRequest request("SYS:Work/plain");
        Window *w = AwaitWindow("Work/plain");
        ASSERT_NE(w, nullptr);
        const std::string comment = "v" + std::to_string(c.version) + "." + std::to_string(c.revision);
        Type(w, 11, comment);
        tavro::TakeRequesterLog();
        tavro::QueueRequesterAnswers({c.answer});
        intuition.lib_Version = c.version;
        intuition.lib_Revision = c.revision;
        Click(w, 2);
        const bool closed = request.Wait();
        intuition.lib_Version = version;
        intuition.lib_Revision = revision;
        ASSERT_TRUE(closed);
        std::vector<tavro::RequesterRecord> asked;
        for (auto &r : tavro::TakeRequesterLog())
            if (r.text == "plain has no icon. Should I create one?") asked.push_back(r);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, c.kind);
        EXPECT_EQ(asked[0].title, "Save");
        EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_EQ(ReadHostFile(Host("Work/plain.info")).empty(), !c.iconWritten);
        EXPECT_EQ(Examined("SYS:Work/plain").comment, comment);
    }
}

TEST_F(IconInfoTest, AToolsPriorityStackAndProtectionAreShownAndSaved) {
    WriteFile("SYS:Work/Prog", std::string(3000, 'x'));
    WriteIcon("SYS:Work/Prog", WBTOOL, {"TOOLPRI=5", "(DEBUG)"}, nullptr, 8192);
    const Attributes before = Examined("SYS:Work/Prog");
    Start();
    InfoRequest request("SYS:Work/Prog");
    Window *w = AwaitWindow("Work/Prog");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, 46), "(Tool)");
    EXPECT_EQ(TextOf(w, 12), "3000 bytes (" + Counted(ULONG(before.blocks), "block", "blocks") + ")");
    EXPECT_EQ(GadgetOf(w, 20), nullptr) << "a tool has no default tool";
    Click(w, 16); // Execute off
    IconPage(w);
    ULONG priority = 0, stack = 0;
    IIntuition->GetAttr(INTEGER_Number, reinterpret_cast<Object *>(GadgetOf(w, 19)), &priority);
    IIntuition->GetAttr(INTEGER_Number, reinterpret_cast<Object *>(GadgetOf(w, 9)), &stack);
    EXPECT_EQ(LONG(priority), 5);
    EXPECT_EQ(stack, 8192u);
    Pick(w, 3, 4); // Tool types / Enable all: "(DEBUG)" becomes "DEBUG"
    Type(w, 9, "20000", 30);
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    const Attributes after = Examined("SYS:Work/Prog");
    EXPECT_EQ(after.protection, before.protection | FIBF_EXECUTE);
    EXPECT_EQ(after.comment, "");
    const IconFacts icon = ReadIcon("SYS:Work/Prog");
    EXPECT_EQ(icon.toolTypes, (std::vector<std::string>{"TOOLPRI=5", "DEBUG"}));
    EXPECT_EQ(icon.stack, 20000);
}

TEST_F(IconInfoTest, RemappingSwapsColoursOneAndTwoPixelForPixel) {
    WriteFile("SYS:Work/pic", "x");
    WriteIcon("SYS:Work/pic", WBPROJECT, {}, nullptr, 0, true);
    const IconImages before = ImagesOf("SYS:Work/pic");
    ASSERT_TRUE(before.hasSelected);
    ASSERT_FALSE(before.normal.empty());
    Start();
    InfoRequest request("SYS:Work/pic");
    Window *w = AwaitWindow("Work/pic");
    ASSERT_NE(w, nullptr);
    Pick(w, 2, 6, 0); // Icon image / Extras / Remap 1.3/2.0
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    const IconImages after = ImagesOf("SYS:Work/pic");
    ASSERT_EQ(after.normal.size(), before.normal.size());
    auto swapped = [](int c) { return (c & ~3) | ((c & 1) << 1) | ((c & 2) >> 1); };
    int changed = 0;
    for (size_t k = 0; k < before.normal.size(); k++) {
        EXPECT_EQ(after.normal[k], swapped(before.normal[k])) << "pixel " << k;
        changed += after.normal[k] != before.normal[k];
    }
    EXPECT_GT(changed, 0) << "the fixture has pixels of colours 1 and 2";
    EXPECT_TRUE(after.hasSelected);
    for (size_t k = 0; k < before.selected.size(); k++)
        EXPECT_EQ(after.selected[k], swapped(before.selected[k])) << "selected pixel " << k;
}

TEST_F(IconInfoTest, APlanarIconMadePaletteMappedKeepsItsPixelsInTheFileAndInAPicture) {
    WriteFile("SYS:Work/pic", "x");
    WriteIcon("SYS:Work/pic", WBPROJECT, {}, nullptr, 0, true);
    const IconImages before = ImagesOf("SYS:Work/pic");
    ASSERT_TRUE(before.hasSelected);
    Start();
    InfoRequest request("SYS:Work/pic");
    Window *w = AwaitWindow("Work/pic");
    ASSERT_NE(w, nullptr);
    Pick(w, 2, 5, 0); // Icon image / Convert to palette mapped / the classic palette
    tavro::QueueRequesterChoices("file", {{true, "SYS:Work", "normal.iff"}});
    Pick(w, 2, 12); // Icon image / Save...
    Pick(w, 2, 6, 2); // Icon image / Extras / Delete alternate image
    Pick(w, 2, 16);   // Icon image / Drop planar data
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    EXPECT_TRUE(ImagesOf("SYS:Work/pic").normal.empty()) << "the planar image is left out of the file";

    // The classic eight-colour icon palette; a two-plane image takes its first four.
    const UBYTE classic[8][3] = {{150, 150, 150}, {0, 0, 0},       {255, 255, 255}, {61, 101, 162},
                                 {121, 121, 121}, {174, 174, 174}, {170, 146, 125}, {255, 170, 150}};
    const ChunkyFacts icon = ChunkyOf("SYS:Work/pic");
    EXPECT_EQ(icon.kind, ICONIMAGE_PALETTEMAPPED);
    EXPECT_EQ(icon.images, 1) << "the alternate image is gone";
    EXPECT_EQ(icon.pixels, std::vector<UBYTE>(before.normal.begin(), before.normal.end()));
    EXPECT_EQ(icon.palette, std::vector<UBYTE>(&classic[0][0], &classic[4][0]));
    const HostPicture picture = ReadPicture("Work/normal.iff");
    ASSERT_EQ(size_t(picture.width) * picture.height, before.normal.size()) << "netpbm's ilbmtoppm read the picture";
    std::vector<UBYTE> expected;
    for (int c : before.normal) expected.insert(expected.end(), classic[c], classic[c] + 3);
    EXPECT_EQ(picture.rgb, expected);
}

Rgb24 Tiles(int x, int y) {
    static const Rgb24 t[16] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255},
                                {128, 0, 0},   {0, 128, 0},   {0, 0, 128},   {128, 128, 0},
                                {0, 128, 128}, {128, 0, 128}, {64, 64, 64},  {192, 192, 192}};
    return t[(x / 8 + y / 8 * 3) % 16];
}
Rgb24 Shades(int x, int y) { return {UBYTE(x * 6), UBYTE(y * 8), UBYTE((x + y) * 3)}; }
Rgb24 Halves(int x, int) { return x < 150 ? Rgb24{255, 0, 0} : Rgb24{0, 0, 255}; }
Rgb24 Gradient(int x, int y) { return {UBYTE(x), UBYTE(y), 77}; }

// Pictures loaded into an icon keep their pixels; large ones are scaled or cropped as
// the user chooses; a copied image comes back from the clipboard.
TEST_F(IconInfoTest, PicturesBecomeIconImagesCopiedScaledOrCropped) {
    MakePicture("Work/tiles.iff", 64, 64, "", Tiles);
    MakePicture("Work/shades.iff", 40, 30, "-24if", Shades);
    MakePicture("Work/halves.iff", 300, 200, "", Halves);
    MakePicture("Work/gradient.iff", 300, 200, "-24if", Gradient);
    MakePicture("Work/ham.iff", 16, 16, "-hamforce -hamplanes 6", Shades);
    // 300 x 8 with alpha: four opaque red rows over four see-through green ones.
    {
        std::string pam = "P7\nWIDTH 300\nHEIGHT 8\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 300; x++) pam += y < 4 ? std::string("\xFF\x00\x00\xFF", 4) : std::string("\x00\xFF\x00\x00", 4);
        std::ofstream(Host("Work/alpha.pam"), std::ios::binary) << pam;
        Shell("pamtopng '" + Host("Work/alpha.pam") + "' > '" + Host("Work/alpha.png") + "' 2>/dev/null");
        ASSERT_GT(ReadHostFile(Host("Work/alpha.png")).size(), 40u) << "netpbm's pamtopng made no picture";
    }
    WriteFile("SYS:Work/img", "x");
    WriteIcon("SYS:Work/img", WBPROJECT);
    Start();
    // Each step in a window of its own, saved and read back.
    auto step = [&](const char *picture, std::vector<LONG> answers, UWORD item, bool copy) {
        InfoRequest request("SYS:Work/img");
        Window *w = AwaitWindow("Work/img");
        ASSERT_NE(w, nullptr);
        if (picture) tavro::QueueRequesterChoices("file", {{true, "SYS:Work", picture}});
        tavro::QueueRequesterAnswers(answers);
        tavro::TakeRequesterLog();
        Pick(w, 2, item); // Icon image / Load... or Paste
        if (copy) Pick(w, 2, 1); // Icon image / Copy
        if (picture && std::string(picture) == "tiles.iff") {
            Gadget *g = GadgetOf(w, 15);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->Width, 64) << "the icon row makes room for the new icon";
            EXPECT_EQ(g->Height, 64);
        }
        bool asked = false;
        for (auto &r : tavro::TakeRequesterLog()) {
            if (r.text.find("The size of the resulting icon (300x") != std::string::npos) asked = true;
            EXPECT_EQ(r.text.find("An error occurred"), std::string::npos) << r.text;
        }
        EXPECT_EQ(asked, !answers.empty());
        Click(w, 2);
        ASSERT_TRUE(request.Wait());
    };

    step("tiles.iff", {}, 11, false);
    ChunkyFacts f = ChunkyOf("SYS:Work/img");
    EXPECT_EQ(f.kind, ICONIMAGE_PALETTEMAPPED);
    ASSERT_EQ(f.width * f.height, 64u * 64);
    EXPECT_EQ(Colours(f), ColoursOf(64, 64, Tiles));

    step("shades.iff", {}, 11, true);
    f = ChunkyOf("SYS:Work/img");
    EXPECT_EQ(f.kind, ICONIMAGE_DIRECT);
    ASSERT_EQ(f.width * f.height, 40u * 30);
    EXPECT_EQ(Colours(f), ColoursOf(40, 30, Shades));
    for (size_t i = 0; i < f.pixels.size(); i += 4) ASSERT_EQ(f.pixels[i], 255) << "a picture without alpha is opaque";

    // Scale: 300 x 200 into 48 x 48 keeps the shape, 48 x 32; the halves stay apart.
    step("halves.iff", {1}, 11, false);
    f = ChunkyOf("SYS:Work/img");
    EXPECT_EQ(f.kind, ICONIMAGE_PALETTEMAPPED);
    ASSERT_EQ(f.width, 48u);
    ASSERT_EQ(f.height, 32u);
    EXPECT_EQ(f.images, 1);
    EXPECT_EQ(Colours(f), ColoursOf(48, 32, [](int x, int) { return x < 24 ? Rgb24{255, 0, 0} : Rgb24{0, 0, 255}; }));

    // Scaled with alpha: each destination pixel averages the opaque red and the see-through
    // green, weighted by alpha, so no green shows: alpha 127 (half of 255), red 255.
    step("alpha.png", {1}, 11, false);
    f = ChunkyOf("SYS:Work/img");
    EXPECT_EQ(f.kind, ICONIMAGE_DIRECT);
    ASSERT_EQ(f.width, 48u);
    ASSERT_EQ(f.height, 1u);
    for (size_t i = 0; i < f.pixels.size(); i += 4)
        ASSERT_EQ(std::vector<UBYTE>(f.pixels.begin() + i, f.pixels.begin() + i + 4), (std::vector<UBYTE>{127, 255, 0, 0}))
            << "pixel " << i / 4;

    // Crop: the top-left 48 x 48.
    step("gradient.iff", {2}, 11, false);
    f = ChunkyOf("SYS:Work/img");
    EXPECT_EQ(f.kind, ICONIMAGE_DIRECT);
    ASSERT_EQ(f.width, 48u);
    ASSERT_EQ(f.height, 48u);
    EXPECT_EQ(Colours(f), ColoursOf(48, 48, Gradient));

    // A hold-and-modify picture has no colour numbers to keep: refused, the icon as it was.
    {
        InfoRequest request("SYS:Work/img");
        Window *w = AwaitWindow("Work/img");
        ASSERT_NE(w, nullptr);
        tavro::QueueRequesterChoices("file", {{true, "SYS:Work", "ham.iff"}});
        tavro::TakeRequesterLog();
        Pick(w, 2, 11);
        char fault[100];
        IDOS->Fault(ERROR_OBJECT_WRONG_TYPE, nullptr, fault, sizeof fault);
        bool refused = false;
        for (auto &r : tavro::TakeRequesterLog())
            if (r.text == std::string("An error occurred:\n") + fault) refused = true;
        EXPECT_TRUE(refused);
        Click(w, 4);
        ASSERT_TRUE(request.Wait());
    }

    // The clipboard still holds the shades copied above.
    step(nullptr, {}, 2, false);
    f = ChunkyOf("SYS:Work/img");
    EXPECT_EQ(f.kind, ICONIMAGE_DIRECT);
    ASSERT_EQ(f.width * f.height, 40u * 30);
    EXPECT_EQ(Colours(f), ColoursOf(40, 30, Shades));
}

// "Image to icon" makes a picture's own icon from it; an icon dropped on the image lends
// its images; "Default" takes those of the type's default icon.
TEST_F(IconInfoTest, TheImageComesFromThePictureADroppedIconOrTheDefault) {
    MakePicture("Work/tiles.iff", 64, 64, "", Tiles);
    WriteIcon("SYS:Work/tiles.iff", WBPROJECT);
    WriteFile("SYS:Work/plain", "x");
    WriteIcon("SYS:Work/plain", WBPROJECT, {"KEEP=1"});
    Start();
    {
        InfoRequest request("SYS:Work/tiles.iff");
        Window *w = AwaitWindow("Work/tiles.iff");
        ASSERT_NE(w, nullptr);
        Pick(w, 2, 6, 1); // Icon image / Extras / Image to icon
        Click(w, 2);
        ASSERT_TRUE(request.Wait());
    }
    ChunkyFacts f = ChunkyOf("SYS:Work/tiles.iff");
    EXPECT_EQ(f.kind, ICONIMAGE_PALETTEMAPPED);
    EXPECT_EQ(f.images, 1);
    ASSERT_EQ(f.width * f.height, 64u * 64);
    EXPECT_EQ(Colours(f), ColoursOf(64, 64, Tiles));
    {
        InfoRequest request("SYS:Work/plain");
        Window *w = AwaitWindow("Work/plain");
        ASSERT_NE(w, nullptr);
        DropOn(w, 15, {"SYS:Work/tiles.iff"});
        Click(w, 2);
        ASSERT_TRUE(request.Wait());
    }
    f = ChunkyOf("SYS:Work/plain");
    EXPECT_EQ(f.kind, ICONIMAGE_PALETTEMAPPED);
    EXPECT_EQ(Colours(f), ColoursOf(64, 64, Tiles));
    EXPECT_EQ(ReadIcon("SYS:Work/plain").toolTypes, (std::vector<std::string>{"KEEP=1"})) << "only the image changes";
    {
        InfoRequest request("SYS:Work/plain");
        Window *w = AwaitWindow("Work/plain");
        ASSERT_NE(w, nullptr);
        Pick(w, 2, 0); // Icon image / Default
        Click(w, 2);
        ASSERT_TRUE(request.Wait());
    }
    f = ChunkyOf("SYS:Work/plain");
    EXPECT_EQ(f.kind, ICONIMAGE_PLANAR);
    DiskObject *def = IIcon->GetDefDiskObject(WBPROJECT);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(ImagesOf("SYS:Work/plain").normal, Pixels(static_cast<const Image *>(def->do_Gadget.GadgetRender)));
    IIcon->FreeDiskObject(def);
}

// A picture loaded while the selected image is shown replaces only that one; the normal
// image stays beside it, grown to the new size with colour 0 around it.
TEST_F(IconInfoTest, APictureReplacesTheShownImageAndTheOtherGrowsBesideIt) {
    MakePicture("Work/tiles.iff", 64, 64, "", Tiles);
    WriteFile("SYS:Work/pair", "x");
    WriteIcon("SYS:Work/pair", WBPROJECT, {}, nullptr, 0, true);
    const IconImages before = ImagesOf("SYS:Work/pair");
    DiskObject *planar = IIcon->GetDiskObject("SYS:Work/pair");
    ASSERT_NE(planar, nullptr);
    const Image *first = static_cast<const Image *>(planar->do_Gadget.GadgetRender);
    const int w0 = first->Width, h0 = first->Height;
    IIcon->FreeDiskObject(planar);
    Start();
    InfoRequest request("SYS:Work/pair");
    Window *w = AwaitWindow("Work/pair");
    ASSERT_NE(w, nullptr);
    Pick(w, 2, 5, 1); // Icon image / Convert to palette mapped / Default palette
    Click(w, 15);     // the selected image shown
    tavro::QueueRequesterChoices("file", {{true, "SYS:Work", "tiles.iff"}});
    Pick(w, 2, 11); // Icon image / Load...
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    const ChunkyFacts normal = ChunkyOf("SYS:Work/pair"), selected = ChunkyOf("SYS:Work/pair", true);
    EXPECT_EQ(normal.images, 2);
    ASSERT_EQ(selected.width * selected.height, 64u * 64);
    EXPECT_EQ(Colours(selected), ColoursOf(64, 64, Tiles));
    ASSERT_EQ(normal.width, 64u);
    ASSERT_EQ(normal.height, 64u);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const int want = x < w0 && y < h0 ? before.normal[size_t(y) * w0 + x] : 0;
            ASSERT_EQ(normal.pixels[size_t(y) * 64 + x], want) << x << "," << y;
        }
}

TEST_F(IconInfoTest, AToolConvertedToAProjectTakesTheFirstToolsProgram) {
    WriteFile("SYS:Work/t", "x");
    WriteIcon("SYS:Work/t", WBTOOL, {"A=1"});
    Start("TOOLS SYS:C/Ed SYS:C/More");
    InfoRequest request("SYS:Work/t");
    Window *w = AwaitWindow("Work/t");
    ASSERT_NE(w, nullptr);
    tavro::QueueRequesterAnswers({1});
    Pick(w, 1, 3); // Type / Project
    w = AwaitWindow("Work/t");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, 46), "(Project)");
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    const IconFacts icon = ReadIcon("SYS:Work/t");
    EXPECT_EQ(icon.type, WBPROJECT);
    EXPECT_EQ(icon.defaultTool, "SYS:C/Ed");
    EXPECT_EQ(icon.toolTypes, (std::vector<std::string>{"A=1"}));
    bool asked = false;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.text.find("convert Tool to Project") != std::string::npos) asked = true;
    EXPECT_TRUE(asked);
}

TEST_F(IconInfoTest, IconsDroppedOnTheFieldsFillThem) {
    MakeDir("SYS:Work/Other");
    WriteFile("SYS:Work/shown", "x");
    WriteIcon("SYS:Work/shown", WBPROJECT, {"OLD=1"});
    WriteFile("SYS:Work/Other/donor", "y");
    WriteIcon("SYS:Work/Other/donor", WBPROJECT, {"GIVEN=2"});
    ASSERT_TRUE(IDOS->SetComment("SYS:Work/Other/donor", "from the donor"));
    WriteFile("SYS:Work/sibling", "z");
    Start();
    InfoRequest request("SYS:Work/shown");
    Window *w = AwaitWindow("Work/shown");
    ASSERT_NE(w, nullptr);
    // The desktop sees the window's zones: the comment's, and the whole window's
    // anywhere else; the zone's highlight is gone once the icon has left it.
    std::vector<LONG> underComment;
    Gadget *comment = GadgetOf(w, 11);
    ASSERT_NE(comment, nullptr);
    for (WORD x = 0; x < comment->Width; x++)
        underComment.push_back(ScreenPen(w->WScreen, w->LeftEdge + comment->LeftEdge + x, w->TopEdge + comment->TopEdge));
    tavro::TakeRequesterLog();
    DropOn(w, 11, {"SYS:Work/Other/donor"});
    EXPECT_EQ(TextOf(w, 11), "from the donor");
    std::string zones;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.kind == "desktop") zones += r.title + ": " + r.text + "\n";
    EXPECT_NE(zones.find("AppWindow 51966: got 1: SYS:Work/Other/donor zone 4"), std::string::npos) << zones;
    std::vector<LONG> afterDrop;
    for (WORD x = 0; x < comment->Width; x++)
        afterDrop.push_back(ScreenPen(w->WScreen, w->LeftEdge + comment->LeftEdge + x, w->TopEdge + comment->TopEdge));
    EXPECT_EQ(afterDrop, underComment);
    // A name from the same drawer would clash: a beep and nothing changes.
    const unsigned long beeps = tavro::DisplayBeepCount();
    DropOn(w, 5, {"SYS:Work/sibling"});
    EXPECT_EQ(tavro::DisplayBeepCount() - beeps, 1u);
    EXPECT_EQ(TextOf(w, 5), "shown");
    DropOn(w, 5, {"SYS:Work/Other/donor"});
    EXPECT_EQ(TextOf(w, 5), "donor");
    Type(w, 5, "shown");
    IconPage(w);
    // With Shift held the old tool types stay, after the dropped ones.
    tavro::driver::PressKey(0x60);
    DropOn(w, 21, {"SYS:Work/Other/donor"});
    tavro::driver::ReleaseKey(0x60);
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    EXPECT_EQ(Examined("SYS:Work/shown").comment, "from the donor");
    EXPECT_EQ(ReadIcon("SYS:Work/shown").toolTypes, (std::vector<std::string>{"GIVEN=2", "OLD=1", ""}));
}

// The zones follow the page: image, comment, name and the whole window on the first;
// image, tool types, default tool and the window on the icon page. An icon dragged over a
// zone marks it with a recessed box, and what it covered comes back when it leaves.
TEST_F(IconInfoTest, DropZonesFollowThePageAndAreMarkedWhileAnIconIsOverThem) {
    WriteFile("SYS:Work/target", "x");
    WriteIcon("SYS:Work/target", WBPROJECT);
    Start();
    InfoRequest request("SYS:Work/target");
    Window *w = AwaitWindow("Work/target");
    ASSERT_NE(w, nullptr);
    auto latest = [] {
        // The zones of the last registration: from the last image zone on.
        std::vector<DropZoneSpy::Zone> out;
        for (auto &z : DropZoneSpy::zones) {
            if (z.id == 0) out.clear();
            out.push_back(z);
        }
        return out;
    };
    auto ids = [](const std::vector<DropZoneSpy::Zone> &zones) {
        std::vector<ULONG> v;
        for (auto &z : zones) v.push_back(z.id);
        return v;
    };
    std::vector<DropZoneSpy::Zone> zones = latest();
    EXPECT_EQ(ids(zones), (std::vector<ULONG>{0, 4, 5, 3}));
    ASSERT_EQ(zones.size(), 4u);
    Gadget *comment = GadgetOf(w, 11);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(zones[1].box.Left, comment->LeftEdge);
    EXPECT_EQ(zones[1].box.Top, comment->TopEdge);
    EXPECT_EQ(zones[1].box.Width, comment->Width);
    EXPECT_EQ(zones[3].box.Width, w->Width);

    // The comment's zone entered and left, as the desktop does while dragging.
    const IBox b = zones[1].box;
    auto edge = [&] {
        std::vector<LONG> p;
        for (WORD x = 0; x < b.Width; x++) p.push_back(ScreenPen(w->WScreen, w->LeftEdge + b.Left + x, w->TopEdge + b.Top));
        for (WORD x = 0; x < b.Width; x++)
            p.push_back(ScreenPen(w->WScreen, w->LeftEdge + b.Left + x, w->TopEdge + b.Top + b.Height - 1));
        return p;
    };
    const std::vector<LONG> before = edge();
    AppWindowDropZoneMsg msg{w->RPort, b, 4, 0, ADZMACTION_Enter};
    ASSERT_NE(zones[1].hook, nullptr);
    zones[1].hook->h_Entry(zones[1].hook, nullptr, &msg);
    const std::vector<LONG> marked = edge();
    EXPECT_NE(marked, before);
    // Recessed: the top edge in the shadow pen, the bottom one in the shine pen.
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(w->WScreen);
    ASSERT_NE(dri, nullptr);
    EXPECT_EQ(marked[size_t(b.Width / 2)], LONG(dri->dri_Pens[SHADOWPEN]));
    EXPECT_EQ(marked[size_t(b.Width + b.Width / 2)], LONG(dri->dri_Pens[SHINEPEN]));
    IIntuition->FreeScreenDrawInfo(w->WScreen, dri);
    msg.adzm_Action = ADZMACTION_Leave;
    zones[1].hook->h_Entry(zones[1].hook, nullptr, &msg);
    EXPECT_EQ(edge(), before);

    IconPage(w);
    EXPECT_EQ(ids(latest()), (std::vector<ULONG>{0, 1, 2, 3}));
    Click(w, 4);
    ASSERT_TRUE(request.Wait());
}

TEST_F(IconInfoTest, AShiftedClickInTheToolTypesTogglesTheLineUnderIt) {
    WriteFile("SYS:Work/opts", "x");
    WriteIcon("SYS:Work/opts", WBPROJECT, {"A=1", "DEBUG", "(QUIET)"});
    Start();
    InfoRequest request("SYS:Work/opts");
    Window *w = AwaitWindow("Work/opts");
    ASSERT_NE(w, nullptr);
    IconPage(w);
    Gadget *editor = GadgetOf(w, 21);
    ASSERT_NE(editor, nullptr);
    const WORD row = WORD(w->RPort->TxHeight + 1);
    auto shiftClickRow = [&](int line) {
        tavro::driver::PressKey(0x60);
        tavro::driver::ClickAt(w, WORD(editor->LeftEdge + 12), WORD(editor->TopEdge + 2 + row * line + row / 2));
        tavro::driver::ReleaseKey(0x60);
        tavro::driver::Settle();
        tavro::driver::Pause(2000000); // past the double-click time
    };
    shiftClickRow(1);
    shiftClickRow(2);
    // Tab leaves the editor and Shift+Return ends the editing: neither goes into the text.
    auto clickRow = [&](int line) {
        tavro::driver::ClickAt(w, WORD(editor->LeftEdge + 12), WORD(editor->TopEdge + 2 + row * line + row / 2));
        tavro::driver::Settle();
    };
    clickRow(0);
    tavro::driver::TypeKey(0x42); // Tab
    tavro::driver::Settle();
    clickRow(0);
    tavro::driver::PressKey(0x60);
    tavro::driver::TypeKey(0x44); // Return
    tavro::driver::ReleaseKey(0x60);
    tavro::driver::Settle();
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    EXPECT_EQ(ReadIcon("SYS:Work/opts").toolTypes, (std::vector<std::string>{"A=1", "(DEBUG)", "QUIET"}));
}

TEST_F(IconInfoTest, TheProjectMenuSavesAsTheDefaultIconAndDeletesTheIcon) {
    WriteFile("SYS:Work/doc", "x");
    WriteIcon("SYS:Work/doc", WBPROJECT, {"KIND=doc"});
    for (const char *f : {"ENV:Sys/def_Project.info", "ENVARC:Sys/def_Project.info"}) IDOS->DeleteFile(f);
    Start();
    InfoRequest request("SYS:Work/doc");
    Window *w = AwaitWindow("Work/doc");
    ASSERT_NE(w, nullptr);
    Pick(w, 0, 6); // Project / Save as default "Project"
    EXPECT_NE(WindowEndingWith("Work/doc"), nullptr) << "the window stays open";
    for (const char *f : {"ENV:Sys/def_Project", "ENVARC:Sys/def_Project"})
        EXPECT_EQ(ReadIcon(f).toolTypes, (std::vector<std::string>{"KIND=doc"})) << f;
    tavro::QueueRequesterAnswers({1});
    Pick(w, 0, 10); // Project / Delete icon...
    ASSERT_TRUE(request.Wait());
    BPTR icon = IDOS->Lock("SYS:Work/doc.info", SHARED_LOCK);
    EXPECT_EQ(icon, 0) << "the icon file is gone";
    IDOS->UnLock(icon);
    EXPECT_EQ(Examined("SYS:Work/doc").size, 1) << "the object stays";
    bool asked = false;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.text == "Delete the icon for 'doc'?")
            asked = r.kind == "dos" && r.title == "Delete icon..." && r.buttons == std::vector<std::string>{"Yes", "No"};
    EXPECT_TRUE(asked);
    for (const char *f : {"ENV:Sys/def_Project.info", "ENVARC:Sys/def_Project.info"}) IDOS->DeleteFile(f);
}

// "Load default icon" asks first (the timed DOS requester); "no" keeps the icon, "yes"
// shows the type's default icon, which Save then writes.
TEST_F(IconInfoTest, LoadDefaultIconReplacesTheIconAfterAsking) {
    WriteFile("SYS:Work/letter", "x");
    WriteIcon("SYS:Work/letter", WBPROJECT, {"OWN=1"}, "C:Ed");
    Start();
    InfoRequest request("SYS:Work/letter");
    Window *w = AwaitWindow("Work/letter");
    ASSERT_NE(w, nullptr);
    for (LONG answer : {0, 1}) {
        SCOPED_TRACE(answer);
        tavro::TakeRequesterLog();
        tavro::QueueRequesterAnswers({answer});
        Pick(w, 0, 7); // Project / Load default icon
        int asked = 0;
        for (auto &r : tavro::TakeRequesterLog())
            asked += r.kind == "dos" && r.title == "Load default icon" &&
                     r.text == "Are you sure? You'll lose all changes!" &&
                     r.buttons == std::vector<std::string>{"Yes", "No"};
        EXPECT_EQ(asked, 1);
        w = AwaitWindow("Work/letter");
        ASSERT_NE(w, nullptr);
        IconPage(w);
        ULONG tool = 0;
        ASSERT_NE(GadgetOf(w, 20), nullptr);
        IIntuition->GetAttr(GETFILE_FullFile, reinterpret_cast<Object *>(GadgetOf(w, 20)), &tool);
        EXPECT_EQ(std::string(tool ? reinterpret_cast<const char *>(tool) : ""), answer ? "" : "C:Ed");
    }
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    const IconFacts saved = ReadIcon("SYS:Work/letter");
    EXPECT_TRUE(saved.present);
    EXPECT_EQ(saved.toolTypes, std::vector<std::string>{});
    EXPECT_EQ(saved.defaultTool, "");
}

// "Next" and "Previous" bring the window after or before this one forward, without
// wrapping round at either end.
TEST_F(IconInfoTest, NextAndPreviousBringTheNeighbouringWindowForward) {
    for (const char *o : {"SYS:Work/n1", "SYS:Work/n2"}) {
        WriteFile(o, "x");
        WriteIcon(o, WBPROJECT);
    }
    Start();
    InfoRequest first("SYS:Work/n1");
    Window *one = AwaitWindow("Work/n1");
    ASSERT_NE(one, nullptr);
    InfoRequest second("SYS:Work/n2");
    Window *two = AwaitWindow("Work/n2");
    ASSERT_NE(two, nullptr);
    auto active = [] {
        for (int i = 0; i < 20; i++) IDOS->Delay(1);
        tavro::driver::Settle();
        return Base()->ActiveWindow;
    };
    struct Step {
        Window **in;
        UWORD item; // Project / Next or Previous
        Window **then;
    } steps[] = {{&one, 0, &two}, {&two, 0, &two}, {&two, 1, &one}, {&one, 1, &one}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(*s.in == one ? "n1" : "n2") + (s.item ? " Previous" : " Next"));
        IIntuition->ActivateWindow(*s.in);
        ASSERT_EQ(active(), *s.in);
        Pick(*s.in, 0, s.item);
        EXPECT_EQ(active(), *s.then);
    }
    Click(one, 4);
    Click(two, 4);
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(second.Wait());
}

// "Save as default icon...": a name without "def_" gets it, in the drawer chosen.
TEST_F(IconInfoTest, SaveAsDefaultIconWritesTheChosenDefaultAndCloses) {
    WriteFile("SYS:Work/memo", "x");
    WriteIcon("SYS:Work/memo", WBPROJECT, {"KIND=memo"});
    struct Case {
        const char *drawer, *file, *written;
    } cases[] = {{"ENVARC:Sys", "def_Letter.info", "ENVARC:Sys/def_Letter"}, {"ENV:Sys", "Memo", "ENV:Sys/def_Memo"}};
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        IDOS->DeleteFile((std::string(c.written) + ".info").c_str());
        InfoRequest request("SYS:Work/memo");
        Window *w = AwaitWindow("Work/memo");
        ASSERT_NE(w, nullptr);
        tavro::QueueRequesterChoices("file", {{true, c.drawer, c.file}});
        Pick(w, 0, 8); // Project / Save as default icon...
        ASSERT_TRUE(request.Wait());
        EXPECT_EQ(ReadIcon(c.written).toolTypes, (std::vector<std::string>{"KIND=memo"}));
        IDOS->DeleteFile((std::string(c.written) + ".info").c_str());
    }
}

// The icon editor is opened by the desktop with the object.
TEST_F(IconInfoTest, TheIconEditorIsOpenedWithTheObject) {
    WriteFile("SYS:Work/shape", "x");
    WriteIcon("SYS:Work/shape", WBPROJECT);
    WriteFile("SYS:Work/Glyph", "editor");
    Start("GLYPHSMITH SYS:Work/Glyph");
    InfoRequest request("SYS:Work/shape");
    Window *w = AwaitWindow("Work/shape");
    ASSERT_NE(w, nullptr);
    tavro::TakeRequesterLog();
    Pick(w, 2, 9); // Icon image / Glyphsmith...
    bool opened = false;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.kind == "desktop" && r.title == "Open" && r.text == "SYS:Work/Glyph SYS:Work/shape") opened = true;
    EXPECT_TRUE(opened);
    Click(w, 4);
    ASSERT_TRUE(request.Wait());
}

// "Show clip...": the BEHOLDER viewer is started beside the window with the word CLIPBOARD;
// a viewer whose name holds a blank is still one word, and the window stays usable.
TEST_F(IconInfoTest, ShowClipStartsTheViewerOnTheClipboard) {
    tavro::testing::InstallModule(MULTIVIEW_STANDIN_FILE, "Utilities/Clip Viewer");
    WriteFile("SYS:Work/clip", "x");
    WriteIcon("SYS:Work/clip", WBPROJECT);
    struct Case {
        const char *beholder, *started;
    } cases[] = {{"SYS:Utilities/MultiView", "MultiView CLIPBOARD\n"},
                 {"\"SYS:Utilities/Clip Viewer\"", "Clip Viewer CLIPBOARD\n"}};
    for (const Case &c : cases) {
        const char *beholder = c.beholder;
        SCOPED_TRACE(beholder);
        IDOS->DeleteFile("T:standins.log");
        Start(std::string("BEHOLDER ") + beholder);
        InfoRequest request("SYS:Work/clip");
        Window *w = AwaitWindow("Work/clip");
        ASSERT_NE(w, nullptr);
        tavro::TakeRequesterLog();
        Pick(w, 2, 8); // Icon image / Show clip...
        std::string log;
        for (int i = 0; i < 200 && log.empty(); i++) {
            IDOS->Delay(1);
            log = tavro::testing::ReadDosFile("T:standins.log");
        }
        EXPECT_EQ(log, c.started);
        for (auto &r : tavro::TakeRequesterLog()) EXPECT_NE(r.text.rfind("An error occurred:", 0), 0u) << r.text;
        Type(w, 11, "seen");
        Click(w, 2);
        ASSERT_TRUE(request.Wait());
        EXPECT_EQ(Examined("SYS:Work/clip").comment, "seen");
        Stop();
    }
}

// A viewer that is not there cannot be started: the window says so and stays usable.
TEST_F(IconInfoTest, ShowClipSaysWhenTheViewerCannotBeStarted) {
    WriteFile("SYS:Work/clip", "x");
    WriteIcon("SYS:Work/clip", WBPROJECT);
    IDOS->DeleteFile("T:standins.log");
    Start("BEHOLDER SYS:Utilities/NoSuchViewer");
    InfoRequest request("SYS:Work/clip");
    Window *w = AwaitWindow("Work/clip");
    ASSERT_NE(w, nullptr);
    tavro::TakeRequesterLog();
    Pick(w, 2, 8); // Icon image / Show clip...
    char fault[100];
    IDOS->Fault(ERROR_OBJECT_NOT_FOUND, nullptr, fault, sizeof fault);
    bool told = false;
    for (auto &r : tavro::TakeRequesterLog()) told = told || r.text == std::string("An error occurred:\n") + fault;
    EXPECT_TRUE(told);
    Type(w, 11, "seen");
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    EXPECT_EQ(Examined("SYS:Work/clip").comment, "seen");
}

// A request from a process whose record leaves less than 14 KiB of stack runs on a private
// 16 KiB stack for the time of the window (the record says so meanwhile) and gives the
// caller its own bounds back. Host threads always have more, so the record is narrowed.
TEST_F(IconInfoTest, ALowStackRequestRunsOnAPrivateStack) {
    WriteFile("SYS:Work/low", "x");
    WriteIcon("SYS:Work/low", WBPROJECT);
    Start();
    InfoRequest request("SYS:Work/low", false, true);
    Window *w = AwaitWindow("Work/low");
    ASSERT_NE(w, nullptr);
    const ULONG lower = ULONG(request.Asker()->tc_SPLower), upper = ULONG(request.Asker()->tc_SPUpper);
    EXPECT_EQ(upper - lower, 16384u) << "the private stack";
    EXPECT_NE(request.Asker()->tc_SPLower, request.lowerBefore);
    Type(w, 11, "low");
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    EXPECT_EQ(request.Answer(), TRUE);
    EXPECT_EQ(request.lowerAfter, request.lowerBefore);
    EXPECT_EQ(request.upperAfter, request.upperBefore);
    EXPECT_EQ(Examined("SYS:Work/low").comment, "low");
}

// SCALELAYOUTX/Y scale the top block's least size as the layout measures it: at 100 % the
// window's least size is the plain one, and each further step adds the same share of it.
TEST_F(IconInfoTest, ScaleLayoutScalesTheTopBlocksMeasuredSize) {
    WriteFile("SYS:Work/scaled", "x");
    WriteIcon("SYS:Work/scaled", WBPROJECT);
    auto least = [&](const std::string &args) {
        std::pair<LONG, LONG> size{0, 0};
        Start(args);
        InfoRequest request("SYS:Work/scaled");
        Window *w = AwaitWindow("Work/scaled");
        EXPECT_NE(w, nullptr);
        if (w) {
            size = {w->MinWidth, w->MinHeight};
            Click(w, 4); // Cancel
        }
        EXPECT_TRUE(request.Wait());
        Stop();
        return size;
    };
    const auto plain = least("");
    const auto at100 = least("SCALELAYOUTX 100 SCALELAYOUTY 100");
    // Small steps: the window stays inside the 640-pixel screen.
    const auto at105 = least("SCALELAYOUTX 105 SCALELAYOUTY 105");
    const auto at110 = least("SCALELAYOUTX 110 SCALELAYOUTY 110");
    EXPECT_EQ(at100, plain);
    EXPECT_GT(at105.first, plain.first);
    EXPECT_GT(at105.second, plain.second);
    EXPECT_NEAR(at110.first - plain.first, 2 * (at105.first - plain.first), 1);
    EXPECT_NEAR(at110.second - plain.second, 2 * (at105.second - plain.second), 1);
}

// Versions come from c:version: with AUTOGETVERSION as the window opens (files up to
// 512 KiB), else from the "?" button; the text from the first blank followed by a digit or
// a "v" up to the line's end or a ")"; "not available" without one. "Version..." shows the
// command's whole answer. No temporary file is left behind, and a double click on the
// image runs c:qnrun with the name quoted (a quote in it escaped).
TEST_F(IconInfoTest, VersionsAreAskedOfTheVersionCommandAndADoubleClickRunsTheObject) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *shown;
        bool automatic;
    } cases[] = {
        {"Editor", "\x7f" "ELF....$VER: Editor 2.5 (1.1.2000) extra\n", "2.5 (1.1.2000)", true},
        {"vtool", "$VER: vtool v7 beta\n", "v7 beta", true},
        {"plain", "no version text here\n", "not available", true},
        {"Say\"hi", "$VER: Say 3.1\n", "3.1", true},
        {"Big", "$VER: Big 1.4 (3.3.2003)\n" + std::string(600 * 1024, 'x'), "1.4 (3.3.2003)", false},
    };
    Start("AUTOGETVERSION");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("SYS:Work/") + c.name;
        WriteFile(path, c.bytes);
        WriteIcon(path, WBTOOL);
        InfoRequest request(path);
        Window *w = AwaitWindow(std::string("Work/") + c.name);
        ASSERT_NE(w, nullptr);
        if (!c.automatic) {
            EXPECT_EQ(TextOf(w, 29), "_?") << "too large to be asked as the window opens";
            Click(w, 29);
        }
        EXPECT_EQ(TextOf(w, 29), c.shown);

        tavro::TakeRequesterLog();
        Pick(w, 0, 3); // Project / Version...
        std::vector<tavro::RequesterRecord> shown;
        for (auto &r : tavro::TakeRequesterLog())
            if (r.title == "Version...") shown.push_back(r);
        if (std::string(c.shown) != "not available") {
            ASSERT_EQ(shown.size(), 1u);
            const std::string answer = c.bytes.substr(c.bytes.find("$VER: ") + 6);
            EXPECT_EQ(shown[0].text, answer.substr(0, answer.find('\n')));
            EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Okay"});
        }

        tavro::testing::ReadDosFile("T:standins.log");
        IDOS->DeleteFile("T:standins.log");
        Click(w, 15);
        tavro::driver::Pause(2000000);
        Click(w, 15);
        Click(w, 15);
        std::string quoted = c.name;
        for (size_t at = quoted.find('"'); at != std::string::npos; at = quoted.find('"', at + 2)) quoted.insert(at, "*");
        EXPECT_EQ(tavro::testing::ReadDosFile("T:standins.log"), "qnrun \"" + quoted + "\"\n");
        Click(w, 4);
        ASSERT_TRUE(request.Wait());
    }
    // The queries' temporary files are gone.
    BPTR t = IDOS->Lock("T:", SHARED_LOCK);
    ASSERT_NE(t, 0);
    FileInfoBlock fib;
    ASSERT_TRUE(IDOS->Examine(t, &fib));
    while (IDOS->ExNext(t, &fib)) EXPECT_EQ(std::string(fib.fib_FileName).find("iconinfo_"), std::string::npos) << fib.fib_FileName;
    IDOS->UnLock(t);
}

// The zoom gadget's other box is the part of the screen the display shows, below the
// screen's title bar.
TEST_F(IconInfoTest, TheZoomBoxIsTheVisibleScreenBelowItsTitleBar) {
    WriteFile("SYS:Work/zoomed", "x");
    WriteIcon("SYS:Work/zoomed", WBPROJECT);
    Start();
    InfoRequest request("SYS:Work/zoomed");
    Window *w = AwaitWindow("Work/zoomed");
    ASSERT_NE(w, nullptr);
    Screen *s = w->WScreen;
    IIntuition->ZipWindow(w);
    tavro::driver::Settle();
    EXPECT_EQ(w->LeftEdge, 0);
    EXPECT_EQ(w->TopEdge, s->BarHeight + 1);
    EXPECT_EQ(w->Width, s->Width);
    EXPECT_EQ(w->Height, s->Height - s->BarHeight - 1);
    Click(w, 4);
    ASSERT_TRUE(request.Wait());
}

// Icons dropped on the AppIcon get a window each, in processes of their own; one whose
// window is open only brings it forward.
TEST_F(IconInfoTest, IconsDroppedOnTheAppIconGetAWindowEach) {
    WriteIcon("SYS:C/iconinfo", WBTOOL);
    const char *objects[] = {"SYS:Work/d1", "SYS:Work/d2", "SYS:Work/d3"};
    for (const char *o : objects) {
        WriteFile(o, "x");
        WriteIcon(o, WBPROJECT);
    }
    Start("APPICON APPICONX 40");
    ASSERT_NE(AppIconSpy::registration, nullptr);
    EXPECT_EQ(AppIconSpy::x, 40);
    EXPECT_EQ(AppIconSpy::y, LONG(NO_ICON_POSITION)) << "only x is fixed";
    auto drop = [](std::vector<const char *> paths) {
        DesktopDriverMsg m{};
        m.dd_Action = DDA_DropOnIcon;
        m.dd_Target = AppIconSpy::registration;
        m.dd_Count = ULONG(paths.size());
        m.dd_Paths = paths.data();
        EXPECT_EQ(tavro::DriveDesktop(m), LONG(DDR_OK));
    };
    // The desktop's Open command is switched off for the AppIcon.
    tavro::TakeRequesterLog();
    DesktopDriverMsg open{};
    open.dd_Action = DDA_OpenIcon;
    open.dd_Target = AppIconSpy::registration;
    EXPECT_EQ(tavro::DriveDesktop(open), LONG(DDR_NOT_OFFERED));
    bool refused = false;
    for (auto &r : tavro::TakeRequesterLog())
        refused |= r.kind == "desktop" && r.title == "AppIcon 0 \"iconinfo\"" && r.text == "Open is switched off";
    EXPECT_TRUE(refused);
    EXPECT_TRUE(Running());
    drop({objects[0], objects[1], objects[2]});
    for (const char *tail : {"Work/d1", "Work/d2", "Work/d3"}) EXPECT_NE(AwaitWindow(tail), nullptr) << tail;
    drop({objects[1]});
    for (int i = 0; i < 30; i++) IDOS->Delay(1);
    tavro::driver::Settle();
    int shown = 0;
    Window *any = WindowEndingWith("Work/d1");
    ASSERT_NE(any, nullptr);
    for (Window *x = any->WScreen->FirstWindow; x; x = x->NextWindow)
        if (x->Title && std::string(reinterpret_cast<const char *>(x->Title)).find("Work/d2") != std::string::npos) shown++;
    EXPECT_EQ(shown, 1);
    // Removing the program closes the three windows.
    Stop();
    for (const char *tail : {"Work/d1", "Work/d2", "Work/d3"}) EXPECT_EQ(WindowEndingWith(tail), nullptr) << tail;
    IDOS->DeleteFile("SYS:C/iconinfo.info");
}

// Which requests get iconinfo's window and which the desktop's own requester.
TEST_F(IconInfoTest, DevicesKernAndAppIconsGoToTheDesktopAndAnEmptyNameShowsTheDrawer) {
    MakeDir("SYS:Work/Shelf");
    WriteIcon("SYS:Work/Shelf", WBDRAWER);
    struct Case {
        const char *path;
        UBYTE type;
        bool asDrawer;
        const char *title; // the window's title ends so; null: the desktop shows it
    };
    const Case cases[] = {
        {"SYS:Work/dev", WBDEVICE, false, nullptr},
        {"SYS:Work/kern", WBKICK, false, nullptr},
        {"SYS:Work/app", WBAPPICON, false, nullptr},
        {"SYS:Work/Shelf", WBDRAWER, true, "Work/Shelf"},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.asDrawer) {
            WriteFile(c.path, "x");
            WriteIcon(c.path, c.type);
        }
        tavro::TakeRequesterLog();
        InfoRequest request(c.path, c.asDrawer);
        if (c.title) {
            Window *w = AwaitWindow(c.title);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(TextOf(w, 5), "Shelf");
            EXPECT_EQ(TextOf(w, 46), "(Drawer)");
            Click(w, 4);
        }
        ASSERT_TRUE(request.Wait(300));
        bool desktopShowed = false;
        for (auto &r : tavro::TakeRequesterLog())
            if (r.kind == "desktop" && r.title == "Information") desktopShowed = true;
        EXPECT_EQ(desktopShowed, c.title == nullptr);
    }
}

TEST_F(IconInfoTest, EscapeWithTheRightCommandKeyHeldClosesEveryWindow) {
    for (const char *f : {"SYS:Work/w1", "SYS:Work/w2"}) {
        WriteFile(f, "x");
        WriteIcon(f, WBPROJECT);
    }
    Start();
    InfoRequest first("SYS:Work/w1");
    Window *one = AwaitWindow("Work/w1");
    ASSERT_NE(one, nullptr);
    InfoRequest second("SYS:Work/w2");
    Window *two = AwaitWindow("Work/w2");
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(first.Done());
    EXPECT_FALSE(second.Done());
    tavro::driver::ActivateWindow(two);
    tavro::driver::Settle();
    tavro::driver::PressKey(0x67);
    tavro::driver::TypeKey(0x45);
    tavro::driver::ReleaseKey(0x67);
    EXPECT_TRUE(second.Wait(300));
    EXPECT_TRUE(first.Wait(300)) << "the other window closed too";
}

// A change of the object is shown five seconds later: counted in ticks while the window
// is active, waited for in seconds while another window is.
TEST_F(IconInfoTest, AChangeIsShownFiveSecondsLaterWhetherTheWindowIsActiveOrNot) {
    for (const char *f : {"SYS:Work/watched", "SYS:Work/other"}) {
        WriteFile(f, "x");
        WriteIcon(f, WBPROJECT);
    }
    Start();
    InfoRequest first("SYS:Work/watched");
    Window *w = AwaitWindow("Work/watched");
    ASSERT_NE(w, nullptr);
    InfoRequest second("SYS:Work/other");
    Window *other = AwaitWindow("Work/other");
    ASSERT_NE(other, nullptr);
    for (Window *active : {w, other}) {
        SCOPED_TRACE(active == w ? "active" : "inactive");
        tavro::driver::ActivateWindow(active);
        tavro::driver::Settle();
        const std::string comment = active == w ? "seen while active" : "seen while inactive";
        const UQUAD start = tavro::ClockMicros();
        ASSERT_TRUE(IDOS->SetComment("SYS:Work/watched", comment.c_str()));
        for (int i = 0; i < 500 && TextOf(w, 11) != comment; i++) IDOS->Delay(2);
        const UQUAD waited = tavro::ClockMicros() - start;
        EXPECT_EQ(TextOf(w, 11), comment);
        EXPECT_GE(waited, 4500000u);
        EXPECT_LE(waited, 8000000u);
    }
    Click(other, 4);
    ASSERT_TRUE(second.Wait());
    Click(w, 4);
    ASSERT_TRUE(first.Wait());
}

// A new icon file written by another program is shown on the icon page, its tool types
// in the editor (and saved from there).
TEST_F(IconInfoTest, AnIconChangedOnDiskComesForwardOnTheIconPage) {
    WriteFile("SYS:Work/outside", "x");
    WriteIcon("SYS:Work/outside", WBPROJECT, {"OLD=1"});
    Start();
    InfoRequest request("SYS:Work/outside");
    Window *w = AwaitWindow("Work/outside");
    ASSERT_NE(w, nullptr);
    WriteIcon("SYS:Work/outside", WBPROJECT, {"NEW=2"}, "SYS:C/Viewer");
    ULONG page = 0;
    for (int i = 0; i < 200 && page != 1; i++) {
        IDOS->Delay(2);
        IIntuition->GetAttr(CLICKTAB_Current, reinterpret_cast<Object *>(GadgetOf(w, 31)), &page);
    }
    EXPECT_EQ(page, 1u);
    tavro::driver::Settle();
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    const IconFacts icon = ReadIcon("SYS:Work/outside");
    EXPECT_EQ(icon.toolTypes, (std::vector<std::string>{"NEW=2"}));
    EXPECT_EQ(icon.defaultTool, "SYS:C/Viewer");
}

TEST_F(IconInfoTest, AChangeOfTheObjectOnDiskIsShownAfterTheWriterIsDone) {
    WriteFile("SYS:Work/live", "x");
    WriteIcon("SYS:Work/live", WBPROJECT);
    Start();
    InfoRequest request("SYS:Work/live");
    Window *w = AwaitWindow("Work/live");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, 12), "1 byte (1 block)");
    WriteFile("SYS:Work/live", "twelve bytes");
    ASSERT_TRUE(IDOS->SetComment("SYS:Work/live", "changed"));
    for (int i = 0; i < 200 && TextOf(w, 11) != "changed"; i++) IDOS->Delay(2);
    EXPECT_EQ(TextOf(w, 11), "changed");
    EXPECT_EQ(TextOf(w, 12), "12 bytes (" + Counted(ULONG(Examined("SYS:Work/live").blocks), "block", "blocks") + ")");
    Click(w, 4);
    ASSERT_TRUE(request.Wait());
}

TEST_F(IconInfoTest, SavingWithoutChangesWritesNothing) {
    WriteFile("SYS:Work/plain", "x");
    WriteIcon("SYS:Work/plain", WBPROJECT, {"A=1"});
    const std::string iconStat = Shell("stat -c '%y %s' '" + Host("Work/plain.info") + "'");
    const Attributes before = Examined("SYS:Work/plain");
    Start();
    InfoRequest request("SYS:Work/plain");
    Window *w = AwaitWindow("Work/plain");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, 12), "1 byte (1 block)");
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    EXPECT_EQ(Shell("stat -c '%y %s' '" + Host("Work/plain.info") + "'"), iconStat) << "the icon file is not written";
    const Attributes after = Examined("SYS:Work/plain");
    EXPECT_EQ(after.protection, before.protection);
    EXPECT_EQ(after.comment, before.comment);
}

TEST_F(IconInfoTest, ADrawersSizeIsWhatDuCountsAndItsAttributesAreSaved) {
    MakeDir("SYS:Work/Box");
    MakeDir("SYS:Work/Box/Inner");
    MakeDir("SYS:Work/Box/Inner/Deep");
    MakeDir("SYS:Work/Box/Empty");
    WriteFile("SYS:Work/Box/a", std::string(1, 'a'));
    WriteFile("SYS:Work/Box/b", std::string(1500, 'b'));
    WriteFile("SYS:Work/Box/Inner/c", std::string(70000, 'c'));
    WriteFile("SYS:Work/Box/Inner/Deep/d", "");
    WriteFile("SYS:Work/Box/Inner/Deep/e", std::string(513, 'e'));
    // Soft links, one to a file and one to a drawer, each counted once as what it points to.
    ASSERT_TRUE(IDOS->MakeLink("SYS:Work/Box/to-b", const_cast<char *>("b"), TRUE));
    ASSERT_TRUE(IDOS->MakeLink("SYS:Work/Box/to-Inner", const_cast<char *>("Inner"), TRUE));
    WriteIcon("SYS:Work/Box", WBDRAWER);
    Start();
    InfoRequest request("SYS:Work/Box");
    Window *w = AwaitWindow("Work/Box");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, 46), "(Drawer)");
    Click(w, 12);
    for (int i = 0; i < 100 && TextOf(w, 12).find(" in ") == std::string::npos; i++) IDOS->Delay(2);

    // The host's count of the same folder: file bytes as du counts them, folders and links
    // aside; a link counted by the type of its target (the links' texts name their targets
    // on the host as well).
    const std::string dir = "'" + Host("Work/Box") + "'";
    const unsigned long long du = HostNumber("du -sb --exclude=.tavro-meta " + dir + " | cut -f1");
    const unsigned long long dirs = HostNumber("find " + dir + " -name .tavro-meta -prune -o \\( -type d -o -type l \\) -printf '%s\\n' | awk '{s+=$1} END {print s+0}'");
    const unsigned long long files = HostNumber("find " + dir + " -xtype f ! -name .tavro-meta | wc -l");
    const unsigned long long drawers = HostNumber("find " + dir + " -mindepth 1 -xtype d | wc -l");
    EXPECT_EQ(HostNumber("find " + dir + " -type l | wc -l"), 2u) << "the links are on the host as links";
    unsigned long long blocks = 0;
    for (const char *f : {"a", "b", "Inner/c", "Inner/Deep/d", "Inner/Deep/e"})
        blocks += ULONG(Examined(std::string("SYS:Work/Box/") + f).blocks);
    EXPECT_EQ(TextOf(w, 12), Counted(du - dirs, "byte", "bytes") + " in " + Counted(files, "file", "files") + ", " +
                                 Counted(drawers, "drawer", "drawers") + " (" + Counted(blocks, "block", "blocks") + ")");
    EXPECT_EQ(du - dirs, 1u + 1500 + 70000 + 513);

    Type(w, 11, "boxed");
    Click(w, 14); // Delete off: deleting forbidden
    Click(w, 2);
    ASSERT_TRUE(request.Wait());
    const Attributes after = Examined("SYS:Work/Box");
    EXPECT_EQ(after.comment, "boxed");
    EXPECT_TRUE(after.protection & FIBF_DELETE);
    EXPECT_EQ(ReadIcon("SYS:Work/Box").type, WBDRAWER);
}

// Drawers deeper than the request's stack would hold nested counts of: 1000 levels of a
// one-letter name, and 35 of a 100-character one (paths past 3,500 bytes), each level with
// a file of as many bytes as its number. The counts are the host's: find and the file
// sizes, blocks as whole blocks of the volume's block size.
TEST_F(IconInfoTest, ADeepDrawerIsCountedWhole) {
    const tavro::testing::DeepTree trees[] = {{"Deep", "d", 1000}, {"Long", std::string(100, 'n'), 35}};
    InfoData volume{};
    BPTR work = IDOS->Lock("SYS:Work", SHARED_LOCK);
    ASSERT_TRUE(work && IDOS->Info(work, &volume));
    IDOS->UnLock(work);
    const std::string blockSize = std::to_string(volume.id_BytesPerBlock);
    Start();
    for (const auto &t : trees) {
        const std::string drawer = std::string("Work/") + t.top;
        const std::string deepest = tavro::testing::MakeChain(Host(drawer), t, [](const std::string &level, int n) {
            std::ofstream(level + "/f") << std::string(size_t(n), 'x');
        });
        ASSERT_GT(deepest.size(), t.part.size() > 1 ? 3500u : 2000u) << t.top;
        WriteIcon("SYS:" + drawer, WBDRAWER);
        InfoRequest request("SYS:" + drawer);
        Window *w = AwaitWindow(drawer);
        ASSERT_NE(w, nullptr) << t.top;
        Click(w, 12);
        for (int i = 0; i < 500 && TextOf(w, 12).find(" in ") == std::string::npos; i++) IDOS->Delay(2);

        const std::string dir = "'" + Host(drawer) + "'", sizes = "find " + dir + " -type f ! -name .tavro-meta -printf '%s\\n'";
        const unsigned long long bytes = HostNumber(sizes + " | awk '{s+=$1} END {print s}'");
        const unsigned long long blocks =
            HostNumber(sizes + " | awk -v b=" + blockSize + " '{s+=int(($1+b-1)/b)} END {print s}'");
        const unsigned long long files = HostNumber("find " + dir + " -type f ! -name .tavro-meta | wc -l");
        const unsigned long long drawers = HostNumber("find " + dir + " -mindepth 1 -type d | wc -l");
        EXPECT_EQ(drawers, unsigned(t.depth)) << t.top;
        EXPECT_EQ(TextOf(w, 12), Counted(bytes, "byte", "bytes") + " in " + Counted(files, "file", "files") + ", " +
                                     Counted(drawers, "drawer", "drawers") + " (" + Counted(blocks, "block", "blocks") + ")")
            << t.top;
        Click(w, 4);
        EXPECT_TRUE(request.Wait()) << t.top;
    }
}

// Sizes past the examine record's 2^31 - 1 bytes are shown whole, for a file and for the
// drawer that holds it: below 2^32 in bytes, above it in the kilobyte form (sparse files).
TEST_F(IconInfoTest, FilesPastTwoGigabytesAreShownAndCountedWhole) {
    const struct {
        const char *drawer, *file;
        unsigned long long bytes;
    } cases[] = {{"Big", "three", 3ULL << 30}, {"Bigger", "five", 5ULL << 30}};
    Start();
    for (const auto &c : cases) {
        const std::string drawer = std::string("Work/") + c.drawer, file = drawer + "/" + c.file;
        MakeDir("SYS:" + drawer);
        ASSERT_EQ(Shell("truncate -s " + std::to_string(c.bytes) + " '" + Host(file) + "' && echo ok"), "ok\n");
        const ULONG blocks = ULONG(Examined("SYS:" + file).blocks);
        const std::string size = c.bytes >> 32 ? Kilobytes(ULONG(c.bytes >> 10)) : Counted(c.bytes, "byte", "bytes");
        InfoRequest fileRequest("SYS:" + file);
        Window *w = AwaitWindow(file);
        ASSERT_NE(w, nullptr) << file;
        EXPECT_EQ(TextOf(w, 12), c.bytes >> 32 ? size : size + " (" + Counted(blocks, "block", "blocks") + ")");
        Click(w, 4); // Cancel
        ASSERT_TRUE(fileRequest.Wait());
        InfoRequest drawerRequest("SYS:" + drawer);
        w = AwaitWindow(drawer);
        ASSERT_NE(w, nullptr) << drawer;
        Click(w, 12);
        for (int i = 0; i < 100 && TextOf(w, 12).find(" in ") == std::string::npos; i++) IDOS->Delay(2);
        EXPECT_EQ(TextOf(w, 12), size + " in 1 file, 0 drawers (" + Counted(blocks, "block", "blocks") + ")");
        Click(w, 4);
        ASSERT_TRUE(drawerRequest.Wait());
    }
}

TEST_F(IconInfoTest, AnEmptyDrawerCountsNothingAndADoubleClickOnItsIconOpensIt) {
    MakeDir("SYS:Work/Nothing");
    WriteIcon("SYS:Work/Nothing", WBDRAWER, {}, nullptr, 0, true);
    Start("AUTOGETSIZE"); // counted as the window opens
    InfoRequest request("SYS:Work/Nothing");
    Window *w = AwaitWindow("Work/Nothing");
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 100 && TextOf(w, 12).find(" in ") == std::string::npos; i++) IDOS->Delay(2);
    EXPECT_EQ(TextOf(w, 12), "0 bytes in 0 files, 0 drawers (0 blocks)");

    // The icon as the screen shows it: a click shows the selected image, the next
    // single click the normal one again, a double click opens the drawer.
    Gadget *g = GadgetOf(w, 15);
    ASSERT_NE(g, nullptr);
    DiskObject *icon = IIcon->GetDiskObject("SYS:Work/Nothing");
    ASSERT_NE(icon, nullptr);
    Rectangle box{};
    ASSERT_TRUE(IIcon->GetIconRectangleA(nullptr, icon, nullptr, &box, nullptr));
    IIcon->FreeDiskObject(icon);
    EXPECT_EQ(g->Width, box.MaxX - box.MinX + 1);
    EXPECT_EQ(g->Height, box.MaxY - box.MinY + 1);
    auto pixels = [&] {
        std::vector<LONG> p;
        for (LONG y = 0; y < g->Height; y++)
            for (LONG x = 0; x < g->Width; x++) p.push_back(ScreenPen(w->WScreen, w->LeftEdge + g->LeftEdge + x, w->TopEdge + g->TopEdge + y));
        return p;
    };
    const auto normal = pixels();
    Click(w, 15);
    const auto selected = pixels();
    EXPECT_NE(selected, normal);
    tavro::driver::Pause(2000000);
    Click(w, 15);
    EXPECT_EQ(pixels(), normal);

    // Given a clip region over its left half, the gadget draws the selected image there
    // only, and the window's layer has its own region (none) back afterwards.
    constexpr ULONG kIconClipRegion = TAG_USER + 0x49490002;
    Region *half = IGraphics->NewRegion();
    ASSERT_NE(half, nullptr);
    const WORD split = WORD(g->Width / 2);
    Rectangle left{g->LeftEdge, g->TopEdge, WORD(g->LeftEdge + split - 1), WORD(g->TopEdge + g->Height - 1)};
    ASSERT_TRUE(IGraphics->OrRectRegion(half, &left));
    IIntuition->SetAttrs(reinterpret_cast<Object *>(g), kIconClipRegion, ULONG(half), TAG_DONE);
    tavro::driver::Pause(2000000);
    Click(w, 15);
    std::vector<LONG> clipped;
    for (LONG y = 0; y < g->Height; y++)
        for (LONG x = 0; x < g->Width; x++) clipped.push_back((x < split ? selected : normal)[size_t(y * g->Width + x)]);
    EXPECT_EQ(pixels(), clipped);
    EXPECT_EQ(w->WLayer->ClipRegion, nullptr);
    IIntuition->SetAttrs(reinterpret_cast<Object *>(g), kIconClipRegion, 0, TAG_DONE);
    IGraphics->DisposeRegion(half);
    tavro::driver::Pause(2000000);
    Click(w, 15);
    EXPECT_EQ(pixels(), normal);

    tavro::driver::Pause(2000000);
    tavro::TakeRequesterLog();
    Click(w, 15);
    Click(w, 15);
    EXPECT_EQ(pixels(), selected) << "the second click of a double click keeps the selected image";
    bool opened = false;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.kind == "desktop" && r.title == "Open drawer" && r.text.find("Work/Nothing") != std::string::npos) opened = true;
    EXPECT_TRUE(opened);
    Click(w, 4);
    ASSERT_TRUE(request.Wait());
}

TEST_F(IconInfoTest, AVolumeShowsItsSpaceAndIsRelabelledOnSave) {
    const std::string folder = Host("Work/VolumeTree");
    Shell("mkdir -p '" + folder + "'");
    ASSERT_TRUE(tavro::AddDosVolume("Scratch", folder));
    Start();
    InfoData id{};
    BPTR root = IDOS->Lock("Scratch:", SHARED_LOCK);
    ASSERT_NE(root, 0);
    ASSERT_TRUE(IDOS->Info(root, &id));
    IDOS->UnLock(root);
    {
        InfoRequest request("Scratch:");
        Window *w = AwaitWindow("Scratch:");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(TextOf(w, 5), "Scratch");
        EXPECT_EQ(GadgetOf(w, 31), nullptr) << "a volume has no pages";
        EXPECT_EQ(TextOf(w, 13), std::to_string(id.id_BytesPerBlock) + " bytes");
        // The host's disk is shared: its used count may move between two looks, so the
        // shown texts are checked against each other and the formulas.
        char usedSize[32] = "", freeSize[32] = "";
        unsigned long used = 0, free = 0, usedPercent = 0, freePercent = 0;
        ASSERT_EQ(sscanf(TextOf(w, 9).c_str(), "%31s (%lu blocks, %lu%%)", usedSize, &used, &usedPercent), 3)
            << TextOf(w, 9);
        ASSERT_EQ(sscanf(TextOf(w, 10).c_str(), "%31s (%lu blocks, %lu%%)", freeSize, &free, &freePercent), 3)
            << TextOf(w, 10);
        const ULONG total = ULONG(id.id_NumBlocks), bpb = ULONG(id.id_BytesPerBlock);
        EXPECT_EQ(used + free, total);
        EXPECT_EQ(usedPercent, Percent(total, ULONG(used)));
        EXPECT_EQ(freePercent, 100 - usedPercent);
        EXPECT_EQ(usedSize, Kilobytes(ULONG((unsigned long long)used * bpb >> 10)));
        EXPECT_EQ(freeSize, Kilobytes(ULONG((unsigned long long)free * bpb >> 10)));
        EXPECT_EQ(TextOf(w, 12), Kilobytes(ULONG((unsigned long long)total * bpb >> 10)) + " (" +
                                     Counted(total, "block", "blocks") + ")");
        EXPECT_EQ(TextOf(w, 14), "read-/writeable");
        Type(w, 5, "Scratch2");
        Click(w, 2);
        ASSERT_TRUE(request.Wait());
    }
    BPTR renamed = IDOS->Lock("Scratch2:", SHARED_LOCK);
    EXPECT_NE(renamed, 0) << "the volume is relabelled";
    IDOS->UnLock(renamed);
    EXPECT_TRUE(ReadIcon("Scratch2:").present) << "the volume's icon is written";
    tavro::RemoveDosVolume("Scratch2");
    tavro::RemoveDosVolume("Scratch");
}

// The device behind a volume from the device list: its start-up message names the exec
// device, unit and DOS type, a resident tag in its handler's code the handler; pressing
// the state locks the volume with a passkey and opens it only with the same one.
TEST_F(IconInfoTest, AVolumesDeviceIsDescribedAndTheVolumeLockedWithAPasskey) {
    const std::string folder = Host("Work/DriveTree");
    Shell("mkdir -p '" + folder + "'");
    ASSERT_TRUE(tavro::AddDosDevice("DH7", "Drive", folder));
    DosList *device = IDOS->LockDosList(LDF_DEVICES | LDF_READ);
    device = IDOS->FindDosEntry(device, "DH7", LDF_DEVICES);
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    ASSERT_NE(device, nullptr);
    // A start-up message as a mount list makes it.
    struct Startup {
        FileSysStartupMsg fssm;
        ULONG environ[20];
        UBYTE deviceName[16];
    } __attribute__((aligned(4))) startup{};
    startup.deviceName[0] = 10;
    memcpy(startup.deviceName + 1, "ata.device", 10);
    startup.fssm.fssm_Unit = 2;
    startup.fssm.fssm_Device = MKBADDR(startup.deviceName);
    startup.fssm.fssm_Environ = MKBADDR(startup.environ);
    startup.environ[DE_TABLESIZE] = 16;
    startup.environ[DE_DOSTYPE] = 0x53465300; // SFS and 0
    // The handler's code: a resident tag some bytes in.
    std::vector<UBYTE> code(200, 0);
    BPTR seg = IDOS->CreateSegList(code.data(), ULONG(code.size()), nullptr, 0);
    ASSERT_NE(seg, 0);
    UBYTE *bytes = static_cast<UBYTE *>(BADDR(seg)) + 4;
    static const char id[] = "fastfs 1.2 (1.1.2020)\r\n";
    Resident tag{};
    tag.rt_MatchWord = RTC_MATCHWORD;
    tag.rt_MatchTag = reinterpret_cast<Resident *>(bytes + 42);
    tag.rt_IdString = const_cast<char *>(id);
    memcpy(bytes + 42, &tag, sizeof tag);
    device->dol_misc.dol_handler.dol_Startup = MKBADDR(&startup);
    device->dol_misc.dol_handler.dol_SegList = seg;
    Start();
    {
        InfoRequest request("Drive:");
        Window *w = AwaitWindow("Drive:");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(TextOf(w, 46), "on DH7 (Disk)");
        EXPECT_EQ(TextOf(w, 7), "ata.device, 2");
        EXPECT_EQ(TextOf(w, 6), "fastfs 1.2  (SFS\\00)");
        EXPECT_EQ(TextOf(w, 14), "read-/writeable");

        // Two different keys: a beep, and the volume stays as it was.
        const unsigned long beeps = tavro::DisplayBeepCount();
        tavro::QueueRequesterChoices("string", {{true, "", "", "", {}, "", 0, 0, 0, 0, 0, 0, "secret"},
                                                {true, "", "", "", {}, "", 0, 0, 0, 0, 0, 0, "secreT"}});
        Click(w, 14);
        EXPECT_EQ(tavro::DisplayBeepCount() - beeps, 1u);
        EXPECT_EQ(TextOf(w, 14), "read-/writeable");
        tavro::QueueRequesterChoices("string", {{true, "", "", "", {}, "", 0, 0, 0, 0, 0, 0, "secret"},
                                                {true, "", "", "", {}, "", 0, 0, 0, 0, 0, 0, "secret"}});
        Click(w, 14);
        EXPECT_EQ(TextOf(w, 14), "write protected");
        EXPECT_EQ(IDOS->Open("Drive:new", MODE_NEWFILE), 0);
        // Unlocking asks for the key: a wrong one beeps, the right one opens it.
        tavro::QueueRequesterChoices("string", {{true, "", "", "", {}, "", 0, 0, 0, 0, 0, 0, "guess"}});
        Click(w, 14);
        EXPECT_EQ(tavro::DisplayBeepCount() - beeps, 2u);
        EXPECT_EQ(TextOf(w, 14), "write protected");
        tavro::TakeRequesterLog();
        tavro::QueueRequesterChoices("string", {{true, "", "", "", {}, "", 0, 0, 0, 0, 0, 0, "secret"}});
        Click(w, 14);
        EXPECT_EQ(TextOf(w, 14), "read-/writeable");
        bool asked = false;
        for (auto &r : tavro::TakeRequesterLog())
            if (r.title == "Unlock volume" && r.text.find("Volume 'Drive' requires a passkey to unlock") != std::string::npos &&
                r.text.find("hidden") != std::string::npos)
                asked = true;
        EXPECT_TRUE(asked);
        Click(w, 4);
        ASSERT_TRUE(request.Wait());
    }
    device->dol_misc.dol_handler.dol_Startup = 0;
    IDOS->UnLoadSeg(seg);
    // An old 68k handler names itself by its version text; without a start-up message the
    // DOS type is the volume's own.
    std::vector<UBYTE> legacy(64, 0);
    const UBYTE head[] = {0, 0, 0, 0, 0x4E, 0x71, 0x4E, 0xF9, 0xFF, 0xFF, 0xFF, 0xFF};
    memcpy(legacy.data(), head, sizeof head);
    memcpy(legacy.data() + 28, "$VER: oldfs 2.1 (3.4.1995)\n", 27);
    BPTR old = IDOS->CreateSegList(legacy.data(), ULONG(legacy.size()), nullptr, 0);
    ASSERT_NE(old, 0);
    device->dol_misc.dol_handler.dol_SegList = old;
    {
        InfoData id{};
        BPTR root = IDOS->Lock("Drive:", SHARED_LOCK);
        ASSERT_NE(root, 0);
        IDOS->Info(root, &id);
        IDOS->UnLock(root);
        const ULONG t = ULONG(id.id_DiskType);
        char type[16];
        snprintf(type, sizeof type, "%c%c%c\\%02x", char(t >> 24), char(t >> 16), char(t >> 8), unsigned(t & 0xFF));
        InfoRequest request("Drive:");
        Window *w = AwaitWindow("Drive:");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(GadgetOf(w, 7), nullptr) << "no exec device without a start-up message";
        EXPECT_EQ(TextOf(w, 6), std::string("oldfs 2.1  (") + type + ")");
        Click(w, 4);
        ASSERT_TRUE(request.Wait());
    }
    device->dol_misc.dol_handler.dol_SegList = 0;
    IDOS->UnLoadSeg(old);
    // Without a start-up message or handler code the two rows are left out.
    {
        InfoRequest request("Drive:");
        Window *w = AwaitWindow("Drive:");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(TextOf(w, 46), "on DH7 (Disk)");
        EXPECT_EQ(GadgetOf(w, 7), nullptr);
        EXPECT_EQ(GadgetOf(w, 6), nullptr);
        Click(w, 4);
        ASSERT_TRUE(request.Wait());
    }
    tavro::ChangeDisk("DH7", "", "");
    DosList *list = IDOS->LockDosList(LDF_WRITE | LDF_DEVICES);
    IDOS->RemDosEntry(IDOS->FindDosEntry(list, "DH7", LDF_DEVICES));
    IDOS->UnLockDosList(LDF_WRITE | LDF_DEVICES);
    IDOS->FreeDosEntry(device);
}

// A desktop library of the 68k kind could not call the native replacement: the program
// says so and ends, and the desktop keeps its own information method.
TEST_F(IconInfoTest, A68kDesktopLibraryIsRefused) {
    Library *desktop = quarn_->iface->Data.LibBase;
    const UBYTE abi = desktop->lib_ABIVersion;
    desktop->lib_ABIVersion = LIBABI_68K;
    BPTR out = IDOS->Open("T:iconinfo.out", MODE_NEWFILE);
    ASSERT_NE(out, 0);
    const LONG rc = IDOS->SystemTags("iconinfo", SYS_Input, 0, SYS_Output, out, TAG_DONE);
    IDOS->Close(out);
    const bool replaced = Running();
    desktop->lib_ABIVersion = abi;
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(tavro::testing::ReadDosFile("T:iconinfo.out"), "Needs native quarn.library!\n");
}

TEST_F(IconInfoTest, ADamagedIconIsRefusedAndLeftAsItWas) {
    WriteFile("SYS:Work/bad", "data");
    const std::string damaged = "\xE3\x10\x00\x01\x04\xC0 not an icon";
    WriteFile("SYS:Work/bad.info", damaged);
    Start();
    InfoRequest request("SYS:Work/bad");
    ASSERT_TRUE(request.Wait(200));
    EXPECT_EQ(request.Answer(), 0);
    EXPECT_EQ(WindowEndingWith("Work/bad"), nullptr);
    EXPECT_EQ(ReadHostFile(Host("Work/bad.info")), damaged);
}

TEST_F(IconInfoTest, ASecondRequestBringsTheOpenWindowForwardAndStoppingRestoresTheDesktop) {
    WriteFile("SYS:Work/one", "1");
    WriteIcon("SYS:Work/one", WBPROJECT);
    Start();
    InfoRequest first("SYS:Work/one");
    Window *w = AwaitWindow("Work/one");
    ASSERT_NE(w, nullptr);
    {
        // Asked from another process (the desktop's is serving the first window).
        BPTR work = IDOS->Lock("SYS:Work", SHARED_LOCK);
        ASSERT_NE(work, 0);
        EXPECT_FALSE(quarn_->iface->QNInfo(work, "one", nullptr)) << "no second window";
        IDOS->UnLock(work);
        tavro::driver::Settle();
    }
    int windows = 0;
    for (Window *x = w->WScreen->FirstWindow; x; x = x->NextWindow)
        if (x->Title && std::string(reinterpret_cast<const char *>(x->Title)).find("Work/one") != std::string::npos)
            windows++;
    EXPECT_EQ(windows, 1);
    // Removing the program closes its windows and gives the desktop its own method back.
    Stop();
    EXPECT_TRUE(first.Wait(200));
    tavro::TakeRequesterLog();
    {
        InfoRequest after("SYS:Work/one");
        ASSERT_TRUE(after.Wait(200));
        EXPECT_EQ(after.Answer(), 1);
    }
    bool desktopShowed = false;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.kind == "desktop" && r.title == "Information") desktopShowed = true;
    EXPECT_TRUE(desktopShowed);
}

} // namespace
