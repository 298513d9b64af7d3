/*
 * Lays out the function vectors through which a card driver and a chip driver are called. Each
 * slot list is expanded into the members of its struct, and the checks after the structs pin the
 * resulting offsets. The board record is the first argument of each call, so what a driver finds
 * or sets up travels in that record.
 */
#ifndef INTERFACES_BOARDDRIVERS_H
#define INTERFACES_BOARDDRIVERS_H
// The "main" interfaces of card and chip drivers as vidcore and a card driver call them
// (68k drivers: FindCard -30, InitCard -36, InitChip -30, the record in A0, the tool
// types in A1).
#include <exec/interfaces.h>
#include <vidcore/board.h>

#define TAVRO_CARD_METHODS(M, R) \
    M(4, FindCard, ULONG(struct BoardContext *)) \
    M(5, InitCard, ULONG(struct BoardContext *, CONST_STRPTR *))
// One past the last slot, counting the four fixed members: 60 + 4 * 6 gives a CardIFace of 84
// bytes.
#define TAVRO_CARD_SLOTS 6
#define TAVRO_CHIP_METHODS(M, R) M(4, InitChip, ULONG(struct BoardContext *, CONST_STRPTR *))
#define TAVRO_CHIP_SLOTS 5

struct CardIFace;
struct ChipIFace;
#define TAVRO_CARD_MEMBER(slot, name, sig) tavro::Method<slot, struct CardIFace, sig> name;
#define TAVRO_CHIP_MEMBER(slot, name, sig) tavro::Method<slot, struct ChipIFace, sig> name;
// Neither list has a reserved row, so this only fills the second macro parameter.
#define TAVRO_BOARDDRIVER_NONE(first, last)
TAVRO_PACK_BEGIN
struct CardIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct CardIFace *);
    ULONG (*Release)(struct CardIFace *);
    void (*Expunge)(struct CardIFace *);
    struct Interface *(*Clone)(struct CardIFace *);
    TAVRO_CARD_METHODS(TAVRO_CARD_MEMBER, TAVRO_BOARDDRIVER_NONE)
};
struct ChipIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct ChipIFace *);
    ULONG (*Release)(struct ChipIFace *);
    void (*Expunge)(struct ChipIFace *);
    struct Interface *(*Clone)(struct ChipIFace *);
    TAVRO_CHIP_METHODS(TAVRO_CHIP_MEMBER, TAVRO_BOARDDRIVER_NONE)
};
TAVRO_PACK_END
TAVRO_OFFSET(CardIFace, FindCard, 76);
TAVRO_OFFSET(CardIFace, InitCard, 80);
TAVRO_OFFSET(ChipIFace, InitChip, 76);
TAVRO_LAYOUT(CardIFace, IFACE_SLOT_OFFSET(TAVRO_CARD_SLOTS));
TAVRO_LAYOUT(ChipIFace, IFACE_SLOT_OFFSET(TAVRO_CHIP_SLOTS));

#define CARDKIND_PCI 22

#endif
