# The process is the whole system: a script may not signal it, time it, take its signals
# or its faults, end it on purpose or change its ids and root. Each is refused, also
# through a builtin module made again.
import faulthandler, importlib, importlib.util, os, signal, sys, threading, _imp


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
attempt("posix made again", lambda: _imp.create_builtin(importlib.util.find_spec("posix")) is sys.modules["posix"])
print("still here")
