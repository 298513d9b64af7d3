#ifndef KEL_ATTRIBUTE_TABLE_H
#define KEL_ATTRIBUTE_TABLE_H
// A class's attributes as a table of data in place of hand-written get and set switches:
// for each attribute the field of the instance data it lives in, when it may be given
// (creation, set, get), its own store or read where it is not a plain field, and what a
// change takes to show. Built-in classes and plug-ins use it alike.
//
//     constexpr kel::attr::Attribute kAttributes[] = {
//         KEL_ATTR(KELA_Rectangle_SwapPens, RectangleData, swapPens, Bool, ISG, kel::attr::Complete),
//         kel::attr::Own(KELA_Area_Right, kel::attr::G, nullptr, GetRight),
//         ...
//     };
//     kel::attr::Apply(kAttributes, obj, data, tags, kel::attr::I);   // OM_NEW (S: OM_SET)
//     return kel::attr::Get(kAttributes, cl, obj, msg);              // OM_GET
//
// Get also gives the version answer, so no class writes that case itself.
#include <kel/class_support.h>
#include <tavro/tagwalk.h>
#include <utility/tagitem.h>
#include <cstddef>
#include <span>

namespace kel::attr {

// When an attribute may be given: at creation, by a set, by a get.
enum When : UBYTE { I = 1, S = 2, G = 4, IS = I | S, IG = I | G, SG = S | G, ISG = I | S | G };

// How a value lives in its field.
enum class Field : UBYTE {
    Long,  // a 32-bit word, read back as stored
    Word,  // 16 bits, read back sign-extended
    Byte,  // 8 bits, read back sign-extended
    UByte, // 8 bits, read back as stored
    Bool,  // one byte holding 0 or 1
    Bool16, // 16 bits holding 0 or 1
    Bool32, // 32 bits holding 0 or 1
    Bit,   // one bit of the 32-bit flags word at the offset; read back as 0 or 1
    None,  // no field: the row's own set and got do the work
};

// What a change takes once stored; Apply answers the set of them (bits of Redraw). A
// class whose changes are not redraws (a menu's change levels, a filter to renew) gives
// the column bits of its own.
enum Redraw : UBYTE { NoRedraw = 0, Update = 1, Complete = 2, Setup = 4 };
// An own store's answer for a tag to be dropped.
inline constexpr UBYTE Drop = 0x80;

struct Attribute {
    ULONG id;
    UWORD offset; // of the field in the instance data
    Field field;
    UBYTE when;
    UBYTE redraw = NoRedraw;
    ULONG bit = 0;      // Field::Bit: the bit
    bool quiet = false; // a set to the value it already has is dropped (no notification)
    // A row's own store and read, for a value that is more than a field. set answers
    // false when the tag is to be dropped; got stores the answer and says whether the
    // class answers (false: the get goes on to the superclass).
    bool (*set)(Object *obj, void *data, ULONG value) = nullptr;
    bool (*got)(Object *obj, const void *data, ULONG *store) = nullptr;
    // An own store for a change whose effect depends on the value: it answers what the
    // change takes (Redraw bits, on top of the row's; Drop to drop the tag) and may
    // rewrite the value passed on (resolved or limited, as the superclass and the
    // notifications are to see it).
    UBYTE (*store)(Object *obj, void *data, TagItem *tag) = nullptr;

