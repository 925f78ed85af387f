#!/usr/bin/env python3
"""A sound server for tests that are not Python, driven through standard input.

  sound_server.py pulse|pipewire

prints one JSON line, {"server": PULSE_SERVER's value, "monitor": the null sink's monitor}, once
the server plays, then obeys one command a line, each answered by "ok" (or "error: why"):

  crash          the pulse server is killed as a crash would
  start          it starts again on the same socket, with its null sink
  sink NAME      a second null sink NAME becomes the default sink

At the end of its input (the test ended or died) it stops every process it started.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from peers import PipeWire, PulseAudio  # noqa: E402
from peers.pulse import RATE  # noqa: E402


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    servers = {"pulse": PulseAudio, "pipewire": PipeWire}
    if kind not in servers:
        sys.exit("usage: sound_server.py pulse|pipewire")
    with servers[kind]() as server:
        print(json.dumps({"server": server.server, "monitor": server.monitor}), flush=True)
        for line in sys.stdin:
            words = line.split()
            try:
                if words == ["crash"]:
                    server.kill_pulse_server()
                elif words == ["start"]:
                    server.start_pulse_server()
                elif len(words) == 2 and words[0] == "sink":
                    for command in (["load-module", "module-null-sink", f"sink_name={words[1]}",
                                     f"rate={RATE}"], ["set-default-sink", words[1]]):
                        subprocess.run(["pactl", *command], env=server.env(), check=True,
                                       stdout=subprocess.DEVNULL)
                else:
                    raise ValueError(f"unknown command {line.strip()!r}")
                print("ok", flush=True)
            except Exception as error:  # the test reads why
                print(f"error: {error}", flush=True)


if __name__ == "__main__":
    main()
