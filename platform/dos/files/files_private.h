#ifndef TAVRO_DOS_FILES_PRIVATE_H
#define TAVRO_DOS_FILES_PRIVATE_H
// Open files: a public FileHandle with dos's record behind it.
#include "filesystem.h"

namespace tavro::dos {

enum FileKind { kDiskFile, kConsoleFile, kNilFile, kPacketFile };

struct FileRec {
    FileHandle fh;            // what the BPTR points to
    FileKind kind = kDiskFile;
    int fd = -1;
    LockRec *lock = nullptr;  // disk files: the claim on the object
    MsgPort *handler = nullptr; // packet files: the port of the handler serving it
    bool readOnlyHost = false;
    bool writeProtected = false;  // protection bit or write-protected volume
    LONG writeError = 0;          // the error a write gets
    bool written = false;
    bool created = false;
    int pushback = -2;            // UnGetC: a character, -1 for end of file, -2 none
    LONG lastChar = -1;
};

FileRec *FileOf(BPTR fh);
BPTR BptrOfFile(FileRec *file);
// Makes a console or nil handle (the stand-in handlers).
BPTR OpenStandIn(FileKind kind);

} // namespace tavro::dos

#endif
