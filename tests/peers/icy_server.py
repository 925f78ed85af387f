#!/usr/bin/env python3
"""A small Shoutcast-style stream server for the engine's tests, on 127.0.0.1 only.

Answers every GET with a configurable status line and header lines, then an MP3 of a tone (made
once by the ffmpeg command and cached in the temp folder): a burst, then real time. With
"Icy-MetaData: 1" in the request it puts a metadata block after every --metaint audio bytes.
Prints the port it listens on, then serves until killed.

Modes: normal; stall (stop sending after --after bytes for --pause seconds, then go on);
close (close after --after bytes; later requests get 404, as when a source has left, for good
or for --gone-for seconds, after which the stream goes on without closing again);
burst (every connection gets --after bytes at once and is closed, as some relays do);
badmeta (after --after bytes a metadata length byte that points past the end, then close).
"""
import argparse
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time


def tone_file(frequency):
    folder = os.path.join(tempfile.gettempdir(), "mv-icy-cache")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "tone%d.mp3" % frequency)
    if not os.path.exists(path):
        part = "%s.%d.tmp" % (path, os.getpid())
        subprocess.run(
            ["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "sine=frequency=%d:sample_rate=44100:duration=20" % frequency, "-ac", "2",
             "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0", "-id3v2_version", "0",
             "-f", "mp3", part], check=True)
        os.replace(part, path)
    with open(path, "rb") as f:
        return f.read()


def metadata_block(text):
    data = text.encode("utf-8")
    units = (len(data) + 15) // 16
    return bytes([units]) + data.ljust(units * 16, b"\0")


class Server:
    def __init__(self, args):
        self.args = args
        self.audio = tone_file(args.frequency)
        self.gone = False
        self.gone_at = 0.0
        self.came_back = False
        self.lock = threading.Lock()

    def leave(self):
        with self.lock:
            self.gone = True
            self.gone_at = time.monotonic()

    def is_gone(self):
        with self.lock:
            if self.gone and self.args.gone_for > 0 and \
                    time.monotonic() - self.gone_at >= self.args.gone_for:
                self.gone = False
                self.came_back = True
            return self.gone

    def title(self, started):
        titles = self.args.titles.split("|")
        if self.args.title_interval <= 0:
            return titles[0]
        return titles[int((time.monotonic() - started) / self.args.title_interval) % len(titles)]

    def serve(self, conn):
        with conn:
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            request = read_request(conn)
            if request is None:
                return
            if self.is_gone():
                conn.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\ngone")
                return
            wants_meta = b"icy-metadata: 1" in request.lower()
            lines = [self.args.status] + self.args.header
            if wants_meta and self.args.metaint > 0:
                lines.append("icy-metaint:%d" % self.args.metaint)
            conn.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
            self.stream(conn, wants_meta and self.args.metaint > 0)

    def stream(self, conn, with_meta):
        args = self.args
        started = time.monotonic()
        sent_audio = 0
        position = 0
        until_meta = args.metaint
        last_title = None
        paused = False
        pending = b""
        burst = args.after if args.mode == "burst" else args.burst
        while True:
            if args.mode == "burst" and sent_audio >= args.after:
                conn.sendall(pending)
                return
            if args.mode == "close" and sent_audio >= args.after and not self.came_back:
                self.leave()
                return
            if args.mode == "stall" and sent_audio >= args.after and not paused:
                paused = True
                time.sleep(args.pause)
            n = min(args.chunk, len(self.audio) - position)
            if with_meta:
                n = min(n, until_meta)
            pending += self.audio[position:position + n]
            position = (position + n) % len(self.audio)
            sent_audio += n
            if with_meta:
                until_meta -= n
                if until_meta == 0 and args.mode == "badmeta" and sent_audio >= args.after:
                    # 255 units announced, a few bytes sent, then the end.
                    conn.sendall(pending + b"\xff" + b"StreamTitle='cut")
                    self.leave()
                    return
                if until_meta == 0:
                    title = self.title(started)
                    if title != last_title:
                        pending += metadata_block("StreamTitle='%s';StreamUrl='';" % title)
                        last_title = title
                    else:
                        pending += b"\0"
                    until_meta = args.metaint
            if len(pending) >= args.chunk or with_meta:
                try:
                    conn.sendall(pending)
                except OSError:
                    return
                pending = b""
            if sent_audio > burst:
                due = started + (sent_audio - burst) / args.rate
                delay = due - time.monotonic()
                if delay > 0:
                    time.sleep(delay)

    def run(self):
        serve_forever(self.serve)


def read_request(conn):
    """The request's bytes up to the end of its header, None when the client hung up first."""
    request = b""
    while b"\r\n\r\n" not in request:
        data = conn.recv(4096)
        if not data:
            return None
        request += data
    return request


def serve_forever(serve):
    """Listens on a free port of 127.0.0.1, prints it, and hands each connection to serve on a
    thread of its own."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--status", default="ICY 200 OK")
    parser.add_argument("--header", action="append", default=None,
                        help="a header line exactly as sent (repeatable)")
    parser.add_argument("--metaint", type=int, default=8192)
    parser.add_argument("--titles", default="Artist - Song", help="titles separated by |")
    parser.add_argument("--title-interval", type=float, default=0,
                        help="seconds between title changes (0: one title)")
    parser.add_argument("--burst", type=int, default=65536, help="bytes sent at once first")
    parser.add_argument("--rate", type=int, default=16000, help="bytes per second afterwards")
    parser.add_argument("--chunk", type=int, default=4096, help="bytes per send")
    parser.add_argument("--frequency", type=int, default=440)
    parser.add_argument("--mode", choices=["normal", "stall", "close", "burst", "badmeta"],
                        default="normal")
    parser.add_argument("--after", type=int, default=131072,
                        help="audio bytes before the mode's event")
    parser.add_argument("--pause", type=float, default=3.0, help="stall length, seconds")
    parser.add_argument("--gone-for", type=float, default=0,
                        help="close mode: seconds of 404 before the stream comes back (0: never)")
    args = parser.parse_args()
    if args.header is None:
        args.header = ["icy-name:Test Radio", "icy-br: 128", "Icy-Br:128",
                       "content-type:audio/mpeg"]
    Server(args).run()


if __name__ == "__main__":
    sys.exit(main())