    constexpr Attribute WithSet(bool (*fn)(Object *, void *, ULONG)) const {
        Attribute a = *this;
        a.set = fn;
        return a;
    }
    constexpr Attribute WithGot(bool (*fn)(Object *, const void *, ULONG *)) const {
        Attribute a = *this;
        a.got = fn;
        return a;
    }
    constexpr Attribute WithStore(UBYTE (*fn)(Object *, void *, TagItem *)) const {
        Attribute a = *this;
        a.store = fn;
        return a;
    }
};

constexpr Attribute Row(ULONG id, size_t offset, Field field, UBYTE when, UBYTE redraw = NoRedraw, ULONG bit = 0,
                        bool quiet = false) {
    return {id, UWORD(offset), field, when, redraw, bit, quiet};
}
// A row whose own set and got do the work (either may be null: then the row is not
// stored, or not answered, at all).
constexpr Attribute Own(ULONG id, UBYTE when, bool (*set)(Object *, void *, ULONG),
                        bool (*got)(Object *, const void *, ULONG *), UBYTE redraw = NoRedraw) {
    return {id, 0, Field::None, when, redraw, 0, false, set, got};
}

// Whether id is one of a list of ids (attributes or methods) a class routes alike.
inline bool Listed(std::span<const ULONG> ids, ULONG id) {
    for (ULONG v : ids)
        if (v == id) return true;
    return false;
}

// The row for id given at `when`. An attribute whose creation, set and get differ may
// have a row for each; the first that applies is used.
inline const Attribute *Find(std::span<const Attribute> table, ULONG id, UBYTE when = ISG) {
    for (const Attribute &a : table)
        if (a.id == id && (a.when & when)) return &a;
    return nullptr;
}

inline ULONG Read(const Attribute &a, const void *data) {
    const auto *p = static_cast<const UBYTE *>(data) + a.offset;
    switch (a.field) {
    case Field::Long: return *reinterpret_cast<const ULONG *>(p);
    case Field::Word: return ULONG(LONG(*reinterpret_cast<const WORD *>(p)));
    case Field::Byte: return ULONG(LONG(*reinterpret_cast<const BYTE *>(p)));
    case Field::UByte:
    case Field::Bool: return *p;
    case Field::Bool16: return *reinterpret_cast<const UWORD *>(p);
    case Field::Bool32: return *reinterpret_cast<const ULONG *>(p);
    case Field::Bit: return (*reinterpret_cast<const ULONG *>(p) & a.bit) ? 1 : 0;
    case Field::None: break;
    }
    return 0;
}

inline void Write(const Attribute &a, void *data, ULONG value) {
    auto *p = static_cast<UBYTE *>(data) + a.offset;
    switch (a.field) {
    case Field::Long: *reinterpret_cast<ULONG *>(p) = value; break;
    case Field::Word: *reinterpret_cast<WORD *>(p) = WORD(value); break;
    case Field::Byte: *reinterpret_cast<BYTE *>(p) = BYTE(value); break;
    case Field::UByte: *p = UBYTE(value); break;
    case Field::Bool: *p = value ? 1 : 0; break;
    case Field::Bool16: *reinterpret_cast<UWORD *>(p) = value ? 1 : 0; break;
    case Field::Bool32: *reinterpret_cast<ULONG *>(p) = value ? 1 : 0; break;
    case Field::Bit: {
        auto *word = reinterpret_cast<ULONG *>(p);
        *word = value ? (*word | a.bit) : (*word & ~a.bit);
        break;
    }
    case Field::None: break;
    }
}

// Whether a set would leave the row's value as it is.
inline bool Unchanged(const Attribute &a, const void *data, ULONG value) {
    const ULONG now = Read(a, data);
    switch (a.field) {
    case Field::Long: return now == value;
    case Field::Word: return now == ULONG(LONG(WORD(value)));
    case Field::Byte: return now == ULONG(LONG(BYTE(value)));
    case Field::UByte: return now == UBYTE(value);
    case Field::Bool:
    case Field::Bool16:
    case Field::Bool32:
    case Field::Bit: return now == (value ? 1u : 0u);
    case Field::None: break;
    }
    return false;
}

// Stores one tag given at `when` (I or S); false for a tag that is not such a row. A
// quiet row set to its present value, and a row whose own set refuses, turn the tag
// into TAG_IGNORE and take nothing.
inline bool StoreOne(const Attribute &a, Object *obj, void *data, TagItem *t, When when, UBYTE *takes) {
    if (!(a.when & when)) return false;
    if (when == S && a.quiet && Unchanged(a, data, t->ti_Data)) {
        t->ti_Tag = TAG_IGNORE;
        return true;
    }
    if (a.store) {
        const UBYTE change = a.store(obj, data, t);
        if (change & Drop) {
            t->ti_Tag = TAG_IGNORE;
            return true;
        }
        if (takes) *takes |= change;
    } else if (a.set) {
        if (!a.set(obj, data, t->ti_Data)) {
            t->ti_Tag = TAG_IGNORE;
            return true;
        }
    } else {
        Write(a, data, t->ti_Data);
    }
    if (takes) *takes |= a.redraw;
    return true;
}

// The same for a tag that may be a row of the table, for a walk that handles the other
// tags itself in their order.
inline bool Store(std::span<const Attribute> table, Object *obj, void *data, TagItem *t, When when,
                  UBYTE *takes = nullptr) {
    const Attribute *a = Find(table, t->ti_Tag, when);
    return a && StoreOne(*a, obj, data, t, when, takes);
}

// Stores every tag of the list that is a row given at `when`; answers what the changes
// take (Redraw bits; at creation nothing is shown, so the caller ignores it).
inline UBYTE Apply(std::span<const Attribute> table, Object *obj, void *data, const TagItem *tags, When when) {
    UBYTE takes = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) Store(table, obj, data, t, when, &takes);
    return takes;
}

// A get row's answer: true with the value stored when the row answers. Without a store
// only the answer is given.
inline bool AnswerRow(const Attribute &a, Object *obj, const void *data, ULONG *store) {
    ULONG ignored;
    if (!store) store = &ignored;
    if (a.got) return a.got(obj, data, store);
    *store = Read(a, data);
    return true;
}

// The get row for id, or null.
inline const Attribute *FindGot(std::span<const Attribute> table, ULONG id) { return Find(table, id, G); }

// The version answer, then the table's get rows; true with the value stored when this
// class answers id for obj. A plug-in passes its own version and revision.
inline bool Answer(std::span<const Attribute> table, KELP_Class *cl, Object *obj, const void *data, ULONG id,
                   ULONG *store, ULONG version = KELMASTER_VERSION, ULONG revision = KELMASTER_REVISION) {
    if (AnswerOwnVersion(cl, obj, id, store, version, revision)) return true;
    const Attribute *a = FindGot(table, id);
    if (!a || !store) return false;
    return AnswerRow(*a, obj, data, store);
}

// OM_GET of a class whose instance data is INST_DATA(cl, obj): answered here or by the
// superclass.
inline ULONG Get(std::span<const Attribute> table, KELP_Class *cl, Object *obj, Msg msg,
                 ULONG version = KELMASTER_VERSION, ULONG revision = KELMASTER_REVISION) {
    auto *g = reinterpret_cast<opGet *>(msg);
    if (Answer(table, cl, obj, INST_DATA(cl, obj), g->opg_AttrID, g->opg_Storage, version, revision)) return 1;
    return DoSuper(cl, obj, msg);
}

} // namespace kel::attr

// A row for a field of the instance data:
//     KEL_ATTR(id, Data, member, Field, When[, redraw[, bit[, quiet]]])
#define KEL_ATTR(id, Data, member, field, when, ...) \
    kel::attr::Row(id, offsetof(Data, member), kel::attr::Field::field, kel::attr::when __VA_OPT__(, ) __VA_ARGS__)

#endif
