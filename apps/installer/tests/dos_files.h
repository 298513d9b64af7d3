#ifndef INSTALLER_TESTS_DOS_FILES_H
#define INSTALLER_TESTS_DOS_FILES_H
// Drawers and files the installer's tests make through dos (IDOS open) before a run.
#include <gtest/gtest.h>
#include <proto/dos.h>
#include <string>

namespace installer_test {

inline void MakeDir(const char *name) {
    BPTR lock = IDOS->CreateDir(name);
    ASSERT_NE(lock, 0) << name;
    IDOS->UnLock(lock);
}

inline void Write(const char *name, const std::string &text) {
    BPTR fh = IDOS->Open(name, MODE_NEWFILE);
    ASSERT_NE(fh, 0) << name;
    IDOS->Write(fh, text.data(), LONG(text.size()));
    IDOS->Close(fh);
}

} // namespace installer_test

#endif
