/*
 * Sends and receives command messages through one message port, tracking each message until it is
 * answered. sendMsg builds a line, sendMsgString delivers it and files the holder in sent_ under
 * the message's address. processNewMsgs is the one place that empties an open port: replies go to
 * takeReply, which marks the matching holder, and commands go on the unread list. receiveMsg moves
 * the oldest of these to the unacknowledged list, which acknowledge takes it off. create must
 * succeed before any transfer, and close settles both lists and the outstanding replies before the
 * port goes.
 */
#include "trexx.h"
#include "../base/exception.h"
#include <cstdio>
#include <cstring>
#include <dos/dos.h>
#include <exec/nodes.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/rexxsyslib.h>

namespace classlib {

namespace {

constexpr uint32_t kCommandCode = RXCOMM;
// The top byte holds the command code and the lower bits the modifiers, so a command sent with
// RXFF_RESULT still compares equal to RXCOMM once masked.
constexpr uint32_t kActionCodeMask = 0xFF000000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A reply is the very message block that was sent, so its address is enough to find the holder
// again.
int32_t KeyOf(const RexxMsg *msg) { return int32_t(reinterpret_cast<uintptr_t>(msg)); }

} // namespace

// ---- messages ----

trexxMsgBase::~trexxMsgBase() {
    EString::Dispose(command_);
    EString::Dispose(parameters_);
}

// Cuts the line into a first word and the rest, without the blanks between them. The line "My Cmd"
// a b, quotes included, gives My Cmd and a b; open file x gives open and file x. With no closing
// quote the whole remainder is the command and the parameters are empty. A missing line gives two
// empty strings.
void trexxMsgBase::parseCommand() {
    const char *text = msg_ && msg_->rm_Args[0] ? msg_->rm_Args[0] : "";
    while (IsBlank(*text)) ++text;
    const char *word = text, *wordEnd, *rest;
    if (*text == '"') {
        word = text + 1;
        const char *quote = strchr(word, '"');
        wordEnd = quote ? quote : word + strlen(word);
        rest = quote ? quote + 1 : wordEnd;
    } else {
        const char *space = strchr(word, ' ');
        wordEnd = space ? space : word + strlen(word);
        rest = wordEnd;
    }
    while (IsBlank(*rest)) ++rest;
    // Both strings are replaced together, so the old ones go first and a repeated parse does not
    // leak.
    EString::Dispose(command_);
    EString::Dispose(parameters_);
    command_ = EString::Of(word, wordEnd - word);
    parameters_ = EString::Of(rest);
}

const EString *trexxMsgBase::infoCommand() {
    if (!command_) parseCommand();
    return command_;
}

const EString *trexxMsgBase::infoParameters() {
    if (!parameters_) parseCommand();
    return parameters_;
}

void trexxMsgSent::initMsg(trexxComm *comm, RexxMsg *msg) {
    bind(comm, msg);
    replied_ = false;
}

trexxMsgSent::~trexxMsgSent() {
    try {
        // Until the reply is in, the receiver may still read the message and its argument, so they
        // are not freed before the wait. Exceptions are swallowed because none may leave a
        // destructor.
        if (!replied_ && comm_ && comm_->isOpen()) waitForReply();
    } catch (...) {
    }
    if (!msg_) return;
    // Result2 is a string to free only when a result was requested and the primary code is 0; with
    // any other primary code it is an error number, not a pointer.
    if ((msg_->rm_Action & RXFF_RESULT) && msg_->rm_Result1 == 0 && msg_->rm_Result2)
        IRexxSys->DeleteArgstring(reinterpret_cast<STRPTR>(msg_->rm_Result2));
    if (msg_->rm_Args[0]) IRexxSys->DeleteArgstring(msg_->rm_Args[0]);
    IRexxSys->DeleteRexxMsg(msg_);
}

// Mode 2 also returns for a queued command or for the reply to another message, hence the loop on
// this message's own flag.
void trexxMsgSent::waitForReply() {
    while (!replied_) comm_->processNewMsgs(2);
}

bool trexxMsgSent::waitForReplyWithin(uint32_t ticks) {
    // The check comes before the limit, so 0 ticks still polls once and 3 ticks means up to four
    // checks with three delays between them.
    for (uint32_t waited = 0;; ++waited) {
        if (checkForReply()) return true;
        if (waited >= ticks) return false;
        IDOS->Delay(1);
        // SetSignal reads and clears the break signal in one step, so one Ctrl-C is reported once.
        if (IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) Raise("BRK");
    }
}

bool trexxMsgSent::checkForReply() {
    if (!replied_) comm_->processNewMsgs(0);
    return replied_;
}

trexxMsgSent::ReturnCode trexxMsgSent::infoReturnCode() const {
    int32_t primary = msg_->rm_Result1;
    // With primary 0, Result2 may hold a string address, so 0 is reported instead of passing it
    // off as an error code.
    return {primary, primary ? int32_t(msg_->rm_Result2) : 0};
}

const char *trexxMsgSent::infoReturnString() const {
    return msg_->rm_Result1 == 0 ? reinterpret_cast<const char *>(msg_->rm_Result2) : nullptr;
}

void trexxMsgReceived::initMsg(trexxComm *comm, RexxMsg *msg) {
    bind(comm, msg);
    unreadPrev_ = unreadNext_ = unackPrev_ = unackNext_ = nullptr;
    acknowledged_ = false;
    unread_ = false;
}

const EString *trexxMsgReceived::infoCommand() {
    // After the reply the message belongs to its sender again and its text may be gone, so it must
    // not be parsed any more.
    if (acknowledged_) RaiseMethod("EMU", "trexxMsgReceived", "infoCommand", "message has been acknowledged");
    return trexxMsgBase::infoCommand();
}

const EString *trexxMsgReceived::infoParameters() {
    if (acknowledged_) RaiseMethod("EMU", "trexxMsgReceived", "infoParameters", "message has been acknowledged");
    return trexxMsgBase::infoParameters();
}

void trexxMsgReceived::acknowledge(int32_t returnCode, const char *returnString) {
    // The arguments and state are checked before anything changes, so a refused call leaves the
    // message open for a correct one.
    if (returnCode > 0 && returnString)
        RaiseMethod("EMU", "trexxMsgReceived", "acknowledge", "returnString specified, despite returnCode>0");
    if (returnCode < 0) RaiseMethod("EMU", "trexxMsgReceived", "acknowledge", "returnCode<0 which is invalid");
    if (acknowledged_) RaiseMethod("EMU", "trexxMsgReceived", "acknowledge", "message has already been acknowledged");
    acknowledged_ = true;
    // A sender that asked for no result does not expect a string in Result2 and would not free it.
    if (!(msg_->rm_Action & RXFF_RESULT)) returnString = nullptr;
    msg_->rm_Result1 = returnCode;
    // The result carries exactly its characters; the library adds the closing zero.
    msg_->rm_Result2 = returnString ? LONG(reinterpret_cast<uintptr_t>(
                                          IRexxSys->CreateArgstring(returnString, ULONG(strlen(returnString)))))
                                    : 0;
    // From here the sender may free the message, so only this object's own links are touched
    // afterwards.
    IExec->ReplyMsg(&msg_->rm_Node);
    if (comm_) comm_->unlinkUnacknowledged(this);
}

trexxMsgReceived::~trexxMsgReceived() {
    try {
        // An unread message sits on the port's unread list, which would otherwise keep a pointer
        // to the deleted object.
        if (unread_ && comm_) {
            comm_->unlinkUnread(this);
        } else if (!acknowledged_ && comm_ && comm_->isOpen()) {
            acknowledge(0, nullptr);
        }
    } catch (...) {
    }
}

// ---- the port ----

trexxComm::~trexxComm() {
    try {
        if (port_) close();
    } catch (...) {
    }
}

void trexxComm::requireOpen(const char *method) const {
    if (!port_) RaiseMethod("EMU", "trexxComm", method, "port not open");
}

// Failing to get the library or the port is reported in the result; calling this on an open port
// raises instead.
trexxComm::Opened trexxComm::create(const char *portName, int8_t priority, const char *extension) {
    if (port_) RaiseMethod("EMU", "trexxComm", "new", "port already open");
    if (!IRexxSys) return {false, "failed to open rexxsyslib.library"};
    // The port's node points at the name rather than holding it, so the port needs a copy that
    // lives as long as it does.
    StringPtr name = portName ? CopyString(portName) : nullptr;
    MsgPort *port = nullptr;
    if (!name) {
        port = IExec->CreateMsgPort();
    } else {
        // Task switching stays off from the search to AddPort, so no other task can add a port of
        // the same name in between.
        IExec->Forbid();
        if (!IExec->FindPort(name->text())) {
            port = IExec->CreateMsgPort();
            if (port) {
                port->mp_Node.ln_Name = name->data();
                port->mp_Node.ln_Pri = priority;
                IExec->AddPort(port);
            }
        }
        IExec->Permit();
    }
    // A name already in use ends here too, since no port was made in that case.
    if (!port) return {false, "failed to create port"};
    port_ = port;
    portName_ = std::move(name);
    outstanding_ = 0;
    sent_ = new cNumberSpace;
    sent_->create(false);
    extension_ = extension;
    return {true, nullptr};
}

bool trexxComm::portExists(const char *portName) const {
    if (!portName) RaiseMethod("EMU", "trexxComm", "portExists", "portName=NILA");
    return IExec->FindPort(portName) != nullptr;
}

uint32_t trexxComm::infoSignalMask() const {
    requireOpen("infoSignalMask");
    // Turns the signal number into a mask that a caller can combine with others in one Wait;
    // signal 20 gives 0x100000.
    return uint32_t(1) << port_->mp_SigBit;
}

trexxMsgSent *trexxComm::sendMsg(const char *portName, const char *command, const char *parameters,
                                 uint32_t modifiers) {
    requireOpen("sendMsg");
    if (!command) RaiseMethod("EMU", "trexxComm", "sendMsg", "command=NILA");
    // Room for the command, a blank with the parameters, and two quotes. For my cmd and a this is
    // 6 + 2 + 2 = 10, the exact length of the quoted line.
    size_t length = strlen(command) + (parameters ? strlen(parameters) + 1 : 0) + 2;
    StringPtr line = NewString(long(length));
    // Without quotes parseCommand at a receiver would end the command word at its first space.
    bool quote = strchr(command, ' ') && command[0] != '"';
    if (quote) line->append("\"");
    line->append(command);
    if (quote) line->append("\"");
    if (parameters) {
        line->append(" ");
        line->append(parameters);
    }
    return sendMsgString(portName, line->text(), modifiers, uint32_t(line->length()));
}

trexxMsgSent *trexxComm::sendMsgString(const char *portName, const char *commandString, uint32_t modifiers,
                                       uint32_t length) {
    requireOpen("sendMsgString");
    if (!portName) RaiseMethod("EMU", "trexxComm", "sendMsgString", "portName=NILA");
    if (!commandString) RaiseMethod("EMU", "trexxComm", "sendMsgString", "commandString=NILA");
    size_t textLength = strlen(commandString);
    // The length can shorten the text but never reach past its end: for a text of 5, both 0 and 9
    // become 5.
    if (length == 0 || length > textLength) length = uint32_t(textLength);
    RexxMsg *msg = IRexxSys->CreateRexxMsg(port_, extension_, portName_ ? portName_->text() : nullptr);
    if (!msg) return nullptr;
    STRPTR argument = IRexxSys->CreateArgstring(commandString, length);
    if (!argument) {
        IRexxSys->DeleteRexxMsg(msg);
        return nullptr;
    }
    trexxMsgSent *sent = nullptr;
    try {
        sent = new trexxMsgSent;
    } catch (...) {
        IRexxSys->DeleteArgstring(argument);
        IRexxSys->DeleteRexxMsg(msg);
        throw;
    }
    try {
        sent->initMsg(this, msg);
        // Once bound and stored here, message and argument are freed by the holder's destructor,
        // so the exits below just delete the holder.
        msg->rm_Args[0] = argument;
        msg->rm_Action = LONG(kCommandCode | modifiers);
        bool delivered = false;
        // With task switching off, the port found cannot be removed before the message is put on
        // it.
        IExec->Forbid();
        if (MsgPort *target = IExec->FindPort(portName)) {
            IExec->PutMsg(target, &msg->rm_Node);
            delivered = true;
        } else {
            // Nobody will answer an undelivered message; without this mark, deleting the holder
            // would wait for a reply for ever.
            sent->replied_ = true;
        }
        IExec->Permit();
        if (!delivered) {
            delete sent;
            return nullptr;
        }
        // Even an instant reply finds its holder filed: it stays queued at the port until this
        // task runs processNewMsgs.
        ++outstanding_;
        sent_->set(KeyOf(msg), sent, false);
        return sent;
    } catch (...) {
        sent->replied_ = true;  // nothing to wait for: the holder goes with the exception
        delete sent;
        throw;
    }
}

void trexxComm::takeReply(RexxMsg *msg) {
    --outstanding_;
    auto *sent = static_cast<trexxMsgSent *>(sent_->get(KeyOf(msg), true));
    if (!sent) RaiseMethod("BUG", "trexxComm", "processNewMsgs", "unknown rexxmsg");
    // Set before the possible delete below, whose destructor would otherwise wait for a reply that
    // has just been taken.
    sent->replied_ = true;
    if (sent->abandoned_) {
        // Both counters drop for an abandoned message, which keeps abandoned_ a part of
        // outstanding_, as close relies on.
        --abandoned_;
        delete sent;
    }
}

void trexxComm::abandon(trexxMsgSent *msg) {
    if (!msg) return;
    if (msg->comm_ != this) RaiseMethod("EMU", "trexxComm", "abandon", "message was not sent from this port");
    if (msg->abandoned_) RaiseMethod("EMU", "trexxComm", "abandon", "message has already been abandoned");
    if (msg->replied_) {
        delete msg;
        return;
    }
    // The holder stays filed in sent_, so takeReply can still find and delete it, while the count
    // tells close not to wait for it.
    msg->abandoned_ = true;
    ++abandoned_;
}

// New messages go in at the head and receiveMsg takes from the tail: after A, B and C arrive the
// head is C, the tail is A, and A is handed out first.
void trexxComm::queueUnread(trexxMsgReceived *msg) {
    msg->unread_ = true;
    msg->unreadNext_ = unreadHead_;
    msg->unreadPrev_ = nullptr;
    if (unreadHead_) unreadHead_->unreadPrev_ = msg;
    unreadHead_ = msg;
    if (!unreadTail_) unreadTail_ = msg;
}

void trexxComm::processNewMsgs(int mode) {
    requireOpen("processNewMsgs");
    const uint32_t mask = uint32_t(1) << port_->mp_SigBit;
    bool kept = false, gotReply = false;
    for (;;) {
        // Everything waiting is taken, so that no message sits behind a spent signal.
        while (Message *m = IExec->GetMsg(port_)) {
            auto *msg = reinterpret_cast<RexxMsg *>(m);
            if (m->mn_Node.ln_Type == NT_REPLYMSG) {
                takeReply(msg);
                gotReply = true;
            } else if (m->mn_Node.ln_Type == NT_MESSAGE && (uint32_t(msg->rm_Action) & kActionCodeMask) == kCommandCode) {
                auto *received = new trexxMsgReceived;
                received->initMsg(this, msg);
                queueUnread(received);
                kept = true;
            } else if (m->mn_Node.ln_Type == NT_MESSAGE) {
                // Not a command: refused, so its sender does not wait for ever.
                msg->rm_Result1 = RC_FATAL;
                msg->rm_Result2 = 0;
                IExec->ReplyMsg(m);
            }
        }
        // Decided once the port is empty. A queued command ends every mode, a reply ends only mode
        // 2, so mode 1 goes on waiting after mere replies.
        if (kept || mode == 0 || (mode == 2 && gotReply)) return;
        // The signal may still be set from messages taken above; Wait then returns at once, the
        // loop finds the port empty and waits again.
        if (IExec->Wait(mask | SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) Raise("BRK");
    }
}

trexxMsgReceived *trexxComm::receiveMsg(bool noWait) {
    requireOpen("receiveMsg");
    // With a command already queued or noWait set, new arrivals are collected without blocking;
    // otherwise this returns only when a command is queued.
    processNewMsgs(unreadTail_ || noWait ? 0 : 1);
    trexxMsgReceived *msg = unreadTail_;
    if (!msg) return nullptr;
    if (unreadHead_ == msg) {
        unreadHead_ = unreadTail_ = nullptr;
    } else {
        if (!msg->unreadPrev_) RaiseMethod("BUG", "trexxComm", "receiveMsg", "tail.prev=NIL");
        if (msg->unreadNext_) RaiseMethod("BUG", "trexxComm", "receiveMsg", "tail.next<>NIL");
        unreadTail_ = msg->unreadPrev_;
        unreadTail_->unreadNext_ = nullptr;
        msg->unreadPrev_ = nullptr;
    }
    if (msg->unreadPrev_) RaiseMethod("BUG", "trexxComm", "receiveMsg", "msg.prev<>NIL");
    if (msg->unreadNext_) RaiseMethod("BUG", "trexxComm", "receiveMsg", "msg.next<>NIL");
    msg->unread_ = false;
    // Handed out but unanswered messages stay on a second list, so that close can still answer
    // them if the caller has not.
    msg->unackPrev_ = nullptr;
    msg->unackNext_ = unackHead_;
    if (unackHead_) unackHead_->unackPrev_ = msg;
    unackHead_ = msg;
    if (!unackTail_) unackTail_ = msg;
    return msg;
}

// Closes the gap on each side, moving the tail or head pointer when the message was at that end. A
// message on no list has null links and is neither end, so nothing changes; acknowledge depends on
// this when close answers unread messages.
void trexxComm::unlinkUnacknowledged(trexxMsgReceived *msg) {
    if (msg->unackNext_) {
        msg->unackNext_->unackPrev_ = msg->unackPrev_;
    } else if (unackTail_ == msg) {
        unackTail_ = msg->unackPrev_;
    } else if (msg->unackPrev_) {
        printf("BUG: trexxMsgRecevied.acknowledge(); mismatch between unack next & tail pointers\n");
    }
    if (msg->unackPrev_) {
        msg->unackPrev_->unackNext_ = msg->unackNext_;
    } else if (unackHead_ == msg) {
        unackHead_ = msg->unackNext_;
    } else if (msg->unackNext_) {
        printf("BUG: trexxMsgRecevied.acknowledge(); mismatch between unack prev & head pointers\n");
    }
    msg->unackPrev_ = msg->unackNext_ = nullptr;
}

void trexxComm::unlinkUnread(trexxMsgReceived *msg) {
    if (msg->unreadNext_) {
        msg->unreadNext_->unreadPrev_ = msg->unreadPrev_;
    } else if (unreadTail_ == msg) {
        unreadTail_ = msg->unreadPrev_;
    } else if (msg->unreadPrev_) {
        printf("BUG: trexxMsgRecevied.end(); mismatch between next, prev & tail pointers\n");
    }
    if (msg->unreadPrev_) {
        msg->unreadPrev_->unreadNext_ = msg->unreadNext_;
    } else if (unreadHead_ == msg) {
        unreadHead_ = msg->unreadNext_;
    } else if (msg->unreadNext_) {
        printf("BUG: trexxMsgRecevied.end(); mismatch between prev, next & head pointers\n");
    }
    msg->unreadPrev_ = msg->unreadNext_ = nullptr;
    msg->unread_ = false;
}

void trexxComm::close() {
    requireOpen("close");
    // Leaving the public list comes first, so that no new sender finds the port by name while the
    // waiting ones are served.
    if (portName_) IExec->RemPort(port_);
    while (outstanding_ > abandoned_) processNewMsgs(2);
    processNewMsgs(0);  // late replies that are in already
    while (trexxMsgReceived *msg = unreadHead_) {
        // Unlinking clears unread_, and acknowledging sets the other flag, so the destructor that
        // follows has nothing left to do.
        unlinkUnread(msg);
        msg->acknowledge(0, nullptr);
        delete msg;
    }
    for (trexxMsgReceived *msg = unackHead_; msg;) {
        // acknowledge unlinks the message and clears its links, so the successor is read
        // beforehand. These objects are not deleted, as their holders still own them.
        trexxMsgReceived *next = msg->unackNext_;
        msg->acknowledge(0, nullptr);
        msg = next;
    }
    MsgPort *port = port_;
    // isOpen is false from here on, so a destructor run later does not try to wait on this port.
    port_ = nullptr;
    if (abandoned_ > 0) {
        // Still held by a receiver that may answer any time: the port, its name, the
        // messages and their table stay allocated for good; arrivals only queue.
        port->mp_Flags = (port->mp_Flags & ~PF_ACTION) | PA_IGNORE;
        port->mp_SigTask = nullptr;
        (void)portName_.release();
        // The pointers are dropped without freeing, which leaves this object ready for another
        // create.
        sent_ = nullptr;
        abandoned_ = outstanding_ = 0;
        return;
    }
    // A port must be empty before it is deleted; commands found here are replied so that their
    // senders get them back.
    while (Message *m = IExec->GetMsg(port)) {
        printf("BUG: trexxComm.close(); a message was unexpectedly received\n");
        if (m->mn_Node.ln_Type == NT_MESSAGE) {
            IExec->ReplyMsg(m);
        } else if (m->mn_Node.ln_Type == NT_REPLYMSG) {
            if (auto *sent = static_cast<trexxMsgSent *>(sent_->get(KeyOf(reinterpret_cast<RexxMsg *>(m)), true))) {
                sent->replied_ = true;
                delete sent;
            }
        }
    }
    IExec->DeleteMsgPort(port);
    delete sent_;
    sent_ = nullptr;
    // The name goes after the port, whose node pointed at it.
    portName_.reset();
}

} // namespace classlib
