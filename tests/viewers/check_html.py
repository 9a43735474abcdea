#!/usr/bin/python3
"""The export's web page, as a browser left it, against its JSON Lines rows.

  check_html.py DOM.html ROWS.jsonl ALL.jsonl [VIEW [plain]]

DOM.html is the page's document after its script ran (chromium
--dump-dom), ROWS.jsonl the same users with the page's columns in name
order, ALL.jsonl with every column. VIEW is the address's fragment
("sort=-last_on_iso&q=smith"), empty for none. Checks the header, every
cell, the rows' order under the view's sort and which rows its filter
hides; with "plain", DOM.html is the page as written, which a browser
without script shows as it stands (no count of the rows shown). Prints what
differs and exits 1, or exits 0.
"""
import functools
import html.parser
import json
import sys
import urllib.parse

NUMBERS = {"record", "security_level", "times_on", "uploads", "downloads",
           "k_uploaded", "k_downloaded"}
NAMES = {"name", "first_name", "last_name"}
STORED_DATES = {"last_on": "last_on_iso", "birth_date": "birth_date_iso"}
ISO_DATES = {"last_on_iso", "birth_date_iso"}


class Page(html.parser.HTMLParser):
    """The users' table: its header's columns and its rows' cells."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.columns, self.sorted_as, self.rows = [], {}, []
        self.cell = None
        self.in_users = False
        self.shown = None
        self.in_output = False

    def end_cell(self):
        if self.cell is not None:
            self.rows[-1]["cells"].append(self.cell)
            self.cell = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("td", "tr"):
            # A cell ends where the next cell or row begins.
            self.end_cell()
        if tag == "table" and attrs.get("class") == "users":
            self.in_users = True
        if tag == "output":
            self.in_output, self.shown = True, ""
        if not self.in_users:
            return
        if tag == "th" and "data-column" in attrs:
            self.columns.append(attrs["data-column"])
            self.sorted_as[attrs["data-column"]] = attrs.get("aria-sort")
        elif tag == "tr" and "data-o" in attrs:
            self.rows.append({"order": int(attrs["data-o"]),
                              "hidden": "hidden" in attrs, "cells": []})
        elif tag == "td":
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "table":
            self.in_users = False
        if tag == "output":
            self.in_output = False
        if tag in ("td", "tr", "tbody"):
            self.end_cell()

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        if self.in_output:
            self.shown += data


def shown(value):
    return "" if value is None else str(value)


def expected_order(rows, everyone, column, down):
    """The rows' indexes as the page sorts them."""
    def key(index):
        if column in NAMES:
            return index
        if column in NUMBERS:
            return rows[index][column]
        if column in STORED_DATES:
            return everyone[index][STORED_DATES[column]] or ""
        return shown(rows[index][column])

    dated = column in STORED_DATES or column in ISO_DATES

    def compare(a, b):
        x, y = key(a), key(b)
        if x != y:
            if dated and x == "":
                return 1
            if dated and y == "":
                return -1
            return (-1 if x < y else 1) * (-1 if down else 1)
        return a - b

    return sorted(range(len(rows)), key=functools.cmp_to_key(compare))


def main():
    dom_path, rows_path, all_path = sys.argv[1:4]
    view = urllib.parse.parse_qs(sys.argv[4] if len(sys.argv) > 4 else "")
    plain = len(sys.argv) > 5 and sys.argv[5] == "plain"
    rows = [json.loads(line) for line in open(rows_path, encoding="utf-8")]
    everyone = [json.loads(line) for line in open(all_path, encoding="utf-8")]
    page = Page()
    page.feed(open(dom_path, encoding="utf-8").read())
    problems = []
    columns = list(rows[0].keys())
    if page.columns != columns:
        problems.append(f"header {page.columns}, not {columns}")
    sort = view.get("sort", [""])[0]
    down = sort.startswith("-")
    sort = sort.lstrip("-")
    if sort not in columns:
        # A column the page does not have leaves the first order.
        sort, down = "", False
    query = view.get("q", [""])[0]
    order = (expected_order(rows, everyone, sort, down) if sort
             else list(range(len(rows))))
    if len(page.rows) != len(rows):
        problems.append(f"{len(page.rows)} rows, not {len(rows)}")
    visible = 0
    for place, (index, got) in enumerate(zip(order, page.rows)):
        cells = [shown(rows[index][column]) for column in columns]
        if got["order"] != index + 1 or got["cells"] != cells:
            problems.append(f"row {place + 1}: {got}, not {index + 1} {cells}")
        hide = bool(query) and not any(
            query.lower() in cell.lower() for cell in cells)
        visible += not hide
        if got["hidden"] != hide:
            problems.append(f"row {place + 1} ({cells[:3]}): hidden "
                            f"{got['hidden']}, not {hide} for {query!r}")
    for column, state in page.sorted_as.items():
        wanted = (("descending" if down else "ascending")
                  if column == sort else None)
        if state != wanted:
            problems.append(f"{column}: aria-sort {state}, not {wanted}")
    count = "" if plain else f"{visible} of {len(rows)} users shown"
    if page.shown != count:
        problems.append(f"the count shown: {page.shown!r}")
    for problem in problems[:40]:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
