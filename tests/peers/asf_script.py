"""Adds script commands to an ASF file, as a Windows Media station sends titles: a command media
stream (number 2) whose every media object is one command, the type and then the command, each
UTF-16LE ending in a zero unit.

    with open("tone.asf", "rb") as f:      # e.g. ffmpeg ... -c:a wmav2 -f asf tone.asf
        asf = f.read()
    asf = add_script_commands(asf, [(0.0, "TITLE", "Artist - Song"), (1.0, "TEXT", "Next")])

The header gains a stream properties object for the command stream (the header object's size
and object count follow); each command goes into a data packet of its own, of the file's fixed
packet size, before the first packet sent at or after its time. The data object's size and
packet count, and the file properties object's file size and packet count, follow. Objects after
the data object (a simple index, whose packet numbers would no longer hold) are left out.
Standard library only.
"""

import struct
import uuid

COMMAND_STREAM = 2


def _guid(text):
    return uuid.UUID(text).bytes_le


HEADER_OBJECT = _guid("75B22630-668E-11CF-A6D9-00AA0062CE6C")
DATA_OBJECT = _guid("75B22636-668E-11CF-A6D9-00AA0062CE6C")
FILE_PROPERTIES = _guid("8CABDCA1-A947-11CF-8EE4-00C00C205365")
STREAM_PROPERTIES = _guid("B7DC0791-A9B7-11CF-8EE6-00C00C205365")
COMMAND_MEDIA = _guid("59DACFC0-59E6-11D0-A3AC-00A0C90348F6")
NO_ERROR_CORRECTION = _guid("20FB5700-5B55-11CF-A8FD-00805F5C442B")

OBJECT_HEAD = 24            # GUID and 64-bit size
HEADER_OBJECT_HEAD = 30     # ... and the object count and two reserved bytes
DATA_OBJECT_HEAD = 50       # ... and the file id, the packet count and two reserved bytes
# File properties: after its head the file id, then these fields.
FILE_SIZE_AT = OBJECT_HEAD + 16
PACKET_COUNT_AT = OBJECT_HEAD + 32
PREROLL_AT = OBJECT_HEAD + 56
MIN_PACKET_SIZE_AT = OBJECT_HEAD + 68
# Stream properties: the flags, whose low 7 bits are the stream number.
STREAM_NUMBER_AT = OBJECT_HEAD + 48

# A data packet with error correction data (2 bytes), one payload, a 16-bit padding length and
# the fixed packet length; payloads carry a byte stream number, a byte media object number, a
# 32-bit offset into the media object and a byte replicated data length.
ERROR_CORRECTION = b"\x82\x00\x00"
LENGTH_TYPE_FLAGS = 0x10
PROPERTY_FLAGS = 0x5D
KEY_FRAME = 0x80
PACKET_HEAD = len(ERROR_CORRECTION) + 2 + 2 + 4 + 2
PAYLOAD_HEAD = 1 + 1 + 4 + 1 + 8


def _objects(data, start, end):
    """(guid, offset, size) of each object from start to end."""
    found = []
    at = start
    while at + OBJECT_HEAD <= end:
        size = struct.unpack_from("<Q", data, at + 16)[0]
        if size < OBJECT_HEAD or at + size > end:
            raise ValueError(f"bad ASF object size {size} at {at}")
        found.append((data[at:at + 16], at, size))
        at += size
    return found


def _command_stream_properties():
    body = (COMMAND_MEDIA + NO_ERROR_CORRECTION + struct.pack("<QIIHI", 0, 0, 0, COMMAND_STREAM, 0))
    return STREAM_PROPERTIES + struct.pack("<Q", OBJECT_HEAD + len(body)) + body


def script_payload(kind, command):
    """The bytes of one script command."""
    return (kind + "\0").encode("utf-16-le") + (command + "\0").encode("utf-16-le")


def _command_packet(packet_size, object_number, send_ms, presentation_ms, payload):
    padding = packet_size - PACKET_HEAD - PAYLOAD_HEAD - len(payload)
    if padding < 0:
        raise ValueError("a script command longer than a data packet")
    head = ERROR_CORRECTION + struct.pack("<BBHIH", LENGTH_TYPE_FLAGS, PROPERTY_FLAGS, padding,
                                          send_ms, 0)
    payload_head = struct.pack("<BBIBII", KEY_FRAME | COMMAND_STREAM, object_number & 0xFF, 0, 8,
                               len(payload), presentation_ms)
    return head + payload_head + payload + bytes(padding)


def _send_time(packet):
    """The send time (ms) of an existing data packet."""
    at = 0
    flags = packet[at]
    if flags & 0x80:
        at += 1 + (flags & 0x0F)
    length_type = packet[at]
    at += 2  # the length type flags and the property flags
    sizes = {0: 0, 1: 1, 2: 2, 3: 4}
    at += sizes[(length_type >> 5) & 3] + sizes[(length_type >> 1) & 3] + \
        sizes[(length_type >> 3) & 3]
    return struct.unpack_from("<I", packet, at)[0]


def add_script_commands(asf, commands):
    """asf with the script commands [(seconds, type, command)] added; the bytes of the new file."""
    if asf[:16] != HEADER_OBJECT:
        raise ValueError("not an ASF file")
    header_size, count = struct.unpack_from("<QI", asf, 16)
    children = _objects(asf, HEADER_OBJECT_HEAD, header_size)
    if any(guid == STREAM_PROPERTIES and asf[offset + STREAM_NUMBER_AT] & 0x7F == COMMAND_STREAM
           for guid, offset, _ in children):
        raise ValueError(f"the file already has a stream {COMMAND_STREAM}")
    file_props = next(offset for guid, offset, _ in children if guid == FILE_PROPERTIES)
    preroll = struct.unpack_from("<Q", asf, file_props + PREROLL_AT)[0]
    packet_size, max_size = struct.unpack_from("<II", asf, file_props + MIN_PACKET_SIZE_AT)
    if packet_size != max_size:
        raise ValueError("the data packets are not of one fixed size")

    data_at = header_size
    if asf[data_at:data_at + 16] != DATA_OBJECT:
        raise ValueError("no data object after the header")
    packet_count = struct.unpack_from("<Q", asf, data_at + 40)[0]
    first = data_at + DATA_OBJECT_HEAD
    packets = [asf[first + i * packet_size:first + (i + 1) * packet_size]
               for i in range(packet_count)]

    out_packets = []
    taken = 0
    for number, (seconds, kind, command) in enumerate(sorted(commands, key=lambda c: c[0])):
        send_ms = round(seconds * 1000)
        while taken < len(packets) and _send_time(packets[taken]) < send_ms:
            out_packets.append(packets[taken])
            taken += 1
        out_packets.append(_command_packet(packet_size, number, send_ms, send_ms + preroll,
                                           script_payload(kind, command)))
    out_packets += packets[taken:]

    header = bytearray(asf[:header_size]) + _command_stream_properties()
    struct.pack_into("<QI", header, 16, len(header), count + 1)
    data = bytearray(asf[data_at:first]) + b"".join(out_packets)
    struct.pack_into("<Q", data, 16, len(data))
    struct.pack_into("<Q", data, 40, len(out_packets))
    struct.pack_into("<Q", header, file_props + FILE_SIZE_AT, len(header) + len(data))
    struct.pack_into("<Q", header, file_props + PACKET_COUNT_AT, len(out_packets))
    return bytes(header + data)
