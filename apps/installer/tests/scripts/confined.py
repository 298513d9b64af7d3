# What a package script may open: platform names resolved through the volumes, and host
# paths that stay in the system's tree. Every way out of the tree is refused.
import io, os

with open("places.txt") as f:
    outside, tree, outname = f.read().split("\n")[:3]


def attempt(label, call):
    try:
        result = call()
    except OSError as e:
        print("refused", label, type(e).__name__)
    else:
        print("done", label, result)


attempt("write by volume", lambda: open("RAM:made.txt", "w").write("made"))
attempt("read relative", lambda: open("made.txt").read())
attempt("by keywords", lambda: open(file="RAM:made.txt", mode="r", encoding="latin-1").read())
attempt("new file", lambda: open("RAM:once.txt", "x").write("1"))
attempt("new file again", lambda: open("RAM:once.txt", "x"))
attempt("io.open by volume", lambda: len(io.open("SYS:Python/Lib/os.py", "rb").read(10)))
attempt("module's own file", lambda: len(open(os.__file__, "rb").read(10)))
attempt("listdir in the tree", lambda: "Python" in os.listdir(tree))

for label, name, mode in [
    ("host path", outside + "/secret", "r"),
    ("parent of the root", "SYS:../" + outname + "/secret", "r"),
    ("link out", "SYS:outfile", "r"),
    ("through a folder link out", "SYS:out/secret", "r"),
    ("host path of a link out", tree + "/outfile", "r"),
    ("new host file", outside + "/new", "w"),
    ("new file through a link out", "SYS:out/new", "w"),
]:
    attempt("open " + label, lambda: open(name, mode).read())

attempt("FileIO host path", lambda: io.FileIO(outside + "/secret").read())
attempt("os.open host path", lambda: os.open(outside + "/secret", os.O_RDONLY))
attempt("os.open a folder", lambda: os.open(tree, os.O_RDONLY))
attempt("listdir", lambda: os.listdir(outside))
attempt("remove", lambda: os.remove(outside + "/secret"))
attempt("rename out", lambda: os.rename(tree + "/Python", outside + "/taken"))
attempt("symlink out", lambda: os.symlink(outside, tree + "/made-link"))
attempt("chdir", lambda: os.chdir("/"))
