#!/usr/bin/env python3
"""A stand-in for the open radio directory's API servers, on 127.0.0.1 only.

  directory_server.py [--stations N]         prints the port, then serves until killed
  directory_server.py --dump FILE [--stations N] [--host H]   writes the station list as the
                                             search answers it to a client of H (host:port)

The first path segment picks how the server behaves, so one server plays every case; a test
gives it as the base address (http://127.0.0.1:PORT/ok):
  /ok/json/stations/search?...   the stations as JSON (UTF-8), countrycode filtered
  /ok/json/url/UUID              a click: recorded, answered as the directory answers it
  /ok/json/countries             the countries of the stations, with a few more (/500/...: 500)
  /empty/...                     an empty list      /500/...   status 500
  /cut/...                       half the body, then the connection closes
  /html/...                      a web page with status 200
  /stall/...                     a part of the body, then nothing
  /_requests                     every other request so far: [{"path":..., "agent":...}]

A search with hidebroken=true leaves out the stations whose lastcheckok is 0, as the directory
does. Every station's favicon is a logo of this server (/ok/logos/..., the host the client
asked), whatever the mode:
  /MODE/logos/N.png, N.ico       a real PNG (an icon holding one for .ico), the same for each N,
                                 of a favicon's usual sizes: 32 px icons of a few KB to 512 px
                                 pictures of over 100 KB, about 21 KB on average
  huge.png, huge-unannounced.png 300 KB, with and without a Content-Length
  slow.png                       a byte every 0.2 s, never done; stall.png: 100 bytes, then nothing
  broken.png                     100 of 5000 announced bytes, then the connection closes
  missing.png (404), page.png (a web page), drawing.svg (an SVG with a script)
  to-file.png, to-ftp.png, to-good.png   redirects to file:, ftp: and to 1.png

The stations are a few hundred Turkish ones made up the same way each time: names with
ğüşıöçİ, cities, tags, click counts; and the awkward ones a real answer holds: addresses far
longer than usual, missing fields, a station without an address, one listed twice, names with
characters code page 1254 lacks and with control characters.
"""
import argparse
import functools
import json
import random
import struct
import sys
import threading
import time
import uuid
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

CITIES = ["İstanbul", "İzmir", "Ankara", "Muğla", "Şanlıurfa", "Çanakkale", "Eskişehir",
          "Kırşehir", "Düzce", "Giresun", "Ağrı", "Iğdır", "Uşak", "Bingöl", "Niğde", "Gümüşhane",
          "Çorum", "Kütahya", "Tekirdağ", "Diyarbakır"]
WORDS = ["Kral", "Süper", "Güneş", "Şehir", "Işık", "Yıldız", "Gönül", "Dünya", "Özgür",
         "Çağrı", "Karadeniz", "Ege", "Akdeniz", "Türkü", "Şarkı", "Neşe", "Umut", "Doğu"]
KINDS = ["FM", "Radyo", "Pop", "Türk", "Arabesk", "Haber", "Nostalji"]
TAGS = ["pop", "türkçe pop", "arabesk", "halk müziği", "türk sanat müziği", "rock", "haber",
        "spor", "dini", "slow", "nostalji", "90lar", "fantezi", "özgün müzik"]
KEYS = (23041, 52845, 22719)
# The logos some stations have instead of an ordinary one, by station number.
ODD_LOGOS = {10: "huge.png", 11: "huge-unannounced.png", 12: "slow.png", 13: "stall.png",
             14: "broken.png", 15: "missing.png", 16: "page.png", 17: "drawing.svg",
             18: "to-file.png", 19: "to-ftp.png", 20: "to-good.png"}
HOST = "{host}"


def png(width, noisy, seed):
    """A square RGBA PNG whose first `noisy` share of rows is noise, which sets how it packs."""
    rng = random.Random(seed)
    rows = bytearray()
    for y in range(width):
        rows.append(0)
        rows += rng.randbytes(width * 4) if y < width * noisy else bytes([200, 30, 40, 255]) * width

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, width, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


