#!/usr/bin/env python3
"""Reads an export back with Python's own csv, json and sqlite3 modules and
checks every row against the user file, decoded here on its own (not by the
export's code), and the row order against rollcall's listing.

usage: check_export.py USER_FILE LISTING NAME_CSV RECORD_CSV JSONL SQLITE
"""
import csv
import datetime
import json
import re
import sqlite3
import struct
import sys

RECORD = 315
COLUMNS = ["record", "name", "first_name", "last_name", "address", "phone",
           "security_level", "times_on", "uploads", "downloads", "k_uploaded",
           "k_downloaded", "last_on", "last_on_iso", "birth_date",
           "birth_date_iso"]
# What code page 437 shows for 0x01 to 0x1F and 0x7F.
LOW = ("\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642"
       "\u2640\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac"
       "\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def text(raw):
    raw = raw.replace(b"\0", b"").strip(b" ")
    out = []
    for b in raw:
        if 1 <= b < 0x20:
            out.append(LOW[b - 1])
        elif b == 0x7F:
            out.append("\u2302")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def date_parts(raw):
    m = re.fullmatch(rb"(\d\d)([-/])(\d\d)\2(\d\d)", raw)
    return None if m is None else (int(m[1]), int(m[3]), int(m[4]))


def iso(parts, year):
    try:
        return datetime.date(year, parts[0], parts[1]).isoformat()
    except ValueError:
        return None


def expected_rows(path):
    data = open(path, "rb").read()
    count = (len(data) + RECORD // 2) // RECORD
    rows, passwords = [], []
    for n in range(count):
        r = data[n * RECORD:(n + 1) * RECORD].ljust(RECORD, b"\0")

        def field(at, width):
            return r[at + 1:at + 1 + min(r[at], width)]
        name = field(0, 30)
        passwords.append(field(62, 14))
        trimmed = name.strip(b" ")
        if b" " in trimmed:
            first, rest = trimmed.split(b" ", 1)
        else:
            first, rest = b"", trimmed
        last_on, birth = r[78:86], r[106:114]
        lp, bp = date_parts(last_on), date_parts(birth)
        last_year = None
        last_iso = None
        if lp:
            last_year = 1900 + lp[2] if lp[2] >= 69 else 2000 + lp[2]
            last_iso = iso(lp, last_year)
            if last_iso is None:
                last_year = None
        birth_iso = None
        if bp:
            if last_year is None:
                year = 1900 + bp[2]
            else:
                # The latest such date that is not after the last call.
                year = last_year - (last_year - bp[2]) % 100
                if (bp[0], bp[1]) > (lp[0], lp[1]) and year == last_year:
                    year -= 100
            birth_iso = iso(bp, year)
        sec, up, down, ku, kd, times = struct.unpack_from("<hiiiih", r, 114)
        rows.append({
            "record": n + 1, "name": text(name), "first_name": text(first),
            "last_name": text(rest), "address": text(field(31, 30)),
            "phone": text(field(92, 12)), "security_level": sec,
            "times_on": times, "uploads": up, "downloads": down,
            "k_uploaded": ku, "k_downloaded": kd, "last_on": text(last_on),
            "last_on_iso": last_iso, "birth_date": text(birth),
            "birth_date_iso": birth_iso})
    return rows, passwords


def listing_times_on(path):
    data = open(path, "rb").read()
    return [int(m) for m in re.findall(rb"Times on: (-?\d+)", data)]


failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def main():
    user_file, listing, name_csv, record_csv, jsonl, db = sys.argv[1:7]
    rows, passwords = expected_rows(user_file)
    by_record = {row["record"]: row for row in rows}

    def csv_rows(path):
        with open(path, newline="", encoding="utf-8") as f:
            raw = f.read()
        check(path + " line ends", raw.count("\r\n"), raw.count("\n"))
        reader = csv.reader(raw.splitlines(keepends=True), strict=True)
        table = list(reader)
        check(path + " header", table[0], COLUMNS)
        out = []
        for cells in table[1:]:
            row = dict(zip(COLUMNS, cells))
            for key in ("record", "security_level", "times_on", "uploads",
                        "downloads", "k_uploaded", "k_downloaded"):
                row[key] = int(row[key])
            for key in ("last_on_iso", "birth_date_iso"):
                row[key] = row[key] or None
            out.append(row)
        return out

    name_rows = csv_rows(name_csv)
    check("CSV rows", len(name_rows), len(rows))
    for row in name_rows:
        check(f"CSV record {row['record']}", row, by_record[row["record"]])
    check("CSV record order", csv_rows(record_csv), rows)

    order = [row["record"] for row in name_rows]
    check("order by times on, against the listing",
          [by_record[n]["times_on"] for n in order], listing_times_on(listing))

    with open(jsonl, "rb") as f:
        lines = f.read().split(b"\n")
    check("JSON Lines end", lines[-1], b"")
    objects = [json.loads(line.decode("utf-8")) for line in lines[:-1]]
    for obj in objects:
        check("JSON keys", list(obj), COLUMNS)
    check("JSON rows", objects, [by_record[n] for n in order])

    con = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
    con.row_factory = sqlite3.Row
    check("user_version", con.execute("PRAGMA user_version").fetchone()[0], 1)
    got = [dict(r) for r in con.execute(
        "SELECT * FROM users ORDER BY listing_order")]
    check("SQL listing order", [r.pop("listing_order") for r in got],
          list(range(1, len(rows) + 1)))
    check("SQL rows", got, [by_record[n] for n in order])
    types = con.execute(
        "SELECT DISTINCT typeof(record), typeof(name), typeof(times_on)"
        " FROM users").fetchall()
    check("SQL types", [tuple(t) for t in types],
          [("integer", "text", "integer")] if rows else [])
    indexes = {r[0] for r in con.execute(
        "SELECT (SELECT group_concat(name) FROM pragma_index_info(il.name))"
        " FROM pragma_index_list('users') AS il")}
    check("SQL indexes", indexes,
          {"listing_order", "last_name,first_name", "last_on_iso"})

    outputs = b"".join(open(p, "rb").read()
                       for p in (name_csv, record_csv, jsonl, db))
    for password in passwords:
        if len(password) >= 6:
            for form in (password, text(password).encode("utf-8")):
                if form in outputs:
                    failures.append(f"password {password!r} in the output")

    for failure in failures[:20]:
        print(failure)
    print(f"{len(rows)} rows checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
