#!/usr/bin/env python3
"""Serves a folder over FTP on 127.0.0.1 for the tests and the demo.

Prints the port it listens on as its first line, then serves until it is
stopped.  Options let a test provoke the faults a real server shows:
  --truncate NAME  send only the first half of NAME while SIZE names it whole
  --stall NAME     never answer a RETR of NAME
  --slow BYTES     send every listing and file at BYTES bytes a second, a
                   little at a time at an even pace, so that the connection
                   never falls silent and never ends soon
  --drip MS        send every listing and file one byte every MS milliseconds
  --huge-list BYTES  answer every LIST with BYTES bytes of listing lines
  --list-extra NAME  list a file NAME in every folder, whatever NAME holds
                   (a "/", a name too long for a file), though none is there
"""
import argparse
import io
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer, DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--truncate", action="append", default=[])
    parser.add_argument("--stall", action="append", default=[])
    parser.add_argument("--slow", type=int, default=0)
    parser.add_argument("--drip", type=int, default=0)
    parser.add_argument("--huge-list", type=int, default=0)
    parser.add_argument("--list-extra", action="append", default=[])
    args = parser.parse_args()

    truncated = {name.lower() for name in args.truncate}
    stalled = {name.lower() for name in args.stall}

    class FaultyFS(AbstractedFS):
        def open(self, filename, mode):
            if os.path.basename(filename).lower() in truncated:
                with open(filename, "rb") as f:
                    data = f.read()
                half = io.BytesIO(data[: len(data) // 2])
                half.name = filename
                return half
            return super().open(filename, mode)

        def format_list(self, basedir, listing, ignore_err=True):
            yield from super().format_list(basedir, listing, ignore_err)
            for name in args.list_extra:
                line = "-rw-r--r--   1 owner    group         6 Jan 01 00:00 %s\r\n" % name
                yield line.encode("utf8")

    class Handler(FTPHandler):
        use_sendfile = False
        abstracted_fs = FaultyFS

        def ftp_RETR(self, file):
            if os.path.basename(file).lower() in stalled:
                return None
            return super().ftp_RETR(file)

        def ftp_LIST(self, path):
            if not args.huge_list:
                return super().ftp_LIST(path)
            line = b"-rw-r--r--   1 owner    group         1 Jan 01 00:00 " + b"x" * 60 + b"\r\n"

            def lines():
                for _ in range(args.huge_list // len(line) + 1):
                    yield line

            self.push_dtp_data(BufferedIteratorProducer(lines()), isproducer=True, cmd="LIST")
            return path

    # A throttle that sends in bursts would leave the connection silent for
    # seconds between them; these pieces come at an even pace.
    if args.slow or args.drip:
        piece = max(1, args.slow // 20) if args.slow else 1
        pause = piece / args.slow if args.slow else args.drip / 1000.0

        class Steady(DTPHandler):
            def __init__(self, sock, cmd_channel):
                super().__init__(sock, cmd_channel)
                self.ac_out_buffer_size = piece
                self._waiting = None

            def use_sendfile(self):
                return False

            def send(self, data):
                sent = super().send(data[:piece])
                if sent:
                    self.del_channel()
                    self._waiting = self.ioloop.call_later(
                        pause, self._resume, _errback=self.handle_error
                    )
                return sent

            def _resume(self):
                self.add_channel(events=self.ioloop.WRITE)

            def close(self):
                if self._waiting is not None and not self._waiting.cancelled:
                    self._waiting.cancel()
                super().close()

        Handler.dtp_handler = Steady

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print(server.socket.getsockname()[1], flush=True)
    sys.stdout.flush()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
