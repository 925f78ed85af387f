"""An Icecast source for an Ogg Vorbis mount whose song title can change: a chained Ogg.

Each title is one logical stream, encoded by ffmpeg with the comment title=TITLE and sent at the
real rate (after a first --preroll seconds at once), paced by the pages' granule positions. On
SIGUSR1 the title is read again from --title-file: the current stream ends (its last page goes
out marked end-of-stream) and a new encoder's stream follows, so listeners see a new logical
stream begin, which is how Icecast's Ogg mounts change titles.
"""

import argparse
import base64
import os
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from peers.icecast import FFMPEG, SAMPLE_RATE, TONE  # noqa: E402

OGG_PAGE_HEADER = 27
OGG_EOS = 0x04
# Managed bit rate, so the stream really carries 128 kbit/s as a station's would: a pure tone
# alone would need a third of that.
VORBIS_OUTPUT = ["-c:a", "libvorbis", "-b:a", "128k", "-minrate", "128k", "-maxrate", "128k",
                 "-page_duration", "100000", "-f", "ogg", "-"]


def _crc_table():
    table = []
    for byte in range(256):
        crc = byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
        table.append(crc)
    return table


CRC_TABLE = _crc_table()


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ CRC_TABLE[(crc >> 24) ^ byte]
    return crc


def marked_end_of_stream(page):
    page = bytearray(page)
    page[5] |= OGG_EOS
    page[22:26] = b"\0\0\0\0"
    page[22:26] = ogg_crc(page).to_bytes(4, "little")
    return bytes(page)


def granule(page):
    return int.from_bytes(page[6:14], "little", signed=True)


def encoder(title):
    return subprocess.Popen(FFMPEG + TONE + ["-metadata", f"title={title}"] + VORBIS_OUTPUT,
                            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)


def read_exactly(stream, size):
    data = b""
    while len(data) < size:
        chunk = stream.read(size - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def read_page(stream):
    """One whole Ogg page, or None at the end of the encoder's output."""
    header = read_exactly(stream, OGG_PAGE_HEADER)
    if header is None:
        return None
    if header[:4] != b"OggS":
        raise SystemExit("ogg_source: the encoder's output lost Ogg page sync")
    lacing = read_exactly(stream, header[26])
    body = None if lacing is None else read_exactly(stream, sum(lacing))
    return None if body is None else header + lacing + body


def connect(args):
    password = os.environ["MV_SOURCE_PASSWORD"]
    token = base64.b64encode(f"source:{password}".encode()).decode()
    sock = socket.create_connection(("127.0.0.1", args.port))
    sock.sendall((
        f"PUT {args.mount} HTTP/1.1\r\n"
        f"Host: 127.0.0.1:{args.port}\r\n"
        f"Authorization: Basic {token}\r\n"
        "Content-Type: application/ogg\r\n"
        f"Ice-Name: {args.name}\r\n"
        f"Ice-Genre: {args.genre}\r\n"
        "Ice-Public: 0\r\n"
        "\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = sock.recv(4096)
        if not chunk:
            break
        answer += chunk
    if answer.split(b"\r\n", 1)[0].split(b" ")[1:2] != [b"200"]:
        raise SystemExit(f"ogg_source: Icecast refused the source: {answer[:200]!r}")
    return sock


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--mount", required=True)
    parser.add_argument("--title-file", required=True)
    parser.add_argument("--preroll", type=float, default=0)
    parser.add_argument("--name", default="")
    parser.add_argument("--genre", default="")
    args = parser.parse_args()

    change = {"wanted": False}
    signal.signal(signal.SIGUSR1, lambda *_: change.update(wanted=True))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    def title():
        with open(args.title_file) as f:
            return f.read()

    sock = connect(args)
    # Audio time is counted in samples from the start over every logical stream sent so far.
    start = time.monotonic() - args.preroll
    sent_before = 0
    current = encoder(title())
    held = read_page(current.stdout)
    try:
        while True:
            if change["wanted"]:
                change["wanted"] = False
                sock.sendall(marked_end_of_stream(held))
                sent_before += max(granule(held), 0)
                current.kill()
                current.wait()
                current = encoder(title())
                held = read_page(current.stdout)
                continue
            page = read_page(current.stdout)
            if page is None or held is None:
                raise SystemExit("ogg_source: the encoder ended")
            due = start + (sent_before + max(granule(held), 0)) / SAMPLE_RATE
            delay = due - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            sock.sendall(held)
            held = page
    finally:
        if current.poll() is None:
            current.kill()
            current.wait()


if __name__ == "__main__":
    main()
