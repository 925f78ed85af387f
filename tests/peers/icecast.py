"""Icecast 2 on 127.0.0.1 with mounts fed by ffmpeg from a generated 440 Hz tone (or pink noise
under it)."""

import os
import re
import secrets
import shlex
import signal
import socket
import subprocess
import sys
import urllib.parse
from concurrent.futures import ThreadPoolExecutor
from xml.sax.saxutils import escape

from .loudness import make_programme
from .peer import Peer
from .process import PeerError, Process, free_port, http_get, spawn, stop_all, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
TONE_HZ = 440
SAMPLE_RATE = 44100
BURST_BYTES = 65535
# A mount is ready once a listener gets nearly the whole burst, as from a station long on the air.
WARM_BURST_BYTES = 60000
# Icecast takes up to about 0.3 s to send a new listener its burst.
BURST_PAUSE_SECONDS = 0.6

FFMPEG = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "warning"]
TONE = ["-f", "lavfi", "-i", f"sine=frequency={TONE_HZ}:sample_rate={SAMPLE_RATE}", "-ac", "2"]
# The tone at the real rate.
TONE_INPUT = FFMPEG + ["-re"] + TONE
# Pink noise under the tone, made live: sound whose spectrum moves like a programme's.
PROGRAMME = ["-f", "lavfi", "-i",
             f"anoisesrc=color=pink:amplitude=0.3:sample_rate={SAMPLE_RATE}[noise];"
             f"sine=frequency={TONE_HZ}:sample_rate={SAMPLE_RATE}[tone];"
             "[noise][tone]amix=inputs=2[out0]", "-ac", "2"]
PROGRAMME_INPUT = FFMPEG + ["-re"] + PROGRAMME
# A new source first sends this much audio at once, so that a listener's burst is as full as on
# a station that has been on the air for a while.
PREROLL_SECONDS = 5
AUDIO_INFO = f"ice-samplerate={SAMPLE_RATE};ice-bitrate=128;ice-channels=2"
MP3_OUTPUT = ["-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "0", "-write_xing", "0",
              "-f", "mp3", "-"]
AAC_OUTPUT = ["-c:a", "aac", "-b:a", "128k", "-f", "adts", "-"]
OPUS_OUTPUT = ["-c:a", "libopus", "-b:a", "128k", "-f", "ogg", "-"]


# Two minutes of pink noise as MP3, made once per server in its folder (NOISE_FILE): audio in
# which every stretch is unlike any other, so a test can find where what it heard lies.
NOISE_FILE = "noise.mp3"
NOISE = FFMPEG + ["-f", "lavfi", "-i",
                  f"anoisesrc=color=pink:seed=7:amplitude=0.5:sample_rate={SAMPLE_RATE}",
                  "-ac", "2", "-t", "120"]


# Programme-like sound of a known loudness (loudness.py), sent over and over.
PROGRAMME_SECONDS = 60


class Mount:
    """output: ffmpeg's output options, or None for the chained Ogg source (ogg_source.py);
    audio_info: the source sends Ice-Audio-Info, so listeners get icy-br and ice-audio-info;
    noise: the source sends NOISE_FILE's frames at the real rate instead of the tone;
    loudness: the source sends programme-like sound made at this loudness (LUFS) instead;
    source: ffmpeg's input options for the generated sound (the tone unless given)."""

    def __init__(self, path, content_type, output, audio_info=False, noise=False, loudness=None,
                 source=TONE):
        self.path = path
        self.content_type = content_type
        self.output = output
        self.audio_info = audio_info
        self.noise = noise
        self.loudness = loudness
        self.source = source

    def programme_file(self):
        return f"programme{self.loudness}.mp3"


