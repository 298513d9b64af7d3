#ifndef LAUNCHER_LIB_TREXX_H
#define LAUNCHER_LIB_TREXX_H
// TRexx messaging in object form. A trexxComm owns one message port: it sends command
// lines to other programs' public ports (each a trexxMsgSent, alive until its reply came
// and its holder deletes it) and takes the commands sent to it (each a trexxMsgReceived,
// handed out oldest first, acknowledged once, then deleted by its holder). Everything runs
// on the task that owns the port; the program opens rexxsyslib.library (IRexxSys).
#include "../base/class_base.h"
#include "../base/estring.h"
#include "../base/number_space.h"
#include <cstdint>
#include <exec/ports.h>
#include <rexx/storage.h>

namespace classlib {

class trexxComm;

class trexxMsgBase : public class_base {
public:
    CLASSLIB_CLASS(trexxMsgBase, class_base)
    ~trexxMsgBase() override;
    // The command word and its parameters, split from the command line on first use;
    // the message's own strings.
    virtual const EString *infoCommand();
    virtual const EString *infoParameters();
    RexxMsg *infoRexxMsg() const { return msg_; }

protected:
    trexxMsgBase() = default;
    virtual void parseCommand();
    void bind(trexxComm *comm, RexxMsg *msg) { comm_ = comm, msg_ = msg; }

    trexxComm *comm_ = nullptr;
    RexxMsg *msg_ = nullptr;

private:
    EString *command_ = nullptr;
    EString *parameters_ = nullptr;
};

class trexxMsgSent : public trexxMsgBase {
public:
    CLASSLIB_CLASS(trexxMsgSent, trexxMsgBase)
    trexxMsgSent() = default;
    // Waits for the reply when it has not come, then frees the message and its strings.
    ~trexxMsgSent() override;

    virtual void initMsg(trexxComm *comm, RexxMsg *msg);
    virtual void waitForReply();
    // Waits at most ticks fiftieths of a second, testing Ctrl-C ("BRK") at every pass;
    // false when the reply has not come by then.
    virtual bool waitForReplyWithin(uint32_t ticks);
    // Never waits.
    virtual bool checkForReply();
    struct ReturnCode {
        int32_t primary;
        int32_t secondary;  // the error code when primary is not 0, else 0
    };
    virtual ReturnCode infoReturnCode() const;
    // The result text when the primary result is 0; NIL otherwise or when none came.
    virtual const char *infoReturnString() const;
    bool infoReplied() const { return replied_; }

private:
    friend class trexxComm;
    bool replied_ = false;
    bool abandoned_ = false;  // owned by its port until the late reply comes
};

class trexxMsgReceived : public trexxMsgBase {
public:
    CLASSLIB_CLASS(trexxMsgReceived, trexxMsgBase)
    trexxMsgReceived() = default;
    // One still queued on its port is unlinked there; one handed out and never
    // acknowledged is acknowledged with 0 first, so that its sender is not left waiting.
    ~trexxMsgReceived() override;

    const EString *infoCommand() override;
    const EString *infoParameters() override;
    virtual void initMsg(trexxComm *comm, RexxMsg *msg);
    // Replies: a return string only with return code 0, and only when the sender asked
    // for a result.
    virtual void acknowledge(int32_t returnCode, const char *returnString);
    bool infoAcknowledged() const { return acknowledged_; }

private:
    friend class trexxComm;
    trexxMsgReceived *unreadPrev_ = nullptr;  // toward the newer end
    trexxMsgReceived *unreadNext_ = nullptr;  // toward the older end
    trexxMsgReceived *unackPrev_ = nullptr;
    trexxMsgReceived *unackNext_ = nullptr;
    bool acknowledged_ = false;
    bool unread_ = false;
};

class trexxComm : public class_base {
public:
    CLASSLIB_CLASS(trexxComm, class_base)
    static constexpr uint32_t kResultRequested = RXFF_RESULT;

    trexxComm() = default;
    ~trexxComm() override;

    virtual void init() {}
    struct Opened {
        bool success;
        const char *failure;  // NIL on success
    };
    // portName NIL makes a private port; otherwise a public one, refused when that name
    // is taken. extension goes to every message sent (NIL: the platform's default) and
    // is referenced, not copied.
    virtual Opened create(const char *portName, int8_t priority, const char *extension);
    // Waits for every reply still out but the abandoned ones, acknowledges what it still
    // holds with 0. While an abandoned message is still held by its receiver, the port is
    // taken off the public list and left allocated (set to ignore arrivals), so that the
    // late reply never lands in freed memory.
    virtual void close();
    virtual bool isOpen() const { return port_ != nullptr; }
    // May be out of date at once: nothing is held while asking.
    virtual bool portExists(const char *portName) const;
    // length 0: the length of the text. NIL when no such port exists or a message could
    // not be made; nothing stays allocated then.
    virtual trexxMsgSent *sendMsgString(const char *portName, const char *commandString, uint32_t modifiers,
                                        uint32_t length);
    // A command holding a blank is quoted unless it starts with a quote already.
    virtual trexxMsgSent *sendMsg(const char *portName, const char *command, const char *parameters,
                                  uint32_t modifiers);
    // 0: take what is there; 1: wait until a command is queued; 2: until a command is
    // queued or a reply came. Ctrl-C during a wait raises "BRK".
    virtual void processNewMsgs(int mode);
    // The oldest command not handed out yet; the caller acknowledges and deletes it.
    virtual trexxMsgReceived *receiveMsg(bool noWait);
    virtual uint32_t infoSignalMask() const;
    // Lets go of a sent message whose holder will not wait any longer: a replied one is
    // deleted at once; otherwise the port keeps it and deletes it when its reply comes.
    // The holder must not touch it again.
    virtual void abandon(trexxMsgSent *msg);

    int32_t infoOutstanding() const { return outstanding_; }
    int32_t infoAbandoned() const { return abandoned_; }

private:
    friend class trexxMsgReceived;
    void requireOpen(const char *method) const;
    void queueUnread(trexxMsgReceived *msg);
    void unlinkUnread(trexxMsgReceived *msg);
    void unlinkUnacknowledged(trexxMsgReceived *msg);
    void takeReply(RexxMsg *msg);

    MsgPort *port_ = nullptr;
    int32_t outstanding_ = 0;
    int32_t abandoned_ = 0;  // of outstanding_
    cNumberSpace *sent_ = nullptr;
    const char *extension_ = nullptr;
    StringPtr portName_;
    trexxMsgReceived *unreadHead_ = nullptr, *unreadTail_ = nullptr;
    trexxMsgReceived *unackHead_ = nullptr, *unackTail_ = nullptr;
};

} // namespace classlib

#endif
