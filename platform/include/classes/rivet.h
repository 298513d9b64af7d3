#ifndef CLASSES_RIVET_H
#define CLASSES_RIVET_H
// What every class of the platform's GUI class library ("Rivet") shares: the methods a
// layout and a window send to the objects they hold.
#include <intuition/classusr.h>
#include <intuition/gadgetclass.h>

#define RIVET_Dummy (TAG_USER + 0x05000000)

// Visits the gadgets a group shows (a layout's visible children, a page group's current
// page), depth first, in order. A group answers 1; any other object answers 0.
#define RVM_GADGETS (RIVET_Dummy + 0x0001)
struct rvmGadgets {
    ULONG MethodID;
    void (*rvm_Visit)(struct Gadget *gadget, void *data);
    void *rvm_Data;
};

// The key of a label ("_Save": 's') was typed in the window. A gadget that acts on it
// answers RVKEY_USED, or RVKEY_VERIFY with *rvm_Code set when the window reports it
// released (as a click would); 0 leaves the key alone.
#define RVM_KEY (RIVET_Dummy + 0x0002)
// The window draws the gadget again afterwards.
struct rvmKey {
    ULONG MethodID;
    ULONG rvm_Key;   // the character, lower case
    ULONG rvm_Qualifier;
    UWORD *rvm_Code;
};
#define RVKEY_USED 1
#define RVKEY_VERIFY 2

// The hint of the point (relative to the gadget's box) the pointer rests on: a gadget
// with hints of its own sets *rvm_Text and answers 1.
#define RVM_HINT (RIVET_Dummy + 0x0003)
struct rvmHint {
    ULONG MethodID;
    LONG rvm_X, rvm_Y;
    const char **rvm_Text;
    struct RastPort *rvm_RPort; // the window's
};

// The key a label marks with an underscore, lower case; 0 without one.
static inline UWORD RivetLabelKey(const char *label) {
    if (!label) return 0;
    for (const char *p = label; *p; p++)
        if (p[0] == '_' && p[1]) return UWORD((p[1] >= 'A' && p[1] <= 'Z') ? p[1] + 32 : (unsigned char)p[1]);
    return 0;
}

#endif