@functools.lru_cache(maxsize=64)
def logo(number, kind):
    """Station `number`'s ordinary logo: 40 % 32 px icons, 35 % 180 px, 20 % 256 px, 5 % 512 px."""
    pick = random.Random(number).random()
    width, noisy = ((32, 0.6) if pick < 0.40 else (180, 0.12) if pick < 0.75
                    else (256, 0.15) if pick < 0.95 else (512, 0.12))
    picture = png(width, noisy, number)
    if kind != "ico":
        return picture
    # An icon directory with one entry whose image is the PNG (as icons have held since Vista).
    return (struct.pack("<HHH", 0, 1, 1)
            + struct.pack("<BBBBHHII", width % 256, width % 256, 0, 0, 1, 32, len(picture), 22)
            + picture)


def favicon(number):
    name = ODD_LOGOS.get(number, "%d.%s" % (number, "ico" if number % 3 == 0 else "png"))
    return "http://%s/ok/logos/%s" % (HOST, name)


def storable(address):
    """Whether the player's station table keeps the scrambled address whole (no zero byte)."""
    key, multiplier, addend = KEYS
    for byte in address.encode("cp1254"):
        out = byte ^ (key >> 8)
        if out == 0:
            return False
        key = ((key + out) * multiplier + addend) % 65536
    return True


def ordinary_address(number):
    for host in ["yayin", "canli", "akis", "radyo", "ses", "dinle", "fm", "stream"]:
        for port in (8000, 8010, 8080, 8443, 9000, 9090):
            address = "http://%s%d.radyo.com.tr:%d/stream" % (host, number, port)
            if storable(address):
                return address
    raise RuntimeError("no storable address")


def station(rng, number, **fields):
    city = rng.choice(CITIES)
    name = "%s %s %s" % (rng.choice(WORDS), rng.choice(KINDS), city)
    address = ordinary_address(number)
    row = {
        "changeuuid": str(uuid.UUID(int=rng.getrandbits(128))),
        "stationuuid": str(uuid.UUID(int=rng.getrandbits(128))),
        "serveruuid": None,
        "name": name,
        "url": address,
        "url_resolved": address,
        "homepage": "https://www.radyo%d.com.tr/" % number,
        "favicon": favicon(number),
        "tags": ",".join(rng.sample(TAGS, rng.randint(0, 4))),
        "country": "Turkey",
        "countrycode": "TR",
        "iso_3166_2": None,
        "state": city,
        "language": "turkish",
        "languagecodes": "tr",
        "votes": rng.randint(0, 500),
        "lastchangetime": "2026-11-02 10:20:30",
        "lastchangetime_iso8601": "2026-11-02T10:20:30Z",
        "codec": "MP3",
        "bitrate": 128,
        "hls": 0,
        "lastcheckok": 0 if number % 13 == 5 else 1,
        "lastchecktime": "2026-12-20 08:00:00",
        "lastchecktime_iso8601": "2026-12-20T08:00:00Z",
        "lastcheckoktime": "2026-12-20 08:00:00",
        "lastcheckoktime_iso8601": "2026-12-20T08:00:00Z",
        "lastlocalchecktime": "2026-12-20 08:00:00",
        "lastlocalchecktime_iso8601": "2026-12-20T08:00:00Z",
        "clicktimestamp": "2026-12-20 08:00:00",
        "clicktimestamp_iso8601": "2026-12-20T08:00:00Z",
        "clickcount": rng.randint(0, 5000),
        "clicktrend": rng.randint(-10, 10),
        "ssl_error": 0,
        "geo_lat": None,
        "geo_long": None,
        "has_extended_info": False,
    }
    row.update(fields)
    return row


