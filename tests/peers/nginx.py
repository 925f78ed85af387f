"""nginx on 127.0.0.1 serving a folder, optionally with its RTMP module and an ffmpeg publisher."""

import os
import re
import signal
import urllib.error
import urllib.request

from .icecast import PROGRAMME_INPUT, TONE_INPUT
from .peer import Peer
from .process import PeerError, free_port, http_get, spawn, stop_all, wait_until

RTMP_MODULE = "/usr/lib/nginx/modules/ngx_rtmp_module.so"
RTMP_APPLICATION = "live"
RTMP_STREAM = "test"
HLS_PLAYLIST = "/hls/live.m3u8"
# Segments of one second; a player may start once the list holds this many.
HLS_READY_SEGMENTS = 2
START_ATTEMPTS = 4
TEMP_PATHS = ("client_body", "proxy", "fastcgi", "uwsgi", "scgi")


def playlists(stream_url, title="Melodivanta Test FM"):
    """The playlist files that point at stream_url, by file name."""
    return {
        "station.pls": f"[playlist]\nNumberOfEntries=1\nFile1={stream_url}\nTitle1={title}\n"
                       "Length1=-1\nVersion=2\n",
        "station.m3u": f"#EXTM3U\n#EXTINF:-1,{title}\n{stream_url}\n",
        "station.asx": f'<asx version="3.0">\n  <title>{title}</title>\n  <entry>\n'
                       f'    <ref href="{stream_url}"/>\n  </entry>\n</asx>\n',
    }


