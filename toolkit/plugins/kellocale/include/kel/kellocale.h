#ifndef KEL_KELLOCALE_H
#define KEL_KELLOCALE_H
// "kellocale.library": the toolkit's texts by string ID, from the catalog "KEL.catalog"
// when the user's language has one, else built in. Callers hold the library open while
// they use a text: texts are never copied.
#include <exec/interfaces.h>

#define KELLOCALENAME "kellocale.library"
#define KELLOCALE_VERSION 20
#define KELLOCALE_REVISION 357
#define KELLOCALE_CATALOG "KEL.catalog"
#define KELLOCALE_CATALOG_VERSION 20

struct Catalog;
struct KELLocaleIFace;

// KELL_GetString answers "" (never NULL) for an ID the built-in table lacks.
// KELL_LocalizeArray fills one text per ID while the ID is above 0; the ending ID gets
// no text and the array no terminator.
#define TAVRO_KELLOCALE_METHODS(M) \
    M(4, KELL_GetString, CONST_STRPTR(LONG id)) \
    M(5, KELL_LocalizeArray, void(const WORD *ids, CONST_STRPTR *texts)) \
    M(6, KELL_GetCatalog, struct Catalog *())

#define TAVRO_KELLOCALE_MEMBER(slot, name, sig) tavro::Method<slot, struct KELLocaleIFace, sig> name;
TAVRO_PACK_BEGIN
struct KELLocaleIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct KELLocaleIFace *);
    ULONG (*Release)(struct KELLocaleIFace *);
    void (*Expunge)(struct KELLocaleIFace *);
    struct Interface *(*Clone)(struct KELLocaleIFace *);
    TAVRO_KELLOCALE_METHODS(TAVRO_KELLOCALE_MEMBER)
};
TAVRO_PACK_END
#define TAVRO_KELLOCALE_CHECK(slot, name, sig) TAVRO_OFFSET(KELLocaleIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_KELLOCALE_METHODS(TAVRO_KELLOCALE_CHECK)
TAVRO_LAYOUT(KELLocaleIFace, IFACE_SLOT_OFFSET(7));

// The 68k jump table: KELL_GetString (ID in D0) at -30, KELL_LocalizeArray (A0, A1) at
// -36, KELL_GetCatalog at -42.
#define KELLOCALE_68K_GETSTRING (-30)
#define KELLOCALE_68K_LOCALIZEARRAY (-36)
#define KELLOCALE_68K_GETCATALOG (-42)

#endif
