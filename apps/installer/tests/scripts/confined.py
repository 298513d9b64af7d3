# What a package script may open: platform names resolved through the volumes, and host
# paths that stay in the system's tree. Every way out of the tree is refused.
import io, os

with open("places.txt") as f:
    outside, tree, outname, platform_descriptor = f.read().split("\n")[:4]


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

# A descriptor the platform opened itself (the test's stands for a disk image of the
# machine) is not the script's: every call on it is refused, as if it were not open.
import fcntl
foreign = int(platform_descriptor)
own = open("RAM:own.bin", "w+b")
own.write(b"own data")
own.flush()
for label, call in [
    ("pread", lambda: os.pread(foreign, 4, 0)),
    ("pwrite", lambda: os.pwrite(foreign, b"XX", 0)),
    ("read", lambda: os.read(foreign, 4)),
    ("write", lambda: os.write(foreign, b"XX")),
    ("lseek", lambda: os.lseek(foreign, 0, os.SEEK_END)),
    ("fstat", lambda: os.fstat(foreign).st_size),
    ("ftruncate", lambda: os.ftruncate(foreign, 0)),
    ("fchmod", lambda: os.fchmod(foreign, 0o777)),
    ("dup", lambda: os.dup(foreign)),
    ("dup2 onto it", lambda: os.dup2(own.fileno(), foreign)),
    ("fcntl", lambda: fcntl.fcntl(foreign, fcntl.F_GETFL)),
    ("sendfile", lambda: os.sendfile(own.fileno(), foreign, 0, 4)),
    ("copy_file_range", lambda: os.copy_file_range(foreign, own.fileno(), 4)),
    ("open it", lambda: open(foreign, "rb", closefd=False).read()),
    ("FileIO", lambda: io.FileIO(foreign, closefd=False).read()),
    ("listdir", lambda: os.listdir(foreign)),
    ("close", lambda: os.close(foreign)),
]:
    attempt("descriptor " + label, call)
os.closerange(foreign, foreign + 1)
# Its own descriptors serve it as ever, until it closes them.
attempt("own pread", lambda: os.pread(own.fileno(), 3, 4))
attempt("own dup", lambda: os.pread(os.dup(own.fileno()), 3, 0))
attempt("own pipe", lambda: (lambda r, w: (os.write(w, b"piped"), os.read(r, 5)))(*os.pipe()))
number = own.fileno()
own.close()
attempt("own after close", lambda: os.fstat(number))
