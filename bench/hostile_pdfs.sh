#!/usr/bin/env bash
# Time and peak memory of dotsmith-cli verify on PDFs made to exhaust their
# reader, made here by a script (none is stored), against verify of our own
# one-page A4 sheet at 600 dpi measured in the same run. Each row gives the
# exit status, the seconds, the ratio to the reference and the peak resident
# memory of the reading process or its renderer, whichever is larger.
# Targets: every file answered or refused within 10 s and 512 MiB.
# Usage: bench/hostile_pdfs.sh [BUILD_DIR]   (default: build)
set -euo pipefail
BUILD_DIR="${1:-build}"
source "$(dirname "$0")/common.sh" python3 /usr/bin/time
cd "$work"

python3 - <<'PY'
import zlib

def pdf(objects):
    out = b"%PDF-1.4\n"
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out

def stream(dictionary, data):
    return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"

def page(width, height, resources, content, more):
    return pdf([b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources " % (width, height) + resources +
                b" /Contents 4 0 R >>", stream(b"", content)] + more)

def image(side, gray=0):
    data = zlib.compress(bytes([gray]) * (side * side), 9)
    return stream(b"/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray "
                  b"/BitsPerComponent 8 /Filter /FlateDecode" % (side, side), data)

def write(name, data):
    open(name, "wb").write(data)

for side in (20000, 30000):
    write("image-%d.pdf" % side, page(72, 72, b"<< /XObject << /Im 5 0 R >> >>", b"q 72 0 0 72 0 0 cm /Im Do Q",
                                      [image(side)]))
for count in (1000, 3000, 10000):
    side = 8 * 72 / 600
    content = b"".join(b"q %.4f 0 0 %.4f %.4f %.4f cm /Im Do Q\n" % (side, side, (i % 50) * 2 * side,
                                                                  (i // 50) * 2 * side) for i in range(count))
    write("placed-%d.pdf" % count, page(int(100 * side) + 1, int((count // 50 + 1) * 2 * side) + 1,
                                        b"<< /XObject << /Im 5 0 R >> >>", content, [image(8)]))
names = b" ".join(b"/I%d %d 0 R" % (i, 5 + i) for i in range(300))
content = b"".join(b"q 7.2 0 0 7.2 %d %d cm /I%d Do Q\n" % ((i % 20) * 8, (i // 20) * 8, i) for i in range(300))
write("images-300.pdf", page(160, 120, b"<< /XObject << " + names + b" >> >>", content,
                             [image(4000, i % 256) for i in range(300)]))
for depth in (20, 28):
    forms = []
    for i in range(depth):
        last = i + 1 == depth
        resources = b"" if last else b"/Resources << /XObject << /F %d 0 R >> >> " % (6 + i)
        forms.append(stream(b"/Type /XObject /Subtype /Form /BBox [0 0 72 72] " + resources,
                            b"0 0 1 1 re f" if last else b"/F Do /F Do"))
    write("forms-%d.pdf" % depth, page(72, 72, b"<< /XObject << /F 5 0 R >> >>", b"/F Do", forms))
PY

codes=4165-1616-0361-7252,0527-3614-4361-7052
"$cli" sheet own-a4.pdf --codes "$codes" --resolution 600 >/dev/null
"$cli" sheet own-wide.pdf --codes "$codes" --paper 680x100 --resolution 1200 >/dev/null
"$cli" sheet own-a3-1200.pdf --codes "$codes" --paper 297x420 --resolution 1200 >/dev/null
# One image of 9600 x 9600 pixels, beyond what the renderer draws unsmoothed (8192 a side).
"$cli" create --format pdf --resolution 1200 --count 100 --name-by-code >/dev/null
mv 4165-1616-0361-7252.pdf own-9600.pdf

# Seconds and peak KiB of one verify --all (wait4 reports the largest of the
# process and the children it waited for).
measure() { /usr/bin/time -f '%e %M' -o time.txt "$cli" verify --all "$1" >/dev/null 2>&1 && status=0 || status=$?
  read -r seconds kib < <(tail -n 1 time.txt); echo "$status $seconds $kib"; }

read -r _ reference _ < <(measure own-a4.pdf)
printf '%-18s %6s %8s %7s %9s\n' file exit seconds ratio "peak MiB"
for file in own-a4.pdf own-wide.pdf own-a3-1200.pdf own-9600.pdf image-20000.pdf image-30000.pdf placed-1000.pdf \
  placed-3000.pdf placed-10000.pdf images-300.pdf forms-20.pdf forms-28.pdf; do
  read -r status seconds kib < <(measure "$file")
  awk -v f="$file" -v x="$status" -v s="$seconds" -v r="$reference" -v k="$kib" \
    'BEGIN { printf "%-18s %6d %8.2f %7.2f %9.0f\n", f, x, s, s / (r > 0 ? r : 0.01), k / 1024 }'
done
