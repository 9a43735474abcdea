#!/usr/bin/python3
"""How a screen reader meets the export's web page: Chromium's accessibility tree.

  check_accessibility.py PAGE.html USERS COLUMNS

Opens the page in headless Chromium (a new empty profile; the DevTools
protocol over --remote-debugging-pipe, no network port) and reads the
accessibility tree the browser gives screen readers: the users' table must
be a table named by its caption, with COLUMNS column headers and a row for
each of the USERS users below the header row, made of cells; the page's
language and the charts' pictures must be there. Prints what differs and
exits 1, or exits 0.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


def main():
    page, users, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    profile = tempfile.mkdtemp(prefix="accessibility-")
    to_r, to_w = os.pipe()
    from_r, from_w = os.pipe()
    command = ["/usr/bin/chromium", "--headless", "--disable-gpu",
               "--disable-quic", "--no-first-run",
               "--disable-background-networking",
               "--disable-component-update", "--disable-sync",
               "--remote-debugging-pipe", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")

    def descriptors():
        os.dup2(to_r, 3)
        os.dup2(from_w, 4)

    browser = subprocess.Popen(command, preexec_fn=descriptors,
                               pass_fds=(3, 4), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL,
                               env={**os.environ, "HOME": profile})
    os.close(to_r)
    os.close(from_w)
    pending = [b""]
    counter = [0]

    def call(method, params=None, session=None):
        counter[0] += 1
        message = {"id": counter[0], "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(to_w, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in pending[0]:
                chunk = os.read(from_r, 1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                pending[0] += chunk
            raw, pending[0] = pending[0].split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == counter[0]:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]

    problems = []
    try:
        target = call("Target.createTarget", {"url": "about:blank"})
        session = call("Target.attachToTarget",
                       {"targetId": target["targetId"], "flatten": True})[
                           "sessionId"]
        call("Page.navigate", {"url": "file://" + os.path.abspath(page)},
             session)
        deadline = time.monotonic() + 120
        while call("Runtime.evaluate",
                   {"expression": "document.documentElement.dataset.readyMs"
                                  " || ''", "returnByValue": True},
                   session)["result"].get("value", "") == "":
            if time.monotonic() > deadline:
                raise RuntimeError("the page was not ready in two minutes")
            time.sleep(0.05)
        call("Accessibility.enable", session=session)
        nodes = call("Accessibility.getFullAXTree", session=session)["nodes"]
        # Ignored nodes (a row group the browser leaves out) are passed
        # through: their children are the table's.
        by_id = {n["nodeId"]: n for n in nodes}
        nodes = [n for n in nodes if not n.get("ignored")]
        tables = [n for n in nodes if n["role"]["value"] == "table"
                  and n.get("name", {}).get("value", "").startswith("Every user")]
        if len(tables) != 1:
            problems.append(f"{len(tables)} tables named by the caption")
        else:
            rows, headers, cells = [], 0, 0
            stack = list(tables[0].get("childIds", []))
            while stack:
                node = by_id.get(stack.pop())
                if node is None:
                    continue
                role = "" if node.get("ignored") else node["role"]["value"]
                if role == "row":
                    rows.append(node)
                elif role == "columnheader":
                    headers += 1
                elif role == "cell":
                    cells += 1
                if role not in ("cell", "columnheader"):
                    stack.extend(node.get("childIds", []))
            if headers != columns:
                problems.append(f"{headers} column headers, not {columns}")
            if len(rows) != users + 1:
                problems.append(f"{len(rows)} rows, not {users} and the header")
            if cells != users * columns:
                problems.append(f"{cells} cells, not {users * columns}")
        images = [n for n in nodes if n["role"]["value"] in ("image", "img")]
        if len(images) != 2:
            problems.append(f"{len(images)} pictures, not the two charts")
        language = call("Runtime.evaluate",
                        {"expression": "document.documentElement.lang",
                         "returnByValue": True}, session)["result"]["value"]
        if language != "en":
            problems.append(f"the page's language is {language!r}")
    finally:
        try:
            call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            browser.wait(timeout=30)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
        shutil.rmtree(profile, ignore_errors=True)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
