/*
 * Declares two opposite colour conversions as slots 4 and 5 of an interface and checks their
 * places. Both read the structure given first, which is const, and write the one given second.
 */
#ifndef INTERFACES_COLORWHEEL_H
#define INTERFACES_COLORWHEEL_H
// The colour-wheel gadget library's "main" interface: its colour conversions.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <gadgets/colorwheel.h>

// Named ahead of its definition because the member macro hands the type to Method while the struct
// is still incomplete.
struct ColorWheelIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_COLORWHEEL_METHODS(M, R) \
    M(4, ConvertHSBToRGB, void(const struct ColorWheelHSB *, struct ColorWheelRGB *)) \
    M(5, ConvertRGBToHSB, void(const struct ColorWheelRGB *, struct ColorWheelHSB *)) \
    R(6, 7)

#define TAVRO_COLORWHEEL_SLOTS 8

#define TAVRO_COLORWHEEL_MEMBER(slot, name, sig) tavro::Method<slot, struct ColorWheelIFace, sig> name;
// R(6, 7) becomes Reserved6[2]. With four fixed calls and two methods that makes the 8 slots the
// final layout check expects.
#define TAVRO_COLORWHEEL_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct ColorWheelIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct ColorWheelIFace *Self);
    ULONG (*Release)(struct ColorWheelIFace *Self);
    void (*Expunge)(struct ColorWheelIFace *Self);
    struct Interface *(*Clone)(struct ColorWheelIFace *Self);
    TAVRO_COLORWHEEL_METHODS(TAVRO_COLORWHEEL_MEMBER, TAVRO_COLORWHEEL_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_COLORWHEEL_CHECK(slot, name, sig) TAVRO_OFFSET(ColorWheelIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_COLORWHEEL_NOCHECK(first, last)
TAVRO_COLORWHEEL_METHODS(TAVRO_COLORWHEEL_CHECK, TAVRO_COLORWHEEL_NOCHECK)
TAVRO_LAYOUT(ColorWheelIFace, IFACE_SLOT_OFFSET(TAVRO_COLORWHEEL_SLOTS));

#endif
