#!/usr/bin/env python3
"""Runs a rollcall binary on many generated boards and keeps every output
byte: the report (or the printer's bytes), standard output to a file, to a
pipe and on a pseudo-terminal, and the exit status. Run it for two builds
and compare the two folders with diff -r: a change that must not alter any
output byte leaves no difference.

  same_output.py MAKEBOARD ROLLCALL OUTDIR [--random N]

The boards: generated users of several sizes and orders, /BUBBLE, partial
last records, page lengths, a board over the capacity, missing folders and
report files, the report to CON and NUL, the printer as a file and as a
command, and N boards of random record bytes (300 by default), every fourth of
them to the printer as a file. The character set is the environment's
ROLLCALL_CHARSET: run it once unset and once with UTF-8. Two runs of one
character set share a scratch folder: run them one after the other.
"""
import os
import pty
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

makeboard, rollcall, outdir = sys.argv[1:4]
random_boards = 300
if len(sys.argv) > 5 and sys.argv[4] == "--random":
    random_boards = int(sys.argv[5])
rollcall = os.path.abspath(rollcall)
os.makedirs(outdir, exist_ok=True)
# A scratch folder of the same name for every build, since messages that
# name the printer's path show it: one for each character set, so that the
# two sets can run side by side, but runs of one set one after the other.
charset = (os.environ.get("ROLLCALL_CHARSET") or "cp437").lower()
scratch = os.path.join(tempfile.gettempdir(),
                       "same-output-" + "".join(c for c in charset if c.isalnum()))
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)

RECORD = 315


def make_board(path, users=None, order=None):
    args = [makeboard, path]
    if users is not None:
        args += ["--users", str(users)]
        if order:
            args.append(order)
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def user_file(board):
    return os.path.join(board, "users", "PXUSERS.DAT")


def run_pty(args, cwd, env):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execve(rollcall, [rollcall] + args, env)
    out = b""
    sent = False
    deadline = time.time() + 60
    while time.time() < deadline:
        r, _, _ = select.select([fd], [], [], 0.2)
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
        if not sent and b"Hit any key to return to system" in out:
            time.sleep(0.6)
            os.write(fd, b"x")
            sent = True
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return out, os.waitstatus_to_exitcode(status)


