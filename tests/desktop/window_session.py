"""The reader in a real window under Xvfb (filled in below)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import scratch_with_issue

ZINDO, REPLAY, BIN = (os.path.abspath(a) for a in sys.argv[1:4])

if __name__ == "__main__":
    scratch_with_issue(BIN, need_issue=True)
