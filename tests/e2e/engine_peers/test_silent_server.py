"""A server that accepts the connection and never answers: the opening gives up at the timeout."""

import unittest

from engine_run import ERROR_TIMEOUT, NET_TIMEOUT_MS, run_engine
from peers import SilentServer

# How far the failure may lag the timeout on a loaded machine.
LATE_MS = 5000


class SilentServerTest(unittest.TestCase):
    def test_fails_with_timeout_after_the_net_timeout(self):
        with SilentServer() as silent:
            run = run_engine(silent.url(), 2)
        report = run.report()
        self.assertEqual(run.returncode, 1, report)
        failed = run.all("failed")
        self.assertEqual([f["error"] for f in failed], [ERROR_TIMEOUT], report)
        self.assertGreaterEqual(failed[0]["ms"], NET_TIMEOUT_MS, report)
        self.assertLess(failed[0]["ms"], NET_TIMEOUT_MS + LATE_MS, report)


if __name__ == "__main__":
    unittest.main()
