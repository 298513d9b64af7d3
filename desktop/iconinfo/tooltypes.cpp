// Tool types in the information window: start options as gadgets of their own, the rest
// one per line in the editor; lines enabled, disabled and toggled; the list to save.
#include "iconinfo.h"
#include <desktop/desktop.h>
#include <gadgets/checkbox.h>
#include <gadgets/chooser.h>
#include <gadgets/integer.h>
#include <gadgets/texteditor.h>
#include <interfaces/dos.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <devices/inputevent.h>
#include <devices/rawkeycodes.h>
#include <intuition/classes.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace iconinfo {
namespace {

// The export is a block that the caller must free, so it is copied and released here. A missing
// gadget and a failed export both look like empty text; BuildToolTypeList has to tell them apart
// and therefore exports by itself.
std::string EditorText(InfoWindow *iw) {
    std::string out;
    if (!iw->gadgets[21]) return out;
    if (auto *t = reinterpret_cast<STRPTR>(IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_ExportText))) {
        out = t;
        IExec->FreeVec(t);
    }
    return out;
}

void SetEditorText(InfoWindow *iw, const std::string &text) {
    SetGadget(iw, 21, GA_TEXTEDITOR_Contents, ULONG(text.c_str()));
}

// Yields at least one line: "" gives one empty line and "A\n" gives "A" and "". Joining the lines
// with line feeds restores the text exactly, which the callers depend on.
std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        // With no further line feed the rest of the text is the last line; otherwise the count lf
        // - start leaves the line feed out.
        lines.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

// A disabled tool type is one in parentheses. Mode 0 enables, 1 disables and 2 toggles: "(CLI)"
// toggles to "CLI", and "CLI" to "(CLI)".
std::string ChangeLine(std::string line, int mode) {
    const bool open = !line.empty() && line.front() == '(';
    // Toggling is decided by the opening parenthesis alone and turned into one of the other two
    // modes, so the code below handles just those.
    if (mode == 2) mode = open ? 0 : 1;
    if (mode == 0) {
        if (open) line.erase(0, 1);
        if (!line.empty() && line.back() == ')') line.pop_back();
    } else {
        // Only the missing parenthesis is added, so disabling "(CLI)" again leaves it unchanged
        // and "(CLI" becomes "(CLI)".
        if (!open) line.insert(0, 1, '(');
        if (line.size() < 2 || line.back() != ')') line.push_back(')');
    }
    return line;
}

} // namespace

// Applies ChangeLine line by line, so "A\n(B)" in mode 2 becomes "(A)\nB". The result is a new
// block that the caller releases with FreeVec, or null when memory runs out.
STRPTR ChangeLinesText(CONST_STRPTR text, int mode) {
    std::string out;
    const auto lines = SplitLines(text);
    for (size_t k = 0; k < lines.size(); k++) {
        out += ChangeLine(lines[k], mode);
        // Line feeds go between lines and not after the last one, which keeps the number of lines
        // unchanged.
        if (k + 1 < lines.size()) out += '\n';
    }
    auto *copy = static_cast<STRPTR>(IExec->AllocVec(out.size() + 1, MEMF_ANY));
    if (copy) memcpy(copy, out.c_str(), out.size() + 1);
    return copy;
}

