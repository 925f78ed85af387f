"""Real servers on 127.0.0.1 for the end-to-end tests: Icecast, nginx (with RTMP and HLS), and
ports that misbehave. Each runs in a folder of its own on free ports, so tests run in parallel,
and is stopped by the PIDs it recorded: at the end of its `with` block, at exit, or when the
test process dies.

    from peers import ClosedPort, Icecast, Nginx, SilentServer, playlists

    with Icecast(["mp3", "aac", "ogg", "opus", "full"]) as ice:    # any of MOUNTS
        ice.url("mp3")                       # http://127.0.0.1:PORT/test.mp3, a 440 Hz tone
        ice.set_title("mp3", "Artist - Song")  # StreamTitle in the next metadata block;
                                             # on "ogg" a new logical stream with title=...
        ice.hold_source("mp3")               # listeners stall ...
        ice.hold_source("mp3", held=False)   # ... and the stream goes on

    with Nginx(playlists(ice.url("mp3")), {"/moved.mp3": ice.url("mp3")},
               rtmp=True, hls=True) as web:
        web.url("/station.pls")              # also station.m3u, station.asx
        web.url("/missing.mp3")              # 404;  web.url("/err500"): 500
        web.url("/redirect/station.pls")     # 302 to /station.pls
        web.rtmp_url                         # rtmp://127.0.0.1:PORT/live/test, published
        web.hls_url                          # a live .m3u8

    with PulseAudio() as pulse:              # a sound server with one null sink
        pulse.server, pulse.monitor          # PULSE_SERVER for clients; the source to record
    with PipeWire() as pipewire:             # the same on PipeWire's pulse server

    with SilentServer() as silent, ClosedPort() as closed:
        silent.url()                         # accepts, never answers
        closed.url()                         # connection refused

directory_server.py (run as a program) stands in for the open radio directory's API with a few
hundred Turkish stations; the first path segment picks how it answers (ok, 500, cut, html,
stall, empty).

Every mount starts with a full burst (as a station long on the air), so a player's buffer
fills at once. tests/peers/peers.py offers the same to programs that are not Python.
"""

from .icecast import MOUNTS, Icecast
from .nginx import Nginx, playlists
from .pipewire import PipeWire
from .process import PeerError, free_port
from .pulse import PulseAudio
from .sockets import ClosedPort, SilentServer

__all__ = ["MOUNTS", "ClosedPort", "Icecast", "Nginx", "PeerError", "PipeWire", "PulseAudio",
           "SilentServer", "free_port", "playlists"]
