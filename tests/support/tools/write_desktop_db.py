#!/usr/bin/env python3
"""Writes a small database file of the older desktop kind (4 KB pages, the
page layout with two-byte text) for the tests of the data upgrade.

    python3 write_desktop_db.py OUT < description.json

The description:

    {"password": "",              optional: the database password
     "created": 45000.5,          optional: the creation date, in days since 1899-12-30
     "tables": [{"name": "Goods",
                 "columns": [{"name": "ID", "type": "text", "size": 20},
                             {"name": "LogId", "type": "long", "auto": true}, ...],
                 "rows": [["G001", 1], ...],
                 "counted": 2}]}        optional: the rows the table's definition
                                        counts (a damaged file), by default those written

Column types: bool, byte, int, long, money, float, double, datetime, text,
memo, ole. Values: null, numbers, true/false, strings ("yyyy-MM-dd hh:mm:ss"
for datetime) and, for ole, a string of hex digits.

The file has what a reader needs and no more: the definition page (page 0,
its header masked as the format masks it, with the password), one page of
usage maps (page 1), the catalogue table at page 2 with a row for every
table, and for each table its definition page, its data pages and the long
value pages of memos too long to stand in their row. No indexes.
"""

import json
import math
import struct
import sys

PAGE = 4096
# The signature at offset 4 of the definition page.
SIGNATURE = bytes.fromhex("5374616e64617264204a6574204442" "00")
HEADER_KEY = bytes([0xC7, 0xDA, 0x39, 0x6B])  # masks offsets 0x18..0x97 of page 0

FIXED = {"bool": (0x01, 0), "byte": (0x02, 1), "int": (0x03, 2), "long": (0x04, 4),
         "money": (0x05, 8), "float": (0x06, 4), "double": (0x07, 8), "datetime": (0x08, 8)}
VARIABLE = {"text": 0x0A, "ole": 0x0B, "memo": 0x0C}
INLINE_MEMO = 200  # longer memos go to long value pages


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(data)
    i = j = 0
    for n in range(len(out)):
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out[n] ^= s[(s[i] + s[j]) & 0xFF]
    return bytes(out)


def encode_text(text, compressible=True):
    """Two-byte text, compressed where that is shorter: after FF FE, a run of
    characters below 256 takes one byte each and a 00 byte switches between
    one-byte and two-byte runs. A text holding a character whose low byte is
    00 is never compressed (the reader would take that byte for a switch)."""
    plain = text.encode("utf-16-le")
    if not compressible or any((ord(c) & 0xFF) == 0 for c in text) or \
            any(ord(c) > 0xFFFF for c in text):
        return plain
    out = bytearray(b"\xff\xfe")
    one_byte = True
    for c in text:
        narrow = ord(c) < 256
        if narrow != one_byte:
            out.append(0)
            one_byte = narrow
        out += bytes([ord(c)]) if narrow else c.encode("utf-16-le")
    return bytes(out) if len(out) < len(plain) else plain


def days(value):
    date, _, time = value.partition(" ")
    y, m, d = (int(x) for x in date.split("-"))
    hh, mm, ss = (int(x) for x in (time or "00:00:00").split(":"))
    # days from 1899-12-30 by the proleptic Gregorian calendar
    def ordinal(y, m, d):
        a = (14 - m) // 12
        y2, m2 = y + 4800 - a, m + 12 * a - 3
        return d + (153 * m2 + 2) // 5 + 365 * y2 + y2 // 4 - y2 // 100 + y2 // 400
    whole = ordinal(y, m, d) - ordinal(1899, 12, 30)
    time = (hh * 3600 + mm * 60 + ss) / 86400.0
    # before 1899-12-30 the time of day is counted away from zero too
    return whole - time if whole < 0 else whole + time


class Column:
    def __init__(self, desc, number):
        self.name = desc["name"]
        self.kind = desc["type"]
        self.number = number
        self.auto = bool(desc.get("auto"))
        if self.kind in FIXED:
            self.type, self.size = FIXED[self.kind]
            self.fixed = True
        else:
            self.type = VARIABLE[self.kind]
            self.size = desc.get("size", 255) * 2 if self.kind == "text" else 0
            self.fixed = False
        self.fixed_offset = 0
        self.var_index = 0


class Pages:
    def __init__(self):
        self.pages = [bytearray(PAGE), bytearray(PAGE)]  # 0: definition, 1: usage maps

    def add(self):
        self.pages.append(bytearray(PAGE))
        return len(self.pages) - 1


