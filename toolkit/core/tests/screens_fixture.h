#ifndef KEL_TESTS_SCREENS_FIXTURE_H
#define KEL_TESTS_SCREENS_FIXTURE_H
// Tests of the screen service, processes and toolkit public screens: the library's
// Screenspace.kel singleton with its files in the test system's env:, a real application
// and real windows (the window fixture), files read and written by their byte layout
// with Python.
#include "window_fixture.h"
#include <tavro/library_interface.h>
#include "settings_fixture.h"
#include <kel/screens.h>
#include <dos/dos.h>
#include <filesystem>
#include <string>
#include <vector>
#include <kel/ids/application.h>
#include <kel/ids/settings.h>

namespace kel::testing {

// What a client of the screen service received.
struct ClientUpdates {
    std::vector<std::pair<Object *, ULONG>> updates; // client, description ID
};
inline ClientUpdates &Updates() {
    static ClientUpdates state;
    return state;
}
inline ULONG ClientDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID == KELM_Screenroster_Update) {
        Updates().updates.push_back({obj, w[1]});
        return 0;
    }
    return PassOn(cl, obj, msg);
}

class ScreensTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Updates() = ClientUpdates();
        dos_.open("dos.library", 36);
        IDOS = dos_.get();
        ASSERT_NE(IDOS, nullptr);
        clientClass_ = kel_->KEL_CreateCustomClass(nullptr, "Area.kel", nullptr, 0, reinterpret_cast<APTR>(ClientDispatcher));
        ASSERT_NE(clientClass_, nullptr);
        CountObjectsOf(clientClass_->kcc_Class);
        for (const char *drawer : {"ENV:", "ENV:kel", "ENV:sys", "ENVARC:kel", "ENVARC:sys"})
            std::filesystem::create_directories(tavro::HostPath(drawer));
        RemoveFiles();
    }
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        ExpectNoObjectsLeft();
        if (clientClass_) kel_->KEL_DeleteCustomClass(clientClass_);
        RemoveFiles();
        dos_.close();
        IDOS = nullptr;
        WindowTest::TearDown();
    }

    // The files the service reads and writes, gone so that each test loads afresh.
    static void RemoveFiles() {
        for (const char *file : {"ENV:kel/screens.txt", "ENV:sys/PublicScreens.prefs", "ENV:kel/PublicScreens.iff",
                                 "ENV:sys/screenmode.prefs", "ENVARC:kel/screens.txt", "ENVARC:sys/PublicScreens.prefs"})
            std::filesystem::remove(tavro::HostPath(file));
    }
    // The system's screen service: made on first use, ended by the fixture.
    static Object *Service() {
        Object *s = New("Screenspace.kel");
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Ends the service as the library's expunge would, so the next one loads afresh.
    void EndService() {
        IExec->Forbid();
        SignalSemaphore *s = IExec->FindSemaphore("Screenspace.kel");
        IExec->Permit();
        if (s) Dispose(reinterpret_cast<Object *>(s));
    }
    // The current descriptions in list order (the first walk loads them).
    static std::vector<KEL_PubScreenDesc> Descs(Object *space) {
        std::vector<KEL_PubScreenDesc> out;
        ULONG cursor = 0;
        while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(Do(space, {KELM_Dataspace_Iterate, Addr(&cursor)})))
            out.push_back(*reinterpret_cast<const KEL_PubScreenDesc *>(KEL_DSITEM_DATA(item)));
        return out;
    }
    // The current and saved descriptions of an ID.
    static const KEL_PubScreenDesc *Pair(Object *space, ULONG id) {
        return reinterpret_cast<const KEL_PubScreenDesc *>(Do(space, {KELM_Dataspace_Find, id}));
    }
    // A fresh default description, named, not like the desktop.
    static KEL_PubScreenDesc Desc(Object *space, const char *name) {
        KEL_PubScreenDesc d = *reinterpret_cast<const KEL_PubScreenDesc *>(Do(space, {KELM_Screenspace_Default}));
        strncpy(d.psd_Name, name, sizeof d.psd_Name - 1);
        d.psd_LikeDesktop = 0;
        return d;
    }
    static ULONG AddScreen(Object *space, const KEL_PubScreenDesc &d) {
        return Do(space, {KELM_Screenspace_AddScreen, Addr(&d)});
    }
    static void WriteText(const char *path, const std::string &text) { WriteHostFile(tavro::HostPath(path), text); }
    static std::string ReadText(const char *path) { return ReadHostFile(tavro::HostPath(path)); }
    static std::string Fixture(const char *script) { return std::string(KEL_FIXTURE_DIR) + "/" + script; }
    // An IFF file written by prefs_file.py from a JSON layout.
    static void WriteLayout(const char *path, const std::string &json) {
        const std::string layout = tavro::HostPath("T:") + "/layout.json";
        WriteHostFile(layout, json);
        RunHost("python3 '" + Fixture("prefs_file.py") + "' write '" + tavro::HostPath(path) + "' '" + layout + "'");
    }
    // A client area of the application, in a window of its own (open or not).
    Object *Client() { return static_cast<Object *>(IIntuition->NewObject(clientClass_->kcc_Class, nullptr, TAG_DONE)); }
    static bool PublicScreenThere(const char *name) {
        Screen *s = IIntuition->LockPubScreen(name);
        if (s) IIntuition->UnlockPubScreen(nullptr, s);
        return s != nullptr;
    }
    static bool TaskThere(const char *name) {
        IExec->Forbid();
        const bool there = IExec->FindTask(name) != nullptr;
        IExec->Permit();
        return there;
    }

    KEL_CustomClass *clientClass_ = nullptr;

private:
    tavro::LibraryInterface<DOSIFace> dos_;
};

} // namespace kel::testing

#endif
