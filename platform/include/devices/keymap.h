#ifndef DEVICES_KEYMAP_H
#define DEVICES_KEYMAP_H
// Keymaps: what each raw key types, with and without qualifiers, and dead keys.
#include <exec/nodes.h>
#include <utility/tagitem.h>

TAVRO_PACK_BEGIN
struct KeyMap {
    const UBYTE *km_LoKeyMapTypes;  // +0 raw keys 0x00-0x3F: KC_*/KCF_* per key
    const ULONG *km_LoKeyMap;       // +4 four characters, or a pointer for string/dead keys
    const UBYTE *km_LoCapsable;     // +8 bit per key: caps lock shifts it
    const UBYTE *km_LoRepeatable;   // +12 bit per key: it repeats
    const UBYTE *km_HiKeyMapTypes;  // +16 raw keys 0x40-0x77
    const ULONG *km_HiKeyMap;       // +20
    const UBYTE *km_HiCapsable;     // +24
    const UBYTE *km_HiRepeatable;   // +28
};
struct KeyMapNode {
    struct Node kn_Node;            // +0 ln_Name: the keymap's name
    struct KeyMap kn_KeyMap;        // +14
};
TAVRO_PACK_END
TAVRO_LAYOUT(KeyMap, 32);
TAVRO_LAYOUT(KeyMapNode, 46);

// Key types
#define KC_NOQUAL 0x00
#define KC_VANILLA 0x07 // shift, alt and control variants
#define KCF_SHIFT 0x01
#define KCF_ALT 0x02
#define KCF_CONTROL 0x04
#define KCF_DOWNUP 0x08
#define KCF_DEAD 0x20   // the entry points at dead-key data
#define KCF_STRING 0x40 // the entry points at strings
#define KCF_NOP 0x80    // the key types nothing
// Dead-key data bytes
#define DPF_MOD 0x01  // a key changed by a preceding dead key
#define DPF_DEAD 0x08 // a dead key itself
#define DP_2DINDEXMASK 0x0F
#define DP_2DFACSHIFT 4

// The key query (QueryKeyInfoA): what a key of another keyboard convention is here.
#define KQ_Kind (TAG_USER + 0)   // KQK_*
#define KQ_Value (TAG_USER + 1)  // the code asked about
#define KQ_Result (TAG_USER + 2) // ULONG *: the raw key, or 0 when there is none
#define KQK_SET1SCANCODE 3       // KQ_Value is a set-1 make code (0xE0xx for extended keys)

#endif
