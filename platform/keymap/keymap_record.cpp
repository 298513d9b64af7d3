// The US keymap written out as a KeyMap record, for programs that read the tables of the
// default keymap: character keys as four characters, text keys as string descriptors,
// dead keys and the letters they change as dead-key descriptors.
#include "keymap_record.h"
#include "us_keymap.h"
#include <vector>

namespace tavro::keymap {
namespace {

constexpr int kLoKeys = 0x40, kHiKeys = 0x38;

struct Record {
    KeyMap map{};
    UBYTE types[kLoKeys + kHiKeys] = {};
    ULONG entries[kLoKeys + kHiKeys] = {};
    UBYTE capsable[16] = {};
    UBYTE repeatable[16] = {};
    std::vector<std::vector<UBYTE>> descriptors; // kept alive: entries point into them
};

UBYTE CharOf(const KeyOutput &out) { return out.kind == OutputKind::Char ? out.value : 0; }

bool TakesAccent(UBYTE c) {
    for (UBYTE a = kAcute; a < kAccents; a++)
        if (Compose(a, c)) return true;
    return false;
}

// Dead-key descriptor of a key with shift, alt and control: eight (flags, value) pairs,
// then for each letter a dead key changes its table: the letter, then one per accent.
std::vector<UBYTE> DeadDescriptor(const KeyDef &k) {
    constexpr int kCombos = 8;
    std::vector<UBYTE> d(2 * kCombos);
    for (int combo = 0; combo < kCombos; combo++) {
        const KeyOutput &out = k.layer[combo & 3];
        bool control = combo & 4;
        UBYTE *pair = &d[2 * combo];
        if (out.kind == OutputKind::Dead) {
            pair[0] = control ? 0 : DPF_DEAD;
            pair[1] = control ? 0 : out.value;
        } else if (!control && out.kind == OutputKind::Char && TakesAccent(out.value)) {
            pair[0] = DPF_MOD;
            pair[1] = UBYTE(d.size());
            d.push_back(out.value);
            for (UBYTE a = kAcute; a < kAccents; a++) {
                UBYTE composed = Compose(a, out.value);
                d.push_back(composed ? composed : out.value);
            }
        } else {
            pair[0] = 0;
            pair[1] = control ? ApplyControl(CharOf(out)) : CharOf(out);
        }
    }
    return d;
}

// String descriptor of a key with shift: (length, offset) for each, then the texts.
std::vector<UBYTE> StringDescriptor(const KeyDef &k) {
    std::vector<UBYTE> d(4);
    for (int combo = 0; combo < 2; combo++) {
        const KeyOutput &out = k.layer[combo];
        const char *text = out.kind == OutputKind::Text ? out.text : "";
        UBYTE single = CharOf(out);
        d[2 * combo + 1] = UBYTE(d.size());
        if (out.kind == OutputKind::Char) {
            d[2 * combo] = 1;
            d.push_back(single);
        } else {
            UBYTE n = 0;
            for (const char *p = text; *p; p++, n++) d.push_back(UBYTE(*p));
            d[2 * combo] = n;
        }
    }
    return d;
}

bool HasDead(const KeyDef &k) {
    for (const KeyOutput &out : k.layer)
        if (out.kind == OutputKind::Dead || (out.kind == OutputKind::Char && TakesAccent(out.value))) return true;
    return false;
}

bool HasText(const KeyDef &k) {
    for (const KeyOutput &out : k.layer)
        if (out.kind == OutputKind::Text) return true;
    return false;
}

// Keys that repeat when held: all but the qualifier keys.
bool Repeats(int code) { return code < 0x60 || code > 0x67; }

Record *Build() {
    auto *r = new Record();
    for (int code = 0; code < kLoKeys + kHiKeys; code++) {
        if (Repeats(code)) r->repeatable[code >> 3] |= UBYTE(1 << (code & 7));
        const KeyDef *k = KeyAt(UBYTE(code));
        if (!k) {
            r->types[code] = KCF_NOP;
            continue;
        }
        if (k->capsable) r->capsable[code >> 3] |= UBYTE(1 << (code & 7));
        if (HasDead(*k)) {
            r->types[code] = KCF_DEAD | KCF_SHIFT | KCF_ALT | KCF_CONTROL;
            r->descriptors.push_back(DeadDescriptor(*k));
        } else if (HasText(*k)) {
            r->types[code] = KCF_STRING | KCF_SHIFT;
            r->descriptors.push_back(StringDescriptor(*k));
        } else {
            r->types[code] = k->numericPad ? UBYTE(KCF_SHIFT | KCF_ALT) : UBYTE(KC_VANILLA);
            r->entries[code] = ULONG(CharOf(k->layer[0])) | ULONG(CharOf(k->layer[1])) << 8 |
                               ULONG(CharOf(k->layer[2])) << 16 | ULONG(CharOf(k->layer[3])) << 24;
            continue;
        }
        r->entries[code] = ULONG(r->descriptors.size()); // pointers once the vector stops growing
    }
    for (int code = 0; code < kLoKeys + kHiKeys; code++)
        if (r->types[code] & (KCF_DEAD | KCF_STRING))
            r->entries[code] = ULONG(r->descriptors[r->entries[code] - 1].data());
    r->map.km_LoKeyMapTypes = r->types;
    r->map.km_LoKeyMap = r->entries;
    r->map.km_LoCapsable = r->capsable;
    r->map.km_LoRepeatable = r->repeatable;
    r->map.km_HiKeyMapTypes = r->types + kLoKeys;
    r->map.km_HiKeyMap = r->entries + kLoKeys;
    r->map.km_HiCapsable = r->capsable + kLoKeys / 8;
    r->map.km_HiRepeatable = r->repeatable + kLoKeys / 8;
    return r;
}

} // namespace

const KeyMap *DefaultKeyMap() {
    static const Record *record = Build(); // lives for the whole run, like the library
    return &record->map;
}

} // namespace tavro::keymap
