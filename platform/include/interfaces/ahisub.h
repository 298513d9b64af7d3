/*
 * Describes the calls an audio driver offers as one numbered method list that is expanded twice.
 * The first expansion declares the members of the struct, the second compares the offset of each
 * listed method with the one its slot number gives, so the numbers and the layout cannot drift
 * apart.
 */
#ifndef INTERFACES_AHISUB_H
#define INTERFACES_AHISUB_H
// The audio driver interface ("main", version 1) that the audio system calls.
#include <interfaces/exec.h>
#include <devices/ahi.h>

struct AHIsubIFace;
// Every call carries the AHIAudioCtrlDrv it works on. It is the last argument except in slots 11
// to 13, where a ULONG follows it.
#define TAVRO_AHISUB_METHODS(M, R) \
    M(4, AllocAudio, ULONG(struct TagItem *, struct AHIAudioCtrlDrv *)) \
    M(5, FreeAudio, void(struct AHIAudioCtrlDrv *)) \
    M(6, DisableAudio, void(struct AHIAudioCtrlDrv *)) \
    M(7, EnableAudio, void(struct AHIAudioCtrlDrv *)) \
    M(8, StartAudio, ULONG(ULONG, struct AHIAudioCtrlDrv *)) \
    M(9, UpdateAudio, void(ULONG, struct AHIAudioCtrlDrv *)) \
    M(10, StopAudio, void(ULONG, struct AHIAudioCtrlDrv *)) \
    M(11, SetAudioVolume, ULONG(UWORD, LONG, LONG, struct AHIAudioCtrlDrv *, ULONG)) \
    M(12, SetAudioFrequency, ULONG(UWORD, ULONG, struct AHIAudioCtrlDrv *, ULONG)) \
    M(13, SetAudioSound, ULONG(UWORD, UWORD, ULONG, LONG, struct AHIAudioCtrlDrv *, ULONG)) \
    M(14, SetAudioEffect, ULONG(APTR, struct AHIAudioCtrlDrv *)) \
    M(15, LoadAudioSound, ULONG(UWORD, ULONG, APTR, struct AHIAudioCtrlDrv *)) \
    M(16, UnloadAudioSound, ULONG(UWORD, struct AHIAudioCtrlDrv *)) \
    M(17, AudioAttribute, LONG(ULONG, LONG, LONG, struct TagItem *, struct AHIAudioCtrlDrv *)) \
    M(18, AudioHardwareControl, LONG(ULONG, LONG, struct AHIAudioCtrlDrv *))

#define TAVRO_AHISUB_SLOTS 19

#define TAVRO_AHISUB_MEMBER(slot, name, sig) tavro::Method<slot, struct AHIsubIFace, sig> name;
// Empty because the list takes R but never uses it, so the member and check expansions can share
// this macro.
#define TAVRO_AHISUB_RESERVED(first, last)
TAVRO_PACK_BEGIN
struct AHIsubIFace {
    // The four pointers behind this header fill slots 0 to 3, which is why the list starts at 4.
    struct InterfaceData Data;
    ULONG (*Obtain)(struct AHIsubIFace *);
    ULONG (*Release)(struct AHIsubIFace *);
    void (*Expunge)(struct AHIsubIFace *);
    struct Interface *(*Clone)(struct AHIsubIFace *);
    TAVRO_AHISUB_METHODS(TAVRO_AHISUB_MEMBER, TAVRO_AHISUB_RESERVED)
};
TAVRO_PACK_END
#define TAVRO_AHISUB_CHECK(slot, name, sig) TAVRO_OFFSET(AHIsubIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_AHISUB_METHODS(TAVRO_AHISUB_CHECK, TAVRO_AHISUB_RESERVED)
TAVRO_LAYOUT(AHIsubIFace, IFACE_SLOT_OFFSET(TAVRO_AHISUB_SLOTS));

#endif