def data_page(page, owner, rows):
    """A data page of `owner` (a table's definition page, or b"LVAL") holding
    `rows` from the end of the page backwards."""
    page[0] = 0x01
    page[1] = 0x01
    page[4:8] = owner if isinstance(owner, bytes) else struct.pack("<I", owner)
    struct.pack_into("<H", page, 12, len(rows))
    end = PAGE
    for i, row in enumerate(rows):
        start = end - len(row)
        page[start:end] = row
        struct.pack_into("<H", page, 14 + 2 * i, start)
        end = start
    struct.pack_into("<H", page, 2, end - (14 + 2 * len(rows)))
    assert end >= 14 + 2 * len(rows), "rows do not fit in a page"


def row_space(rows):
    return 14 + sum(2 + len(r) for r in rows)


class Table:
    def __init__(self, desc, system=False):
        self.name = desc["name"]
        self.system = system
        self.columns = [Column(c, i) for i, c in enumerate(desc["columns"])]
        fixed_offset = 0
        var_index = 0
        for c in self.columns:
            if c.fixed:
                c.fixed_offset = fixed_offset
                fixed_offset += c.size
            else:
                c.var_index = var_index
                var_index += 1
        self.fixed_size = fixed_offset
        self.var_count = var_index
        self.rows = desc.get("rows", [])
        self.counted = desc.get("counted")
        self.tdef_page = 0
        self.data_pages = []

    def value_bytes(self, column, value, pages):
        k = column.kind
        if k == "byte":
            return struct.pack("<B", value)
        if k == "int":
            return struct.pack("<h", value)
        if k == "long":
            return struct.pack("<i", value)
        if k == "money":
            return struct.pack("<q", int(round(value * 10000)))
        if k == "float":
            return struct.pack("<f", value)
        if k == "double":
            return struct.pack("<d", value)
        if k == "datetime":
            return struct.pack("<d", days(value))
        if k == "text":
            return encode_text(value)
        if k == "ole":
            data = bytes.fromhex(value)
            return struct.pack("<I", len(data) | 0x80000000) + bytes(8) + data
        if k == "memo":
            data = encode_text(value)
            if len(data) <= INLINE_MEMO:
                return struct.pack("<I", len(data) | 0x80000000) + bytes(8) + data
            return struct.pack("<I", len(data)) + struct.pack("<I", long_value(data, pages)) + \
                bytes(4)
        raise ValueError("unknown column type " + k)

    def pack(self, values, pages):
        if len(values) != len(self.columns):
            raise ValueError("%s: a row of %d values for %d columns"
                             % (self.name, len(values), len(self.columns)))
        fixed = bytearray(self.fixed_size)
        var = [b""] * self.var_count
        mask = bytearray((len(self.columns) + 7) // 8)
        for c, v in zip(self.columns, values):
            if c.kind == "bool":
                if v:
                    mask[c.number // 8] |= 1 << (c.number % 8)
                continue
            if v is None:
                continue
            mask[c.number // 8] |= 1 << (c.number % 8)
            data = self.value_bytes(c, v, pages)
            if c.fixed:
                fixed[c.fixed_offset:c.fixed_offset + c.size] = data
            else:
                var[c.var_index] = data
        row = bytearray(struct.pack("<H", len(self.columns))) + fixed
        offsets = []
        for data in var:
            offsets.append(len(row))
            row += data
        if self.var_count:
            for offset in [len(row)] + offsets[::-1]:
                row += struct.pack("<H", offset)
            row += struct.pack("<H", self.var_count)
        row += mask
        return bytes(row)

    def definition(self, usage_map, free_map):
        out = bytearray(PAGE)
        out[0] = 0x02
        out[1] = 0x01
        body = bytearray()
        body += struct.pack("<I", 0)  # length, filled below
        body += struct.pack("<I", 0)
        body += struct.pack("<I", len(self.rows) if self.counted is None else self.counted)
        autos = [c for c in self.columns if c.auto]
        body += struct.pack("<I", len(self.rows) + 1 if autos else 0)
        body += bytes([1 if autos else 0, 0, 0, 0])
        body += bytes(12)
        body += bytes([0x53 if self.system else 0x4E])
        body += struct.pack("<HHH", len(self.columns), self.var_count, len(self.columns))
        body += struct.pack("<II", 0, 0)  # no indexes
        body += struct.pack("<II", usage_map, free_map)
        for c in self.columns:
            flags = (0x01 if c.fixed else 0) | 0x02 | (0x04 if c.auto else 0)
            entry = bytearray(25)
            entry[0] = c.type
            struct.pack_into("<HHH", entry, 5, c.number, c.var_index if not c.fixed else 0,
                             c.number)
            if c.kind in ("text", "memo"):
                struct.pack_into("<H", entry, 11, 0x0804)  # the sort order of Chinese text
            entry[15] = flags
            entry[16] = 0x01 if c.kind in ("text", "memo") else 0  # compressed text
            struct.pack_into("<HH", entry, 21, c.fixed_offset if c.fixed else 0, c.size)
            body += entry
        for c in self.columns:
            name = c.name.encode("utf-16-le")
            body += struct.pack("<H", len(name)) + name
        body += b"\xff\xff"
        struct.pack_into("<I", body, 0, len(body))
        if 8 + len(body) > PAGE:
            raise ValueError(self.name + ": too many columns for one definition page")
        out[8:8 + len(body)] = body
        struct.pack_into("<H", out, 2, PAGE - (8 + len(body)) - 8)
        return out


def long_value(data, pages):
    """Stores `data` in long value pages, a part a page, each part led by the
    pointer to the next; returns the pointer (page << 8 | row) to the first."""
    chunk = PAGE - 14 - 2 - 4
    parts = [data[i:i + chunk] for i in range(0, len(data), chunk)] or [b""]
    numbers = [pages.add() for _ in parts]
    for n, (page, part) in enumerate(zip(numbers, parts)):
        following = numbers[n + 1] << 8 if n + 1 < len(numbers) else 0
        data_page(pages.pages[page], b"LVAL", [struct.pack("<I", following) + part])
    return numbers[0] << 8


def usage_map(page_numbers):
    last = max(page_numbers, default=0)
    bitmap = bytearray(last // 8 + 1)
    for p in page_numbers:
        bitmap[p // 8] |= 1 << (p % 8)
    return b"\x00" + struct.pack("<I", 0) + bytes(bitmap)


def write(desc, path):
    pages = Pages()
    catalogue = Table({"name": "MSysObjects", "columns": [
        {"name": "Id", "type": "long"}, {"name": "ParentId", "type": "long"},
        {"name": "Name", "type": "text", "size": 128}, {"name": "Type", "type": "int"},
        {"name": "Flags", "type": "long"}, {"name": "LvProp", "type": "ole"}]}, system=True)
    tables = [Table(t) for t in desc["tables"]]
    catalogue.tdef_page = pages.add()
    assert catalogue.tdef_page == 2
    for t in tables:
        t.tdef_page = pages.add()
    # The catalogue's rows: itself, a system table, then every table.
    catalogue.rows = [[2, 0, "MSysObjects", 1, -2147483646, None]] + \
        [[t.tdef_page, 0, t.name, 1, 0, None] for t in tables]
    maps = []
    for t in [catalogue] + tables:
        packed = [t.pack(r, pages) for r in t.rows]
        page_rows = []
        for row in packed:
            if page_rows and row_space(page_rows[-1] + [row]) > PAGE:
                page_rows.append([row])
            elif page_rows:
                page_rows[-1].append(row)
            else:
                page_rows.append([row])
        for rows in page_rows:
            number = pages.add()
            data_page(pages.pages[number], t.tdef_page, rows)
            t.data_pages.append(number)
        maps.append(usage_map(t.data_pages))
        maps.append(usage_map([]))
    data_page(pages.pages[1], 0, maps)
    for i, t in enumerate([catalogue] + tables):
        pages.pages[t.tdef_page] = t.definition((1 << 8) | (2 * i), (1 << 8) | (2 * i + 1))
    pages.pages[0] = definition_page(desc.get("password", ""), desc.get("created", 45000.25))
    with open(path, "wb") as f:
        for page in pages.pages:
            f.write(page)


def definition_page(password, created):
    page = bytearray(PAGE)
    page[0:4] = b"\x00\x01\x00\x00"
    page[4:20] = SIGNATURE
    struct.pack_into("<I", page, 0x14, 1)  # the second version of the layout
    header = bytearray(128)  # offsets 0x18..0x97, before masking
    struct.pack_into("<H", header, 0x3C - 0x18, 936)  # code page
    struct.pack_into("<I", header, 0x3E - 0x18, 0)  # no page encryption
    secret = bytearray(password.encode("utf-16-le").ljust(40, b"\x00")[:40])
    mask = struct.pack("<i", int(created))
    for i in range(40):
        secret[i] ^= mask[i % 4]
    header[0x42 - 0x18:0x42 - 0x18 + 40] = secret
    struct.pack_into("<I", header, 0x6E - 0x18, 0x0804)
    struct.pack_into("<d", header, 0x72 - 0x18, created)
    page[0x18:0x98] = rc4(HEADER_KEY, bytes(header))
    return page


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: write_desktop_db.py OUT < description.json")
    write(json.load(sys.stdin), sys.argv[1])