# MP3, AAC and Opus are encoded by ffmpeg and sent by curl; the Ogg Vorbis mount is a chained Ogg
# with a new logical stream, with new comments, at each title change.
MOUNTS = {
    "mp3": Mount("/test.mp3", "audio/mpeg", MP3_OUTPUT),
    "aac": Mount("/test.aac", "audio/aac", AAC_OUTPUT),
    "ogg": Mount("/test.ogg", "application/ogg", None),
    "opus": Mount("/test.opus", "audio/ogg", OPUS_OUTPUT),
    "full": Mount("/full.mp3", "audio/mpeg", MP3_OUTPUT, audio_info=True),
    "noise": Mount("/noise.mp3", "audio/mpeg", MP3_OUTPUT, audio_info=True, noise=True),
    **{f"lufs{lufs}": Mount(f"/lufs{lufs}.mp3", "audio/mpeg", MP3_OUTPUT, loudness=lufs)
       for lufs in (-10, -14, -20, -26, -30)},
    "programme": Mount("/programme.mp3", "audio/mpeg", MP3_OUTPUT, audio_info=True,
                       source=PROGRAMME),
}
STATION_NAME = "Melodivanta Test FM"
STATION_GENRE = "Test"
FIRST_OGG_TITLE = "Tone - 440 Hz"
START_ATTEMPTS = 4
CURL_CREDENTIALS = "curl-source.conf"
SOURCE_TIMEOUT_SECONDS = 10


