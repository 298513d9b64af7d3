# Packages as the script declares them; the window's log shows what each one holds.
import installer as i

def show(label, call):
    try:
        print("%s -> %r" % (label, call()))
    except Exception as e:
        print("%s !! %s: %s" % (label, type(e).__name__, e))

first = i.AddPackage(i.FILEPACKAGE, "First", "All of it", files=[5, "missing.txt", "three.txt", "Drawer/", None])
second = i.AddPackage(i.FILEPACKAGE, name="Second", optional=0, selected=0, diskspace=1234,
                      featuregroup=6, alternatepath="Work:Alt", files="three.txt")
third = i.AddPackage(type=1, description="Third", files=("three.txt",))
show("numbers", lambda: (first, second, third))
show("IsPackageSelected(first)", lambda: i.IsPackageSelected(first))
i.SelectPackage(first, 2)
show("after SelectPackage(first, 2)", lambda: i.IsPackageSelected(first))
i.SelectPackage(first, 1)
show("after SelectPackage(first, 1)", lambda: i.IsPackageSelected(first))
show("IsPackageSelected(second) not optional", lambda: i.IsPackageSelected(second))
i.SelectPackage(third, 0)
show("IsPackageSelected(-3) names the first", lambda: i.IsPackageSelected(-3))
show("IsPackageSelected(3)", lambda: i.IsPackageSelected(3))
show("SelectPackage(3, 1)", lambda: i.SelectPackage(3, 1))
show("SetPackageOption(3, 'a', 'b')", lambda: i.SetPackageOption(3, "a", "b"))
i.SetPackageOption(second, "OVERWRITE", "Always")
i.SetPackageOption(third, "overwrite", "never")
i.SetPackageOption(first, "colour", "blue")
show("AddPostInstallAction('Plain')", lambda: i.AddPostInstallAction("Plain"))
show("AddPostInstallAction(all)", lambda: i.AddPostInstallAction("Readme", "Show the readme", 1, 0, lambda: True))
show("AddPostInstallAction(keywords)", lambda: i.AddPostInstallAction(name="Late", visible=2, default=0))
show("GetDeviceList(1, 2, 3)", lambda: type(i.GetDeviceList(1, 2, 3)).__name__)
i.RunInstaller()
