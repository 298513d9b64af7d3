#ifndef TAVRO_TESTS_RIVET_FIXTURE_H
#define TAVRO_TESTS_RIVET_FIXTURE_H
// The GUI class libraries for tests: every class library installed into the system tree
// and opened by the name programs use, the window object driven through the window
// system's input path, and its events read back. Included by one file per binary.
#include "intuition_fixture.h"
#include <classes/window.h>
#include <gadgets/layout.h>
#include <interfaces/rivet.h>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tavro::testing {

struct RivetEvent {
    ULONG result;
    WORD code;
};

class RivetTest : public IntuitionTest {
protected:
    struct Opened {
        Library *base;
        Interface *iface;
    };

    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        const char *sys = getenv("TAVRO_SYS");
        ASSERT_NE(sys, nullptr);
        auto install = [&](const std::string &folder, const char *file) {
            InstallModule(std::string(sys) + "/" + folder + file, folder + file);
        };
        for (const char *file : {"window.class", "requester.class"}) install("Libs/", file);
        for (const char *file : {"layout.gadget", "button.gadget", "checkbox.gadget", "radiobutton.gadget", "space.gadget",
                                 "chooser.gadget", "clicktab.gadget", "scroller.gadget", "string.gadget", "integer.gadget",
                                 "getfile.gadget", "texteditor.gadget", "fuelgauge.gadget", "listbrowser.gadget"})
            install("Libs/gadgets/", file);
        for (const char *file : {"label.image", "bevel.image", "bitmap.image"})
            install("Libs/images/", file);
        // Loading a class library makes its class for the rest of the run: done before
        // the tests count their allocations.
        for (const char *name : {"window.class", "requester.class", "gadgets/layout.gadget", "gadgets/button.gadget",
                                 "gadgets/checkbox.gadget", "gadgets/radiobutton.gadget", "gadgets/space.gadget",
                                 "gadgets/chooser.gadget", "gadgets/clicktab.gadget", "gadgets/scroller.gadget",
                                 "gadgets/string.gadget", "gadgets/integer.gadget", "gadgets/getfile.gadget",
                                 "gadgets/texteditor.gadget", "gadgets/fuelgauge.gadget", "gadgets/listbrowser.gadget",
                                 "images/label.image", "images/bevel.image", "images/bitmap.image"})
            Open(name, 44);
    }

public:
    // A class library opened by the name and version a program asks; its "main" interface.
    static Interface *Open(const char *name, UWORD version = 44) {
        auto &opened = Libraries();
        auto it = opened.find(name);
        if (it != opened.end()) return it->second.iface;
        Library *base = IExec->OpenLibrary(name, version);
        if (!base) return nullptr;
        Interface *iface = IExec->GetInterface(base, "main", 1, nullptr);
        opened[name] = {base, iface};
        return iface;
    }
    static IClass *ClassOf(const char *name, UWORD version = 44) {
        auto *iface = reinterpret_cast<RivetClassIFace *>(Open(name, version));
        return iface ? iface->GetClass() : nullptr;
    }
    // A class by its library's name; "gadgets/layout.gadget:page" is the page group.
    static IClass *ClassOfLibrary(const char *name) {
        const std::string n = name;
        if (n.size() > 5 && n.compare(n.size() - 5, 5, ":page") == 0) {
            auto *layout = reinterpret_cast<LayoutIFace *>(Open(n.substr(0, n.size() - 5).c_str()));
            return layout ? layout->GetPageClass() : nullptr;
        }
        return ClassOf(name);
    }
protected:
    // Libraries the classes open at need, kept loaded over the suite's tests.
    static void KeepServices(std::initializer_list<const char *> names) {
        for (const char *name : names) services_.push_back(IExec->OpenLibrary(name, 0));
    }
    static void TearDownTestSuite() {
        for (Library *l : services_)
            if (l) IExec->CloseLibrary(l);
        services_.clear();
        for (auto &[name, o] : Libraries()) {
            if (o.iface) IExec->DropInterface(o.iface);
            IExec->CloseLibrary(o.base);
        }
        Libraries().clear();
        IntuitionTest::TearDownTestSuite();
    }

    // Every event the window object has for the program now.
    static std::vector<RivetEvent> Events(Object *windowObject) {
        std::vector<RivetEvent> out;
        for (;;) {
            WORD code = 0;
            const ULONG r = IIntuition->DoMethod(windowObject, WM_HANDLEINPUT, &code);
            if (r == WMHI_LASTMSG) break;
            out.push_back({r, code});
        }
        return out;
    }
    static bool Has(const std::vector<RivetEvent> &events, ULONG result, LONG code = -1) {
        for (const RivetEvent &e : events)
            if (e.result == result && (code < 0 || e.code == code)) return true;
        return false;
    }

    // The centre of a gadget in its window, clicked through the input path.
    static void ClickGadget(Window *w, Object *gadget) {
        const Gadget *g = reinterpret_cast<Gadget *>(gadget);
        tavro::driver::ClickAt(w, WORD(g->LeftEdge + g->Width / 2), WORD(g->TopEdge + g->Height / 2));
    }
    static void ClickIn(Window *w, Object *gadget, WORD x, WORD y) {
        const Gadget *g = reinterpret_cast<Gadget *>(gadget);
        tavro::driver::ClickAt(w, WORD(g->LeftEdge + x), WORD(g->TopEdge + y));
    }
    static ULONG Get(Object *o, ULONG attr) {
        ULONG v = 0;
        IIntuition->GetAttr(attr, o, &v);
        return v;
    }

private:
    static std::map<std::string, Opened> &Libraries() {
        static std::map<std::string, Opened> libraries;
        return libraries;
    }
    static inline std::vector<Library *> services_;
};

} // namespace tavro::testing

#endif
