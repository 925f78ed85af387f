"""Holds a TCP port on 127.0.0.1 for the tests and prints its number.

--mode silent: accepts every connection, reads what comes and never answers.
--mode refuse: binds the port without listening, so connecting is refused at once, while no
other program can take the port.
"""

import argparse
import select
import signal
import socket
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=("silent", "refuse"), required=True)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    if args.mode == "silent":
        server.listen(64)
    print(server.getsockname()[1], flush=True)
    if args.mode == "refuse":
        signal.pause()
        return
    clients = []
    while True:
        readable, _, _ = select.select([server] + clients, [], [])
        for sock in readable:
            if sock is server:
                clients.append(server.accept()[0])
            elif not sock.recv(4096):
                clients.remove(sock)
                sock.close()


if __name__ == "__main__":
    main()
