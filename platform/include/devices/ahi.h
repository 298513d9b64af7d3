#ifndef DEVICES_AHI_H
#define DEVICES_AHI_H
// The audio system's view of an open audio mode as its drivers see it, its tags and the
// driver interface ("main", version 1) that every "*.audio" driver answers.
#include <exec/types.h>
#include <utility/hooks.h>
#include <utility/tagitem.h>

// ahiac_Flags
#define AHIACF_VOL (1UL << 0)
#define AHIACF_PAN (1UL << 1)
#define AHIACF_STEREO (1UL << 2)
#define AHIACF_HIFI (1UL << 3) // 32-bit mixing

TAVRO_PACK_BEGIN
struct AHIAudioCtrlDrv {
    APTR ahiac_UserData;            // +0
    ULONG ahiac_Flags;              // +4
    struct Hook *ahiac_SoundFunc;   // +8
    struct Hook *ahiac_PlayerFunc;  // +12
    LONG ahiac_PlayerFreq;          // +16 fixed 16.16
    LONG ahiac_MinPlayerFreq;       // +20
    LONG ahiac_MaxPlayerFreq;       // +24
    ULONG ahiac_MixFreq;            // +28
    UWORD ahiac_Channels;           // +32
    UWORD ahiac_Sounds;             // +34
    APTR ahiac_DriverData;          // +36
    struct Hook *ahiac_MixerFunc;   // +40
    struct Hook *ahiac_SamplerFunc; // +44
    ULONG ahiac_Obsolete;           // +48
    ULONG ahiac_BuffSamples;        // +52
    ULONG ahiac_MinBuffSamples;     // +56
    ULONG ahiac_MaxBuffSamples;     // +60
    ULONG ahiac_BuffSize;           // +64
    ULONG ahiac_BuffType;           // +68
    struct Hook *ahiac_PreTimerFunc;  // +72
    struct Hook *ahiac_PostTimerFunc; // +76
};
// What a driver's sampler hook gets: one block of recorded samples.
struct AHIRecordMessage {
    ULONG ahirm_Type;   // +0 AHIST_*
    APTR ahirm_Buffer;  // +4
    ULONG ahirm_Length; // +8 sample frames
};
TAVRO_PACK_END
TAVRO_LAYOUT(AHIAudioCtrlDrv, 80);
TAVRO_OFFSET(AHIAudioCtrlDrv, ahiac_DriverData, 36);
TAVRO_OFFSET(AHIAudioCtrlDrv, ahiac_BuffSamples, 52);
TAVRO_OFFSET(AHIAudioCtrlDrv, ahiac_PostTimerFunc, 76);
TAVRO_LAYOUT(AHIRecordMessage, 12);

#define AHIST_M16S 1
#define AHIST_S16S 3

// AllocAudio's answer bits
#define AHISF_ERROR (1UL << 0)
#define AHISF_MIXING (1UL << 1)
#define AHISF_TIMING (1UL << 2)
#define AHISF_KNOWSTEREO (1UL << 3)
#define AHISF_KNOWHIFI (1UL << 4)
#define AHISF_CANRECORD (1UL << 5)
#define AHISF_PLAY (1UL << 0) // StartAudio / StopAudio
#define AHISF_RECORD (1UL << 1)
#define AHIS_UNKNOWN (~0UL)

#define AHI_TagBase 0x80000000UL
#define AHIA_AudioID (AHI_TagBase + 100)
#define AHIC_MonitorVolume (AHI_TagBase + 82)
#define AHIC_MonitorVolume_Query (AHI_TagBase + 83)
#define AHIC_MixFreq_Query (AHI_TagBase + 84)
#define AHIC_InputGain (AHI_TagBase + 85)
#define AHIC_InputGain_Query (AHI_TagBase + 86)
#define AHIC_OutputVolume (AHI_TagBase + 87)
#define AHIC_OutputVolume_Query (AHI_TagBase + 88)
#define AHIC_Input (AHI_TagBase + 89)
#define AHIC_Input_Query (AHI_TagBase + 90)
#define AHIC_Output (AHI_TagBase + 91)
#define AHIC_Output_Query (AHI_TagBase + 92)
#define AHIDB_Bits (AHI_TagBase + 110)
#define AHIDB_Record (AHI_TagBase + 114)
#define AHIDB_Frequencies (AHI_TagBase + 115)
#define AHIDB_Frequency (AHI_TagBase + 117)
#define AHIDB_Author (AHI_TagBase + 118)
#define AHIDB_Copyright (AHI_TagBase + 119)
#define AHIDB_Version (AHI_TagBase + 120)
#define AHIDB_Annotation (AHI_TagBase + 121)
#define AHIDB_Index (AHI_TagBase + 124)
#define AHIDB_Realtime (AHI_TagBase + 125)
#define AHIDB_MaxRecordSamples (AHI_TagBase + 127)
#define AHIDB_FullDuplex (AHI_TagBase + 129)
#define AHIDB_MinMonitorVolume (AHI_TagBase + 130)
#define AHIDB_MaxMonitorVolume (AHI_TagBase + 131)
#define AHIDB_MinInputGain (AHI_TagBase + 132)
#define AHIDB_MaxInputGain (AHI_TagBase + 133)
#define AHIDB_MinOutputVolume (AHI_TagBase + 134)
#define AHIDB_MaxOutputVolume (AHI_TagBase + 135)
#define AHIDB_Inputs (AHI_TagBase + 136)
#define AHIDB_Input (AHI_TagBase + 138)
#define AHIDB_Outputs (AHI_TagBase + 139)
#define AHIDB_Output (AHI_TagBase + 141)

// The audio system's device: 16-bit sound written to (and read from) a unit, mixed with
// whatever else plays on it. Unit n plays through the n-th audio mode of the mode
// database (DEVS:AudioModes/, mode IDs in rising order).
#include <exec/io.h>

#define AHINAME "ahi.device"
#define AHI_UNITS 4

TAVRO_PACK_BEGIN
struct AHIRequest {
    struct IOStdReq ahir_Std;      // +0  io_Data, io_Length (bytes), io_Actual
    UWORD ahir_Version;            // +48
    UWORD ahir_Pad1;               // +50
    ULONG ahir_Private[2];         // +52
    ULONG ahir_Type;               // +60 AHIST_*
    ULONG ahir_Frequency;          // +64 sample frames per second
    LONG ahir_Volume;              // +68 fixed 16.16, 0x10000 = as recorded
    LONG ahir_Position;            // +72 fixed 16.16, 0 left, 0x8000 centre, 0x10000 right
    struct AHIRequest *ahir_Link;  // +76 plays right after this request, when it still plays
};
TAVRO_PACK_END
TAVRO_LAYOUT(AHIRequest, 80);
TAVRO_OFFSET(AHIRequest, ahir_Type, 60);
TAVRO_OFFSET(AHIRequest, ahir_Link, 76);

// Commands besides CMD_WRITE, CMD_READ, CMD_FLUSH, CMD_START and CMD_STOP: io_Data holds
// a tag list of the mode's hardware settings (AHIC_*); a _Query tag's data points at the
// LONG that receives the answer.
#define AHICMD_CONTROL (CMD_NONSTD + 0)

// io_Error of the device's own failures.
#define AHIE_NOMEM 1
#define AHIE_BADSAMPLETYPE 2
#define AHIE_BADFREQUENCY 3
#define AHIE_NOVOICE 4     // every voice of the unit is playing
#define AHIE_HARDWARE 5    // the driver refused a setting or the start

#endif
