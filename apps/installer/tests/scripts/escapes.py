# Ways out of the tree that a check made before the call let through: a link whose text
# climbs out behind a folder of the tree, a path whose real form is longer than the host
# resolves in one piece, a folder made and removed while another thread opens through it,
# and device nodes and FIFOs made inside the tree. Each is refused.
import os, stat, sys, threading

with open("places.txt") as f:
    outside, work, far = f.read().split("\n")[:3]


def attempt(label, call):
    try:
        result = call()
    except OSError as e:
        print("refused", label, type(e).__name__)
    else:
        print("done", label, result)


climb = "nx" + "/.." * 12 + outside
attempt("open through a link climbing out", lambda: open(work + "/lnk", "w").write("out"))
attempt("make a link climbing out", lambda: os.symlink(climb + "/made-by-script", work + "/lnk2"))
attempt("read past the host's length", lambda: open(far, "r").read())
attempt("write past the host's length", lambda: open(far[: far.rindex("/")] + "/made-far", "w").write("out"))
attempt("stat past the host's length", lambda: os.stat(far).st_size)
attempt("list past the host's length", lambda: os.listdir(far[: far.rindex("/")]))

# One thread makes and removes a folder while the other opens a path through it that
# climbs out once the folder is there.
stop = False
def flicker():
    while not stop:
        try:
            os.mkdir(work + "/zz")
            os.rmdir(work + "/zz")
        except OSError:
            pass
sys.setswitchinterval(1e-6)
thread = threading.Thread(target=flicker)
thread.start()
outcomes = {}
through = work + "/zz" + "/.." * 40 + outside + "/secret"
for _ in range(1500):
    try:
        open(through).read()
        what = "read the host file"
    except OSError as e:
        what = type(e).__name__
    outcomes[what] = outcomes.get(what, 0) + 1
stop = True
thread.join()
sys.setswitchinterval(0.005)
print("race", sorted(outcomes.items()))

attempt("character node", lambda: os.mknod(work + "/kmsg", stat.S_IFCHR | 0o600, os.makedev(1, 11)))
attempt("block node", lambda: os.mknod(work + "/loop", stat.S_IFBLK | 0o600, os.makedev(7, 0)))
attempt("FIFO by mknod", lambda: os.mknod(work + "/fifo1", stat.S_IFIFO | 0o600))
attempt("FIFO", lambda: os.mkfifo(work + "/fifo2"))
print("made", sorted(os.listdir(work)))
