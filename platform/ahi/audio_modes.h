#ifndef TAVRO_AHI_AUDIO_MODES_H
#define TAVRO_AHI_AUDIO_MODES_H
// The mode database: every file of DEVS:AudioModes/ lists audio modes, one a line,
//   0x00260000 smiaudio.audio SMIAUDIO: card 0
// the mode ID (as C writes numbers), the driver's file name in DEVS:AHI/ and the mode's
// name; ';' or '#' starts a comment line. A line that cannot be used is logged and skipped.
#include <interfaces/dos.h>

namespace tavro::ahi {

struct AudioMode {
    ULONG id;
    char driver[64]; // a plain file name: never a path out of DEVS:AHI/
    char name[80];
};

// The n-th mode in rising ID order; false (and a line in the debug log) when the database
// has fewer.
bool FindUnitMode(DOSIFace *dos, ULONG n, AudioMode &mode);
// One database line; false for a comment, a blank line or a line that cannot be used
// (why says what is wrong with it, empty for comments and blanks).
bool ParseModeLine(const char *line, AudioMode &mode, const char **why);

} // namespace tavro::ahi

#endif
