// Message ports between tasks, public ports, and the software-interrupt and ignore kinds.
#include <system_fixture.h>
#include <cstring>

using tavro::testing::SystemTest;

namespace {

// Passes messages through ports and checks what their arrival does: wake a task, cause a software
// interrupt, or merely queue. In the first test a client task finds the tester's public port by
// name, sends a request and waits for the reply, then hands back the result in the tester's
// tc_UserData and signals it. The other tests need no second task.
class Ports : public SystemTest {};

struct Request {
    // Must stay first: the tester casts the Message pointer from WaitPort to Request.
    Message msg;
    ULONG value;
};

Task *gTester;

// Finds the public port by name, sends a request, waits for the reply, reports the answer.
void Client() {
    MsgPort *reply = IExec->CreateMsgPort();
    Request req{};
    req.msg.mn_ReplyPort = reply;
    req.msg.mn_Length = sizeof req;
    req.value = 20;
    // Forbid keeps the port from being removed by another task between finding it and putting the
    // message.
    IExec->Forbid();
    MsgPort *server = IExec->FindPort("test.server");
    if (server) IExec->PutMsg(server, &req.msg);
    IExec->Permit();
    if (server) {
        // WaitPort leaves the reply queued, so GetMsg has to take it off before the port is
        // deleted. The wait also keeps req, which is on this stack, alive while the server uses
        // it.
        IExec->WaitPort(reply);
        IExec->GetMsg(reply);
    }
    gTester->tc_UserData = reinterpret_cast<APTR>(server ? req.value : 0);
    IExec->DeleteMsgPort(reply);
    IExec->Signal(gTester, SIGBREAKF_CTRL_F);
}

TEST_F(Ports, AMessageToAPublicPortIsFoundByNameAndReplied) {
    gTester = IExec->FindTask(nullptr);
    MsgPort *port = IExec->CreateMsgPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->mp_SigTask, gTester);
    EXPECT_EQ(port->mp_Flags & PF_ACTION, PA_SIGNAL);
    port->mp_Node.ln_Name = const_cast<char *>("test.server");
    IExec->AddPort(port);
    // Clears a leftover signal that would end the later Wait before the client has stored its
    // result.
    IExec->SetSignal(0, SIGBREAKF_CTRL_F);
    ASSERT_NE(IExec->CreateTask("client", 0, reinterpret_cast<APTR>(Client), 8192, nullptr), nullptr);
    auto *req = reinterpret_cast<Request *>(IExec->WaitPort(port));
    EXPECT_EQ(req->msg.mn_Node.ln_Type, NT_MESSAGE);
    EXPECT_EQ(req->msg.mn_Length, sizeof(Request));
    EXPECT_EQ(IExec->GetMsg(port), &req->msg);
    EXPECT_EQ(IExec->GetMsg(port), nullptr);
    // 20 becomes 40 before the reply; after ReplyMsg the request is the client's again and may
    // vanish with its stack.
    req->value *= 2;
    IExec->ReplyMsg(&req->msg);
    IExec->Wait(SIGBREAKF_CTRL_F);
    EXPECT_EQ(gTester->tc_UserData, reinterpret_cast<APTR>(40));
    IExec->RemPort(port);
    EXPECT_EQ(IExec->FindPort("test.server"), nullptr);
    IExec->DeleteMsgPort(port);
}

ULONG gSoftRuns;
ULONG CountSoft(ExceptionContext *, ExecBase *, APTR data) {
    gSoftRuns++;
    auto *port = static_cast<MsgPort *>(data);
    // Empties the port, so one run can serve several messages.
    while (IExec->GetMsg(port)) {}
    return 0;
}

TEST_F(Ports, ASoftInterruptPortCausesItsInterruptAndAnIgnorePortOnlyQueues) {
    Interrupt soft{};
    soft.is_Node.ln_Type = NT_EXTINTERRUPT;
    soft.is_Code = reinterpret_cast<APTR>(CountSoft);
    MsgPort port{};
    port.mp_Node.ln_Type = NT_MSGPORT;
    port.mp_Flags = PA_SOFTINT;
    // For a PA_SOFTINT port this field holds the Interrupt to cause, not a task.
    port.mp_SigTask = &soft;
    soft.is_Data = &port;
    IExec->NewList(&port.mp_MsgList);
    Message a{}, b{};
    gSoftRuns = 0;
    IExec->PutMsg(&port, &a);
    EXPECT_EQ(gSoftRuns, 1u);
    EXPECT_TRUE(IsListEmpty(&port.mp_MsgList));
    // Caused twice while interrupts are off, it runs once when they come back.
    IExec->Disable();
    IExec->PutMsg(&port, &a);
    IExec->PutMsg(&port, &b);
    EXPECT_EQ(gSoftRuns, 1u);
    IExec->Enable();
    EXPECT_EQ(gSoftRuns, 2u);

    port.mp_Flags = PA_IGNORE;
    // SetSignal(0, 0) reads the signals without changing them, which shows below that PA_IGNORE
    // signals nobody.
    ULONG before = IExec->SetSignal(0, 0);
    IExec->PutMsg(&port, &a);
    EXPECT_EQ(gSoftRuns, 2u);
    EXPECT_EQ(IExec->SetSignal(0, 0), before);
    EXPECT_EQ(IExec->GetMsg(&port), &a);
}

TEST_F(Ports, AReplyWithoutAReplyPortMarksTheMessageFree) {
    // Zeroed, so mn_ReplyPort is null and there is no port to queue the reply on.
    Message m{};
    IExec->ReplyMsg(&m);
    EXPECT_EQ(m.mn_Node.ln_Type, NT_FREEMSG);
}

} // namespace
