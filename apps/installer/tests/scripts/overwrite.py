# Two packages that leave existing files alone unless the user says otherwise: the first
# file found to exist asks, and the answer "_Always Overwrite" holds for the rest.
import installer as i
destination = i.NewPage(i.DESTINATION)
i.SetString(destination, "destination", "SYS:work/target")
i.NewPage(i.INSTALL)
for name, files in (("First", ["one.txt"]), ("Second", ["two.txt", "three.txt"])):
    package = i.AddPackage(i.FILEPACKAGE, name=name, files=files)
    i.SetPackageOption(package, "OVERWRITE", "Off")
i.NewPage(i.FINISH)
i.RunInstaller()
