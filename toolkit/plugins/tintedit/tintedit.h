#ifndef KEL_TINTEDIT_H
#define KEL_TINTEDIT_H
// Tintedit.kel: the editor of one RGB colour. tintedit_class.cpp builds the sliders, the
// colour field and the wheel with its brightness bar and keeps them in step;
// tintedit_named.cpp adds the pop-up list of named colours read from "kel:presets/rgb.txt".
#include <kel/plugin_frame.h>
#include <utility/hooks.h>

struct ColorWheelIFace;

namespace kel::tint {

constexpr int kGradientPens = 16;

struct TinteditData {
    Object *redSlider, *greenSlider, *blueSlider;
    Object *gradient;
    Object *wheel;
    Object *wheelGroup; // the wheel is there exactly when this is set
    Object *field;
    Library *wheelLibrary, *gradientLibrary;
    ColorWheelIFace *wheelIFace;
    Interface *gradientIFace;
    Hook updateHook;
    UBYTE displayInfo[56]; // the mode's display record; bits per gun at +40..+42
    ULONG red, green, blue; // contiguous: &red is the KELA_Tintedit_RGB array
    LONG suppress;
    ULONG modeID;
    WORD penCount;
    UWORD *pens; // kGradientPens pens and 0xFFFF
    WORD busy;
    // The named colours.
    Object *namedList, *namedPopup;
    char *namedFile;
    Hook openHook, closeHook, windowHook;
    Object *gradientColumn;
};

inline TinteditData *Data(KELP_Class *cl, Object *obj) { return static_cast<TinteditData *>(INST_DATA(cl, obj)); }

constexpr size_t kRedBits = 40;

// Whether "kel:presets/rgb.txt" is there, asked without a requester for a missing volume.
bool NamedColoursInstalled();
// The pop-up of named colours in the gradient column, when the file is there.
void AddNamedColours(Object *obj, TinteditData *d);
// KELM_Tintedit_ApplyNamedColour: the list's active name becomes the colour.
ULONG ApplyNamedColour(Object *obj, TinteditData *d);
void FreeNamedColours(TinteditData *d);

} // namespace kel::tint

#endif
