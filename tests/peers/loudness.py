"""Programme-like sound of a known loudness, made with ffmpeg, and loudness measured by ffmpeg's
EBU R128 filter (ebur128)."""

import re
import subprocess

FFMPEG = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "info", "-y"]
SAMPLE_RATE = 44100
# Pink noise under a tone that changes note every half second, swelling and ebbing 1.5 times a
# second: never a still spectrum, and even over any second.
PROGRAMME = (
    f"anoisesrc=color=pink:seed=11:amplitude=0.3:sample_rate={SAMPLE_RATE}[noise];"
    f"aevalsrc='0.2*sin(2*PI*t*220*pow(2,floor(mod(2*t,8))/6))':s={SAMPLE_RATE}[tone];"
    "[noise][tone]amix=inputs=2:normalize=0,tremolo=f=1.5:d=0.4,"
    "aformat=channel_layouts=stereo")
# The highest sample of a loud mount, as a mastering limiter leaves it (-1 dBFS).
LIMIT = 0.89


def measure(path, start=None, duration=None):
    """The integrated loudness (LUFS) and true peak (dBTP) of an audio file, or of `duration`
    seconds of it from `start`."""
    window = []
    if start is not None:
        window += ["-ss", str(start)]
    if duration is not None:
        window += ["-t", str(duration)]
    result = subprocess.run(FFMPEG + window + ["-i", path, "-af", "ebur128=peak=true",
                                               "-f", "null", "-"],
                            capture_output=True, text=True, check=True)
    summary = result.stderr[result.stderr.rindex("Summary:"):]
    integrated = float(re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    return integrated, peak


def make_programme(path, lufs, seconds, work):
    """Writes `seconds` of programme-like sound at `lufs` to `path` (MP3, 128 kbit/s), through
    ffmpeg's volume filter and, for a loud one, its limiter, as a station's chain would."""
    base = f"{work}/programme{lufs}-base.wav"
    subprocess.run(FFMPEG + ["-filter_complex", PROGRAMME, "-t", str(seconds), base],
                   capture_output=True, check=True)
    own, _ = measure(base)
    gain = lufs - own
    level = f"{work}/programme{lufs}-level.wav"
    for _ in range(3):
        subprocess.run(FFMPEG + ["-i", base, "-af",
                                 f"volume={gain:.2f}dB,alimiter=limit={LIMIT}:level=false",
                                 level], capture_output=True, check=True)
        subprocess.run(FFMPEG + ["-i", level, "-c:a", "libmp3lame", "-b:a", "128k",
                                 "-id3v2_version", "0", "-write_xing", "0", path],
                       capture_output=True, check=True)
        # Measured as a listener gets it: the encoder's low-pass takes some loudness too.
        made, _ = measure(path)
        if abs(made - lufs) < 0.2:
            return
        gain += lufs - made
