#!/usr/bin/env python3
"""Every test of the suite has a time limit that fails it, so no hang can stall a run.

Usage: timeouts_test.py BUILD_DIR   (reads `ctest --show-only=json-v1` there)
"""
import json
import subprocess
import sys


def tests_without_limit(listing):
    """The names of the tests in a ctest JSON listing that have no positive TIMEOUT."""
    missing = []
    for test in listing["tests"]:
        limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        if not limits or float(limits[0]) <= 0:
            missing.append(test["name"])
    return missing


def main():
    listing = json.loads(
        subprocess.run(["ctest", "--show-only=json-v1"], cwd=sys.argv[1], check=True,
                       capture_output=True, text=True).stdout)
    if len(listing["tests"]) < 2:
        print("the listing holds no tests: nothing was checked")
        return 1
    missing = tests_without_limit(listing)
    for name in missing:
        print(f"no TIMEOUT: {name}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
