#!/usr/bin/env python3
"""Writes one page per station code, web/CODE.htm, from the starter catalogue (JSON Lines)."""
import html
import json
import re
import sys
from pathlib import Path

PAGE = """<!DOCTYPE html>
<html lang="tr">
<head><meta charset="utf-8"><title>{name}</title></head>
<body style="font-family:Tahoma,'DejaVu Sans',sans-serif;color:#1d3f73">
<h1>{name}</h1>
<p>{city} &middot; {genre}</p>
<p><a href="{web}">{web}</a></p>
</body>
</html>
"""

# A code becomes a file name: only these characters, so no code can name a path elsewhere.
SAFE_CODE = re.compile(r"^[A-Za-z0-9._-]{1,30}$")


def main(source: str, folder: str) -> int:
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    for number, line in enumerate(Path(source).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip():
            continue
        row = json.loads(line)
        code = row.get("RADYOKODU") or ""
        if not SAFE_CODE.match(code) or code.startswith("."):
            print(f"{source}:{number}: skipped station code {code!r}", file=sys.stderr)
            continue
        fields = {k: html.escape(str(row.get(k) or ""), quote=True)
                  for k in ("RADYOADI", "SEHIR", "YAYINTARZI", "WEB")}
        (out / f"{code}.htm").write_text(
            PAGE.format(name=fields["RADYOADI"], city=fields["SEHIR"],
                        genre=fields["YAYINTARZI"], web=fields["WEB"]),
            encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