class Icecast(Peer):
    """Icecast with the chosen mounts (names of MOUNTS), each listed on the server once started.

    source_timeout: seconds of silence after which Icecast drops a source (see hold_source).
    programme: the mounts of the tone play PROGRAMME instead (the chained Ogg one keeps it).
    """

    kind = "icecast"

    def __init__(self, mounts=tuple(MOUNTS), folder=None, detach=False,
                 source_timeout=SOURCE_TIMEOUT_SECONDS, programme=False):
        unknown = set(mounts) - set(MOUNTS)
        if unknown:
            raise ValueError(f"unknown mounts: {', '.join(sorted(unknown))}")
        super().__init__(folder, detach)
        self.source_timeout = source_timeout
        self.programme = programme
        self.mounts = list(mounts)
        self.port = None
        self.source_password = secrets.token_hex(12)
        self.admin_password = secrets.token_hex(12)
        self.ogg_feeder_pid = None

    def url(self, mount="mp3"):
        return f"http://127.0.0.1:{self.port}{MOUNTS[mount].path}"

    def urls(self):
        return {name: self.url(name) for name in self.mounts}

    def set_title(self, mount, title):
        """Changes the song title a mount announces.

        MP3 and AAC mounts carry it in the next ICY metadata block (the admin call); the Ogg mount
        starts a new logical stream whose comments hold title=TITLE.
        """
        if MOUNTS[mount].output is None:
            temporary = self.path("ogg-title.new")
            with open(temporary, "w") as f:
                f.write(title)
            os.replace(temporary, self.path("ogg-title"))
            os.kill(self.ogg_feeder_pid, signal.SIGUSR1)
            return
        query = urllib.parse.urlencode(
            {"mount": MOUNTS[mount].path, "mode": "updinfo", "song": title})
        answer = http_get(f"http://127.0.0.1:{self.port}/admin/metadata?{query}",
                          auth=("admin", self.admin_password))
        if answer is None or b"<return>1</return>" not in answer:
            raise PeerError(f"Icecast refused the title change on {mount}: {answer!r}")

    def hold_source(self, mount, held=True):
        """Stops (held) or continues the source of a mount, so its listeners stall and recover.

        Icecast drops a source that sends nothing for source_timeout seconds: hold it for less.
        """
        for process in self.processes:
            if process.name.endswith(f" {mount}"):
                os.killpg(process.pid, signal.SIGSTOP if held else signal.SIGCONT)

    def drop_source(self, mount):
        """Ends the mount's source as a crashed encoder would: Icecast drops its listeners and
        answers 404 until restore_source."""
        gone = [p for p in self.processes if p.name.endswith(f" {mount}")]
        stop_all(gone)
        self.processes = [p for p in self.processes if p not in gone]
        def gone():
            listed = self.listed_mounts()
            return listed is not None and MOUNTS[mount].path not in listed
        wait_until("the mount to go", gone, self.processes)

    def restore_source(self, mount, preroll=True):
        """A new source logs in on the mount; without preroll it sends at the real rate from its
        first byte, as a restarted encoder does, so a listener's burst grows from nothing."""
        self._start_source(mount, preroll)
        wait_until("the mount to come back", lambda: MOUNTS[mount].path in
                   (self.listed_mounts() or set()), self.processes)

    def listed_mounts(self):
        """Mount paths Icecast lists with a source on its status page, None before it answers.

        Read with a pattern: Icecast's JSON is not always valid (unescaped values).
        """
        body = http_get(f"http://127.0.0.1:{self.port}/status-json.xsl")
        if body is None:
            return None
        return {urllib.parse.urlsplit(url.decode()).path
                for url in re.findall(rb'"listenurl":"([^"]*)"', body)}

    def describe(self):
        description = super().describe()
        description.update({"port": self.port, "urls": self.urls(),
                            "mounts": {name: MOUNTS[name].path for name in self.mounts}})
        return description

    def state(self):
        state = super().state()
        state.update({"admin_password": self.admin_password, "ogg_feeder_pid": self.ogg_feeder_pid,
                      "mounts": self.mounts, "port": self.port})
        return state

    @classmethod
    def from_state(cls, folder, state):
        icecast = cls(state["mounts"], folder)
        icecast.owns_folder = False
        icecast.port = state["port"]
        icecast.admin_password = state["admin_password"]
        icecast.ogg_feeder_pid = state["ogg_feeder_pid"]
        icecast.processes = [Process.from_json(p) for p in state["processes"]]
        return icecast

    def _start(self):
        for attempt in range(START_ATTEMPTS):
            self.port = free_port()
            server = self._start_server()
            self.processes.append(server)
            try:
                wait_until("Icecast", lambda: self.listed_mounts() is not None, [server])
                break
            except PeerError:
                # Most likely another test took the port between the choice and the bind.
                self.processes.remove(server)
                stop_all([server])
                if attempt == START_ATTEMPTS - 1:
                    raise
        # Written once, before any curl reads it.
        credentials = self.path(CURL_CREDENTIALS)
        with open(os.open(credentials, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
            f.write(f'user = "source:{self.source_password}"\n')
        programmes = [MOUNTS[name] for name in self.mounts if MOUNTS[name].loudness is not None]
        if programmes:
            with ThreadPoolExecutor(len(programmes)) as pool:
                list(pool.map(lambda m: make_programme(self.path(m.programme_file()), m.loudness,
                                                       PROGRAMME_SECONDS, self.folder),
                              programmes))
        for name in self.mounts:
            self._start_source(name)
        wanted = {MOUNTS[name].path for name in self.mounts}
        wait_until("Icecast mounts", lambda: wanted <= (self.listed_mounts() or set()),
                   self.processes)
        with ThreadPoolExecutor(len(self.mounts)) as pool:
            wait_until("full bursts", lambda: min(pool.map(self.burst_bytes, self.mounts))
                       >= WARM_BURST_BYTES, self.processes)

    def burst_bytes(self, mount):
        """How much a new listener of the mount gets at once (as long as it keeps coming)."""
        received = 0
        with socket.create_connection(("127.0.0.1", self.port), timeout=2) as sock:
            sock.sendall(f"GET {MOUNTS[mount].path} HTTP/1.0\r\n\r\n".encode())
            sock.settimeout(BURST_PAUSE_SECONDS)
            try:
                while received < BURST_BYTES:
                    chunk = sock.recv(65536)
                    if not chunk:
                        break
                    received += len(chunk)
            except socket.timeout:
                pass
        return received

    def _start_server(self):
        logdir = self.path("log")
        os.makedirs(logdir, exist_ok=True)
        security = ""
        if os.geteuid() == 0:
            # Icecast will not run as root; it drops to nobody, who must write the logs.
            os.chmod(logdir, 0o777)
            security = ("<security><chroot>0</chroot><changeowner><user>nobody</user>"
                        "<group>nogroup</group></changeowner></security>")
        config = self.path("icecast.xml")
        with open(os.open(config, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
            f.write(f"""<icecast>
  <location>127.0.0.1</location>
  <admin>test@127.0.0.1</admin>
  <hostname>127.0.0.1</hostname>
  <limits>
    <clients>100</clients>
    <sources>{len(MOUNTS)}</sources>
    <queue-size>524288</queue-size>
    <client-timeout>30</client-timeout>
    <header-timeout>15</header-timeout>
    <source-timeout>{self.source_timeout}</source-timeout>
    <burst-on-connect>1</burst-on-connect>
    <burst-size>{BURST_BYTES}</burst-size>
  </limits>
  <authentication>
    <source-password>{escape(self.source_password)}</source-password>
    <relay-password>{escape(secrets.token_hex(12))}</relay-password>
    <admin-user>admin</admin-user>
    <admin-password>{escape(self.admin_password)}</admin-password>
  </authentication>
  <listen-socket><port>{self.port}</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths>
    <basedir>/usr/share/icecast2</basedir>
    <logdir>{escape(logdir)}</logdir>
    <webroot>/usr/share/icecast2/web</webroot>
    <adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging>
    <accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel>
  </logging>
  {security}
</icecast>
""")
        # Icecast reads it before it drops root; the passwords stay private.
        os.chmod(config, 0o600)
        # Icecast takes a second to end on SIGTERM and keeps nothing worth saving.
        return spawn("icecast2", ["icecast2", "-c", config], self.path("icecast.out"), self.detach,
                     stop_signal=signal.SIGKILL)

    def _start_source(self, name, preroll=True):
        mount = MOUNTS[name]
        log = self.path(f"source-{name}.log")
        if mount.output is not None:
            if mount.noise or mount.loudness is not None:
                loop = []
                if mount.noise:
                    sound = self.path(NOISE_FILE)
                    if not os.path.exists(sound):
                        subprocess.run(NOISE + mount.output[:-1] + [sound], check=True)
                else:
                    sound = self.path(mount.programme_file())
                    loop = ["-stream_loop", "-1"]
                # The file's own frames, copied: decoding the file gives what a listener hears.
                command = shlex.join(FFMPEG + ["-re", *loop, "-i", sound, "-c:a", "copy", "-f",
                                               "mp3", "-"])
            else:
                source = PROGRAMME if self.programme and mount.source is TONE else mount.source
                live = shlex.join(FFMPEG + ["-re"] + source + mount.output)
                command = f"exec {live}"
                if preroll:
                    ahead = FFMPEG + source + ["-t", str(PREROLL_SECONDS)] + mount.output
                    command = f"{shlex.join(ahead)} && {command}"
            encoder = spawn(f"ffmpeg {name}", ["sh", "-c", command], log, self.detach,
                            stdout=subprocess.PIPE)
            self.processes.append(encoder)
            # Without the empty Transfer-Encoding curl would send chunks, which Icecast passes on
            # into the audio.
            headers = ["Transfer-Encoding:", "Expect:", f"Content-Type: {mount.content_type}",
                       f"Ice-Name: {STATION_NAME}", f"Ice-Genre: {STATION_GENRE}", "Ice-Public: 0"]
            if mount.audio_info:
                headers.append(f"Ice-Audio-Info: {AUDIO_INFO}")
            sender = spawn(f"curl {name}", [
                "curl", "-sS", "-K", self.path(CURL_CREDENTIALS), "-T", "-",
                *[part for header in headers for part in ("-H", header)],
                f"http://127.0.0.1:{self.port}{mount.path}"], log, self.detach,
                stdin=encoder.popen.stdout)
            encoder.popen.stdout.close()
            self.processes.append(sender)
        else:
            with open(self.path("ogg-title"), "w") as f:
                f.write(FIRST_OGG_TITLE)
            env = dict(os.environ, MV_SOURCE_PASSWORD=self.source_password)
            feeder = spawn(f"ogg feeder {name}", [
                sys.executable, os.path.join(HERE, "ogg_source.py"), "--port", str(self.port),
                "--mount", mount.path, "--title-file", self.path("ogg-title"),
                "--preroll", str(PREROLL_SECONDS),
                "--name", STATION_NAME, "--genre", STATION_GENRE], log, self.detach, env=env)
            self.processes.append(feeder)
            self.ogg_feeder_pid = feeder.pid
