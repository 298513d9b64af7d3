// A test driver of a card that takes its buffer and never plays: it starts, but never
// calls the mixer, so no write request ever finishes.
#include <interfaces/ahisub.h>
#include <tavro/frame.h>

namespace {

// Fills the driver interface with functions that touch no hardware and keep no state. kMain
// gathers them into the interface's vector, kSpec joins that to the module's name and version, and
// TAVRO_MODULE publishes the result. A caller sees a driver that allocates and starts without an
// error.
constexpr char kName[] = "stalled.audio";

// The flags ask for AHI's mixing and timing, as a driver of a real card may; without AHISF_ERROR
// the allocation counts as a success.
ULONG AllocAudio(AHIsubIFace *, TagItem *, AHIAudioCtrlDrv *) { return AHISF_MIXING | AHISF_TIMING | AHISF_KNOWSTEREO; }
void FreeAudio(AHIsubIFace *, AHIAudioCtrlDrv *) {}
void DisableAudio(AHIsubIFace *, AHIAudioCtrlDrv *) {}
void EnableAudio(AHIsubIFace *, AHIAudioCtrlDrv *) {}
// 0 means no error, so the caller takes playback as running.
ULONG StartAudio(AHIsubIFace *, ULONG, AHIAudioCtrlDrv *) { return 0; }
void UpdateAudio(AHIsubIFace *, ULONG, AHIAudioCtrlDrv *) {}
void StopAudio(AHIsubIFace *, ULONG, AHIAudioCtrlDrv *) {}
// Handing back the default leaves the caller with its own value for every attribute.
LONG AudioAttribute(AHIsubIFace *, ULONG, LONG, LONG def, TagItem *, AHIAudioCtrlDrv *) { return def; }

const APTR *const kMain = tavro::frame::MainVector<
    AHIsubIFace, TAVRO_AHISUB_SLOTS, kName, tavro::frame::Counting::Counted,
    TAVRO_SLOT(AHIsubIFace, AllocAudio, AllocAudio), TAVRO_SLOT(AHIsubIFace, FreeAudio, FreeAudio),
    TAVRO_SLOT(AHIsubIFace, DisableAudio, DisableAudio), TAVRO_SLOT(AHIsubIFace, EnableAudio, EnableAudio),
    TAVRO_SLOT(AHIsubIFace, StartAudio, StartAudio), TAVRO_SLOT(AHIsubIFace, UpdateAudio, UpdateAudio),
    TAVRO_SLOT(AHIsubIFace, StopAudio, StopAudio), TAVRO_SLOT(AHIsubIFace, AudioAttribute, AudioAttribute)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: stalled.audio 1.0 (29.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
};

} // namespace

TAVRO_MODULE(kSpec);
