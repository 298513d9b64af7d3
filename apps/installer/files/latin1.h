#ifndef INSTALLER_LATIN1_H
#define INSTALLER_LATIN1_H
// Texts between the script and the platform: the platform's are Latin-1 bytes, the
// script's are str. Each character of a str maps to one byte and back.
#include "../script/python_object.h"
#include <string>

// A text argument parsed with the "es" format and the encoding kLatin1.
class Latin1Arg {
public:
    Latin1Arg() = default;
    ~Latin1Arg();
    Latin1Arg(const Latin1Arg &) = delete;
    Latin1Arg &operator=(const Latin1Arg &) = delete;
    char **target() { return &text_; }
    const char *get() const { return text_; }
    explicit operator bool() const { return text_ != nullptr; }

private:
    char *text_ = nullptr;
};

extern const char kLatin1[];

// A platform text as str (a new reference).
PyObject *Latin1ToPython(const char *text);
PyObject *Latin1ToPython(const std::string &text);
// A str as platform text; false when it holds a character Latin-1 has not.
bool PythonToLatin1(PyObject *text, std::string &out);
// After a failed parse: a text that Latin-1 cannot hold is the module's OSError.
void ExplainUnencodableText();

#endif
