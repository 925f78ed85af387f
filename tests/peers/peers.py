#!/usr/bin/env python3
"""Starts and stops the test servers for programs that are not Python (C++ tests, benchmarks).

  peers.py start icecast --dir D [--mounts mp3,aac,ogg,full]
  peers.py start nginx --dir D [--rtmp] [--no-publish] [--hls [--hls-fmp4]] [--playlists-for URL]
                               [--redirect PATH=URL]
  peers.py start silent --dir D
  peers.py start closed --dir D
  peers.py title --dir D --mount mp3 --text 'Artist - Song'
  peers.py hold --dir D --mount mp3      (the mount's source pauses: listeners stall)
  peers.py release --dir D --mount mp3   (it goes on)
  peers.py drop --dir D --mount mp3      (the mount's source ends: listeners get 404)
  peers.py restore --dir D --mount mp3   (a new source logs in)
  peers.py stop --dir D [KIND]

start prints one JSON object (ports, urls, pids) and leaves the server running; its state is kept
in D/peers.json, and stop ends every server started in D by the PIDs recorded there.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from peers import ClosedPort, Icecast, Nginx, SilentServer, playlists  # noqa: E402
from peers.process import Process, stop_all  # noqa: E402

STATE_FILE = "peers.json"


def load_state(folder):
    try:
        with open(os.path.join(folder, STATE_FILE)) as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def save_state(folder, state):
    path = os.path.join(folder, STATE_FILE)
    temporary = path + ".new"
    with open(os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        json.dump(state, f, indent=1)
    os.replace(temporary, path)


def start(args):
    folder = os.path.abspath(args.dir)
    os.makedirs(folder, exist_ok=True)
    if os.geteuid() == 0:
        # The servers drop root to nobody, who must enter the folder.
        os.chmod(folder, 0o755)
    state = load_state(folder)
    if args.kind in state:
        sys.exit(f"peers: a {args.kind} is already running in {folder}; stop it first")
    where = os.path.join(folder, args.kind)
    if args.kind == "icecast":
        peer = Icecast(args.mounts.split(","), where, detach=True)
    elif args.kind == "nginx":
        files = playlists(args.playlists_for) if args.playlists_for else {}
        redirects = dict(r.split("=", 1) for r in args.redirect)
        peer = Nginx(files, redirects, args.rtmp, not args.no_publish, args.hls, where,
                     detach=True, hls_fmp4=args.hls_fmp4)
    elif args.kind == "silent":
        peer = SilentServer(where, detach=True)
    else:
        peer = ClosedPort(where, detach=True)
    peer.start()
    state[args.kind] = peer.state()
    save_state(folder, state)
    print(json.dumps(peer.describe()), flush=True)


def stop(args):
    folder = os.path.abspath(args.dir)
    state = load_state(folder)
    kinds = [args.kind] if args.kind else list(state)
    for kind in kinds:
        if kind in state:
            stop_all([Process.from_json(p) for p in state.pop(kind)["processes"]])
    save_state(folder, state)


def running_icecast(folder):
    folder = os.path.abspath(folder)
    state = load_state(folder).get("icecast")
    if state is None:
        sys.exit(f"peers: no icecast is running in {folder}")
    return Icecast.from_state(os.path.join(folder, "icecast"), state)


def title(args):
    running_icecast(args.dir).set_title(args.mount, args.text)


def hold(args):
    running_icecast(args.dir).hold_source(args.mount, args.command == "hold")


def source(args):
    folder = os.path.abspath(args.dir)
    icecast = running_icecast(folder)
    # A new source outlives this command, as the first ones do.
    icecast.detach = True
    if args.command == "drop":
        icecast.drop_source(args.mount)
    else:
        icecast.restore_source(args.mount)
    state = load_state(folder)
    state["icecast"] = icecast.state()
    save_state(folder, state)


def main():
    parser = argparse.ArgumentParser(description="Test servers on 127.0.0.1.")
    commands = parser.add_subparsers(dest="command", required=True)

    p = commands.add_parser("start")
    p.add_argument("kind", choices=("icecast", "nginx", "silent", "closed"))
    p.add_argument("--dir", required=True)
    p.add_argument("--mounts", default="mp3,aac,ogg,full")
    p.add_argument("--rtmp", action="store_true")
    p.add_argument("--no-publish", action="store_true")
    p.add_argument("--hls", action="store_true")
    p.add_argument("--hls-fmp4", action="store_true", help="fragmented MP4 segments")
    p.add_argument("--playlists-for", metavar="URL")
    p.add_argument("--redirect", action="append", default=[], metavar="PATH=URL")
    p.set_defaults(run=start)

    p = commands.add_parser("stop")
    p.add_argument("kind", nargs="?")
    p.add_argument("--dir", required=True)
    p.set_defaults(run=stop)

    p = commands.add_parser("title")
    p.add_argument("--dir", required=True)
    p.add_argument("--mount", required=True)
    p.add_argument("--text", required=True)
    p.set_defaults(run=title)

    for command in ("hold", "release"):
        p = commands.add_parser(command)
        p.add_argument("--dir", required=True)
        p.add_argument("--mount", required=True)
        p.set_defaults(run=hold)

    for command in ("drop", "restore"):
        p = commands.add_parser(command)
        p.add_argument("--dir", required=True)
        p.add_argument("--mount", required=True)
        p.set_defaults(run=source)

    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    main()
