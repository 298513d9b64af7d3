# The gallery's package: a welcome, the destination (RAM:, so that the copy has somewhere
# to go), a page of the script's own and the install page, which a slow exit handler keeps
# on the screen once its copy is done.
import time
import installer as i

welcome = i.NewPage(i.WELCOME)
i.SetString(welcome, "message", "Welcome to the Gallery package.\n"
            "This wizard copies a drawer of pictures into a drawer of your choice.")

destination = i.NewPage(i.DESTINATION)
i.SetString(destination, "destination", "RAM:")
i.SetString(destination, "defaultdrawer", "Pictures")
i.SetInteger(destination, "createdest", 1)

own = i.NewPage(i.GUI)
i.StartGUI(own)
i.BeginGroup(i.GROUP_VERTICAL, "Options", i.GROUP_FRAME)
i.AddCheckBox("Install the examples", 1, 1)
i.AddChooser(["Small", "Large"], "Size", 1, 0, i.CHOOSER_POPUP)
i.AddString("Name", 1, "pictures")
i.AddButton("Check", i.BUTTON_FRAME, 1)
i.EndGroup()
i.EndGUI()

def linger(page, direction):
    time.sleep(30)
    return True

install = i.NewPage(i.INSTALL)
i.SetObject(install, "exithandler", linger)
i.AddPackage(i.FILEPACKAGE, "Pictures", "The gallery's pictures", files=["SYS:Gallery/madras.png", "SYS:Gallery/tartan.png"])
i.NewPage(i.FINISH)
i.RunInstaller()
