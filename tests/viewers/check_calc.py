#!/usr/bin/python3
"""The export's workbook as LibreOffice Calc reads it, against the CSV export.

  check_calc.py CALC.csv EXPORT.csv CALC.fods ROWS.jsonl

CALC.csv is the sheet "Users" that soffice --convert-to csv wrote, EXPORT.csv
the export's own CSV of the same users: every cell must show the same text
(phones, formula-like, boolean-like and number-like texts as they stand,
dates as yyyy-mm-dd). CALC.fods is the workbook converted to a flat
OpenDocument file: the ISO dates from 1900-03-01 on must be date cells,
with the dates of ROWS.jsonl. Prints what differs and exits 1, or exits 0.
"""
import collections
import csv
import json
import re
import sys


def main():
    calc_csv, export_csv, fods, rows_path = sys.argv[1:5]
    calc = list(csv.reader(open(calc_csv, encoding="utf-8", newline="")))
    export = list(csv.reader(open(export_csv, encoding="utf-8", newline="")))
    problems = []
    if len(calc) != len(export):
        problems.append(f"{len(calc)} rows, not {len(export)}")
    for number, (got, wanted) in enumerate(zip(calc, export), start=1):
        if got != wanted:
            problems.append(f"row {number}: {got}\n  not {wanted}")
    rows = [json.loads(line) for line in open(rows_path, encoding="utf-8")]
    wanted_dates = collections.Counter(
        row[column] for row in rows for column in ("last_on_iso", "birth_date_iso")
        if row.get(column) and row[column] >= "1900-03-01")
    text = open(fods, encoding="utf-8").read()
    users = text[text.index('table:name="Users"'):text.index('table:name="Summary"')]
    got_dates = collections.Counter(
        re.findall(r'office:value-type="date" office:date-value="([0-9-]{10})',
                   users))
    if got_dates != wanted_dates:
        problems.append(f"date cells {sorted(got_dates.items())[:5]}..., not "
                        f"{sorted(wanted_dates.items())[:5]}...")
    for problem in problems[:40]:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
