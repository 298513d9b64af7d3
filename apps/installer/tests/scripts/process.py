# The process is the whole system: a script may not signal it, time it, take its signals
# or its faults, end it on purpose or change its ids, root, file creation mask, priorities,
# scheduling, environment, locale or clock. Each is refused, also through a builtin module
# made again. A thread of its own cannot overflow its stack.
import faulthandler, importlib, importlib.util, locale, os, signal, sys, threading, time, _imp


def attempt(label, call):
    try:
        result = call()
    except Exception as e:
        print("refused", label, type(e).__name__)
    else:
        print("done", label, result)


attempt("raise_signal", lambda: signal.raise_signal(signal.SIGUSR1))
attempt("pthread_kill", lambda: signal.pthread_kill(threading.get_ident(), signal.SIGUSR1))
attempt("alarm", lambda: signal.alarm(1))
attempt("setitimer", lambda: signal.setitimer(signal.ITIMER_REAL, 0.2))
attempt("a handler", lambda: signal.signal(signal.SIGSEGV, lambda *args: None))
attempt("siginterrupt", lambda: signal.siginterrupt(signal.SIGINT, True))
attempt("the signal mask", lambda: signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGSEGV}))
for name in ["enable", "_sigsegv", "_read_null", "_sigabrt", "_sigfpe", "_stack_overflow"]:
    attempt("faulthandler." + name, getattr(faulthandler, name))
attempt("faulthandler._fatal_error_c_thread", lambda: faulthandler._fatal_error_c_thread())
attempt("faulthandler.register", lambda: faulthandler.register(signal.SIGUSR2))
attempt("faulthandler.dump_traceback_later", lambda: faulthandler.dump_traceback_later(0.1, exit=True))
attempt("faulthandler reloaded", lambda: importlib.reload(faulthandler)._sigsegv())
attempt("faulthandler made again", lambda: _imp.create_builtin(importlib.util.find_spec("faulthandler"))._sigsegv())
attempt("chroot", lambda: os.chroot("/"))
attempt("setuid", lambda: os.setuid(os.getuid()))
attempt("setgid", lambda: os.setgid(os.getgid()))
attempt("setgroups", lambda: os.setgroups(os.getgroups()))
attempt("setsid", os.setsid)
attempt("setpgid", lambda: os.setpgid(0, 0))
attempt("umask", lambda: os.umask(0o777))
attempt("nice", lambda: os.nice(0))
attempt("setpriority", lambda: os.setpriority(os.PRIO_PROCESS, 0, os.getpriority(os.PRIO_PROCESS, 0)))
attempt("sched_setaffinity", lambda: os.sched_setaffinity(0, os.sched_getaffinity(0)))
attempt("sched_setscheduler", lambda: os.sched_setscheduler(0, os.SCHED_OTHER, os.sched_param(0)))
attempt("sched_setparam", lambda: os.sched_setparam(0, os.sched_param(0)))
attempt("unsetenv", lambda: os.unsetenv("PKGINSTALL_PROBE"))
attempt("putenv", lambda: os.putenv("PKGINSTALL_PROBE", "put"))
attempt("environ set", lambda: os.environ.__setitem__("PKGINSTALL_PROBE", "set"))
attempt("setlocale", lambda: locale.setlocale(locale.LC_ALL, "C"))
# CLOCK_MONOTONIC cannot be set at all: the host would refuse it with EINVAL.
attempt("clock_settime", lambda: time.clock_settime(time.CLOCK_MONOTONIC, 0))
attempt("pidfd_open", lambda: os.pidfd_open(os.getpid()))
reader, writer = os.pipe()
attempt("pidfd_send_signal", lambda: signal.pidfd_send_signal(reader, 0))
attempt("setlocale made again", lambda: _imp.create_builtin(importlib.util.find_spec("_locale")).setlocale(0, "C"))
# A thread's recursion stays within what its stack holds, however high the limit is set.
sys.setrecursionlimit(10**7)
deep = []
for i in range(100000):
    deep = [deep]
attempt("recursion limit", sys.getrecursionlimit)
ended = []
def deep_repr():
    try:
        repr(deep)
    except RecursionError:
        ended.append("RecursionError")
thread = threading.Thread(target=deep_repr)
thread.start()
thread.join()
attempt("a thread's deep recursion", lambda: ended)
sys.setrecursionlimit(1000)
attempt("environ unchanged", lambda: "PKGINSTALL_PROBE" not in os.environ)
attempt("locale asked", lambda: locale.setlocale(locale.LC_NUMERIC))
attempt("settings asked", lambda: (type(os.getpriority(os.PRIO_PROCESS, 0)).__name__, len(os.sched_getaffinity(0)) > 0,
                                   os.sched_getscheduler(0) >= 0, time.clock_gettime(time.CLOCK_REALTIME) > 0))
attempt("posix made again", lambda: _imp.create_builtin(importlib.util.find_spec("posix")) is sys.modules["posix"])
print("still here")
