#ifndef KEL_BACKDROPEDIT_H
#define KEL_BACKDROPEDIT_H
// Backdropedit.kel: the editor of one ImageSpec (a background, an image or a fill). Its
// left column holds the swatches of the pages its kind shows; its right side is a page
// group showing the control that fits the current text. backdropedit_class.cpp builds it
// and handles its methods; backdropedit_convert.cpp moves the controls to the text and
// makes a text from a changed control.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <vector>

namespace kel::backdrop {

constexpr size_t kSpecSize = 128;
constexpr int kGradients = 4;

struct BackdropeditData {
    Object *swatchColumn;
    Object *pageGroup;
    Object *browserPage, *browserLabel, *browser;
    Object *colourSource; // the colour chooser when it could be had
    Object *filePage;
    Object *brightnessPage, *brightnessSlider;
    Object *wheel;
    Object *gradientLabel, *pensLabel, *patternLabel, *parentLabel;
    Object *parentSwatch;
    char parentSpec[kSpecSize];
    Object *textureSwatch;
    char textureSpec[kSpecSize];
    Object *fileChooser;
    Object *gradientSwatch[kGradients];
    char gradientSpec[kGradients][kSpecSize];
    Object *colourSwatch;
    char colourSpec[kSpecSize];
    char spec[kSpecSize];
    ULONG sameAsParent;
    ULONG updating;
    ULONG changing;
    char filePattern[kSpecSize];
    KEL_EventHandlerNode eventHandler;
};

inline BackdropeditData *Data(KELP_Class *cl, Object *obj) { return static_cast<BackdropeditData *>(INST_DATA(cl, obj)); }

// Moves the swatch marks, the controls and the page group to the current text.
void UpdateObject(Object *obj, BackdropeditData *d);
// Makes a new text from the control that changed (KELM_Backdropedit_Change).
ULONG Change(Object *obj, BackdropeditData *d, Object *changed);

// Every object inside a group, depth first.
void Descendants(Object *group, std::vector<Object *> *out);
ULONG AttrOf(Object *o, ULONG attr);

} // namespace kel::backdrop

#endif