// Splits a null-terminated list between the option gadgets and the editor. BuildToolTypeList is
// the way back, and both test the same gadgets, so an option without its row stays an ordinary
// editor line and is neither lost nor written twice.
void ShowToolTypes(InfoWindow *iw, STRPTR *list) {
    // No list or an empty one: the gadgets are set to the same defaults that the code below starts
    // from, so values of a previously shown icon do not linger.
    if (!list || !*list) {
        SetGadget(iw, 21, GA_TEXTEDITOR_Contents, ULONG(""));
        SetGadget(iw, 27, GA_Selected, TRUE);
        SetGadget(iw, 26, INTEGER_Number, 5);
        SetGadget(iw, 26, GA_Disabled, FALSE);
        SetGadget(iw, 23, INTEGER_Number, 0);
        SetGadget(iw, 19, INTEGER_Number, 0);
        SetGadget(iw, 24, CHOOSER_Selected, 0);
        SetGadget(iw, 25, GA_Selected, TRUE);
        SetGadget(iw, 25, GA_Disabled, TRUE);
        return;
    }
    bool doNotWait = false, doNotPrompt = false;
    // These values stand when the list does not name the option. If an option occurs several
    // times, the last entry wins, and so does the later of CLI and REXX.
    LONG wait = 5, startPri = 0, toolPri = 0, from = 0;
    const bool waitRow = iw->gadgets[45], startPriRow = iw->gadgets[44], fromRow = iw->gadgets[39];
    const bool priority = iw->gadgets[19];
    std::string text;
    bool first = true;
    for (STRPTR *t = list; *t; t++) {
        if (waitRow && ToolTypeMatches(*t, "DONOTWAIT")) doNotWait = true;
        else if (waitRow && ToolTypeMatches(*t, "WAIT")) wait = ToolTypeNumber(*t, 5);
        else if (startPriRow && ToolTypeMatches(*t, "STARTPRI")) startPri = ToolTypeNumber(*t, 0);
        else if (fromRow && ToolTypeMatches(*t, "DONOTPROMPT")) doNotPrompt = true;
        else if (priority && ToolTypeMatches(*t, "TOOLPRI")) toolPri = ToolTypeNumber(*t, 0);
        else if (fromRow && ToolTypeMatches(*t, "CLI")) from = 1;
        else if (fromRow && ToolTypeMatches(*t, "REXX")) from = 2;
        else {
            // A flag decides about the separator, not whether the text is empty, so an empty first
            // entry keeps its line: "" and "A" become "\nA".
            if (!first) text += '\n';
            text += *t;
            first = false;
        }
    }
    // The gadget shows the opposite of the tool type: it is selected unless DONOTWAIT was found,
    // in which case the seconds beside it are disabled.
    SetGadget(iw, 27, GA_Selected, !doNotWait);
    SetGadget(iw, 26, INTEGER_Number, ULONG(wait));
    SetGadget(iw, 26, GA_Disabled, doNotWait);
    SetGadget(iw, 23, INTEGER_Number, ULONG(startPri));
    SetGadget(iw, 19, INTEGER_Number, ULONG(toolPri));
    SetGadget(iw, 24, CHOOSER_Selected, ULONG(from));
    SetGadget(iw, 25, GA_Selected, !doNotPrompt);
    // The prompt choice is meaningful only for a start from CLI or REXX, and BuildToolTypeList
    // writes DONOTPROMPT only with one of them.
    SetGadget(iw, 25, GA_Disabled, from == 0);
    SetEditorText(iw, text);
}

// Works on the whole text, or on the line under the cursor alone, which leaves the rest of the
// editor's contents untouched. The modes are those of ChangeLine.
void ChangeLines(InfoWindow *iw, bool currentLine, int mode) {
    if (!iw->gadgets[21]) return;
    if (!currentLine) {
        // The temporary string lives until the end of this statement, so its pointer stays valid
        // throughout the call.
        STRPTR out = ChangeLinesText(EditorText(iw).c_str(), mode);
        // The editor still holds the old text at this point, so a lack of memory loses nothing.
        if (!out) {
            ShowError(iw, ERROR_NO_FREE_STORE);
            return;
        }
        SetEditorText(iw, out);
        IExec->FreeVec(out);
        return;
    }
    ULONG y = GetGadget(iw, 21, GA_TEXTEDITOR_CursorY);
    IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_MarkText, 0UL, 0UL, y, 512UL, y);
    auto *line = reinterpret_cast<STRPTR>(IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_Command, 0UL, ULONG("GETLINE")));
    // The line is fetched before it is erased; if that fails, the text has not been altered yet.
    if (!line) return;
    IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_Command, 0UL, ULONG("ERASE"));
    std::string taken = line;
    IExec->FreeVec(line);
    // The mark ends before the line feed, which stays in the text.
    if (!taken.empty() && taken.back() == '\n') taken.pop_back();
    // With its line feed gone, the closing parenthesis is the last character, where ChangeLine
    // looks for it, and inserting the result adds no extra line.
    const std::string changed = ChangeLine(taken, mode);
    IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_InsertText, 0UL, ULONG(changed.c_str()),
                          ULONG(GV_TEXTEDITOR_InsertText_Cursor));
}

namespace {

// The time of the last shifted click in any tool types editor.
ULONG gShiftClickSeconds = 0, gShiftClickMicros = 0;

// Instance data of the editor class. The window comes from the kEditorWindow tag at creation and
// may be null, in which case clicks raise no signal.
struct EditorData {
    InfoWindow *iw;
};

bool Shifted(const InputEvent *ie) { return ie->ie_Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT); }