def stations(count=300):
    """The answer of /json/stations/search: the ordinary stations, then the awkward ones."""
    rng = random.Random(1923)
    rows = [station(rng, n) for n in range(count)]
    rows[0].update(name="Radyo Ğüşıöç İĞÜŞÖÇ", tags="türkçe pop,pop")
    rows[1].update(name="Kırşehir Türkü Radyosu", state="Kırşehir")
    rows[2].update(name="  Işıklı\tGece\nRadyosu  ", state="")      # controls and blanks
    rows[3].update(name="Radyo 🎵 Şarkı עברית", homepage="")        # beyond code page 1254
    rows[4].update(url_resolved="", tags="", clickcount=None)       # the address in url only
    rows[5].update(homepage="https://www.example.com.tr/" + "çok-uzun-bir-sayfa/" * 6)
    del rows[6]["state"], rows[6]["tags"], rows[6]["homepage"], rows[6]["clickcount"]
    rows[7].update(tags="bu etiket otuz karakterden çok daha uzun,haber,spor,türkü")
    awkward = [
        station(rng, count, name="Adressiz Radyo", url="", url_resolved=""),
        dict(rows[1]),                                              # listed twice
        station(rng, count + 1, name="Uzun Adresli Radyo",
                url_resolved="https://yayin.uzun-adresli-radyo.com.tr/canli/yayin/akisi/"
                             "yuksek-kalite/stream.mp3?dinleyici=melodivanta&kalite=320"),
        station(rng, count + 2, name="Çok Uzun Adresli Radyo",
                url_resolved="https://cdn.radyo.com.tr/" + "a" * 400 + "/stream.aac"),
        station(rng, count + 3, name="Almanya Türk Radyosu", country="Germany",
                countrycode="DE"),
    ]
    return rows + awkward


