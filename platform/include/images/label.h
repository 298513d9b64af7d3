#ifndef IMAGES_LABEL_H
#define IMAGES_LABEL_H
// "label.image": one or more lines of text (split at line feeds), an underscore marking
// the key of the gadget it labels.
#include <classes/rivet.h>
#include <intuition/imageclass.h>

#define LABEL_Dummy (TAG_USER + 0x05006000)
#define LABEL_Text (LABEL_Dummy + 0x0001)          // copied
#define LABEL_Justification (LABEL_Dummy + 0x0003) // LJ_*
#define LABEL_Underscore (LABEL_Dummy + 0x0004)    // the marking character (default '_'; 0: none)
#define LABEL_Key (LABEL_Dummy + 0x0005)           // (get) the marked key, lower case

#define LJ_LEFT 0
#define LJ_CENTER 1
#define LJ_RIGHT 2

#define LABELCLASS "label.image"

#endif
