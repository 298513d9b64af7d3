# A package with every page kind. What the handlers see goes to the output, one line each,
# for the test to compare; the install page's exit handler holds the page on screen until
# the test has looked at it.
import installer as i

def log(*words):
    print(*words, flush=True)

def entered(page):
    log("entered", page)
    return True

def left(page, direction):
    log("left", page, direction)
    return True

def hold_install_page(page, direction):
    open("T:installed", "w").close()
    while True:
        try:
            open("T:go").close()
            break
        except OSError:
            import time
            time.sleep(0.02)
    log("install page left", direction)
    return True

welcome = i.NewPage(i.WELCOME)
i.SetString(welcome, "message", "Welcome to the Demo package.\n"
            "This wizard copies its tools into a drawer of your choice.")
i.SetObject(welcome, "exithandler", left)

processing = i.NewPage(i.PROCESSING)
i.SetString(processing, "message", "Looking at the system...")
def look(page):
    log("processed", page)
    return True
i.SetObject(processing, "processor", look)

licence = i.NewPage(i.LICENSE)
readme = i.NewPage(i.README)
i.SetObject(readme, "entryhandler", entered)

destination = i.NewPage(i.DESTINATION)
i.SetString(destination, "defaultdrawer", "Demo")
i.SetInteger(destination, "createdest", 1)

gui = i.NewPage(i.GUI)
i.StartGUI(gui)
i.BeginGroup(i.GROUP_VERTICAL, "Options", i.GROUP_FRAME)
def on_box(page, id, code):
    log("box", page, id - box, code)
def on_chooser(page, id, code):
    log("chooser", page, id - box, code)
def on_button(page, id):
    log("button", page, id - box, i.GetUIAttr(page, box, i.GUI_CHECKED),
        i.GetUIAttr(page, chooser, i.GUI_SELECTED), i.GetUIAttr(page, name, i.GUI_STRING))
    i.SetUIAttr(page, box, i.GUI_CHECKED, False)
    i.SetUIAttr(page, chooser, i.GUI_ACTIVE, "a text disables")
    i.SetUIAttr(page, button, i.GUI_LABEL, "Checked")
box = i.AddCheckBox("Install the examples", 1, 0, on_box)
chooser = i.AddChooser(["Small", "Large"], "Size", 1, 0, i.CHOOSER_POPUP, on_chooser)
name = i.AddString("Name", 1, "demo")
button = i.AddButton("Check", i.BUTTON_FRAME, 1, on_button)
i.EndGroup()
i.EndGUI()

install = i.NewPage(i.INSTALL)
i.SetObject(install, "exithandler", hold_install_page)

i.AddPackage(i.FILEPACKAGE, name="Tools", files=["Tool", "Docs"])
i.AddPackage(i.FILEPACKAGE, name="Data", files=["data/"], diskspace=2**64 - 1)

def action(text):
    def run():
        log("action", text)
        return True
    return run
i.AddPostInstallAction("Plain", callback=action("plain"))
i.AddPostInstallAction("Readme", "Show the readme", 1, 1, action("readme"))
i.AddPostInstallAction("Icons", "Make icons", 1, 1, action("icons"))

finish = i.NewPage(i.FINISH)
i.SetString(finish, "message", "The Demo package is installed.")

i.RunInstaller()
log("wizard ended", i.GetString(destination, "destination"))
