#!/usr/bin/python3
"""The export's workbook read back by openpyxl against its JSON Lines rows.

  check_xlsx.py WORKBOOK ROWS.jsonl ALL.jsonl ROWS_PER_SHEET

ROWS.jsonl holds the rows with the workbook's columns, ALL.jsonl the same
users with every column (for the summary's counts). Checks the sheets and
their order, the bold, frozen and filtered header, every cell's type and
value, the column widths, and the summary's tables and charts. Prints what
differs and exits 1, or exits 0.
"""
import collections
import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

DATE_COLUMNS = {"last_on_iso", "birth_date_iso"}


def main():
    book_path, rows_path, all_path, per_sheet = sys.argv[1:5]
    per_sheet = int(per_sheet)
    rows = [json.loads(line) for line in open(rows_path, encoding="utf-8")]
    everyone = [json.loads(line) for line in open(all_path, encoding="utf-8")]
    columns = list(rows[0].keys()) if rows else []
    problems = []
    book = openpyxl.load_workbook(book_path)
    sheets = max(1, -(-len(rows) // per_sheet))
    names = ["Users"] + [f"Users ({n})" for n in range(2, sheets + 1)]
    if book.sheetnames != names + ["Summary"]:
        problems.append(f"sheets {book.sheetnames}, not {names + ['Summary']}")
        report(problems)
    for number, name in enumerate(names):
        sheet = book[name]
        part = rows[number * per_sheet:(number + 1) * per_sheet]
        header = [cell.value for cell in sheet[1]]
        if header != columns:
            problems.append(f"{name}: header {header}")
        if not all(cell.font.b for cell in sheet[1]):
            problems.append(f"{name}: the header is not bold")
        if sheet.freeze_panes != "A2":
            problems.append(f"{name}: frozen at {sheet.freeze_panes}")
        last = get_column_letter(len(columns))
        if sheet.auto_filter.ref != f"A1:{last}{len(part) + 1}":
            problems.append(f"{name}: autofilter {sheet.auto_filter.ref}")
        if sheet.max_row != len(part) + 1:
            problems.append(f"{name}: {sheet.max_row - 1} rows, not {len(part)}")
        for index, column in enumerate(columns, start=1):
            width = sheet.column_dimensions[get_column_letter(index)].width
            if not 6 <= width <= 52:
                problems.append(f"{name}: column {column} {width} wide")
        for at, (row, cells) in enumerate(
                zip(part, sheet.iter_rows(min_row=2)), start=2):
            for column, cell in zip(columns, cells):
                wrong = cell_problem(row[column], cell, column)
                if wrong:
                    problems.append(f"{name}!{cell.coordinate} {column}: {wrong}")
    check_summary(book["Summary"], everyone, problems)
    report(problems)


def cell_problem(value, cell, column):
    if column in DATE_COLUMNS and value is not None:
        if value < "1900-03-01":
            if cell.value != value or cell.data_type != "s":
                return f"{cell.value!r} ({cell.data_type}), not the text {value}"
            return None
        if not isinstance(cell.value, datetime.datetime):
            return f"{cell.value!r} is no date ({value})"
        if cell.value.date().isoformat() != value:
            return f"{cell.value} is not {value}"
        if cell.number_format != "yyyy-mm-dd":
            return f"shown as {cell.number_format}"
        return None
    if value is None or value == "":
        return None if cell.value is None else f"{cell.value!r}, not empty"
    if isinstance(value, int):
        if cell.data_type != "n" or cell.value != value:
            return f"{cell.value!r} ({cell.data_type}), not the number {value}"
        return None
    if cell.data_type != "s" or cell.value != value:
        return f"{cell.value!r} ({cell.data_type}), not the text {value!r}"
    return None


def check_summary(sheet, everyone, problems):
    levels = collections.Counter(row["security_level"] for row in everyone)
    years = collections.Counter(
        int(row["last_on_iso"][:4]) if row["last_on_iso"] else "none"
        for row in everyone)
    table = list(sheet.iter_rows(values_only=True))
    if table[0][:2] != ("security_level", "users") or table[0][3:5] != (
            "last_on_year", "users"):
        problems.append(f"Summary: header {table[0]}")
    shown_levels = [(r[0], r[1]) for r in table[1:] if r[0] is not None]
    shown_years = [(r[3], r[4]) for r in table[1:]
                   if len(r) > 3 and r[3] is not None]
    if shown_levels != sorted(levels.items()):
        problems.append(f"Summary: levels {shown_levels}")
    dated = sorted((y, n) for y, n in years.items() if y != "none")
    if "none" in years:
        dated.append(("none", years["none"]))
    if shown_years != dated:
        problems.append(f"Summary: years {shown_years}, not {dated}")
    if len(sheet._charts) != 2:
        problems.append(f"Summary: {len(sheet._charts)} charts, not 2")


def report(problems):
    for problem in problems[:40]:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
