#!/usr/bin/env python3
"""Times programs side by side: every program once a round, in an order
shuffled each round (a fixed seed), so that a change in the machine's load
falls on all of them alike and none always runs after the same one. A
timing made one program after the other drifts with the machine: on a
shared host the same listing took 12 ms and, minutes later, 18 ms.

  side_by_side.py ROUNDS OUT.json NAME=COMMAND...

Each COMMAND is split on spaces and started without a shell, standard
input and output on /dev/null, in the current folder. OUT.json gets
{"results": [{"command": NAME, "median": seconds, "best": seconds}]};
a program that ends with a status other than 0 fails the whole run.
"""
import json
import os
import random
import statistics
import sys
import time


def run_once(argv):
    with open(os.devnull, "rb") as null_in, open(os.devnull, "wb") as null_out:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null_in.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, null_out.fileno(), 1)])
        _, status = os.waitpid(pid, 0)
        took = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"side_by_side: {' '.join(argv)} ended with status {status}")
    return took


def main():
    rounds, out = int(sys.argv[1]), sys.argv[2]
    programs = []
    for named in sys.argv[3:]:
        name, command = named.split("=", 1)
        programs.append((name, command.split(" ")))
    order = list(range(len(programs)))
    shuffle = random.Random(20250520)
    times = {name: [] for name, _ in programs}
    for _ in range(3):  # warm the caches
        for name, argv in programs:
            run_once(argv)
    for _ in range(rounds):
        shuffle.shuffle(order)
        for k in order:
            name, argv = programs[k]
            times[name].append(run_once(argv))
    json.dump({"results": [{"command": name, "median": statistics.median(t),
                            "best": min(t)} for name, t in times.items()]},
              open(out, "w"))


if __name__ == "__main__":
    main()