// The tool types editor: Shift+Return ends the editing, and a shifted click toggles the
// line under the cursor (the second click of a double click is kept from the editor).
ULONG EditorDispatch(Hook *hook, APTR object, APTR message) {
    // A class structure begins with its dispatcher hook, so the hook pointer is also the class
    // pointer.
    auto *cl = reinterpret_cast<IClass *>(hook);
    auto *o = static_cast<Object *>(object);
    auto *msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass has to create the object first; during OM_NEW the object argument is not
        // yet an instance, so the data is looked up through the returned pointer.
        auto *made = reinterpret_cast<Object *>(IIntuition->IDoSuperMethodA(cl, o, msg));
        if (made) {
            auto *d = static_cast<EditorData *>(INST_DATA(cl, made));
            d->iw = reinterpret_cast<InfoWindow *>(
                IUtility->GetTagData(kEditorWindow, 0, reinterpret_cast<opSet *>(msg)->ops_AttrList));
        }
        return ULONG(made);
    }
    case GM_HANDLEINPUT: {
        const InputEvent *ie = reinterpret_cast<gpInput *>(msg)->gpi_IEvent;
        // Answering GMR_NOREUSE here ends the editing and swallows the key, so no line feed gets
        // into the text.
        if (ie && ie->ie_Class == IECLASS_RAWKEY && (ie->ie_Code == RAWKEY_RETURN || ie->ie_Code == RAWKEY_KP_ENTER) &&
            Shifted(ie))
            return GMR_NOREUSE;
        return IIntuition->IDoSuperMethodA(cl, o, msg);
    }
    case GM_GOACTIVE: {
        auto *in = reinterpret_cast<gpInput *>(msg);
        const InputEvent *ie = in->gpi_IEvent;
        // There is no input event when a program activates the gadget; that case and ordinary
        // clicks go to the superclass unchanged.
        if (!ie || ie->ie_Class != IECLASS_RAWMOUSE || ie->ie_Code != IECODE_LBUTTON || !Shifted(ie))
            return IIntuition->IDoSuperMethodA(cl, o, msg);
        const ULONG s = ie->ie_TimeStamp.Seconds, m = ie->ie_TimeStamp.Microseconds;
        // Two zeros mean that no first click is pending; without this test they would be compared
        // as if they were a real time.
        const bool second = (gShiftClickSeconds || gShiftClickMicros) &&
                            IIntuition->DoubleClick(gShiftClickSeconds, gShiftClickMicros, s, m);
        // A completed pair clears the time, so of three quick clicks the third counts as a new
        // first one.
        gShiftClickSeconds = second ? 0 : s;
        gShiftClickMicros = second ? 0 : m;
        // The superclass handles the first click before the signal below, so the cursor is already
        // on the clicked line when the window's task reacts. The second click keeps the gadget
        // active without reaching the superclass.
        const ULONG result = second ? ULONG(GMR_MEACTIVE) : IIntuition->IDoSuperMethodA(cl, o, msg);
        const Gadget *g = reinterpret_cast<Gadget *>(o);
        auto *d = static_cast<EditorData *>(INST_DATA(cl, o));
        // The dispatcher runs in Intuition's input context, so it only signals the window's task,
        // which changes the text itself. Mouse positions are relative to the gadget, and a signal
        // number of -1 means that none was available.
        if (d->iw && d->iw->toggleSignal >= 0 && in->gpi_Mouse.X >= 0 && in->gpi_Mouse.Y >= 0 &&
            in->gpi_Mouse.X < g->Width - 1 && in->gpi_Mouse.Y < g->Height - 1)
            IExec->Signal(d->iw->task, 1UL << d->iw->toggleSignal);
        return result;
    }
    default: return IIntuition->IDoSuperMethodA(cl, o, msg);
    }
}

} // namespace

