"""What the side-by-side benchmarks share: a data folder that plays a station at start-up, and the
medians and verdicts they print."""

import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def show(value, unit="", digits=2):
    return "n/a" if value is None else f"{value:.{digits}f}{' ' + unit if unit else ''}"


def verdict(ok):
    return "meets" if ok else "MISSES"


def player_path(build):
    """The player in a build folder, wherever its folder keeps it."""
    for folder in ("window", "app"):
        path = os.path.join(build, "src", folder, "melodivanta")
        if os.access(path, os.X_OK):
            return path
    sys.exit(f"no player built in {build}")


def data_folder(tool, url, folder, play=True):
    """A catalogue with the station `url` and a settings record that names it as the last
    station, opened at start-up when `play`. Returns the address as stored.

    A stored address ends at its first zero byte once scrambled, and which byte scrambles to
    zero depends on every byte before it: the host is respelled until the tool stores it whole.
    """
    stations = os.path.join(folder, "stations.jsonl")
    for host in ["127.0.0.1", "127.1", "localhost", "127.0.1"]:
        address = url.replace("127.0.0.1", host)
        with open(stations, "w") as f:
            f.write(json.dumps({"ID": 1, "RADYOADI": "Radyo Bench", "URL": address,
                                "DINLEMESAYISI": 0}) + "\n")
        built = subprocess.run([tool, "stations", "build", stations, "-o",
                                os.path.join(folder, "melodivanta.lst")],
                               check=True, capture_output=True, text=True)
        if "stored cut" not in built.stderr:
            break
    else:
        sys.exit(f"no spelling of {url} survives the station file")
    record = os.path.join(folder, "settings.json")
    with open(record, "w") as f:
        json.dump({"StationName": "Radyo Bench", "StationUrl": address,
                   "OpenLastStationIndex": 0 if play else 1}, f)
    subprocess.run([tool, "settings", "write", record, "-o",
                    os.path.join(folder, "melodivanta.dta")], check=True)
    # The banner's service answers nothing here, at once.
    with open(os.path.join(folder, "melodivanta.ini"), "w") as f:
        f.write("[Melodivanta]\nServiceHost=127.0.0.1:9\n")
    return address
