#ifndef INSTALLER_RIVET_CLASSES_H
#define INSTALLER_RIVET_CLASSES_H
// The window system, graphics and the Rivet classes the installer window and its pages
// are built of. The window opens them for its life (RivetLibraries); pages reach the
// classes through gRivet, which is null while no window holds them.
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <tavro/library_interface.h>
#include <memory>

extern struct IntuitionIFace *IIntuition;
extern struct GfxIFace *IGraphics;
extern struct UtilityIFace *IUtility;

struct RivetClasses {
    IClass *window, *requester, *layout, *page, *button, *checkbox, *radiobutton, *chooser, *string, *space,
        *getfile, *texteditor, *scroller, *fuelgauge, *bevel, *bitmap, *label;
    LayoutIFace *layoutLibrary; // the page group's calls
};

extern const RivetClasses *gRivet;

// Holds every library above open while it lives and publishes the classes in gRivet.
class RivetLibraries {
public:
    RivetLibraries();
    ~RivetLibraries();
    RivetLibraries(const RivetLibraries &) = delete;
    RivetLibraries &operator=(const RivetLibraries &) = delete;
    // The window system and the window class are there: a window can be made.
    bool Ready() const { return IIntuition && classes_.window; }

private:
    struct Held;
    std::unique_ptr<Held> held_;
    RivetClasses classes_{};
};

#endif
