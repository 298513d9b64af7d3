#ifndef GRAPHICS_API_MODE_CHOOSER_H
#define GRAPHICS_API_MODE_CHOOSER_H
// The screen-mode requester window both programming libraries show: a cycle of boards and
// a list of the current board's modes, the OK and Cancel buttons, a "Project" menu and
// the keys. The caller fills the boards' lists (nodes whose names are the entries' labels
// and which hold the entry's display ID at a fixed byte offset) and chooses the screen;
// the requester runs on the caller's task until the user ends it.
#include <interfaces/intuition.h>
#include <interfaces/gadtools.h>
#include <interfaces/graphics.h>
#include <exec/lists.h>

namespace mode_chooser {

struct Libs {
    IntuitionIFace *intuition;
    GadToolsIFace *gadtools;
    GfxIFace *graphics;
};

constexpr ULONG kMaxBoards = 10;

struct Board {
    char name[20]; // the board's name cut to 19 characters
    List *modes;
    ULONG count;
    ULONG selected;
};

struct Request {
    Board boards[kMaxBoards];
    ULONG boardCount;
    Screen *screen;
    bool locked;         // the screen is a locked public screen, unlocked by Finish
    CONST_STRPTR title, okText, cancelText;
    ULONG idOffset;      // byte offset of the display ID in a mode node
    bool newLookMenus;   // the menus are laid out with the new look
    // The "About" item and the Help key show an information requester with this title
    // and text and the OK text; without a title "About" does nothing.
    CONST_STRPTR aboutTitle, aboutText;
};

// The board's list, made on its first mode; NULL when it cannot be made.
List *ModesOf(Board &board);
// Ends a board whose walk is done: a board without modes is cleared and not offered (false).
bool CloseBoard(Request &req, ULONG boardIndex, CONST_STRPTR name);

// Opens the window and handles its messages until the user ends the requester. True with
// the chosen display ID on OK; false on cancel or when the window cannot be built.
bool Run(const Libs &libs, Request &req, ULONG *displayId);
// Frees the boards' nodes and lists and unlocks a locked screen.
void Finish(const Libs &libs, Request &req);

} // namespace mode_chooser

#endif