def countries(rows):
    """The answer of /json/countries: each country code of the stations with its count, and a
    few countries of other stations, as the directory names them (English, its own order)."""
    counts = {}
    for row in rows:
        code = row.get("countrycode", "")
        name, count = counts.get(code, (row.get("country", ""), 0))
        counts[code] = (name, count + 1)
    listed = [{"name": name, "iso_3166_1": code, "stationcount": count}
              for code, (name, count) in counts.items()]
    return listed + [{"name": "Azerbaijan", "iso_3166_1": "AZ", "stationcount": 42},
                     {"name": "The United Kingdom Of Great Britain And Northern Ireland",
                      "iso_3166_1": "GB", "stationcount": 2900},
                     {"name": "Antarctica", "iso_3166_1": "AQ", "stationcount": 2}]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "directory-stand-in"

    def log_message(self, *args):
        pass

    def answer(self, status, body, kind="application/json", length=None):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        parts = urlsplit(self.path)
        if parts.path == "/_requests":
            with self.server.lock:
                self.answer(200, json.dumps(self.server.requests).encode())
            return
        with self.server.lock:
            self.server.requests.append({"path": self.path,
                                         "agent": self.headers.get("User-Agent", "")})
        mode, _, rest = parts.path.lstrip("/").partition("/")
        if rest.startswith("logos/"):
            self.logo(rest[len("logos/"):])
            return
        if rest.startswith("json/url/"):
            self.answer(200, json.dumps({"ok": True, "message": "retrieved station url",
                                         "stationuuid": rest[len("json/url/"):]}).encode())
            return
        if rest == "json/countries":
            if mode == "ok":
                self.answer(200, json.dumps(countries(self.server.stations)).encode())
            elif mode == "500":
                self.answer(500, b"<html><body>500</body></html>", "text/html")
            else:
                self.answer(404, b"not found", "text/plain")
            return
        if rest != "json/stations/search":
            self.answer(404, b"not found", "text/plain")
            return
        query = parse_qs(parts.query)
        country = query.get("countrycode", [""])[0].upper()
        hide_broken = query.get("hidebroken", [""])[0] == "true"
        rows = [r for r in self.server.stations
                if (not country or r.get("countrycode", "").upper() == country)
                and not (hide_broken and r.get("lastcheckok") == 0)]
        body = answer_text(rows, self.headers.get("Host", "")).encode("utf-8")
        if mode == "ok":
            self.answer(200, body)
        elif mode == "empty":
            self.answer(200, b"[]")
        elif mode == "500":
            self.answer(500, b"<html><body><h1>500 Internal Server Error</h1></body></html>",
                        "text/html")
        elif mode == "html":
            self.answer(200, b"<!DOCTYPE html><html><head><title>Bak\xc4\xb1m</title></head>"
                             b"<body>Sunucu bak\xc4\xb1mda.</body></html>", "text/html")
        elif mode == "cut":
            self.answer(200, body[: len(body) // 2], length=len(body))
        elif mode == "stall":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:1000])
            self.wfile.flush()
            time.sleep(3600)
        elif mode == "trickle":
            # Never silent for a second: only a deadline on the whole answer ends it.
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            try:
                for byte in body:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(0.3)
            except OSError:
                pass
        elif mode == "endless":
            # A list that never closes, its stations over and over at about 100 kB/s.
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            items = body[1:-1]
            try:
                self.wfile.write(b"[" + items)
                while True:
                    self.wfile.write(b"," + items)
                    self.wfile.flush()
                    time.sleep(len(items) / 100000)
            except OSError:
                pass
        else:
            self.answer(404, b"not found", "text/plain")


    def logo(self, name):
        number, _, kind = name.partition(".")
        if number.isdigit() and kind in ("png", "ico"):
            self.answer(200, logo(int(number), kind), "image/x-icon" if kind == "ico" else "image/png")
        elif name == "huge.png":
            self.answer(200, png(8, 1, 0) + bytes(300 * 1024), "image/png")
        elif name == "huge-unannounced.png":
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(png(8, 1, 0) + bytes(300 * 1024))
            self.close_connection = True
        elif name in ("slow.png", "stall.png", "broken.png"):
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", "5000")
            self.end_headers()
            self.wfile.write(b"\x89PNG\r\n\x1a\n")
            self.wfile.flush()
            if name == "slow.png":
                try:
                    for _ in range(5000):
                        time.sleep(0.2)
                        self.wfile.write(b"\0")
                        self.wfile.flush()
                except OSError:  # the client gave up, as it should
                    self.close_connection = True
            elif name == "stall.png":
                self.wfile.write(bytes(100))
                self.wfile.flush()
                time.sleep(3600)
            else:
                self.wfile.write(bytes(100))
                self.close_connection = True
        elif name == "page.png":
            self.answer(200, b"<!DOCTYPE html><html><body>Sayfa bulunamad\xc4\xb1</body></html>",
                        "text/html")
        elif name == "drawing.svg":
            self.answer(200, b'<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg">'
                             b'<script>alert(1)</script><image href="file:///etc/passwd"/></svg>',
                        "image/svg+xml")
        elif name.startswith("to-"):
            target = {"to-file.png": "file:///etc/passwd", "to-ftp.png": "ftp://127.0.0.1:9/logo.png",
                      "to-good.png": "/ok/logos/1.png"}.get(name)
            if target is None:
                self.answer(404, b"not found", "text/plain")
                return
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.answer(404, b"not found", "text/plain")


def answer_text(rows, host):
    """The search's answer to a client that asked `host` (its favicons are this server's)."""
    return json.dumps(rows, ensure_ascii=False).replace(HOST, host)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stations", type=int, default=300)
    parser.add_argument("--dump")
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    rows = stations(args.stations)
    if args.dump:
        with open(args.dump, "w", encoding="utf-8") as f:
            f.write(answer_text(rows, args.host))
        return 0
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.stations = rows
    server.requests = []
    server.lock = threading.Lock()
    print(server.server_address[1], flush=True)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
