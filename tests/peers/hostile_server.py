#!/usr/bin/env python3
"""Servers that never give a player usable audio, for the tests of an opening's deadline; on
127.0.0.1 only. Prints the port it listens on, then serves until killed.

Modes: header-trickle (a status line, then one header line a second, never the end of the
header); body-trickle (a full audio/mpeg header, then one body byte every 5 seconds);
random (random bytes served as audio/mpeg at 16 kB/s, the same on every run); gzip-bomb (a
gzip stream of zeros announced as gzip-encoded audio/mpeg, as fast as it is taken: a megabyte
of it inflates to a gigabyte).
"""
import argparse
import random
import sys
import time
import zlib

from icy_server import read_request, serve_forever

AUDIO_HEADER = (b"HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name:Hostile\r\n")


def header_trickle(conn):
    conn.sendall(b"HTTP/1.0 200 OK\r\n")
    for n in range(1000000):
        conn.sendall(b"X-Padding-%d: x\r\n" % n)
        time.sleep(1)


def body_trickle(conn):
    conn.sendall(AUDIO_HEADER + b"\r\n")
    while True:
        conn.sendall(b"\xff")
        time.sleep(5)


def random_bytes(conn):
    conn.sendall(AUDIO_HEADER + b"\r\n")
    # Seeded, so every run serves the same bytes and a failure can be run again.
    noise = random.Random(1)
    while True:
        conn.sendall(noise.randbytes(1600))
        time.sleep(0.1)


def gzip_bomb(conn):
    conn.sendall(AUDIO_HEADER + b"Content-Encoding: gzip\r\n\r\n")
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)
    zeros = bytes(1 << 20)
    while True:
        data = packer.compress(zeros)
        if data:
            conn.sendall(data)


MODES = {"header-trickle": header_trickle, "body-trickle": body_trickle,
         "random": random_bytes, "gzip-bomb": gzip_bomb}


def serve(conn, mode):
    with conn:
        if read_request(conn) is None:
            return
        try:
            MODES[mode](conn)
        except OSError:
            pass  # the player hung up


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--mode", choices=sorted(MODES), required=True)
    args = parser.parse_args()
    serve_forever(lambda conn: serve(conn, args.mode))


if __name__ == "__main__":
    sys.exit(main())