def run_case(name, board_maker, args, env_extra=None, modes=("file", "pipe", "pty"),
             outputs=("REPORT.LST",)):
    env = dict(os.environ)
    env.pop("ROLLCALL_LPT1", None)
    if env_extra:
        env.update(env_extra)
    base = os.path.join(scratch, "template-" + name)
    board_maker(base)
    for mode in modes:
        work = os.path.join(scratch, name + "-" + mode)
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(base, work)
        e = {k: v.replace("@WORK@", work) for k, v in env.items()}
        if mode == "file":
            with open(os.path.join(scratch, "stdout"), "wb") as out:
                rc = subprocess.run([rollcall] + args, cwd=work, env=e,
                                    stdout=out, stdin=subprocess.DEVNULL).returncode
            console = open(os.path.join(scratch, "stdout"), "rb").read()
        elif mode == "pipe":
            p = subprocess.run([rollcall] + args, cwd=work, env=e,
                               stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
            rc, console = p.returncode, p.stdout
        else:
            console, rc = run_pty(args, work, e)
        dest = os.path.join(outdir, name, mode)
        os.makedirs(dest, exist_ok=True)
        open(os.path.join(dest, "console"), "wb").write(console)
        open(os.path.join(dest, "status"), "w").write("%d\n" % rc)
        for o in outputs:
            p = os.path.join(work, o)
            if os.path.exists(p):
                shutil.copy(p, os.path.join(dest, o.replace("/", "_")))
        shutil.rmtree(work, ignore_errors=True)


def generated(users, order=None, tail=None, extra=b""):
    def maker(path):
        make_board(path, users, order)
        f = user_file(path)
        data = open(f, "rb").read()
        if tail is not None:
            data = data[:tail] if tail >= 0 else data[:len(data) + tail]
        open(f, "wb").write(data + extra)
    return maker


def random_board(seed):
    def maker(path):
        rnd = random.Random(seed)
        make_board(path, 0)
        n = rnd.randint(0, 40)
        data = bytearray()
        for _ in range(n):
            rec = bytearray(rnd.getrandbits(8) for _ in range(RECORD))
            style = rnd.random()
            if style < 0.5:
                # a name of words with odd bytes in it
                alphabet = b"  AbcXyz\r\n\x0c\x08\x00\xff\xb0\x1a\t-."
                name = bytes(rnd.choice(alphabet) for _ in range(rnd.randint(0, 34)))
                rec[0] = len(name) if rnd.random() < 0.8 else rnd.randint(0, 255)
                rec[1:31] = (name + b" " * 30)[:30]
            data += rec
        data += bytes(rnd.getrandbits(8) for _ in range(rnd.choice([0, 0, 100, 157, 158, 200, 314])))
        open(user_file(path), "wb").write(bytes(data))
    return maker


def with_printer_file(maker):
    # The printer as a file must be there: it is emptied, never created.
    def wrapped(path):
        maker(path)
        open(os.path.join(path, "LPT.OUT"), "wb").close()
    return wrapped


def missing_dir_board(path):
    make_board(path, 3)
    shutil.rmtree(os.path.join(path, "users"))


def empty_folder(path):
    os.makedirs(path)


cases = []
for n in (0, 1, 7, 100, 10000):
    cases.append(("scattered-%d" % n, generated(n), ["/F:REPORT.LST"]))
cases += [
    ("reverse-10000", generated(10000, "--reverse"), ["/F:REPORT.LST"]),
    ("sorted-500", generated(500, "--sorted"), ["/f:report.lst"]),
    ("bubble-7", generated(7), ["/BUBBLE", "/F:REPORT.LST"]),
    ("bubble-reverse-300", generated(300, "--reverse"), ["/F:REPORT.LST /BUBBLE"]),
    ("bubble-sorted-50", generated(50, "--sorted"), ["/BUBBLE", "/F:REPORT.LST"]),
    ("partial-157", generated(7, extra=b"\x05Partial" + b"x" * 149), ["/F:REPORT.LST"]),
    ("partial-158", generated(7, extra=b"\x09Ann Zebra" + b"y" * 148), ["/F:REPORT.LST"]),
    ("partial-314", generated(7, tail=-1), ["/F:REPORT.LST"]),
    ("partial-cut-1000", generated(1000, tail=999 * RECORD + 200), ["/F:REPORT.LST"]),
    ("too-many", generated(10001), ["/F:REPORT.LST"]),
    ("empty-folder", empty_folder, ["/F:REPORT.LST"]),
    ("missing-user-dir", missing_dir_board, ["/F:REPORT.LST"]),
    ("report-in-missing-dir", generated(3), ["/F:NODIR\\REPORT.LST"]),
    ("report-to-con", generated(30), ["/F:CON"]),
    ("report-to-nul", generated(30), ["/F:NUL"]),
    ("printer-file", with_printer_file(generated(40)), [], {"ROLLCALL_LPT1": "@WORK@/LPT.OUT"}, ("file", "pipe", "pty"), ("LPT.OUT",)),
    ("printer-command", generated(40), [], {"ROLLCALL_LPT1": "|cat > @WORK@/LPT.OUT"}, ("file", "pipe", "pty"), ("LPT.OUT",)),
    ("printer-missing", generated(3), [], {"ROLLCALL_LPT1": "@WORK@/nodir/lp0"}),
    ("printer-command-fails", generated(40), [], {"ROLLCALL_LPT1": "|exit 3"}),
]
for p in ("0", "1", "13", "-5", "ABC", "99999", "2.5", "1E39", "60%X", "70000%"):
    cases.append(("page-" + p.replace("%", "pct"), generated(20), ["/P:" + p, "/F:REPORT.LST"]))

for c in cases:
    name, maker, args = c[0], c[1], c[2]
    env = c[3] if len(c) > 3 else None
    modes = c[4] if len(c) > 4 else ("file", "pipe", "pty")
    outputs = c[5] if len(c) > 5 else ("REPORT.LST", "report.lst")
    run_case(name, maker, args, env, modes, outputs)

for seed in range(random_boards):
    modes = ("file", "pipe", "pty") if seed < 20 else ("file",)
    sort = ["/BUBBLE"] if seed % 3 == 0 else []
    if seed % 4 == 2:
        # The printer's 80-column breaks, on the same kinds of records.
        run_case("random-%04d" % seed, with_printer_file(random_board(seed)), sort,
                 {"ROLLCALL_LPT1": "@WORK@/LPT.OUT"}, modes, ("LPT.OUT",))
    else:
        run_case("random-%04d" % seed, random_board(seed),
                 ["/F:REPORT.LST"] + sort, None, modes)

shutil.rmtree(scratch, ignore_errors=True)
print("outputs in", outdir)
