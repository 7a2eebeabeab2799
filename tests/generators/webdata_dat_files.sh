#!/usr/bin/env bash
# Writes the data-file fixtures of the web data tests: one key=value file in four encodings,
# made with iconv from the same text (UTF-16 little- and big-endian behind their byte-order
# marks, UTF-8 behind its mark, and ISO-8859-1 without a mark, with CR LF line ends).
#
#     bash tests/generators/webdata_dat_files.sh tests/fixtures/webdata
set -euo pipefail
out=${1:?folder}
mkdir -p "$out"

text=$(cat <<'TEXT'
// A comment line
/ one slash is a comment too = ignored
[SECTION=ignored]
   dashboard_ping = "http://{DASHBOARD_SERVER}/ping";
SPACED="kept quote" ;
EQUALS=a=b=c
REPEATED=first
REPEATED=second
EMPTY=
NUMBER= 42 ;
no equals here
 = empty key
CITY=Zürich
"QUOTED KEY"=v
LAST=no line end
TEXT
)

printf '%s\n' "$text" | head -c -1 > "$out/source.txt"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$out/source.txt"; } > "$out/utf16le_bom.dat"
{ printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE "$out/source.txt"; } > "$out/utf16be_bom.dat"
{ printf '\xef\xbb\xbf'; cat "$out/source.txt"; } > "$out/utf8_bom.dat"
sed 's/$/\r/' "$out/source.txt" | iconv -f UTF-8 -t ISO-8859-1 > "$out/ansi_crlf.dat"
rm "$out/source.txt"
