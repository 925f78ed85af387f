<!DOCTYPE html>
<html lang="tr">
<head><meta charset="utf-8"><title>Melodivanta</title></head>
<body style="margin:0;background:#ffffff;font-family:Tahoma,'DejaVu Sans',sans-serif;font-size:11px;color:#2a5d9f">
<table width="100%" cellpadding="0" cellspacing="0"><tr>
<td align="center"><b>Melodivanta Player</b> &middot; Yüzlerce radyo tek pencerede</td>
</tr></table>
</body>
</html>