class Nginx(Peer):
    """nginx serving the folder www/ with these fixed places:

      /err500            answers 500
      /redirect/PATH     answers 302 to /PATH on the same server
      any missing file   answers 404 (e.g. /missing.mp3)

    files: name -> text (str) or bytes written into www/ before start (see playlists()); serve()
    adds more later.
    redirects: path -> absolute address answered with 302.
    rtmp: also an RTMP server (application "live"); publish: ffmpeg publishes live/test to it
    with AAC of the tone, and start waits until nginx lists it as publishing.
    hls: ffmpeg writes a live HLS stream of the tone (AAC in MPEG-TS) at hls_url; with
    hls_fmp4 its segments are fragmented MP4 instead.
    """

    kind = "nginx"

    def __init__(self, files=None, redirects=None, rtmp=False, publish=True, hls=False,
                 folder=None, detach=False, hls_fmp4=False, programme=False):
        super().__init__(folder, detach)
        # The HLS stream's sound: the tone, or programme-like sound for benchmarks.
        self.hls_input = PROGRAMME_INPUT if programme else TONE_INPUT
        self.files = dict(files or {})
        self.redirects = dict(redirects or {})
        self.rtmp = rtmp
        self.publish = rtmp and publish
        self.hls = hls
        self.hls_fmp4 = hls_fmp4
        self.port = None
        self.rtmp_port = None

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.port}{path}"

    @property
    def rtmp_url(self):
        if not self.rtmp:
            return None
        return f"rtmp://127.0.0.1:{self.rtmp_port}/{RTMP_APPLICATION}/{RTMP_STREAM}"

    @property
    def hls_url(self):
        return self.url(HLS_PLAYLIST) if self.hls else None

    def serve(self, name, text):
        path = self.path("www", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(text, bytes) else "w") as f:
            f.write(text)
        os.chmod(path, 0o644)
        return self.url("/" + name)

    def describe(self):
        description = super().describe()
        description.update({
            "port": self.port, "url": self.url("/"), "root": self.path("www"),
            "urls": {
                **{name: self.url("/" + name) for name in self.files},
                "missing": self.url("/missing.mp3"),
                "err500": self.url("/err500"),
                **{path: self.url(path) for path in self.redirects},
            },
            "rtmp_port": self.rtmp_port, "rtmp_url": self.rtmp_url, "hls_url": self.hls_url,
        })
        return description

    def publishing(self):
        stat = http_get(self.url("/rtmp-stat"))
        if stat is None:
            return False
        return re.search(rb"<name>" + RTMP_STREAM.encode() + rb"</name>.*?<publishing/>", stat,
                         re.S) is not None

    def _start(self):
        os.makedirs(self.path("www"), exist_ok=True)
        os.chmod(self.path("www"), 0o755)
        for name, text in self.files.items():
            self.serve(name, text)
        for attempt in range(START_ATTEMPTS):
            self.port = free_port()
            self.rtmp_port = free_port() if self.rtmp else None
            argv = ["nginx", "-p", self.folder, "-e", self.path("error.log"),
                    "-c", self._write_config()]
            server = spawn("nginx", argv, self.path("nginx.out"), self.detach,
                           stop_signal=signal.SIGQUIT)
            self.processes.append(server)
            try:
                wait_until("nginx", self._answers, [server])
                break
            except PeerError:
                # Most likely another test took a port between the choice and the bind.
                self.processes.remove(server)
                stop_all([server])
                if attempt == START_ATTEMPTS - 1:
                    raise
        if self.publish:
            self.processes.append(spawn("ffmpeg rtmp", [
                *TONE_INPUT, "-c:a", "aac", "-b:a", "128k", "-f", "flv", self.rtmp_url],
                self.path("publisher.log"), self.detach))
            wait_until("nginx-rtmp publisher", self.publishing, self.processes)
        if self.hls:
            playlist = self.path("www", HLS_PLAYLIST.lstrip("/"))
            os.makedirs(os.path.dirname(playlist), exist_ok=True)
            os.chmod(os.path.dirname(playlist), 0o755)
            self.processes.append(spawn("ffmpeg hls", self.hls_input + [
                "-c:a", "aac", "-b:a", "128k", "-f", "hls", "-hls_time", "1", "-hls_list_size", "6",
                "-hls_flags", "delete_segments+temp_file",
                *(["-hls_segment_type", "fmp4"] if self.hls_fmp4 else []), playlist],
                self.path("hls.log"), self.detach))
            wait_until("HLS segments", lambda: self._hls_segments(playlist) >= HLS_READY_SEGMENTS,
                       self.processes)

    @staticmethod
    def _hls_segments(playlist):
        try:
            with open(playlist) as f:
                return f.read().count("#EXTINF")
        except FileNotFoundError:
            return 0

    def _answers(self):
        """nginx answers on its HTTP port (a 404 is an answer)."""
        try:
            urllib.request.urlopen(self.url("/"), timeout=2).close()
        except urllib.error.HTTPError:
            return True
        except OSError:
            return False
        return True

    def _write_config(self):
        for name in TEMP_PATHS:
            os.makedirs(self.path("temp", name), exist_ok=True)
        as_root = os.geteuid() == 0
        redirects = "".join(f"    location = {path} {{ return 302 {target}; }}\n"
                            for path, target in self.redirects.items())
        rtmp = ""
        if self.rtmp:
            rtmp = f"""rtmp {{
  server {{
    listen 127.0.0.1:{self.rtmp_port};
    application {RTMP_APPLICATION} {{
      live on;
      record off;
      allow publish 127.0.0.1;
      deny publish all;
      allow play all;
    }}
  }}
}}
"""
        config = self.path("nginx.conf")
        with open(config, "w") as f:
            f.write(f"""{"load_module " + RTMP_MODULE + ";" if self.rtmp else ""}
daemon off;
master_process on;
worker_processes 1;
{"user nobody nogroup;" if as_root else ""}
pid {self.path("nginx.pid")};
error_log {self.path("error.log")} warn;
events {{ worker_connections 256; }}
{rtmp}
http {{
  access_log {self.path("access.log")};
{"".join(f"  {name}_temp_path {self.path('temp', name)};" + chr(10) for name in TEMP_PATHS)}
  types {{
    audio/mpeg mp3;
    audio/x-scpls pls;
    audio/x-mpegurl m3u;
    application/vnd.apple.mpegurl m3u8;
    video/mp2t ts;
    video/x-ms-asf asx asf;
    text/plain txt;
    text/html html;
  }}
  default_type application/octet-stream;
  server {{
    listen 127.0.0.1:{self.port};
    root {self.path("www")};
    location = /err500 {{ return 500; }}
    location /redirect/ {{ rewrite ^/redirect(/.*)$ $1 redirect; }}
    {"location = /rtmp-stat { rtmp_stat all; }" if self.rtmp else ""}
{redirects}  }}
}}
""")
        return config
