#ifndef INTERFACES_VERSION_H
#define INTERFACES_VERSION_H
// "version.library": which release of the system runs. Each text comes built in and as
// translated through the catalog "Sys/libs.catalog"; the texts are read-only and stay
// the library's.
#include <exec/interfaces.h>

#define VERSIONLIBNAME "version.library"
#define VERSIONLIB_VERSION 53

struct VersionIFace;

#define TAVRO_VERSION_METHODS(M, R) \
    M(4, GetReleaseString, CONST_STRPTR()) \
    M(5, GetSystemNameString, CONST_STRPTR()) \
    M(6, GetNoticeString, CONST_STRPTR()) \
    M(7, GetMakerString, CONST_STRPTR()) \
    M(8, GetLocReleaseString, CONST_STRPTR()) \
    M(9, GetLocSystemNameString, CONST_STRPTR()) \
    M(10, GetLocNoticeString, CONST_STRPTR()) \
    M(11, GetLocMakerString, CONST_STRPTR())

#define TAVRO_VERSION_SLOTS 12

#define TAVRO_VERSION_MEMBER(slot, name, sig) tavro::Method<slot, struct VersionIFace, sig> name;
#define TAVRO_VERSION_NONE(first, last)
TAVRO_PACK_BEGIN
struct VersionIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct VersionIFace *);
    ULONG (*Release)(struct VersionIFace *);
    void (*Expunge)(struct VersionIFace *);
    struct Interface *(*Clone)(struct VersionIFace *);
    TAVRO_VERSION_METHODS(TAVRO_VERSION_MEMBER, TAVRO_VERSION_NONE)
};
TAVRO_PACK_END
#define TAVRO_VERSION_CHECK(slot, name, sig) TAVRO_OFFSET(VersionIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_VERSION_METHODS(TAVRO_VERSION_CHECK, TAVRO_VERSION_NONE)
TAVRO_LAYOUT(VersionIFace, IFACE_SLOT_OFFSET(TAVRO_VERSION_SLOTS));
TAVRO_OFFSET(VersionIFace, GetReleaseString, 76);
TAVRO_OFFSET(VersionIFace, GetLocReleaseString, 92);
TAVRO_OFFSET(VersionIFace, GetLocMakerString, 104);

// The catalog numbers of the four texts.
enum : ULONG {
    VersionReleaseText = 4000,
    VersionSystemNameText = 4001,
    VersionNoticeText = 4002,
    VersionMakerText = 4003,
};

#endif
