#!/usr/bin/env python3
"""A stand-in for ListenBrainz's submit API, on 127.0.0.1 only.

  listenbrainz_server.py --token TOKEN [--limit N]   prints the port, then serves until killed

POST /1/submit-listens takes what the real server takes, checked as it checks it: the
"Authorization: Token TOKEN" header (401 otherwise), a JSON body with listen_type playing_now,
single or import, a payload of listens with the track's artist_name and track_name (and a
listened_at for the last two; none for playing_now). Every answer carries the rate-limit headers
(X-RateLimit-Limit, -Remaining, -Reset-In, -Reset) of a window of N requests (10 unless given)
that ends only when a test says so; a request beyond it gets 429.

Control, for the tests (GET):
  /_received           every accepted submission so far: [{"listen_type":..., "payload": [...]}]
  /_requests           every submission: [{"status": ..., "authorised": bool}]
  /_down, /_up         from now on each connection is closed without an answer / answered again
  /_reset              a new rate-limit window begins
  /_limit?n=N&in=S     the window's size, and the Reset-In it announces (seconds)
  /_too_many?in=S      the next submission gets a 429 announcing S seconds
"""
import argparse
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

LOCK = threading.Lock()
STATE = {"token": "", "limit": 10, "reset_in": 60, "used": 0, "down": False, "too_many": None,
         "received": [], "requests": []}


def listen_problem(listen_type, payload):
    """Why the real server would refuse this body, or None."""
    if listen_type not in ("playing_now", "single", "import"):
        return "unknown listen_type"
    if not isinstance(payload, list) or not payload:
        return "payload must be a non-empty list"
    if listen_type in ("playing_now", "single") and len(payload) != 1:
        return "one listen only"
    for listen in payload:
        if not isinstance(listen, dict):
            return "a listen is an object"
        meta = listen.get("track_metadata")
        if not isinstance(meta, dict):
            return "track_metadata missing"
        for key in ("artist_name", "track_name"):
            if not isinstance(meta.get(key), str) or not meta[key].strip():
                return key + " must be a non-empty string"
        if listen_type == "playing_now":
            if "listened_at" in listen:
                return "playing_now takes no listened_at"
        elif not isinstance(listen.get("listened_at"), int):
            return "listened_at missing"
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urlsplit(self.path)
        query = {k: v[0] for k, v in parse_qs(url.query).items()}
        with LOCK:
            if url.path == "/_received":
                return self.answer(200, STATE["received"])
            if url.path == "/_requests":
                return self.answer(200, STATE["requests"])
            if url.path in ("/_down", "/_up"):
                STATE["down"] = url.path == "/_down"
            elif url.path == "/_reset":
                STATE["used"] = 0
            elif url.path == "/_limit":
                STATE["limit"] = int(query.get("n", STATE["limit"]))
                STATE["reset_in"] = int(query.get("in", STATE["reset_in"]))
            elif url.path == "/_too_many":
                STATE["too_many"] = int(query.get("in", "1"))
            else:
                return self.answer(404, {"code": 404, "error": "Not found"})
        self.answer(200, {"status": "ok"})

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with LOCK:
            if STATE["down"]:
                self.close_connection = True
                self.connection.shutdown(2)
                return
            authorised = self.headers.get("Authorization") == "Token " + STATE["token"]
            status, answer = self.judge(urlsplit(self.path).path, body, authorised)
            STATE["requests"].append({"status": status, "authorised": authorised})
            remaining = max(STATE["limit"] - STATE["used"], 0)
            headers = [("X-RateLimit-Limit", str(STATE["limit"])),
                       ("X-RateLimit-Remaining", str(remaining)),
                       ("X-RateLimit-Reset-In", str(STATE["reset_in"])),
                       ("X-RateLimit-Reset", str(int(time.time()) + STATE["reset_in"]))]
        self.answer(status, answer, headers)

    def judge(self, path, body, authorised):
        """The status and body of one submission; the state's lock is held."""
        if path != "/1/submit-listens":
            return 404, {"code": 404, "error": "Not found"}
        if STATE["too_many"] is not None:
            STATE["reset_in"], STATE["too_many"] = STATE["too_many"], None
            return 429, {"code": 429, "error": "Too many requests"}
        if STATE["used"] >= STATE["limit"]:
            return 429, {"code": 429, "error": "Too many requests"}
        STATE["used"] += 1
        if not authorised:
            return 401, {"code": 401, "error": "Invalid authorization token."}
        try:
            document = json.loads(body)
        except ValueError:
            return 400, {"code": 400, "error": "Cannot parse JSON document"}
        problem = listen_problem(document.get("listen_type"), document.get("payload"))
        if problem:
            return 400, {"code": 400, "error": problem}
        STATE["received"].append(document)
        return 200, {"status": "ok"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--token", required=True)
    parser.add_argument("--limit", type=int, default=10)
    args = parser.parse_args()
    STATE["token"], STATE["limit"] = args.token, args.limit
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
