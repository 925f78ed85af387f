"""The test servers themselves: what the engine's tests take for granted about them."""

import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

from peers import ClosedPort, Icecast, Nginx, SilentServer, playlists

PEERS_CLI = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "peers", "peers.py")
LISTEN_SECONDS = 5


def listen(url, until, metadata=False, seconds=LISTEN_SECONDS):
    """Reads url's answer until until(bytes) holds or the time is up; returns the bytes."""
    host, port, path = re.match(r"http://([^:/]+):(\d+)(/.*)", url).groups()
    with socket.create_connection((host, int(port)), timeout=seconds) as sock:
        request = f"GET {path} HTTP/1.0\r\n" + ("Icy-MetaData: 1\r\n" if metadata else "") + "\r\n"
        sock.sendall(request.encode())
        data = b""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not until(data):
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
        return data


def status(url):
    try:
        with urllib.request.urlopen(url, timeout=5) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, b""


def gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class IcecastFromTheCommandLine(unittest.TestCase):
    def test_start_retitle_and_stop(self):
        with tempfile.TemporaryDirectory() as folder:
            def cli(*args):
                done = subprocess.run([sys.executable, "-B", PEERS_CLI, *args, "--dir", folder],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                return done.stdout
            started = json.loads(cli("start", "icecast", "--mounts", "mp3,ogg"))
            try:
                self.assertEqual(set(started["urls"]), {"mp3", "ogg"})
                for mount, marker in (("mp3", b"StreamTitle='Yeni - Parca';"),
                                      ("ogg", b"title=Yeni - Parca")):
                    with self.subTest(mount=mount):
                        head = listen(started["urls"][mount], lambda d: b"\r\n\r\n" in d)
                        self.assertTrue(head.startswith(b"HTTP/1.0 200 OK\r\n"), head[:200])
                        changed = {}

                        def until(data, mount=mount, marker=marker):
                            if not changed and len(data) > 4096:
                                cli("title", "--mount", mount, "--text", "Yeni - Parca")
                                changed["yes"] = True
                            return marker in data
                        data = listen(started["urls"][mount], until, metadata=mount == "mp3")
                        self.assertIn(marker, data)
            finally:
                cli("stop")
            for pid in started["pids"]:
                self.assertTrue(gone(pid), f"process {pid} still runs")


class Servers(unittest.TestCase):
    def test_icecast_sends_bit_rate_headers_from_the_curl_source(self):
        with Icecast(["full"]) as icecast:
            head = listen(icecast.url("full"), lambda d: b"\r\n\r\n" in d, metadata=True)
        for line in (b"icy-br:128", b"icy-metaint:16000",
                     b"ice-audio-info: ice-samplerate=44100;ice-bitrate=128;ice-channels=2"):
            self.assertIn(line + b"\r\n", head)

    def test_nginx_places(self):
        stream = "http://127.0.0.1:9/test.mp3"
        with Nginx(playlists(stream), {"/moved.mp3": stream}, rtmp=True, hls=True) as nginx:
            self.assertTrue(nginx.publishing())
            self.assertIn(b"#EXTINF", status(nginx.hls_url)[1])
            cases = [("/station.pls", 200, b"File1=" + stream.encode()),
                     ("/station.m3u", 200, stream.encode()),
                     ("/missing.mp3", 404, b""),
                     ("/err500", 500, b"")]
            for path, code, body in cases:
                with self.subTest(path=path):
                    got_code, got_body = status(nginx.url(path))
                    self.assertEqual(got_code, code)
                    self.assertIn(body, got_body)
            for path, target in (("/redirect/station.pls", "/station.pls"), ("/moved.mp3", stream)):
                with self.subTest(path=path):
                    head = listen(nginx.url(path), lambda d: b"\r\n\r\n" in d)
                    self.assertIn(b" 302 ", head.split(b"\r\n")[0])
                    self.assertRegex(head.decode(), r"Location: \S*" + re.escape(target))

    def test_silent_and_closed_ports(self):
        with SilentServer() as silent, ClosedPort() as closed:
            with socket.create_connection(("127.0.0.1", silent.port), timeout=5) as sock:
                sock.sendall(b"GET / HTTP/1.0\r\n\r\n")
                sock.settimeout(0.5)
                self.assertRaises(socket.timeout, sock.recv, 1)
            with self.assertRaises(ConnectionRefusedError):
                socket.create_connection(("127.0.0.1", closed.port), timeout=5)


if __name__ == "__main__":
    unittest.main()
