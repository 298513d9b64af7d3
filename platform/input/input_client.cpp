// The input stream through input.device's public calls only.
#include "input_client.h"
#include "../exec/kernel.h"
#include <devices/input.h>
#include <interfaces/input.h>

namespace tavro {
namespace {

// Runs work with an open request on input.device; false when it cannot be opened.
template <typename Work> bool WithInputDevice(Work work) {
    MsgPort *port = gIExec->CreateMsgPort();
    auto *req = port ? reinterpret_cast<IOStdReq *>(gIExec->CreateIORequest(port, sizeof(IOStdReq))) : nullptr;
    bool opened = req && gIExec->OpenDevice(INPUTNAME, 0, reinterpret_cast<IORequest *>(req), 0) == 0;
    if (opened) {
        work(req);
        gIExec->CloseDevice(reinterpret_cast<IORequest *>(req));
    } else {
        KernelLog("input: %s cannot be opened\n", INPUTNAME);
    }
    gIExec->DeleteIORequest(reinterpret_cast<IORequest *>(req));
    gIExec->DeleteMsgPort(port);
    return opened;
}

BYTE Send(IOStdReq *req, UWORD command, APTR data, ULONG length) {
    req->io_Command = command;
    req->io_Data = data;
    req->io_Length = length;
    BYTE error = gIExec->DoIO(reinterpret_cast<IORequest *>(req));
    if (error) KernelLog("input: command %u failed with error %d\n", unsigned(command), int(error));
    return error;
}

} // namespace

bool DoInputRequest(UWORD command, APTR data, ULONG length) {
    BYTE error = -1;
    WithInputDevice([&](IOStdReq *req) { error = Send(req, command, data, length); });
    return error == 0;
}

void WriteInputEvents(const InputEvent *chain) {
    if (!chain) return;
    WithInputDevice([&](IOStdReq *req) {
        for (const InputEvent *e = chain; e; e = e->ie_NextEvent) {
            InputEvent copy = *e;
            copy.ie_NextEvent = nullptr;
            Send(req, IND_WRITEEVENT, &copy, sizeof copy);
        }
    });
}

UWORD InputQualifier() {
    UWORD qualifier = 0;
    WithInputDevice([&](IOStdReq *req) {
        auto *input = reinterpret_cast<InputIFace *>(
            gIExec->GetInterface(&req->io_Device->dd_Library, "main", 1, nullptr));
        if (!input) return;
        qualifier = input->ReadQualifier();
        gIExec->DropInterface(reinterpret_cast<Interface *>(input));
    });
    return qualifier;
}

} // namespace tavro
