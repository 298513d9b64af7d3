#ifndef VARBROWSER_BROWSER_H
#define VARBROWSER_BROWSER_H
// The environment browser's window and actions, apart from the program's start so that
// a test can build the same window on its own task.
#include <kel/kelmaster.h>
#include <interfaces/dos.h>
#include <cstddef>

namespace varbrowser {

// Return IDs of the input loop.
enum : LONG { kQuit = -1, kShow = 1, kEdit = 2, kDelete = 3, kSave = 4 };
constexpr size_t kBufferSize = 2048;

struct Browser {
    KelmasterIFace *kel;
    DOSIFace *dos;
    Object *app, *window, *vars, *varList, *show, *text, *edit, *remove, *save;
    char buffer[kBufferSize];
};

// Makes the application with its window and notifications (the window is not opened).
bool Build(Browser *b);
// Carries out one return ID; false for the quit request.
bool Act(Browser *b, LONG id);
// The text as one quoted argument of the shell: quotes and the escape character escaped,
// line ends written as the shell's own substitutions. False when it does not fit.
bool QuoteArgument(const char *text, char *out, size_t size);

} // namespace varbrowser

#endif
