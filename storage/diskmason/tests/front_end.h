#ifndef DISKMASON_TESTS_FRONT_END_H
#define DISKMASON_TESTS_FRONT_END_H
// A front end as the partitioning program is one: it finds the engine's port by name,
// builds requests in its own memory, sends them and reads the answers in place. And the
// engine itself, started as the platform starts programs, from a shell command line.
#include <system_fixture.h>
#include <diskmason/protocol.h>
#include <proto/dos.h>
#include <string>
#include <vector>

class FrontEnd {
public:
    FrontEnd();
    ~FrontEnd();
    FrontEnd(const FrontEnd &) = delete;
    FrontEnd &operator=(const FrontEnd &) = delete;

    // A request in the front end's memory: length 72, the magic, the reply port, the
    // command; the result word preset to kUnset.
    DM_MSG *New(ULONG command, ULONG handle = 0);
    // Sends and waits for the answer; the result word.
    ULONG Send(DM_MSG *msg);
    // Sends without waiting (requests queue in the engine's port).
    void Post(DM_MSG *msg);
    // The next answer, waiting for it; none when nothing comes back within the wait.
    Message *NextReply();
    bool Replied(const DM_MSG *msg) const { return msg->dm_Message.mn_Node.ln_Type == NT_REPLYMSG; }
    MsgPort *ReplyPort() const { return reply_; }
    // Frees every request made so far.
    void Clear();

    static constexpr ULONG kUnset = 0xDEADBEEF;

private:
    MsgPort *reply_ = nullptr;
    std::vector<DM_MSG *> made_;
};

// The engine run from a shell command line in a process of its own, its output going to
// a file of RAM:.
class EngineProcess {
public:
    // Starts "diskmason <arguments>" and waits until its port is up or it has ended.
    bool Start(const std::string &arguments = "");
    // Waits for the end of the run; its return code.
    LONG WaitEnd();
    bool Running() const;
    std::string Output() const;
    // A run of the command line on the calling process, to its end.
    static LONG RunToEnd(const std::string &arguments, std::string *output);

private:
    bool started_ = false;
};

std::string ReadHostFile(const std::string &path);

#endif
