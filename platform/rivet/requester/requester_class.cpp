// "requester.class": a message requester (buttons "A|B|C") or a requester that asks for
// a text or a number, opened modally with RM_OPENREQ. Requesters never wait for a
// person here: a message requester is the window system's easy requester (answered by
// the scripted responder), a text or number requester takes the next scripted choice of
// kind "string" (its text) and is logged with its title, body, buttons and, for hidden
// input, "hidden". Buttons answer 1, 2 ... from the left and 0 for the rightmost.
#include "../frame/rivet_module.h"
#include "../frame/rivet_draw.h"
#include <classes/requester.h>
#include <tavro/requesters.h>
#include <tavro/tagwalk.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tavro::rivet {
namespace {

// Attributes are gathered as plain values and pointers, and nothing is shown until RM_OPENREQ
// arrives. That method takes in its own tags, formats the body and then branches: REQTYPE_INFO
// goes to OpenMessage, the other types to OpenAsking. The answer is both returned and kept for
// REQ_ReturnCode. Strings, arguments and the text buffer stay the program's, so they must be valid
// when the requester opens.
struct RequesterData {
    ULONG type, image, charSet;
    const char *title, *body, *gadgets;
    const ULONG *args;
    char *buffer;
    ULONG maxChars;
    BOOL invisible;
    LONG number, minimum, maximum;
    LONG answer;
};

void Set(RequesterData *d, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case REQ_Type: d->type = v; break;
        case REQ_TitleText: d->title = reinterpret_cast<const char *>(v); break;
        case REQ_BodyText: d->body = reinterpret_cast<const char *>(v); break;
        case REQ_GadgetText: d->gadgets = reinterpret_cast<const char *>(v); break;
        case REQ_VarArgs: d->args = reinterpret_cast<const ULONG *>(v); break;
        case REQ_Image: d->image = v; break;
        case REQ_CharSet: d->charSet = v; break;
        case REQS_Buffer: d->buffer = reinterpret_cast<char *>(v); break;
        case REQS_MaxChars: d->maxChars = v; break;
        case REQS_Invisible: d->invisible = v != 0; break;
        // A true value replaces the type and a false one leaves it alone, so a REQ_Type later in
        // the same tags overrides this.
        case REQS_AllowEmpty: if (v) d->type = REQTYPE_STRINGEMPTY; break;
        case REQI_Number: d->number = LONG(v); break;
        case REQI_Minimum: d->minimum = LONG(v); break;
        case REQI_Maximum: d->maximum = LONG(v); break;
        default: break;
        }
    }
}

LONG OpenMessage(RequesterData *d, const std::string &body, Window *w, Screen *s) {
    Screen *locked = nullptr;
    // With neither a window nor a screen given, the default public screen is locked. The separate
    // pointer records that the lock is ours, so a caller's screen is never unlocked below.
    if (!w && !s) s = locked = IIntuition->LockPubScreen(nullptr);
    // The body has already been formatted, so it is passed as the argument of "%s"; used as the
    // format itself, a percent sign in it would be read as a placeholder.
    EasyStruct es{sizeof(EasyStruct), 0, reinterpret_cast<CONST_STRPTR>(d->title), reinterpret_cast<CONST_STRPTR>("%s"),
                  reinterpret_cast<CONST_STRPTR>(d->gadgets ? d->gadgets : "OK"), w ? nullptr : s, nullptr};
    ULONG args[] = {reinterpret_cast<ULONG>(body.c_str())};
    const LONG answer = IIntuition->EasyRequestArgs(w, &es, nullptr, args);
    if (locked) IIntuition->UnlockPubScreen(nullptr, locked);
    return answer;
}

// The rightmost button (0) cancels; any other takes the text.
LONG OpenAsking(RequesterData *d, const std::string &body) {
    const std::string gadgets = d->gadgets ? d->gadgets : "_OK|_Cancel";
    // For a body "Name?" with default buttons and hidden input the logged text is "Name?
    // [_OK|_Cancel] hidden".
    std::string text = body + " [" + gadgets + "]";
    if (d->invisible) text += " hidden";
    const RequesterChoice choice = AnswerChoiceRequester("string", d->title ? d->title : "", text);
    // A refusal leaves the buffer and the number as they were.
    if (!choice.accept) return 0;
    if (d->type == REQTYPE_INTEGER) {
        char *end = nullptr;
        const long v = strtol(choice.text.c_str(), &end, 10);
        // The whole text must be a decimal number: "12" passes, while "12x" stops at the x and,
        // like an empty text, is answered as a cancel.
        if (choice.text.empty() || (end && *end)) return 0;
        // Out-of-range numbers are pulled to the nearest limit rather than refused: 25 with limits
        // 1 and 10 is stored as 10. The minimum must not exceed the maximum.
        d->number = std::clamp<LONG>(LONG(v), d->minimum, d->maximum);
        return 1;
    }
    // An empty text counts as a cancel unless the type permits it.
    if (choice.text.empty() && d->type != REQTYPE_STRINGEMPTY) return 0;
    // The zero test also keeps maxChars - 1 from wrapping round. Without a buffer the text is
    // dropped, yet the answer is still 1.
    if (d->buffer && d->maxChars) {
        // maxChars includes the closing zero: a value of 8 stores up to 7 characters.
        const size_t n = std::min<size_t>(choice.text.size(), d->maxChars - 1);
        memcpy(d->buffer, choice.text.data(), n);
        d->buffer[n] = 0;
    }
    return 1;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    switch (msg->MethodID) {
    case OM_NEW:
        return NewWithAttrs(cl, o, msg, Set, [](RequesterData *d) {
            // The limits start as the full LONG range, so a number is kept as typed when the
            // program sets none; two limits of zero would turn every number into 0.
            d->minimum = LONG(0x80000000);
            d->maximum = 0x7FFFFFFF;
        });
    case OM_SET:
    case OM_UPDATE: Set(DataOf<RequesterData>(cl, o), AttrsOf(msg)); return Super(cl, o, msg);
    case OM_GET: {
        RequesterData *d = DataOf<RequesterData>(cl, o);
        switch (AttrOf(msg)) {
        case REQ_ReturnCode: Answer(msg, ULONG(d->answer)); return 1;
        case REQI_Number: Answer(msg, ULONG(d->number)); return 1;
        case REQS_Buffer: Answer(msg, reinterpret_cast<ULONG>(d->buffer)); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case RM_OPENREQ: {
        RequesterData *d = DataOf<RequesterData>(cl, o);
        auto *req = reinterpret_cast<orRequest *>(msg);
        // These tags are stored in the object, so they also hold for later openings.
        if (req->or_Attrs) Set(d, req->or_Attrs);
        // The body is formatted at each opening, so it uses the text and arguments in force at
        // that moment.
        const std::string body = FormatWords(d->body ? d->body : "", d->args);
        d->answer = d->type == REQTYPE_INFO ? OpenMessage(d, body, req->or_Window, req->or_Screen) : OpenAsking(d, body);
        return ULONG(d->answer);
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeRequesterClass() { return MakeRivetClass("requester.class", ROOTCLASS, sizeof(RequesterData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("requester.class", "$VER: requester.class 53.1 (27.12.2026)", tavro::rivet::MakeRequesterClass)
