#!/usr/bin/env python3
"""How fast a web page of the export is in a real browser, measured inside it.

  browser_timing.py PAGE.html

Starts Debian's headless Chromium with a new empty profile and talks to it
over --remote-debugging-pipe (the DevTools protocol, no network port), opens
the page and reads the browser's own clocks: the time from the start of the
navigation until the page is ready (its script, after the last row, has
shown the view and made the headers and the filter live: the page's
data-ready-ms) and until the end of the load event, then, for every column, the time from a click on its
header to the next frame after the rows are laid out in their new order,
sorted up and down. Prints one line per measure and, last, a JSON object of
them all.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--remote-debugging-pipe"]

# Clicks header `i`, then waits until the rows are laid out and a frame
# has been drawn after it.
SORT = """(async (i) => {
  const button = document.querySelectorAll("table.users thead th button")[i];
  const start = performance.now();
  button.click();
  document.body.offsetHeight;
  await new Promise(done => requestAnimationFrame(() => setTimeout(done, 0)));
  return performance.now() - start;
})(%d)"""


class Browser:
    def __init__(self, profile):
        self.to_browser_r, self.to_browser_w = os.pipe()
        self.from_browser_r, self.from_browser_w = os.pipe()
        command = ["/usr/bin/chromium", *FLAGS, f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        # The browser reads commands on descriptor 3 and answers on 4.
        def descriptors():
            os.dup2(self.to_browser_r, 3)
            os.dup2(self.from_browser_w, 4)
        self.process = subprocess.Popen(
            command, preexec_fn=descriptors, pass_fds=(3, 4),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env={**os.environ, "HOME": profile})
        os.close(self.to_browser_r)
        os.close(self.from_browser_w)
        self.next_id = 0
        self.pending = b""

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser_w, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.from_browser_r, 1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]

    def evaluate(self, session, expression):
        result = self.call("Runtime.evaluate",
                           {"expression": expression, "awaitPromise": True,
                            "returnByValue": True}, session)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression[:40]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def main():
    page = os.path.abspath(sys.argv[1])
    profile = tempfile.mkdtemp(prefix="browser-timing-")
    browser = Browser(profile)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"})
        session = browser.call("Target.attachToTarget",
                               {"targetId": target["targetId"],
                                "flatten": True})["sessionId"]
        browser.call("Page.enable", session=session)
        browser.call("Page.navigate", {"url": "file://" + page}, session)
        deadline = time.monotonic() + 120
        while browser.evaluate(session, "document.readyState") != "complete":
            if time.monotonic() > deadline:
                raise RuntimeError("the page did not load in two minutes")
            time.sleep(0.05)
        ready = float(browser.evaluate(
            session, "document.documentElement.getAttribute('data-ready-ms')"))
        loaded = browser.evaluate(
            session, "performance.getEntriesByType('navigation')[0].loadEventEnd")
        rows = browser.evaluate(
            session, "document.querySelectorAll('table.users tbody tr').length")
        columns = browser.evaluate(
            session, "[...document.querySelectorAll('table.users thead th')]"
                     ".map(th => th.dataset.column)")
        print(f"{'page of ' + str(rows) + ' users ready':40} {ready:8.1f} ms")
        print(f"{'page of ' + str(rows) + ' users loaded':40} {loaded:8.1f} ms")
        sorts = {}
        for i, column in enumerate(columns):
            up = browser.evaluate(session, SORT % i)
            down = browser.evaluate(session, SORT % i)
            sorts[column] = max(up, down)
            print(f"{'sort by ' + column + ' (up, down)':40} {up:8.1f} ms {down:8.1f} ms")
        print(json.dumps({"rows": rows, "ready": ready, "loaded": loaded,
                          "sorts": sorts}))
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
