#ifndef TAVRO_HW_CD_AUDIO_VOLUME_H
#define TAVRO_HW_CD_AUDIO_VOLUME_H
// The CD file system's stand-in for a CD drive model: a DOS device whose disc, while an
// audio disc is in the drive, is a volume offering each audio track as an AIFF file
// "TrackNN" (NN the track's place on the disc from 01). The volume is write-protected and
// as large as the disc. The device's start-up record names the drive's exec device and
// unit, as a mount entry would.
#include <scsi/scsi_target.h>
#include <string>

namespace tavro::hw {

// Mounts `device` (without colon) for the drive; the track files are written to
// `hostFolder` whenever a disc goes in. False when the device cannot be added.
bool MountCdAudioVolume(ScsiTarget &drive, const std::string &device, const std::string &execDevice, ULONG unit,
                        const std::string &hostFolder);

} // namespace tavro::hw

#endif
