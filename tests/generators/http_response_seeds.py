#!/usr/bin/env python3
"""Writes the seed corpus of the HTTP response fuzz target, whole server responses built by
hand from HTTP/1.1's message form: python3 tests/generators/http_response_seeds.py FOLDER"""

import os
import sys

SEEDS = {
    "length.http": b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
                   b"X-Name:  padded value  \r\n\r\nhello",
    "chunked.http": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n"
                    b"5;ext=1\r\npedia\r\n0\r\nTrailer: t\r\n\r\n",
    "chunk_overflow.http": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                           b"FFFFFFFFFFFFFFFFFFFF\r\nab\r\n0\r\n\r\n",
    "chunk_bad.http": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-1\r\nx\r\nzz\r\n",
    "continue.http": b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nSet-Cookie: a=b; Path=/\r\n"
                     b"Content-Length: 2\r\n\r\nok",
    "redirect.http": b"HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1/other\r\n"
                     b"Content-Length: 0\r\n\r\n",
    "encoded_word.http": b"HTTP/1.0 200 OK\r\nX-Title: =?UTF-8?B?w6nDqA==?=\r\n"
                         b"X-Q: =?iso-8859-1?q?caf=E9?=\r\n\r\nbody until close",
    "folded.http": b"HTTP/1.1 200 OK\r\nX-Long: first\r\n second\r\n\tthird\r\n: nameless\r\n"
                   b"NoSeparator\r\nContent-Length: 0\r\n\r\n",
    "cut_headers.http": b"HTTP/1.1 404 Not Found\r\nContent-Len",
    "no_status.http": b"garbage\r\n\r\n",
    "too_long.http": b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc",
    "latin1.http": b"HTTP/1.1 200 OK\r\nX-Bytes: caf\xe9 \xff\r\nContent-Length: 1\r\n\r\nx",
}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as stream:
            stream.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/webdata_http")
