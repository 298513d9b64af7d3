# A licence page alone: which text it shows and whether Next follows the agreement.
import installer as i
licence = i.NewPage(i.LICENSE)
print("licence", repr(i.GetString(licence, "licensetext")), flush=True)
i.NewPage(i.FINISH)
i.RunInstaller()
print("agreed", i.GetInteger(licence, "agreed"), flush=True)
