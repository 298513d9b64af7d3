# Page variables of each kind, how kinds shadow one another, and Latin-1 texts.
import installer as i

def show(label, call):
    try:
        print("%s -> %r" % (label, call()))
    except Exception as e:
        print("%s !! %s: %s" % (label, type(e).__name__, e))

p = i.NewPage(i.WELCOME)
finish = i.NewPage(i.FINISH)
processing = i.NewPage(i.PROCESSING)
i.SetInteger(p, "n", -1)
show("GetInteger n after -1", lambda: i.GetInteger(p, "n"))
show("GetString n", lambda: i.GetString(p, "n"))
i.SetInteger(p, "big", 2**64 + 5)
show("GetInteger big", lambda: i.GetInteger(p, "big"))
i.SetString(p, "t", "text")
show("GetString t", lambda: i.GetString(p, "t"))
show("GetInteger t", lambda: i.GetInteger(p, "t"))
show("GetInteger missing", lambda: i.GetInteger(p, "missing"))
show("GetString missing", lambda: i.GetString(p, "missing"))
show("GetObject missing", lambda: i.GetObject(p, "missing"))
show("GetObject t", lambda: i.GetObject(p, "t"))
thing = {"a": [1, 2]}
i.SetObject(p, "o", thing)
show("GetObject o is thing", lambda: i.GetObject(p, "o") is thing)
show("GetString o", lambda: i.GetString(p, "o"))
i.SetString(p, "o", "now text")
show("GetObject o replaced", lambda: i.GetObject(p, "o"))
show("GetString o replaced", lambda: i.GetString(p, "o"))
show("final of FINISH", lambda: i.GetInteger(finish, "final"))
show("inhibit of PROCESSING", lambda: i.GetInteger(processing, "inhibit"))
show("inhibit of WELCOME", lambda: i.GetInteger(p, "inhibit"))
i.SetString(p, "Gr\u00f6\u00dfe", "caf\u00e9 \u00ff")
show("GetString Latin-1", lambda: i.GetString(p, "Gr\u00f6\u00dfe"))
print("printed: \u00e9\u00e8")
