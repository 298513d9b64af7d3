/*
 * Opens the system and class libraries, fills a table with the class pointers and publishes both
 * through globals for as long as one RivetLibraries object lives. The constructor sets the
 * interface pointers first, since nothing else is usable without them, and gRivet last, once the
 * table is filled. The destructor goes the other way round.
 */
#include "rivet_classes.h"
#include <vector>

struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct UtilityIFace *IUtility = nullptr;
const RivetClasses *gRivet = nullptr;

struct RivetLibraries::Held {
    tavro::LibraryInterface<IntuitionIFace> intuition{"intuition.library", 50};
    tavro::LibraryInterface<GfxIFace> graphics{"graphics.library", 50};
    tavro::LibraryInterface<UtilityIFace> utility{"utility.library", 50};
    tavro::LibraryInterface<LayoutIFace> layout{"gadgets/layout.gadget", 44};
    // Declared last and so destroyed first: the class libraries close while the system libraries
    // above are still open.
    std::vector<std::unique_ptr<tavro::LibraryInterface<RivetClassIFace>>> classes;
};

namespace {

// Each class library by the name programs open it with, and where its class goes.
const struct {
    const char *library;
    IClass *RivetClasses::*slot;
} kClassLibraries[] = {
    {"window.class", &RivetClasses::window},
    {"requester.class", &RivetClasses::requester},
    {"gadgets/button.gadget", &RivetClasses::button},
    {"gadgets/checkbox.gadget", &RivetClasses::checkbox},
    {"gadgets/radiobutton.gadget", &RivetClasses::radiobutton},
    {"gadgets/chooser.gadget", &RivetClasses::chooser},
    {"gadgets/string.gadget", &RivetClasses::string},
    {"gadgets/space.gadget", &RivetClasses::space},
    {"gadgets/getfile.gadget", &RivetClasses::getfile},
    {"gadgets/texteditor.gadget", &RivetClasses::texteditor},
    {"gadgets/scroller.gadget", &RivetClasses::scroller},
    {"gadgets/fuelgauge.gadget", &RivetClasses::fuelgauge},
    {"images/bevel.image", &RivetClasses::bevel},
    {"images/bitmap.image", &RivetClasses::bitmap},
    {"images/label.image", &RivetClasses::label},
};

} // namespace

RivetLibraries::RivetLibraries() : held_(std::make_unique<Held>()) {
    IIntuition = held_->intuition.get();
    IGraphics = held_->graphics.get();
    IUtility = held_->utility.get();
    // Without these two, gRivet and the window class stay null, so Ready answers false. A missing
    // utility.library does not stop the setup.
    if (!IIntuition || !IGraphics) return;
    if (LayoutIFace *layout = held_->layout.get()) {
        classes_.layout = layout->GetClass();
        classes_.page = layout->GetPageClass();
        classes_.layoutLibrary = layout;
    }
    for (const auto &entry : kClassLibraries) {
        auto holder = std::make_unique<tavro::LibraryInterface<RivetClassIFace>>(entry.library, 44);
        // A class library that does not open leaves its slot null, so users of a class other than
        // window must test it.
        if (RivetClassIFace *iface = holder->get()) classes_.*entry.slot = iface->GetClass();
        held_->classes.push_back(std::move(holder));
    }
    gRivet = &classes_;
}

RivetLibraries::~RivetLibraries() {
    gRivet = nullptr;
    held_.reset();
    IUtility = nullptr;
    IGraphics = nullptr;
    IIntuition = nullptr;
}
