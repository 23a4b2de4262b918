"""Prints the module folder the interpreter searches for an install prefix.

Debian's interpreter searches PREFIX/lib/python3/dist-packages for /usr and
/usr/local/lib/python3.X/dist-packages for /usr/local.
"""
import sys
import sysconfig

prefix = sys.argv[1].rstrip("/") or "/"
schemes = sysconfig.get_scheme_names()
if prefix == "/usr" and "deb_system" in schemes:
    print(sysconfig.get_path("platlib", "deb_system", {"platbase": prefix, "base": prefix}))
elif prefix == "/usr/local" and "posix_local" in schemes:
    print(sysconfig.get_path("platlib", "posix_local", {"platbase": "/usr", "base": "/usr"}))
else:
    print(sysconfig.get_path("platlib", "posix_prefix", {"platbase": prefix, "base": prefix}))
