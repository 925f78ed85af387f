#!/usr/bin/env python3
"""Writes the small seed files of the station file fuzz target into corpus/station_file."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "station_file")
os.makedirs(out, exist_ok=True)


def descriptor(size, type_number, name):
    return struct.pack("<ihh", size, type_number, len(name) + 1) + name.encode() + b"\0"


def counted(text):
    return b"\x01" + struct.pack("<i", len(text)) + text


def header(version):
    return b"Ver" + struct.pack("<d", version)


name_and_id = [descriptor(4, 3, "ID"), descriptor(40, 1, "RADYOADI")]
seeds = {
    # The form this program writes: one favourite, ID 7 and name abc.
    "v191_favourite": header(1.91) + struct.pack("<i", 2) + b"".join(name_and_id)
    + b"\x01" + struct.pack("<i", 7) + counted(b"abc"),
    "v185_text_width_plus_one": header(1.85) + struct.pack("<i", 1) + descriptor(7, 1, "FREKANS")
    + counted(b"99.5") + b"\x00",
    "v10_byte_counted": header(1.0) + struct.pack("<i", 2) + b"".join(name_and_id)
    + b"\x01" + struct.pack("<i", 1) + struct.pack("<i", 4) + b"xyz\0",
    "headerless": struct.pack("<i", 2) + descriptor(4, 3, "ID") + descriptor(41, 1, "RADYOADI")
    + struct.pack("<i", 5) + struct.pack("<i", 3) + b"ab\0",
    # Addresses wider than the format's 60, declared so, with zero bytes inside them.
    "v191_wide_addresses": header(1.91) + struct.pack("<i", 2) + descriptor(300, 1, "URL")
    + descriptor(60, 1, "WEB") + counted(b"\0u" * 150) + counted(b"w\0w"),
    # The directory's columns after the format's ten, as the program writes a catalogue.
    "v191_directory_columns": header(1.91) + struct.pack("<i", 4) + descriptor(40, 1, "RADYOADI")
    + descriptor(80, 1, "LOGO") + descriptor(20, 1, "KODEK") + descriptor(4, 3, "SONKONTROL")
    + counted(b"abc") + counted(b"https://l.example/" + b"l" * 62) + counted(b"MP3")
    + b"\x01" + struct.pack("<i", 0),
    "wide_blob_and_unknown": header(2.0) + struct.pack("<i", 3) + descriptor(40, 20, "SEHIR")
    + descriptor(0, 14, "NOTES") + descriptor(8, 99, "ODD")
    + b"\x01" + struct.pack("<i", 2) + "Şa".encode("utf-16-le") + struct.pack("<i", 2) + b"nn"
    + b"\x01" + b"\0" * 8,
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