// Makes a private class without a name, reached only through the returned pointer. The superclass
// must stay available as long as this class exists. Null means that it could not be created.
IClass *MakeToolTypesEditorClass(IClass *texteditor) {
    IClass *cl = IIntuition->MakeClass(nullptr, nullptr, texteditor, sizeof(EditorData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = EditorDispatch;
    return cl;
}

// The number is the menu item's user data, which is also its catalog number; numbers not handled
// here are ignored.
void ToolTypesMenu(InfoWindow *iw, ULONG number) {
    if (!iw->gadgets[21]) return;
    switch (number) {
    case 76: IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_ClearText, 0UL); break;
    case 77: {
        auto lines = SplitLines(EditorText(iw));
        std::vector<STRPTR> entries;
        // The entries point into the strings in "lines", so that vector must stay unchanged until
        // the sorted text has been put together.
        for (auto &l : lines) entries.push_back(l.data());
        SortToolTypes(0, ULONG(entries.size()), entries.data());
        std::string text;
        for (size_t k = 0; k < entries.size(); k++) text += std::string(entries[k]) + (k + 1 < entries.size() ? "\n" : "");
        SetEditorText(iw, text);
        break;
    }
    case 78: ChangeLines(iw, false, 1); break;
    case 79: ChangeLines(iw, false, 0); break;
    case 81: ChangeLines(iw, false, 2); break;
    // Reads the icon's own list again, which drops the edits in the editor and resets the option
    // gadgets too.
    case 80: ShowToolTypes(iw, iw->diskObject->do_ToolTypes); break;
    default: break;
    }
}

// Collects options and editor lines into a null-terminated list. List and texts share one block,
// handed out through storage, and freeing that block frees everything. On failure the result and
// storage are null and error is set; on success error is not touched.
STRPTR *BuildToolTypeList(InfoWindow *iw, STRPTR *storage, LONG *error) {
    *storage = nullptr;
    std::string text;
    if (iw->gadgets[21]) {
        auto *t = reinterpret_cast<STRPTR>(IIntuition->IDoMethod(iw->gadgets[21], GM_TEXTEDITOR_ExportText));
        // A failed export must not pass for an empty editor, or saving would wipe the icon's tool
        // types.
        if (!t) {
            *error = ERROR_NO_FREE_STORE;
            return nullptr;
        }
        text = t;
        IExec->FreeVec(t);
    }
    std::vector<std::string> entries;
    if (iw->gadgets[39]) {
        const ULONG from = GetGadget(iw, 24, CHOOSER_Selected);
        // Chooser entry 1 is CLI and 2 is REXX, the same numbers that ShowToolTypes sets; any
        // other choice writes no entry.
        if (from == 1 || from == 2) {
            entries.push_back(from == 1 ? "CLI" : "REXX");
            if (!GetGadget(iw, 25, GA_Selected)) entries.push_back("DONOTPROMPT");
        }
    }
    char option[17];
    if (iw->gadgets[19]) {
        // Zero is left out, since ShowToolTypes takes a missing TOOLPRI as 0. The start priority
        // below follows the same rule.
        if (LONG pri = LONG(GetGadget(iw, 19, INTEGER_Number))) {
            snprintf(option, sizeof option, "TOOLPRI=%ld", long(pri));
            entries.push_back(option);
        }
    }
    if (iw->gadgets[44]) {
        if (LONG pri = LONG(GetGadget(iw, 23, INTEGER_Number))) {
            snprintf(option, sizeof option, "STARTPRI=%ld", long(pri));
            entries.push_back(option);
        }
    }
    if (iw->gadgets[45]) {
        // DONOTWAIT and WAIT exclude each other here, so a saved list never gets both from the
        // gadgets.
        if (!GetGadget(iw, 27, GA_Selected)) entries.push_back("DONOTWAIT");
        else if (iw->gadgets[26]) {
            if (LONG wait = LONG(GetGadget(iw, 26, INTEGER_Number))) {
                snprintf(option, sizeof option, "WAIT=%ld", long(wait));
                entries.push_back(option);
            }
        }
    }
    // SplitLines returns one empty line for empty text, so without this test an empty editor would
    // add an empty tool type.
    if (!text.empty())
        for (auto &l : SplitLines(text)) entries.push_back(l);
    // One block: the pointers, then the texts.
    size_t bytes = (entries.size() + 1) * sizeof(STRPTR);
    for (auto &e : entries) bytes += e.size() + 1;
    auto *block = static_cast<UBYTE *>(IExec->AllocVec(bytes, MEMF_ANY));
    if (!block) {
        *error = ERROR_NO_FREE_STORE;
        return nullptr;
    }
    auto *list = reinterpret_cast<STRPTR *>(block);
    // The pointers come first so that they keep the alignment of the block; the texts need none.
    char *texts = reinterpret_cast<char *>(block + (entries.size() + 1) * sizeof(STRPTR));
    for (size_t k = 0; k < entries.size(); k++) {
        list[k] = texts;
        memcpy(texts, entries[k].c_str(), entries[k].size() + 1);
        texts += entries[k].size() + 1;
    }
    // With no entries at all the list consists of this null alone, which differs from the null
    // result that reports a failure.
    list[entries.size()] = nullptr;
    *storage = reinterpret_cast<STRPTR>(block);
    return list;
}

} // namespace iconinfo
